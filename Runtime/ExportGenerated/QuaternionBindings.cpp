// Internal calls of VeltaEngine.Quaternion: static, on pointers to managed copies in the layouts
// of Quaternionf and Vector3f, the result written through the leading result pointer. Angles
// cross in radians except AngleAxis's, which is in degrees.
#include <cmath>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Axis length at or below which AngleAxis gives the identity.
const float kAngleAxisMinimumLength = 1e-6f;
// Forward length above which a failed look rotation still turns z onto it.
const float kLookRotationMinimumLength = 0.00001f;
// Rotation length below which the Euler angles are those of the identity.
const float kEulerMinimumLength = 1e-5f;

// static void Quaternion.INTERNAL_CALL_AngleAxis(out Quaternion result, float angle, ref Vector3 axis);
// the axis need not be of unit length, a zero axis gives the identity
void Quaternion_INTERNAL_CALL_AngleAxis(Quaternionf* result, float angle, const Vector3f* axis)
{
    const Vector3f v = ScriptingValueArgument(axis);
    const float radians = Deg2Rad(angle);
    const float length = Magnitude(v);
    Quaternionf rotation = Quaternionf::identity();
    if (length > kAngleAxisMinimumLength)
    {
        const float half = radians * 0.5f;
        const float s = std::sin(half) / length;
        rotation = Quaternionf(v.x * s, v.y * s, v.z * s, std::cos(half));
    }
    WriteScriptingValueResult(result, rotation);
}

// static void Quaternion.INTERNAL_CALL_FromToRotation(out Quaternion result, ref Vector3 from, ref Vector3 to) -> FromToQuaternion
void Quaternion_INTERNAL_CALL_FromToRotation(Quaternionf* result, const Vector3f* from, const Vector3f* to)
{
    WriteScriptingValueResult(result, FromToQuaternion(ScriptingValueArgument(from), ScriptingValueArgument(to)));
}

// static void Quaternion.INTERNAL_CALL_LookRotation(out Quaternion result, ref Vector3 forward, ref Vector3 up)
// -> LookRotationToQuaternion; when that fails, z turned onto forward, or the identity (with a
// message) for a zero forward
void Quaternion_INTERNAL_CALL_LookRotation(Quaternionf* result, const Vector3f* forwardArgument, const Vector3f* upArgument)
{
    const Vector3f forward = ScriptingValueArgument(forwardArgument);
    Quaternionf rotation = Quaternionf::identity();
    if (!LookRotationToQuaternion(forward, ScriptingValueArgument(upArgument), &rotation))
    {
        const float length = Magnitude(forward);
        if (length > kLookRotationMinimumLength)
        {
            Matrix3x3f matrix;
            matrix.SetFromTo(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
            MatrixToQuaternion(matrix, rotation);
        }
        else
            LogString("Look rotation viewing vector is zero");
    }
    WriteScriptingValueResult(result, rotation);
}

// static void Quaternion.INTERNAL_CALL_Slerp(out Quaternion result, ref Quaternion from, ref Quaternion to, float t) -> Slerp, t clamped to [0, 1]
void Quaternion_INTERNAL_CALL_Slerp(Quaternionf* result, const Quaternionf* from, const Quaternionf* to, float t)
{
    WriteScriptingValueResult(result, Slerp(ScriptingValueArgument(from), ScriptingValueArgument(to), clamp01(t)));
}

// static void Quaternion.INTERNAL_CALL_Inverse(out Quaternion result, ref Quaternion rotation) -> Conjugate
void Quaternion_INTERNAL_CALL_Inverse(Quaternionf* result, const Quaternionf* rotation)
{
    WriteScriptingValueResult(result, Conjugate(ScriptingValueArgument(rotation)));
}

// static void Quaternion.INTERNAL_CALL_Internal_ToEulerRad(out Vector3 result, ref Quaternion rotation) -> QuaternionToEuler of the unit rotation
void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Vector3f* result, const Quaternionf* rotationArgument)
{
    Quaternionf rotation = ScriptingValueArgument(rotationArgument);
    const float length = Magnitude(rotation);
    rotation = length < kEulerMinimumLength ? Quaternionf::identity() : rotation / length;
    WriteScriptingValueResult(result, QuaternionToEuler(rotation));
}

// static void Quaternion.INTERNAL_CALL_Internal_FromEulerRad(out Quaternion result, ref Vector3 euler) -> EulerToQuaternion
void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Quaternionf* result, const Vector3f* euler)
{
    WriteScriptingValueResult(result, EulerToQuaternion(ScriptingValueArgument(euler)));
}
}

void RegisterQuaternionBindings(InternalCallList& calls)
{
    calls.Add<&Quaternion_INTERNAL_CALL_AngleAxis>("VeltaEngine.Quaternion::INTERNAL_CALL_AngleAxis");
    calls.Add<&Quaternion_INTERNAL_CALL_FromToRotation>("VeltaEngine.Quaternion::INTERNAL_CALL_FromToRotation");
    calls.Add<&Quaternion_INTERNAL_CALL_LookRotation>("VeltaEngine.Quaternion::INTERNAL_CALL_LookRotation");
    calls.Add<&Quaternion_INTERNAL_CALL_Slerp>("VeltaEngine.Quaternion::INTERNAL_CALL_Slerp");
    calls.Add<&Quaternion_INTERNAL_CALL_Inverse>("VeltaEngine.Quaternion::INTERNAL_CALL_Inverse");
    calls.Add<&Quaternion_INTERNAL_CALL_Internal_ToEulerRad>("VeltaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad");
    calls.Add<&Quaternion_INTERNAL_CALL_Internal_FromEulerRad>("VeltaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad");
}
