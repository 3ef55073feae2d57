// Choosing vertex lights: the device's limit, render modes, lightmaps, ranges and the lists.
#include "Runtime/Camera/VertexLights.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

namespace
{
typedef std::vector<GLCall> Calls;

// Builds boxes and lights, then runs the per-object light choice on them. LightsFor gathers the
// active lights, has GetObjectLights write a list into the result block and copies it out; scratch
// holds the candidates in between. Most tests compare the order of that list, which runs from the
// highest score down. The last test passes lights straight to SetupVertexLights and reads the GL
// calls.
class VertexLightTest : public LightTest
{
protected:
    // A unit box at center on a layer, unscaled.
    VisibleNode NodeAt(Vector3f center, uint32_t layer = 0)
    {
        TestRenderer* renderer = new TestRenderer("box", center, layer);
        renderers.push_back(renderer);
        VisibleNode node;
        node.worldMatrix.SetTranslate(center);
        // The world box, local box and matrix must describe the same box. The second AABB argument
        // is the half size, so each side is 1 long.
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        node.renderer = renderer;
        return node;
    }
    std::vector<Light*> LightsFor(const VisibleNode& node, bool lightmapped = false)
    {
        // Gathers the lights anew on every call, so changes to enabled state, mode or mask since
        // the last call count.
        Lights().FindActiveLights(nullptr, false);
        const size_t offset = GetObjectLights(Lights(), node, lightmapped, result, scratch);
        // The list is found by offset, as the block may move when it grows. The pointers are
        // copied out, so the returned vector doesn't depend on the block.
        const ObjectLightList* list = static_cast<const ObjectLightList*>(result.At(offset));
        return std::vector<Light*>(list->Lights(), list->Lights() + list->count);
    }
    // A directional light without shadows scores its plain intensity, so the tests can set the
    // order through this one number.
    Light* Sun(const char* name, float intensity)
    {
        Light* light = MakeLight(name, Light::kDirectional);
        light->SetIntensity(intensity);
        return light;
    }

    MemoryBlock result{8192};
    MemoryBlock scratch{8192};
};
}   // namespace

TEST_F(VertexLightTest, ElevenLightsKeepTheBestTheDeviceHasRoomFor)
{
    std::vector<Light*> suns;
    // 7 and 11 share no factor, so i * 7 % 11 gives each rank from 0 to 10 once, in mixed order:
    // 0, 7, 3, 10 and so on. Intensities run from 0.5 to 5.5 without ties, and creation order
    // can't pass for the right answer.
    for (int i = 0; i < 11; ++i)
        suns.push_back(Sun("sun", 0.5f + 0.5f * (float)((i * 7) % 11)));
    std::vector<Light*> best;
    // Undoes the mixing to list the suns from brightest to dimmest. Rank 10 belongs to i = 3,
    // since 21 % 11 = 10, so suns[3] comes first.
    for (int rank = 10; rank >= 0; --rank)
        for (int i = 0; i < 11; ++i)
            if ((i * 7) % 11 == rank)
                best.push_back(suns[(size_t)i]);
    const VisibleNode node = NodeAt(Vector3f(0.0f, 0.0f, 0.0f));
    GetGraphicsCaps().maxLights = 8;
    EXPECT_EQ(LightsFor(node), std::vector<Light*>(best.begin(), best.begin() + 8));
    GetGraphicsCaps().maxLights = 4;
    EXPECT_EQ(LightsFor(node), std::vector<Light*>(best.begin(), best.begin() + 4));
    // The candidates are temporary: the scratch block must be back at its start after each choice.
    EXPECT_EQ(scratch.GetFillMark(), 0u);
}

TEST_F(VertexLightTest, RenderModesAddOrTakeAThousand)
{
    Light* bright = Sun("bright", 8.0f);
    Light* dim = Sun("dim", 0.1f);
    Light* plain = Sun("plain", 1.0f);
    const VisibleNode node = NodeAt(Vector3f(0.0f, 0.0f, 0.0f));
    dim->SetRenderMode(Light::kRenderImportant);
    bright->SetRenderMode(Light::kRenderNotImportant);
    // Important puts the dimmest light first. Not important puts the brightest last but doesn't
    // remove it while there is room.
    EXPECT_EQ(LightsFor(node), (std::vector<Light*>{dim, plain, bright}));

    Lights().FindActiveLights(nullptr, false);
    // Called directly, the collecting step leaves its sorted candidates in scratch, where the
    // scores can be read. The caller then has to reset the fill mark, as done below.
    const int found = CollectLightsForObject(Lights(), node.worldAABB, node.localAABB, node.worldMatrix, 1.0f, 1u, scratch, false);
    ASSERT_EQ(found, 3);
    const LightChoice* choices = static_cast<const LightChoice*>(scratch.At(0));
    EXPECT_FLOAT_EQ(choices[0].score, 1000.0f + 0.1f);
    EXPECT_FLOAT_EQ(choices[1].score, 1.0f);
    EXPECT_FLOAT_EQ(choices[2].score, 8.0f - 1000.0f);
    scratch.SetFillMark(0);

    // Shadows make a directional light weigh sixteen times more.
    plain->GetShadows().m_Type = 1;
    dim->SetRenderMode(Light::kRenderAuto);
    bright->SetRenderMode(Light::kRenderAuto);
    // The scores are now 1 * 16 = 16 for plain, 8 for bright and 0.1 for dim.
    EXPECT_EQ(LightsFor(node), (std::vector<Light*>{plain, bright, dim}));
}

