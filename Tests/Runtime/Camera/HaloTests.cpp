// The level's halos: handles, the strip of one camera (fade, culling, the 3120 cap, the vertex
// layout) and the single streaming draw over the recording GL, and lights keeping their halo.
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"

namespace
{
// Exercises the halo manager both directly, through its handles and FillStrip, and by rendering a
// camera or waking a light. The fixture initialises the class, produces one manager and puts it in
// the context slot, so a test works on the same list through halos that the render loop and lights
// reach. Add fills that list, and FillStrip turns it into vertices for a view matrix and a layer
// mask. Teardown undoes the setup before the base fixture goes.
class HaloTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // The player initialises the class at start-up; the test program's classes are not.
        HaloManager::InitializeClass();
        halos = static_cast<HaloManager*>(objects.Produce(HaloManager::GetClassIDStatic()));
        SetManagerInContext(kHaloManagerSlot, halos);
    }
    void TearDown() override
    {
        // The material and the slot are static state that outlives a test, so both are emptied
        // before the base teardown.
        HaloManager::SetHaloMaterial(nullptr);
        SetManagerInContext(kHaloManagerSlot, nullptr);
        HaloManager::CleanupClass();
        RenderLoopTest::TearDown();
    }
    // AddHalo only reserves a handle, and UpdateHalo then gives the entry its values. The fade
    // test relies on this colour.
    int Add(const Vector3f& position, float size = 1.0f, uint32_t layers = 1)
    {
        const int handle = halos->AddHalo();
        halos->UpdateHalo(handle, position, ColorRGBA32(200, 100, 40, 255), size, layers);
        return handle;
    }
    std::vector<int> Handles() const
    {
        std::vector<int> handles;
        for (const HaloManager::HaloEntry& entry : halos->GetHalos())
            handles.push_back(entry.handle);
        return handles;
    }
    HaloManager* halos = nullptr;
};
}   // namespace

TEST_F(HaloTest, HandlesFollowTheLastEntryAndComeBackAfterTheLastIsDeleted)
{
    EXPECT_EQ(halos->AddHalo(), 1);
    EXPECT_EQ(halos->AddHalo(), 2);
    EXPECT_EQ(halos->AddHalo(), 3);
    halos->DeleteHalo(2);
    // A new handle is one above the last entry's, so the gap left by 2 is not filled: the last
    // entry is 3, which gives 4. Deleting 4 makes 3 the last again, and 4 comes back.
    EXPECT_EQ(halos->AddHalo(), 4);
    halos->DeleteHalo(4);
    EXPECT_EQ(halos->AddHalo(), 4);
    EXPECT_EQ(Handles(), (std::vector<int>{1, 3, 4}));
    // Unknown handles change nothing.
    halos->DeleteHalo(9);
    halos->UpdateHalo(9, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7.0f, 2);
    EXPECT_EQ(Handles(), (std::vector<int>{1, 3, 4}));
    // No size was ever set here, so 1 is what AddHalo gives; the 7 sent to handle 9 must not land
    // on an entry.
    EXPECT_EQ(halos->GetHalos()[0].size, 1.0f);
    for (int handle : {1, 3, 4})
        halos->DeleteHalo(handle);
    EXPECT_EQ(halos->AddHalo(), 1);
}

TEST_F(HaloTest, AHaloFadesBetweenTwiceItsSizeAndItsSizeFromTheCamera)
{
    struct Case
    {
        float distance;
        int drawn;
        ColorRGBA32 color;
    };
    // f = 128 at 1.5: each channel times 128 / 256.
    for (const Case& c : {Case{3.0f, 1, ColorRGBA32(200, 100, 40, 255)}, Case{1.5f, 1, ColorRGBA32(100, 50, 20, 127)},
                          Case{0.9f, 0, ColorRGBA32(0, 0, 0, 0)}})
    {
        // The check reads strip[0], so the halo of the previous case has to go first. Handles
        // returns a copy, which makes deleting inside the loop valid.
        for (int handle : Handles())
            halos->DeleteHalo(handle);
        // With an identity view the camera looks down negative z, so the distance is negated.
        Add(Vector3f(0.0f, 0.0f, -c.distance));
        std::vector<HaloVertex> strip(HaloManager::kVerticesPerHalo);
        ASSERT_EQ(halos->FillStrip(Matrix4x4f::identity, ~0u, strip.data()), c.drawn) << c.distance;
        if (c.drawn == 0)
            continue;
        // Size 1 fades from full at distance 2 to nothing at 1. At 1.5 red is 200 * 128 / 256 =
        // 100, and alpha is 127 because 127.5 is cut down.
        const ColorRGBA32 got = strip[0].color;
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}), (std::vector<int>{c.color.r, c.color.g, c.color.b, c.color.a}))
            << c.distance;
    }
}

