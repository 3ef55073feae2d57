// The render manager's walk: camera order, off-screen targets, cameras disabled or destroyed
// during the walk, renderables and the scripts' render messages.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Turns a camera list into names so that one comparison checks both membership and order. An entry
// that no longer resolves becomes "(none)" instead of being dereferenced, so a stale entry shows
// up as a mismatch.
std::vector<std::string> Names(const RenderManager::CameraContainer& cameras)
{
    std::vector<std::string> names;
    for (const PPtr<Camera>& camera : cameras)
        names.push_back(camera.Get() != nullptr ? camera->GetName() : "(none)");
    return names;
}

// Logs its name into the shared event list, so the order of the log is the order in which
// renderables were called.
class CountingRenderable : public Renderable
{
public:
    explicit CountingRenderable(const char* name) : m_Name(name) {}
    void RenderRenderable() override { CameraEvents().push_back(m_Name); }
private:
    // Held as a pointer, not copied: the text must outlive the object, which the string literals
    // used here do.
    const char* m_Name;
};
}

TEST_F(CameraTest, CamerasRenderByAscendingDepthAndEqualDepthsInTheOrderAdded)
{
    MakeCamera("first", 0.0f);
    MakeCamera("back", -1.0f);
    // Shares depth 0 with "first" but is added after "back", so the expected order needs both
    // rules: -1 sorts ahead of 0, and the tie keeps the order of adding.
    MakeCamera("second", 0.0f);
    manager->RenderCameras();
    EXPECT_EQ((Events{"back:render", "first:render", "second:render"}), CameraEvents());
}

TEST_F(CameraTest, ATargetTextureMovesACameraToTheOffScreenListWhichRendersFirst)
{
    Camera* screen = MakeCamera("screen", -5.0f);
    Camera* offscreen = MakeCamera("offscreen", 3.0f);
    RenderTexture* texture = static_cast<RenderTexture*>(objects.Produce(RenderTexture::GetClassIDStatic()));
    texture->SetWidth(64);
    texture->SetHeight(32);
    offscreen->SetTargetTexture(texture);
    EXPECT_EQ((Events{"screen"}), Names(manager->GetScreenCameras()));
    EXPECT_EQ((Events{"offscreen"}), Names(manager->GetOffScreenCameras()));
    EXPECT_EQ(Rectf(0.0f, 0.0f, 64.0f, 32.0f), offscreen->GetScreenViewportRect()) << "the target's size, not the window's";

    // The two lists are walked by separate calls, so the caller's order puts off-screen cameras
    // first. By depth alone "offscreen" (3) would follow "screen" (-5).
    manager->RenderOffscreenCameras();
    manager->RenderCameras();
    EXPECT_EQ((Events{"offscreen:render", "screen:render"}), CameraEvents());

    // Without a target the camera returns to the screen list and is placed by depth again, -5
    // before 3.
    offscreen->SetTargetTexture(nullptr);
    EXPECT_EQ((Events{"screen", "offscreen"}), Names(manager->GetScreenCameras()));
    EXPECT_TRUE(manager->GetOffScreenCameras().empty());
    (void)screen;
}

TEST_F(CameraTest, ACameraDisabledInOnPreCullIsNotRenderedAndLeavesAfterTheWalk)
{
    Camera* camera = MakeCamera("shy");
    MakeCamera("other", 1.0f);
    // Runs inside RenderCameras, between the cull message and the rendering of the same camera.
    // The walk therefore has to check the camera again after sending the message.
    ListenTo(*camera)->onMessage = [&](const std::string& message) {
        if (message == "OnPreCull")
        {
            camera->SetEnabled(false);
            EXPECT_EQ((Events{"shy", "other"}), Names(manager->GetScreenCameras())) << "the list holds during the walk";
        }
    };
    manager->RenderCameras();
    // "shy" got its message but no render event, while "other" is still reached although the entry
    // before it was disabled in mid-walk.
    EXPECT_EQ((Events{"shy:OnPreCull", "other:render"}), CameraEvents());
    EXPECT_EQ((Events{"other"}), Names(manager->GetScreenCameras()));
}

