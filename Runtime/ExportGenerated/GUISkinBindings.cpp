// Internal calls that give the managed GUI its built-in skin: the default-skin table.
#include <cstdint>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
const char* const kGameSkinName = "GameSkin/GameSkin.guiskin";
constexpr int32_t kScriptObjectClassID = 114;

// Instance IDs of the built-in skins by skin mode; only the game skin (0) is ever filled.
int32_t g_DefaultSkins[3] = {0, 0, 0};

// GUIUtility.Internal_LoadSkin(int skin, Type type) -> the built-in skin's script object. The
// game skin is looked up again whenever its entry no longer names a live object; any other
// index, and a missing resource, answer null.
MonoObject* GUIUtility_Internal_LoadSkin(int32_t skin, MonoReflectionType*)
{
    if (DereferenceInstanceID(g_DefaultSkins[0]) == nullptr)
    {
        Object* found = GetBuiltinResourceStore().FindResource(kScriptObjectClassID, kGameSkinName);
        g_DefaultSkins[0] = found != nullptr ? found->GetInstanceID() : 0;
    }
    if (skin < 0 || skin >= (int32_t)(sizeof(g_DefaultSkins) / sizeof(g_DefaultSkins[0])) || g_DefaultSkins[skin] == 0)
        return nullptr;
    Object* object = DereferenceInstanceID(g_DefaultSkins[skin]);
    return object != nullptr ? ScriptingObjectResult(object) : nullptr;
}
}   // namespace

void RegisterGUISkinBindings(InternalCallList& calls)
{
    calls.Add<&GUIUtility_Internal_LoadSkin>("VeltaEngine.GUIUtility::Internal_LoadSkin");
}
