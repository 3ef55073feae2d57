// Dragging and scrolling over player-loop frames on a virtual clock: the panel's constraints, the
// drag object's momentum and axis lock, the drag camera's units, the scroll panel with its bar
// (sizes and values, fading, the spring back and the window that stays in place), the grid and
// the event relay. The fixture (Managed/DragScrollTests.cs) sets the event camera and pointer
// that a drag reads, so no ray cast is needed.
#include <gtest/gtest.h>
#include <cmath>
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
const char* const kFixture = "DragScrollTests";
const double kFrame = 1.0 / 60.0;

struct Vector
{
    float x, y, z;
};

struct Vector2
{
    float x, y;
};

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

// A screen and window of the given size while it lives.
class TestScreen : public ScreenManagerInterface
{
public:
    TestScreen(int width, int height) : m_Previous(&GetScreenManagerInterface()), m_Width(width), m_Height(height)
    {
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

class DragScroll : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Call("Clear");
        clock.Frame(kFrame);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }
    void SetTimeScale(float scale)
    {
        void* arguments[] = {&scale};
        Call("SetTimeScale", arguments);
    }
    void Press(bool pressed)
    {
        void* arguments[] = {&pressed};
        Call("Press", arguments);
    }
    void DragTo(float x, float y)
    {
        void* arguments[] = {&x, &y};
        Call("DragTo", arguments);
    }
    TestScreen screen{640, 960};
    ScriptFrameClock clock;
};

TEST_F(DragScroll, ThePanelConstrainsATargetAtOnceOrByAGlideThatRunsWhilePaused)
{
    Call("ConstrainOffsets");
    SetTimeScale(0.0f);
    Call("BeginGlide");
    float last = Result<float>("TargetX");
    for (int i = 0; i < 60; ++i)
    {
        clock.Frame(kFrame);
        const float x = Result<float>("TargetX");
        EXPECT_GE(x, last);
        last = x;
    }
    // Strength 13 on real time: a second brings it to its place.
    EXPECT_NEAR(-50.0f, last, 0.1f);
}

// One drag of 10 along x from rest leaves 0.67 x 10 x 0.35 of momentum; the axis factors lock y;
// after release the momentum carries the target on along x only, until it stops.
TEST_F(DragScroll, ADragObjectGainsMomentumAndKeepsItsLockedAxisWhileCoasting)
{
    int effect = 0;   // None: no spring, yet momentum
    Vector scale{1.0f, 0.0f, 0.0f};
    void* arguments[] = {&effect, &scale};
    Call("MakeDragObject", arguments);
    Frames(1);
    Press(true);
    DragTo(320.0f, 480.0f);
    DragTo(330.0f, 480.0f);
    EXPECT_NEAR(2.345f, Result<Vector>("DragMomentum").x, 1e-4f);
    EXPECT_EQ(2, Result<int>("PointerClickMode"));   // WithinDistance
    DragTo(340.0f, 520.0f);
    Vector at = Result<Vector>("TargetPosition");
    EXPECT_NEAR(20.0f, at.x, 1e-3f);
    EXPECT_NEAR(0.0f, at.y, 1e-4f);
    Press(false);
    float lastX = at.x;
    for (int i = 0; i < 180; ++i)
    {
        clock.Frame(kFrame);
        at = Result<Vector>("TargetPosition");
        EXPECT_GE(at.x, lastX);
        EXPECT_NEAR(0.0f, at.y, 1e-4f);
        lastX = at.x;
    }
    EXPECT_GT(lastX, 21.0f);
    // Stopped: under 0.0001 the momentum no longer moves the target.
    Frames(5);
    EXPECT_EQ(lastX, Result<Vector>("TargetPosition").x);
}

TEST_F(DragScroll, ADragCameraUnderAManualRootMovesTwoUnitsAPixelOnA400PixelScreen)
{
    TestScreen low(600, 400);
    Call("MakeDragCamera");
    Frames(1);
    float pixels = 10.0f;
    void* arguments[] = {&pixels};
    EXPECT_NEAR(-20.0f, Result<float>("CameraDragX", arguments), 1e-4f);
}

