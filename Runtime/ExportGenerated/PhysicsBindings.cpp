// Internal calls of VeltaEngine.Physics: the ray cast.
#include <cmath>
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// A direction this short casts nothing.
constexpr float kMinimumDirectionLength = 0.00001f;

// The managed RaycastHit's layout, filled in place.
struct ScriptingRaycastHit
{
    Vector3f point;
    Vector3f normal;
    UInt32 faceID;
    float distance;
    float u;
    float v;
    MonoObject* collider;
};

// static bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, ref RaycastHit hit, float distance, int layerMask)
//   -> PhysicsManager::Raycast with the direction normalised
ScriptingBool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, ScriptingRaycastHit* hit,
                                                     float distance, int layerMask)
{
    mono_gc_wbarrier_generic_store(&hit->collider, nullptr);
    const Vector3f d = ScriptingValueArgument(direction);
    const float length = Magnitude(d);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!(length > kMinimumDirectionLength) || manager == nullptr)
        return ToScriptingBool(false);
    Ray ray;
    ray.origin = ScriptingValueArgument(origin);
    ray.direction = d / length;
    RaycastHit found;
    if (!manager->Raycast(ray, distance, found, (UInt32)layerMask))
        return ToScriptingBool(false);
    hit->point = found.point;
    hit->normal = found.normal;
    hit->faceID = found.triangleIndex;
    hit->distance = found.distance;
    hit->u = found.u;
    hit->v = found.v;
    mono_gc_wbarrier_generic_store(&hit->collider, ObjectToScriptingObject(found.collider));
    return ToScriptingBool(true);
}
}

void RegisterPhysicsBindings(InternalCallList& calls)
{
    calls.Add<&Physics_INTERNAL_CALL_Internal_Raycast>("VeltaEngine.Physics::INTERNAL_CALL_Internal_Raycast");
}
