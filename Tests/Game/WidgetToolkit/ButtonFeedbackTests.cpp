// The button feedback family over player-loop frames on a virtual clock: tint and state tint
// colours and their fades, the offset and scale, the animation and tween triggers with their
// directions and the deactivation after a play, key navigation, the check toggle's companions
// and messages on events. Hover goes through the interface camera's highlight list, so that a
// release knows whether the pointer is still over the button. The fixture is
// Managed/ButtonFeedbackTests.cs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ContentTextFill.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Managed class that each helper below names when it runs a method; a method name is looked up
// only at run time, so a misspelt one shows up as a failing test, not as a build error.
const char* const kFixture = "ButtonFeedbackTests";

// Result copies an unboxed managed value straight into this struct, so the fields must keep the
// order and the float type of the managed vector.
struct Vector
{
    float x, y, z;
};

// Filled by the same raw copy as Vector: four floats in the order r, g, b, a.
struct Color
{
    float r, g, b, a;
};

// Runs a fixture method and copies its boxed value out. T must have the size and layout of the
// managed type, since nothing checks the cast. If no object came back, the result is a
// zero-initialised T.
template<typename T> T Result(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

// For methods whose result doesn't matter. A managed error is recorded as a failure under the
// method's name, and the test goes on.
void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

// The tolerance of 1e-4 absorbs rounding in the fades; the label tells which step of a long test
// failed.
void ExpectColor(Color expected, Color actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-4f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-4f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-4f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-4f) << what;
}

void ExpectVector(Vector expected, Vector actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// The half-way colours in the tests are the means of these: from kFormer to kHover red goes 0.2 to
// 0.6, so 0.4 is expected in the middle. A change here means working those out again.
const Color kFormer{0.2f, 0.4f, 0.8f, 1.0f};
const Color kHover{0.6f, 1.0f, 0.2f, 1.0f};
const Color kPressed{0.5f, 0.5f, 0.5f, 1.0f};

class ButtonFeedback : public ::testing::Test
{
protected:
    // Clear runs while the clock still exists, because gtest destroys the fixture's members only
    // after TearDown; the extra frame lets the player loop run once more before the next test.
    void TearDown() override
    {
        Call("Clear");
        clock.Frame(0.01);
    }
    // Runs separate frames instead of one long one: Frames(2, 0.05) passes 0.1 s in two updates.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(seconds);
    }
    // Value arguments are handed over by address, so value has to stay alive until the call
    // returns, as this parameter does.
    void Flag(const char* method, bool value)
    {
        void* arguments[] = {&value};
        Call(method, arguments);
    }
    void Ints(const char* method, int a, int b)
    {
        void* arguments[] = {&a, &b};
        Call(method, arguments);
    }
    ScriptFrameClock clock;
};

TEST_F(ButtonFeedback, ATintFadesToHoverPressedHoverAndBackEachOverAFifthOfASecondWhilePaused)
{
    // With time scale 0 the fades can advance only on real time, so every colour reached below
    // also shows that they ignore the pause.
    float zero = 0.0f;
    void* paused[] = {&zero};
    Call("SetTimeScale", paused);
    Flag("MakeButton", true);
    Call("AddTint");
    clock.Frame(0.01);
    Flag("Hover", true);
    clock.Frame(0.01);   // the new colour tween starts
    // The starting frame adds nothing to the fade: these 0.1 s of 0.2 s give exactly half. Had its
    // 0.01 s counted, red would be 0.42 instead of 0.4.
    Frames(2, 0.05);
    ExpectColor({0.4f, 0.7f, 0.5f, 1.0f}, Result<Color>("WidgetColor"), "half way to the hover colour");
    Frames(2, 0.05);
    ExpectColor(kHover, Result<Color>("WidgetColor"), "hovered");
    // No starting frame is needed this time, so the first 0.1 s already count as half of the fade:
    // from kHover to kPressed green goes 1.0 to 0.5, and 0.75 is expected.
    Flag("Press", true);
    Frames(1, 0.1);
    ExpectColor({0.55f, 0.75f, 0.35f, 1.0f}, Result<Color>("WidgetColor"), "half way to grey");
    Frames(2, 0.1);
    ExpectColor(kPressed, Result<Color>("WidgetColor"), "pressed");
    Flag("Press", false);
    Frames(3, 0.1);
    ExpectColor(kHover, Result<Color>("WidgetColor"), "released while hovered");
    Flag("Hover", false);
    Frames(3, 0.1);
    ExpectColor(kFormer, Result<Color>("WidgetColor"), "left");

    // Pressed and then disabled: the colour snaps back.
    Flag("Press", true);
    Frames(1, 0.1);
    // The colour is read without a frame in between, so a fade back would fail here.
    Call("DisableFeedback");
    ExpectColor(kFormer, Result<Color>("WidgetColor"), "disabled in mid-press");
}

