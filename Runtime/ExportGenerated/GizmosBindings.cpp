// Internal calls of VeltaEngine.Gizmos: the player draws no gizmos, so each call does nothing.
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Gizmos.color { set } -> nothing
void Gizmos_INTERNAL_set_color(const ColorRGBAf*) {}
// Gizmos.DrawLine(Vector3, Vector3) -> nothing
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
// Gizmos.DrawSphere(Vector3, float) -> nothing
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
// Gizmos.DrawWireSphere(Vector3, float) -> nothing
void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
}   // namespace

void RegisterGizmosBindings(InternalCallList& calls)
{
    calls.Add<&Gizmos_INTERNAL_set_color>("VeltaEngine.Gizmos::INTERNAL_set_color");
    calls.Add<&Gizmos_INTERNAL_CALL_DrawLine>("VeltaEngine.Gizmos::INTERNAL_CALL_DrawLine");
    calls.Add<&Gizmos_INTERNAL_CALL_DrawSphere>("VeltaEngine.Gizmos::INTERNAL_CALL_DrawSphere");
    calls.Add<&Gizmos_INTERNAL_CALL_DrawWireSphere>("VeltaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere");
}
