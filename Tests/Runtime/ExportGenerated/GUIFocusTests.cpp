// Keyboard focus, Tab search, named controls and control states of the managed GUI
// (Managed/GUIFocusFixtures.cs), and a Tab key queued with the GUI manager.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
using GUIFocus = GUIManagerTest;
}   // namespace

TEST_F(GUIFocus, TabMovesTheFocusAndWrapsAtTheEnds) { EXPECT_MANAGED_PASS("GUIFocusTests", "TabMovesTheFocusAndWrapsAtTheEnds"); }

TEST_F(GUIFocus, TabWithinABehaviourWrapsRound) { EXPECT_MANAGED_PASS("GUIFocusTests", "TabWithinABehaviourWrapsRound"); }

TEST_F(GUIFocus, KeyboardFocusNotifiesTheStateObjects)
{
    EXPECT_MANAGED_PASS("GUIFocusTests", "KeyboardFocusNotifiesTheStateObjects");
    // Read after the managed call has returned, so the ownership must outlast the pass that set
    // it.
    EXPECT_EQ(4242, GetGUIManager()->GetKeyboardScriptInstanceID()) << "the behaviour of the pass owns the keyboard";
}

TEST_F(GUIFocus, ControlStatesAreReplacedByAnotherClass) { EXPECT_MANAGED_PASS("GUIFocusTests", "ControlStatesAreReplacedByAnotherClass"); }

TEST_F(GUIFocus, NamedControlsTakeTheFocusByName) { EXPECT_MANAGED_PASS("GUIFocusTests", "NamedControlsTakeTheFocusByName"); }

TEST_F(GUIFocus, PivotHelpersTurnAndScaleAboutThePivot) { EXPECT_MANAGED_PASS("GUIFocusTests", "PivotHelpersTurnAndScaleAboutThePivot"); }

TEST_F(GUIFocus, ScrollAndWindowDefaults) { EXPECT_MANAGED_PASS("GUIFocusTests", "ScrollAndWindowDefaults"); }

namespace
{
constexpr const char* kFocusFixture = "GUIFocusFixtureBehaviour";

// Copies the managed array into a vector, so the IDs stay usable after later managed calls replace
// the last result. A null result gives an empty vector.
std::vector<int32_t> FocusIDs()
{
    EXPECT_EQ("", RunManagedMethod(kFocusFixture, "IDs"));
    MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
    if (array == nullptr)
        return {};
    const int32_t* ids = ScriptingArrayElements<int32_t>(array);
    return std::vector<int32_t>(ids, ids + mono_array_length(array));
}

// A missing result becomes -99, so the caller's comparison decides the outcome instead of a null
// being unboxed.
int32_t Focused()
{
    EXPECT_EQ("", RunManagedMethod(kFocusFixture, "Focused"));
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<int32_t*>(mono_object_unbox(boxed)) : -99;
}
}   // namespace

// The engine brackets a Tab key-down nobody uses with the script side's Tab search: Tab from the
// last focusable control reaches the first, Shift-Tab from the first the last.
TEST_F(GUIFocus, ATabQueuedWithTheManagerMovesTheFocus)
{
    ASSERT_EQ("", RunManagedMethod(kFocusFixture, "Clear"));
    std::vector<int32_t> created;
    MonoBehaviour* behaviour = AddFixtureBehaviour(kFocusFixture, "focus", created);
    ASSERT_NE(nullptr, behaviour);
    SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
    GUIManager& manager = *GetGUIManager();
    manager.AddGUIScript(*behaviour);

    // Runs the behaviour's GUI once before the control IDs are read. The count is asserted because
    // the cases below index up to ids[2].
    manager.Repaint();
    std::vector<int32_t> ids = FocusIDs();
    ASSERT_EQ(3u, ids.size());
    EXPECT_GT(ids[0], 0);

    // Both from and to are indices into ids, not control IDs. With three controls, {2, 0, 0} wraps
    // forward and {0, 1, 2} wraps backward, while {1, 0, 2} and {1, 1, 0} are plain steps from the
    // middle.
    struct Case
    {
        int from;
        int32_t modifiers;
        int to;
    } cases[] = {{2, 0, 0}, {0, 1, 2}, {1, 0, 2}, {1, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " modifiers " << c.modifiers);
        // Each case sets its own starting focus, so none depends on where the previous one ended.
        // The invocation takes the address of the value, hence the local copy.
        int32_t index = c.from;
        void* arguments[] = {&index};
        ASSERT_EQ("", RunManagedMethod(kFocusFixture, "Focus", arguments));
        InputEvent tab;
        tab.type = InputEvent::kKeyDown;
        tab.character = 9;
        tab.keyCode = 9;
        tab.modifiers = c.modifiers;   // 1: Shift
        manager.QueueEvent(tab);
        // Queued events are dispatched here, so the focus is read only afterwards.
        manager.ProcessInputEvents();
        EXPECT_EQ(ids[c.to], Focused());
        // The expected IDs were taken once before the loop; if a pass renumbered the controls, the
        // later cases would compare against stale values.
        EXPECT_EQ(ids, FocusIDs()) << "the key-down pass keeps the IDs";
    }

    // The behaviour leaves the manager before it is destroyed below, so the manager is not left
    // holding a dead script.
    manager.RemoveGUIScript(*behaviour);
    SetGUIDispatchCalls(nullptr);
    RunManagedMethod(kFocusFixture, "Clear");
    // Objects are looked up by instance ID because destroying a game object also destroys its
    // components; an ID whose object has already gone is skipped.
    for (int32_t instanceID : created)
        if (Object* object = LookupObjectByInstanceID(instanceID))
            DestroyObjectImmediate(object);
}
