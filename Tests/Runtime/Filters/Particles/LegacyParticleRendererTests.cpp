// The legacy renderer's vertex streams from a recording streaming buffer, its sheet frames,
// visibility and bounds.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Keeps every chunk drawn with the view matrix in force at the draw; unwritten bytes are 0xCD.
class RecordingDevice : public ParticleDrawDevice, public DynamicVBO
{
public:
    struct Draw
    {
        std::vector<ParticleRendererVertex> vertices;
        uint32_t primitives;
        int mode;
        Matrix4x4f view;
    };

    DynamicVBO* GetDynamicVBO() override { return this; }
    Matrix4x4f GetViewMatrix() const override { return view; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { view = matrix; }
    bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        EXPECT_EQ(15u, channels);
        EXPECT_EQ(0u, maxIndices);
        // Counted before the refusal, so a refused request still shows up in the tests.
        ++requests;
        if (refuse)
            return false;
        // Filled again for each granted chunk, so a corner the renderer leaves out holds 0xCD
        // bytes instead of a plausible zero or an older draw's value.
        memory.assign((size_t)maxVertices * sizeof(ParticleRendererVertex), 0xCD);
        *outVertices = memory.data();
        *outIndices = nullptr;
        mode = renderMode;
        return true;
    }
    void ReleaseChunk(uint32_t vertices, uint32_t) override
    {
        // The count is what the renderer reports as written, which may be less than maxVertices;
        // only that part is copied out for the draw.
        released.resize(vertices);
        memcpy(static_cast<void*>(released.data()), memory.data(), vertices * sizeof(ParticleRendererVertex));
    }
    // Takes the view by value at this moment, since the renderer puts the caller's matrix back
    // after drawing.
    void DrawChunk(const ChannelAssigns&, uint32_t primitives) override { draws.push_back({released, primitives, mode, view}); }
    // draws.size() is the index the next draw will get, which orders the handover against the
    // draws.
    void SetRendererProperties(const RendererPropertyOverrides* overrides) override { handed.push_back({overrides, draws.size()}); }

    Matrix4x4f view = Matrix4x4f::identity;
    std::vector<uint8_t> memory;
    std::vector<ParticleRendererVertex> released;
    int mode = -1;
    int requests = 0;
    bool refuse = false;
    std::vector<Draw> draws;
    // The overrides handed over, with the number of draws made before.
    std::vector<std::pair<const RendererPropertyOverrides*, size_t>> handed;
};

class LegacyRendererTest : public LegacyParticleTest
{
protected:
    void SetUp() override
    {
        LegacyParticleTest::SetUp();
        // The recorder is installed globally but is a member of the fixture, so TearDown must take
        // it out before the fixture dies.
        SetParticleDrawDevice(&device);
        ParticleCameraValues camera;
        // At depth 10 this view is 1000 x 10 / 100 = 100 units wide, large enough that the size
        // limit does not cut the particles unless a test lowers it.
        camera.farPlaneWidth = 1000.0f;
        camera.farPlaneDistance = 100.0f;
        SetParticleCameraValues(camera);
    }
    void TearDown() override
    {
        SetParticleDrawDevice(nullptr);
        SetParticleCameraValues(ParticleCameraValues());
        LegacyParticleTest::TearDown();
    }
    // An emitter that emits nothing by itself, with a renderer in the given mode.
    ParticleRenderer& Quiet(int mode)
    {
        EllipsoidParticleEmitter& emitter = Make({"ParticleRenderer"});
        emitter.SetEmit(false);
        ParticleRenderer& renderer = Beside<ParticleRenderer>(emitter);
        renderer.SetRenderMode(mode);
        return renderer;
    }
    static EllipsoidParticleEmitter& EmitterOf(ParticleRenderer& renderer) { return Beside<EllipsoidParticleEmitter>(renderer); }
    // Draws the particles and returns the one chunk.
    const RecordingDevice::Draw& DrawOnce(ParticleRenderer& renderer, const std::vector<ScriptParticle>& particles)
    {
        // Replaces the emitter's particles, so repeated draws on one renderer do not add up.
        EmitterOf(renderer).SetParticles(particles.data(), particles.size());
        // Clearing makes the new draw index 0. The returned reference points into this vector, so
        // it is valid only until the next DrawOnce; tests that draw again take a copy or are done
        // with it.
        device.draws.clear();
        renderer.Render(0, channels);
        EXPECT_EQ(1u, device.draws.size());
        // Returned when nothing was drawn, so the caller's vertex count check fails instead of
        // back() reading an empty vector.
        static RecordingDevice::Draw none;
        return device.draws.empty() ? none : device.draws.back();
    }
    static ScriptParticle At(const Vector3f& position, float size, float rotationDegrees = 0.0f)
    {
        ScriptParticle r = Record(position, 10.0f, size);
        r.rotation = rotationDegrees;
        return r;
    }

