// The process-wide table of shader property names. It is built on first use
// (the built-in tables with it) and lives until CleanupFastPropertyNames; the
// map owns its keys, so callers may pass temporary text. GetName walks the
// table, which is fine: names are read back only for saving and for messages.
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <map>
#include <memory>
#include <string>

namespace
{

const char* const kNonInitName = "<noninit>";

struct NameTableState
{
    // std::string keys compare byte-wise, as the saved order asks.
    std::unique_ptr<std::map<std::string, int32_t>> names;
    int32_t nextIndex = 0;
};
NameTableState g_Names;

std::map<std::string, int32_t>& NameTable()
{
    if (!g_Names.names)
    {
        InitializeBuiltinShaderParamNames();
        g_Names.names = std::make_unique<std::map<std::string, int32_t>>();
    }
    return *g_Names.names;
}

int32_t ChooseIndex(const char* name)
{
    int builtin = 0;
    if (FindBuiltinVectorParam(name, builtin))
        return builtin | kFastPropertyBuiltinVector;
    if (FindBuiltinMatrixParam(name, builtin))
        return builtin | kFastPropertyBuiltinMatrix;
    if (FindBuiltinTexEnvParam(name, builtin))
        return builtin | kFastPropertyBuiltinTexEnv;
    return g_Names.nextIndex++;
}

}   // namespace

void FastPropertyName::Init(const char* name)
{
    std::map<std::string, int32_t>& table = NameTable();
    auto found = table.find(name);
    if (found != table.end())
    {
        index = found->second;
        return;
    }
    index = ChooseIndex(name);
    table.emplace(name, index);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNonInitName;
    const char* builtin = nullptr;
    const int low = index & kFastPropertyIndexMask;
    switch (index & kFastPropertyFlagMask)
    {
        case kFastPropertyBuiltinVector: builtin = GetBuiltinVectorParamName(low); break;
        case kFastPropertyBuiltinMatrix: builtin = GetBuiltinMatrixParamName(low); break;
        case kFastPropertyBuiltinTexEnv: builtin = GetBuiltinTexEnvParamName(low); break;
        default:
            if (g_Names.names)
                for (const auto& entry : *g_Names.names)
                    if (entry.second == index)
                        return entry.first.c_str();
            return kNonInitName;
    }
    // A flagged index past its table names nothing.
    return builtin ? builtin : kNonInitName;
}

void CleanupFastPropertyNames()
{
    g_Names = NameTableState();
    CleanupBuiltinShaderParamNames();
}
