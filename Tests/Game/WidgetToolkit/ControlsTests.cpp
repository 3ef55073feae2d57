// The controls over player-loop frames on a virtual clock: check toggles and their radio groups,
// the stepped value slider with its keys, drag and colour blend, the toggles kept in the
// preferences, and the drop-down list's opening, placement, highlight, selection and closing.
// The fixture is Managed/ControlsTests.cs.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Result, Text and Call look their methods up in this managed class by name, so a misspelt name
// still builds and fails only when the test runs.
const char* const kFixture = "ControlsTests";

// Result<Color> copies this straight out of a boxed managed value, so it must stay four floats in
// the order of the managed struct.
struct Color
{
    float r, g, b, a;
};

// T must have the size and layout of the value type the method returns, since the unboxed bytes
// are read as they lie. A null result gives T(), which is zero or false, so an expectation of zero
// does not show that a value came back.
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

void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

// The new string is held by native code alone, so the helpers make it right before the call that
// takes it.
MonoString* String(const char* text) { return mono_string_new(mono_domain_get(), text); }

// The tolerance is far below one step of an 8-bit channel (1/255 is about 0.0039), so a colour
// that is off by one such step fails.
void ExpectColor(Color expected, Color actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-4f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-4f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-4f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-4f) << what;
}

// A screen and window of the given size while it lives.
class TestScreen : public ScreenManagerInterface
{
public:
    // The former screen is remembered in the initialiser list, before this one takes its place.
    TestScreen(int width, int height) : m_Previous(&GetScreenManagerInterface()), m_Width(width), m_Height(height)
    {
        // The old window rectangle has to be read before the new one is set below, or the
        // destructor would put back the test's own size.
        GetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(this);
        SetRenderManagerWindowRect(0, 0, width, height);
    }
    ~TestScreen() override
    {
        SetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(m_Previous);
    }
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }

private:
    ScreenManagerInterface* m_Previous;
    int m_Width, m_Height;
    int m_Rect[4] = {};
};

// The members are destroyed in reverse order: the expected reports first, then the clock, and the
// screen last, so the screen is in place for as long as the clock exists.
class Controls : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the frame after Clear still has its
        // clock, its screen and any reports MakeList expects.
        Call("Clear");
        clock.Frame(0.01);
    }
    // The seconds are for each frame, not the total: Frames(3, 0.1) moves the clock on by 0.3
    // seconds.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(seconds);
    }
    void Named(const char* method, const char* name)
    {
        void* arguments[] = {String(name)};
        Call(method, arguments);
    }
    // Each letter of names is one toggle and inactive lists those whose objects are inactive:
    // "ABC" with "C" makes three, the last on an inactive object.
    void MakeToggles(const char* names, const char* inactive, bool grouped)
    {
        // Strings are passed as the object itself and plain values by their address; the other
        // helpers follow the same rule.
        void* arguments[] = {String(names), String(inactive), &grouped};
        Call("MakeToggles", arguments);
    }
    void SetSlider(float value)
    {
        void* arguments[] = {&value};
        Call("SetSlider", arguments);
    }
    // Fits any fixture method with a single int, so it also passes the 2 to SetBlendColors.
    void Key(const char* method, int key)
    {
        void* arguments[] = {&key};
        Call(method, arguments);
    }
    void PointAt(float x, float y)
    {
        void* arguments[] = {&x, &y};
        Call("PointAt", arguments);
    }
    void Store(const char* key, const char* value)
    {
        void* arguments[] = {String(key), String(value)};
        Call("Store", arguments);
    }
    std::string Stored(const char* key)
    {
        void* arguments[] = {String(key)};
        return Text("Stored", arguments);
    }
    // Options are separated by "|". Placement 1 opens the popup above the button, 2 below it, and
    // 0 picks a side by the half of the screen the button is in.
    void MakeList(const char* options, float x, float y, int placement)
    {
        // The labels' fitted colliders start without depth, which the physics kit refuses,
        // before the list gives them their row's depth.
        flat = std::make_unique<ExpectReport>("Scene::createActor: a shape descriptor is not valid", ExpectReport::kAnyTimes);
        // Both expectations are members and not locals, so they last beyond this call and cover
        // the frames the test plays later. A second MakeList in a test builds the new one before
        // the old one is released, which leaves no gap.
        actor = std::make_unique<ExpectReport>("Could not create actor. Maybe you are using too many colliders", ExpectReport::kAnyTimes);
        void* arguments[] = {String(options), &x, &y, &placement};
        Call("MakeList", arguments);
        // With this frame played, the tests can read the list's first selection from the journal
        // right after MakeList.
        clock.Frame(0.01);
    }
    TestScreen screen{640, 960};
    ScriptFrameClock clock;
    std::unique_ptr<ExpectReport> flat;
    std::unique_ptr<ExpectReport> actor;
};

