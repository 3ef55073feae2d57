// Lens flares: slots and their reuse, the per-camera visibility and its fading, an element's
// quad on the line to the screen centre, the texture layouts, and a camera with a flare layer
// drawing its visible flares over the recording GL.
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"

namespace
{
// The fixture brackets each test with the flare code's global state. The manager is a single
// shared object, so its slots and camera lists are cleared on both sides, which lets tests count
// on slot numbers starting at 0. The base fixture is set up first and torn down last, because the
// flare layer class and the flares need it. Source adds a bare slot, and MakeFlare an asset that a
// slot refers to by instance ID.
class FlareTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        FlareLayer::InitializeClass();
        FlareManager::Get().Clear();
    }
    void TearDown() override
    {
        // The flares are remembered by ID rather than by pointer, so one that a test has already
        // destroyed is simply not found and is not destroyed twice.
        for (int32_t id : flares)
            if (Object* flare = LookupObjectByInstanceID(id))
                DestroySingleObject(flare);
        FlareManager::Get().Clear();
        // The material pointer is static and would otherwise carry over into the next test, after
        // the material it names.
        FlareManager::SetFlareMaterial(nullptr);
        FlareLayer::CleanupClass();
        RenderLoopTest::TearDown();
    }
    // A slot at a world position on layer 0 that ignores nothing.
    int Source(const Vector3f& position, int32_t flare = 0, uint32_t ignore = 0)
    {
        FlareManager& manager = FlareManager::Get();
        const int slot = manager.AddFlare();
        // With the default flare ID of 0 the slot has no asset behind it. That is enough for the
        // visibility tests, since fading depends on the position and the masks alone.
        manager.UpdateFlare(slot, flare, position, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1u, ignore);
        return slot;
    }
    Flare* MakeFlare(Texture* texture)
    {
        Flare* flare = static_cast<Flare*>(ProduceClassInstance<Flare>(kMemBaseObject, kCreateObjectDefault, __FILE__, __LINE__));
        // The ID has to be assigned before it is recorded below, because slots and TearDown find
        // the flare through it.
        Object::AssignNewInstanceID(flare);
        flare->Reset();
        flare->SetTexture(texture);
        flare->SetUseFog(false);
        flares.push_back(flare->GetInstanceID());
        return flare;
    }
    // The camera must have been added to the manager first: for an unknown camera GetVisibility
    // returns null, and this would dereference it.
    float Visibility(Camera& camera, int slot) const { return FlareManager::Get().GetVisibility(camera)->at((size_t)slot); }
    std::vector<int32_t> flares;
};
}   // namespace

TEST_F(FlareTest, AFreedSlotIsReusedFirstAndStartsInvisibleForEveryCamera)
{
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    FlareManager& manager = FlareManager::Get();
    // One camera is added before the slots and the other after them, so both ways of sizing a
    // camera's list are covered: growing with AddFlare, and starting at the current slot count.
    manager.AddCamera(*first);
    const int a = Source(Vector3f(0, 0, 10));
    const int b = Source(Vector3f(0, 0, 10));
    manager.AddCamera(*second);
    EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{0, 1}));
    ASSERT_EQ(manager.GetVisibility(*second)->size(), 2u);
    manager.UpdateVisibility(*first, 3.0f);
    manager.UpdateVisibility(*second, 3.0f);
    EXPECT_EQ(Visibility(*first, a), 1.0f);
    manager.DeleteFlare(a);
    // Slot 0 comes back with visibility 0 for both cameras. Without that, the new flare would
    // inherit the old one's full brightness. Slot b is untouched and stays at 1.
    EXPECT_EQ(manager.AddFlare(), a);
    EXPECT_EQ(Visibility(*first, a), 0.0f);
    EXPECT_EQ(Visibility(*second, a), 0.0f);
    EXPECT_EQ(Visibility(*first, b), 1.0f);
    // The free slot has been used up, so the next one is appended at index 2.
    EXPECT_EQ(manager.AddFlare(), 2);
    manager.RemoveCamera(*second);
    EXPECT_EQ(manager.GetVisibility(*second), nullptr);
}

