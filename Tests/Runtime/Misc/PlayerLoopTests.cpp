// The player loop: its steps in order, presents, recursion, fixed steps, time scale.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>

#include "Tests/Runtime/Misc/PlayerTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
    class PlayerLoopTest : public PlayerTestFixture
    {
    protected:
        // Runs one loop and returns its calls.
        std::vector<std::string> Loop(bool batchMode = false, bool performRendering = true, PlayerLoopHook* hook = nullptr)
        {
            fake.calls.clear();
            EXPECT_TRUE(PlayerLoop(batchMode, performRendering, hook));
            return fake.calls;
        }
        static bool Has(const std::vector<std::string>& calls, const char* name)
        {
            return std::find(calls.begin(), calls.end(), name) != calls.end();
        }
    };
}

TEST_F(PlayerLoopTest, FirstLoopRunsEveryStepInOrderAndPresentsItsOwnFrame)
{
    // Right after a reset the fixed loop takes exactly one step.
    std::vector<std::string> expected = {
        "SetCursorInsideWindow:1", "BeginFrame",
        "UpdateStreamDownloads", "UpdatePreloading", "UpdateVisibilityStates", "GarbageCollectRenderBuffers", "AgeTextMeshCache",
        "UpdateAxes", "DelayedCalls4",
        "ResetInterpolatedTransforms", "AudioFixedUpdate", "FixedBehaviourUpdate", "AnimationUpdate", "Simulate", "DelayedCalls1",
        "InterpolateRigidbodies", "ProcessInputEvents",
        "BehaviourUpdate", "DelayedCalls2",
        "AnimationUpdate", "UpdateCharacterControllers", "NetworkUpdate", "MasterServerUpdate",
        "ParticleSystemUpdateAll", "LateBehaviourUpdate", "DelayedCalls2",
        "AudioUpdate", "UpdateAllEmitters", "UpdateCloth",
        "UpdateAllRenderers", "Hook", "UpdateAllSkinnedMeshes", "DispatchQueuedScriptMessages",
        "UpdateManagerUpdate", "Hook", "UpdateAllVideoTextures",
        "RenderOffscreenCameras", "RenderCameras", "GUIRepaint", "ExecuteDeferredReadPixels", "DelayedCalls32",
        "RunEndOfFrameCallbacks", "EndFrame",
        // The first frame is shown at once, and a second image is rendered for the next loop.
        "PresentFrame", "BeginFrame", "RenderOffscreenCameras", "RenderCameras", "GUIRepaint", "ExecuteDeferredReadPixels", "EndFrame",
        "ScreenUpdate", "NewInputFrame", "RunOneGameCenterCallback",
    };
    EXPECT_EQ(expected, Loop(false, true, &fake));
    EXPECT_EQ(1u, PlayerFrameCount());
    EXPECT_EQ(1, time->GetFrameCount());
    for (bool flag : fake.renderingFlagInCameras)
        EXPECT_TRUE(flag);
    EXPECT_FALSE(IsRenderingCameras());
}

TEST_F(PlayerLoopTest, LaterLoopsPresentThePreviousFrameFirst)
{
    Loop();
    clock.Advance(1.0 / 60.0);
    std::vector<std::string> calls = Loop();
    std::vector<std::string> start(calls.begin(), calls.begin() + 4);
    EXPECT_EQ((std::vector<std::string>{ "SetCursorInsideWindow:1", "PresentFrame", "BeginFrameStats", "BeginFrame" }), start);
    EXPECT_EQ(1, fake.Count("PresentFrame"));
    EXPECT_EQ(1, fake.Count("BeginFrame"));
    EXPECT_EQ(1, fake.Count("EndFrame"));
    EXPECT_EQ(1, fake.Count("RenderCameras"));
    EXPECT_EQ("RunOneGameCenterCallback", calls.back());
    EXPECT_EQ(2u, PlayerFrameCount());
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedAndTheOuterLoopGoesOn)
{
    fake.onBehaviourUpdate = [] { EXPECT_TRUE(PlayerLoop(false, true, nullptr)); };
    ExpectReport refused("PlayerLoop called recursively!", 1);
    ConsoleCapture console;
    std::vector<std::string> calls = Loop();
    EXPECT_NE(std::string::npos, console.str().find("PlayerLoop called recursively!"));
    EXPECT_EQ(1, fake.Count("BehaviourUpdate"));
    EXPECT_EQ(1, fake.Count("UpdateStreamDownloads"));
    EXPECT_EQ("RunOneGameCenterCallback", calls.back());
    // The guard is cleared afterwards.
    fake.onBehaviourUpdate = nullptr;
    console.clear();
    Loop();
    EXPECT_EQ(std::string::npos, console.str().find("recursively"));
}

