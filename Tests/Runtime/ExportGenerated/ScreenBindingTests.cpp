// VeltaEngine.Screen seen from scripts: the fixtures of Managed/ScreenTests.cs against the
// device's screen manager.
#include <gtest/gtest.h>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// static void ScreenNative.EndFrame(): what the host does with the request after the frame.
void ScreenNative_EndFrame()
{
    // The update runs before the request is read, so a change of orientation made by it is seen in
    // the same call.
    GetScreenManager().Update();
    const int requested = HostGetRequestedOrientation();
    // Only 1 to 4 are passed on to the host. A request of 0 or 5, for instance, leaves the host's
    // orientation as it is.
    if (requested >= 1 && requested <= 4)
        HostSetOrientation(requested);
}

// static int ScreenNative.RequestedOrientation()
int32_t ScreenNative_RequestedOrientation() { return HostGetRequestedOrientation(); }

// static bool ScreenNative.IdleTimerDisabled()
ScriptingBool ScreenNative_IdleTimerDisabled() { return ToScriptingBool(HostKit::IsIdleTimerDisabled()); }

void RegisterScreenNatives()
{
    // The name has to match namespace, class and method of the managed declaration, since the
    // runtime finds the native function by this text.
    mono_add_internal_call("BindingTests.ScreenNative::EndFrame", reinterpret_cast<const void*>(&ScreenNative_EndFrame));
    mono_add_internal_call("BindingTests.ScreenNative::RequestedOrientation", reinterpret_cast<const void*>(&ScreenNative_RequestedOrientation));
    mono_add_internal_call("BindingTests.ScreenNative::IdleTimerDisabled", reinterpret_cast<const void*>(&ScreenNative_IdleTimerDisabled));
}
// Constructing this static object queues the registration before main runs, in time for the test
// environment to hand it on before the runtime starts.
BindingTestNatives g_ScreenNatives(&RegisterScreenNatives);

class ScreenBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        InitScreenManager();
        // Width and height differ, so a swap of the two is visible to the fixtures.
        GetScreenManager().SetScreenSize(320, 480);
    }
    void TearDown() override
    {
        CleanupScreenManager();
        // Sleep permission and idle timer are set outside the screen manager, so they are put back
        // separately for the next test.
        SetDeviceSleepAllowed(true);
        HostKit::SetIdleTimerDisabled(false);
    }
};
}

TEST_F(ScreenBindings, SizeFollowsTheOrientation) { EXPECT_MANAGED_PASS("ScreenTests", "SizeFollowsTheOrientation"); }
TEST_F(ScreenBindings, AnyOrientationIsStoredUnchanged) { EXPECT_MANAGED_PASS("ScreenTests", "AnyOrientationIsStoredUnchanged"); }
TEST_F(ScreenBindings, SleepTimeoutSetsTheIdleTimer) { EXPECT_MANAGED_PASS("ScreenTests", "SleepTimeoutSetsTheIdleTimer"); }