TEST_F(Controls, OfThreeGroupedTogglesStartingOnTheFirstStaysOnAndTheOthersStartOffOnce)
{
    MakeToggles("ABC", "", true);
    Frames(4, 0.1);
    // Reading the journal also empties it, so each check sees just the messages since the last
    // one. Four frames were played and each toggle still reported once.
    EXPECT_EQ("A:True B:False C:False ", Text("Journal"));
    EXPECT_EQ("A1/1 B0/0 C0/0", Text("ToggleStates"));

    // The member that is on stays on when clicked; another one takes over.
    Named("ClickToggle", "A");
    EXPECT_EQ("", Text("Journal"));
    Named("ClickToggle", "B");
    Frames(3, 0.1);
    // The member that loses its place reports before the one that takes over.
    EXPECT_EQ("A:False B:True ", Text("Journal"));
    EXPECT_EQ("A0/0 B1/1 C0/0", Text("ToggleStates"));

    // Allowed to, it switches off and leaves the group with none on.
    Named("AllowUncheck", "B");
    Named("ClickToggle", "B");
    Frames(3, 0.1);
    EXPECT_EQ("B:False ", Text("Journal"));
    EXPECT_EQ("A0/0 B0/0 C0/0", Text("ToggleStates"));
}

TEST_F(Controls, MembersOnInactiveObjectsAreSwitchedOffAndAPresetBeforeStartIsKept)
{
    MakeToggles("ABC", "C", true);
    Frames(3, 0.1);
    // C sends no message, yet its state below is off like that of B.
    EXPECT_EQ("A:True B:False ", Text("Journal"));
    EXPECT_EQ("A1/1 B0/0 C0/0", Text("ToggleStates"));
    Call("Clear");

    MakeToggles("AB", "", true);
    // This comes before the first frame, so A is already off when the toggles start and the group
    // turns B on instead.
    Named("PresetOff", "A");
    Frames(3, 0.1);
    EXPECT_EQ("A:False B:True ", Text("Journal"));
    EXPECT_EQ("A0/0 B1/1", Text("ToggleStates"));
    Call("Clear");

    // Without a group a click on a toggle that is on switches it off.
    MakeToggles("A", "", false);
    clock.Frame(0.01);
    Named("ClickToggle", "A");
    // One read covers both messages: the on from the start frame and the off from the click.
    EXPECT_EQ("A:True A:False ", Text("Journal"));
}

TEST_F(Controls, AFiveStepSliderRoundsToQuartersReportsChangesOnceAndHidesAnEmptyForeground)
{
    // Five steps leave four gaps, so values round to quarters.
    int steps = 5;
    bool foreground = true;
    void* arguments[] = {&steps, &foreground};
    Call("MakeSlider", arguments);
    clock.Frame(0.01);
    EXPECT_EQ("1 ", Text("Journal"));
    // The foreground is 200 wide at full value; the sign after its width tells whether it is shown
    // (+) or hidden (-).
    EXPECT_EQ("fg=200+ thumb=200", Text("SliderLook"));
    SetSlider(0.3f);
    // 0.3 x 4 = 1.2 rounds to 1, so the value is 1/4 and the foreground 200 x 0.25 = 50 wide.
    EXPECT_FLOAT_EQ(0.25f, Result<float>("SliderValue"));
    EXPECT_EQ("fg=50+ thumb=50", Text("SliderLook"));
    SetSlider(0.4f);
    // 0.4 x 4 = 1.6 rounds to 2, so the value is 0.5. The second call changes nothing and must not
    // add to the journal.
    SetSlider(0.4f);
    EXPECT_EQ("0.25 0.5 ", Text("Journal"));
    // Forcing reports the value again although it has not changed.
    Call("ForceSlider");
    EXPECT_EQ("0.5 ", Text("Journal"));
    // Keys step the raw value, not the stepped one.
    Key("SliderKey", 275);
    // The raw value was 0.4 and the key adds a quarter: 0.65, which rounds to 0.75. Stepping from
    // the rounded 0.5 would have given a raw 0.75.
    EXPECT_NEAR(0.65f, Result<float>("SliderRaw"), 1e-6f);
    EXPECT_FLOAT_EQ(0.75f, Result<float>("SliderValue"));
    Key("SliderKey", 276);
    Key("SliderKey", 276);
    // Two steps back go 0.65, 0.4, 0.15, which round to 0.5 and then 0.25.
    EXPECT_NEAR(0.15f, Result<float>("SliderRaw"), 1e-6f);
    EXPECT_EQ("0.75 0.5 0.25 ", Text("Journal"));
    Key("SliderKey", 273);   // up: not this slider's direction
    EXPECT_EQ("", Text("Journal"));
    SetSlider(0.0005f);
    EXPECT_FLOAT_EQ(0.0f, Result<float>("SliderValue"));
    // A raw value this close to zero is itself set to zero, not just rounded for the reported
    // value.
    EXPECT_FLOAT_EQ(0.0f, Result<float>("SliderRaw"));
    EXPECT_EQ("fg=0- thumb=0", Text("SliderLook"));
}

