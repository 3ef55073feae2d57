// In-game windows through the GUI manager and the player's dispatch (Managed/GUIWindowFixtures.cs):
// the engine's windows pass hands each event to one window, and the behaviour at the windows'
// place lays them out and paints them.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
class GUIWindowTest : public GUIScriptTest
{
protected:
    GUIWindowTest() : GUIScriptTest("GUIWindowFixtureBehaviour") {}

    void Set(bool drag, bool dragInOnGUI, bool focusThird)
    {
        MonoBoolean a = drag, b = dragInOnGUI, c = focusThird;
        void* arguments[] = {&a, &b, &c};
        Call("Set", arguments);
    }
    // Depths of windows 1, 2, 3 and the focused window.
    std::vector<float> Depths() { return TakeFloats("Depths"); }
    // The window IDs in the order their functions ran, with their focus flags.
    static std::vector<float> Calls(const std::vector<float>& log, std::vector<float>* focus = nullptr)
    {
        std::vector<float> ids;
        for (size_t i = 0; i + 2 < log.size(); i += 3)
        {
            ids.push_back(log[i]);
            if (focus != nullptr)
                focus->push_back(log[i + 1]);
        }
        return ids;
    }
};
}   // namespace

// A touch focuses the front window under it (the smallest depth) and renumbers all depths
// 0, 1, 2 ... with it first and the others in their old order; a touch outside every window
// leaves none focused and the depths as they were.
TEST_F(GUIWindowTest, ATouchFocusesTheFrontWindowAndRenumbersTheDepths)
{
    Repaint();
    EXPECT_EQ((std::vector<float>{0, 1, 2, -1}), Depths()) << "new windows stack behind each other";
    struct Case
    {
        float x, y;
        std::vector<float> depths;
    };
    const Case cases[] = {
        {120, 120, {1, 0, 2, 2}},  // window 2 alone
        {60, 60, {1, 0, 2, 2}},    // 1 and 2 overlap: 2 stands in front
        {20, 20, {0, 1, 2, 1}},    // window 1 alone
        {60, 60, {0, 1, 2, 1}},    // now 1 stands in front
        {310, 10, {1, 2, 0, 3}},   // the others keep their order behind 3
        {500, 500, {1, 2, 0, -1}}, // outside every window
    };
    for (const Case& c : cases)
    {
        TakeFloats();
        Send(InputEvent::kMouseDown, c.x, c.y);
        EXPECT_EQ(c.depths, Depths()) << c.x << ", " << c.y;
        std::vector<float> log = TakeFloats();
        // The layout runs every window; the touch then reaches only the focused one.
        ASSERT_GE(log.size(), 9u);
        std::vector<float> touched(log.begin() + 9, log.end());
        if (c.depths[3] < 0)
            EXPECT_TRUE(touched.empty());
        else
            EXPECT_EQ((std::vector<float>{c.depths[3], 1, 0}), touched) << "the focused window gets the touch";
        Send(InputEvent::kMouseUp, c.x, c.y);
    }
}

// A drag that began on a window keeps reaching it through the focus while the pointer is
// outside it, and DoWindow returns the dragged rectangle once.
TEST_F(GUIWindowTest, ADragReachesItsWindowOutsideItAndIsReturnedOnce)
{
    Set(true, false, false);
    Repaint();
    Send(InputEvent::kMouseDown, 10, 10);
    TakeFloats();
    TakeFloats("TakeRects");
    Send(InputEvent::kMouseDrag, 500, 300);
    std::vector<float> log = TakeFloats();
    ASSERT_EQ(12u, log.size());
    EXPECT_EQ((std::vector<float>{1, 1, 3}), std::vector<float>(log.begin() + 9, log.end())) << "window 1 got the drag";
    EXPECT_EQ((std::vector<float>{0, 0}), TakeFloats("TakeRects")) << "the window took the drag before the behaviour saw it";
    Repaint();
    std::vector<float> rects = TakeFloats("TakeRects");
    ASSERT_EQ(4u, rects.size());
    EXPECT_EQ(490.0f, rects[0]);
    EXPECT_EQ(290.0f, rects[1]);
    EXPECT_EQ(0.0f, rects[2]) << "the next call returns the caller's rectangle";
    EXPECT_EQ(0.0f, rects[3]);
    Send(InputEvent::kMouseUp, 500, 300);
}

