#pragma once
// Fake components and recorded events for the game-object tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// What the fake components and the test handlers saw, in order.
inline std::vector<std::string>& TestEvents()
{
    static std::vector<std::string> events;
    return events;
}

// A component that answers to any class ID and records what the game object asks of it.
class FakeComponent : public Velta::Component
{
public:
    FakeComponent(int32_t classID, const char* label)
        : Velta::Component(kMemBaseObject, kCreateObjectDefault), m_FakeClassID(classID), m_Label(label) {}

    static FakeComponent* Create(int32_t classID, const char* label)
    {
        void* memory = AllocateWithLabel(sizeof(FakeComponent), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        FakeComponent* component = new (memory) FakeComponent(classID, label);
        Object::AssignNewInstanceID(component);
        return component;
    }

    virtual int32_t GetClassID() const override { return m_FakeClassID; }
    virtual void AwakeAfterLoad(int mode) override { TestEvents().push_back(m_Label + ":awake" + IntToString(mode)); }
    virtual uint32_t GetSupportedMessages() override { return supported; }
    virtual void SupportedMessagesDidChange(uint32_t mask) override { TestEvents().push_back(m_Label + Format(":mask%x", mask)); }
    virtual void WillDestroyComponent() override { TestEvents().push_back(m_Label + ":willDestroy"); }
    virtual void Deactivate(int operation) override { TestEvents().push_back(m_Label + ":deactivate" + IntToString(operation)); }

    const std::string& GetLabel() const { return m_Label; }
    uint32_t supported = 0;

protected:
    virtual ~FakeComponent() override {}

private:
    int32_t m_FakeClassID;
    std::string m_Label;
};

// Run by the test handlers after they record (a test may change the game object meanwhile).
inline std::function<void()>& MessageHook()
{
    static std::function<void()> hook;
    return hook;
}

inline void RecordMessage(Object* receiver, int messageID, MessageData* data)
{
    const FakeComponent* fake = static_cast<const FakeComponent*>(receiver);
    std::string event = fake->GetLabel() + ":" + GetMessageHandler().GetMessageName(messageID);
    if (data->type == Velta::Component::GetClassIDStatic())
        event += "(" + data->GetData<FakeComponent*>()->GetLabel() + ")";
    TestEvents().push_back(event);
    if (MessageHook())
    {
        std::function<void()> hook;
        hook.swap(MessageHook());
        hook();
    }
}

// Script behaviours in these tests have a method only for "OnCollisionEnter".
inline bool ScriptHasMethod(Object*, int messageID, MessageData*)
{
    return messageID == kEnterContact.messageID;
}

// The report texts of the one matrix build of this test program.
inline std::string& MatrixBuildReports()
{
    static std::string text;
    return text;
}

// Engine start-up as far as the object model goes, with handlers registered for the tests:
// Camera, Collider (inherited by BoxCollider and MeshCollider), MeshCollider, MeshFilter, a
// mismatched Light handler and a script all-messages handler.
inline void EnsureGameObjectEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineCoreInitialized();

    Velta::GameObject::RegisterMessageHandler(20, kTransformChanged, &RecordMessage, kMessageParameterInt);
    Velta::GameObject::RegisterMessageHandler(56, kLayersChanged, &RecordMessage, 0);
    Velta::GameObject::RegisterMessageHandler(64, kDidDelete, &RecordMessage, 0);
    Velta::GameObject::RegisterMessageHandler(33, kDidAddComponent, &RecordMessage, 0);
    Velta::GameObject::RegisterMessageHandler(108, kTransformChanged, &RecordMessage, kMessageParameterBool);
    Velta::GameObject::RegisterAllMessagesHandler(114, &RecordMessage, &ScriptHasMethod);

    ReportCapture capture;
    ExpectReport mismatch("The message: OnTransformChanged in the class with classID: 108 uses a parameter type that is different", 1);
    Velta::GameObject::InitializeMessageHandlers();
    MatrixBuildReports() = capture.GetText();
}