TEST_F(Controls, TheColourBlendIsRedYellowAndGreenAlongTheSliderWithTheWidgetsAlpha)
{
    int steps = 5;
    bool foreground = true;
    void* arguments[] = {&steps, &foreground};
    Call("MakeSlider", arguments);
    SetSlider(0.0f);
    clock.Frame(0.01);
    // The alpha of 0.5 stays the same in all four checks, whatever the blend gives.
    ExpectColor({1.0f, 0.0f, 0.0f, 0.5f}, Result<Color>("BlendColor"), "red at 0");
    SetSlider(0.5f);
    clock.Frame(0.01);
    ExpectColor({1.0f, 0.92156863f, 0.015686275f, 0.5f}, Result<Color>("BlendColor"), "yellow at 0.5");
    SetSlider(1.0f);
    clock.Frame(0.01);
    ExpectColor({0.0f, 1.0f, 0.0f, 0.5f}, Result<Color>("BlendColor"), "green at 1");
    // With three colours 0.25 would lie halfway between the first two; with two it is a quarter of
    // the whole way. It is also one of the five steps, so rounding doesn't move it.
    Key("SetBlendColors", 2);
    SetSlider(0.25f);
    clock.Frame(0.01);
    ExpectColor({0.25f, 0.25f, 0.75f, 0.5f}, Result<Color>("BlendColor"), "a quarter between two colours");
}

TEST_F(Controls, ASliderFollowsThePointerAlongItsColliderWithoutAClick)
{
    int steps = 5;
    bool foreground = true;
    void* arguments[] = {&steps, &foreground};
    Call("MakeSlider", arguments);
    clock.Frame(0.01);
    // Throws away the message from the start, so the last check sees the drag alone.
    Text("Journal");
    // The pointer has to be in place before the press, which takes the value from its position.
    PointAt(350.0f, 480.0f);
    Call("PressSlider");
    EXPECT_FLOAT_EQ(0.25f, Result<float>("SliderValue"));
    EXPECT_NEAR(0.3f, Result<float>("SliderRaw"), 1e-4f);
    EXPECT_EQ(0, Result<int>("PointerClickMode"));
    EXPECT_EQ("0.25 ", Text("Journal"));
}

TEST_F(Controls, ASliderWithNothingToShowOrHitWarnsOnceAndIgnoresDrags)
{
    // The count of 1 covers the start, the press and the frames after it, so a warning repeated by
    // any of them fails the test.
    ExpectReport expected("A value slider needs a foreground or a box collider", 1);
    Call("MakeBareSlider");
    clock.Frame(0.01);
    PointAt(350.0f, 480.0f);
    Call("PressSlider");
    Frames(2, 0.01);
    // The same pointer position gives 0.25 in the test above; here the value stays at its starting
    // 1.
    EXPECT_FLOAT_EQ(1.0f, Result<float>("SliderValue"));
    EXPECT_EQ("1 ", Text("Journal"));
}

