// Culling by camera: layer distances, masks, the cull messages and the visible lists.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// Layer 3 carries the boxes whose cull distance a test sets.
const uint32_t kDistanceLayer = 3;
}

// The boxes reach 0.5 from their centres. "beyond" starts at 100.5, just past the far plane at
// 100, while "far" ends at 99.5. With a layer distance of 50, "middle" starts at 59.5 and is
// dropped.
TEST_F(CameraTest, PlanarLayerDistancesCountFromTheCameraAndZeroMeansTheFarPlane)
{
    Camera* camera = MakeCamera("camera");
    camera->SetFar(100.0f);
    MakeRenderer("near", Vector3f(0.0f, 0.0f, 40.0f), kDistanceLayer);
    MakeRenderer("middle", Vector3f(0.0f, 0.0f, 60.0f), kDistanceLayer);
    MakeRenderer("far", Vector3f(0.0f, 0.0f, 99.0f), kDistanceLayer);
    MakeRenderer("beyond", Vector3f(0.0f, 0.0f, 101.0f), kDistanceLayer);

    camera->Cull();
    EXPECT_EQ((Events{"near", "middle", "far"}), VisibleNames(*camera)) << "distance 0: the far plane";

    // The other 31 layers keep 0 and so still reach to the far plane; only the boxes' layer is
    // shortened.
    float distances[32] = {};
    distances[kDistanceLayer] = 50.0f;
    camera->SetLayerCullDistances(distances);
    camera->Cull();
    EXPECT_EQ((Events{"near"}), VisibleNames(*camera));

    // A moved camera: the distance still counts from where it stands.
    TransformOf(*camera).SetPosition(Vector3f(0.0f, 0.0f, 20.0f));
    // From z = 20 the layer's limit lies at 70, so "middle" at 60 is back while "far" at 99 stays
    // out.
    camera->Cull();
    EXPECT_EQ((Events{"near", "middle"}), VisibleNames(*camera));
}

TEST_F(CameraTest, SphericalLayerDistancesCullByRadiusAndZeroNeverCulls)
{
    Camera* camera = MakeCamera("camera");
    camera->SetLayerCullSpherical(true);
    MakeRenderer("ahead", Vector3f(0.0f, 0.0f, 30.0f), kDistanceLayer);
    // Its depth is only 25, so a planar limit of 31 would keep it. The radius decides: sqrt(20 *
    // 20 + 25 * 25) is about 32.02, and even the box's nearest corner is about 31.3 away.
    MakeRenderer("aside", Vector3f(20.0f, 0.0f, 25.0f), kDistanceLayer);
    MakeRenderer("distant", Vector3f(0.0f, 0.0f, 900.0f), kDistanceLayer);
    // All distances are still 0 here, which in spherical mode means no limit at all; the box at
    // 900 is within the default far plane of 1000.
    camera->Cull();
    EXPECT_EQ((Events{"ahead", "aside", "distant"}), VisibleNames(*camera));

    float distances[32] = {};
    distances[kDistanceLayer] = 31.0f;
    camera->SetLayerCullDistances(distances);
    camera->Cull();
    EXPECT_EQ((Events{"ahead"}), VisibleNames(*camera)) << "(20, 0, 25) lies 32 away";
}

TEST_F(CameraTest, ACameraWithMaskZeroSendsOnPreCullAndFindsNothing)
{
    Camera* camera = MakeCamera("camera");
    ListenTo(*camera);
    MakeRenderer("box", Vector3f(0.0f, 0.0f, 10.0f), 0, true);
    camera->SetCullingMask(0);
    camera->Cull();
    // A mask of 0 skips the search for renderers but not the message to the camera. The box has a
    // listener too, and its absence from the events shows that it was never considered.
    EXPECT_EQ((Events{"camera:OnPreCull"}), CameraEvents());
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
    // Layer 0 only: a box on layer 1 is left out.
    camera->SetCullingMask(1);
    // It stands exactly where "box" does, so only the layer can keep it out: mask 1 has the bit of
    // layer 0, and layer 1 would need mask 2.
    MakeRenderer("layerOne", Vector3f(0.0f, 0.0f, 10.0f), 1);
    camera->Cull();
    EXPECT_EQ((Events{"box"}), VisibleNames(*camera));
}

