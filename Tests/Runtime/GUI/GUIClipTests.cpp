// The GUI clip stack: screen and clip-local points, pushes cut by their parent, the balance checks,
// the GUI matrix and the clip-texture matrix.
#include <gtest/gtest.h>
#include "Runtime/Camera/RenderManager.h"
#include <cmath>
#include <cstring>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Drives the GUI clip stack through Begin, Push, Pop and End and checks both the event rewritten
// for the current clip and the entry on top of the stack. The stack is one global state, so the
// fixtures reset it around each test, and a Push needs a Begin before it. The first tests work on
// that state alone; later ones build a GLES device over a fake GL to see the clip arrive as a
// matrix parameter, a viewport and a projection. One test pins the 16 by 16 alpha texture whose
// inside matches the range of the clip-texture matrix.
class GUIClipTest : public ::testing::Test
{
protected:
    void SetUp() override { InitGUIClipState(); }
    void TearDown() override { InitGUIClipState(); }

    // A mouse event at (mx, my) that moved by (dx, dy).
    InputEvent MouseEvent(float mx, float my, float dx = 0, float dy = 0, int type = InputEvent::kMouseDown)
    {
        // Push, Pop and SetMatrix rewrite the position and delta of the event they are given, so a
        // test keeps one event and passes it through the whole sequence.
        InputEvent e;
        e.type = type;
        e.mousePositionX = mx;
        e.mousePositionY = my;
        e.deltaX = dx;
        e.deltaY = dy;
        return e;
    }
    static void ExpectPoint(Vector2f expected, Vector2f actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
    }
    // Counts the entry made by Begin too, so a balanced sequence stands at 1 just before End.
    size_t Depth() const { return GetGUIClipState().stack.size(); }
};

TEST_F(GUIClipTest, EmptyStackGivesZero)
{
    // With no clip there is no space to convert to, so the answer is zero and not the point passed
    // in.
    ExpectPoint(Vector2f(0, 0), GUIClip::Clip(Vector2f(12, 34)));
    ExpectPoint(Vector2f(0, 0), GUIClip::Unclip(Vector2f(12, 34)));
    EXPECT_EQ(Rectf(0, 0, 0, 0), GUIClip::UnclipRect(Rectf(1, 2, 3, 4)));
}

TEST_F(GUIClipTest, TopLevelClipMapsScreenToItself)
{
    InputEvent e = MouseEvent(50, 60, 5, -3);
    GUIClip::Begin(e, e.type);
    ASSERT_EQ(1u, Depth());
    const GUIClip& top = GetGUIClipState().stack.back();
    // The rectangle starts at -10000 and the scroll offset is +10000, so the two cancel: screen
    // 123 becomes 123 - (-10000) - 10000 = 123. The margin lets points left of or above the
    // screen, such as y = -7, count as inside.
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), Rectf(top.x, top.y, top.width, top.height));
    ExpectPoint(Vector2f(10000, 10000), top.scrollOffset);
    ExpectPoint(Vector2f(123, -7), GUIClip::Clip(Vector2f(123, -7)));
    ExpectPoint(Vector2f(123, -7), GUIClip::Unclip(Vector2f(123, -7)));
    EXPECT_EQ(Rectf(1, 2, 3, 4), GUIClip::UnclipRect(Rectf(1, 2, 3, 4)));
    EXPECT_FLOAT_EQ(50, e.mousePositionX);
    EXPECT_FLOAT_EQ(60, e.mousePositionY);
    EXPECT_FLOAT_EQ(5, e.deltaX);
    EXPECT_FLOAT_EQ(-3, e.deltaY);
    EXPECT_TRUE(GUIClip::GetEnabled());
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), GUIClip::GetVisibleRect());
    ExpectPoint(Vector2f(50, 60), GUIClip::GetAbsoluteMousePosition());
}