TEST_F(Controls, AGroupRestoredFromAStoredNameSwitchesOnOnlyThatToggle)
{
    // Starts from empty preferences, so that names stored by another test can't decide which
    // toggle comes on.
    Call("FreshPreferences");
    Store("Test Quality", "Mid");
    Call("MakeSavedGroup");
    // Checked before any frame and again after three: the stored name is applied at once, and the
    // toggles' own start must not undo it.
    EXPECT_EQ("Low0/0 Mid1/1 High0/0", Text("ToggleStates"));
    Frames(3, 0.1);
    EXPECT_EQ("Low0/0 Mid1/1 High0/0", Text("ToggleStates"));
    Call("EnableSavedAgain");
    void* mid[] = {String("Mid")};
    // Being enabled a second time must not subscribe again, or one click would be handled twice.
    EXPECT_EQ(1, Result<int>("ClickSubscribers", mid));
    Named("ClickAndSave", "High");
    EXPECT_EQ("High", Stored("Test Quality"));
    Call("Clear");

    // A name of no toggle leaves all off; saving with none on keeps the stored name.
    Store("Test Quality", "Ultra");
    Call("MakeSavedGroup");
    Frames(3, 0.1);
    EXPECT_EQ("Low0/0 Mid0/0 High0/0", Text("ToggleStates"));
    Call("DisableSaved");
    EXPECT_EQ("Ultra", Stored("Test Quality"));
}

TEST_F(Controls, ASingleSavedToggleIsOnOnlyForTheStoredOnText)
{
    Call("FreshPreferences");
    // Text other than "true" counts as off, and saving then replaces it with "false".
    Store("Toggle: Music", "yes");
    Named("MakeSavedToggle", "Music");
    Frames(3, 0.1);
    EXPECT_EQ("Music0/0", Text("ToggleStates"));
    Call("DisableSaved");
    EXPECT_EQ("false", Stored("Toggle: Music"));
    Call("Clear");

    Store("Toggle: Music", "true");
    Named("MakeSavedToggle", "Music");
    Frames(3, 0.1);
    EXPECT_EQ("Music1/1", Text("ToggleStates"));
    Call("DisableSaved");
    EXPECT_EQ("true", Stored("Toggle: Music"));
}

TEST_F(Controls, AListOfOneOptionNeverOpensOneOfTwoOpensTwoRowsWithTheSelectionHighlighted)
{
    MakeList("One", -60.0f, 100.0f, 2);
    EXPECT_EQ("[One] ", Text("Journal"));
    // With a single option there is nothing to choose, so the click leaves the list closed.
    Call("ClickList");
    EXPECT_FALSE(Result<bool>("ListOpen"));
    Call("Clear");

    MakeList("English|Deutsch", -60.0f, 100.0f, 2);
    EXPECT_EQ("[English] ", Text("Journal"));
    Call("ClickList");
    EXPECT_TRUE(Result<bool>("ListOpen"));
    EXPECT_EQ(2, Result<int>("OptionRows"));
    Frames(3, 0.1);
    // Below the button from its lower-left corner; as wide as the button (120 - 2 x 4 + 2 x 4).
    EXPECT_EQ("y=70 x=-60 size=120x60", Text("PopupPlace"));
    EXPECT_EQ("English -2,1 0.5960785,1,0.2,1", Text("HighlightPlace"));
}

TEST_F(Controls, PlacementAboveBelowAndAutomaticByTheHalfOfTheScreen)
{
    MakeList("English|Deutsch", -60.0f, 100.0f, 1);
    Call("ClickList");
    Frames(3, 0.1);
    // Above, the popup's y is the button's plus 52 (100 + 52); below, it is the button's less 30
    // (100 - 30 = 70). The automatic cases further down give the same two distances.
    EXPECT_EQ("y=152 x=-60 size=120x60", Text("PopupPlace"));
    Call("Clear");

    // Automatic without a camera for the layer: below.
    MakeList("English|Deutsch", -60.0f, -300.0f, 0);
    Call("ClickList");
    Frames(3, 0.1);
    EXPECT_EQ("y=-330 x=-60 size=120x60", Text("PopupPlace"));
    Call("Clear");

    // The list is the same as in the case before; with PointAt called first the lower half is
    // recognised and it opens above: -300 + 52 = -248. The call is repeated after the next Clear.
    PointAt(0.0f, 0.0f);
    MakeList("English|Deutsch", -60.0f, -300.0f, 0);
    Call("ClickList");
    Frames(3, 0.1);
    EXPECT_EQ("y=-248 x=-60 size=120x60", Text("PopupPlace"));
    Call("Clear");

    PointAt(0.0f, 0.0f);
    MakeList("English|Deutsch", -60.0f, 300.0f, 0);
    Call("ClickList");
    Frames(3, 0.1);
    EXPECT_EQ("y=270 x=-60 size=120x60", Text("PopupPlace"));
}