TEST_F(CameraTest, ACameraDestroyedDuringTheWalkIsSkippedWithNoCurrentCamera)
{
    MakeCamera("first");
    Camera* doomed = MakeCamera("doomed", 1.0f);
    // Taken before the walk, because the pointer dangles once the object is destroyed. The ID can
    // still be looked up afterwards to prove that the object is gone.
    const int32_t doomedGameObject = doomed->GetGameObject().GetInstanceID();
    // Captures nothing, so it reaches the camera list through the global manager instead of the
    // fixture.
    SetCameraRenderFunction([](Camera& camera, int) {
        CameraEvents().push_back(std::string(camera.GetName()) + ":render");
        // The last entry has the greatest depth, here "doomed" at 1. The comparison with the
        // camera being rendered stops a camera from destroying itself once it is the last one
        // left.
        if (Camera* other = GetRenderManager().GetScreenCameras().back())
            if (other != &camera)
                DestroyObjectImmediate(&other->GetGameObject());
    });
    manager->RenderCameras();
    EXPECT_EQ((Events{"first:render"}), CameraEvents());
    // The walk ended on an entry that no longer exists, so no camera is left current; "first" does
    // not stay current by default.
    EXPECT_EQ(nullptr, manager->GetCurrentCamera());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(doomedGameObject));
    EXPECT_EQ((Events{"first"}), Names(manager->GetScreenCameras()));
}

TEST_F(CameraTest, RemovingTheCurrentCameraOutsideAWalkMakesTheFirstScreenCameraCurrent)
{
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second", 1.0f);
    // After the walk the camera rendered last, "second" at depth 1, is still the current one. The
    // next step relies on that.
    manager->RenderCameras();
    ASSERT_EQ(second, manager->GetCurrentCamera());
    // Outside a walk the removal takes effect at once: the current camera falls back to the head
    // of the screen list, and to null when the next removal empties that list.
    second->SetEnabled(false);
    EXPECT_EQ(first, manager->GetCurrentCamera());
    first->SetEnabled(false);
    EXPECT_EQ(nullptr, manager->GetCurrentCamera());
}

TEST_F(CameraTest, CamerasAddedDuringAWalkJoinWhenItEnds)
{
    Camera* late = MakeCamera("late");
    // Disabling takes the camera off the list again, so the first walk starts with "early" alone.
    late->SetEnabled(false);
    Camera* early = MakeCamera("early", -1.0f);
    // Answers any message, so in the second walk it enables a camera that is enabled already. The
    // last expectation shows that this gives no second entry: "late" renders once.
    ListenTo(*early)->onMessage = [&](const std::string&) { late->SetEnabled(true); };
    // Added while the off-screen list is walked: a screen camera renders in the same frame.
    manager->RenderOffscreenCameras();
    // No camera here has a target texture, so this walk renders nothing and sends no message that
    // would wake "late".
    EXPECT_TRUE(CameraEvents().empty());
    manager->RenderCameras();
    // "late" would sort after "early" and could still have had its turn, but it is held back until
    // the walk is over. The list checked next already contains it.
    EXPECT_EQ((Events{"early:OnPreCull", "early:render"}), CameraEvents());
    EXPECT_EQ((Events{"early", "late"}), Names(manager->GetScreenCameras()));
    CameraEvents().clear();
    manager->RenderCameras();
    EXPECT_EQ((Events{"early:OnPreCull", "early:render", "late:render"}), CameraEvents());
}