TEST_F(CameraTest, OnWillRenderObjectReachesEachRendererOncePerCameraThatSeesIt)
{
    Camera* left = MakeCamera("left");
    Camera* right = MakeCamera("right", 1.0f);
    TestRenderer* shared = MakeRenderer("shared", Vector3f(0.0f, 0.0f, 10.0f), 0, true);
    // At depth 10 the view reaches 10 * tan(30) * 1.5, about 8.66, to each side. From x = 5
    // "shared" is 5 to the left and seen, while "onlyLeft" is 13 to the left and missed. The left
    // camera at the origin sees both.
    TransformOf(*right).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    MakeRenderer("onlyLeft", Vector3f(-8.0f, 0.0f, 10.0f), 0, true);
    MakeRenderer("quiet", Vector3f(0.0f, 1.0f, 10.0f));
    manager->RenderCameras();
    // The visible calls come once, during the first cull, because a renderer already seen by one
    // camera does not become visible again for the next. OnWillRenderObject is repeated for each
    // camera, before that camera renders. "quiet" was made without a listener, so it has a visible
    // entry but no message.
    EXPECT_EQ((Events{"shared:visible", "onlyLeft:visible", "quiet:visible", "shared:OnWillRenderObject", "onlyLeft:OnWillRenderObject",
                      "left:render", "shared:OnWillRenderObject", "right:render"}),
              CameraEvents());
    EXPECT_EQ((Events{"shared", "onlyLeft", "quiet"}), VisibleNames(*left));
    EXPECT_EQ((Events{"shared", "quiet"}), VisibleNames(*right));
    // Each visible node carries its renderer's refreshed transform information.
    const VisibleNode& node = right->GetVisibleNodes()[0];
    EXPECT_EQ(shared, node.renderer);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 10.0f), node.worldMatrix.GetPosition());
    EXPECT_EQ(AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f)), node.worldAABB);
    EXPECT_EQ(1, node.transformType);
    EXPECT_FALSE(shared->IsTransformDirty());
}

TEST_F(CameraTest, ACullFromInsideTheSameCamerasCullIsRefusedAndTheOuterOneGoesOn)
{
    Camera* camera = MakeCamera("camera");
    TestRenderer* box = MakeRenderer("box", Vector3f(0.0f, 0.0f, 10.0f), 0, true);
    MakeRenderer("other");
    // The listener runs while the outer cull is sending OnWillRenderObject, so this call re-enters
    // the same camera. It has to return without touching the list being built, and it reports once
    // because only "box" listens.
    static_cast<MessageListener*>(box->component)->onMessage = [&](const std::string&) { camera->CullScene(true, true); };
    ExpectReport recursive("Recursive culling with the same camera is not possible", 1);
    camera->Cull();
    EXPECT_EQ((Events{"box", "other"}), VisibleNames(*camera));
    // The refused call must leave the counter balanced; a leftover count would make a later
    // FlushCullers report a render that is not running.
    EXPECT_EQ(0, GetRenderInProgressCount());
}

TEST_F(CameraTest, FlushingWhileACameraRendersIsReportedAndEmptiesTheListAnyway)
{
    Camera* camera = MakeCamera("camera");
    MakeRenderer("box");
    camera->Cull();
    // Something must be in the list first, or finding it empty after the flush would prove
    // nothing.
    ASSERT_EQ(1u, camera->GetVisibleNodes().size());
    {
        // The braces end this scope and the expected report before the second flush, which has to
        // pass without a report.
        RenderInProgressScope rendering;
        ExpectReport flush("Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?",
                           1);
        FlushCullers();
    }
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
    camera->Cull();
    FlushCullers();   // no render in progress: quiet
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
    EXPECT_EQ(0, scene->GetVisibilityBits(0)) << "the Scene's visibility bookkeeping starts over";
}

TEST_F(CameraTest, ACameraWithNearBeyondFarIsNeitherCulledNorRendered)
{
    Camera* camera = MakeCamera("camera");
    ListenTo(*camera);
    MakeRenderer("box");
    // Near 10 and far 5 make the camera invalid to render. Unlike a mask of 0, this stops the
    // camera before OnPreCull, so even its own listener hears nothing.
    camera->SetNear(10.0f);
    camera->SetFar(5.0f);
    manager->RenderCameras();
    EXPECT_TRUE(CameraEvents().empty());
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
}

TEST_F(CameraTest, ADisabledCameraIsCulledOnlyWhenForced)
{
    Camera* camera = MakeCamera("camera");
    MakeRenderer("box");
    camera->SetEnabled(false);
    // The first argument decides whether a disabled camera is culled anyway; the second is true in
    // both calls, so it does not explain the difference.
    camera->CullScene(false, true);
    EXPECT_TRUE(camera->GetVisibleNodes().empty());
    camera->CullScene(true, true);
    EXPECT_EQ((Events{"box"}), VisibleNames(*camera));
}

TEST_F(CameraTest, ARendererDestroyedInOnWillRenderObjectLeavesTheVisibleList)
{
    Camera* camera = MakeCamera("camera");
    TestRenderer* first = MakeRenderer("first", Vector3f(0.0f, 0.0f, 10.0f), 0, true);
    TestRenderer* doomed = MakeRenderer("doomed", Vector3f(0.0f, 0.0f, 12.0f), 0, true);
    MakeRenderer("last", Vector3f(0.0f, 0.0f, 14.0f));
    // This fires in the OnWillRenderObject pass, when all three boxes have already been told they
    // are visible. "doomed" is next in line, so the pass must check each node again before using
    // it, and the node has to leave the list while "last" keeps its place.
    static_cast<MessageListener*>(first->component)->onMessage = [&](const std::string&) { DestroyRenderer(doomed); };
    manager->RenderCameras();
    EXPECT_EQ((Events{"first", "last"}), VisibleNames(*camera));
    EXPECT_EQ((Events{"first:visible", "doomed:visible", "last:visible", "first:OnWillRenderObject", "camera:render"}), CameraEvents())
        << "the destroyed renderer hears nothing more";
    // RenderCameras applies the removal itself, so no explicit call is needed here, unlike in the
    // next test, which only culls.
    EXPECT_EQ(2, scene->GetNodeCount()) << "the removal is applied after the camera";
}

