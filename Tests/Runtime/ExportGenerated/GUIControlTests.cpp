// Repeat buttons, toggles, toolbars and selection grids in a behaviour's OnGUI, fed with events
// queued with the GUI manager (Managed/GUIControlFixtures.cs), and the grid and texture helpers.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
constexpr const char* kFixture = "GUIControlFixtureBehaviour";
enum Control
{
    kRepeatButton = 0,
    kToggle = 1,
    kToolbar = 2,
    kSelectionGrid = 3
};

// What one OnGUI pass left (GUIControlFixtureBehaviour.passes).
struct Pass
{
    int type, result;
    bool changed;
    int capture;
    bool used;
};

class GUIControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
        behaviour = AddFixtureBehaviour(kFixture, "controls", m_Created);
        ASSERT_NE(nullptr, behaviour);
        m_MadeManager = GetGUIManager() == nullptr;
        if (m_MadeManager)
            GUIManager::Create();
        SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
        GetGUIManager()->AddGUIScript(*behaviour);
    }
    void TearDown() override
    {
        RunManagedMethod(kFixture, "Clear");
        if (GUIManager* manager = GetGUIManager())
        {
            // Lift any finger the test left down.
            if (manager->AnyTouchesOnScreen())
                Queue(InputEvent::kMouseUp, -1000, -1000);
            manager->RemoveGUIScript(*behaviour);
        }
        SetGUIDispatchCalls(nullptr);
        if (m_MadeManager)
            GUIManager::Destroy();
        for (int32_t instanceID : m_Created)
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        RunManagedMethod(kFixture, "Clear");
        ResetGUIStyleGlobals();
        // The repaints cached text layouts of the control labels.
        TextMeshGenerator2::Flush();
    }

    static void Set(Control control, bool value = false, int selected = 0, int xCount = 3, bool disabled = false)
    {
        int32_t which = control, selection = selected, columns = xCount;
        MonoBoolean toggle = value ? 1 : 0, disable = disabled ? 1 : 0;
        void* arguments[] = {&which, &toggle, &selection, &columns, &disable};
        ASSERT_EQ("", RunManagedMethod(kFixture, "Set", arguments));
    }

    // The passes since the last call, without the layout passes the manager runs first.
    static std::vector<Pass> Take()
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "Take"));
        MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
        std::vector<Pass> passes;
        if (array == nullptr)
            return passes;
        const int32_t* v = ScriptingArrayElements<int32_t>(array);
        for (size_t i = 0; i + 5 <= mono_array_length(array); i += 5)
            if (v[i] != InputEvent::kLayout)
                passes.push_back({v[i], v[i + 1], v[i + 2] != 0, v[i + 3], v[i + 4] != 0});
        return passes;
    }

    // One event through the manager; the pass of the event itself.
    static Pass Queue(int type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        GetGUIManager()->QueueEvent(event);
        GetGUIManager()->ProcessInputEvents();
        std::vector<Pass> passes = Take();
        EXPECT_EQ(1u, passes.size()) << "event " << type;
        return passes.empty() ? Pass{-1, -99, false, -1, false} : passes.back();
    }

    static Pass Repaint()
    {
        GetGUIManager()->Repaint();
        std::vector<Pass> passes = Take();
        EXPECT_EQ(1u, passes.size()) << "repaint";
        return passes.empty() ? Pass{-1, -99, false, -1, false} : passes.back();
    }

    MonoBehaviour* behaviour = nullptr;
    std::vector<int32_t> m_Created;
    bool m_MadeManager = false;
};
}   // namespace