TEST_F(CameraTest, TheWindowRectangleReAspectsScreenCamerasUnlessAScriptFixedTheAspect)
{
    Camera* following = MakeCamera("following");
    Camera* fixed = MakeCamera("fixed");
    EXPECT_FLOAT_EQ(1.5f, following->GetAspect());
    // An aspect set by hand is kept from here on, while the other camera goes on taking its aspect
    // from the window.
    fixed->SetAspect(2.0f);
    // 300 / 600 gives the 0.5 expected of the following camera; the fixed one must stay at 2.
    SetRenderManagerWindowRect(0, 0, 300, 600);
    EXPECT_FLOAT_EQ(0.5f, following->GetAspect());
    EXPECT_FLOAT_EQ(2.0f, fixed->GetAspect());
    EXPECT_EQ(Rectf(0.0f, 0.0f, 300.0f, 600.0f), manager->GetWindowRect());
    EXPECT_EQ(Rectf(0.0f, 0.0f, 300.0f, 600.0f), manager->GetFullWindowRect());
    // The projection follows the new aspect.
    Matrix4x4f expected;
    // Only the aspect differs from the camera's earlier state; the other three arguments must
    // match what the test camera already holds.
    expected.SetPerspective(60.0f, 0.5f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(expected, following->GetProjectionMatrix()));
}

TEST_F(CameraTest, RenderablesKeepQueueOrderAndEqualQueuesTheOrderAdded)
{
    CountingRenderable transparent("transparent"), firstOpaque("firstOpaque"), secondOpaque("secondOpaque");
    // Added first but with the highest queue, so it comes last only if the container sorts by
    // queue.
    manager->AddRenderable(3000, &transparent);
    manager->AddRenderable(2000, &firstOpaque);
    manager->AddRenderable(2000, &secondOpaque);
    // The same object now stands in two queues, 2000 and 2501. The single removal that follows
    // must drop both entries, or "firstOpaque" would appear in the log.
    manager->AddRenderable(2501, &firstOpaque);
    manager->RemoveRenderable(&firstOpaque);
    // Calls the entries straight from the container, so the test depends on the iteration order
    // alone and on no camera.
    for (const auto& entry : manager->GetRenderables())
        entry.second->RenderRenderable();
    EXPECT_EQ((Events{"secondOpaque", "transparent"}), CameraEvents());
}

TEST_F(CameraTest, TheFrameLoopReachesTheManagerAndTheSceneThroughTheSeam)
{
    MakeCamera("main");
    TestRenderer* renderer = MakeRenderer("box");
    // The calls below go through the interface instead of the manager, to show that they reach the
    // same cameras and Scene.
    RenderManagerInterface& loop = GetRenderManagerInterface();
    loop.RenderOffscreenCameras();
    loop.RenderCameras();
    EXPECT_EQ((Events{"box:visible", "main:render"}), CameraEvents());
    renderer->MoveTo(Vector3f(0.0f, 0.0f, -10.0f));
    // The Scene works from a stored box, so moving the renderer has no effect on culling until its
    // node is marked.
    scene->SetDirtyAABB(renderer->handle);
    // Closes the frame in which the box was still seen, so nothing is told yet. The render that
    // follows misses the box, and only the second update reports it invisible.
    loop.UpdateVisibilityStates();
    loop.RenderCameras();
    loop.UpdateVisibilityStates();
    EXPECT_EQ((Events{"box:visible", "main:render", "main:render", "box:invisible"}), CameraEvents());
}

namespace
{
struct RenderObjectScripts
{
    MonoBehaviour* first = nullptr;
    MonoBehaviour* second = nullptr;
    MonoBehaviour* third = nullptr;
    std::vector<MonoBehaviour*> called;
};
// File-wide because CallScript is a plain function and cannot capture the test's locals. The test
// resets it first, so no pointers from an earlier run remain.
RenderObjectScripts g_Scripts;

// The first script removes the second and lets the third join; the third removes itself.
void CallScript(MonoBehaviour& behaviour)
{
    RenderObjectScripts& s = g_Scripts;
    // Recorded before the list is changed, so a script that removes itself still counts as called.
    s.called.push_back(&behaviour);
    RenderManager& manager = GetRenderManager();
    if (&behaviour == s.first)
    {
        // Runs on every call of the first script, so from the second round on it removes a script
        // that has already left; the removal has to accept that.
        manager.RemoveOnRenderObject(*s.second);
        manager.AddOnRenderObject(*s.third);
    }
    else if (&behaviour == s.third)
        manager.RemoveOnRenderObject(*s.third);
}
}