    RecordingDevice device;
    ChannelAssigns channels;
};

float Distance2D(const ParticleRendererVertex& a, const ParticleRendererVertex& b)
{
    return std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
}
float Distance3D(const ParticleRendererVertex& a, const ParticleRendererVertex& b) { return Magnitude(a.position - b.position); }
}

TEST_F(LegacyRendererTest, ABillboardIsASquareOfItsSizeInViewSpaceDrawnWithTheIdentityView)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    Matrix4x4f view;
    // The centre (1, 2, 0) moves to (1, 2, -5) in view space, and half the size 2 is 1 either way,
    // giving x 0 to 2 and y 1 to 3.
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    device.view = view;
    const RecordingDevice::Draw& draw = DrawOnce(renderer, {At(Vector3f(1.0f, 2.0f, 0.0f), 2.0f)});
    ASSERT_EQ(4u, draw.vertices.size());
    EXPECT_EQ(2u, draw.primitives);
    EXPECT_EQ((int)kDrawQuads, draw.mode);
    // The vertices are already in view space, so any other view here would transform them twice.
    EXPECT_EQ(0, memcmp(Matrix4x4f::identity.GetPtr(), draw.view.GetPtr(), sizeof(float) * 16));
    EXPECT_EQ(0, memcmp(view.GetPtr(), device.view.GetPtr(), sizeof(float) * 16)) << "the view is put back";
    // Corners run top left, top right, bottom right, bottom left. Later tests rely on index 3
    // being the lower left of the uv rectangle and index 1 the upper right.
    const Vector3f corners[4] = {{0, 3, -5}, {2, 3, -5}, {2, 1, -5}, {0, 1, -5}};
    const Vector2f uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i], draw.vertices[(size_t)i].position) << i;
        EXPECT_EQ(Vector3f(0, 0, 1), draw.vertices[(size_t)i].normal);
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), draw.vertices[(size_t)i].color);
        EXPECT_EQ(uvs[i].x, draw.vertices[(size_t)i].uv.x) << i;
        EXPECT_EQ(uvs[i].y, draw.vertices[(size_t)i].uv.y) << i;
    }
}

TEST_F(LegacyRendererTest, ARotatedParticleSwitchesTheRestOfTheDrawToTheRotatedForm)
{
    // Mode 0: side s either way. Mode 4: side s in the xz plane until a rotated particle, then it
    // and every later one become squares of side s / sqrt(2).
    ParticleRenderer& billboards = Quiet(ParticleRenderer::kBillboard);
    // Only the middle particle is rotated, so the first shows the plain form and the third, with
    // rotation 0, shows whether the switch lasts.
    const std::vector<ScriptParticle> particles = {At(Vector3f(0, 0, -10), 2.0f), At(Vector3f(5, 0, -10), 2.0f, 30.0f),
                                                   At(Vector3f(10, 0, -10), 2.0f)};
    const RecordingDevice::Draw billboardDraw = DrawOnce(billboards, particles);
    ASSERT_EQ(12u, billboardDraw.vertices.size());
    for (size_t q = 0; q < 3; ++q)
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(2.0f, Distance2D(billboardDraw.vertices[q * 4 + i], billboardDraw.vertices[q * 4 + (i + 1) % 4]), 1e-4f) << q;
    EXPECT_NEAR(-1.0f, billboardDraw.vertices[0].position.x, 1e-6f);

    ParticleRenderer& horizontal = Quiet(ParticleRenderer::kHorizontalBillboard);
    const RecordingDevice::Draw horizontalDraw = DrawOnce(horizontal, particles);
    ASSERT_EQ(12u, horizontalDraw.vertices.size());
    // In the rotated form the corners lie size / 2 = 1 from the centre, so the side is 2 /
    // sqrt(2), about 1.414. The third particle shares it although its own rotation is 0.
    const float sides[3] = {2.0f, 2.0f / std::sqrt(2.0f), 2.0f / std::sqrt(2.0f)};
    for (size_t q = 0; q < 3; ++q)
        for (size_t i = 0; i < 4; ++i)
        {
            const ParticleRendererVertex& v = horizontalDraw.vertices[q * 4 + i];
            EXPECT_NEAR(sides[q], Distance3D(v, horizontalDraw.vertices[q * 4 + (i + 1) % 4]), 1e-4f) << q;
            EXPECT_NEAR(0.0f, v.position.y, 1e-5f) << "in the xz plane";
        }
    // The plain quad's first corner: p - hR + hU with R = x and U = z.
    EXPECT_EQ(Vector3f(-1, 0, -9), horizontalDraw.vertices[0].position);
}

