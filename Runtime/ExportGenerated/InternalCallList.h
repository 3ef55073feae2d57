#pragma once
// The table of every internal call: (name, native function) pairs gathered from the binding
// files of this folder, one file per managed class. Each file ends with its registering
// function, Register<Class>Bindings(InternalCallList&), which only adds its rows; the central
// list (BindingFiles.h) names those functions and nothing else.
#include <cstddef>
#include <vector>
#include "Runtime/Export/ScheduledException.h"


struct InternalCallEntry
{
    const char* name;
    const void* function;
};

class InternalCallList
{
public:
    // Adds the call under its full name ("VeltaEngine.Class::method"). The function is reached
    // through a trampoline that raises, after the function has returned, the managed exception
    // it scheduled (see ScheduledException.h), so no native object of the body is alive then.
    template<auto Function> void Add(const char* name) { AddEntry(name, InternalCallTrampoline<Function>::Address()); }

    const std::vector<InternalCallEntry>& GetEntries() const { return m_Entries; }

private:
    void AddEntry(const char* name, const void* function) { m_Entries.push_back({ name, function }); }

    std::vector<InternalCallEntry> m_Entries;
};

// Every row of every binding file, in list order (built on first use).
const std::vector<InternalCallEntry>& GetAllInternalCalls();

// Registers every row with the script runtime. The runtime's start-up runs it once, after the
// root domain exists and before any assembly loads. Duplicate names and functions under two
// names are reported and the later rows skipped.
void RegisterAllInternalCalls();
// The same for any list of rows (RegisterAllInternalCalls hands it the table).
void RegisterInternalCallEntries(const std::vector<InternalCallEntry>& entries);
