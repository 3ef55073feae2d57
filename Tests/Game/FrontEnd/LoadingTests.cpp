// The loading scene's component and the direct loader inside the script runtime. The engine's
// loader is replaced, for this program, by one that records each load (SceneLoadRecorder.h): the
// scene's name and whether it completes at the next frame (the load by name) or in the background.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/FrontEnd/SceneLoadRecorder.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// The step for every frame run here. The wait checks in the first test depend on it being much
// shorter than their margins around one second.
const double kFrame = 1.0 / 60.0;
// A reference to the recorder's own list, so clearing it here empties what the replacement loader
// appends to. The list is a function-local static, so it exists whichever file is initialized
// first.
std::vector<std::string>& g_Loads = RecordedSceneLoads();

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod("LoadingTests", method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    // The cast is unchecked, so every method called through Text must return a string or null.
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

std::string Literal(const char* name)
{
    MonoString* text = ScriptingStringNew(name);
    void* arguments[] = {text};
    return Text("Literal", arguments);
}

class LoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // Keeps the stored values in the test's own folder; TearDown's Reload without a path
        // leaves it again.
        PlayerPrefs::Reload(folder.path + "/prefs");
        // The list is shared by the whole program, so loads from an earlier test would otherwise
        // count here.
        g_Loads.clear();
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod("LoadingTests", "Clear"));
        // This frame runs after Clear while the test's device and preferences are still in place;
        // both are put back only afterwards.
        clock.Frame(kFrame);
        SetDeviceModel("iPhone3,1");
        PlayerPrefs::Reload();
    }
    HostTest::TempFolder folder;
    ScriptFrameClock clock;
};

TEST_F(LoadingTest, TheLoadingSceneResetsTheLevelStateWaitsOneSecondAndLoadsTheSceneOrTheDemo)
{
    // Passed as the demo value to mean that none is stored, which must act like 0.
    const float kAbsent = -1;
    struct Row
    {
        const char* what;
        std::string next;
        std::string language;
        float demoSeen;
        bool demoSeenAsText;
        const char* device;
        // True expects nine zeros and the menu's name in word45 after the start; false expects
        // nine ones and "old", the state left untouched.
        bool cleared;
        std::string load;
    };
    const std::string level = "Level2-3", english = Literal("defaultLanguageName"), german = Literal("alternativeLanguageName");
    const std::string menu = Literal("menuSceneName"), demo1 = Literal("demoSceneName1"), demo2 = Literal("demoSceneName2");
    const char* phone = "iPhone3,1";
    const char* singledOut = "iPhone4,1";
    const Row rows[] = {
        {"language scene A keeps the state", Literal("languageSceneA"), english, 0, false, phone, false,
         Literal("languageSceneA") + " background"},
        {"language scene B keeps the state", Literal("languageSceneB"), english, 0, false, phone, false,
         Literal("languageSceneB") + " background"},
        {"the menu is never redirected", menu, german, 0, false, phone, true, menu + " background"},
        {"the exempt scene is never redirected", Literal("exemptSceneName"), english, 0, false, phone, true,
         Literal("exemptSceneName") + " background"},
        {"a level before the demo: the first language's demo", level, english, 0, false, phone, true, demo1 + " background"},
        {"a level before the demo: the other language's demo", level, german, 0, false, phone, true, demo2 + " background"},
        {"an absent demo value reads as 0", level, english, kAbsent, false, phone, true, demo1 + " background"},
        {"a damaged demo value reads as 0", level, german, 0, true, phone, true, demo2 + " background"},
        {"a value other than 1 redirects", level, english, 2, false, phone, true, demo1 + " background"},
        {"the demo seen: the level", level, german, 1, false, phone, true, level + " background"},
        {"the singled-out generation: the first demo for every language, next frame", level, german, 0, false, singledOut, true,
         demo1 + " next frame"},
        {"the singled-out generation loads at the next frame", level, english, 1, false, singledOut, true, level + " next frame"},
        {"an unknown scene is passed to the engine", "Nowhere", english, 1, false, phone, true, "Nowhere background"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetDeviceModel(row.device);
        g_Loads.clear();
        MonoString* next = ScriptingStringNewFromCpp(row.next);
        MonoString* language = ScriptingStringNewFromCpp(row.language);
        // The argument array takes non-const pointers, so the const row's values are copied. Value
        // types go in by address, strings as the object itself.
        float demoSeen = row.demoSeen;
        bool asText = row.demoSeenAsText;
        void* arguments[] = {next, language, &demoSeen, &asText};
        ASSERT_EQ("", RunManagedMethod("LoadingTests", "StartLoading", arguments));
        // The component starts in the next frame.
        clock.Frame(kFrame);
        // Read after a single frame, which shows that the reset belongs to the start and not to
        // the load a second later.
        EXPECT_EQ(row.cleared ? "000000000 word45=" + menu + " timeScale=1" : "111111111 word45=old timeScale=1", Text("Flags"));
        double elapsed = 0;
        // Stops at the first sum of at least 0.95 s, just short of the second. The eight frames
        // after it add about 0.13 s and so pass it.
        while (elapsed < 0.95)
        {
            clock.Frame(kFrame);
            elapsed += kFrame;
        }
        EXPECT_EQ(std::vector<std::string>(), g_Loads) << "one second of waiting";
        for (int i = 0; i < 8; i++)
            clock.Frame(kFrame);
        // Comparing the whole list also catches a second load, not just a wrong scene or mode.
        EXPECT_EQ(std::vector<std::string>{row.load}, g_Loads);
        EXPECT_EQ("", RunManagedMethod("LoadingTests", "Clear"));
    }
}

TEST_F(LoadingTest, TheLoaderSetsItsChoiceAndLoadsItsSceneAtTheNextFrame)
{
    const std::string scene1 = Literal("loaderSceneName1"), scene2 = Literal("loaderSceneName2");
    struct Row
    {
        int choice;
        std::string flags;
        std::string load;
    };
    const Row rows[] = {
        {1, "--C-E " + Literal("loaderChoiceName1"), scene1},
        {2, "-B--E " + Literal("loaderChoiceName2"), scene1},
        {3, "---DE " + Literal("loaderChoiceName3"), scene1},
        {4, "A---E " + Literal("loaderChoiceName4"), scene2},
    };
    for (const Row& row : rows)
    {
        g_Loads.clear();
        int choice = row.choice;
        void* arguments[] = {&choice};
        // LoadChoice must run before the list is compared, because the load is recorded during
        // this call. No frame is run in between: "next frame" is the mode the loader asked for,
        // not a wait in the test.
        EXPECT_EQ(row.flags, Text("LoadChoice", arguments)) << row.choice;
        EXPECT_EQ(std::vector<std::string>{row.load + " next frame"}, g_Loads) << row.choice;
    }
}
}
