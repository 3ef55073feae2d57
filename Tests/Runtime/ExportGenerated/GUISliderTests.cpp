// Sliders and scroll bars driven through the GUI manager (Managed/GUISliderFixtures.cs): each
// pass of the fixture leaves (value, GUI.changed, whether a control holds the capture).
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/GUI/GUIManager.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"

namespace
{
struct Pass
{
    float value;
    bool changed;
    bool captured;
};

class GUISliderTest : public GUIScriptTest
{
protected:
    GUISliderTest() : GUIScriptTest("GUISliderFixtureBehaviour") {}

    void Start(int scene, float value)
    {
        int32_t number = scene;
        void* arguments[] = {&number, &value};
        Call("Set", arguments);
    }

    // The pass of the event itself (the manager runs a layout pass before it).
    Pass EventPass()
    {
        std::vector<float> values = TakeFloats();
        EXPECT_EQ(6u, values.size()) << "a layout pass and the event's";
        if (values.size() < 3)
            return Pass{-1, false, false};
        size_t last = values.size() - 3;
        return Pass{values[last], values[last + 1] != 0, values[last + 2] != 0};
    }
    Pass SendAndTake(int type, float x) { Send(type, x, 10); return EventPass(); }
    Pass RepaintAndTake() { Repaint(); return EventPass(); }
};
}   // namespace

// 0..100 over 190 free pixels: 1.9 pixels a value. A touch in the track puts the thumb's middle
// under the finger and starts a drag; a touch on the thumb only starts a drag.
TEST_F(GUISliderTest, ATouchInTheTrackJumpsAndATouchOnTheThumbOnlyDrags)
{
    Start(0, 0);
    Pass down = SendAndTake(InputEvent::kMouseDown, 100);
    EXPECT_NEAR(50.0f, down.value, 1e-4f) << "(100 - 5) / 1.9";
    EXPECT_TRUE(down.changed);
    EXPECT_TRUE(down.captured);
    Pass drag = SendAndTake(InputEvent::kMouseDrag, 119);
    EXPECT_NEAR(60.0f, drag.value, 1e-4f) << "19 pixels are 10";
    EXPECT_TRUE(drag.changed);
    Pass up = SendAndTake(InputEvent::kMouseUp, 119);
    EXPECT_NEAR(60.0f, up.value, 1e-4f);
    EXPECT_FALSE(up.captured);

    // The thumb of 60 stands at 114..124.
    Pass onThumb = SendAndTake(InputEvent::kMouseDown, 120);
    EXPECT_NEAR(60.0f, onThumb.value, 1e-4f);
    EXPECT_FALSE(onThumb.changed);
    EXPECT_TRUE(onThumb.captured);
    Pass dragged = SendAndTake(InputEvent::kMouseDrag, 139);
    EXPECT_NEAR(70.0f, dragged.value, 1e-4f);
    Pass far = SendAndTake(InputEvent::kMouseDrag, 600);
    EXPECT_EQ(100.0f, far.value) << "clamped to the end";
    SendAndTake(InputEvent::kMouseUp, 600);
}

TEST_F(GUISliderTest, ASliderWhoseEndsAreEqualIgnoresTouches)
{
    Start(2, 50);
    Pass down = SendAndTake(InputEvent::kMouseDown, 150);
    EXPECT_EQ(50.0f, down.value);
    EXPECT_FALSE(down.changed);
    EXPECT_FALSE(down.captured);
    Pass repaint = RepaintAndTake();
    EXPECT_EQ(50.0f, repaint.value);
}

// A finger held in the trough after the thumb pages by 0.9 of the size at once, again after
// 250 ms, then every 30 ms at most once a repaint, and stops when the thumb reaches the finger.
// Only the engine's (virtual) real time moves here: a repeat timed by the wall clock would stall,
// as it did when a clock or daylight-saving change set that clock back.
TEST_F(GUISliderTest, AHeldTroughPagesAtOnceAfter250MsThenEvery30Ms)
{
    Start(1, 0);
    Pass down = SendAndTake(InputEvent::kMouseDown, 190);
    EXPECT_NEAR(18.0f, down.value, 1e-4f);
    EXPECT_TRUE(down.changed);
    struct Step
    {
        double advance;
        float value;
    };
    const Step steps[] = {
        {0.0, 18},    {0.249, 18}, {0.002, 36},   // the first repeat waits 250 ms
        {0.029, 36},  {0.002, 54}, {0.0, 54},     // then 30 ms, once per repaint
        {0.031, 72},  {0.031, 80}, {0.031, 80},   // never past 100 - 20; the thumb reached the finger
    };
    for (const Step& step : steps)
    {
        clock.Advance(step.advance);
        Pass pass = RepaintAndTake();
        EXPECT_NEAR(step.value, pass.value, 1e-4f) << "after " << step.advance;
    }
    EXPECT_FALSE(RepaintAndTake().captured) << "the thumb under the finger ends the paging";
}

// Reversed ends (100 at the left): the arrows step the other way, and the value stays in
// [0, 100 - 20]. A held arrow steps at its first repaint, after 250 ms, then every 30 ms.
TEST_F(GUISliderTest, ReversedArrowsStepTheOtherWayWithinTheRange)
{
    Start(3, 50);
    Pass down = SendAndTake(InputEvent::kMouseDown, 5);
    EXPECT_EQ(50.0f, down.value) << "the press itself does not step";
    EXPECT_TRUE(down.captured);
    Pass first = RepaintAndTake();
    EXPECT_NEAR(60.0f, first.value, 1e-4f) << "the left arrow adds on a reversed bar";
    EXPECT_TRUE(first.changed);
    EXPECT_NEAR(60.0f, RepaintAndTake().value, 1e-4f);
    clock.Advance(0.251);
    EXPECT_NEAR(70.0f, RepaintAndTake().value, 1e-4f);
    clock.Advance(0.031);
    EXPECT_NEAR(80.0f, RepaintAndTake().value, 1e-4f);
    clock.Advance(0.031);
    EXPECT_NEAR(80.0f, RepaintAndTake().value, 1e-4f) << "clamped to 100 - 20";
    Pass up = SendAndTake(InputEvent::kMouseUp, 5);
    EXPECT_FALSE(up.captured);

    Start(3, 10);
    SendAndTake(InputEvent::kMouseDown, 215);
    EXPECT_NEAR(0.0f, RepaintAndTake().value, 1e-4f) << "the right arrow takes away, down to 0";
    SendAndTake(InputEvent::kMouseUp, 215);
}
