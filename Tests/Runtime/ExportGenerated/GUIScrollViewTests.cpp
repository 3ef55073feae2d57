// Groups and scroll views driven through the GUI manager (Managed/GUIScrollViewFixtures.cs).
#include <gtest/gtest.h>
#include <vector>
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"

namespace
{
class GUIScrollViewTest : public GUIScriptTest
{
protected:
    GUIScrollViewTest() : GUIScriptTest("GUIScrollViewFixtureBehaviour") {}

    void Start(int scene, float width = 80, float height = 80, float x = 0, float y = 0)
    {
        int32_t number = scene;
        void* arguments[] = {&number, &width, &height, &x, &y};
        Call("Set", arguments);
    }

    // What the event's own pass recorded (its layout pass came first and recorded as many).
    std::vector<float> EventPass()
    {
        std::vector<float> values = TakeFloats();
        EXPECT_EQ(0u, values.size() % 2);
        return std::vector<float>(values.begin() + values.size() / 2, values.end());
    }
};
}   // namespace

// Which bars the content needs, seen in how the returned position is clamped: a shown bar
// limits its axis to the content beyond the clip, a missing one answers 0. The clip loses
// 10 pixels for each bar, and a bar can make the other one needed.
TEST_F(GUIScrollViewTest, TheBarsShownFollowTheContentAndTheOtherBar)
{
    struct Case
    {
        float width, height;
        float x, y;
    };
    const Case cases[] = {
        {80, 80, 0, 0},    // fits: no bar, (0, 0)
        {150, 85, 50, 0},  // wider: the horizontal bar alone (85 fits the 90 left)
        {150, 95, 60, 5},  // wider, and too tall once the horizontal bar took its 10
        {95, 150, 5, 60},  // taller, and too wide once the vertical bar took its 10
        {85, 150, 0, 50},  // taller: the vertical bar alone
    };
    for (const Case& c : cases)
    {
        Start(0, c.width, c.height, 1000, 1000);
        Send(InputEvent::kMouseDown, 500, 500);
        std::vector<float> pass = EventPass();
        ASSERT_EQ(4u, pass.size());
        EXPECT_EQ(c.x, pass[2]) << c.width << " x " << c.height;
        EXPECT_EQ(c.y, pass[3]) << c.width << " x " << c.height;
    }
}

// The six IDs of the two bars are taken whether the bars show or not, in layout passes too, so
// the control after the view keeps its ID.
TEST_F(GUIScrollViewTest, AViewTakesSixIDsForItsBarsShownOrNot)
{
    Start(0);
    Repaint();
    std::vector<float> first = TakeFloats();
    ASSERT_EQ(8u, first.size());
    EXPECT_EQ(8.0f, first[1] - first[0]) << "the view, its six bar IDs, then the next control";
    EXPECT_EQ(first[1], first[5]) << "the layout pass and the repaint agree";
    Start(0, 400, 400);
    Repaint();
    std::vector<float> barred = TakeFloats();
    ASSERT_EQ(8u, barred.size());
    EXPECT_EQ(first[1], barred[1]);
    EXPECT_EQ(first[1], barred[5]);
}

// The wheel moves the content by 20 times its delta, in the view under the pointer; where two
// views are nested the inner one closes first and takes it.
TEST_F(GUIScrollViewTest, TheWheelScrollsTheInnerOfNestedViews)
{
    Start(1);
    Send(InputEvent::kScrollWheel, 10, 10, 0, 1.5f);
    TakeFloats();
    Repaint();
    std::vector<float> pass = EventPass();
    ASSERT_EQ(2u, pass.size());
    EXPECT_EQ(0.0f, pass[0]) << "the outer view";
    EXPECT_EQ(30.0f, pass[1]) << "the inner view";

    Send(InputEvent::kScrollWheel, 95, 80, 0, 1.5f);
    TakeFloats();
    Repaint();
    pass = EventPass();
    ASSERT_EQ(2u, pass.size());
    EXPECT_EQ(30.0f, pass[0]) << "below the inner view the outer one scrolls";
    EXPECT_EQ(30.0f, pass[1]);
}

// A target wider than the view: the view moves to its right edge and then back to its left one,
// which stays visible.
TEST_F(GUIScrollViewTest, ScrollToARectWiderThanTheViewShowsItsLeftEdge)
{
    Start(2);
    Call("AskScrollTo");
    Repaint();
    std::vector<float> pass = EventPass();
    ASSERT_EQ(2u, pass.size());
    EXPECT_EQ(50.0f, pass[0]);
    EXPECT_EQ(0.0f, pass[1]);
}

// Controls inside a group take their coordinates from its corner.
TEST_F(GUIScrollViewTest, AGroupMovesTheOriginOfItsControls)
{
    Start(3);
    Send(InputEvent::kMouseDown, 60, 60);
    TakeFloats();
    Send(InputEvent::kMouseUp, 60, 60);
    EXPECT_EQ((std::vector<float>{0, 1}), TakeFloats()) << "the release inside fires the button";
    Send(InputEvent::kMouseDown, 10, 10);
    Send(InputEvent::kMouseUp, 10, 10);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), TakeFloats()) << "outside the group nothing fires";
}

// A pass that leaves through ExitGUI inside a scroll view leaves no open view for the next pass
// to find (it would scroll a view that is gone, and the open views would pile up).
TEST_F(GUIScrollViewTest, APassEndedInsideAViewLeavesNoOpenViewBehind)
{
    Start(4);
    Send(InputEvent::kMouseDown, 10, 10);
    Send(InputEvent::kMouseUp, 10, 10);
    Repaint();
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1, 1, 1}), TakeFloats()) << "every pass begins with no open view";
}