// Mode 5: upright along y, its side U x f across the camera's forward axis f; looking straight
// down there is no side and the quad collapses onto its upright edge.
TEST_F(LegacyRendererTest, AVerticalQuadStandsUprightWithItsSideAcrossTheCamerasForwardAxis)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kVerticalBillboard);
    struct Case
    {
        // The sides follow from U x f: (0, 1, 0) x (0, 0, 1) = (1, 0, 0), while U and (0, -1, 0)
        // are parallel and give zero.
        Vector3f forward, side;
    } cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 0}}};
    const Vector3f p(0, 0, -10), up(0, 1, 0);
    for (const Case& c : cases)
    {
        // Starts from the values in force, so the far plane set in SetUp stays and the size limit
        // does not shrink the quad.
        ParticleCameraValues camera = GetParticleCameraValues();
        camera.forward = c.forward;
        SetParticleCameraValues(camera);
        const RecordingDevice::Draw draw = DrawOnce(renderer, {At(p, 2.0f)});
        ASSERT_EQ(4u, draw.vertices.size());
        // With size 2 the half size is 1, so side and up enter unscaled. For the zero side,
        // corners 0 and 1 coincide, as do 2 and 3.
        const Vector3f corners[4] = {p - c.side + up, p + c.side + up, p + c.side - up, p - c.side - up};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(corners[i], draw.vertices[(size_t)i].position) << c.forward.x << " " << c.forward.y << " corner " << i;
    }
}

// The renderer's property overrides go to the device before its draw, and only when it has some.
TEST_F(LegacyRendererTest, PropertyOverridesReachTheDeviceBeforeTheDraw)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    DrawOnce(renderer, {At(Vector3f(0, 0, -10), 1.0f)});
    EXPECT_TRUE(device.handed.empty());
    const RendererPropertyOverrides* overrides = &renderer.GetOrCreatePropertyOverrides();
    DrawOnce(renderer, {At(Vector3f(0, 0, -10), 1.0f)});
    ASSERT_EQ(1u, device.handed.size());
    EXPECT_EQ(overrides, device.handed[0].first);
    // DrawOnce cleared the draws, so 0 means the handover came before this draw.
    EXPECT_EQ(0u, device.handed[0].second);
}