// Windows paint from the back (largest depth) to the front, the focused one with its focus;
// FocusWindow changes the focus but not the order.
TEST_F(GUIWindowTest, WindowsPaintBackToFrontAndFocusKeepsTheOrder)
{
    Repaint();
    Send(InputEvent::kMouseDown, 120, 120);
    Send(InputEvent::kMouseUp, 120, 120);
    TakeFloats();
    Repaint();
    std::vector<float> focus;
    std::vector<float> calls = Calls(TakeFloats(), &focus);
    ASSERT_EQ(6u, calls.size());
    EXPECT_EQ((std::vector<float>{3, 1, 2}), std::vector<float>(calls.begin() + 3, calls.end())) << "2 was touched last";
    EXPECT_EQ((std::vector<float>{0, 0, 1}), std::vector<float>(focus.begin() + 3, focus.end()));

    Set(false, false, true);
    Repaint();
    focus.clear();
    calls = Calls(TakeFloats(), &focus);
    ASSERT_EQ(6u, calls.size());
    EXPECT_EQ((std::vector<float>{3, 1, 2}), std::vector<float>(calls.begin() + 3, calls.end()));
    EXPECT_EQ((std::vector<float>{1, 0, 0}), std::vector<float>(focus.begin() + 3, focus.end()));
}

TEST_F(GUIWindowTest, DragWindowOutsideAWindowLogsAnError)
{
    Set(false, true, false);
    ExpectReport outside("DragWindow can only be called inside a window function");
    Repaint();
}

// A window's drag area keeps its state with the window: a slider whose control ID is the drag
// area's + 100 keeps its own drag state, so dragging it works.
TEST_F(GUIWindowTest, ADragAreaLeavesTheStateOfAControl100IDsLaterAlone)
{
    Call("PutSliderInThird");
    Repaint();
    std::vector<float> slider = TakeFloats("Slider");
    ASSERT_EQ(2u, slider.size());
    ASSERT_EQ(100.0f, slider[1]) << "the slider's ID is the drag area's + 100";
    Send(InputEvent::kMouseDown, 325, 10);
    EXPECT_NEAR(50.0f, TakeFloats("Slider")[0], 1e-4f) << "(25 - 5) / 0.4";
    Send(InputEvent::kMouseDrag, 335, 10);
    EXPECT_NEAR(75.0f, TakeFloats("Slider")[0], 1e-4f) << "10 pixels are 25";
    Send(InputEvent::kMouseUp, 335, 10);
}

// BringWindowToBack and ...ToFront put a window beyond the current extremes, and the next touch
// renumbers even when it hits no window. An unknown ID is reported and changes nothing.
TEST_F(GUIWindowTest, BringingAWindowToTheBackOrFrontRenumbersAtTheNextTouch)
{
    Repaint();
    auto bring = [&](int32_t id) {
        void* arguments[] = {&id};
        Call("Bring", arguments);
        Repaint();
    };
    bring(1);
    EXPECT_EQ((std::vector<float>{3, 1, 2, -1}), Depths());
    Send(InputEvent::kMouseDown, 500, 500);
    EXPECT_EQ((std::vector<float>{2, 0, 1, -1}), Depths()) << "renumbered without a hit";
    Send(InputEvent::kMouseUp, 500, 500);
    bring(-3);
    EXPECT_EQ((std::vector<float>{2, 0, -1, -1}), Depths());
    {
        ExpectReport unknown("Unable to find a window with the ID 9");
        bring(9);
    }
    EXPECT_EQ((std::vector<float>{2, 0, -1, -1}), Depths());
}