TEST_F(ButtonFeedback, AStateTintWithADisabledColliderIgnoresThePointerAndFadesWhenSwitched)
{
    Flag("MakeButton", false);
    Call("AddStateTint");
    // Read before any frame has run: the disabled colour is set directly, while later switches
    // fade.
    ExpectColor({0.3f, 0.3f, 0.3f, 0.5f}, Result<Color>("WidgetColor"), "disabled at once");
    clock.Frame(0.01);
    Flag("Hover", true);
    Flag("Press", true);
    Frames(3, 0.1);
    ExpectColor({0.3f, 0.3f, 0.3f, 0.5f}, Result<Color>("WidgetColor"), "no hover nor press while disabled");
    // The pointer is taken away before the state is enabled, so the fade that follows leads to
    // kFormer and not to a hover or pressed colour.
    Flag("Press", false);
    Flag("Hover", false);
    Flag("SetStateEnabled", true);
    clock.Frame(0.01);
    // 0.075 s is half of 0.15 s: alpha goes from 0.5 to 1.0 and stands at 0.75.
    Frames(1, 0.075);
    ExpectColor({0.25f, 0.35f, 0.55f, 0.75f}, Result<Color>("WidgetColor"), "half way back");
    Frames(1, 0.075);
    ExpectColor(kFormer, Result<Color>("WidgetColor"), "enabled after 0.15 s");
    Flag("SetStateEnabled", false);
    clock.Frame(0.01);
    Frames(2, 0.075);
    ExpectColor({0.3f, 0.3f, 0.3f, 0.5f}, Result<Color>("WidgetColor"), "disabled again after 0.15 s");
}

TEST_F(ButtonFeedback, ATintWithNothingToColourWarnsAndStops)
{
    // Must exist before the call, since it expects the warning exactly once during its lifetime.
    ExpectReport expected("a button tint needs a widget, a renderer or a light", 1);
    EXPECT_FALSE(Result<bool>("TintWithoutTarget"));
}

