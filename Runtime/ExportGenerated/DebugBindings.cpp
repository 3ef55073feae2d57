// Internal calls of VeltaEngine.Debug: the script log and the line drawing stub.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int32_t kDebugLevelLog = 0;
constexpr int32_t kDebugLevelWarning = 1;

uint32_t ScriptLogMode(int32_t level)
{
    if (level == kDebugLevelLog)
        return kLogModeScriptLog;
    if (level == kDebugLevelWarning)
        return kLogModeScriptWarning;
    return kLogModeScriptError;   // errors and any other level
}

// static void Debug.INTERNAL_CALL_DrawLine(ref Vector3, ref Vector3, ref Color, float, bool) -> nothing in this player
void Debug_INTERNAL_CALL_DrawLine(void* start, void* end, void* color, float duration, ScriptingBool depthTest)
{
}

// static void Debug.Internal_Log(int level, string message, Object context) -> LogReport with the
// context's instance ID; the wrapper keeps the ID after its object was destroyed. The report names
// the script's file and line that logged, as an exception's does (this binding's when no script
// frame has one), so that a line of the log leads to its script.
void Debug_Internal_Log(int32_t level, MonoString* message, MonoObject* context)
{
    const int32_t instanceID = context != nullptr ? GetScriptingObjectFields(context).instanceID : 0;
    std::string file = __FILE__;
    int line = __LINE__;
    GetCallingScriptFileAndLine(file, line);
    LogReportString(ScriptingStringArgument(message), 0, file.c_str(), line, ScriptLogMode(level), instanceID);
}
}

void RegisterDebugBindings(InternalCallList& calls)
{
    calls.Add<&Debug_INTERNAL_CALL_DrawLine>("VeltaEngine.Debug::INTERNAL_CALL_DrawLine");
    calls.Add<&Debug_Internal_Log>("VeltaEngine.Debug::Internal_Log");
}
