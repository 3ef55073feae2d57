// MonoBehaviour::DoGUI: one engine event through a behaviour's OnGUI inside the script-side pass
// frame (Managed/GUIBehaviourFixtures.cs).
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
class GUIBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", RunManagedMethod(FixtureName(), "Clear"));
        behaviour = AddFixtureBehaviour(FixtureName(), "gui", m_Created);
        ASSERT_NE(nullptr, behaviour);
    }
    void TearDown() override
    {
        for (int32_t instanceID : m_Created)
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        RunManagedMethod(FixtureName(), "Clear");
    }
    virtual const char* FixtureName() const { return "GUIFixtureBehaviour"; }

    static void Set(int throwKind, bool withLabel)
    {
        int32_t kind = throwKind;
        MonoBoolean label = withLabel ? 1 : 0;
        void* arguments[] = {&kind, &label};
        ASSERT_EQ("", RunManagedMethod("GUIFixtureBehaviour", "Set", arguments));
    }

    // The control IDs the OnGUI calls got since the last call.
    std::vector<int32_t> TakeIDs()
    {
        EXPECT_EQ("", RunManagedMethod(FixtureName(), "Take"));
        MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
        if (array == nullptr)
            return {};
        const int32_t* ids = ScriptingArrayElements<int32_t>(array);
        return std::vector<int32_t>(ids, ids + mono_array_length(array));
    }

    bool Dispatch(int type, float x = 10, float y = 10)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        return behaviour->DoGUI(event, 1, 1, false, 0);
    }

    MonoBehaviour* behaviour = nullptr;
    std::vector<int32_t> m_Created;
};
}   // namespace

TEST_F(GUIBehaviourTest, OnGUIRunsAndItsControlsKeepTheirIDsFromLayoutToRepaint)
{
    EXPECT_FALSE(Dispatch(InputEvent::kLayout));
    std::vector<int32_t> layout = TakeIDs();
    EXPECT_FALSE(Dispatch(InputEvent::kRepaint));
    std::vector<int32_t> repaint = TakeIDs();
    ASSERT_EQ(2u, layout.size());
    EXPECT_GT(layout[0], 0);
    EXPECT_NE(layout[0], layout[1]);
    EXPECT_EQ(layout, repaint);
}

TEST_F(GUIBehaviourTest, AnEventTheScriptUsesComesBackUsed)
{
    EXPECT_TRUE(Dispatch(InputEvent::kMouseDown));
    EXPECT_FALSE(Dispatch(InputEvent::kMouseUp));
}

// ExitGUI ends the pass quietly and the event counts as used only when it was; any other
// exception is reported and the event is not used.
TEST_F(GUIBehaviourTest, ExitGUIEndsThePassQuietlyAndOtherExceptionsAreReported)
{
    Set(1, false);
    EXPECT_TRUE(Dispatch(InputEvent::kMouseDown));
    EXPECT_FALSE(Dispatch(InputEvent::kRepaint));
    Set(2, false);
    {
        ExpectReport broken("broken OnGUI");
        EXPECT_FALSE(Dispatch(InputEvent::kMouseDown));
    }
    // The pass after an exception starts cleanly.
    Set(0, false);
    TakeIDs();
    EXPECT_FALSE(Dispatch(InputEvent::kRepaint));
    EXPECT_EQ(2u, TakeIDs().size());
}

// The player's dispatch: a queued press reaches OnGUI through the GUI manager, after its layout
// pass, with the same control IDs in both.
TEST_F(GUIBehaviourTest, TheGUIManagerRunsOnGUIThroughThePlayersDispatch)
{
    const bool madeManager = GetGUIManager() == nullptr;
    if (madeManager)
        GUIManager::Create();
    SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
    GUIManager& manager = *GetGUIManager();
    manager.AddGUIScript(*behaviour);
    InputEvent press;
    press.type = InputEvent::kMouseDown;
    press.mousePositionX = 10;
    press.mousePositionY = 10;
    manager.QueueEvent(press);
    manager.ProcessInputEvents();
    std::vector<int32_t> ids = TakeIDs();
    manager.RemoveGUIScript(*behaviour);
    SetGUIDispatchCalls(nullptr);
    if (madeManager)
        GUIManager::Destroy();
    ASSERT_EQ(4u, ids.size()) << "a layout pass and the press";
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[1], ids[3]);
}