TEST_F(ButtonFeedback, AnOffsetMovesOnlyWhilePressedAndAScaleGrowsRelativeToItsRecordedScale)
{
    Flag("MakeButton", true);
    Call("AddOffsetAndScale");
    clock.Frame(0.01);
    Flag("Hover", true);
    clock.Frame(0.01);   // the new tweens start
    Frames(3, 0.1);
    ExpectVector({10.0f, 20.0f, 0.0f}, Result<Vector>("ButtonPosition"), "no offset on hover");
    // The factors apply to the recorded scale (2, 3, 1): hover is 1.1 times it, and pressed,
    // further down, is 1.05 times it, not 1.05 times the hover scale.
    ExpectVector({2.2f, 3.3f, 1.1f}, Result<Vector>("ButtonScale"), "hover scale");
    Flag("Press", true);
    // The pressed offset is (2, -2), so 0.0908 of it is 0.1817: x becomes 10.1817 and y 19.8183. A
    // linear move would give 10.5 and 19.5.
    Frames(1, 0.05);
    // A quarter of the way in time, eased in and out: 0.0908 of the way.
    ExpectVector({10.1817f, 19.8183f, 0.0f}, Result<Vector>("ButtonPosition"), "eased start");
    Frames(3, 0.05);
    ExpectVector({12.0f, 18.0f, 0.0f}, Result<Vector>("ButtonPosition"), "pressed offset");
    ExpectVector({2.1f, 3.15f, 1.05f}, Result<Vector>("ButtonScale"), "pressed scale");
    Flag("Press", false);
    Frames(3, 0.1);
    ExpectVector({10.0f, 20.0f, 0.0f}, Result<Vector>("ButtonPosition"), "released");
    ExpectVector({2.2f, 3.3f, 1.1f}, Result<Vector>("ButtonScale"), "hovered again");
    Flag("Hover", false);
    Frames(3, 0.1);
    ExpectVector({2.0f, 3.0f, 1.0f}, Result<Vector>("ButtonScale"), "rest scale");
}

// "Slide" moves the object's x from 0 to 10 in 0.5 s.
const char* const kSlideClip = R"(
m_Name: Slide
m_PositionCurves:
  - curve:
      m_Curve:
        - { time: 0, value: [0, 0, 0], inSlope: [20, 0, 0], outSlope: [20, 0, 0] }
        - { time: 0.5, value: [10, 0, 0], inSlope: [20, 0, 0], outSlope: [20, 0, 0] }
    path: ""
)";

