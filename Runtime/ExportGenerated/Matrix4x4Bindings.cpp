// Internal calls of VeltaEngine.Matrix4x4: static, on pointers to managed copies in the layout
// of Matrix4x4f (column-major), the result written through the leading result pointer.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// static void Matrix4x4.INTERNAL_CALL_Inverse(out Matrix4x4 result, ref Matrix4x4 m) -> InvertMatrix4x4Full;
// a singular matrix gives the zero matrix
void Matrix4x4_INTERNAL_CALL_Inverse(Matrix4x4f* result, const Matrix4x4f* matrix)
{
    Matrix4x4f inverse = ScriptingValueArgument(matrix);
    InvertMatrix4x4Full(inverse, inverse);
    WriteScriptingValueResult(result, inverse);
}

// static void Matrix4x4.INTERNAL_CALL_Transpose(out Matrix4x4 result, ref Matrix4x4 m) -> Matrix4x4f::Transpose
void Matrix4x4_INTERNAL_CALL_Transpose(Matrix4x4f* result, const Matrix4x4f* matrix)
{
    Matrix4x4f transposed = ScriptingValueArgument(matrix);
    transposed.Transpose();
    WriteScriptingValueResult(result, transposed);
}

// static void Matrix4x4.INTERNAL_CALL_TRS(out Matrix4x4 result, ref Vector3 pos, ref Quaternion q, ref Vector3 s) -> Matrix4x4f::SetTRS
void Matrix4x4_INTERNAL_CALL_TRS(Matrix4x4f* result, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f matrix;
    matrix.SetTRS(ScriptingValueArgument(position), ScriptingValueArgument(rotation), ScriptingValueArgument(scale));
    WriteScriptingValueResult(result, matrix);
}
}

void RegisterMatrix4x4Bindings(InternalCallList& calls)
{
    calls.Add<&Matrix4x4_INTERNAL_CALL_Inverse>("VeltaEngine.Matrix4x4::INTERNAL_CALL_Inverse");
    calls.Add<&Matrix4x4_INTERNAL_CALL_Transpose>("VeltaEngine.Matrix4x4::INTERNAL_CALL_Transpose");
    calls.Add<&Matrix4x4_INTERNAL_CALL_TRS>("VeltaEngine.Matrix4x4::INTERNAL_CALL_TRS");
}
