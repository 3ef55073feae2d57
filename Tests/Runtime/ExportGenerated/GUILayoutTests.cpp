// Automatic GUI layout through a behaviour's OnGUI (Managed/GUILayoutFixtures.cs): requests
// recorded in the layout pass, measured and placed at its end, replayed by the later passes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
const char* const kFixture = "GUILayoutFixtureBehaviour";

FontTestSupport::FontFixture* g_Fonts = nullptr;

// static Font GUILayoutNative.MakeFont(): the rectangle font of the font tests ('A', 'V', space;
// lines 10 apart), so texts measure without the built-in font.
MonoObject* GUILayoutNative_MakeFont()
{
    if (g_Fonts == nullptr)
        g_Fonts = new FontTestSupport::FontFixture();
    Font* font = g_Fonts->LoadFont(FontTestSupport::RectFontHex(0, g_Fonts->NewTexture(64, 64)->GetInstanceID()));
    return ObjectToScriptingObject(font);
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.GUILayoutNative::MakeFont", reinterpret_cast<const void*>(&GUILayoutNative_MakeFont));
}
BindingTestNatives g_Natives(&RegisterNatives);

struct Box
{
    float x, y, width, height;
};

bool operator==(const Box& a, const Box& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

class GUILayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitScreenManager();
        GetScreenManager().SetScreenSize(320, 480);
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
        behaviour = AddFixtureBehaviour(kFixture, "layout", m_Created);
        ASSERT_NE(nullptr, behaviour);
    }
    void TearDown() override
    {
        if (m_Manager)
        {
            GetGUIManager()->RemoveGUIScript(*behaviour);
            SetGUIDispatchCalls(nullptr);
            if (m_MadeManager)
                GUIManager::Destroy();
        }
        for (int32_t instanceID : m_Created)
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        RunManagedMethod(kFixture, "Clear");
        // Measured texts stay cached with their fonts until flushed.
        TextMeshGenerator2::Flush();
        delete g_Fonts;
        g_Fonts = nullptr;
        CleanupScreenManager();
    }

    static void Set(int scene, int requests = 1)
    {
        int32_t which = scene, count = requests;
        void* arguments[] = {&which, &count};
        ASSERT_EQ("", RunManagedMethod(kFixture, "Set", arguments));
    }

    static std::vector<float> Floats(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method));
        MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
        if (array == nullptr)
            return {};
        const float* values = ScriptingArrayElements<float>(array);
        return std::vector<float>(values, values + mono_array_length(array));
    }

    // The rectangles handed out in passes of the given event type, in request order.
    static std::vector<Box> Rects(const std::vector<float>& kept, int type)
    {
        std::vector<Box> boxes;
        for (size_t i = 0; i + 5 <= kept.size(); i += 5)
            if (kept[i] == type)
                boxes.push_back(Box{kept[i + 1], kept[i + 2], kept[i + 3], kept[i + 4]});
        return boxes;
    }

    static std::string TakeErrors()
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "TakeErrors"));
        MonoString* text = reinterpret_cast<MonoString*>(LastManagedResult());
        if (text == nullptr)
            return "";
        char* utf8 = mono_string_to_utf8(text);
        std::string result(utf8);
        mono_free(utf8);
        return result;
    }

    bool Dispatch(int type, float x = 0.5f, float y = 0.5f)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        return behaviour->DoGUI(event, 1, 1, false, 0);
    }

    GUIManager& Manager()
    {
        if (!m_Manager)
        {
            m_MadeManager = GetGUIManager() == nullptr;
            if (m_MadeManager)
                GUIManager::Create();
            SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
            GetGUIManager()->AddGUIScript(*behaviour);
            m_Manager = true;
        }
        return *GetGUIManager();
    }

    // One frame's repaint through the GUI manager: its layout pass, then the repaint.
    std::vector<Box> RepaintFrame()
    {
        Manager().Repaint();
        return Rects(Floats("Take"), InputEvent::kRepaint);
    }

    MonoBehaviour* behaviour = nullptr;
    std::vector<int32_t> m_Created;
    bool m_Manager = false;
    bool m_MadeManager = false;
};
}   // namespace