TEST_F(VertexLightTest, LightmappedRenderersSkipAutomaticBakedLightsAndMasksApply)
{
    Light* baked = Sun("baked", 2.0f);
    baked->SetActuallyLightmapped(true);
    Light* realtime = Sun("realtime", 1.0f);
    realtime->SetActuallyLightmapped(true);
    realtime->SetLightmapping(Light::kLightmappingRealtimeOnly);
    Light* otherLayers = Sun("other", 3.0f);
    // The mask holds every layer but 5, the node's layer, so this light stays out of both lists
    // although it is the brightest.
    otherLayers->SetCullingMask(~(1u << 5));
    const VisibleNode node = NodeAt(Vector3f(0.0f, 0.0f, 0.0f), 5);
    // Both remaining lights are marked as lightmapped, but the realtime-only one isn't in the
    // lightmap's share and must still be added. Without a lightmapped renderer, both count.
    EXPECT_EQ(LightsFor(node, true), (std::vector<Light*>{realtime}));
    EXPECT_EQ(LightsFor(node, false), (std::vector<Light*>{baked, realtime}));
}

TEST_F(VertexLightTest, PointAndSpotLightsMustReachTheBox)
{
    // The box spans x up to 0.5: a point light of range 1 at x 1.6 falls short, at 1.4 reaches.
    Light* near = MakeLight("near", Light::kPoint, Vector3f(1.4f, 0.0f, 0.0f));
    near->SetRange(1.0f);
    Light* far = MakeLight("far", Light::kPoint, Vector3f(1.6f, 0.0f, 0.0f));
    far->SetRange(1.0f);
    // A spot at z -5 looking down +z reaches the box; one looking away does not.
    Light* facing = MakeLight("facing", Light::kSpot, Vector3f(0.0f, 0.0f, -5.0f));
    Light* away = MakeLight("away", Light::kSpot, Vector3f(0.0f, 0.0f, -5.0f));
    // This quaternion is a half turn about y, so the spot looks down -z, away from the box.
    away->GetGameObject().QueryComponent<Transform>()->SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    Light* sun = Sun("sun", 0.01f);
    const VisibleNode node = NodeAt(Vector3f(0.0f, 0.0f, 0.0f));
    const std::vector<Light*> chosen = LightsFor(node);
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), near), chosen.end());
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), facing), chosen.end());
    // At intensity 0.01 the sun scores lowest. The order of the other two isn't checked, only that
    // they are present.
    EXPECT_EQ(chosen.back(), sun);
    (void)far;
    (void)away;
}

TEST_F(VertexLightTest, ListsKeepTheirOffsetsWhileTheBlocksGrow)
{
    Light* a = Sun("a", 2.0f);
    Light* b = Sun("b", 1.0f);
    // Two light pointers alone fill 16 bytes on a 64-bit build, so the result block has to grow
    // from the first list on.
    MemoryBlock smallResult(16), smallScratch(16);
    Lights().FindActiveLights(nullptr, false);
    std::vector<size_t> offsets;
    for (int i = 0; i < 40; ++i)
        offsets.push_back(GetObjectLights(Lights(), NodeAt(Vector3f(0.0f, 0.0f, 0.0f)), false, smallResult, smallScratch));
    EXPECT_GT(smallResult.GetCapacity(), 16u);
    // Read back only after all 40 lists are written, so the early ones have been through every
    // growth. Offsets survive a move of the block; pointers kept from before might not.
    for (size_t offset : offsets)
    {
        const ObjectLightList* list = static_cast<const ObjectLightList*>(smallResult.At(offset));
        ASSERT_EQ(list->count, 2);
        EXPECT_EQ(list->Lights()[0], a);
        EXPECT_EQ(list->Lights()[1], b);
    }
    // A list holds its count and n pointer-sized references.
    EXPECT_GE(offsets[1] - offsets[0], ObjectLightList::SizeFor(2));
    EXPECT_EQ(ObjectLightList::SizeFor(2), sizeof(ObjectLightList) + 2 * sizeof(Light*));
}

TEST_F(VertexLightTest, SetupLoadsTheListInOrderAndSwitchesTheRestOff)
{
    GetGraphicsCaps().maxLights = 8;
    Light* a = Sun("a", 2.0f);
    Light* b = Sun("b", 1.0f);
    Light* const lights[2] = {a, b};
    gl.Clear();
    SetupVertexLights(2, lights);
    const Calls enables = gl.Named("glEnable");
    EXPECT_EQ(enables, (Calls{Call("glEnable", {GL_LIGHT0}), Call("glEnable", {GL_LIGHT1})}));
    // 8 - 2 = 6 lights are left over, starting at GL_LIGHT2 right after the last one used.
    EXPECT_EQ(gl.Named("glDisable").size(), 6u);
    EXPECT_EQ(gl.Named("glDisable").front(), Call("glDisable", {GL_LIGHT2}));

    // No lights: every device light goes off.
    const VisibleNode node = NodeAt(Vector3f(0.0f, 0.0f, 0.0f));
    // Disabled lights aren't gathered, so the node gets an empty list, which matches the count of
    // 0 passed below.
    a->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_TRUE(LightsFor(node).empty());
    gl.Clear();
    SetupVertexLights(0, nullptr);
    // Only the two lights still on produce a call. The other six went off in the first setup and
    // aren't switched off again.
    EXPECT_EQ(gl.Named("glDisable"), (Calls{Call("glDisable", {GL_LIGHT0}), Call("glDisable", {GL_LIGHT1})}));
    EXPECT_TRUE(gl.Named("glEnable").empty());
}
