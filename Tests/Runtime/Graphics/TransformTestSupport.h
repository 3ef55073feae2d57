#pragma once
// The transform tests' listener and the "OnTransformChanged" masks it records.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// The masks of "OnTransformChanged" as the listeners received them: "<game object>:<mask>".
inline std::vector<std::string>& TransformChanges()
{
    static std::vector<std::string> changes;
    return changes;
}

// Listens for transform changes under class ID 20 (registered with a handler for the message).
class ChangeListener : public Velta::Component
{
public:
    ChangeListener() : Velta::Component(kMemBaseObject, kCreateObjectDefault) {}
    static ChangeListener* AttachTo(Velta::GameObject& go)
    {
        void* memory = AllocateWithLabel(sizeof(ChangeListener), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        ChangeListener* listener = new (memory) ChangeListener();
        Object::AssignNewInstanceID(listener);
        go.AddComponentInternal(listener);
        return listener;
    }
    virtual int32_t GetClassID() const override { return 20; }

protected:
    virtual ~ChangeListener() override {}
};

inline void RecordTransformChanged(Object* receiver, int, MessageData* data)
{
    Velta::Component* component = static_cast<Velta::Component*>(receiver);
    TransformChanges().push_back(std::string(component->GetName()) + ":" + std::to_string(data->GetData<int>()));
}

inline void EnsureTransformEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineCoreInitialized();
    Velta::GameObject::RegisterMessageHandler(20, kTransformChanged, &RecordTransformChanged, kMessageParameterInt);
    Velta::GameObject::InitializeMessageHandlers();
}

// Game objects with a Transform, destroyed with their hierarchies at the end of the test.
class HierarchyScope
{
public:
    ~HierarchyScope()
    {
        for (int32_t id : m_IDs)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
    }
    Transform* Make(const char* name, Transform* father = nullptr)
    {
        Velta::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_IDs.push_back(go->GetInstanceID());
        Transform* t = GetTransformOf(*go);
        if (father != nullptr)
            t->SetParent(father);
        return t;
    }

private:
    std::vector<int32_t> m_IDs;
};