// Turning the wheel back drops what was pending: +1 then -1 is the same as -1 alone.
TEST_F(DragScroll, AWheelTurnedBackDropsThePendingAmount)
{
    TestScreen low(600, 400);
    Vector2 momenta[2];
    for (int run = 0; run < 2; ++run)
    {
        Call("MakeDragCamera");
        Frames(1);
        float up = 1.0f, down = -1.0f;
        void* upArguments[] = {&up};
        void* downArguments[] = {&down};
        if (run == 0)
            Call("CameraScroll", upArguments);
        Call("CameraScroll", downArguments);
        clock.Frame(kFrame);
        momenta[run] = Result<Vector2>("CameraMomentum");
        Call("Clear");
    }
    EXPECT_NE(0.0f, momenta[1].y);
    EXPECT_EQ(momenta[1].x, momenta[0].x);
    EXPECT_EQ(momenta[1].y, momenta[0].y);
}

TEST_F(DragScroll, ADragCameraWithoutBoundsLogsAndSwitchesItselfOff)
{
    ExpectReport expected("\"Unbounded Camera\" needs the root whose widgets bound its view (rootForBounds)", 1);
    EXPECT_FALSE(Result<bool>("MakeUnboundedDragCamera"));
}

TEST_F(DragScroll, ABarFollowsContentOfThreeWindowsFromTopToBottom)
{
    float height = 300.0f;
    int effect = 2;
    bool disable = false;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    EXPECT_EQ("0.3333 0.0000", Text("BarState").substr(0, 13));
    float x = 0.0f, y = 1.0f;
    void* bottom[] = {&x, &y};
    Call("SetDragAmount", bottom);
    EXPECT_EQ("0.3333 1.0000", Text("BarState").substr(0, 13));
    // The window stays where it is on screen while the content moves 200 up.
    EXPECT_NEAR(0.0f, Result<float>("WindowDrift"), 1e-3f);
    EXPECT_NEAR(200.0f, Result<float>("ContentOffset"), 1e-3f);
    // Moving the bar scrolls back to the middle, and the bar keeps the value it was given.
    float middle = 0.5f;
    void* barArguments[] = {&middle};
    Call("SetBarValue", barArguments);
    EXPECT_NEAR(100.0f, Result<float>("ContentOffset"), 1e-3f);
    EXPECT_EQ("0.3333 0.5000", Text("BarState").substr(0, 13));
}

// Content that fits: the bar covers the whole track and fades out within a third of a second.
TEST_F(DragScroll, ContentThatFitsFillsTheBarAndFadesItOut)
{
    float height = 80.0f;
    int effect = 2;
    bool disable = true;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    EXPECT_EQ("1.0000 0.0000", Text("BarState").substr(0, 13));
    EXPECT_EQ(0.0f, Result<float>("BarAlpha"));
    // disableDragIfFits: a press and a drag move nothing.
    bool pressed = true;
    void* press[] = {&pressed};
    Call("ScrollPress", press);
    float px = 320.0f, py = 400.0f;
    void* drag[] = {&px, &py};
    Call("ScrollDragTo", drag);
    EXPECT_EQ(0.0f, Result<float>("ContentOffset"));
}

// Shown only if needed: the bar fades in within 1/6 s of real time when the content outgrows the
// window and out within 1/3 s when it fits again (frames of 1/60 s).
TEST_F(DragScroll, ABarShownOnlyIfNeededFadesInAndOut)
{
    float height = 80.0f;
    int effect = 2;
    bool disable = false;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    EXPECT_EQ(0.0f, Result<float>("BarAlpha"));
    float taller = 300.0f, shorter = 80.0f;
    void* grow[] = {&taller};
    void* shrink[] = {&shorter};
    Call("ResizeContent", grow);
    Frames(9);
    EXPECT_LT(Result<float>("BarAlpha"), 1.0f);
    Frames(2);
    EXPECT_EQ(1.0f, Result<float>("BarAlpha"));
    Call("ResizeContent", shrink);
    Frames(19);
    EXPECT_GT(Result<float>("BarAlpha"), 0.0f);
    Frames(2);
    EXPECT_EQ(0.0f, Result<float>("BarAlpha"));
}

