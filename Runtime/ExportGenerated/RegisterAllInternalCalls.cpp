// The one fixed list of internal calls. Every binding file adds its rows through its
// registering function; the list is gathered once and handed to the runtime in that order. The
// runtime keeps the first function registered under a name, so a repeated name or a function
// under two names is a mistake of a binding file: it is reported and skipped, never registered.
#include "Runtime/ExportGenerated/InternalCallList.h"

#include <set>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#define BINDING_FILE(Name) void Register##Name##Bindings(InternalCallList& calls);
#include "Runtime/ExportGenerated/BindingFiles.h"
#undef BINDING_FILE

namespace
{
InternalCallList GatherAllInternalCalls()
{
    InternalCallList calls;
#define BINDING_FILE(Name) Register##Name##Bindings(calls);
#include "Runtime/ExportGenerated/BindingFiles.h"
#undef BINDING_FILE
    return calls;
}
}

const std::vector<InternalCallEntry>& GetAllInternalCalls()
{
    static const InternalCallList calls = GatherAllInternalCalls();
    return calls.GetEntries();
}

void RegisterAllInternalCalls() { RegisterInternalCallEntries(GetAllInternalCalls()); }

void RegisterInternalCallEntries(const std::vector<InternalCallEntry>& entries)
{
    std::set<std::string> names;
    std::set<const void*> functions;
    for (const InternalCallEntry& entry : entries)
    {
        if (!names.insert(entry.name).second)
        {
            ErrorString(Format("The internal call %s is registered twice; the second is skipped.", entry.name));
            continue;
        }
        if (!functions.insert(entry.function).second)
        {
            ErrorString(Format("The internal call %s reuses the native function of another call; it is skipped.", entry.name));
            continue;
        }
        mono_add_internal_call(entry.name, entry.function);
    }
}
