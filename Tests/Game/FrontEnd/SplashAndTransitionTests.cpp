// The boot splash and the scene transition inside the script runtime, on small scenes of objects
// made by the fixtures (Managed/SplashTests.cs), over player-loop frames on a virtual clock. For
// this program the engine calls the two components make are recorded in one ordered log before
// they do their engine work: the keyboard's turns, the sleep timeout, the quality level, the
// picture's texture and inset, the scene loads (SceneLoadRecorder.h), and the capture
// transitions of a recording controller.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/FrontEnd/SceneLoadRecorder.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 60.0;

std::vector<std::string>& Calls() { return RecordedEngineCalls(); }

std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// static iPhoneKeyboard.autorotateTo... { set } -> the keyboard's slot of that orientation
template<int kOrientation> void RecordingAutorotate(ScriptingBool flag)
{
    static const char* const kNames[] = {"", "portrait", "upside-down", "landscape-left", "landscape-right"};
    Calls().push_back(std::string("keyboard ") + kNames[kOrientation] + (FromScriptingBool(flag) ? " on" : " off"));
    SetInputStateSlot(kOrientation, FromScriptingBool(flag));
}

// static Screen.sleepTimeout { set } -> the screen manager (which sets the host's idle timer)
void RecordingSleepTimeout(int32_t timeout)
{
    Calls().push_back("sleep " + std::to_string(timeout));
    GetScreenManager().SetSleepTimeout(timeout);
}

// static void QualitySettings.SetQualityLevel(int index, bool applyExpensiveChanges): recorded only
void RecordingSetQualityLevel(int32_t index, ScriptingBool expensive)
{
    Calls().push_back("quality " + std::to_string(index) + (FromScriptingBool(expensive) ? " expensive" : " cheap"));
}

// GUITexture.texture { set } -> GUITexture::SetTexture, with the texture's name or "none"
void RecordingSetTexture(MonoObject* self, MonoObject* value)
{
    Texture* texture = ScriptingArgument<Texture>(value);
    Calls().push_back(std::string("texture ") + (texture != nullptr ? texture->GetName() : "none"));
    if (GUITexture* gui = ScriptingSelf<GUITexture>(self))
        gui->SetTexture(texture);
}

// GUITexture.pixelInset { set } -> GUITexture::SetPixelInset
void RecordingSetPixelInset(MonoObject* self, const Rectf* value)
{
    const Rectf inset = ScriptingValueArgument(value);
    Calls().push_back("inset " + Number(inset.x) + " " + Number(inset.y) + " " + Number(inset.width) + " " + Number(inset.height));
    if (GUITexture* gui = ScriptingSelf<GUITexture>(self))
        gui->SetPixelInset(inset);
}

// static void SplashNative.Record(string line)
void SplashNative_Record(MonoString* line) { Calls().push_back(ScriptingStringToCpp(line)); }

