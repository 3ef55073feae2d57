// Internal calls of VeltaEngine.PlayerPrefs: the preference store. Keys and texts cross as UTF-8;
// a text the store refuses makes the try-setters answer false (the managed side raises).
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// A managed text holding a lone surrogate has no UTF-8 form; the store is handed a text it
// refuses (a lone surrogate's three-byte encoding) rather than the runtime's lossy conversion.
std::string PreferenceText(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    const uint16_t* units = reinterpret_cast<const uint16_t*>(mono_string_chars(text));
    const int32_t length = mono_string_length(text);
    for (int32_t i = 0; i < length; ++i)
    {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        if (low || (high && (i + 1 >= length || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)))
            return std::string("\xED\xA0\x80", 3);
        if (high)
            ++i;
    }
    return ScriptingStringArgument(text);
}

// static bool PlayerPrefs.TrySetInt(string key, int value) -> PlayerPrefs::SetInt
ScriptingBool PlayerPrefs_TrySetInt(MonoString* key, int32_t value) { return ToScriptingBool(PlayerPrefs::SetInt(PreferenceText(key), value)); }

// static bool PlayerPrefs.TrySetFloat(string key, float value) -> PlayerPrefs::SetFloat
ScriptingBool PlayerPrefs_TrySetFloat(MonoString* key, float value) { return ToScriptingBool(PlayerPrefs::SetFloat(PreferenceText(key), value)); }

// static bool PlayerPrefs.TrySetSetString(string key, string value) -> PlayerPrefs::SetString
ScriptingBool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return ToScriptingBool(PlayerPrefs::SetString(PreferenceText(key), PreferenceText(value)));
}

// static int PlayerPrefs.GetInt(string key, int defaultValue) -> PlayerPrefs::GetInt
int32_t PlayerPrefs_GetInt(MonoString* key, int32_t defaultValue) { return PlayerPrefs::GetInt(PreferenceText(key), defaultValue); }

// static float PlayerPrefs.GetFloat(string key, float defaultValue) -> PlayerPrefs::GetFloat
float PlayerPrefs_GetFloat(MonoString* key, float defaultValue) { return PlayerPrefs::GetFloat(PreferenceText(key), defaultValue); }

// static string PlayerPrefs.GetString(string key, string defaultValue) -> PlayerPrefs::GetString
MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    return ScriptingStringResult(PlayerPrefs::GetString(PreferenceText(key), ScriptingStringArgument(defaultValue)));
}

// static bool PlayerPrefs.HasKey(string key) -> PlayerPrefs::HasKey
ScriptingBool PlayerPrefs_HasKey(MonoString* key) { return ToScriptingBool(PlayerPrefs::HasKey(PreferenceText(key))); }

// static void PlayerPrefs.DeleteKey(string key) -> PlayerPrefs::DeleteKey
void PlayerPrefs_DeleteKey(MonoString* key) { PlayerPrefs::DeleteKey(PreferenceText(key)); }

// static void PlayerPrefs.DeleteAll() -> PlayerPrefs::DeleteAll
void PlayerPrefs_DeleteAll() { PlayerPrefs::DeleteAll(); }

// static void PlayerPrefs.Save() -> PlayerPrefs::Sync
void PlayerPrefs_Save() { PlayerPrefs::Sync(); }
}

void RegisterPlayerPrefsBindings(InternalCallList& calls)
{
    calls.Add<&PlayerPrefs_TrySetInt>("VeltaEngine.PlayerPrefs::TrySetInt");
    calls.Add<&PlayerPrefs_TrySetFloat>("VeltaEngine.PlayerPrefs::TrySetFloat");
    calls.Add<&PlayerPrefs_TrySetSetString>("VeltaEngine.PlayerPrefs::TrySetSetString");
    calls.Add<&PlayerPrefs_GetInt>("VeltaEngine.PlayerPrefs::GetInt");
    calls.Add<&PlayerPrefs_GetFloat>("VeltaEngine.PlayerPrefs::GetFloat");
    calls.Add<&PlayerPrefs_GetString>("VeltaEngine.PlayerPrefs::GetString");
    calls.Add<&PlayerPrefs_HasKey>("VeltaEngine.PlayerPrefs::HasKey");
    calls.Add<&PlayerPrefs_DeleteKey>("VeltaEngine.PlayerPrefs::DeleteKey");
    calls.Add<&PlayerPrefs_DeleteAll>("VeltaEngine.PlayerPrefs::DeleteAll");
    calls.Add<&PlayerPrefs_Save>("VeltaEngine.PlayerPrefs::Save");
}
