// GUI event dispatch against a recording stand-in of the script side: which behaviour gets which
// event type, in which order, at which depth, and where the in-game windows come.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// Records every call as "name:type[:w]" (w when the windows come with it); a behaviour's action
// may set its depth, use the event or change the manager.
class RecordingCalls : public GUIDispatchCalls
{
public:
    // Holds the calls in the order they came. Dispatch empties it first; a test that calls
    // ProcessInputEvents or Repaint itself has to clear it before.
    std::vector<std::string> log;
    std::map<MonoBehaviour*, std::string> names;
    // An action that returns true has used the event. A behaviour with no entry never uses one.
    std::map<MonoBehaviour*, std::function<bool(InputEvent&)>> actions;
    // Left empty, the windows use no event.
    std::function<bool(InputEvent&)> windows;
    // While this is null there is no dialog, and the events go to the behaviours added to the
    // manager.
    MonoBehaviour* dialog = nullptr;
    double now = 0;
    int textFieldClears = 0;

    bool DoGUI(MonoBehaviour& b, InputEvent& e, int layoutType, int skinMode, bool windowsHere, int) override
    {
        // Written before the action runs, so the entry shows the type the event came with. "a:8:w"
        // is a layout pass that takes the windows along; "direct:3:direct" is a drag given to a
        // behaviour without layout.
        log.push_back(names[&b] + ":" + std::to_string(e.type) + (windowsHere ? ":w" : "") + (layoutType == 0 ? ":direct" : ""));
        auto it = actions.find(&b);
        // Looked up with find: operator[] would insert an empty function for an unknown behaviour,
        // and calling that throws.
        return it != actions.end() && it->second(e);
    }
    bool DoWindows(InputEvent& e, int, int) override
    {
        log.push_back("windows:" + std::to_string(e.type));
        return windows && windows(e);
    }
    void BeginTabControlSearch() override { log.push_back("begin tab"); }
    void EndTabControlSearch(int direction) override { log.push_back("end tab " + std::to_string(direction)); }
    void SetKeyboardControl(int id) override { log.push_back("keyboard control " + std::to_string(id)); }
    MonoBehaviour* CreateDialogObject() override { return dialog; }
    void ClearTextFieldInput() override { ++textFieldClears; }
    double GetRealtimeSinceStartup() override { return now; }
};

