// The Scene's nodes: handles removed and refused, locking, and visibility told once per frame.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Lists the nodes by index, which is also their handle, so a position in the result tells which
// handle a renderer holds. "-" marks a node without a renderer. The cast requires that the Scene
// holds only test renderers.
std::vector<std::string> NodeNames(const Velta::Scene& scene)
{
    std::vector<std::string> names;
    for (int i = 0; i < scene.GetNodeCount(); i++)
        names.push_back(scene.GetNode(i).renderer != nullptr ? static_cast<TestRenderer*>(scene.GetNode(i).renderer)->GetName() : "-");
    return names;
}

// An animation that culls by its bounds.
class FakeAnimation : public CullableAnimation
{
public:
    FakeAnimation(const char* name, Vector3f center) : m_Center(center), m_Name(name) {}
    void SetVisibleFromScene(bool visible) override { CameraEvents().push_back(m_Name + (visible ? ":on" : ":off")); }
    uint32_t GetCullingLayer() const override { return 0; }
    // Built from the current centre on each call, so a test can move the animation by assigning
    // m_Center, with no need to mark anything dirty.
    AABB GetWorldCullingBounds() const override { return AABB(m_Center, Vector3f(1.0f, 1.0f, 1.0f)); }
    Vector3f m_Center;

private:
    std::string m_Name;
};
}

TEST_F(CameraTest, RemovingAHandleMovesTheLastNodeIntoItAndTellsItsRenderer)
{
    std::vector<TestRenderer*> made;
    // The x position equals the index, so a bounding box shows which renderer it belongs to.
    for (int i = 0; i < 10; i++)
        made.push_back(MakeRenderer(std::to_string(i).c_str(), Vector3f((float)i, 0.0f, 10.0f)));
    // The gap is filled by the last node, 9, so the other handles stay valid. Only the moved
    // renderer gets a new handle; the removed one is returned and the test clears its handle
    // itself.
    EXPECT_EQ(made[5], scene->RemoveRenderer(5));
    made[5]->handle = kInvalidSceneHandle;
    EXPECT_EQ(9, scene->GetNodeCount());
    EXPECT_EQ(5, made[9]->handle);
    EXPECT_EQ((Events{"0", "1", "2", "3", "4", "9", "6", "7", "8"}), NodeNames(*scene));
    // The box moved along with the node: x is 9, not the 5 that was stored here before.
    EXPECT_EQ(AABB(Vector3f(9.0f, 0.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f)), scene->GetBoundingBox(5));

    // The last node moves nothing.
    made[8]->handle = 99;
    // Nine nodes are left, so handle 8 is the last one and the list only gets shorter.
    EXPECT_EQ(made[8], scene->RemoveRenderer(8));
    made[8]->handle = kInvalidSceneHandle;
    EXPECT_EQ((Events{"0", "1", "2", "3", "4", "9", "6", "7"}), NodeNames(*scene));
}

TEST_F(CameraTest, InvalidHandlesAreReportedAndChangeNothing)
{
    MakeRenderer("only");
    // With a single node only handle 0 is valid: -1 lies below the range, 1 is just past its end
    // and 7 is far outside.
    for (SceneHandle handle : {-1, 1, 7})
    {
        // Declared inside the loop, so one report is expected for each handle rather than one for
        // all three.
        ExpectReport invalid("Invalid SceneHandle", 1);
        EXPECT_EQ(nullptr, scene->RemoveRenderer(handle));
    }
    EXPECT_EQ(1, scene->GetNodeCount());
}

