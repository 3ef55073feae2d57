#pragma once
// The mesh tests' fixture: the engine with mesh renderers, and the messages the meshes' users hear.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// The mesh messages each user heard, as "instanceID:message", in delivery order.
inline std::vector<std::string>& MeshMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Runs inside a delivery (to unlink a user while it is told), once.
inline std::function<void(Object*)>& MeshMessageHook()
{
    static std::function<void(Object*)> hook;
    return hook;
}

inline void RecordMeshMessage(Object* receiver, int messageID, MessageData*)
{
    MeshMessages().push_back(std::to_string(receiver->GetInstanceID()) + ":" + GetMessageHandler().GetMessageName(messageID));
    if (MeshMessageHook())
    {
        std::function<void(Object*)> hook = MeshMessageHook();
        MeshMessageHook() = nullptr;
        hook(receiver);
    }
}

enum { kMeshRendererClassID = 23, kMeshClassID = 43 };

// Engine start-up with mesh renderers (class 23) handling the three mesh messages.
inline void EnsureMeshTestEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineCoreInitialized();
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyMesh, &RecordMeshMessage, 0);
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyBounds, &RecordMeshMessage, 0);
    Velta::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidDelete, &RecordMeshMessage, 0);
    Velta::GameObject::InitializeMessageHandlers();
}

class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMeshTestEngineInitialized();
        MeshMessages().clear();
        MeshMessageHook() = nullptr;
    }
    Mesh& NewMesh() { return *static_cast<Mesh*>(m_Objects.Produce(kMeshClassID)); }
    ObjectScope m_Objects;
};