class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        SetGUIDispatchCalls(&calls);
        GUIManager::Create();
        gui = GetGUIManager();
        ASSERT_NE(nullptr, gui);
    }
    void TearDown() override
    {
        // The manager goes first, as it may still list behaviours that are destroyed below. The
        // calls are taken out before the fixture that holds them ends.
        GUIManager::Destroy();
        SetGUIDispatchCalls(nullptr);
        for (MonoBehaviour* b : made)
            DestroySingleObject(b);
    }
    // A GUI behaviour named name at GUI depth depth (left after its layout pass).
    MonoBehaviour* Add(const std::string& name, int depth = 1, bool layout = true)
    {
        MonoBehaviour* b = ObjectCast<MonoBehaviour>(ProduceObject(114, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_NE(nullptr, b);
        made.push_back(b);
        b->SetUseGUILayout(layout);
        calls.names[b] = name;
        // Sets the depth on every call, so it stays the same from one dispatch to the next. A test
        // that replaces this action gives up the depth passed to Add.
        calls.actions[b] = [this, depth](InputEvent&) {
            gui->SetDepth(depth);
            return false;
        };
        gui->AddGUIScript(*b);
        return b;
    }
    static InputEvent Event(int type, int button = 0)
    {
        InputEvent e;
        e.type = type;
        e.button = button;
        e.mousePositionX = 5;
        e.mousePositionY = 6;
        return e;
    }
    std::vector<std::string> Dispatch(InputEvent e, bool processInput = true)
    {
        calls.log.clear();
        gui->DispatchEvent(e, processInput);
        return calls.log;
    }

    RecordingCalls calls;
    GUIManager* gui = nullptr;
    // Behaviours taken out of the manager stay in here, so TearDown destroys those too.
    std::vector<MonoBehaviour*> made;
};

using Log = std::vector<std::string>;

TEST_F(GUIManagerTest, CreatedManagerIsTheFrameLoopsGUI)
{
    EXPECT_EQ(gui, &GetGUIManagerInterface());
    EXPECT_EQ(1, gui->GetDepth());
    EXPECT_FALSE(gui->GetMouseUsed());
    EXPECT_EQ(0, gui->GetKeyboardScriptInstanceID());
    GUIManager::Destroy();
    EXPECT_EQ(nullptr, GetGUIManager());
    // With no manager the interface still gives an object, only not this one. The old pointer is
    // compared as an address and not followed.
    EXPECT_NE(gui, &GetGUIManagerInterface());
    // Created again so that TearDown finds a manager to destroy.
    GUIManager::Create();
    gui = GetGUIManager();
}

TEST_F(GUIManagerTest, QueueEventKeepsStateAndDropsWhatIsNotQueued)
{
    calls.now = 2.5;
    InputEvent move = Event(InputEvent::kMouseMove);
    move.mousePositionX = 77;
    gui->QueueEvent(move);
    EXPECT_EQ(0u, gui->GetQueuedEventCount());
    // Event gives x 5, so 77 can only come from the move, which is remembered though it is not
    // queued.
    EXPECT_EQ(77, gui->GetLastEvent().mousePositionX);
    EXPECT_EQ(0, gui->GetLastInputTime()) << "a move stamps no time";

    gui->QueueEvent(Event(InputEvent::kIgnore));
    EXPECT_EQ(0u, gui->GetQueuedEventCount());
    EXPECT_EQ(InputEvent::kMouseMove, gui->GetLastEvent().type);

    gui->QueueEvent(Event(InputEvent::kMouseDown, 1));
    // Button 1 is bit 1 of the mask: 1 << 1 = 2.
    EXPECT_EQ(2u, gui->GetHeldButtons());
    EXPECT_TRUE(gui->AnyTouchesOnScreen());
    EXPECT_FLOAT_EQ(2.5f, gui->GetLastInputTime());
    calls.now = 3;
    gui->QueueEvent(Event(InputEvent::kMouseDrag, 1));
    EXPECT_FLOAT_EQ(2.5f, gui->GetLastInputTime()) << "a drag stamps no time";
    gui->QueueEvent(Event(InputEvent::kKeyDown));
    EXPECT_FLOAT_EQ(3, gui->GetLastInputTime());
    calls.now = 4;
    gui->QueueEvent(Event(InputEvent::kMouseUp, 1));
    EXPECT_EQ(0u, gui->GetHeldButtons());
    EXPECT_FLOAT_EQ(4, gui->GetLastInputTime());
    // The down, the drag, the key and the up; the move and the ignored event are not counted.
    EXPECT_EQ(4u, gui->GetQueuedEventCount());

    // Button numbers the mask cannot hold change no bit.
    for (int button : {-1, 32, 1000, INT32_MIN})
        gui->QueueEvent(Event(InputEvent::kMouseDown, button));
    // Shifting a 32-bit value by -1 or 32 is undefined in C++ and often wraps round to a valid
    // bit, so such numbers must be turned away before the shift.
    EXPECT_EQ(0u, gui->GetHeldButtons());
}

TEST_F(GUIManagerTest, WithNoBehaviourADispatchOnlyClearsMouseUsed)
{
    MonoBehaviour* a = Add("a");
    // Uses every event, so the first dispatch leaves the mouse used and the second has something
    // to clear.
    calls.actions[a] = [](InputEvent&) { return true; };
    Dispatch(Event(InputEvent::kMouseDown));
    EXPECT_TRUE(gui->GetMouseUsed());
    gui->RemoveGUIScript(*a);
    EXPECT_EQ(Log{}, Dispatch(Event(InputEvent::kMouseDown)));
    EXPECT_FALSE(gui->GetMouseUsed());
}

TEST_F(GUIManagerTest, BehavioursWithoutLayoutRunFirstAndEqualDepthsKeepTheirOrder)
{
    Add("first");
    Add("direct", 1, false);
    Add("second");
    // Layout runs in the order added, with the windows given to the last behaviour. Both depths
    // are 1, so the drag reaches "first" before "second", while the repaint below draws the other
    // way round, to leave "first" on top.
    EXPECT_EQ((Log{"direct:3:direct", "windows:8", "first:8", "second:8:w", "windows:3", "first:3:w", "second:3"}),
              Dispatch(Event(InputEvent::kMouseDrag)));
    EXPECT_EQ((Log{"direct:7:direct", "windows:8", "first:8", "second:8:w", "windows:7", "second:7", "first:7:w"}),
              Dispatch(Event(InputEvent::kRepaint), false));
}

TEST_F(GUIManagerTest, WindowsComeBetweenDepthZeroAndAbove)
{
    // Added before "front" though it lies deeper, so the order of adding and the order of depth
    // differ in the logs below.
    MonoBehaviour* back = Add("back", 5);
    Add("front", 0);
    // Input goes from the lowest depth up: front at 0, the windows, then back at 5. A mouse down
    // that nobody used ends with the keyboard control set to 0.
    EXPECT_EQ((Log{"windows:8", "back:8", "front:8:w", "front:0", "windows:0", "back:0:w", "keyboard control 0"}),
              Dispatch(Event(InputEvent::kMouseDown)));
    EXPECT_FALSE(gui->GetMouseUsed());
    EXPECT_EQ((Log{"windows:8", "back:8", "front:8:w", "windows:7", "back:7:w", "front:7"}), Dispatch(Event(InputEvent::kRepaint), false));

    // Used by the windows: nobody behind them gets it, and the mouse counts as used.
    calls.windows = [](InputEvent& e) { return e.type == InputEvent::kMouseUp; };
    EXPECT_EQ((Log{"windows:8", "back:8", "front:8:w", "front:1", "windows:1"}), Dispatch(Event(InputEvent::kMouseUp)));
    EXPECT_TRUE(gui->GetMouseUsed());

    // Used by the front behaviour: no keyboard-control reset, nothing further.
    calls.windows = nullptr;
    calls.actions[back] = [this](InputEvent& e) {
        gui->SetDepth(-1);
        return e.type == InputEvent::kMouseDown;
    };
    // At depth -1 "back" now comes before "front" at 0, and its use of the event ends the walk
    // before the windows.
    EXPECT_EQ((Log{"windows:8", "back:8", "front:8:w", "back:0"}), Dispatch(Event(InputEvent::kMouseDown)));
}

TEST_F(GUIManagerTest, WindowsBeforeTheLastWhenNoneIsAboveZero)
{
    Add("a", -2);
    Add("b", 0);
    // Depths -2 and 0 leave no behaviour above zero, so the windows go with the last in depth
    // order, b. The repaint draws b and its windows first and a over them.
    EXPECT_EQ((Log{"windows:8", "a:8", "b:8:w", "a:3", "windows:3", "b:3:w"}), Dispatch(Event(InputEvent::kMouseDrag)));
    EXPECT_EQ((Log{"windows:8", "a:8", "b:8:w", "windows:7", "b:7:w", "a:7"}), Dispatch(Event(InputEvent::kRepaint), false));
}

TEST_F(GUIManagerTest, TabStartsASearchEndedWhenUnused)
{
    Add("a");
    struct Case
    {
        uint16_t character;
        int32_t modifiers;
        const char* end;
    };
    // Character 25 and a tab (9) with modifier 1 both search backwards; a plain tab searches
    // forwards.
    const Case cases[] = {{25, 0, "end tab -1"}, {9, 1, "end tab -1"}, {9, 0, "end tab 1"}};
    for (const Case& c : cases)
    {
        InputEvent key = Event(InputEvent::kKeyDown);
        key.character = c.character;
        key.modifiers = c.modifiers;
        Log log = Dispatch(key);
        // Stops here on an empty log, since front() and back() need an entry.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("begin tab", log.front());
        EXPECT_EQ(c.end, log.back());
    }
    InputEvent plain = Event(InputEvent::kKeyDown);
    plain.character = 'x';
    for (const std::string& line : Dispatch(plain))
        EXPECT_EQ(std::string::npos, line.find("tab"));
}

TEST_F(GUIManagerTest, KeyboardScriptRepairedToLowestDepth)
{
    MonoBehaviour* high = Add("high", 4);
    MonoBehaviour* low = Add("low", 2);
    // Set to the deeper of the two, so that a dispatch which always chose the lowest depth would
    // show.
    gui->SetKeyboardScriptInstanceID(high->GetInstanceID());
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(high->GetInstanceID(), gui->GetKeyboardScriptInstanceID()) << "still among the behaviours";
    gui->RemoveGUIScript(*high);
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(low->GetInstanceID(), gui->GetKeyboardScriptInstanceID());
    // An ID that belongs to no behaviour in the manager is replaced just like that of a removed
    // one.
    gui->SetKeyboardScriptInstanceID(987654);
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(low->GetInstanceID(), gui->GetKeyboardScriptInstanceID());
}

TEST_F(GUIManagerTest, MouseUsedOnlySetDuringRepaint)
{
    MonoBehaviour* a = Add("a");
    gui->SetMouseUsed(true);
    // Set outside a repaint, the flag is ignored.
    EXPECT_FALSE(gui->GetMouseUsed());
    bool seen = false;
    calls.actions[a] = [&](InputEvent& e) {
        // The layout pass of the same dispatch calls this action too, and the flag can't be set
        // there.
        if (e.type == InputEvent::kRepaint)
        {
            gui->SetMouseUsed(true);
            seen = gui->GetMouseUsed();
        }
        return false;
    };
    Dispatch(Event(InputEvent::kRepaint), false);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gui->GetMouseUsed());
}