namespace
{
// GUIButtonFixtureBehaviour: each pass leaves (button result, capture control after it).
class GUIButtonTest : public GUIBehaviourTest
{
protected:
    const char* FixtureName() const override { return "GUIButtonFixtureBehaviour"; }
};
}   // namespace

// A press inside and a release outside: the release ends the capture and is used, but the
// button does not fire. A release with no capture is left alone.
TEST_F(GUIButtonTest, AReleaseOutsideEndsTheCaptureWithoutFiring)
{
    EXPECT_TRUE(Dispatch(InputEvent::kMouseDown, 10, 10));
    std::vector<int32_t> down = TakeIDs();
    ASSERT_EQ(2u, down.size());
    EXPECT_EQ(0, down[0]);
    EXPECT_GT(down[1], 0) << "the pressed button holds the capture";

    EXPECT_TRUE(Dispatch(InputEvent::kMouseUp, 200, 200));
    EXPECT_EQ((std::vector<int32_t>{0, 0}), TakeIDs());

    EXPECT_FALSE(Dispatch(InputEvent::kMouseUp, 10, 10));
    EXPECT_EQ((std::vector<int32_t>{0, 0}), TakeIDs());
    // A press outside neither captures nor uses the event.
    EXPECT_FALSE(Dispatch(InputEvent::kMouseDown, 60, 10));
    EXPECT_EQ((std::vector<int32_t>{0, 0}), TakeIDs());
}

// Queued with the GUI manager, a press and a release inside fire the button exactly once, with
// the label in front of it taking no control ID and leaving its tooltip.
TEST_F(GUIButtonTest, APressAndReleaseInsideFireOnceThroughTheGUIManager)
{
    const bool madeManager = GetGUIManager() == nullptr;
    if (madeManager)
        GUIManager::Create();
    SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
    GUIManager& manager = *GetGUIManager();
    manager.AddGUIScript(*behaviour);

    InputEvent event;
    event.mousePositionX = 10;
    event.mousePositionY = 10;
    event.type = InputEvent::kMouseDown;
    manager.QueueEvent(event);
    manager.ProcessInputEvents();
    std::vector<int32_t> plain = TakeIDs();

    bool label = true;
    void* arguments[] = {&label};
    ASSERT_EQ("", RunManagedMethod("GUIButtonFixtureBehaviour", "SetLabel", arguments));
    event.type = InputEvent::kMouseUp;
    manager.QueueEvent(event);
    manager.ProcessInputEvents();
    std::vector<int32_t> release = TakeIDs();
    ASSERT_EQ("", RunManagedMethod("GUIButtonFixtureBehaviour", "TooltipOfLastPass"));
    MonoString* tooltip = reinterpret_cast<MonoString*>(LastManagedResult());

    manager.RemoveGUIScript(*behaviour);
    SetGUIDispatchCalls(nullptr);
    if (madeManager)
        GUIManager::Destroy();

    // Each event: its layout pass, then the event's own.
    ASSERT_EQ(4u, plain.size());
    EXPECT_EQ(0, plain[2]);
    const int32_t buttonID = plain[3];
    EXPECT_GT(buttonID, 0);
    ASSERT_EQ(4u, release.size());
    EXPECT_EQ(buttonID, release[1]) << "the layout pass keeps the capture";
    EXPECT_EQ(1, release[2]) << "fired on the release inside";
    EXPECT_EQ(0, release[3]);
    EXPECT_EQ(0, release[0]);
    ASSERT_NE(nullptr, tooltip);
    char* text = mono_string_to_utf8(tooltip);
    EXPECT_STREQ("tip", text);
    mono_free(text);
}
