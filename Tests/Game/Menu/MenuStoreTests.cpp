// The menu hub's saving operations inside the script runtime, against a preference store whose
// writes the test can refuse: for this program the store's float setter is replaced by one that
// refuses the keys a test names and passes every other key on.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Services/CloudStoreKit.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
std::set<std::string> g_RefusedKeys;

// static bool PlayerPrefs.TrySetFloat(string key, float value) -> false for a refused key, else PlayerPrefs::SetFloat
ScriptingBool RefusingTrySetFloat(MonoString* key, float value)
{
    const std::string text = ScriptingStringToCpp(key);
    return ToScriptingBool(g_RefusedKeys.count(text) == 0 && PlayerPrefs::SetFloat(text, value));
}

// The plug-in bindings the menu's scripts call (cloud store, game services, alerts), and the
// refusing store.
void RegisterRefusingStore()
{
    RegisterNativePluginEntryPoints();
    mono_add_internal_call("VeltaEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<const void*>(&RefusingTrySetFloat));
}
BindingTestNatives g_RefusingStoreNatives(&RegisterRefusingStore);

std::string Text(const char* method)
{
    EXPECT_EQ("", RunManagedMethod("MenuStoreTests", method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}
}

// A refused write raises the store's error out of the operation, with the field already
// changed; an accepted one stores the value.
TEST(MenuStore, ARefusedWriteRaisesTheStoresErrorAndLeavesTheFieldChanged)
{
    TestScriptManager();
    HostTest::TempFolder folder;
    PlayerPrefs::Reload(folder.path + "/prefs");
    g_RefusedKeys = {"SavedValue90", "SoundSetting"};
    EXPECT_EQ("slot refused 5 | sound refused 2 ToggleOff", Text("SaveSlotAndToggleSound"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedValue90"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundSetting"));
    g_RefusedKeys.clear();
    EXPECT_EQ("slot saved 5 | sound saved 2 ToggleOff", Text("SaveSlotAndToggleSound"));
    EXPECT_EQ(5.0f, PlayerPrefs::GetFloat("SavedValue90", -1));
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat("SoundSetting", -1));
    EXPECT_EQ("", RunManagedMethod("MenuStoreTests", "Clear"));
    PlayerPrefs::Reload();
}

// A refused write in the cloud merge ends it with the store's error: the values that came down
// before it stay, the later ones do not come down.
TEST(MenuStore, ARefusedWriteEndsTheCloudMergeAndKeepsTheWritesBeforeIt)
{
    TestScriptManager();
    HostTest::TempFolder folder;
    PlayerPrefs::Reload(folder.path + "/prefs");
    SetPlayerPlatformCode(kPhonePlayerPlatformCode);
    CloudStoreKit::Simulator cloud(folder.path + "/CloudStore");
    cloud.SetState(CloudStoreKit::State{true, {{"World3-4Unlocked", 2}, {"PointsRunsDone", 2}, {"TimedRunsDone", 3}}});
    SetCloudStore(&cloud);
    g_RefusedKeys = {"SavedValue98"};
    EXPECT_EQ("refused", Text("SyncRefused"));
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat("World3-4Unlocked", 0));
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat("PointsRunsDone", 0));
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat("SavedValue101", 0)) << "the first unlock is kept";
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedValue98"));
    EXPECT_FALSE(PlayerPrefs::HasKey("TimedRunsDone")) << "nothing after the refused write";
    g_RefusedKeys.clear();
    SetCloudStore(nullptr);
    EXPECT_EQ("", RunManagedMethod("MenuStoreTests", "Clear"));
    PlayerPrefs::Reload();
}
