// Internal calls of VeltaEngine.TextAsset: the asset's text as a string and as bytes.
#include <cstring>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Scripting/TextAsset.h"

namespace
{
// string TextAsset.text { get } -> TextAsset::GetText, up to its first zero byte
MonoString* TextAsset_get_text(MonoObject* self)
{
    TextAsset* asset = ScriptingSelf<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const std::string& text = asset->GetText();
    return ScriptingStringResult(std::string(text.c_str(), std::strlen(text.c_str())));
}

// byte[] TextAsset.bytes { get } -> TextAsset::GetText, every byte
MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    TextAsset* asset = ScriptingSelf<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const std::string& text = asset->GetText();
    return CreateScriptingValueArray(GetActiveCommonScriptingClasses()->byteClass, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
}

void RegisterTextAssetBindings(InternalCallList& calls)
{
    calls.Add<&TextAsset_get_text>("VeltaEngine.TextAsset::get_text");
    calls.Add<&TextAsset_get_bytes>("VeltaEngine.TextAsset::get_bytes");
}
