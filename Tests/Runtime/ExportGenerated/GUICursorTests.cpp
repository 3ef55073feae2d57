// The text cursor and selection internal calls through the script runtime
// (Managed/GUICursorFixtures.cs): the blink, drawing only on repaint, the cursor queries.
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::unique_ptr<FontTestSupport::FontFixture> g_Fonts;

// static Font GUICursorNative.RectFont()
MonoObject* GUICursorNative_RectFont()
{
    if (!g_Fonts)
        g_Fonts = std::make_unique<FontTestSupport::FontFixture>();
    Font* font = g_Fonts->LoadFont(FontTestSupport::RectFontHex(0, g_Fonts->NewTexture(64, 64)->GetInstanceID()));
    return ObjectToScriptingObject(font);
}

void RegisterGUICursorNatives()
{
    mono_add_internal_call("BindingTests.GUICursorNative::RectFont", reinterpret_cast<const void*>(&GUICursorNative_RectFont));
}
BindingTestNatives g_GUICursorNatives(&RegisterGUICursorNatives);

const GUIStyle* RecordOf(MonoObject* style)
{
    return style != nullptr ? *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + sizeof(void*) * 2) : nullptr;
}

// Real time as the dispatch reports it, set by the test.
class ClockCalls : public GUIDispatchCalls
{
public:
    double GetRealtimeSinceStartup() override { return now; }
    double now = 0;
};

class GUICursor : public GUIManagerTest
{
protected:
    void TearDown() override
    {
        SetGUIDispatchCalls(nullptr);
        // The style globals are reset while the test fonts still live.
        ResetGUIStyleGlobals();
        // The text layouts the draws and queries cached refer to the fonts going now.
        TextMeshGenerator2::Flush();
        g_Fonts.reset();
        GUIManagerTest::TearDown();
    }
};

float FlashOffset()
{
    EXPECT_EQ("", RunManagedMethod("GUICursorTests", "FlashOffset"));
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed)) : -1;
}
}   // namespace

TEST_F(GUICursor, TheCursorBlinksByTheFlashSpeed) { EXPECT_MANAGED_PASS("GUICursorTests", "TheCursorBlinksByTheFlashSpeed"); }

// The blink restarts with each press, release or key press the manager receives, not with moves.
TEST_F(GUICursor, TheBlinkRestartsAtTheLastInput)
{
    ClockCalls clock;
    SetGUIDispatchCalls(&clock);
    GUIManager& manager = *GetGUIManager();
    struct Case
    {
        int type;
        double now;
        float offset;
    } cases[] = {
        {InputEvent::kMouseDown, 7.25, 7.25f},
        {InputEvent::kMouseMove, 8.5, 7.25f},
        {InputEvent::kMouseUp, 9.5, 9.5f},
        {InputEvent::kKeyDown, 12.0, 12.0f},
        {InputEvent::kMouseDrag, 13.0, 12.0f},
    };
    for (const Case& c : cases)
    {
        clock.now = c.now;
        InputEvent event;
        event.type = c.type;
        manager.QueueEvent(event);
        manager.ProcessInputEvents();
        EXPECT_FLOAT_EQ(c.offset, FlashOffset()) << "event " << c.type;
    }
}

// Outside repaint events the cursor neither draws nor applies the style. This program has no
// built-in white texture, so a cursor that draws reports it: only the repaint may.
TEST_F(GUICursor, DrawCursorAppliesTheStyleOnlyOnRepaint)
{
    struct Case
    {
        int type;
        float fixedWidth;
    } cases[] = {{InputEvent::kLayout, 0}, {InputEvent::kMouseDown, 0}, {InputEvent::kKeyDown, 0}, {InputEvent::kRepaint, 33}};
    for (const Case& c : cases)
    {
        int32_t type = c.type;
        void* arguments[] = {&type};
        std::unique_ptr<ExpectReport> drawn;
        if (c.type == InputEvent::kRepaint)
            drawn = std::make_unique<ExpectReport>("DrawGUITexture: texture is null", 1);
        ASSERT_EQ("", RunManagedMethod("GUICursorTests", "DrawCursorInAPass", arguments));
        const GUIStyle* record = RecordOf(LastManagedResult());
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.fixedWidth, record->fixedWidth) << "event " << c.type;
    }
}

TEST_F(GUICursor, CursorQueriesMeasureInTheStyleFont) { EXPECT_MANAGED_PASS("GUICursorTests", "CursorQueriesMeasureInTheStyleFont"); }

// The selection reaches the engine with its flags: only the focused control of an enabled GUI
// draws it (one highlight on one line, reported for the missing white texture as above).
TEST_F(GUICursor, OnlyTheFocusedControlOfAnEnabledGUIDrawsItsSelection)
{
    struct Case
    {
        bool focused, enabled;
        int draws;
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "focused " << c.focused << " enabled " << c.enabled);
        MonoBoolean focused = c.focused ? 1 : 0, enabled = c.enabled ? 1 : 0;
        void* arguments[] = {&focused, &enabled};
        std::unique_ptr<ExpectReport> drawn;
        if (c.draws > 0)
            drawn = std::make_unique<ExpectReport>("DrawGUITexture: texture is null", c.draws);
        EXPECT_EQ("", RunManagedMethod("GUICursorTests", "SelectionInARepaint", arguments));
    }
}