// Held inside, a repeat button answers true on each repaint and on nothing else; the release
// inside answers true once more and ends the capture; a release outside does not.
TEST_F(GUIControlTest, AHeldRepeatButtonIsTrueOncePerRepaint)
{
    Set(kRepeatButton);
    Pass down = Queue(InputEvent::kMouseDown, 10, 10);
    EXPECT_EQ(0, down.result);
    EXPECT_GT(down.capture, 0);
    EXPECT_TRUE(down.used);
    const int id = down.capture;
    for (int i = 0; i < 3; ++i)
    {
        Pass repaint = Repaint();
        EXPECT_EQ(1, repaint.result) << "repaint " << i;
        EXPECT_EQ(id, repaint.capture);
    }
    EXPECT_EQ(0, Queue(InputEvent::kMouseDrag, 12, 12).result) << "a drag is not a repeat";
    Pass up = Queue(InputEvent::kMouseUp, 12, 12);
    EXPECT_EQ(1, up.result);
    EXPECT_EQ(0, up.capture);
    EXPECT_TRUE(up.used);
    EXPECT_EQ(0, Repaint().result) << "released";

    Queue(InputEvent::kMouseDown, 10, 10);
    Pass away = Queue(InputEvent::kMouseDrag, 80, 80);
    EXPECT_EQ(0, Repaint().result) << "held, but the finger left the button";
    Pass outside = Queue(InputEvent::kMouseUp, 80, 80);
    EXPECT_EQ(0, outside.result);
    EXPECT_EQ(0, outside.capture);
    EXPECT_FALSE(away.changed || outside.changed) << "buttons change nothing";
}

// A toggle answers the inverse once, for the release inside, and sets changed; a release outside
// keeps the value, and the press alone changes nothing.
TEST_F(GUIControlTest, AToggleReleasedInsideAnswersTheInverseOnce)
{
    struct Case
    {
        bool value;
        float upX;
        int expected;
        bool changed;
    } cases[] = {
        {false, 20, 1, true},
        {true, 20, 0, true},
        {false, 200, 0, false},
        {true, 200, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " released at " << c.upX);
        Set(kToggle, c.value);
        Pass down = Queue(InputEvent::kMouseDown, 10, 10);
        EXPECT_EQ(c.value ? 1 : 0, down.result);
        EXPECT_FALSE(down.changed);
        EXPECT_GT(down.capture, 0);
        EXPECT_TRUE(down.used);
        Pass up = Queue(InputEvent::kMouseUp, c.upX, 10);
        EXPECT_EQ(c.expected, up.result);
        EXPECT_EQ(c.changed, up.changed);
        EXPECT_EQ(0, up.capture);
        EXPECT_TRUE(up.used);
        // The script did not store the result, so the next pass shows the old value.
        Pass repaint = Repaint();
        EXPECT_EQ(c.value ? 1 : 0, repaint.result);
        EXPECT_FALSE(repaint.changed);
    }
}

// A toolbar of three 10 px apart (0..93, 103..197, 207..300): a press on the first and a release
// in the gap answers the nearer button; 4000 px away answers -1; both count as a change.
TEST_F(GUIControlTest, AToolbarReleasedBetweenButtonsAnswersTheNearerOne)
{
    struct Case
    {
        float upX, upY;
        int expected;
    } cases[] = {
        {50, 10, 0}, {150, 10, 1}, {199, 10, 1}, {205, 10, 2}, {250, 400, 2}, {4300, 10, -1}, {150, 4010, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "released at " << c.upX << ", " << c.upY);
        Set(kToolbar, false, 0);
        Pass down = Queue(InputEvent::kMouseDown, 50, 10);
        EXPECT_GT(down.capture, 0);
        EXPECT_TRUE(down.used);
        EXPECT_EQ(0, down.result);
        Pass up = Queue(InputEvent::kMouseUp, c.upX, c.upY);
        EXPECT_EQ(c.expected, up.result);
        EXPECT_TRUE(up.changed) << "also for the same or no button";
        EXPECT_EQ(0, up.capture);
        EXPECT_TRUE(up.used);
    }
    // A press in a gap still starts a choice (the nearest button); one on no button at all
    // cannot happen inside the toolbar. A press outside takes nothing.
    Pass gap = Queue(InputEvent::kMouseDown, 98, 10);
    EXPECT_GT(gap.capture, 0);
    Queue(InputEvent::kMouseUp, 98, 10);
    Pass outside = Queue(InputEvent::kMouseDown, 50, 40);
    EXPECT_EQ(0, outside.capture);
    EXPECT_FALSE(outside.used);
    EXPECT_EQ(0, Repaint().result) << "the repaint draws and keeps the selection";
}