TEST_F(FlareTest, VisibilityFadesInOutAtHalfSpeedAndIgnoresItsOwnLayer)
{
    Camera* camera = MakeCamera("cam");
    FlareManager& manager = FlareManager::Get();
    manager.AddCamera(*camera);
    const int seen = Source(Vector3f(0, 0, 10));
    // It shares its position with "seen" and differs only in the ignore mask, whose bit 0 stands
    // for layer 0, so the mask alone keeps it at 0.
    const int ignoring = Source(Vector3f(0, 0, 10), 0, 1u);
    // Without a physics manager a source in the viewport is unblocked.
    manager.UpdateVisibility(*camera, 0.5f);
    EXPECT_EQ(Visibility(*camera, seen), 0.5f);
    EXPECT_EQ(Visibility(*camera, ignoring), 0.0f);
    manager.UpdateVisibility(*camera, 0.5f);
    EXPECT_EQ(Visibility(*camera, seen), 1.0f);
    // Moved out of the viewport (x past 1): out at half the speed.
    const Vector3f outside = camera->ViewportToWorldPoint(Vector3f(1.5f, 0.5f, 10.0f));
    manager.UpdateFlare(seen, 0, outside, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1u, 0);
    manager.UpdateVisibility(*camera, 0.5f);
    // Fading out takes half the step: 1 - 0.5 / 2 = 0.75. Fading in took the full 0.5 each time.
    EXPECT_EQ(Visibility(*camera, seen), 0.75f);
    // The step out of play mode (3) jumps straight to the end.
    manager.UpdateVisibility(*camera, 3.0f);
    EXPECT_EQ(Visibility(*camera, seen), 0.0f);
    // Beyond the far plane counts as hidden too.
    manager.UpdateFlare(seen, 0, Vector3f(0, 0, 2000), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1u, 0);
    // The value starts at 0 here, and a step of 3 would lift it to 1 at once if the source counted
    // as visible, so staying at 0 is a real check of the far plane at 1000.
    manager.UpdateVisibility(*camera, 3.0f);
    EXPECT_EQ(Visibility(*camera, seen), 0.0f);
}

// An element's centre is the source's x and y times (1 - position). For the source (2, -1),
// position 0 stays on it, 1 gives the centre (0, 0), and 2 gives the mirrored point (-2, 1).
TEST_F(FlareTest, ElementsLieOnTheLineFromTheSourceThroughTheScreenCentre)
{
    Flare* flare = MakeFlare(nullptr);
    std::vector<FlareElement>& elements = flare->GetElements();
    elements.assign(3, FlareElement());
    const float positions[3] = {0.0f, 1.0f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        elements[(size_t)i].m_Position = positions[i];
        elements[(size_t)i].m_Zoom = false;
    }
    const Vector3f p(2.0f, -1.0f, 10.0f);
    // Four vertices for each of the three elements. FillQuads writes through a bare pointer, so
    // the caller has to provide the room.
    std::vector<FlareVertex> quads(12);
    flare->FillQuads(p, 1.0f, ColorRGBAf(1, 1, 1, 1), quads.data());
    const float want[3][2] = {{2.0f, -1.0f}, {0.0f, 0.0f}, {-2.0f, 1.0f}};
    for (int i = 0; i < 3; ++i)
    {
        float x = 0.0f, y = 0.0f;
        // The mean of the four corners is the quad's centre whatever its size, so this check does
        // not depend on the element's size.
        for (int k = 0; k < 4; ++k)
        {
            x += quads[(size_t)(4 * i + k)].position.x / 4.0f;
            y += quads[(size_t)(4 * i + k)].position.y / 4.0f;
        }
        EXPECT_NEAR(x, want[i][0], 1e-5f) << i;
        EXPECT_NEAR(y, want[i][1], 1e-5f) << i;
    }
    // Half size 0.5 * 10 * 0.01 = 0.05; the first corner is (-h, -h) from the centre.
    EXPECT_NEAR(quads[0].position.x, 2.0f - 0.05f, 1e-6f);
    EXPECT_EQ(quads[0].position.z, 10.0f);
}