// The layout pass records one item of the label style's size and hands the label the placeholder;
// the repaint pass hands it the computed rectangle (seen as the label's tooltip rectangle). A used
// event answers the placeholder without moving the replay on.
TEST_F(GUILayoutTest, ALabelRecordsItsSizeAndDrawsWhereTheLayoutPlacedIt)
{
    EXPECT_FALSE(Dispatch(InputEvent::kLayout));
    std::vector<float> size = Floats("LabelSize");
    ASSERT_EQ(2u, size.size());
    EXPECT_GT(size[0], 7) << "the padding and the text";
    EXPECT_EQ(5, size[1]);
    EXPECT_EQ((std::vector<Box>{{0, 0, 1, 1}}), Rects(Floats("Take"), InputEvent::kLayout)) << "the placeholder";

    Dispatch(InputEvent::kUsed);
    EXPECT_EQ((std::vector<Box>{{0, 0, 1, 1}}), Rects(Floats("Take"), InputEvent::kUsed));
    EXPECT_FALSE(Dispatch(InputEvent::kRepaint));
    EXPECT_EQ((std::vector<Box>{{0, 0, size[0], size[1]}}), Rects(Floats("Take"), InputEvent::kRepaint))
        << "the used event consumed nothing: the repaint gets the first item";

    // Through the GUI manager, frame after frame.
    EXPECT_EQ((std::vector<Box>{{0, 0, size[0], size[1]}}), RepaintFrame());
    EXPECT_EQ((std::vector<Box>{{0, 0, size[0], size[1]}}), RepaintFrame());
}

// A replay asking for more rectangles than the layout pass recorded fails with an argument error;
// the report names the position and the count, and the next frame is laid out afresh.
TEST_F(GUILayoutTest, MoreRequestsInAReplayThanRecordedRaiseAnArgumentError)
{
    EXPECT_FALSE(Dispatch(InputEvent::kLayout));
    std::vector<float> size = Floats("LabelSize");
    ASSERT_EQ(2u, size.size());
    Set(0, 2);
    {
        ExpectReport error("Getting control 1's position in a group with only 1 controls when doing Repaint");
        EXPECT_FALSE(Dispatch(InputEvent::kRepaint));
    }
    EXPECT_EQ("ArgumentException: Getting control 1's position in a group with only 1 controls when doing Repaint. "
              "Make sure the layout requests are the same in every event.", TakeErrors());
    Floats("Take");
    EXPECT_EQ((std::vector<Box>{{0, 0, size[0], 5}, {0, 5, size[0], 5}}), RepaintFrame());
    EXPECT_EQ("", TakeErrors());
}

// Layout results, as the repaint pass hands them out.
TEST_F(GUILayoutTest, RowsPlaceTheirChildrenByLimitsStretchAndMargins)
{
    struct Case
    {
        int scene;
        const char* what;
        std::vector<Box> expected;
    };
    const Case cases[] = {
        {1, "min = max: every child its minimum; the second at 0 + 20 + spacing 3 + max(4, 6)",
         {{0, 0, 20, 10}, {29, 0, 30, 10}, {0, 10, 100, 10}}},
        {2, "two stretchable items 40 short of the row: 20 more each", {{0, 0, 30, 10}, {30, 0, 35, 10}, {0, 10, 65, 10}}},
        {3, "x 2.5 rounds to 2, 3.5 to 4 (halves to even), widths too", {{0, 0, 2, 10}, {2, 0, 1, 10}, {4, 0, 4, 10}}},
        {4, "a style-less group with only a width option passes its child's margins 6 and 4 on",
         {{6, 0, 50, 10}, {6, 0, 30, 10}, {0, 10, 100, 10}}},
        {5, "with a height option the group keeps them as padding", {{0, 0, 100, 10}, {0, 0, 30, 10}, {0, 10, 100, 10}}},
        {10, "a style-less column: its margin is the smaller left margin, 4; the second child 4 further right",
         {{4, 0, 96, 20}, {4, 0, 10, 10}, {8, 10, 10, 10}, {0, 20, 100, 10}}},
        {11, "an empty row is its padding; y 5.5 rounds to 6, 6.5 to 6, height 2.5 to 2 and 3.5 to 4",
         {{0, 0, 8, 3}, {0, 3, 10, 2}, {0, 6, 10, 1}, {0, 6, 10, 4}}},
        {13, "a window's root at its fixed size and padding, then the behaviour's own item",
         {{4, 4, 20, 10}, {4, 14, 52, 10}, {0, 0, 30, 10}}},
    };
    for (const Case& c : cases)
    {
        Set(c.scene);
        EXPECT_EQ(c.expected, RepaintFrame()) << c.what;
    }
}

