// Internal calls of VeltaEngine.Mathf. Everything else of Mathf is managed code.
#include <cstdint>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"

namespace
{
// static bool Mathf.IsPowerOfTwo(int value): value AND (value - 1) is 0 in 32-bit two's
// complement, so 0 and the most negative value answer true
ScriptingBool Mathf_IsPowerOfTwo(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return ToScriptingBool((bits & (bits - 1u)) == 0u);
}
}

void RegisterMathfBindings(InternalCallList& calls)
{
    calls.Add<&Mathf_IsPowerOfTwo>("VeltaEngine.Mathf::IsPowerOfTwo");
}
