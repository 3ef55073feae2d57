// GameGlobals' fill inside the test's script runtime, against a preference store of the test's
// own whose writes the test can refuse: the store's float and text setters are replaced, for
// this program, by ones that refuse the keys a test names and pass every other key on.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/GameTestSupport.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
struct RefusingStore
{
    std::set<std::string> refusedKeys;
};
RefusingStore g_Store;

// static bool PlayerPrefs.TrySetFloat(string key, float value) -> false for a refused key, else PlayerPrefs::SetFloat
ScriptingBool RefusingTrySetFloat(MonoString* key, float value)
{
    const std::string text = ScriptingStringToCpp(key);
    return ToScriptingBool(g_Store.refusedKeys.count(text) == 0 && PlayerPrefs::SetFloat(text, value));
}

// static bool PlayerPrefs.TrySetSetString(string key, string value) -> false for a refused key, else PlayerPrefs::SetString
ScriptingBool RefusingTrySetString(MonoString* key, MonoString* value)
{
    const std::string text = ScriptingStringToCpp(key);
    return ToScriptingBool(g_Store.refusedKeys.count(text) == 0 && PlayerPrefs::SetString(text, ScriptingStringToCpp(value)));
}

// Added after the engine's own calls, so these names resolve here.
void RegisterRefusingStore()
{
    mono_add_internal_call("VeltaEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<const void*>(&RefusingTrySetFloat));
    mono_add_internal_call("VeltaEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&RefusingTrySetString));
}
BindingTestNatives g_RefusingStoreNatives(&RegisterRefusingStore);

TEST(GameGlobalsSavedValues, ARefusedWriteIsLoggedOnceAndTheFillGoesOnWithTheCorrectedValues)
{
    HostTest::TempFolder folder;
    PlayerPrefs::Reload(folder.path + "/prefs");
    const std::string sound = GameLiteral("soundKey"), progress = GameLiteral("progressLevelKey");
    g_Store.refusedKeys = {sound, progress};
    {
        ExpectReport soundFailed("The saved value " + sound + " could not be written", 1);
        ExpectReport progressFailed("The saved value " + progress + " could not be written", 1);
        EXPECT_MANAGED_PASS("GameGlobalsTests", "FillGoesOnPastRefusedWrites");
    }
    g_Store.refusedKeys.clear();
    // The writes after the refused ones reached the store.
    EXPECT_EQ(1.0f, PlayerPrefs::GetFloat(GameLiteral("musicKey"), -1));
    EXPECT_EQ(14.0f, PlayerPrefs::GetFloat(GameLiteral("savedValue97Key"), -1));
    EXPECT_FALSE(PlayerPrefs::HasKey(sound));
    PlayerPrefs::Reload();
}

// The player's screen is in its start-up orientation while the first scene wakes, so the aspect
// rule for a screen held 1024 wide and 768 high is checked here, with the screen and the quality
// presets of the test's own.
struct FakeScreen : ScreenManagerInterface
{
    int width = 0, height = 0;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
};

TEST(GameGlobalsSavedValues, OnlyAFourByThreeScreenHeldWideIsLarge)
{
    HostTest::TempFolder folder;
    PlayerPrefs::Reload(folder.path + "/prefs");
    QualitySettings* quality =
        static_cast<QualitySettings*>(ProduceObject(QualitySettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    quality->GetQualitySettingsForEditing().resize(10);
    SetManagerInContext(kQualitySettingsSlot, quality);
    FakeScreen screen;
    SetScreenManagerInterface(&screen);
    struct Case
    {
        int width, height;
        bool large;
    };
    for (const Case& c : {Case{1024, 768, true}, Case{768, 1024, false}, Case{960, 640, false}})
    {
        screen.width = c.width;
        screen.height = c.height;
        quality->SetCurrentIndexRaw(0);
        ASSERT_EQ("", RunManagedMethod("GameGlobalsTests", "LaunchLargeScreen"));
        EXPECT_EQ(c.large, *static_cast<bool*>(mono_object_unbox(LastManagedResult()))) << c.width << "x" << c.height;
        EXPECT_EQ(6, quality->GetCurrentIndex()) << c.width << "x" << c.height;
    }
    SetScreenManagerInterface(nullptr);
    SetManagerInContext(kQualitySettingsSlot, nullptr);
    DestroySingleObject(quality);
    PlayerPrefs::Reload();
}
}