void RegisterRecorders()
{
    mono_add_internal_call("VeltaEngine.iPhoneKeyboard::set_autorotateToPortrait", reinterpret_cast<const void*>(&RecordingAutorotate<1>));
    mono_add_internal_call("VeltaEngine.iPhoneKeyboard::set_autorotateToPortraitUpsideDown",
                           reinterpret_cast<const void*>(&RecordingAutorotate<2>));
    mono_add_internal_call("VeltaEngine.iPhoneKeyboard::set_autorotateToLandscapeLeft",
                           reinterpret_cast<const void*>(&RecordingAutorotate<3>));
    mono_add_internal_call("VeltaEngine.iPhoneKeyboard::set_autorotateToLandscapeRight",
                           reinterpret_cast<const void*>(&RecordingAutorotate<4>));
    mono_add_internal_call("VeltaEngine.Screen::set_sleepTimeout", reinterpret_cast<const void*>(&RecordingSleepTimeout));
    mono_add_internal_call("VeltaEngine.QualitySettings::SetQualityLevel", reinterpret_cast<const void*>(&RecordingSetQualityLevel));
    mono_add_internal_call("VeltaEngine.GUITexture::set_texture", reinterpret_cast<const void*>(&RecordingSetTexture));
    mono_add_internal_call("VeltaEngine.GUITexture::INTERNAL_set_pixelInset", reinterpret_cast<const void*>(&RecordingSetPixelInset));
    mono_add_internal_call("BindingTests.SplashNative::Record", reinterpret_cast<const void*>(&SplashNative_Record));
}
BindingTestNatives g_Natives(&RegisterRecorders);

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod("SplashTests", method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : " | ") + line;
    return text;
}

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        InitScreenManager();
        PlayerPrefs::Reload(folder.path + "/prefs");
        Calls().clear();
        RecordedSceneLoads().clear();
        resources =
            static_cast<ResourceManager*>(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kResourceManagerSlot, resources);
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod("SplashTests", "Clear"));
        clock.Frame(kFrame);
        SetManagerInContext(kResourceManagerSlot, nullptr);
        DestroySingleObject(resources);
        SceneLoadHook() = nullptr;
        SetDeviceModel("iPhone3,1");
        CleanupScreenManager();
        PlayerPrefs::Reload();
    }

    // Makes the start-up scene and runs frames until the menu is asked for (at most two
    // seconds); the game time from the frame the splash was shown to the frame of the load (-1: none).
    double RunSplash(const char* device, int width, int height, bool root = true, bool camera = true, bool picture = true,
                     bool guiTexture = true)
    {
        SetDeviceModel(device);
        GetScreenManager().SetScreenSize(width, height);
        bool arguments[] = {root, camera, picture, guiTexture};
        void* pointers[] = {&arguments[0], &arguments[1], &arguments[2], &arguments[3]};
        EXPECT_EQ("", RunManagedMethod("SplashTests", "MakeSplashScene", pointers));
        // The component starts, and shows the splash, in the first frame.
        clock.Frame(kFrame);
        const double shown = GetTimeManager().GetCurTime();
        for (frames = 0; frames < 120 && RecordedSceneLoads().empty(); frames++)
            clock.Frame(kFrame);
        return RecordedSceneLoads().empty() ? -1 : GetTimeManager().GetCurTime() - shown;
    }

    HostTest::TempFolder folder;
    ScriptFrameClock clock;
    ResourceManager* resources = nullptr;
    int frames = 0;   // of the last RunSplash after the first, up to the load
};

// Every device and screen row: the keyboard's turns and the sleep timeout as the scene wakes,
// then the quality level on the top generation only, the picture and its inset, and the menu
// half a second of game time later, at the next frame.
TEST_F(SplashTest, TheSplashPicksThePictureAndInsetByWidthAndGenerationAndLoadsTheMenuHalfASecondLater)
{
    const std::string wake =
        "keyboard portrait off | keyboard upside-down off | keyboard landscape-right on | keyboard landscape-left on | sleep 0";
    const std::string large = "inset -1024 -1024 2048 2048", small = "inset -512 -512 1024 1024";
    struct Row
    {
        const char* what;
        const char* device;
        int width, height;
        std::string show;   // the calls after waking, up to the load
    };
    // The standard path holds a mesh: no texture. Before the textures are published every path is empty.
    const Row missing = {"no resource at all: no texture, the inset still set", "iPad3,1", 2048, 1536, "texture none | " + large};
    const Row rows[] = {
        {"2048 wide on the top generation: the large picture and quality 9", "iPhone4,1", 2048, 1536,
         "quality 9 expensive | texture LargePicture | " + large},
        {"2048 wide on another generation: the large picture, quality untouched", "iPad3,1", 2048, 1536, "texture LargePicture | " + large},
        {"2048 high is not wide", "iPad3,1", 1536, 2048, "texture none | " + small},
        {"the top generation elsewhere: its picture", "iPhone4,1", 960, 640, "quality 9 expensive | texture TopPicture | " + small},
        {"2047 wide: not the large screen", "iPhone4,1", 2047, 1536, "quality 9 expensive | texture TopPicture | " + small},
        {"2049 wide: not the large screen", "iPhone4,1", 2049, 1536, "quality 9 expensive | texture TopPicture | " + small},
        {"a standard device: the standard path, which holds no texture", "iPhone3,1", 960, 640, "texture none | " + small},
        {"an unknown generation: standard", "Nowhere9,9", 960, 640, "texture none | " + small},
    };
    auto run = [&](const Row& row) {
        SCOPED_TRACE(row.what);
        Calls().clear();
        RecordedSceneLoads().clear();
        // The opposite of what the splash sets, so that its calls show.
        for (int orientation = 1; orientation <= 4; orientation++)
            SetInputStateSlot(orientation, orientation <= 2);
        HostKit::SetIdleTimerDisabled(true);
        ScriptingReportCapture reports;
        const double waited = RunSplash(row.device, row.width, row.height);
        EXPECT_EQ(wake + " | " + row.show + " | load " + "Menu next frame", Joined(Calls()));
        EXPECT_GE(waited, 0.5 - 1e-6);
        EXPECT_LT(waited, 0.5 + 1.5 * kFrame);
        EXPECT_EQ("on", Text("SplashCamera"));
        EXPECT_FALSE(GetInputStateSlot(1));
        EXPECT_FALSE(GetInputStateSlot(2));
        EXPECT_TRUE(GetInputStateSlot(3));
        EXPECT_TRUE(GetInputStateSlot(4));
        EXPECT_FALSE(HostKit::IsIdleTimerDisabled()) << "0 is not the never-sleep value";
        EXPECT_TRUE(reports.reports.empty()) << reports.reports[0].message;
        EXPECT_EQ("", RunManagedMethod("SplashTests", "ClearScene"));
        clock.Frame(kFrame);
    };
    run(missing);
    EXPECT_EQ("", RunManagedMethod("SplashTests", "AddSplashResources"));
    for (const Row& row : rows)
        run(row);
}