TEST_F(GUIClipTest, PushMakesEventClipLocal)
{
    InputEvent e = MouseEvent(50, 60, 5, -3);
    GUIClip::Begin(e, e.type);
    GUIClip::Push(e, e.type, Rectf(20, 30, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // The clip starts at (20, 30), so the mouse at (50, 60) becomes (30, 30). The delta is a
    // difference of two points, so the clip's origin drops out and it stays (5, -3).
    EXPECT_FLOAT_EQ(30, e.mousePositionX);
    EXPECT_FLOAT_EQ(30, e.mousePositionY);
    EXPECT_FLOAT_EQ(5, e.deltaX);
    EXPECT_FLOAT_EQ(-3, e.deltaY);
    EXPECT_TRUE(GUIClip::GetEnabled());
    ExpectPoint(Vector2f(50, 60), GUIClip::Unclip(Vector2f(30, 30)));
    EXPECT_EQ(Rectf(0, 0, 100, 100), GUIClip::GetVisibleRect());

    // A nested scrolled area: the scroll offset moves the content.
    GUIClip::Push(e, e.type, Rectf(10, 10, 50, 50), Vector2f(-5, -8), Vector2f(0, 0), false);
    // The nested clip starts at screen (20 + 10, 30 + 10) = (30, 40). Local x is 50 - 30 + 5 = 25
    // and local y is 60 - 40 + 8 = 28, since a negative scroll offset raises the local coordinate.
    EXPECT_FLOAT_EQ(25, e.mousePositionX);
    EXPECT_FLOAT_EQ(28, e.mousePositionY);
    // The +10000 of the top-level entry is not part of this sum; only the offsets given to Push
    // show up here.
    ExpectPoint(Vector2f(-5, -8), GetGUIClipState().stack.back().globalScrollOffset);
    // The visible rectangle is in local coordinates and starts at the negated scroll offset:
    // content from (5, 8) on is what shows.
    EXPECT_EQ(Rectf(5, 8, 50, 50), GUIClip::GetVisibleRect());

    GUIClip::Pop(e, e.type);
    // Pop converts the event back to the parent's space, so code after a nested area can go on
    // using the same event.
    EXPECT_FLOAT_EQ(30, e.mousePositionX);
    EXPECT_FLOAT_EQ(30, e.mousePositionY);
}

TEST_F(GUIClipTest, PushIsCutByItsParent)
{
    InputEvent e = MouseEvent(5, 5);
    GUIClip::Begin(e, e.type);
    GUIClip::Push(e, e.type, Rectf(100, 100, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);

    // Starts 30 left and 10 above the parent: cut there, the scroll offset takes the cut, and the
    // content keeps its screen position.
    GUIClip::Push(e, e.type, Rectf(-30, -10, 80, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& cut = GetGUIClipState().stack.back();
    // Uncut, the child would span x 70 to 150 and y 90 to 130. The parent starts at (100, 100),
    // which leaves 50 by 30. The reference is to the entry on the stack, so it is read before Pop
    // removes that entry.
    EXPECT_EQ(Rectf(100, 100, 50, 30), Rectf(cut.x, cut.y, cut.width, cut.height));
    ExpectPoint(Vector2f(-30, -10), cut.scrollOffset);
    // Local (0, 0) is 100 - 30 = 70 and 100 - 10 = 90 on screen, the place it would have had
    // without the cut.
    ExpectPoint(Vector2f(70, 90), GUIClip::Unclip(Vector2f(0, 0)));
    GUIClip::Pop(e, e.type);

    // Right and bottom ends are cut at the parent's.
    GUIClip::Push(e, e.type, Rectf(150, 80, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& right = GetGUIClipState().stack.back();
    // The child starts at (100 + 150, 100 + 80) = (250, 180) and the parent ends at (300, 200), so
    // 50 by 20 remain of the 100 by 100 asked for.
    EXPECT_EQ(Rectf(250, 180, 50, 20), Rectf(right.x, right.y, right.width, right.height));
    GUIClip::Pop(e, e.type);

    // Wholly outside: empty, never negative, and nothing is inside.
    GUIClip::Push(e, e.type, Rectf(500, 500, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& outside = GetGUIClipState().stack.back();
    EXPECT_EQ(0, outside.width);
    EXPECT_EQ(0, outside.height);
    EXPECT_FALSE(GUIClip::GetEnabled());
}

TEST_F(GUIClipTest, RenderOffsetInheritedOrReset)
{
    InputEvent e = MouseEvent(0, 0);
    GUIClip::Begin(e, e.type);
    GUIClip::Push(e, e.type, Rectf(10, 20, 100, 100), Vector2f(3, 4), Vector2f(1, 2), true);
    // With the last argument true the offset starts afresh from this clip: its position plus the
    // scroll offset plus the render offset, (14, 26).
    ExpectPoint(Vector2f(10 + 3 + 1, 20 + 4 + 2), GetGUIClipState().stack.back().renderOffset);
    GUIClip::Push(e, e.type, Rectf(5, 5, 10, 10), Vector2f(0, 0), Vector2f(7, 7), false);
    // With false the parent's offset is taken over whole. Neither the (7, 7) nor the clip's own
    // (5, 5) is added to it.
    ExpectPoint(Vector2f(14, 26), GetGUIClipState().stack.back().renderOffset);
}

TEST_F(GUIClipTest, EnabledFollowsTheMouse)
{
    InputEvent e = MouseEvent(10, 10);
    GUIClip::Begin(e, e.type);
    // The mouse lies exactly on the left and top edges, which count as inside.
    GUIClip::Push(e, e.type, Rectf(10, 10, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(GUIClip::GetEnabled());
    GUIClip::Pop(e, e.type);
    // This clip spans 5 to 10, so the same mouse is now on the right and bottom edges. Counting
    // those as outside means two touching clips cannot both claim one point.
    GUIClip::Push(e, e.type, Rectf(5, 5, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FALSE(GUIClip::GetEnabled()) << "the right edge is outside";

    // A NaN coordinate fails every ordered comparison, so the mouse is inside no clip, not even
    // the huge top-level one.
    InputEvent nan = MouseEvent(NAN, 10);
    GUIClip::Begin(nan, nan.type);
    EXPECT_FALSE(GUIClip::GetEnabled());
}

TEST_F(GUIClipTest, ScrollEventKeepsItsDelta)
{
    InputEvent e = MouseEvent(50, 50, 0, 0, InputEvent::kScrollWheel);
    GUIClip::Begin(e, e.type);
    // The delta is changed after Begin, so it differs from the one Begin was given. Push then
    // shows whether it keeps the event's value or works it out again.
    e.deltaX = 0;
    e.deltaY = 3;
    GUIClip::Push(e, e.type, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(0, e.deltaX);
    EXPECT_FLOAT_EQ(3, e.deltaY);

    InputEvent drag = MouseEvent(50, 50, 0, 0, InputEvent::kMouseDrag);
    GUIClip::Begin(drag, drag.type);
    drag.deltaY = 3;
    GUIClip::Push(drag, drag.type, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // Begin was given a delta of 0, and Push derives the local delta from that, which overwrites
    // the 3 written in between.
    EXPECT_FLOAT_EQ(0, drag.deltaY) << "other types get the clip-local delta";
}

TEST_F(GUIClipTest, PushAndPopRefusals)
{
    InputEvent e = MouseEvent(0, 0);
    {
        ExpectReport expected("GUIClip pushing empty stack not allowed.", 1);
        GUIClip::Push(e, e.type, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    }
    EXPECT_EQ(0u, Depth());
    GUIClip::Begin(e, e.type);
    {
        // The entry made by Begin belongs to End. Pop reports and leaves it alone, so the depth
        // stays 1.
        ExpectReport expected("Invalid GUIClip stack popping", 1);
        GUIClip::Pop(e, e.type);
    }
    EXPECT_EQ(1u, Depth());
}

TEST_F(GUIClipTest, EndChecksTheBalance)
{
    InputEvent e = MouseEvent(0, 0);
    struct Case
    {
        int pushes;
        int type;
        const char* report;
    };
    // Two pushes without a Pop are reported for a repaint, with the event type in the text, but
    // kUsed and kIgnore stay silent even though the stack is just as unbalanced.
    const Case cases[] = {
        {0, InputEvent::kRepaint, nullptr},
        {2, InputEvent::kRepaint, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced (type:7)"},
        {2, InputEvent::kUsed, nullptr},
        {2, InputEvent::kIgnore, nullptr},
    };
    for (const Case& c : cases)
    {
        GUIClip::Begin(e, e.type);
        for (int i = 0; i < c.pushes; ++i)
            GUIClip::Push(e, e.type, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        size_t before = Depth();
        if (c.report != nullptr)
        {
            ExpectReport expected(c.report, 1);
            GUIClip::End(c.type);
        }
        else
            GUIClip::End(c.type);
        // End takes off a single entry whether or not the pushes balance, so a case with two
        // pushes leaves two entries behind. That is why the depth is compared with the one just
        // before End and not with 0.
        EXPECT_EQ(before - 1, Depth()) << "pushes " << c.pushes << " type " << c.type;
    }

    // Clears whatever the unbalanced cases left, which gives the next checks an empty stack.
    GUIClip::EndThroughException();
    EXPECT_EQ(0u, Depth());
    {
        ExpectReport expected("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:0)", 1);
        GUIClip::End(InputEvent::kMouseDown);
    }
    // On an empty stack the silent types neither report nor remove anything.
    GUIClip::End(InputEvent::kUsed);
    EXPECT_EQ(0u, Depth());
}

TEST_F(GUIClipTest, MatrixScalesPointsAndRefusesSingular)
{
    InputEvent e = MouseEvent(40, 60);
    GUIClip::Begin(e, e.type);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    GUIClip::SetMatrix(e, e.type, scale);
    // Compared byte for byte: the matrix has to be stored exactly as given, without rounding.
    EXPECT_EQ(0, memcmp(scale.GetPtr(), GUIClip::GetMatrix().GetPtr(), sizeof(Matrix4x4f)));
    EXPECT_FLOAT_EQ(20, e.mousePositionX) << "the event is clipped again under the new matrix";
    EXPECT_FLOAT_EQ(30, e.mousePositionY);
    ExpectPoint(Vector2f(20, 30), GUIClip::Clip(Vector2f(40, 60)));
    ExpectPoint(Vector2f(40, 60), GUIClip::Unclip(Vector2f(20, 30)));

    // A z scale of 0 makes the determinant 0 although x and y could still be inverted, so the
    // matrix is refused and the scale by 2 stays in force.
    Matrix4x4f flat;
    flat.SetScale(Vector3f(1, 1, 0));
    {
        ExpectReport expected(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?", 1);
        GUIClip::SetMatrix(e, e.type, flat);
    }
    EXPECT_EQ(0, memcmp(scale.GetPtr(), GUIClip::GetMatrix().GetPtr(), sizeof(Matrix4x4f)));
    ExpectPoint(Vector2f(20, 30), GUIClip::Clip(Vector2f(40, 60)));

    // A matrix whose w comes out as 0 maps to the zero vector rather than dividing by it.
    Matrix4x4f projective = Matrix4x4f::identity;
    // The ones at 3 and 12 keep the determinant at -1, so SetMatrix accepts the matrix, while w
    // comes out equal to x and is therefore 0 for the point (0, 0).
    projective[3] = 1;
    projective[12] = 1;
    projective[15] = 0;
    GUIClip::SetMatrix(e, e.type, projective);
    ExpectPoint(Vector2f(10000 - 10000, 10000 - 10000), GUIClip::Unclip(Vector2f(0, 0)));
}

TEST_F(GUIClipTest, ClipTextureMatrix)
{
    // The rectangle lands on 1/16 to 15/16 of the texture, which leaves out a border one texel
    // wide on a 16 texel side. For x the scale is 0.875 / 100, and x = 10 gives 0.0625.
    Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10, 20, 100, 50));
    Vector3f inside = m.MultiplyPoint3(Vector3f(10, 20, 0));
    EXPECT_FLOAT_EQ(0.0625f, inside.x);
    EXPECT_FLOAT_EQ(0.0625f, inside.y);
    // z is the constant 1 whatever goes in, because the z scale at index 10 is 0.
    EXPECT_FLOAT_EQ(1, inside.z);
    Vector3f corner = m.MultiplyPoint3(Vector3f(110, 70, 0));
    EXPECT_FLOAT_EQ(0.9375f, corner.x);
    EXPECT_FLOAT_EQ(0.9375f, corner.y);
    EXPECT_EQ(0, m[10]);

    // A negative height counts as 0, so both scales divide by zero and give plus infinity.
    // Dividing by -5 would have given a finite, mirrored scale.
    Matrix4x4f empty = CalculateGUIClipTextureMatrix(Rectf(0, 0, 0, -5));
    EXPECT_TRUE(std::isinf(empty[0]) && empty[0] > 0);
    EXPECT_TRUE(std::isinf(empty[5]) && empty[5] > 0);
}
}

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
GfxDeviceGLES* FakeWindow() { return CreateGLESDeviceForAPIVersion(1); }
void IgnorePresent(const GfxDeviceStats&) {}

TEST(GUIClipRectTest, LoadsTheClipTextureMatrixIntoTheDevice)
{
    SetGUIClipRect(Rectf(1, 2, 3, 4));
    EXPECT_EQ(Rectf(1, 2, 3, 4), GetGUIClipRect()) << "remembered without a device too";

    // Constructed before the device starts and destroyed after DestroyGLESDevice, as the fake has
    // to outlive the device that calls it.
    FakeGLES gl;
    ConsoleCapture console;
    ResetGraphicsCaps();
    UseGLESGfxDevice(&FakeWindow, &IgnorePresent);
    ASSERT_TRUE(InitializeGfxDevice());
    SetGUIClipRect(Rectf(10, 20, 100, 50));
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_GUIClipTextureMatrix", index));
    Matrix4x4f expected = CalculateGUIClipTextureMatrix(Rectf(10, 20, 100, 50));
    EXPECT_EQ(0, memcmp(expected.GetPtr(), GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(index).GetPtr(), sizeof(Matrix4x4f)));
    EXPECT_EQ(Rectf(10, 20, 100, 50), GetGUIClipRect());
    // Device, caps and clip rectangle are global, so they are put back for the tests that follow.
    DestroyGLESDevice();
    ResetGraphicsCaps();
    SetGUIClipRect(Rectf(0, 0, 0, 0));
}
}

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
TEST(GUIClipTextureTest, TransparentBorderAroundOpaqueInside)
{
    EnsureEngineClassesInitialized();
    Texture2D* texture = InitializeGUIClipTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, InitializeGUIClipTexture()) << "made once";
    ASSERT_EQ(16, texture->GetDataWidth());
    ASSERT_EQ(16, texture->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    // Point filtering keeps the step between 0 and 255 hard, and clamping makes coordinates beyond
    // the texture read the transparent border.
    EXPECT_EQ(GLTextureSettings::kFilterPoint, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(GLTextureSettings::kWrapClamp, texture->GetSettings().m_WrapMode);
    EXPECT_EQ(13, texture->GetHideFlags());
    const uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool border = x == 0 || y == 0 || x == 15 || y == 15;
            ASSERT_EQ(border ? 0 : 255, texels[y * 16 + x]) << x << ", " << y;
        }
}
}

namespace
{
class FixedScreen : public ScreenManagerInterface
{
public:
    int GetWidth() override { return 320; }
    int GetHeight() override { return 480; }
};

// A repaint apply on a device over the fake GL with a 320 x 480 screen.
class GUIClipRepaintTest : public ::testing::Test
{
protected:
    FakeGLES gl;
    ConsoleCapture console;
    FixedScreen screen;
    // The fake GL, console and screen are members, so they exist before this runs and are
    // destroyed only after TearDown has taken the device down.
    void SetUp() override
    {
        InitGUIClipState();
        ResetGraphicsCaps();
        UseGLESGfxDevice(&FakeWindow, &IgnorePresent);
        ASSERT_TRUE(InitializeGfxDevice());
        SetScreenManagerInterface(&screen);
        // The player's window is the screen: the clip's viewport is flipped against it.
        GetRenderManagerWindowRect(m_Window[0], m_Window[1], m_Window[2], m_Window[3]);
        SetRenderManagerWindowRect(0, 0, 320, 480);
    }
    // The screen manager holds a pointer to a member of this fixture, so it is cleared before the
    // fixture goes away.
    void TearDown() override
    {
        SetRenderManagerWindowRect(m_Window[0], m_Window[1], m_Window[2], m_Window[3]);
        SetScreenManagerInterface(nullptr);
        DestroyGLESDevice();
        ResetGraphicsCaps();
        InitGUIClipState();
        SetGUIClipRect(Rectf(0, 0, 0, 0));
    }
    // The screen pixel a clip-local point lands on through the device's projection.
    static Vector2f ToScreen(Vector2f local)
    {
        // Leaves out the view matrix, which the repaint test checks to be the identity. Clip-space
        // y points up and screen y down, hence 1 - y: clip (-1, 1) is pixel (0, 0).
        Vector4f clip = GetGfxDevice().GetProjectionMatrix().MultiplyVector4(Vector4f(local.x, local.y, 0, 1));
        return Vector2f((clip.x / clip.w + 1) * 0.5f * 320, (1 - clip.y / clip.w) * 0.5f * 480);
    }
    static void ExpectNear(Vector2f expected, Vector2f actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-2f);
        EXPECT_NEAR(expected.y, actual.y, 1e-2f);
    }
    int m_Window[4] = {};
};

TEST_F(GUIClipRepaintTest, ClipLocalPixelsLandOnTheClipOnScreen)
{
    InputEvent e;
    e.type = InputEvent::kRepaint;
    GUIClip::Begin(e, e.type);
    // Starts at -1 so that an entry GetViewport did not fill cannot pass for the expected 0.
    int viewport[4] = {-1, -1, -1, -1};
    GetGfxDevice().GetViewport(viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(320, viewport[2]);
    EXPECT_EQ(480, viewport[3]);
    ExpectNear(Vector2f(0, 0), ToScreen(Vector2f(0, 0)));
    ExpectNear(Vector2f(320, 480), ToScreen(Vector2f(320, 480)));
    EXPECT_EQ(0, memcmp(Matrix4x4f::identity.GetPtr(), GetGfxDevice().GetViewMatrix().GetPtr(), sizeof(Matrix4x4f)));

    GUIClip::Push(e, e.type, Rectf(20, 30, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectNear(Vector2f(20, 30), ToScreen(Vector2f(0, 0)));
    ExpectNear(Vector2f(120, 80), ToScreen(Vector2f(100, 50)));
    EXPECT_EQ(Rectf(0, 0, 100, 50), GetGUIClipRect());

    // Scrolled content moves with its scroll offset; the clip texture rect is the visible part.
    GUIClip::Push(e, e.type, Rectf(10, 10, 40, 20), Vector2f(-5, -6), Vector2f(0, 0), false);
    // The origin is 20 + 10 - 5 = 25 across and 30 + 10 - 6 = 34 down.
    ExpectNear(Vector2f(25, 34), ToScreen(Vector2f(0, 0)));
    EXPECT_EQ(Rectf(5, 6, 40, 20), GetGUIClipRect());

    // Other event types leave the device alone.
    Matrix4x4f before = GetGfxDevice().GetProjectionMatrix();
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    GUIClip::Pop(down, down.type);
    // The stack is back at the parent, yet the device still holds the nested clip's projection,
    // because only a repaint applies one.
    EXPECT_EQ(0, memcmp(before.GetPtr(), GetGfxDevice().GetProjectionMatrix().GetPtr(), sizeof(Matrix4x4f)));
}

TEST_F(GUIClipRepaintTest, HostileRectanglesConvertSafely)
{
    InputEvent e;
    e.type = InputEvent::kRepaint;
    // NaN, infinities, sums that overflow a float (3e38 + 3e38) and sizes far beyond an int.
    // Converting such a float to an integer is undefined in C++, so the values have to be limited
    // before they become a viewport.
    const Rectf hostile[] = {Rectf(NAN, NAN, NAN, NAN), Rectf(INFINITY, -INFINITY, INFINITY, INFINITY), Rectf(3e38f, -3e38f, 3e38f, 3e38f),
                             Rectf(-1e20f, 0, 1e30f, -1e30f)};
    for (const Rectf& r : hostile)
    {
        GUIClip::Begin(e, e.type);
        GUIClip::Push(e, e.type, r, Vector2f(NAN, 1e30f), Vector2f(INFINITY, NAN), true);
        // Whatever the rectangle, the clip holds no mouse, and the stack can still be popped and
        // ended.
        EXPECT_FALSE(GUIClip::GetEnabled());
        GUIClip::Pop(e, e.type);
        GUIClip::End(e.type);
    }
}
}