TEST_F(Controls, ThePopupIsAsWideAsItsWidestLabelWhenThatIsWiderThanTheButton)
{
    MakeList("Abcdefghijklmnop|Qr", -60.0f, 100.0f, 2);
    Call("ClickList");
    Frames(3, 0.1);
    const float widest = Result<float>("WidestLabel");
    // 112 is the button's 120 less a border of 4 on both sides. A narrower label would leave the
    // popup at the button's width and the check below would prove nothing.
    ASSERT_GT(widest, 112.0f);
    EXPECT_EQ("y=70 x=-60 size=" + std::to_string(static_cast<int>(widest + 8.0f)) + "x60", Text("PopupPlace"));
}

TEST_F(Controls, PressingAnOptionSelectsItOnceKeysMoveAndASecondClickFadesThePopupAway)
{
    MakeList("English|Deutsch|Francais", -60.0f, 100.0f, 2);
    Text("Journal");
    Call("ClickList");
    Frames(3, 0.1);
    int second = 1;
    void* option[] = {&second};
    Call("PressOption", option);
    EXPECT_EQ("Deutsch", Text("ListSelection"));
    Named("SetListSelection", "Deutsch");
    // The press logs the choice; setting the same option again adds nothing.
    EXPECT_EQ("[Deutsch] ", Text("Journal"));
    Key("ListKey", 274);   // down
    Frames(2, 0.1);
    // The selection stops at the last row instead of wrapping round, so this adds no message and
    // the up key then leads back to Deutsch.
    Key("ListKey", 274);   // down on the last row
    Key("ListKey", 273);   // up
    Frames(2, 0.1);
    EXPECT_EQ("[Francais] [Deutsch] ", Text("Journal"));

    Call("ClickList");
    EXPECT_FALSE(Result<bool>("ListOpen"));
    clock.Frame(0.01);
    Frames(1, 0.075);
    // Cuts off the first word, the alpha, which is partway through its fade here. Had the popup
    // already gone, find would return npos, npos + 1 wraps to 0, and the whole "gone" would fail
    // the comparison.
    EXPECT_EQ("colliders=False", Text("ClosingPopup").substr(Text("ClosingPopup").find(' ') + 1));
    Frames(1, 0.075);
    clock.Frame(0.01);
    // The popup has gone after 0.01 + 0.075 + 0.075 + 0.01 = 0.17 seconds of frames.
    EXPECT_EQ("gone", Text("ClosingPopup"));
    EXPECT_EQ("Deutsch", Text("ListSelection"));
}

TEST_F(Controls, EscapeClosesTheOpenListAtOnceForItsColliders)
{
    MakeList("English|Deutsch", -60.0f, 100.0f, 2);
    Call("ClickList");
    Frames(3, 0.1);
    Key("ListKey", 27);
    EXPECT_FALSE(Result<bool>("ListOpen"));
    // Read before another frame is played: the popup is still fully visible, but its colliders are
    // already off and can't take a touch.
    EXPECT_EQ("alpha=1 colliders=False", Text("ClosingPopup"));
    Frames(3, 0.1);
    EXPECT_EQ("gone", Text("ClosingPopup"));
}
TEST_F(Controls, ASpriteSwapShowsTheNormalSpriteOnReleaseEvenWhileHovered)
{
    EXPECT_EQ("Hover/24 Pressed/32 Normal/16 Normal/16 Normal", Text("SpriteSwap"));
}

// The list holds the language files (an empty slot skipped) and shows the current language,
// translated, without switching; a pick switches and the label follows the new language.
TEST_F(Controls, TheLanguageSelectorListsTheLanguagesSwitchesNothingAtStartAndSwitchesOnAPick)
{
    Call("MakeLanguageSelector");
    // Before the first frame the list is empty and has no receiver. The count of 1 is the starting
    // point: it must still be 1 after the frame and go up by one with each pick.
    EXPECT_EQ("German  []  switches=1 receiver=none message=OnSelectionChange", Text("SelectorState"));
    clock.Frame(0.01);
    EXPECT_EQ("German English|German [German] Deutsch switches=1 receiver=Selector message=OnLanguageSelection", Text("SelectorState"));
    Named("SetListSelection", "English");
    EXPECT_EQ("English English|German [English] English switches=2 receiver=Selector message=OnLanguageSelection", Text("SelectorState"));
    Named("SetListSelection", "German");
    EXPECT_EQ("German English|German [German] Deutsch switches=3 receiver=Selector message=OnLanguageSelection", Text("SelectorState"));
}
}   // namespace