TEST_F(GUIManagerTest, DialogAloneGetsTheEvents)
{
    Add("a");
    MonoBehaviour* dialog = Add("dialog");
    // Added and removed again: it keeps its name, its action and its place in made, but the
    // manager no longer lists it. It can then get events only as the dialog.
    gui->RemoveGUIScript(*dialog);
    calls.dialog = dialog;
    EXPECT_EQ((Log{"windows:8", "dialog:8:w", "windows:0", "dialog:0:w", "keyboard control 0"}), Dispatch(Event(InputEvent::kMouseDown)));
}

TEST_F(GUIManagerTest, ProcessInputEventsHandlesEventsQueuedDuringDispatch)
{
    MonoBehaviour* a = Add("a");
    bool queued = false;
    calls.actions[a] = [&](InputEvent& e) {
        // The flag lets the mouse up be queued just once, from within the dispatch of the mouse
        // down.
        if (e.type == InputEvent::kMouseDown && !queued)
        {
            queued = true;
            gui->QueueEvent(Event(InputEvent::kMouseUp));
        }
        return false;
    };
    gui->QueueEvent(Event(InputEvent::kMouseMove));
    gui->QueueEvent(Event(InputEvent::kMouseDown));
    calls.log.clear();
    gui->ProcessInputEvents();
    // The move was never queued, so the log starts with the mouse down. The mouse up queued
    // meanwhile gets its own layout pass in the same call, and being no mouse down it resets no
    // keyboard control.
    EXPECT_EQ((Log{"windows:8", "a:8:w", "windows:0", "a:0:w", "keyboard control 0", "windows:8", "a:8:w", "windows:1", "a:1:w"}),
              calls.log);
    EXPECT_EQ(0u, gui->GetQueuedEventCount());
}