TEST_F(CameraTest, WhileLockedAdditionsAreRefusedAndRemovalsWaitHighestFirst)
{
    Camera* camera = MakeCamera("camera");
    std::vector<TestRenderer*> made;
    for (int i = 0; i < 6; i++)
        made.push_back(MakeRenderer(std::to_string(i).c_str(), Vector3f((float)i - 3.0f, 0.0f, 10.0f)));
    scene->LockForCulling(true);
    TestRenderer late("late");
    // The refused renderer gets the invalid handle back, so a caller has to check the result and
    // add it again after unlocking.
    EXPECT_EQ(kInvalidSceneHandle, scene->AddRenderer(late));
    // The renderer is returned at once although its node stays in place, which is why the count
    // below is still 6.
    EXPECT_EQ(made[1], scene->RemoveRenderer(1));
    EXPECT_EQ(made[4], scene->RemoveRenderer(4));
    EXPECT_EQ(made[4], scene->RemoveRenderer(4)) << "asked twice, queued once";
    EXPECT_EQ(6, scene->GetNodeCount());
    // Unlocking does not apply the queue. Until ApplyPendingRemovals runs, the queued nodes keep
    // their slots and culling passes over them.
    scene->LockForCulling(false);

    camera->Cull();
    EXPECT_EQ((Events{"0", "2", "3", "5"}), VisibleNames(*camera)) << "pending nodes are skipped";
    EXPECT_EQ((Events{"0:visible", "2:visible", "3:visible", "5:visible"}), CameraEvents());

    made[1]->handle = made[4]->handle = kInvalidSceneHandle;
    // Taking the highest handle first means that the node filling a gap is not itself waiting for
    // removal, and the lower handles still queued keep their meaning.
    scene->ApplyPendingRemovals();
    // 4 first: 5 moves into 4; then 1: 5 (now at 4) moves into 1.
    EXPECT_EQ((Events{"0", "5", "2", "3"}), NodeNames(*scene));
    EXPECT_EQ(1, made[5]->handle);
    // Renderer 5 was placed at x = 5 - 3 = 2, so its box has followed it into slot 1.
    EXPECT_EQ(AABB(Vector3f(2.0f, 0.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f)), scene->GetBoundingBox(1));
    EXPECT_EQ(Velta::Scene::kVisibleThisFrame, scene->GetVisibilityBits(1)) << "a moved node keeps only that it was seen";
}

TEST_F(CameraTest, ANodeMovedWhileAnotherWaitsKeepsTheQueueRight)
{
    MakeRenderer("0");
    TestRenderer* second = MakeRenderer("1");
    TestRenderer* last = MakeRenderer("2");
    scene->LockForCulling(true);
    // Queues handle 2, the last slot, which is the very node that the next direct removal will
    // move.
    scene->RemoveRenderer(last->handle);
    last->handle = kInvalidSceneHandle;
    scene->LockForCulling(false);
    // Unlocked: node 2 (pending) moves into 1; its queued handle follows it.
    scene->RemoveRenderer(second->handle);
    second->handle = kInvalidSceneHandle;
    EXPECT_EQ(kInvalidSceneHandle, last->handle) << "a pending node's renderer is not told";
    // The queued handle must have changed from 2 to 1 by now. A stale 2 would lie past the end of
    // the two remaining nodes and leave the removed one in slot 1.
    scene->ApplyPendingRemovals();
    EXPECT_EQ((Events{"0"}), NodeNames(*scene));
}

TEST_F(CameraTest, VisibilityIsToldOncePerFrameAndEndsAtTheNextUpdate)
{
    MakeCamera("left");
    Camera* right = MakeCamera("right", 1.0f);
    // Both cameras have the box in view, yet the expected events hold a single "box:visible",
    // logged before the first render.
    TransformOf(*right).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    TestRenderer* box = MakeRenderer("box");
    manager->RenderCameras();
    EXPECT_TRUE(box->IsVisibleInScene());
    EXPECT_EQ((Events{"box:visible", "left:render", "right:render"}), CameraEvents());

    CameraEvents().clear();
    // Ends the frame in which the box was first seen. The render after it sees the box again, so
    // the second update finds no change.
    scene->UpdateVisibilityStates();
    manager->RenderCameras();   // still seen: nothing to tell
    scene->UpdateVisibilityStates();
    EXPECT_EQ((Events{"left:render", "right:render"}), CameraEvents());

    CameraEvents().clear();
    box->MoveTo(Vector3f(0.0f, 0.0f, -50.0f));
    scene->SetDirtyAABB(box->handle);
    // No camera sees the box in this frame, but nothing is told yet, since a later camera of the
    // same frame could still see it. The update that ends the frame makes the decision.
    manager->RenderCameras();
    EXPECT_TRUE(CameraEvents() == (Events{"left:render", "right:render"}));
    scene->UpdateVisibilityStates();
    EXPECT_EQ((Events{"left:render", "right:render", "box:invisible"}), CameraEvents());
    EXPECT_FALSE(box->IsVisibleInScene());
    scene->UpdateVisibilityStates();
    EXPECT_EQ(3u, CameraEvents().size()) << "told once";
}