TEST_F(PlayerLoopTest, FixedStepsFollowTheTimeManager)
{
    Loop();
    Loop();  // the nominal step after a reset: 0.02 s, one fixed step
    EXPECT_EQ(1, fake.Count("Simulate"));
    clock.Advance(0.05);
    Loop();
    EXPECT_EQ(2, fake.Count("Simulate"));
    EXPECT_EQ(2, fake.Count("DelayedCalls1"));
    EXPECT_EQ(1, fake.Count("ResetInterpolatedTransforms"));
    EXPECT_EQ(2, fake.Count("FixedBehaviourUpdate"));
    // Animation once per fixed step and once per frame.
    EXPECT_EQ(3, fake.Count("AnimationUpdate"));
}

TEST_F(PlayerLoopTest, NotPlayingConsumesFixedStepsWithoutRunningThem)
{
    fake.playing = false;
    Loop();
    Loop();
    clock.Advance(0.1);
    std::vector<std::string> calls = Loop();
    const char* skipped[] = { "UpdateAxes", "ResetInterpolatedTransforms", "Simulate", "FixedBehaviourUpdate", "DelayedCalls1",
                              "InterpolateRigidbodies", "AnimationUpdate", "NetworkUpdate", "UpdateCloth" };
    for (const char* name : skipped)
        EXPECT_FALSE(Has(calls, name)) << name;
    EXPECT_TRUE(Has(calls, "BehaviourUpdate"));
    EXPECT_NEAR(time->GetFrameTime(), time->GetFixedTime(), 0.02);
}

TEST_F(PlayerLoopTest, TimeScaleZeroRunsTheZeroStepEveryFrame)
{
    time->SetTimeScale(0.0f);
    for (int i = 0; i < 3; i++)
    {
        clock.Advance(0.05);
        EXPECT_TRUE(Has(Loop(), "SimulateZeroStep"));
    }
    time->SetTimeScale(1.0f);
    EXPECT_FALSE(Has(Loop(), "SimulateZeroStep"));
}

TEST_F(PlayerLoopTest, ParticlesAreSkippedForTinyFrames)
{
    Loop();
    Loop();
    clock.Advance(0.05);
    EXPECT_TRUE(Has(Loop(), "ParticleSystemUpdateAll"));
    // The clock did not move: the frame is 0.00001 s.
    EXPECT_FALSE(Has(Loop(), "ParticleSystemUpdateAll"));
}

