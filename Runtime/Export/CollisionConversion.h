#pragma once
// The conversions of collision records for scripts.
#include "Runtime/Mono/MonoIncludes.h"

#include "Runtime/Math/Vector3.h"

class Collider;
struct Collision;

// The managed Collision of a native collision record, seen from the side the record's flipped
// flag names as receiving: side A (not flipped) gets side B as partner, the relative velocity
// negated and the contacts as they are; side B gets side A, the velocity as stored, and each
// contact with its colliders swapped and its normal negated. Null while the script classes are
// not loaded.
MonoObject* ConvertCollisionToScripting(const Collision& collision);

// The managed ControllerColliderHit of one controller hit: the hit collider, the world point and
// normal, and the direction and length of the move. Null while the script classes are not loaded.
MonoObject* ConvertControllerColliderHitToScripting(Collider* collider, const Vector3f& point, const Vector3f& normal,
                                                    const Vector3f& moveDirection, float moveLength);