TEST_F(CameraTest, DirtyBoundsAreRecomputedOnceBeforeTheNextCull)
{
    Camera* camera = MakeCamera("camera");
    TestRenderer* box = MakeRenderer("box", Vector3f(0.0f, 0.0f, -10.0f));
    camera->Cull();
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
    box->MoveTo(Vector3f(0.0f, 0.0f, 10.0f));
    camera->Cull();
    EXPECT_TRUE(camera->GetVisibleNodes().empty()) << "the Scene keeps the old box until told";
    // Marked twice on purpose: the update count below may rise by one only.
    scene->SetDirtyAABB(box->handle);
    scene->SetDirtyAABB(box->handle);
    // Read after both marks and before the cull, so the difference counts only what the cull
    // itself triggers.
    const int updates = box->updates;
    camera->Cull();
    EXPECT_EQ((Events{"box"}), VisibleNames(*camera));
    EXPECT_EQ(updates + 1, box->updates);
    // Replaces the stored box directly. The renderer itself is still at z = 10, so the empty
    // result shows that culling uses the Scene's box.
    scene->SetRendererAABB(box->handle, AABB(Vector3f(0.0f, 0.0f, -30.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    camera->Cull();
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
}

TEST_F(CameraTest, AnimationsThatCullByBoundsFollowWhatAnyCameraOfTheFrameSaw)
{
    MakeCamera("camera");
    FakeAnimation seen("seen", Vector3f(0.0f, 0.0f, 10.0f)), hidden("hidden", Vector3f(0.0f, 0.0f, -10.0f));
    scene->AddAnimationToCull(seen);
    scene->AddAnimationToCull(hidden);
    manager->RenderCameras();
    // The walk first switches off the animations that the previous frame did not see, here both,
    // and culling then switches on the one in view, before the camera renders.
    EXPECT_EQ((Events{"seen:off", "hidden:off", "seen:on", "camera:render"}), CameraEvents());
    CameraEvents().clear();
    seen.m_Center = Vector3f(0.0f, 0.0f, -20.0f);
    // "seen" was in view last frame, so it is not switched off at the start, and it is now behind
    // the camera, so nothing switches it on either. Its "off" comes one frame later.
    manager->RenderCameras();
    EXPECT_EQ((Events{"hidden:off", "camera:render"}), CameraEvents()) << "seen last frame: switched off only next frame";
    CameraEvents().clear();
    manager->RenderCameras();
    EXPECT_EQ((Events{"seen:off", "hidden:off", "camera:render"}), CameraEvents());
}

TEST_F(CameraTest, TheSceneWritesItsFourFieldsAndReadsThemBack)
{
    const char* bytes = "00 00 00 00"                // m_PVSData: no visibility data
                        "01 00 00 00"                // m_QueryMode
                        "00 00 00 00 00 00 00 00";   // m_PVSObjectsArray, m_PVSPortalsArray
    EXPECT_EQ(Hex(bytes), WriteObjectBytes(*scene));
    // Data for the occlusion kit (absent here) and two table entries.
    const char* read = "03 00 00 00 aa bb cc 00"   // three bytes, aligned
                       "02 00 00 00"
                       "01 00 00 00 00 00 00 00 00 00 00 00"   // one null renderer reference
                       "00 00 00 00";
    // A second Scene takes the data, so the fixture's own Scene keeps its state.
    Velta::Scene* loaded = static_cast<Velta::Scene*>(objects.Produce(Velta::Scene::GetClassIDStatic()));
    // The count must cover all 28 bytes: 4 + 3 + 1 of padding, 4 for the mode, 12 for the
    // one-entry table and 4 for the empty one.
    EXPECT_EQ(Hex(read).size(), ReadObjectBytes(*loaded, std::string(read)));
    // Comes right after the padding byte, so a reader that skipped the alignment would not get 2
    // here.
    EXPECT_EQ(2u, loaded->GetQueryMode());
    const TypeTree tree = ObjectTypeTree(*loaded);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((Events{"m_PVSData:vector", "m_QueryMode:UInt32", "m_PVSObjectsArray:vector", "m_PVSPortalsArray:vector"}), names);
}

TEST_F(CameraTest, ASceneDestroyedWithRenderersReportsOnceAndClearsTheirHandles)
{
    Velta::Scene* doomed = static_cast<Velta::Scene*>(objects.Produce(Velta::Scene::GetClassIDStatic()));
    // Locals that outlive the Scene, so their handles can still be read after it is destroyed.
    TestRenderer first("first"), second("second");
    first.AddTo(*doomed);
    second.AddTo(*doomed);
    // One report is expected for the two renderers: it is made for the Scene, not for each
    // renderer left in it.
    ExpectReport hidden("Scene is being destroyed while there are hidden renderers that are using it.", 1);
    objects.Destroy(doomed);
    // Here the Scene clears the handles itself, unlike RemoveRenderer, after which the tests above
    // do it by hand.
    EXPECT_EQ(kInvalidSceneHandle, first.handle);
    EXPECT_EQ(kInvalidSceneHandle, second.handle);
}