// A scrolling group's minimum width is lowered to 32, so a row fixed at 32 stays 32 wide; the
// content keeps its 100 and scrolls (the horizontal bar is needed, and has no style here). Too
// little height lays the content out again at its own height.
TEST_F(GUILayoutTest, AScrollGroupsMinimumWidthIsLoweredTo32)
{
    Set(6);
    EXPECT_EQ((std::vector<Box>{{0, 0, 32, 10}, {0, 0, 32, 10}, {0, 0, 100, 10}}), RepaintFrame()) << "row, scroll group, content";
    EXPECT_EQ((std::vector<float>{100}), Floats("TakeValues")) << "client width";

    // Content taller than the room: the group stays 20 high and its content gets its 30.
    Set(14);
    EXPECT_EQ((std::vector<Box>{{0, 0, 40, 20}, {0, 0, 40, 10}, {0, 10, 40, 10}, {0, 20, 40, 10}}), RepaintFrame());
    EXPECT_EQ((std::vector<float>{40, 30}), Floats("TakeValues")) << "client width and height";
}

// An option of the wrong boxed type fails as an invalid cast in the layout pass, which ends through
// its exception path with a clip still pushed; the repaint then finds nothing recorded. The next
// frame starts with a balanced clip stack and lays out normally.
TEST_F(GUILayoutTest, AnOptionOfTheWrongTypeFailsAsInvalidCastAndTheNextFrameIsClean)
{
    Set(7, 1);
    {
        ExpectReport cast("InvalidCastException", 1);
        ExpectReport replay("Getting control 0's position in a group with only 0 controls when doing Repaint", 1);
        Manager().Repaint();
    }
    std::string errors = TakeErrors();
    EXPECT_EQ(0u, errors.find("InvalidCastException: ")) << errors;
    EXPECT_NE(std::string::npos, errors.find("|ArgumentException: Getting control 0's position")) << errors;
    Floats("Take");
    Set(7, 2);
    EXPECT_EQ((std::vector<Box>{{0, 0, 20, 10}}), RepaintFrame()) << "a float value of 20 is taken";
    EXPECT_EQ("", TakeErrors());
}

// A laid-out button fires once for a press and a release inside the rectangle the layout gave it,
// queued with the GUI manager; a press on the item above it does nothing.
TEST_F(GUILayoutTest, ALaidOutButtonReactsAtItsComputedRectangle)
{
    Set(8);
    GUIManager& manager = Manager();
    InputEvent event;
    event.type = InputEvent::kMouseDown;
    event.mousePositionX = 10;
    event.mousePositionY = 10;
    manager.QueueEvent(event);
    event.type = InputEvent::kMouseUp;
    manager.QueueEvent(event);
    manager.ProcessInputEvents();
    std::vector<float> missed = Floats("TakeValues");
    Floats("Take");
    event.mousePositionY = 30;
    event.type = InputEvent::kMouseDown;
    manager.QueueEvent(event);
    event.type = InputEvent::kMouseUp;
    manager.QueueEvent(event);
    manager.ProcessInputEvents();
    std::vector<float> hit = Floats("TakeValues");
    EXPECT_EQ((std::vector<Box>{{0, 0, 40, 20}}), Rects(Floats("Take"), InputEvent::kMouseUp));
    // Each event leaves the button's result after its layout pass and after its own pass.
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), missed);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), hit);
}

// Word-wrapped text is measured by its style: its width limits first, its height once its width
// is final.
TEST_F(GUILayoutTest, WrappedTextTakesItsHeightAtItsFinalWidth)
{
    Set(9);
    std::vector<Box> boxes = RepaintFrame();
    std::vector<float> measured = Floats("TakeValues");
    ASSERT_EQ(4u, measured.size());
    ASSERT_EQ(2u, boxes.size());
    const float high = measured[1], freeHeight = measured[2], narrowHeight = measured[3];
    EXPECT_LT(measured[0], high);
    EXPECT_GT(narrowHeight, freeHeight) << "the narrow one wraps";
    EXPECT_EQ((Box{0, 0, high, freeHeight}), boxes[0]) << "as wide as unwrapped, one line high";
    EXPECT_EQ((Box{0, freeHeight, 20, narrowHeight}), boxes[1]) << "its height at the fixed width";
}

// Misuse of groups: a type that is no group type and a replayed group where an item was recorded
// raise argument errors (the latter naming the event type); closing the root empties the stack.
TEST_F(GUILayoutTest, GroupMisuseRaisesTheDocumentedErrors)
{
    Set(12);
    RepaintFrame();
    EXPECT_EQ("ArgumentException|InvalidOperationException|ArgumentException: GUI Error: a group was opened where a control was "
              "recorded in the layout event (event type Repaint). Make sure the layout requests are the same in every event.",
              TakeErrors());
}