// Adds a legacy animation on an object of its own, with the clip built from the text above, which
// moves x by 20 units a second.
class ButtonAnimation : public ButtonFeedback
{
protected:
    void Take(int trigger)
    {
        m_Clip = static_cast<AnimationClip*>(ProduceObject(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        std::string error;
        ASSERT_TRUE(FillObjectFromContentText(*m_Clip, kSlideClip, error)) << error;
        Velta::GameObject* gameObject = CreateGameObject("Animated", "Transform", nullptr);
        Animation* animation = static_cast<Animation*>(AddComponent(*gameObject, Animation::GetClassIDStatic(), nullptr, &error));
        ASSERT_NE(nullptr, animation) << error;
        animation->SetClips({PPtr<AnimationClip>(m_Clip)});
        animation->SetClip(PPtr<AnimationClip>(m_Clip));
        // Otherwise the clip could start by itself and move x without the trigger.
        animation->SetPlayAutomatically(false);
        // The object reference is passed as it is, the integer by its address.
        void* arguments[] = {ObjectToScriptingObject(animation), &trigger};
        ASSERT_EQ("", RunManagedMethod(kFixture, "TakeAnimation", arguments));
        clock.Frame(0.01);
    }
    void TearDown() override
    {
        ButtonFeedback::TearDown();
        // The clip was created by this class, so it is destroyed here, after Clear has run; it is
        // null in a test that never called Take.
        if (m_Clip != nullptr)
            DestroySingleObject(m_Clip);
    }
    AnimationClip* m_Clip = nullptr;
};

TEST_F(ButtonAnimation, PointerLeavePlaysTheClipBackwardOnLeavingOnly)
{
    Take(4);   // PointerLeave
    Flag("Hover", true);
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(0.0f, Result<float>("SlideX"));
    // Played backward the clip ends at 0, where x already is, so x is moved away first; otherwise
    // the final 0 would prove nothing.
    float x = 8.0f;
    void* at[] = {&x};
    Call("SetSlideX", at);
    Flag("Hover", false);
    clock.Frame(0.01);   // the real-time player starts
    Frames(2, 0.1);
    EXPECT_NEAR(4.0f, Result<float>("SlideX"), 1e-3f);
    Frames(3, 0.1);
    EXPECT_NEAR(0.0f, Result<float>("SlideX"), 1e-3f);
    EXPECT_EQ("animation:-1 ", Text("Journal"));
}

TEST_F(ButtonAnimation, SelectedPlaysForwardOnSelectionAndNothingOnDeselection)
{
    // A deselection with no selection before it must leave the journal empty.
    Take(12);   // Selected
    Flag("Select", false);
    Frames(2, 0.1);
    EXPECT_EQ("", Text("Journal"));
    Flag("Select", true);
    clock.Frame(0.01);   // the real-time player starts
    Frames(2, 0.1);
    EXPECT_NEAR(4.0f, Result<float>("SlideX"), 1e-3f);
    // Deselecting at clip time 0.2 s doesn't stop the clip: it runs on to its end at 10, and the
    // journal holds just the one forward play.
    Flag("Select", false);
    Frames(4, 0.1);
    EXPECT_NEAR(10.0f, Result<float>("SlideX"), 1e-3f);
    EXPECT_EQ("animation:1 ", Text("Journal"));
}

TEST_F(ButtonFeedback, ATweenTriggerWithDirectionMinusOnePlaysItsGroupBackOnEveryClick)
{
    // The first number is the direction, the second whether the target is deactivated after the
    // play.
    Ints("MakeTweenTrigger", -1, 0);
    clock.Frame(0.01);
    Call("Click");
    clock.Frame(0.01);
    // In the panel's text the number is a tween's direction, followed by + while it runs and -
    // once it has ended. The tweens stand at their start, so playing back leaves x and scale
    // unchanged.
    EXPECT_EQ("x=0 scale=1 slide=-1+ grow=-1+ turn=- active=True", Text("PanelState"));
    Frames(6, 0.1);
    EXPECT_EQ("x=0 scale=1 slide=-1- grow=-1- turn=- active=True", Text("PanelState"));
}

TEST_F(ButtonFeedback, DisableWhenFinishedDeactivatesOnlyWhenEveryGroupTweenEndedForward)
{
    Ints("MakeTweenTrigger", 1, 1);
    clock.Frame(0.01);
    Call("Click");
    clock.Frame(0.01);   // the tweens start
    Frames(3, 0.1);
    // After 0.3 s the slide is at 60 of 100 and still runs while the growth has ended: one
    // finished tween isn't enough to deactivate the panel.
    EXPECT_EQ("x=60 scale=2 slide=1+ grow=1- turn=- active=True", Text("PanelState"));
    Frames(4, 0.1);
    EXPECT_EQ("x=100 scale=2 slide=1- grow=1- turn=- active=False", Text("PanelState"));
    Call("Clear");

    // With direction -1 the group ends in reverse: the target stays.
    Ints("MakeTweenTrigger", -1, 1);
    clock.Frame(0.01);
    Call("Click");
    Frames(8, 0.1);
    EXPECT_EQ("x=0 scale=1 slide=-1- grow=-1- turn=- active=True", Text("PanelState"));
}

TEST_F(ButtonFeedback, TabWithoutShiftTakesTheFirstNeighbourInItsOrderAndArrowsTheirOwn)
{
    // The whole sequence of key presses runs inside one managed call, and the string lists what
    // was selected after each, so the order of the names matters.
    EXPECT_EQ("Left Up Left Middle Middle", Text("KeySelect"));
}

TEST_F(ButtonFeedback, TheActivatorFollowsAToggleEvenWhileDisabledTheBehaviourToggleDoesNot)
{
    EXPECT_EQ("False:True True:False False:False", Text("ToggleCompanions"));
}

TEST_F(ButtonFeedback, MessagesGoOutOnTheirEventToTheReceiverOrAlsoToItsChildren)
{
    // Each bar closes one step and "Receiver<Button" reads as receiver and sender: the first step
    // reaches the receiver, the second sends nothing, the third reaches the child too.
    EXPECT_EQ("Receiver<Button | | Receiver<Button Child<Button | ", Text("MessagesOnEvents"));
}
}   // namespace