TEST_F(HaloTest, TheStripIsAFanAroundARaisedCentreAndOnlyTheFirst3120Count)
{
    // More halos than the cap are added. The one on layer 2 still takes up a place among the first
    // 3120, so the fill returns one fewer although later halos could have replaced it.
    for (int i = 0; i < 4000; ++i)
        Add(Vector3f(0.0f, 0.0f, -10.0f), 2.0f, i == 1 ? 2u : 1u);
    std::vector<HaloVertex> strip((size_t)HaloManager::kMaxHalos * HaloManager::kVerticesPerHalo);
    // The second halo is on a layer the mask leaves out.
    EXPECT_EQ(halos->FillStrip(Matrix4x4f::identity, 1u, strip.data()), HaloManager::kMaxHalos - 1);
    const HaloVertex& centre = strip[0];
    EXPECT_FLOAT_EQ(centre.position.z, -10.0f + 0.333f * 2.0f);
    EXPECT_EQ(centre.u, 0.5f);
    // c, c, L, c, BL, ... TL, c, L, c, c
    struct Expected
    {
        int index;
        float x, y, u, v;
    };
    // Even indices from 2 to 18 walk round the ring, and 18 repeats 2 to close it.
    for (const Expected& e : {Expected{2, -2, 0, 0, 0.5f}, Expected{4, -2, -2, 0, 0}, Expected{6, 0, -2, 0.5f, 0}, Expected{8, 2, -2, 1, 0},
                              Expected{10, 2, 0, 1, 0.5f}, Expected{12, 2, 2, 1, 1}, Expected{14, 0, 2, 0.5f, 1}, Expected{16, -2, 2, 0, 1},
                              Expected{18, -2, 0, 0, 0.5f}})
    {
        const HaloVertex& ring = strip[(size_t)e.index];
        EXPECT_EQ((std::vector<float>{ring.position.x, ring.position.y, ring.position.z, ring.u, ring.v}),
                  (std::vector<float>{e.x, e.y, -10.0f, e.u, e.v}))
            << e.index;
    }
    // The centre repeated at both ends makes triangles with two equal corners, which cover
    // nothing, so several halos can share one strip.
    for (int index : {1, 3, 19, 20})
        EXPECT_EQ(strip[(size_t)index].position.z, centre.position.z) << index;
}

TEST_F(HaloTest, ACameraDrawsAllItsHalosInOneStripAndGetsItsMatricesBack)
{
    Camera* camera = MakeCamera("cam");
    halos->AwakeAfterLoad(0);
    HaloManager::SetHaloMaterial(MakeMaterial(PassShader({""}, 9)));
    for (float z : {5.0f, 6.0f, 0.5f})
        Add(Vector3f(0.0f, 0.0f, z));
    Draw(camera);
    const std::vector<GLCall> strips = gl.Named("glDrawArrays");
    ASSERT_EQ(strips.size(), 1u);
    // The halo half a unit away is too close to be drawn.
    EXPECT_EQ(strips[0], Call("glDrawArrays", {GL_TRIANGLE_STRIP, 0, 2 * HaloManager::kVerticesPerHalo}));
    // All 16 elements must match exactly, as a view matrix left changed would move whatever is
    // drawn next.
    EXPECT_TRUE(std::equal(camera->GetWorldToCameraMatrix().GetPtr(), camera->GetWorldToCameraMatrix().GetPtr() + 16,
                           device->GetViewMatrix().GetPtr()));
}

TEST_F(HaloTest, ALightWithAHaloKeepsOneEntryWhileEnabled)
{
    settings->SetHaloStrength(0.5f);
    Light* light = MakeLight("lamp", 2, Vector3f(1.0f, 2.0f, 3.0f));
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    light->AwakeAfterLoad(0);
    ASSERT_EQ(halos->GetHalos().size(), 1u);
    // The size is the range times the halo strength: 4 * 0.5 = 2.
    EXPECT_EQ(halos->GetHalos()[0].size, 2.0f);
    EXPECT_EQ(halos->GetHalos()[0].position.z, 3.0f);
    light->SetEnabled(false);
    EXPECT_TRUE(halos->GetHalos().empty());
}
