// LOD groups culled by camera: levels by distance, fades and groups renumbered on removal.
#include <cmath>
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// A perspective view at a position whose camera factor 2 tan(fov / 2) is 1.
CullingParameters ViewAt(float distance)
{
    CullingParameters parameters;
    // The half angle atan(0.5) is about 26.57 degrees, so the field of view is about 53.13. With
    // the factor at 1, a group from MakeGroup switches at the distance 1 / height: 0.6 at 1.667,
    // 0.3 at 3.333 and 0.1 at 10.
    parameters.fieldOfView = 2.0f * std::atan(0.5f) * 180.0f / 3.14159265358979323846f;
    parameters.lodPosition = Vector3f(0.0f, 0.0f, -distance);
    return parameters;
}
}   // namespace

class LODGroupTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Both values are manager-wide, and the distance test raises the maximum level without
        // putting it back, so they are set anew before a test runs.
        GetLODGroupManager().SetLODBias(1.0f);
        GetLODGroupManager().SetMaximumLODLevel(0);
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        Renderer::UpdateAllRenderers();
        LODGroup::CleanupClass();
    }

    // A registered group with the heights 0.6, 0.3, 0.1 listing the renderers in its levels.
    LODGroup* MakeGroup(const char* name, std::vector<std::vector<Renderer*>> levels = {}, float transition = 0.0f)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "LODGroup", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        LODGroup* group = gameObject->QueryComponent<LODGroup>();
        group->GetLODs().clear();
        const float heights[3] = {0.6f, 0.3f, 0.1f};
        for (int i = 0; i < 3; i++)
        {
            LOD lod;
            lod.screenRelativeHeight = heights[i];
            // Levels missing from the argument get no renderers, and lists past the third are
            // ignored: {{}, {last}} puts last into level 1 alone.
            if ((size_t)i < levels.size())
                for (Renderer* renderer : levels[(size_t)i])
                {
                    LODRenderer entry;
                    entry.renderer = renderer;
                    lod.renderers.push_back(entry);
                }
            group->GetLODs().push_back(lod);
        }
        group->SetScreenRelativeTransitionHeight(transition);
        // The levels were filled in place through GetLODs(), so this call has to follow them and
        // the transition height; the tests read the group's index only afterwards.
        group->AwakeAfterLoad(0);
        return group;
    }
    Renderer* MakeSceneRenderer(const char* name)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "MeshRenderer", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        Renderer* renderer = static_cast<Renderer*>(gameObject->GetComponentDerivedFrom(Renderer::GetClassIDStatic()));
        // Runs the pending renderer update now, so that the renderer is in the scene before a
        // group lists it.
        Renderer::UpdateAllRenderers();
        return renderer;
    }
    uint8_t MaskAt(const LODGroup& group, float distance)
    {
        int count = 0;
        const uint8_t* masks = GetLODGroupManager().CalculateLODMasks(ViewAt(distance), count);
        // Bit i of a mask stands for level i. The index is read at the moment of the call because
        // removing another group can change it.
        return masks[group.GetGroupIndex()];
    }
};

TEST_F(LODGroupTest, TheDistanceChoosesTheLevelAndTheFarthestSwitchCulls)
{
    LODGroup* group = MakeGroup("group");
    const LODGroupManager::Record& record = GetLODGroupManager().GetRecord(group->GetGroupIndex());
    EXPECT_FLOAT_EQ(record.switchDistances[2], 10.0f);
    EXPECT_FLOAT_EQ(record.squaredCullDistance, 100.0f);
    // 1 is nearer than 1.667, so level 0 gives 1; 5 lies between 3.333 and 10, so level 2 gives 4;
    // 11 is past the last switch, so no bit is set.
    EXPECT_EQ(MaskAt(*group, 1.0f), 1);
    EXPECT_EQ(MaskAt(*group, 5.0f), 4);
    EXPECT_EQ(MaskAt(*group, 11.0f), 0);

    // The walk starts at the maximum LOD level.
    GetLODGroupManager().SetMaximumLODLevel(1);
    EXPECT_EQ(MaskAt(*group, 1.0f), 2);
}

TEST_F(LODGroupTest, NearTheFirstSwitchTwoLevelsShareTheFade)
{
    LODGroup* group = MakeGroup("group", {}, 0.1f);
    const int32_t index = group->GetGroupIndex();
    // The fade spans the heights 0.6 to 0.6 - 0.1 = 0.5, that is 2 - 1.667 = 0.333 in distance.
    EXPECT_NEAR(GetLODGroupManager().GetRecord(index).fadeDistance, 1.0f / 0.5f - 1.0f / 0.6f, 1e-5f);
    // 1.5 is only 0.167 short of the switch at 1.667, within the fade distance, so the bits of
    // levels 0 and 1 are both set and the fade is 0.167 / 0.333 = 0.5.
    EXPECT_EQ(MaskAt(*group, 1.5f), 3);
    const float fade = GetLODGroupManager().GetFade(index);
    EXPECT_NEAR(fade, (1.0f / 0.6f - 1.5f) / (1.0f / 0.5f - 1.0f / 0.6f), 1e-4f);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetLODFade(index, 1), fade);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetLODFade(index, 2), 1.0f - fade);
    // In every shown level, or in none: the fade stops below 1.
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetLODFade(index, 3), 0.999f);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetLODFade(index, 0), 0.999f);
}

TEST_F(LODGroupTest, RemovingAMiddleGroupRenumbersTheMovedGroupsNodes)
{
    Renderer* first = MakeSceneRenderer("first");
    Renderer* last = MakeSceneRenderer("last");
    LODGroup* a = MakeGroup("a", {{first}});
    LODGroup* b = MakeGroup("b");
    LODGroup* c = MakeGroup("c", {{}, {last}});
    ASSERT_TRUE(last->IsInScene());
    const int32_t bIndex = b->GetGroupIndex();
    EXPECT_EQ(scene->GetNode(last->GetSceneHandle()).lodGroup, c->GetGroupIndex());
    EXPECT_EQ(scene->GetNode(last->GetSceneHandle()).lodIndexMask, 2u);

    // Removing b moves the last group, c, into its slot. The node of c's renderer must take the
    // new index too, or it would look up its mask under a stale one; a keeps its index.
    b->Deactivate(0);
    EXPECT_EQ(c->GetGroupIndex(), bIndex);
    EXPECT_EQ(scene->GetNode(last->GetSceneHandle()).lodGroup, bIndex);
    EXPECT_EQ(scene->GetNode(first->GetSceneHandle()).lodGroup, a->GetGroupIndex());

    {
        ExpectReport expected("Renderer 'first' is registered with more than one LODGroup ('d' and 'a').");
        MakeGroup("d", {{first}});
    }
    // The first registration wins: d is reported and the renderer stays with a.
    EXPECT_EQ(first->GetLODGroup(), a);
}
