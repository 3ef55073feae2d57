// The queue of messages to scripts from native code, converted and dispatched in a frame.
#include "Runtime/Platform/ScriptMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Nesting deeper than this converts to null.
constexpr int kMaximumValueDepth = 10;

struct QueueState
{
    int valueDepth = 0;
};
QueueState g_QueueState;

// Built during static initialisation, before any producer thread exists: no producer ever
// races to create it.
ScriptMessageQueue g_Queue;

ScriptMessageQueueInterface g_DefaultScriptMessageQueueInterface;
ScriptMessageQueueInterface* g_ScriptMessageQueueInterface = &g_DefaultScriptMessageQueueInterface;

// The frame's scripting step: what managed finalizers released since the last frame is
// released on the main thread first, then the installed queue dispatches its messages.
class ScriptFrameStep : public ScriptMessageQueueInterface
{
public:
    void DispatchQueuedScriptMessages() override
    {
        DrainFinalizerReleases();
        g_ScriptMessageQueueInterface->DispatchQueuedScriptMessages();
    }
};
ScriptFrameStep g_ScriptFrameStep;

MonoObject* ConvertValue(const ScriptMessageValue& value)
{
    switch (value.kind)
    {
    case ScriptMessageValue::kInteger:
    {
        int32_t integer = value.integerValue;
        return mono_value_box(mono_domain_get(), mono_get_int32_class(), &integer);
    }
    case ScriptMessageValue::kFloat:
    {
        float number = value.floatValue;
        return mono_value_box(mono_domain_get(), mono_get_single_class(), &number);
    }
    case ScriptMessageValue::kText:
        return reinterpret_cast<MonoObject*>(ScriptingStringNew(value.text.c_str()));
    case ScriptMessageValue::kArray:
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_object_class(), value.array.size());
        for (size_t i = 0; i < value.array.size(); i++)
            mono_array_setref(array, i, value.array[i].ToManaged());
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}
}

MonoObject* ScriptMessageValue::ToManaged() const
{
    MonoObject* result = nullptr;
    if (++g_QueueState.valueDepth <= kMaximumValueDepth)
        result = ConvertValue(*this);
    --g_QueueState.valueDepth;
    return result;
}

void ScriptMessageQueue::Append(const ScriptMessage* messages, int count)
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < count; i++)
        m_Messages.push_back(messages[i]);
}

int ScriptMessageQueue::GetCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return (int)m_Messages.size();
}

void ScriptMessageQueue::Dispatch()
{
    Mutex::AutoLock lock(m_Mutex);
    // The count is read again before every message: messages queued by a delivery arrive in it.
    for (size_t i = 0; i < m_Messages.size(); i++)
    {
        // Copied: a delivery that queues more may move the list.
        const ScriptMessage message = m_Messages[i];
        Transform* transform = FindActiveTransformWithPath(message.objectName.c_str());
        if (transform == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
            continue;
        }
        MonoObject* argument = message.argument.ToManaged();
        Velta::GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr || !SendMessageToScripts(*gameObject, message.methodName.c_str(), argument))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(), message.methodName.c_str());
    }
    m_Messages.clear();
}

ScriptMessageQueue& GetScriptMessageQueue() { return g_Queue; }

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessage message;
    message.objectName = objectName != nullptr ? objectName : "";
    message.methodName = methodName != nullptr ? methodName : "";
    message.argument.kind = ScriptMessageValue::kText;
    message.argument.integerValue = -1;
    message.argument.floatValue = -1.0f;
    message.argument.text = text != nullptr ? text : "";
    QueueScriptMessages(&message, 1);
}

void QueueScriptMessages(const ScriptMessage* messages, int count) { GetScriptMessageQueue().Append(messages, count); }

void DispatchQueuedScriptMessages(ScriptMessageQueue& queue) { queue.Dispatch(); }

void ScriptMessageQueueInterface::DispatchQueuedScriptMessages() { ::DispatchQueuedScriptMessages(GetScriptMessageQueue()); }

ScriptMessageQueueInterface& GetScriptMessageQueueInterface() { return g_ScriptFrameStep; }
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation) { g_ScriptMessageQueueInterface = implementation != nullptr ? implementation : &g_DefaultScriptMessageQueueInterface; }