TEST_F(LegacyRendererTest, StretchedParticlesAtRestDegenerateToASegmentAndTailsTrailBehind)
{
    ParticleRenderer& stretched = Quiet(ParticleRenderer::kStretched);
    // The camera's velocity times this scale is taken off the particle's: 3 - 1 x 3 = 0, which
    // leaves no direction to stretch along.
    stretched.SetCameraVelocityScale(1.0f);
    ParticleCameraValues camera = GetParticleCameraValues();
    camera.velocity = Vector3f(3.0f, 0.0f, 0.0f);
    SetParticleCameraValues(camera);
    ScriptParticle resting = At(Vector3f(0, 0, -10), 2.0f);
    resting.velocity = Vector3f(3.0f, 0.0f, 0.0f);   // moving with the camera
    const RecordingDevice::Draw atRest = DrawOnce(stretched, {resting});
    ASSERT_EQ(4u, atRest.vertices.size());
    // Without a direction the quad has no width; it keeps half the size 2, so 1, above and below
    // the particle.
    const Vector3f segment[4] = {{0, 1, -10}, {0, 1, -10}, {0, -1, -10}, {0, -1, -10}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(segment[i], atRest.vertices[(size_t)i].position) << i;

    // Mode 3: head at the particle, tail behind it by lengthScale x size (+ velocityScale).
    ParticleRenderer& tails = Quiet(ParticleRenderer::kStretchedTail);
    ScriptParticle moving = At(Vector3f(0, 0, -10), 1.0f);
    moving.velocity = Vector3f(0.0f, 4.0f, 0.0f);
    const RecordingDevice::Draw tail = DrawOnce(tails, {moving});
    ASSERT_EQ(4u, tail.vertices.size());
    // Corners 0 and 3 are the head and 1 and 2 the tail. The test sets no scales on this renderer,
    // so the length 2 for size 1 comes from its defaults, and moving up puts the tail at y -2.
    EXPECT_NEAR(0.0f, tail.vertices[0].position.y, 1e-5f);
    EXPECT_NEAR(-2.0f, tail.vertices[1].position.y, 1e-5f);
    EXPECT_NEAR(-2.0f, tail.vertices[2].position.y, 1e-5f);
    EXPECT_NEAR(1.0f, Distance2D(tail.vertices[0], tail.vertices[3]), 1e-5f) << "width s";
}

TEST_F(LegacyRendererTest, TheSortedModeDrawsBackToFrontAndKeepsEqualDepthsInOrder)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kSortedBillboard);
    std::vector<ScriptParticle> particles;
    // The view looks along negative z, so -9 is farthest. Particles 1 and 3 share it and must keep
    // that order, which a sort that is not stable could swap.
    const float depths[6] = {-3, -9, -1, -9, -5, -2};
    // x carries the particle's index, which lets the drawn order be read back from the positions.
    for (int i = 0; i < 6; ++i)
        particles.push_back(At(Vector3f((float)i, 0, depths[i]), 0.1f));
    const RecordingDevice::Draw draw = DrawOnce(renderer, particles);
    ASSERT_EQ(24u, draw.vertices.size());
    const float order[6] = {1, 3, 4, 0, 5, 2};
    // Corner 0 lies half the size, 0.05, left of the centre, so adding it back gives the index.
    for (size_t q = 0; q < 6; ++q)
        EXPECT_NEAR(order[q], draw.vertices[q * 4].position.x + 0.05f, 1e-5f) << q;
    // The emitter's own array is sorted in place.
    EXPECT_EQ(1.0f, EmitterOf(renderer).GetParticles()[0].position.x);
}

TEST_F(LegacyRendererTest, SheetFramesFollowTheParticlesLife)
{
    // The frame is (1 - energy) x cycles x tiles, cut to a whole number and wrapped at the tile
    // count: energy 0.01 gives 0.99 x 4 = 3.96, frame 3. Frames count from the top row, whose v
    // starts at 0.5.
    struct Case
    {
        int x, y;
        float cycles;
        float energy;   // of 1
        Rectf uv;
    } cases[] = {
        {2, 2, 1.0f, 1.0f, {0.0f, 0.5f, 0.5f, 0.5f}},    // frame 0, top left
        {2, 2, 1.0f, 0.5f, {0.0f, 0.0f, 0.5f, 0.5f}},    // frame 2, bottom left
        {2, 2, 1.0f, 0.01f, {0.5f, 0.0f, 0.5f, 0.5f}},   // frame 3
        {2, 2, 2.0f, 0.5f, {0.0f, 0.5f, 0.5f, 0.5f}},    // frame 4 of 8: 0
        {2, 2, 2.0f, 0.3f, {0.5f, 0.5f, 0.5f, 0.5f}},    // frame 5.6 of 8: 5 mod 4 = 1, top right
        {1, 1, 1.0f, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f}},    // the whole texture
    };
    for (const Case& c : cases)
    {
        ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
        renderer.SetUVAnimationXTile(c.x);
        renderer.SetUVAnimationYTile(c.y);
        renderer.SetUVAnimationCycles(c.cycles);
        EXPECT_EQ(c.x * c.y == 1 ? 0 : c.x * c.y, renderer.GetUVFrameCount());
        ScriptParticle p = At(Vector3f(0, 0, -10), 1.0f);
        p.startEnergy = 1.0f;
        p.energy = c.energy;
        const RecordingDevice::Draw draw = DrawOnce(renderer, {p});
        ASSERT_EQ(4u, draw.vertices.size());
        EXPECT_FLOAT_EQ(c.uv.x, draw.vertices[3].uv.x) << c.cycles << " " << c.energy;
        EXPECT_FLOAT_EQ(c.uv.y, draw.vertices[3].uv.y) << c.cycles << " " << c.energy;
        EXPECT_FLOAT_EQ(c.uv.x + c.uv.width, draw.vertices[1].uv.x);
        EXPECT_FLOAT_EQ(c.uv.y + c.uv.height, draw.vertices[1].uv.y);
    }
}

