// Destroying an object after a delay through the delayed-call manager.
#include "Runtime/GameCode/DestroyDelayed.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    // Turns a delayed destruction into a one-shot delayed call that names the object as its
    // target, and ends it in a replaceable function pointer that starts out as this function.
    void DestroyWithChecks(Object* object, bool forceDestroy) { DestroyObjectImmediate(object, forceDestroy); }
    DestroyObjectImmediateFunction* g_DestroyObjectImmediate = &DestroyWithChecks;
}

void SetDestroyObjectImmediateFunction(DestroyObjectImmediateFunction* function)
{
    g_DestroyObjectImmediate = function != nullptr ? function : &DestroyWithChecks;
}

void DestroyDelayedCallback(Object* object, void*)
{
    g_DestroyObjectImmediate(object, false);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // Rate 0 means no repetition, and there is no user data to clean up.
    CallDelayed(&DestroyDelayedCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                kDelayedCallFixedStep | kDelayedCallDynamicFrame);
}
