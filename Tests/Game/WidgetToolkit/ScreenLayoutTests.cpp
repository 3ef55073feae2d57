// Fitting the interface to the screen: the root's scale, the camera fit, the anchor (with and
// without the half-pixel shift), the stretch and the viewport follower on a 640 x 960 screen,
// checked on transforms and camera settings after player-loop frames.
#include <gtest/gtest.h>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Puts a fake screen and window in place, has the managed fixture build a layout, runs frames so
// that the layout components update, and then checks the outcome. Some checks run inside the
// fixture; others bring a vector back and compare it here. Platform code and screen are global
// state, so the test class restores both after each test.
const double kFrame = 0.0164;
const char* const kLayout = "ScreenLayoutTests";

struct Vector
{
    // Three floats in this order, because the bytes of the boxed managed vector are read directly
    // as this struct.
    float x, y, z;
};

Vector VectorResult(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kLayout, method)) << method;
    MonoObject* boxed = LastManagedResult();
    // A missing result becomes the zero vector, which fails the comparisons below: they expect a z
    // of 10 or 5.
    return boxed != nullptr ? *static_cast<Vector*>(mono_object_unbox(boxed)) : Vector{};
}

// A 640 x 960 screen and window while it lives.
class TallScreen : public ScreenManagerInterface
{
public:
    // The current interface is remembered by address before being replaced, so it must outlive
    // this object.
    TallScreen() : m_Previous(&GetScreenManagerInterface())
    {
        // The old rectangle has to be read before the new one is set, or the destructor would
        // restore 640 x 960.
        GetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(this);
        SetRenderManagerWindowRect(0, 0, 640, 960);
    }
    ~TallScreen() override
    {
        SetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(m_Previous);
    }
    int GetWidth() override { return 640; }
    int GetHeight() override { return 960; }

private:
    ScreenManagerInterface* m_Previous;
    int m_Rect[4] = {};
};

class ScreenLayout : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kLayout, "Clear"));
        // The anchor cases leave another platform code behind; the last one sets 7.
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        clock.Frame(kFrame);
    }
    void Run(const char* method) { EXPECT_EQ("", RunManagedMethod(kLayout, method)) << method; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }
    // Members are built in this order and destroyed in reverse, so the clock exists only while the
    // tall screen is in place.
    TallScreen screen;
    ScriptFrameClock clock;
};
}

TEST_F(ScreenLayout, AnAutomaticRootFollowsTheScreenHeightAndAManualHeightIsAtLeastTwo)
{
    Run("MakeRoots");
    // The roots get a frame to compute their scale before it is checked.
    Frames(1);
    Run("CheckRoots");
}

TEST_F(ScreenLayout, ARootDisablesACameraFitBelowItWithAWarning)
{
    ExpectReport expected("An interface root scales itself", 1);
    Run("RootDisablesAFitBelowIt");
}

TEST_F(ScreenLayout, BroadcastReachesTheRootsAndANoneArgumentIsAnError)
{
    ExpectReport expected("An interface broadcast needs an argument: OnRootArgument", 1);
    Run("BroadcastReachesEveryRootsDescendants");
}

TEST_F(ScreenLayout, AnAnchorRoundsUnderAnOrthographicCameraAndShiftsOnlyOnShiftingPlatforms)
{
    struct Case
    {
        bool orthographic;
        // A share of the screen width, added to the right edge: 640 - 0.1 * 640 = 576. Platforms 7
        // and 2 then move the point by half a pixel, to 575.5 and 960.5. The perspective case uses
        // -0.1001 to land on 575.936, which rounding would turn into 576, well outside the
        // tolerance of 0.01.
        float offsetX;
        int32_t platform;
        float x, y;
    } cases[] = {
        {true, -0.1f, kPhonePlayerPlatformCode, 576.0f, 960.0f},
        {true, -0.1f, 7, 575.5f, 960.5f},
        {true, -0.1f, 2, 575.5f, 960.5f},
        // A perspective camera neither rounds nor shifts.
        {false, -0.1001f, 7, 640.0f - 64.064f, 960.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.platform);
        SetPlayerPlatformCode(c.platform);
        // Copied because the cases are const while the argument array takes plain void pointers.
        bool orthographic = c.orthographic;
        float offsetX = c.offsetX;
        void* arguments[] = {&orthographic, &offsetX};
        EXPECT_EQ("", RunManagedMethod(kLayout, "MakeAnchor", arguments));
        Frames(2);
        const Vector point = VectorResult("AnchorScreenPoint");
        EXPECT_NEAR(c.x, point.x, 0.01f);
        EXPECT_NEAR(c.y, point.y, 0.01f);
        // The distance from the camera stays 10 in each case, whatever happens to x and y.
        EXPECT_NEAR(10.0f, point.z, 0.01f);
        // Each case builds its own anchor, so the previous one must go first; TearDown alone would
        // clear only the last.
        Run("Clear");
    }
}

TEST_F(ScreenLayout, AStretchScalesToTheCameraRectangleInTheRootsUnits)
{
    // Style 1 stretches x, 2 stretches y, 3 both, 4 sizes both from the height, and 0 leaves the
    // scale of 3, 4, 5 alone; z stays 5 throughout. A manual root height of 480 on 960 pixels
    // halves the units: 0.5 * 640 = 320 becomes 160. With 0 a unit is one pixel.
    struct Case
    {
        int32_t style;
        float relativeX;
        int32_t manualRootHeight;
        Vector scale;
    } cases[] = {
        {1, 0.5f, 0, {320.0f, 4.0f, 5.0f}},     {1, 0.5f, 480, {160.0f, 4.0f, 5.0f}}, {2, 0.5f, 0, {3.0f, 960.0f, 5.0f}},
        {3, 0.5f, 480, {160.0f, 480.0f, 5.0f}}, {4, 1.0f, 0, {960.0f, 960.0f, 5.0f}}, {0, 1.0f, 0, {3.0f, 4.0f, 5.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        // Style 1 occurs twice, so the height is needed to tell which case failed.
        SCOPED_TRACE(c.manualRootHeight);
        int32_t style = c.style;
        float relativeX = c.relativeX;
        int32_t height = c.manualRootHeight;
        void* arguments[] = {&style, &relativeX, &height};
        EXPECT_EQ("", RunManagedMethod(kLayout, "MakeStretch", arguments));
        Frames(2);
        const Vector scale = VectorResult("SubjectScale");
        EXPECT_FLOAT_EQ(c.scale.x, scale.x);
        EXPECT_FLOAT_EQ(c.scale.y, scale.y);
        EXPECT_FLOAT_EQ(c.scale.z, scale.z);
        Run("Clear");
    }
}

TEST_F(ScreenLayout, AnOrthographicFitOverTheLowerHalfGetsHalfItsPixelHeight)
{
    Run("MakeFit");
    Frames(1);
    Run("CheckFit");
}

TEST_F(ScreenLayout, AFollowerSpansTheViewportBetweenTwoObjects)
{
    Run("MakeFollower");
    Frames(2);
    Run("CheckFollower");
}

TEST_F(ScreenLayout, LayoutsWithoutACameraDoNothingAndLogNothing)
{
    Run("MakeWithoutCameras");
    Frames(2);
    Run("CheckWithoutCameras");
}

// No frame runs on this side, so the conversion must happen within the managed call itself.
TEST_F(ScreenLayout, TheLegacyStretchFlagBecomesAStretchOfBothAxes) { Run("LegacyStretchIsConverted"); }