TEST_F(CameraTest, ARendererDestroyedInOnBecameVisibleIsNotUsed)
{
    Camera* camera = MakeCamera("camera");
    TestRenderer* first = MakeRenderer("first");
    TestRenderer* doomed = MakeRenderer("doomed", Vector3f(0.0f, 0.0f, 12.0f), 0, true);
    // This strikes one stage earlier than the previous test: "doomed" is already among the cull
    // results but has not been told that it is visible. Its node is only pending removal at that
    // point and has to be skipped from there on.
    first->onVisible = [&] { DestroyRenderer(doomed); };
    camera->Cull();
    EXPECT_EQ((Events{"first"}), VisibleNames(*camera));
    EXPECT_EQ((Events{"first:visible"}), CameraEvents()) << "no visibility call and no OnWillRenderObject for the pending node";
    // A bare Cull leaves the removal pending, so the test applies it before counting the nodes.
    scene->ApplyPendingRemovals();
    EXPECT_EQ(1, scene->GetNodeCount());
}

TEST_F(CameraTest, NodesInALevelOfDetailGroupNeedTheGroupsMask)
{
    Camera* camera = MakeCamera("camera");
    MakeRenderer("plain");
    TestRenderer* grouped = MakeRenderer("grouped", Vector3f(0.0f, 0.0f, 11.0f));
    // The renderer joins group 1 with LOD mask 2. A node with a nonzero mask passes only if its
    // group's mask shares a bit with it.
    scene->SetRendererLODGroup(grouped->handle, 1, 2);
    camera->Cull();
    EXPECT_EQ((Events{"plain"}), VisibleNames(*camera)) << "no groups: only LOD mask 0 passes";

    struct TwoGroups : SceneLODInterface
    {
        // One mask per group, indexed by group number. Group 1 offers 2, which matches the mask of
        // "grouped"; "plain" has mask 0 and needs no group.
        uint8_t masks[2] = {0, 2};
        const uint8_t* CalculateLODMasks(const CullingParameters&, int& count) override
        {
            count = 2;
            return masks;
        }
        float GetLODFade(int32_t group, uint32_t) override { return group == 1 ? 0.5f : 0.0f; }
    } groups;
    SetSceneLODInterface(&groups);
    camera->Cull();
    // The interface is a local object, so it has to be unregistered before the test returns. The
    // fade checked below was copied into the visible node during the cull and does not need it any
    // more.
    SetSceneLODInterface(nullptr);
    EXPECT_EQ((Events{"plain", "grouped"}), VisibleNames(*camera));
    EXPECT_EQ(0.5f, camera->GetVisibleNodes()[1].lodFade);
}

TEST_F(CameraTest, CullingParametersCarryTheCameraAndItsPlanes)
{
    Camera* camera = MakeCamera("camera");
    TransformOf(*camera).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    camera->SetFar(100.0f);
    CullingParameters p;
    camera->CalculateCullingParameters(p, false);
    EXPECT_EQ(6, p.planeCount);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 5.0f), p.position);
    EXPECT_EQ(320, p.viewportHeight);
    EXPECT_EQ(0xFFFFFFFFu, p.layerMask);
    EXPECT_FALSE(p.useOcclusionCulling);
    EXPECT_EQ(CullingParameters::kLayerCullPlanar, p.layerCullMode);
    // Near and far rebuilt from the Transform: exact distances along forward.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), p.planes[CullingParameters::kNearPlane].normal);
    // A point is inside when dot(normal, point) + distance is not negative. The near plane stands
    // at z = 5 + 0.3, hence -5.3; the far plane faces back and stands at 5 + 100, hence +105.
    EXPECT_FLOAT_EQ(-5.3f, p.planes[CullingParameters::kNearPlane].distance);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), p.planes[CullingParameters::kFarPlane].normal);
    EXPECT_FLOAT_EQ(105.0f, p.planes[CullingParameters::kFarPlane].distance);
    // Layer 7 has no distance of its own, so it gets the far plane's value. In planar mode the
    // entry is a plane distance that includes the camera's position, not the bare 100.
    EXPECT_FLOAT_EQ(105.0f, p.layerCullDistances[7]);
    // The left plane of a 60-degree view at aspect 1.5 leans by the half-width angle.
    EXPECT_NEAR(1.0f, Magnitude(p.planes[CullingParameters::kLeftPlane].normal), 1e-6f);
    // The normals point into the view, so the left one leans to +x. The half-width angle is
    // atan(1.5 * tan(30)), about 40.9 degrees, which gives a normal x of about 0.76.
    EXPECT_GT(p.planes[CullingParameters::kLeftPlane].normal.x, 0.0f);
}