TEST_F(CameraTest, OnRenderObjectScriptsThatLeaveAreNotCalledAndThoseThatJoinWaitForTheNextCamera)
{
    RenderObjectScripts& s = g_Scripts;
    s = RenderObjectScripts();
    s.first = static_cast<MonoBehaviour*>(objects.Produce(MonoBehaviour::GetClassIDStatic()));
    s.second = static_cast<MonoBehaviour*>(objects.Produce(MonoBehaviour::GetClassIDStatic()));
    s.third = static_cast<MonoBehaviour*>(objects.Produce(MonoBehaviour::GetClassIDStatic()));
    // The call is static state of the class, not of one manager, which is why the test sets it
    // back to null at the end.
    RenderManager::SetRenderObjectCall(&CallScript);
    manager->AddOnRenderObject(*s.first);
    manager->AddOnRenderObject(*s.second);
    manager->AddOnRenderObject(*s.first);   // listed once
    // Round one: the first script removes the second before its turn and adds the third, which has
    // to wait, so only the first is called.
    manager->CallOnRenderObject();
    EXPECT_EQ((std::vector<MonoBehaviour*>{s.first}), s.called);
    s.called.clear();
    // Round two: the third was listed when the round began, so it is called and then takes itself
    // off the list.
    manager->CallOnRenderObject();
    EXPECT_EQ((std::vector<MonoBehaviour*>{s.first, s.third}), s.called);
    s.called.clear();
    manager->CallOnRenderObject();
    EXPECT_EQ((std::vector<MonoBehaviour*>{s.first}), s.called) << "the third left; joining again it waits once more";
    RenderManager::SetRenderObjectCall(nullptr);
    // The first is still listed, and the third was added again by the last round. Both are taken
    // off before the test's objects go away.
    manager->RemoveOnRenderObject(*s.first);
    manager->RemoveOnRenderObject(*s.third);
}

TEST_F(CameraTest, TheOffScreenWalkKeepsTheViewportAndLeavesTheScenesRemovalsQueued)
{
    Camera* offscreen = MakeCamera("offscreen");
    RenderTexture* texture = static_cast<RenderTexture*>(objects.Produce(RenderTexture::GetClassIDStatic()));
    texture->SetWidth(16);
    texture->SetHeight(16);
    offscreen->SetTargetTexture(texture);
    MakeRenderer("kept");
    TestRenderer* doomed = MakeRenderer("doomed");
    const int viewport[4] = {1, 2, 3, 4};
    manager->SetCurrentViewPort(viewport);
    // Overwrites the viewport during the render, so the values checked later can only be right if
    // the walk restores them.
    SetCameraRenderFunction([](Camera&, int) {
        const int other[4] = {9, 9, 9, 9};
        GetRenderManager().SetCurrentViewPort(other);
    });
    // Under the lock a removal is only queued, and unlocking does not apply it. That leaves two
    // nodes for the off-screen walk to leave alone.
    scene->LockForCulling(true);
    doomed->RemoveFrom(*scene);
    scene->LockForCulling(false);
    manager->RenderOffscreenCameras();
    int after[4];
    manager->GetCurrentViewPort(after);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), std::vector<int>(after, after + 4));
    EXPECT_EQ(2, scene->GetNodeCount()) << "only the screen walk applies the Scene's removals";
    EXPECT_EQ(offscreen, manager->GetCurrentCamera());
    MakeCamera("screen");
    manager->RenderCameras();
    EXPECT_EQ(1, scene->GetNodeCount()) << "applied after the screen camera";
}