TEST_F(LegacyRendererTest, ScriptFramesReplaceTheTableAndTooManyTilesGiveNoFrames)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    const Rectf frames[3] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    renderer.SetUVFrames(frames, 3);
    EXPECT_EQ(3, renderer.GetUVFrameCount());
    // Frame 0 is the one drawn: its u starts at 0.1 and its v ends at 0.2 + 0.4 = 0.6.
    const RecordingDevice::Draw draw = DrawOnce(renderer, {At(Vector3f(0, 0, -10), 1.0f)});
    EXPECT_FLOAT_EQ(0.1f, draw.vertices[3].uv.x);
    EXPECT_FLOAT_EQ(0.6f, draw.vertices[0].uv.y);
    EXPECT_EQ(1, renderer.GetUVAnimation().xTile) << "the tiles stay";

    {
        // Three setter calls leave too many tiles, the last one too: -4 becomes 1 tile across, but
        // the 1 << 20 rows remain.
        ExpectReport expected("has more than 65536 frames", 3);
        renderer.SetUVAnimationXTile(1 << 20);
        EXPECT_EQ(0, renderer.GetUVFrameCount());
        // The full product is 2 to the 40th, whose low 32 bits are 0, so a 32-bit check would let
        // it pass.
        renderer.SetUVAnimationYTile(1 << 20);   // the product overflows 32 bits
        EXPECT_EQ(0, renderer.GetUVFrameCount());
        renderer.SetUVAnimationXTile(-4);
    }
    EXPECT_EQ(1, renderer.GetUVAnimation().xTile);
    renderer.SetUVAnimationCycles(-2.0f);
    EXPECT_EQ(0.0f, renderer.GetUVAnimation().cycles);
}

// The mend: a mode that writes no corners draws nothing, not an unwritten chunk.
TEST_F(LegacyRendererTest, UnknownModesNoParticlesAndARefusedChunkDrawNothing)
{
    for (int mode : {-1, 6, 1000})
    {
        ParticleRenderer& renderer = Quiet(mode);
        const ScriptParticle p = At(Vector3f(0, 0, -10), 1.0f);
        EmitterOf(renderer).SetParticles(&p, 1);
        device.requests = 0;
        renderer.Render(0, channels);
        // Zero requests is stricter than no draw: the mode is rejected before a chunk is asked
        // for.
        EXPECT_EQ(0, device.requests) << mode;
    }
    ParticleRenderer& empty = Quiet(ParticleRenderer::kBillboard);
    empty.Render(0, channels);
    EXPECT_EQ(0, device.requests);
    device.refuse = true;
    const ScriptParticle p = At(Vector3f(0, 0, -10), 1.0f);
    EmitterOf(empty).SetParticles(&p, 1);
    empty.Render(0, channels);
    EXPECT_EQ(1, device.requests);
    // Render is called directly here, so nothing has cleared draws and the check spans the whole
    // test.
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(LegacyRendererTest, ALocalSpaceEmitterDrawsThroughItsTransformAndTheSizeLimitHolds)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    EmitterOf(renderer).SetUseWorldSpace(false);
    // The local position (0, 0, -10) lands at (10, 0, -10), so the first corner is at x 10 - 1 = 9
    // and y 1.
    TransformOf(renderer).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Limit at depth -10: 10 x (1000 x 0.25) / 100 = 25, so size 2 is kept.
    const RecordingDevice::Draw draw = DrawOnce(renderer, {At(Vector3f(0, 0, -10), 2.0f)});
    EXPECT_EQ(Vector3f(9, 1, -10), draw.vertices[0].position);
    renderer.SetMaxParticleSize(0.001f);   // limit 0.1
    const RecordingDevice::Draw limited = DrawOnce(renderer, {At(Vector3f(0, 0, -10), 2.0f)});
    EXPECT_NEAR(0.1f, Distance2D(limited.vertices[0], limited.vertices[1]), 1e-5f);
}