TEST_F(PlayerLoopTest, RenderingSwitches)
{
    Loop();
    // Batch mode: no cursor, no present, no cameras; end-of-frame calls still run.
    std::vector<std::string> batch = Loop(true, true);
    EXPECT_FALSE(Has(batch, "SetCursorInsideWindow:1"));
    EXPECT_FALSE(Has(batch, "PresentFrame"));
    EXPECT_FALSE(Has(batch, "RenderCameras"));
    EXPECT_TRUE(Has(batch, "BeginFrameStats"));
    EXPECT_TRUE(Has(batch, "DelayedCalls32"));
    EXPECT_TRUE(Has(batch, "UpdateAllSkinnedMeshes"));

    // No rendering: none of the rendering steps.
    std::vector<std::string> none = Loop(false, false);
    const char* rendering[] = { "UpdateCloth", "UpdateAllSkinnedMeshes", "UpdateAllVideoTextures", "RenderCameras", "DelayedCalls32" };
    for (const char* name : rendering)
        EXPECT_FALSE(Has(none, name)) << name;
    EXPECT_TRUE(Has(none, "UpdateAllRenderers"));
    EXPECT_TRUE(Has(none, "PresentFrame"));

    // A lost device: reported, nothing drawn.
    fake.validDevice = false;
    ConsoleCapture console;
    std::vector<std::string> lost = Loop();
    EXPECT_NE(std::string::npos, console.str().find("Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
    for (const char* name : rendering)
        EXPECT_FALSE(Has(lost, name)) << name;
}

TEST_F(PlayerLoopTest, CursorInsideAndTextFieldReset)
{
    struct Case { float x, y; bool inside; };
    const Case cases[] = { { 0, 0, true }, { 960, 640, true }, { -1, 5, false }, { 5, 641, false }, { 961, 0, false } };
    for (const Case& c : cases)
    {
        fake.mouseX = c.x;
        fake.mouseY = c.y;
        EXPECT_EQ(Format("SetCursorInsideWindow:%d", c.inside), Loop()[0]) << c.x << "," << c.y;
    }
    EXPECT_FALSE(Has(Loop(), "ResetInput"));
    fake.textFieldInputAfterUpdate = true;
    EXPECT_TRUE(Has(Loop(), "ResetInput"));
    // Still active: no second reset.
    EXPECT_FALSE(Has(Loop(), "ResetInput"));
}

TEST_F(PlayerLoopTest, WithoutSubsystemsTheLoopRunsOnDefaults)
{
    RecordingSubsystems::Uninstall();
    ConsoleCapture console;
    for (int i = 0; i < 3; i++)
    {
        clock.Advance(1.0 / 30.0);
        EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    }
    EXPECT_EQ(3u, PlayerFrameCount());
    EXPECT_EQ(3, time->GetFrameCount());
    EXPECT_EQ("", console.str());
}

namespace
{
    void SpinFor(std::chrono::microseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
        {
        }
    }
}

// A sample inside another counts for its own subsystem only: the widget panels' time inside the
// scripts' sample is taken out of the scripts' total, so the shares add up to the time taken.
// With timing off nothing is added.
TEST(PlayerLoopSubsystemSampleTest, AnInnerSampleIsTakenOutOfTheOuterOne)
{
    SetPlayerLoopStepTiming(false);
    {
        PlayerLoopSubsystemSample untimed(kLoopSubsystemScripts);
    }
    EXPECT_EQ(PlayerLoopSubsystemNanoseconds()[kLoopSubsystemScripts], 0u);

    SetPlayerLoopStepTiming(true);
    const auto start = std::chrono::steady_clock::now();
    {
        PlayerLoopSubsystemSample scripts(kLoopSubsystemScripts);
        SpinFor(std::chrono::microseconds(300));
        {
            PlayerLoopSubsystemSample widgets(kLoopSubsystemWidgetPanels);
            SpinFor(std::chrono::microseconds(2000));
            // A sample of the same subsystem nested in itself is counted once.
            PlayerLoopSubsystemSample again(kLoopSubsystemWidgetPanels);
            SpinFor(std::chrono::microseconds(100));
        }
        // Out of range: not a sample.
        PlayerLoopSubsystemSample none(-1);
    }
    const uint64_t whole =
        (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    const uint64_t* totals = PlayerLoopSubsystemNanoseconds();
    const uint64_t scripts = totals[kLoopSubsystemScripts], widgets = totals[kLoopSubsystemWidgetPanels];
    EXPECT_GE(widgets, 2100000u);
    EXPECT_GE(scripts, 300000u);
    // Counted twice, the inner time would make the sum exceed the time taken.
    EXPECT_LE(scripts + widgets, whole);
    EXPECT_STREQ(PlayerLoopSubsystemName(kLoopSubsystemWidgetPanels), "widget panels");
    SetPlayerLoopStepTiming(false);
}