TEST_F(GUIManagerTest, RepaintUsesTheLastEventsPositionAndClearsTextField)
{
    MonoBehaviour* a = Add("a");
    float x = 0;
    calls.actions[a] = [&](InputEvent& e) {
        // Overwritten by each pass, so the value left is the one from the repaint.
        x = e.mousePositionX;
        return false;
    };
    InputEvent move = Event(InputEvent::kMouseMove);
    move.mousePositionX = 123;
    gui->QueueEvent(move);
    calls.log.clear();
    gui->Repaint();
    EXPECT_EQ(1, calls.textFieldClears);
    EXPECT_EQ((Log{"windows:8", "a:8:w", "windows:7", "a:7:w"}), calls.log);
    EXPECT_EQ(123, x);
}

TEST_F(GUIManagerTest, BehaviourRemovedDuringTheWalkSkipsNoOther)
{
    MonoBehaviour* first = Add("first", 1, false);
    Add("second", 1, false);
    calls.actions[first] = [&](InputEvent&) {
        // Shortens the list while it is being walked; a walk that only counted an index up would
        // then step over "second".
        gui->RemoveGUIScript(*first);
        return false;
    };
    EXPECT_EQ((Log{"first:3:direct", "second:3:direct"}), Dispatch(Event(InputEvent::kMouseDrag)));
}

TEST_F(GUIManagerTest, CurrentScriptHasKeyboardFocus)
{
    MonoBehaviour* a = Add("a");
    EXPECT_FALSE(gui->CurrentScriptHasKeyboardFocus());
    Dispatch(Event(InputEvent::kMouseDrag));
    EXPECT_EQ(a->GetInstanceID(), gui->GetKeyboardScriptInstanceID());
    // Still true after the dispatch has ended: a stays the current script, and the dispatch has
    // made it the keyboard script.
    EXPECT_TRUE(gui->CurrentScriptHasKeyboardFocus());
}
}