// The load waits half a second of game time: at time scale 2 it comes after a quarter of a
// second of real time.
TEST_F(SplashTest, TheMenuWaitCountsGameTime)
{
    GetTimeManager().SetTimeScale(2);
    const double waited = RunSplash("iPhone3,1", 960, 640);
    EXPECT_GE(waited, 0.5 - 1e-6);
    EXPECT_LT(waited, 0.5 + 3 * kFrame);
    // Fifteen frames of 1/60 s, where half a second of real time would take thirty.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(std::vector<std::string>{"Menu next frame"}, RecordedSceneLoads());
}

// A start-up scene short of a splash object or its component: one error naming it, the rest of
// the splash as far as it can go, and the menu all the same.
TEST_F(SplashTest, AMissingSplashObjectIsReportedOnceAndTheMenuStillLoads)
{
    struct Row
    {
        const char* what;
        bool root, camera, picture, guiTexture;
        const char* named;
        const char* camera2;   // the root's camera afterwards
    };
    const Row rows[] = {
        {"no root", false, false, true, true, "SplashRoot", "no root"},
        {"a root without its camera", true, false, true, true, "SplashRoot", "no camera"},
        {"no picture", true, true, false, false, "SplashPicture", "on"},
        {"a picture without its GUI texture", true, true, true, false, "SplashPicture", "on"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Calls().clear();
        RecordedSceneLoads().clear();
        ExpectReport expected(row.named, 1);
        ScriptingReportCapture reports;
        const double waited = RunSplash("iPhone3,1", 960, 640, row.root, row.camera, row.picture, row.guiTexture);
        EXPECT_GE(waited, 0.5 - 1e-6);
        EXPECT_LT(waited, 0.5 + 1.5 * kFrame);
        ASSERT_EQ(1u, reports.reports.size());
        EXPECT_NE(std::string::npos, reports.reports[0].message.find(row.named)) << reports.reports[0].message;
        EXPECT_EQ(std::string::npos, reports.reports[0].message.find("Exception")) << reports.reports[0].message;
        EXPECT_EQ(row.camera2, Text("SplashCamera"));
        EXPECT_EQ(std::vector<std::string>{"Menu next frame"}, RecordedSceneLoads());
        EXPECT_EQ("", RunManagedMethod("SplashTests", "ClearScene"));
        clock.Frame(kFrame);
    }
}

// The coroutine object by hand: 0 before the first step, 2 while it waits on its half second,
// 1 once it has asked for the menu; no step after that goes on.
TEST_F(SplashTest, TheLoadRoutineGoesThroughItsThreeStates)
{
    EXPECT_EQ("state 0 | True WaitForSeconds state 2 | False none state 1 | False none state 1", Text("StepLoadRoutine"));
    EXPECT_EQ(std::vector<std::string>{"Menu next frame"}, RecordedSceneLoads());
}

class TransitionTest : public SplashTest
{
protected:
    void MakeScene(bool transitionCamera, bool uiRoot, bool largeScreen)
    {
        bool arguments[] = {transitionCamera, uiRoot, largeScreen};
        void* pointers[] = {&arguments[0], &arguments[1], &arguments[2]};
        ASSERT_EQ("", RunManagedMethod("SplashTests", "MakeTransitionScene", pointers));
    }
    void Close(const char* routine, const std::string& next, const std::string& language = "English")
    {
        MonoString* name = ScriptingStringNew(routine);
        MonoString* scene = ScriptingStringNewFromCpp(next);
        MonoString* languageName = ScriptingStringNewFromCpp(language);
        void* arguments[] = {name, scene, languageName};
        ASSERT_EQ("", RunManagedMethod("SplashTests", "Close", arguments));
    }
    // Frames until the log has grown to count lines (at most three seconds); the game time it took.
    double FramesUntil(size_t count)
    {
        const double start = GetTimeManager().GetCurTime();
        for (int frame = 0; frame < 180 && Calls().size() < count; frame++)
            clock.Frame(kFrame);
        return GetTimeManager().GetCurTime() - start;
    }
};

// The opening: time scale back to 1 with or without a transition camera, the interface root at
// 768 on large screens only, and a one-second capture from the transition camera to the scene's.
TEST_F(TransitionTest, TheOpeningResetsTheTimeScaleSizesTheRootAndPlaysFromTheTransitionCamera)
{
    struct Row
    {
        const char* what;
        bool transitionCamera, largeScreen;
        std::string state, calls;
    };
    const Row rows[] = {
        {"large screen with a transition camera", true, true, "timeScale 1 height 768 camera TransitionCamera",
         "capture TransitionCamera -> SceneCamera 1 | capture ended"},
        {"small screen with a transition camera", true, false, "timeScale 1 height 800 camera TransitionCamera",
         "capture TransitionCamera -> SceneCamera 1 | capture ended"},
        {"no transition camera: nothing played", false, true, "timeScale 1 height 768 camera none", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Calls().clear();
        ScriptingReportCapture reports;
        MakeScene(row.transitionCamera, true, row.largeScreen);
        clock.Frame(kFrame);   // the component starts
        const double took = FramesUntil(row.transitionCamera ? 2 : 0);
        EXPECT_EQ(row.state, Text("TransitionState"));
        EXPECT_EQ(row.calls, Joined(Calls()));
        if (row.transitionCamera)
        {
            EXPECT_GE(took, 1.0 - 1e-6);
            EXPECT_LT(took, 1.0 + 2 * kFrame);
        }
        EXPECT_TRUE(reports.reports.empty()) << reports.reports[0].message;
        EXPECT_EQ("", RunManagedMethod("SplashTests", "ClearScene"));
        clock.Frame(kFrame);
    }
}

// The closing routines: a one-second capture back to the transition camera, then one load in the
// background; without a transition camera the load comes in the same call. The marker is stored
// before its load is asked for.
TEST_F(TransitionTest, EachClosingRoutinePlaysBackToTheTransitionCameraThenLoadsInTheBackground)
{
    float markerAtLoad = -1;
    SceneLoadHook() = [&](const std::string&) { markerAtLoad = PlayerPrefs::GetFloat("DemoSeen", -1); };
    struct Row
    {
        const char* what;
        const char* routine;
        bool transitionCamera;
        std::string load;
        float marker;
    };
    const Row rows[] = {
        {"plain, with a transition", "TransitionAndLoadRoutine2", true, "load Training2 background", -1},
        {"plain, without one", "TransitionAndLoadRoutine2", false, "load Training2 background", -1},
        {"with the marker, with a transition", "TransitionAndLoadRoutine3", true, "load Training2 background", 1},
        {"with the marker, without one", "TransitionAndLoadRoutine3", false, "load Training2 background", 1},
        {"an unknown scene is asked for all the same", "TransitionAndLoadRoutine2", false, "load Nowhere background", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        markerAtLoad = -1;
        Calls().clear();
        MakeScene(row.transitionCamera, true, false);
        clock.Frame(kFrame);
        FramesUntil(row.transitionCamera ? 2 : 0);
        Calls().clear();
        const std::string next = std::string(row.load).find("Nowhere") != std::string::npos ? "Nowhere" : "Training2";
        Close(row.routine, next);
        if (row.transitionCamera)
        {
            EXPECT_EQ("capture SceneCamera -> TransitionCamera 1", Joined(Calls())) << "no load before the transition ends";
            const double took = FramesUntil(3);
            EXPECT_GE(took, 1.0 - 1e-6);
            EXPECT_LT(took, 1.0 + 2 * kFrame);
            EXPECT_EQ("capture SceneCamera -> TransitionCamera 1 | capture ended | " + row.load, Joined(Calls()));
        }
        else
            EXPECT_EQ(row.load, Joined(Calls())) << "loaded in the same call";
        EXPECT_EQ(row.marker, markerAtLoad);
        EXPECT_EQ("", RunManagedMethod("SplashTests", "ClearScene"));
        clock.Frame(kFrame);
    }
}

// The one-off run: the scene to come back to, the choice code with the later test winning, only
// the third choice flag left, the fixed factors, and the language scene through the loading scene.
TEST_F(TransitionTest, TheOneOffRunKeepsTheReturnSceneAndChoiceAndGoesToTheLanguageSceneThroughLoading)
{
    struct Row
    {
        const char* what;
        const char* flags;
        float before;
        const char* language;
        std::string state;
    };
    const std::string rest = " flag37 True choice C thrust 1.5 extra 1.25 next ";
    const Row rows[] = {
        {"B", "B", 0, "English", "word45 Training2 value46 1" + rest + "IntroEnglish"},
        {"A", "A", 0, "English", "word45 Training2 value46 2" + rest + "IntroEnglish"},
        {"D", "D", 0, "German", "word45 Training2 value46 3" + rest + "IntroGerman"},
        {"E", "E", 0, "German", "word45 Training2 value46 4" + rest + "IntroGerman"},
        {"C", "C", 0, "English", "word45 Training2 value46 5" + rest + "IntroEnglish"},
        {"A and C: the later wins", "AC", 0, "English", "word45 Training2 value46 5" + rest + "IntroEnglish"},
        {"B and E: the later wins", "BE", 0, "English", "word45 Training2 value46 4" + rest + "IntroEnglish"},
        {"no flag keeps the old code", "", 7, "English", "word45 Training2 value46 7" + rest + "IntroEnglish"},
        {"a language that differs only in case is not the unset one", "B", 0, "english",
         "word45 Training2 value46 1" + rest + "IntroGerman"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MakeScene(false, true, false);
        clock.Frame(kFrame);
        Calls().clear();
        MonoString* flags = ScriptingStringNew(row.flags);
        float before = row.before;
        void* arguments[] = {flags, &before};
        ASSERT_EQ("", RunManagedMethod("SplashTests", "SetChoice", arguments));
        Close("TransitionAndLoadRoutine1", "Training2", row.language);
        EXPECT_EQ(row.state, Text("RunState"));
        EXPECT_EQ("load Loading background", Joined(Calls()));
        EXPECT_EQ("", RunManagedMethod("SplashTests", "ClearScene"));
        clock.Frame(kFrame);
    }
}

// A large screen's scene without its interface root: one error naming it, and the opening
// transition plays all the same.
TEST_F(TransitionTest, AMissingInterfaceRootIsReportedAndTheOpeningGoesOn)
{
    ExpectReport expected("SceneUIRoot", 1);
    ScriptingReportCapture reports;
    MakeScene(true, false, true);
    clock.Frame(kFrame);
    ASSERT_EQ(1u, reports.reports.size());
    EXPECT_EQ("timeScale 1 height none camera TransitionCamera", Text("TransitionState"));
    EXPECT_EQ("capture TransitionCamera -> SceneCamera 1", Joined(Calls()));
}
}