// MomentumAndSpring: a drag pulls the content past its top; on release it springs back (and the
// coasting momentum keeps restarting the spring) while every step keeps the window in place.
TEST_F(DragScroll, PulledPastItsEdgeTheListSpringsBackAndTheWindowStays)
{
    float height = 300.0f;
    int effect = 2;
    bool disable = false;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    bool pressed = true;
    void* press[] = {&pressed};
    Call("ScrollPress", press);
    for (float y : {480.0f, 430.0f, 380.0f})
    {
        float x = 320.0f;
        void* drag[] = {&x, &y};
        Call("ScrollDragTo", drag);
    }
    // Dragged down by 100: the top of the content is 100 below the window's top.
    EXPECT_NEAR(-100.0f, Result<float>("ContentOffset"), 1e-3f);
    pressed = false;
    Call("ScrollPress", press);
    EXPECT_TRUE(Result<bool>("SpringRunning"));
    for (int i = 0; i < 240; ++i)
    {
        clock.Frame(kFrame);
        EXPECT_NEAR(0.0f, Result<float>("WindowDrift"), 1e-3f);
    }
    EXPECT_FALSE(Result<bool>("SpringRunning"));
    EXPECT_NEAR(0.0f, Result<float>("ContentOffset"), 0.5f);
}

// The spring alone from 100 pixels with strength 13 stops within half a pixel, leaving that gap.
TEST_F(DragScroll, ThePanelSpringStopsWithinHalfAPixelOfItsTarget)
{
    float height = 300.0f;
    int effect = 2;
    bool disable = false;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    Call("BeginPanelSpring");
    int frames = 0;
    while (frames < 240 && Result<bool>("SpringRunning"))
    {
        clock.Frame(kFrame);
        ++frames;
    }
    EXPECT_LT(frames, 240);
    const float gap = Result<float>("ContentOffset");
    EXPECT_LT(gap, 0.0f);
    EXPECT_GE(gap, -0.5f);
}

// Momentum: the edge holds during the drag and the momentum is cleared there.
TEST_F(DragScroll, WithMomentumOnlyTheEdgeHoldsDuringTheDrag)
{
    float height = 300.0f;
    int effect = 1;
    bool disable = false;
    void* arguments[] = {&height, &effect, &disable};
    Call("MakeScrollList", arguments);
    Frames(1);
    bool pressed = true;
    void* press[] = {&pressed};
    Call("ScrollPress", press);
    for (float y : {480.0f, 430.0f})
    {
        float x = 320.0f;
        void* drag[] = {&x, &y};
        Call("ScrollDragTo", drag);
    }
    EXPECT_NEAR(0.0f, Result<float>("ContentOffset"), 1e-3f);
    EXPECT_EQ(0.0f, Result<float>("ScrollMomentum"));
    EXPECT_NEAR(0.0f, Result<float>("WindowDrift"), 1e-3f);
}

TEST_F(DragScroll, TheBarClampsReportsChangesAndHidesBelowATinyAlpha) { Call("BarValuesAndAlpha"); }

TEST_F(DragScroll, TheBarIsLaidOutAlongItsTrack)
{
    const struct
    {
        int direction;
        float size, value;
        bool inverted;
        const char* layout;
    } cases[] = {
        {0, 1.0f, 0.5f, false, "200x20 200x20 at 0,0"},     // size 1 fills the track
        {0, 0.25f, 0.0f, false, "200x20 50x20 at 0,0"},
        {0, 0.25f, 1.0f, false, "200x20 50x20 at 150,0"},
        {0, 0.25f, 1.0f, true, "200x20 50x20 at 0,0"},
        {1, 0.25f, 1.0f, false, "20x200 20x50 at 0,-150"},  // vertical swaps the wide track
    };
    for (const auto& c : cases)
    {
        int direction = c.direction;
        float size = c.size, value = c.value;
        bool inverted = c.inverted;
        void* arguments[] = {&direction, &size, &value, &inverted};
        EXPECT_EQ(c.layout, Text("BarLayout", arguments)) << c.direction << " " << c.size << " " << c.value << " " << c.inverted;
    }
}

