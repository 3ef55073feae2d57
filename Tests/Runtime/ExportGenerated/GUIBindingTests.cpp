// The GUI, GUIUtility, GUISettings and IDList internal calls through the script runtime: the
// fixtures of Managed/GUITests.cs.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs the managed GUI fixtures against a GUI manager and then reads the engine's state to see
// what they left there. Scripts get native ID lists through an internal call that returns a raw
// pointer, while this vector keeps ownership. The fixture empties it around each test, so a test
// can count the lists its own script made, and no script may use a pointer after that.
std::vector<std::unique_ptr<IDList>> g_Lists;

// static IntPtr GUINative.NewIDList()
void* GUINative_NewIDList()
{
    // Each list has its own heap allocation, so pointers already handed to scripts stay valid when
    // the vector grows.
    g_Lists.push_back(std::make_unique<IDList>());
    return g_Lists.back().get();
}

void RegisterGUINatives()
{
    mono_add_internal_call("BindingTests.GUINative::NewIDList", reinterpret_cast<const void*>(&GUINative_NewIDList));
}
BindingTestNatives g_GUINatives(&RegisterGUINatives);

class GUIBindings : public GUIManagerTest
{
protected:
    // Other fixtures' lists count for nobody here.
    void SetUp() override
    {
        // A failed or unrelated test may have left lists behind, and the count of exactly one
        // below needs an empty start.
        g_Lists.clear();
        GUIManagerTest::SetUp();
    }
    void TearDown() override
    {
        g_Lists.clear();
        GUIManagerTest::TearDown();
    }
};
}   // namespace

TEST_F(GUIBindings, ControlIDsSurviveFromPassToPass)
{
    EXPECT_MANAGED_PASS("GUITests", "ControlIDsSurviveFromPassToPass");
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(1u, g_Lists.size());
    EXPECT_EQ(6u, g_Lists[0]->ids.size());
}

TEST_F(GUIBindings, AListOfADestroyedBehaviourRaises) { EXPECT_MANAGED_PASS("GUITests", "AListOfADestroyedBehaviourRaises"); }

TEST_F(GUIBindings, PlatformValues) { EXPECT_MANAGED_PASS("GUITests", "PlatformValues"); }

TEST_F(GUIBindings, SetMouseUsedWhileTheManagerDoesNotAllowItChangesNothing)
{
    EXPECT_MANAGED_PASS("GUITests", "MouseUsedOutsideARepaintStays");
    // Read on the native side after the script has returned, so it tests the manager's own flag
    // and not a managed copy.
    EXPECT_FALSE(GetGUIManager()->GetMouseUsed());
}

TEST_F(GUIBindings, ColoursDepthAndEnabledReachTheEngine)
{
    // The script leaves its values set on purpose: the native getters below read them before the
    // second managed call restores them.
    EXPECT_MANAGED_PASS("GUITests", "ColoursDepthAndEnabledReachTheEngine");
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), GetGUIColor());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), GetGUIBackgroundColor());
    EXPECT_EQ(ColorRGBAf(0, 0, 1, 0.5f), GetGUIContentColor());
    EXPECT_FALSE(GetGUIEnabled());
    EXPECT_EQ(-3, GetGUIManager()->GetDepth());
    // The checks above are non-fatal so that this restore still runs when one of them fails;
    // otherwise the changed colours, depth and disabled state could reach later tests.
    EXPECT_MANAGED_PASS("GUITests", "RestoreGUIGlobals");
}

TEST_F(GUIBindings, ControlsKeepTheirIDsAcrossPassesAndAUsedEventGetsNone)
{
    EXPECT_MANAGED_PASS("GUIPassTests", "ControlsKeepTheirIDsAcrossPasses");
}

TEST_F(GUIBindings, AControlOutsideOnGUIThrows) { EXPECT_MANAGED_PASS("GUIPassTests", "AControlOutsideOnGUIThrows"); }

TEST_F(GUIBindings, OnlyExitGUIEndsAPassQuietly) { EXPECT_MANAGED_PASS("GUIPassTests", "OnlyExitGUIEndsAPassQuietly"); }

TEST_F(GUIBindings, ADisabledGUIFiltersTheCurrentEvent) { EXPECT_MANAGED_PASS("GUIPassTests", "ADisabledGUIFiltersTheCurrentEvent"); }
