// Waiting for a download through the player's frames: the real delayed-call manager checks the
// download in the first frame pass of each loop.
#include <algorithm>
#include <gtest/gtest.h>
#include "Tests/TestSupport/ManualWWW.h"
#include "Runtime/Misc/WWW.h"
#include "Tests/Runtime/Misc/PlayerTestSupport.h"

namespace
{
// Runs WaitForDownload through simulated player frames and checks when its callbacks run, how
// often, and that the download's reference is given back. A test starts the wait, sets the
// download's done flag by hand and then steps frames, since the callbacks are delivered from
// within a frame. Resume and Clean count their calls in a WaitState passed as user data, which
// must outlive the wait. The ordering test instead writes its callbacks into the fixture's call
// log, so their place among the subsystem calls can be compared.
struct WaitState
{
    int resumed = 0;
    int cleaned = 0;
    Object* target = nullptr;
};
void Resume(Object* target, void* userData)
{
    static_cast<WaitState*>(userData)->resumed++;
    static_cast<WaitState*>(userData)->target = target;
}
void Clean(void* userData) { static_cast<WaitState*>(userData)->cleaned++; }

// The callbacks are plain functions and the ordering test passes no user data, so they reach the
// log through this pointer. It must be set before a frame can run them.
RecordingSubsystems* g_Recorder = nullptr;
void RecordResume(Object*, void*) { g_Recorder->Record("Resumed"); }
void RecordCleanUp(void*) { g_Recorder->Record("CleanedUp"); }

class WaitForDownloadTest : public PlayerTestFixture
{
protected:
    void Frame()
    {
        // The clock moves before the loop runs, so each loop sees a time one thirtieth of a second
        // later.
        clock.Advance(1.0 / 30.0);
        PlayerLoop(false, true, nullptr);
    }
};
}

TEST_F(WaitForDownloadTest, TheCallbackRunsInTheFirstFrameAfterTheDownloadIsDoneThenItCleansUp)
{
    ManualWWW download;
    WaitState state;
    Velta::GameObject* target = CreateGameObject("waiting", nullptr);
    WaitForDownload(&download, &Resume, target, &state, &Clean);
    // One reference is the test's own, the other is held by the wait until it ends.
    EXPECT_EQ(2, download.references);

    // Several frames show that an unfinished download is checked again and the wait does not
    // lapse.
    for (int frame = 0; frame < 3; frame++)
        Frame();
    EXPECT_EQ(0, state.resumed);
    EXPECT_EQ(0, state.cleaned);

    download.done = true;
    Frame();
    EXPECT_EQ(1, state.resumed);
    EXPECT_EQ(target, state.target);
    EXPECT_EQ(1, state.cleaned);
    EXPECT_EQ(1, download.references);

    // One more frame with the download still done shows that the wait was removed after it fired.
    Frame();
    EXPECT_EQ(1, state.resumed);
    EXPECT_EQ(1, state.cleaned);
    DestroyObjectImmediate(target);
}

TEST_F(WaitForDownloadTest, ADestroyedTargetEndsTheWaitWithOnlyTheCleanUp)
{
    ManualWWW download;
    WaitState state;
    Velta::GameObject* target = CreateGameObject("gone", nullptr);
    WaitForDownload(&download, &Resume, target, &state, &Clean);
    // The target goes before the download is done, so the wait has to notice its absence when it
    // would otherwise resume.
    DestroyObjectImmediate(target);
    download.done = true;
    Frame();
    Frame();
    EXPECT_EQ(0, state.resumed);
    EXPECT_EQ(1, state.cleaned);
    EXPECT_EQ(1, download.references);

    // A wait without a target and without a clean-up still gives the reference back.
    WaitForDownload(&download, &Resume, nullptr, &state, nullptr);
    Frame();
    Frame();
    // The count was 0 after the first wait, so this resume comes from the second. A target that
    // was null from the start still gets its callback, unlike one that was destroyed.
    EXPECT_EQ(1, state.resumed);
    EXPECT_EQ(1, download.references);
}

// The wait runs in the frame pass, after the behaviours' Update and before their LateUpdate,
// not in the start-of-frame pass.
TEST_F(WaitForDownloadTest, TheWaitIsCheckedInTheFirstFramePass)
{
    ManualWWW download;
    g_Recorder = &fake;
    WaitForDownload(&download, &RecordResume, nullptr, nullptr, &RecordCleanUp);
    Frame();
    download.done = true;
    // The log is emptied so that the positions compared below all come from the one frame in which
    // the wait fires.
    fake.calls.clear();
    Frame();
    // Gives the position of the first call with that name, or the length of the log if there is
    // none.
    const auto at = [&](const char* name) { return std::find(fake.calls.begin(), fake.calls.end(), name) - fake.calls.begin(); };
    ASSERT_EQ(1, fake.Count("Resumed"));
    EXPECT_EQ(1, fake.Count("CleanedUp"));
    EXPECT_LT(at("BehaviourUpdate"), at("Resumed"));
    EXPECT_LT(at("Resumed"), at("CleanedUp"));
    EXPECT_LT(at("CleanedUp"), at("LateBehaviourUpdate"));
    EXPECT_EQ(1, download.references);
    g_Recorder = nullptr;
}