TEST_F(LegacyRendererTest, VisibleExactlyWhileTheEmitterHasParticles)
{
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    EXPECT_TRUE(renderer.GetVisible()) << "the show flag starts set, as for every renderer";
    EllipsoidParticleEmitter& emitter = EmitterOf(renderer);
    // The flag follows the particles only once the emitter updates; before that it has its
    // starting value.
    emitter.UpdateEmitter(0.1f);
    EXPECT_FALSE(renderer.GetVisible());
    EXPECT_EQ(AABB::zero, renderer.GetWorldAABB()) << "an empty system has the zero box";
    EXPECT_FALSE(renderer.IsBoundsDirty());
    const ScriptParticle p = At(Vector3f(1, 2, 3), 1.0f);
    emitter.SetParticles(&p, 1);
    emitter.UpdateEmitter(0.1f);
    EXPECT_TRUE(renderer.GetVisible());
    EXPECT_TRUE(renderer.IsBoundsDirty());
    AABB bounds;
    EXPECT_TRUE(CalculateWorldAABB(renderer.GetGameObject(), bounds));
    EXPECT_EQ(Vector3f(1, 2, 3), bounds.m_Center);
    emitter.ClearParticles();
    emitter.UpdateEmitter(0.1f);
    EXPECT_FALSE(renderer.GetVisible());
    // Hidden and without a mesh filter, the game object has no bounds.
    EXPECT_FALSE(CalculateWorldAABB(renderer.GetGameObject(), bounds));
    // The failed call resets the box, which still held the earlier result around (1, 2, 3).
    EXPECT_EQ(AABB::zero, bounds);
}

TEST_F(LegacyRendererTest, TheEmittersFrameTakesTheRendererIntoTheSceneWithItsBoundsAndOutWhenEmpty)
{
    ObjectScope managers;
    Velta::Scene* scene = static_cast<Velta::Scene*>(managers.Produce(Velta::Scene::GetClassIDStatic()));
    SetManagerInContext(kSceneSlot, scene);
    ParticleRenderer& renderer = Quiet(ParticleRenderer::kBillboard);
    EllipsoidParticleEmitter& emitter = EmitterOf(renderer);
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(renderer.IsInScene()) << "no particles yet";

    const ScriptParticle p = At(Vector3f(1, 2, 3), 1.0f);
    emitter.SetParticles(&p, 1);
    // The emitter's own update puts the renderer into the scene; no UpdateAllRenderers is needed.
    emitter.UpdateEmitter(0.1f);
    ASSERT_TRUE(renderer.IsInScene());
    const AABB& bounds = scene->GetBoundingBox(renderer.GetSceneHandle());
    EXPECT_EQ(Vector3f(1, 2, 3), bounds.m_Center);
    EXPECT_EQ(renderer.GetTransformInfo().worldAABB.m_Extent, bounds.m_Extent);
    EXPECT_GT(bounds.m_Extent.x, 0.0f);

    emitter.ClearParticles();
    emitter.UpdateEmitter(0.1f);
    EXPECT_FALSE(renderer.IsInScene());
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(renderer.IsInScene());
    // The renderer goes while its scene is still registered; the slot is then cleared before
    // managers leaves scope.
    DestroyObjectImmediate(&renderer.GetGameObject());
    SetManagerInContext(kSceneSlot, nullptr);
}

TEST_F(LegacyRendererTest, BoundsGrowByTheLargestSizeAndHoldTheTailsOnlyInMode3)
{
    // Half the diagonal of a square with side 0.5, about 0.354, the reach of a corner at whatever
    // rotation.
    const float grow = 0.5f * 0.70710677f;
    struct Case
    {
        int mode;
        // The lowest y before growing: mode 3 adds the tail's end at 0 - 2 x 1 = -2, the other
        // mode only the particle itself.
        float minY;
    } cases[] = {{ParticleRenderer::kStretched, 0.0f}, {ParticleRenderer::kStretchedTail, -2.0f}};
    for (const Case& c : cases)
    {
        ParticleRenderer& renderer = Quiet(c.mode);
        EllipsoidParticleEmitter& emitter = EmitterOf(renderer);
        // The growth comes from this setting and not from the particle's size 1: 1 - 0.354 = 0.646
        // is the least x.
        emitter.m_MaxSize = 0.5f;
        TransformOf(renderer).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        ScriptParticle p = At(Vector3f(1, 0, 0), 1.0f);
        p.velocity = Vector3f(0.0f, 4.0f, 0.0f);
        emitter.SetParticles(&p, 1);
        emitter.UpdateEmitter(0.1f);
        const AABB& world = renderer.GetWorldAABB();
        EXPECT_NEAR(1.0f - grow, world.GetMin().x, 1e-5f) << c.mode;
        EXPECT_NEAR(c.minY - grow, world.GetMin().y, 1e-5f) << c.mode;
        EXPECT_NEAR(grow, world.GetMax().y, 1e-5f) << c.mode;
        // World space: the local box is the world box seen from the transform.
        EXPECT_NEAR(-5.0f, renderer.GetTransformInfo().localAABB.m_Center.z, 1e-5f) << c.mode;
    }
}
