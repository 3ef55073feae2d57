#pragma once
// Destroying an object after a delay (Object.Destroy with a time).

class Object;

// Destroys the object after delay seconds of game time, through the delayed-call manager: the
// call may run in the fixed pass and in the frame passes, whichever first finds it due. A delay
// of 0 destroys it at the next pass. An object destroyed otherwise in the meantime makes the
// call drop silently.
void DestroyObjectDelayed(Object* object, float delay);

// The scheduled callback: destroys the object at once, with the usual checks of immediate
// destruction (not forced).
void DestroyDelayedCallback(Object* object, void* userData);

// The immediate destruction the callback ends in: (object or null, skip the removal checks).
// It is DestroyObjectImmediate of the game-object utilities; tests may install another.
typedef void DestroyObjectImmediateFunction(Object* object, bool forceDestroy);
// Null restores DestroyObjectImmediate.
void SetDestroyObjectImmediateFunction(DestroyObjectImmediateFunction* function);