// A grid of six in three columns: the release picks the cell in its row and column.
TEST_F(GUIControlTest, ASelectionGridPicksTheCellUnderTheRelease)
{
    Set(kSelectionGrid, false, 1, 3);
    Queue(InputEvent::kMouseDown, 250, 50);
    Pass up = Queue(InputEvent::kMouseUp, 250, 50);
    EXPECT_EQ(5, up.result);
    EXPECT_TRUE(up.changed);
    Set(kSelectionGrid, false, 1, 2);
    Queue(InputEvent::kMouseDown, 10, 5);
    EXPECT_EQ(0, Queue(InputEvent::kMouseUp, 10, 5).result);
}

// A grid without columns would divide by zero: it reports it and keeps its selection, taking
// neither the press nor the capture.
TEST_F(GUIControlTest, ASelectionGridWithoutColumnsKeepsItsSelection)
{
    for (int xCount : {0, -2})
    {
        Set(kSelectionGrid, false, 4, xCount);
        ExpectReport report(xCount == 0 ? "A selection grid needs an xCount of 1 or more (got 0)" : "A selection grid needs an xCount of 1 or more (got -2)");
        Pass down = Queue(InputEvent::kMouseDown, 10, 10);
        EXPECT_EQ(4, down.result);
        EXPECT_EQ(0, down.capture);
        EXPECT_FALSE(down.used);
        EXPECT_FALSE(down.changed);
    }
}

// With GUI.enabled false no control takes the mouse: no capture, no use, no change; the
// repaint still runs the control (drawn dimmed by the disabled style state).
TEST_F(GUIControlTest, DisabledControlsIgnoreTheMouse)
{
    for (Control control : {kRepeatButton, kToggle, kToolbar, kSelectionGrid})
    {
        SCOPED_TRACE(testing::Message() << "control " << control);
        Set(control, true, 1, 3, true);
        Pass down = Queue(InputEvent::kMouseDown, 10, 10);
        EXPECT_EQ(0, down.capture);
        EXPECT_FALSE(down.used);
        Pass up = Queue(InputEvent::kMouseUp, 10, 10);
        EXPECT_FALSE(up.used);
        EXPECT_FALSE(up.changed);
        const int kept = control == kToggle ? 1 : control == kRepeatButton ? 0 : 1;
        EXPECT_EQ(kept, up.result);
        // The pass's end resets the GUI globals (the windows draw from a clean state), so the
        // disabled flag is not left over for the test to read.
        Pass repaint = Repaint();
        EXPECT_EQ(InputEvent::kRepaint, repaint.type);
    }
}

TEST(GUIControlHelpers, GridSpacingTakesTheLargerOfNeighbouringMargins)
{
    EXPECT_MANAGED_PASS("GUIControlTests", "GridSpacingTakesTheLargerOfNeighbouringMargins");
}

TEST(GUIControlHelpers, GridRectsSnapAndWrap) { EXPECT_MANAGED_PASS("GUIControlTests", "GridRectsSnapAndWrap"); }

TEST(GUIControlHelpers, GridSelectionFindsTheNearestWithinTheLimit)
{
    EXPECT_MANAGED_PASS("GUIControlTests", "GridSelectionFindsTheNearestWithinTheLimit");
}

TEST(GUIControlHelpers, ControlsOutsideOnGUIThrow) { EXPECT_MANAGED_PASS("GUIControlTests", "ControlsOutsideOnGUIThrow"); }

TEST(GUIControlHelpers, TexturesFitCropOrStretch)
{
    EXPECT_MANAGED_PASS("GUIControlTests", "TexturesFitCropOrStretch");
    ResetGUIStyleGlobals();
}
