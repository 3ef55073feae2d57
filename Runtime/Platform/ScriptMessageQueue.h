#pragma once
// Implemented by PlatformDependent/iPhonePlayer/ScriptMessageQueue.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Threads/Mutex.h"

// The native-to-script message queue: code outside the frame (plug-in completion handlers,
// device services, any thread) queues a call of a script method by game-object name, method
// name and argument; the frame loop delivers the queue once per frame on the main thread.

// One argument: none, an integer, a float, a text or an array of arguments. Copies are deep.
struct ScriptMessageValue
{
    enum Kind
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5
    };

    int32_t kind = kNone;
    int32_t integerValue = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<ScriptMessageValue> array;

    // Main thread: a boxed Int32 or Single, a string, an object array, or null (none, any other
    // kind, and arrays nested deeper than 10 levels at the cut-off).
    MonoObject* ToManaged() const;
};

struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageValue argument;
};

// The process-wide queue, created before start-up ends and never destroyed. The mutex is
// recursive, so a delivery may queue further messages; they arrive in the same delivery.
class ScriptMessageQueue
{
public:
    void Append(const ScriptMessage* messages, int count);
    // Delivers every message, also those queued meanwhile, then empties the queue.
    void Dispatch();
    int GetCount();

private:
    Mutex m_Mutex;
    std::vector<ScriptMessage> m_Messages;
};

ScriptMessageQueue& GetScriptMessageQueue();
// Any thread. A null text arrives as the empty string.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
void QueueScriptMessages(const ScriptMessage* messages, int count);
void DispatchQueuedScriptMessages(ScriptMessageQueue& queue);

// The native-to-script message queue as the frame loop drains it. By default the queue above;
// tests install their own.
class ScriptMessageQueueInterface
{
public:
    virtual ~ScriptMessageQueueInterface() {}
    virtual void DispatchQueuedScriptMessages();
};

// The frame loop's entry: it drains the releases of managed finalizers
// (Runtime/Scripting/FinalizerReleaseQueue.h), then calls the installed implementation.
ScriptMessageQueueInterface& GetScriptMessageQueueInterface();
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation);