TEST_F(DragScroll, AGridPlacesItsChildrenRowByRowOrColumnByColumn)
{
    const struct
    {
        int arrangement, maxPerLine;
        bool deactivateThird, hideInactive;
        const char* positions;
    } cases[] = {
        {0, 2, false, true, "(0,0,3)(200,0,3)(0,-200,3)(200,-200,3)(0,-400,3)"},
        {1, 2, false, true, "(0,0,3)(0,-200,3)(200,0,3)(200,-200,3)(400,0,3)"},
        {0, 0, false, true, "(0,0,3)(200,0,3)(400,0,3)(600,0,3)(800,0,3)"},
        // An inactive child keeps its place and takes no cell, unless hideInactive is off.
        {0, 2, true, true, "(0,0,3)(200,0,3)(7,7,3)(0,-200,3)(200,-200,3)"},
        {0, 2, true, false, "(0,0,3)(200,0,3)(0,-200,3)(200,-200,3)(0,-400,3)"},
    };
    for (const auto& c : cases)
    {
        int arrangement = c.arrangement, maxPerLine = c.maxPerLine;
        bool deactivate = c.deactivateThird, hide = c.hideInactive;
        void* arguments[] = {&arrangement, &maxPerLine, &deactivate, &hide};
        Text("Grid", arguments);
        Frames(1);
        EXPECT_EQ(c.positions, Text("GridPositions")) << c.arrangement << " " << c.maxPerLine;
        Call("Clear");
    }
}

TEST_F(DragScroll, TheRelayForwardsOnlyItsSwitchedOnMessagesEvenWhileDisabled)
{
    EXPECT_EQ("OnPress:True OnDrag:3,-4 OnDrop:Relay Source OnSubmit ", Text("Relay"));
}
}

namespace
{
// A ray parallel to the drag plane: nothing moves, no momentum is gained.
TEST_F(DragScroll, ARayParallelToTheDragPlaneMovesNothing) { EXPECT_EQ("0 0 0 0", Text("DragAlongAnEdgeOnPlane")); }

// Content of no height: the bar keeps the size and value it had, and no drag amount moves the
// content or its window.
TEST_F(DragScroll, ContentOfNoHeightLeavesTheBarAndTheDragAmountAlone)
{
    EXPECT_EQ("0.5000 0.2500 1.000 0 0 0", Text("EmptyContentLeavesBarAndWindow"));
}
}

namespace
{
// The drag amount along both axes: (0, 0) shows the content's top-left corner in the window,
// (1, 1) its bottom-right, the window staying where it is on screen.
TEST_F(DragScroll, TheDragAmountShowsTheContentsCornersWithTheWindowInPlace)
{
    EXPECT_EQ("0,0 / 0,0; -200,200 / 0,0; ", Text("DragAmountCorners"));
}

// A wheel notch scrolls a list that is larger than its window, and one whose content fits is left
// alone with disableDragIfFits.
TEST_F(DragScroll, TheWheelScrollsOnlyContentThatDoesNotFit)
{
    for (float height : {300.0f, 80.0f})
    {
        int effect = 2;
        bool disable = true;
        void* arguments[] = {&height, &effect, &disable};
        Call("MakeScrollList", arguments);
        Frames(1);
        float notch = -1.0f;
        void* wheel[] = {&notch};
        Call("ScrollWheel", wheel);
        Frames(30);
        if (height > 100.0f)
            EXPECT_GT(Result<float>("ContentOffset"), 0.1f);
        else
            EXPECT_EQ(0.0f, Result<float>("ContentOffset"));
        EXPECT_NEAR(0.0f, Result<float>("WindowDrift"), 1e-3f);
        Call("Clear");
    }
}
}