TEST_F(FlareTest, LayoutsCutTheTextureIntoCells)
{
    struct Case
    {
        int layout;
        unsigned int image;
        Rectf rect;
    };
    // The same border is used in both directions. A cell inset on both sides moves in by h and
    // loses 2 * h of its size.
    const float h = 0.01f;
    const Case cases[] = {
        {0, 0, Rectf(0.0f + h, 0.0f + h, 1.0f - 2 * h, 0.5f - 2 * h)},
        {0, 3, Rectf(0.0f + h, 0.75f + h, 0.5f - 2 * h, 0.25f - 2 * h)},
        {0, 2, Rectf(0.5f + h, 0.5f + h, 0.5f - 2 * h, 0.25f - 2 * h)},
        {1, 1, Rectf(0.0f, 0.5f, 0.5f - h, 0.25f - h)},
        {1, 4, Rectf(0.75f + h, 0.5f + h, 0.25f - 2 * h, 0.125f - 2 * h)},
        {2, 0, Rectf(0.0f + h, 0.0f + h, 1.0f - 2 * h, 1.0f - 2 * h)},
        {4, 5, Rectf(2.0f / 3.0f + h, 1.0f / 3.0f + h, 1.0f / 3.0f - 2 * h, 1.0f / 3.0f - 2 * h)},
    };
    for (const Case& c : cases)
    {
        // In layout 4 the cells form a 3 x 3 grid: image 5 is column 5 % 3 = 2 and row 5 / 3 = 1,
        // so it starts at (2/3, 1/3). In layout 0, image 0 takes the whole lower half and the
        // later images share the upper half in two columns.
        const Rectf r = FlareImageRect(c.layout, c.image, h, h);
        EXPECT_NEAR(r.x, c.rect.x, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.y, c.rect.y, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.width, c.rect.width, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.height, c.rect.height, 1e-6f) << c.layout << "/" << c.image;
    }
}

TEST_F(FlareTest, ACameraWithAFlareLayerDrawsEachVisibleTexturedFlare)
{
    Camera* camera = MakeCamera("cam");
    Velta::GameObject& gameObject = camera->GetGameObject();
    ASSERT_NE(AddComponent(gameObject, FlareLayer::GetClassIDStatic(), nullptr, nullptr), nullptr);
    // Adding the component is what registers the camera with the manager; the test never calls
    // AddCamera.
    ASSERT_NE(FlareManager::Get().GetVisibility(*camera), nullptr);
    FlareManager::SetFlareMaterial(MakeMaterial(PassShader({""}, 8)));
    Texture2D* texture = static_cast<Texture2D*>(objects.Produce(Texture2D::GetClassIDStatic()));
    Source(Vector3f(0, 0, 10), MakeFlare(texture)->GetInstanceID());
    Source(Vector3f(1, 0, 10), MakeFlare(texture)->GetInstanceID());
    Source(Vector3f(-1, 0, 10), MakeFlare(nullptr)->GetInstanceID());
    // New slots start invisible and the test does not update visibility itself, so drawing the
    // camera has to bring the flares up before it emits them. The third source has no texture and
    // must be skipped.
    Draw(camera);
    // One quad each for the two textured flares.
    const std::vector<GLCall> draws = gl.Named("glDrawElements");
    ASSERT_EQ(draws.size(), 2u);
    // Six indices are two triangles, which is one quad.
    EXPECT_EQ((int)draws[0].args[1], 6);
    // Without the layer the camera's list goes and nothing is drawn.
    gameObject.QueryComponent<FlareLayer>()->SetEnabled(false);
    EXPECT_EQ(FlareManager::Get().GetVisibility(*camera), nullptr);
    // The recorded calls are dropped so that the last check sees only the second draw.
    gl.Clear();
    Draw(camera);
    EXPECT_TRUE(gl.Named("glDrawElements").empty());
}
