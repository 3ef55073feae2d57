// Internal calls of VeltaEngine.VeltaLogWriter: the class library's console output.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// static void VeltaLogWriter.WriteStringToVeltaLog(string s) -> PrintConsole of the text as it
// stands (never a format), no report
void VeltaLogWriter_WriteStringToVeltaLog(MonoString* text)
{
    PrintConsole("%s", ScriptingStringArgument(text).c_str());
}
}

void RegisterVeltaLogWriterBindings(InternalCallList& calls)
{
    calls.Add<&VeltaLogWriter_WriteStringToVeltaLog>("VeltaEngine.VeltaLogWriter::WriteStringToVeltaLog");
}
