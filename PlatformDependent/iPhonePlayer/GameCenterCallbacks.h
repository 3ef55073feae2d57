#pragma once
// The game-services callbacks to scripts: static methods of the managed GameCenterPlatform called
// by name. Deferred ones wait in a first-in-first-out queue, appended from any thread, of which
// the player loop runs one entry at the end of every frame; the queue's recursive mutex is held
// during the managed call, so a callback may queue further entries.
#include <cstdint>
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Mono/MonoUtility.h"


// The value of an entry that calls its method without an argument.
constexpr int32_t kGameCenterNoArgument = -1000;

// Appends ("method", value); the name must be a static text. Any thread.
void QueueGameCenterCallback(const char* methodName, int32_t value);
void QueueGameCenterCallbackNoArgument(const char* methodName);
// Main thread, once a frame: calls the oldest entry's method (with its value as the one int
// argument, or none for kGameCenterNoArgument), then removes the entry. Nothing when empty.
void RunOneGameCenterCallback();
// How many entries wait (tests).
int GetQueuedGameCenterCallbackCount();

// Where the calls by name go: the managed GameCenterPlatform class by default; tests install a
// recording fake. CallWithInt with a null value calls without argument.
class GameCenterCallbackTarget
{
public:
    virtual ~GameCenterCallbackTarget() {}
    virtual void CallWithInt(const char* methodName, const int32_t* value);
    // (object) and (record or object, index); a record travels as the address of its fields.
    virtual void CallWithObject(const char* methodName, MonoObject* object);
    virtual void CallWithArgumentAndIndex(const char* methodName, void* argument, int32_t index);
};
GameCenterCallbackTarget& GetGameCenterCallbackTarget();
// Null restores the default. The caller keeps ownership.
void SetGameCenterCallbackTarget(GameCenterCallbackTarget* target);

