// The slide panel director inside the test's script runtime (Managed/SlidePanelTests.cs): a scene
// of the objects it finds by name, stepped by the messages that its steps and its tweens'
// completions send, with every tween it launches read back from the tween registry; its
// coroutines run over player-loop frames of 1/32 s on the virtual clock. The body's rigid body
// needs the physics kit, which the fixture starts when no other test has.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"
#include "Tests/TestSupport/TweenEngineScript.h"

namespace
{
const char* const kFixture = "SlidePanelTests";
// A power of two, so sums of frames stay exact: 16 frames are precisely 0.5 s, and the counts
// below can stand close on either side of a wait.
const double kFrame = 1.0 / 32.0;

// static bool SlideNative.UsesGravity(Rigidbody body)
ScriptingBool SlideNative_UsesGravity(MonoObject* body)
{
    Rigidbody* rigidbody = ScriptingArgument<Rigidbody>(body);
    return ToScriptingBool(rigidbody != nullptr && rigidbody->GetUseGravity());
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.SlideNative::UsesGravity", reinterpret_cast<const void*>(&SlideNative_UsesGravity));
}
BindingTestNatives g_Natives(&RegisterNatives);

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void Call(const char* method) { EXPECT_MANAGED_PASS(kFixture, method); }

void CallWith(const char* method, const char* text)
{
    // A reference argument goes in as the object pointer itself; the bool overload and Build pass
    // the address of the value instead.
    void* arguments[] = {mono_string_new(mono_domain_get(), text)};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

void CallWith(const char* method, bool value)
{
    void* arguments[] = {&value};
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
}

// Picks one value out of space-separated key=value pairs. The leading space lets the first key
// match like the others and keeps a key from matching the tail of a longer one. For "sliding" in
// "step=4 sliding=0" the match is at 7 and the value starts at 7 + 7 + 2 = 16; with no space after
// it, substr runs to the end and gives "0". Values must not contain spaces.
std::string Field(const std::string& state, const std::string& key)
{
    const std::string padded = " " + state;
    const size_t at = padded.find(" " + key + "=");
    if (at == std::string::npos)
        return "<no " + key + ">";
    const size_t start = at + key.size() + 2;
    return padded.substr(start, padded.find(' ', start) - start);
}

class SlidePanels : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTweenEngineComponent(); }
    void SetUp() override
    {
        TestScriptManager();
        InitScreenManager();
        // The distances expected below come from this size: 1.1 x 960 = 1056 for the panels and
        // 1.1 x 640 = 704 for the drop-in.
        GetScreenManager().SetScreenSize(960, 640);
        // Remembered so that TearDown shuts down only a kit that this fixture started.
        m_StartedKit = PhysicsManager::GetSDK() == nullptr;
        if (m_StartedKit)
            PhysicsManager::InitializeClass();
        m_Physics = static_cast<GameManager*>(ProduceObject(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kPhysicsManagerSlot, m_Physics);
        Call("Clear");
    }
    void TearDown() override
    {
        // The frame after Clear runs while the physics manager is still in its slot. The slot is
        // emptied before the manager is destroyed, so the context never points at a dead object,
        // and the kit goes last.
        Call("Clear");
        clock.Frame(kFrame);
        SetManagerInContext(kPhysicsManagerSlot, nullptr);
        DestroySingleObject(m_Physics);
        if (m_StartedKit)
            PhysicsManager::CleanupClass();
        CleanupScreenManager();
    }
    // Returns one frame after the scene is built, so the states read next already include that
    // frame.
    void Build(bool withPanelCamera, bool largeScreen = false)
    {
        void* arguments[] = {&withPanelCamera, &largeScreen};
        EXPECT_EQ("", RunManagedMethod(kFixture, "Build", arguments));
        clock.Frame(kFrame);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }
    void Step() { Call("Step"); }
    // Sends by hand the message that a tween names as its completion. Step does nothing while the
    // director is sliding, so the arrival has to be sent before the next one; the default suits
    // the slides into steps 1 to 5.
    void Arrive(const char* message = "OnPanelStepArrived") { CallWith("Arrive", message); }

    ScriptFrameClock clock;
    bool m_StartedKit = false;
    GameManager* m_Physics = nullptr;
};

TEST_F(SlidePanels, HidePanelsPutsEverythingInItsStartingPlace)
{
    Build(false, true);
    const std::string state = Text("State");
    EXPECT_EQ("0", Field(state, "step")) << state;
    EXPECT_EQ("0", Field(state, "sliding")) << state;
    // One digit per flag, in the order of the message: 011001 has 40, 41 and 44 on and 38, 42 and
    // 43 off.
    EXPECT_EQ("011001", Field(state, "flags")) << "flags 38 40 41 42 43 44: " << state;
    EXPECT_EQ("0", Field(state, "play")) << state;
    EXPECT_EQ("1056,1056,4", Field(state, "panels")) << "1.1 x W, y kept: " << state;
    EXPECT_EQ("500", Field(state, "side")) << state;
    EXPECT_EQ("0,0", Field(state, "hints")) << state;
    EXPECT_EQ("1", Field(state, "scale")) << state;
    EXPECT_EQ("768", Field(state, "height")) << "large screen: " << state;
    EXPECT_EQ("", Text("Tweens"));
}

TEST_F(SlidePanels, ShowPanelsStartsAtStep4WithTheHintsPlaced)
{
    Build(false);
    EXPECT_EQ("800", Field(Text("State"), "height")) << "other devices keep the root's height";
    Call("ShowPanels");
    const std::string state = Text("State");
    EXPECT_EQ("4", Field(state, "step")) << state;
    EXPECT_EQ("0", Field(state, "sliding")) << state;
    EXPECT_EQ("011001", Field(state, "flags")) << "42 and 43 off, 40 and 41 on: " << state;
    EXPECT_EQ("80,160", Field(state, "hintAt")) << state;
    EXPECT_EQ("704", Field(state, "drop")) << "1.1 x H: " << state;
}

// The whole sequence from step 0, each step's slide arriving by its completion message. Without
// a panel camera the transition step runs without screen transitions.
TEST_F(SlidePanels, TheSequenceSteppedByItsMessages)
{
    Build(false);
    CallWith("SetLanguage", "German");
    Step();
    // A read of Tweens gives only what was launched since the last read: name, kind, target value,
    // seconds and easing, then after ">" the receiver and its message, if it names one. Several
    // tweens are joined by commas.
    EXPECT_EQ("IntroPanel1 moveto x=0 1.2 QuartInOut >SlideDirector OnPanelStepArrived", Text("Tweens"));
    EXPECT_EQ("1", Field(Text("State"), "sliding"));
    Step();
    EXPECT_EQ("", Text("Tweens")) << "a second call while sliding does nothing";
    EXPECT_EQ("1", Field(Text("State"), "step"));

    Arrive();
    // The arrival ends the slide and starts the bob, a pair of relative moves that call each
    // other: +7 sends SlidePanel14, which launches -7 with SlidePanel13, so the depth comes back
    // to where it was.
    EXPECT_EQ("IntroDepth moveby z=7 1 SineInOut >SlideDirector SlidePanel14, IntroSidePanel moveto x=0 0.6 BackOut", Text("Tweens"));
    EXPECT_EQ("0", Field(Text("State"), "sliding"));
    Arrive("SlidePanel14");
    EXPECT_EQ("IntroDepth moveby z=-7 1 SineInOut >SlideDirector SlidePanel13", Text("Tweens")) << "the depth bob goes on by itself";

    Step();
    // Only the incoming panel carries the arrival message: its 1.2 s outlast the outgoing panel's
    // 1 s, so both have stopped when the next step is allowed. At the step to 4 no panel comes in,
    // and the outgoing one carries it.
    EXPECT_EQ("IntroPanel1 moveto x=-1056 1 QuartInOut >SlideDirector, IntroPanel2 moveto x=0 1.2 QuartInOut >SlideDirector OnPanelStepArrived",
              Text("Tweens"));
    Arrive();
    EXPECT_EQ("", Text("Tweens")) << "nothing more at 2";
    EXPECT_EQ("unchanged", Field(Text("State"), "text"));
    Step();
    EXPECT_EQ("IntroPanel2 moveto x=-1056 1 QuartInOut >SlideDirector, IntroPanel3 moveto x=0 1.2 QuartInOut >SlideDirector OnPanelStepArrived",
              Text("Tweens"));
    Arrive();
    EXPECT_EQ("Tippe", Field(Text("State"), "text")) << "the alternative language's text at 3";
    Step();
    EXPECT_EQ("IntroPanel3 moveto x=-1056 1 QuartInOut >SlideDirector OnPanelStepArrived, IntroSidePanel moveto x=500 0.6 BackIn >SlideDirector",
              Text("Tweens"));
    Arrive();
    std::string state = Text("State");
    EXPECT_EQ("4", Field(state, "step")) << state;
    EXPECT_EQ("111000", Field(state, "flags")) << "38 on, 44 off: " << state;
    EXPECT_EQ("1", Field(state, "play")) << state;

    // Step 4 waits while the level's flag633 is set.
    CallWith("SetBlocked", true);
    // The blocked call leaves the counter and the tweens alone; a new Step, once the flag is
    // clear, moves on.
    Step();
    EXPECT_EQ("4", Field(Text("State"), "step"));
    EXPECT_EQ("", Text("Tweens"));
    CallWith("SetBlocked", false);
    Step();
    state = Text("State");
    EXPECT_EQ("5", Field(state, "step")) << state;
    EXPECT_EQ("111111", Field(state, "flags")) << "42, 43 and 44 on: " << state;
    EXPECT_EQ("0", Field(state, "play")) << state;
    EXPECT_EQ("704", Field(state, "drop")) << state;
    EXPECT_EQ("at=0,1,20 gravity=0 kinematic=1 level=0000 option=1", Text("Body")) << "held at the start marker";
    EXPECT_EQ("IntroDropIn moveto y=704 0.8 BackIn >SlideDirector", Text("Tweens"));
    // The panel follows after a wait: 15 frames are 0.46875 s and 17 are 0.53125 s, so half a
    // second lies between, and the frame that lands exactly on 0.5 s is left unchecked.
    Frames(15);   // 0.47 s
    EXPECT_EQ("", Text("Tweens"));
    Frames(2);    // 0.53 s
    EXPECT_EQ("IntroPanel4 moveto x=0 1.2 QuartInOut >SlideDirector OnPanelStepArrived, IntroSidePanel moveto x=0 0.6 BackOut", Text("Tweens"));
    EXPECT_EQ("at=0,1,20 gravity=0 kinematic=1 level=0101 option=1", Text("Body")) << "flags 625 626 631 637";
    Call("CheckRotations");
    EXPECT_EQ("", Text("Transitions"));

    Arrive();
    Step();
    EXPECT_EQ("IntroPanel4 moveto x=-1056 1 QuartInOut >SlideDirector ShowPanelCamera2, IntroSidePanel moveto x=500 0.6 BackIn >SlideDirector",
              Text("Tweens"));
    // This slide names ShowPanelCamera2 instead of the usual arrival, so that is the message that
    // ends it.
    Arrive("ShowPanelCamera2");
    state = Text("State");
    EXPECT_EQ("6", Field(state, "step")) << state;
    EXPECT_EQ("0", Field(state, "sliding")) << state;
    EXPECT_EQ("110110", Field(state, "flags")) << "41 and 44 off: " << state;
    EXPECT_EQ("1", Field(state, "play")) << state;
    // Left alone for 8 seconds at 6, the drop-in comes.
    Frames(255);
    EXPECT_EQ("", Text("Tweens"));
    // 255 frames are 7.96875 s and 257 are 8.03125 s, on either side of the 8 s.
    Frames(2);
    EXPECT_EQ("IntroDropIn moveto y=0 0.8 BackOut >SlideDirector", Text("Tweens"));

    Step();
    EXPECT_EQ("IntroPanel5 moveto x=0 1.2 QuartInOut >SlideDirector OnPanelStepArrived, IntroSidePanel moveto x=0 0.6 BackOut, "
              "IntroDropIn moveto y=704 0.8 BackIn >SlideDirector",
              Text("Tweens"));
    state = Text("State");
    EXPECT_EQ("110111", Field(state, "flags")) << "44 on: " << state;
    EXPECT_EQ("0", Field(state, "play")) << state;
    // Changed while the slide is under way: the step was launched under German, yet the text comes
    // out English, so the language is read on arrival.
    CallWith("SetLanguage", "English");
    Arrive();
    state = Text("State");
    EXPECT_EQ("Tap", Field(state, "text")) << "the first language's text at 7: " << state;
    EXPECT_EQ("80,80", Field(state, "hints")) << state;
    Frames(15);
    EXPECT_EQ("", Text("Tweens"));
    Frames(2);
    // The hints wait about half a second before a move, then swing between -80 and 80, the message
    // of one move starting the wait for the next.
    EXPECT_EQ("HintVertical moveto y=-80 1 SineInOut >SlideDirector DelayedSlideRoutine2", Text("Tweens"));
    Arrive("DelayedSlideRoutine2");
    Frames(17);
    EXPECT_EQ("HintVertical moveto y=80 1 SineInOut >SlideDirector DelayedSlideRoutine3", Text("Tweens")) << "the hints go on by themselves";

    Step();
    EXPECT_EQ("IntroPanel5 moveto x=-1056 1 QuartInOut >SlideDirector ShowPanelCamera3, IntroSidePanel moveto x=500 0.6 BackIn >SlideDirector",
              Text("Tweens"));
    EXPECT_EQ("0,0", Field(Text("State"), "hints"));
    Arrive("ShowPanelCamera3");
    state = Text("State");
    EXPECT_EQ("8", Field(state, "step")) << state;
    EXPECT_EQ("100100", Field(state, "flags")) << "40, 43 and 44 off: " << state;
    Call("SetFilter");
    Step();
    // The last step brings in no panel: it reaches 9 with sliding at 0, without waiting for a
    // message.
    state = Text("State");
    EXPECT_EQ("9", Field(state, "step")) << state;
    EXPECT_EQ("0", Field(state, "sliding")) << state;
    EXPECT_EQ("100000", Field(state, "flags")) << state;
    EXPECT_EQ("1", Field(state, "play")) << state;
    EXPECT_EQ("IntroDropIn moveto y=704 0.8 BackIn >SlideDirector", Text("Tweens"));
    // The two fields compared are 21 characters long. The position is left out, since the body is
    // now free to fall.
    EXPECT_EQ("gravity=1 kinematic=0", Text("Body").substr(Text("Body").find("gravity")).substr(0, 21)) << Text("Body");
    EXPECT_EQ("0 0", Text("Filter"));
    EXPECT_EQ("PauseTarget OnPanelsFinished", Text("Heard"));
    EXPECT_EQ("1", Text("Seen"));

    // Later calls do nothing, and the drop-in of step 7 finds the counter moved on.
    Step();
    Frames(260);
    EXPECT_EQ("9", Field(Text("State"), "step"));
    EXPECT_EQ("", Text("Tweens"));
}

// With a panel camera the transition step plays both capture transitions (main to panel, then
// back) and waits for each.
TEST_F(SlidePanels, TransitionStepWithAPanelCamera)
{
    Build(true);
    // ShowPanels goes straight to step 4, so the next Step is the transition one.
    Call("ShowPanels");
    Step();
    EXPECT_EQ("Main Camera>PanelCamera 1", Text("Transitions"));
    Frames(17);
    // Unlike Tweens, this list keeps its entries when read, so the first transition is still at
    // its head.
    EXPECT_EQ("Main Camera>PanelCamera 1,PanelCamera>Main Camera 1", Text("Transitions"));
    Text("Tweens");
    Call("CheckRotations");
}

TEST_F(SlidePanels, ALanguageOfNeitherTextLeavesTheIntroText)
{
    Build(false);
    CallWith("SetLanguage", "Klingon");
    // Three slides lead to step 3, where a known language would have changed the text.
    for (int i = 0; i < 3; ++i)
    {
        Step();
        Arrive();
    }
    EXPECT_EQ("3", Field(Text("State"), "step"));
    EXPECT_EQ("unchanged", Field(Text("State"), "text"));
}
} // namespace
