// The particle system renderer: bounds, its stored form, chunks, sorting, mesh particles and the
// billboard geometry.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/Filters/ParticleSystemRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// A streaming buffer and view matrix that keep every chunk drawn, with the view matrix in force
// at the draw. Unwritten vertex bytes are 0xCD.
class RecordingDrawDevice : public ParticleDrawDevice, public DynamicVBO
{
public:
    // One chunk as it was drawn. ReleaseChunk fills in the vertices and indices, DrawChunk the
    // rest.
    struct Draw
    {
        std::vector<ParticleVertex> vertices;
        std::vector<uint16_t> indices;
        uint32_t triangles;
        int mode;
        Matrix4x4f view;
    };

    // The device is its own streaming buffer, so matrix changes and chunks are seen by one object
    // and can be related to each other.
    DynamicVBO* GetDynamicVBO() override { return this; }
    Matrix4x4f GetViewMatrix() const override { return view; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { view = matrix; }

    bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices, void** outIndices) override
    {
        EXPECT_EQ(47u, channels);
        // The counter is compared before it is decremented. With 1 the first request passes and
        // the second is refused; the counter then wraps round to its largest value, so later
        // requests would pass again. The default of ~0u refuses nothing in practice.
        if (refuseAfter-- == 0)
            return false;
        // The memory is refilled for every chunk, so vertices left over from the previous chunk
        // can't pass for newly written ones. Refilling may also move the memory: the pointers
        // handed out hold only until the next request.
        vertexMemory.assign((size_t)maxVertices * sizeof(ParticleVertex), 0xCD);
        indexMemory.assign(maxIndices, 0xCDCD);
        *outVertices = vertexMemory.data();
        *outIndices = maxIndices != 0 ? indexMemory.data() : nullptr;
        mode = renderMode;
        return true;
    }
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override
    {
        // Only the part reported as used is kept, not the size reserved, so the vertex counts in
        // the tests are the renderer's own figures.
        released.vertices.resize(vertices);
        memcpy(static_cast<void*>(released.vertices.data()), vertexMemory.data(), vertices * sizeof(ParticleVertex));
        released.indices.assign(indexMemory.begin(), indexMemory.begin() + indices);
    }
    void DrawChunk(const ChannelAssigns&, uint32_t triangles) override
    {
        released.triangles = triangles;
        released.mode = mode;
        // The matrix is taken at the draw and not when the chunk is requested, because the
        // renderer may change it between the two.
        released.view = view;
        // A copy is stored, so the next chunk can reuse the same scratch record.
        draws.push_back(released);
    }

    Matrix4x4f view = Matrix4x4f::identity;
    std::vector<uint8_t> vertexMemory;
    std::vector<uint16_t> indexMemory;
    Draw released;
    int mode = -1;
    unsigned refuseAfter = ~0u;
    std::vector<Draw> draws;
};

// A record at rest with age 0, since both lifetimes are equal. Its axis is +z, so a mesh particle
// turns in the xy plane.
ParticleSystemParticle At(const Vector3f& position, float size, float rotation = 0.0f)
{
    ParticleSystemParticle r = {};
    r.position = position;
    r.size = size;
    r.rotation = rotation;
    r.color = ColorRGBA32(10, 20, 30, 40);
    r.axisOfRotation = Vector3f(0.0f, 0.0f, 1.0f);
    r.remainingLifetime = r.initialLifetime = 10.0f;
    return r;
}

// One particle's quad from the generator of mode, with view and model identity.
struct OneQuad
{
    ParticleSystemParticles ps;
    // Differs from the colour At puts into the record, so a quad that took the stored colour
    // instead of the one in values would be noticed.
    ColorRGBA32 color = ColorRGBA32(1, 2, 3, 4);
    float size = 2.0f;
    // The constructor doesn't connect this one; a test that wants a sheet frame points
    // values.sheetPosition at it.
    float sheet = 0.0f;
    ParticleRenderParameters parameters;
    ParticleRenderValues values;
    ParticleVertex out[4];

    // The values keep pointers to this object's own colour and size, so a test may change those
    // members after construction, but a copy of the object would still point at the original.
    OneQuad(const Vector3f& position, float rotation = 0.0f)
    {
        const ParticleSystemParticle r = At(position, size, rotation);
        SetParticlesFromScript(ps, &r, 1);
        // At depth 10 the view is 1000 x 10 / 100 = 100 wide, which keeps the size limit away from
        // a quad of size 2.
        parameters.farPlaneWidth = 1000.0f;
        parameters.farPlaneDistance = 100.0f;
        values.color = &color;
        values.size = &size;
    }
    void Generate(int mode)
    {
        // The fill pattern makes it visible when a generator leaves vertices unwritten.
        memset(static_cast<void*>(out), 0xCD, sizeof(out));
        parameters.renderMode = mode;
        // The job covers the single particle: first 0, count 1, with the four vertices going
        // straight into out.
        ParticleGeometryJob job = {&parameters, &ps, &values, 0, 1, out};
        GenerateGeometryJob(&job);
    }
};

// Compares bytes, so the match is exact and even 0 and -0 count as different.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return memcmp(a.GetPtr(), b.GetPtr(), 16 * sizeof(float)) == 0; }

void ExpectXY(const ParticleVertex& v, float x, float y, const char* what)
{
    EXPECT_NEAR(x, v.position.x, 1e-5f) << what;
    EXPECT_NEAR(y, v.position.y, 1e-5f) << what;
}

// Sends the renderer's draws to the recording device, with a view so wide that the size limit
// leaves these small particles alone. Tests build systems with Row or Make, draw them and then
// read device.draws.
class ParticleRendererTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        SetParticleDrawDevice(&device);
        ParticleCameraValues camera;
        camera.farPlaneWidth = 1000.0f;
        camera.farPlaneDistance = 100.0f;
        SetParticleCameraValues(camera);
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes away.
        SetParticleDrawDevice(nullptr);
        SetParticleCameraValues(ParticleCameraValues());
        ParticleSystemTest::TearDown();
    }
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        // The system must still have its renderer, as the result is dereferenced directly.
        return *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    }
    // A system of n particles in a row along -z, world space, not simulated further.
    ParticleSystem& Row(const char* name, size_t n, float z0 = -10.0f)
    {
        // Three particles with the default start lie at z = -10, -11 and -12. A count of 0 is
        // allowed and gives a silenced world space system without particles.
        ParticleSystem& system = Make(name);
        Silence(system);
        system.GetSettings().moveWithTransform = false;
        std::vector<ParticleSystemParticle> records;
        for (size_t i = 0; i < n; ++i)
            records.push_back(At(Vector3f(0.0f, 0.0f, z0 - (float)i), 1.0f));
        system.SetParticles(records.data(), records.size());
        return system;
    }
    void Draw(ParticleSystem& system) { RendererOf(system).Render(0, channels); }

    RecordingDrawDevice device;
    ChannelAssigns channels;
};
}

TEST(ParticleGeometry, ABillboardsCornersUVsAndNextFrame)
{
    // With centre (1, 2) and size 2 the half size is 1, so x runs from 0 to 2 and y from 1 to 3.
    // The corners go top left, top right, bottom right, bottom left.
    OneQuad quad(Vector3f(1.0f, 2.0f, -10.0f));
    quad.Generate(kParticleRenderBillboard);
    const float corners[4][2] = {{0, 3}, {2, 3}, {2, 1}, {0, 1}};
    // Texture v grows upwards, so the two top corners have v = 1.
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        const ParticleVertex& v = quad.out[c];
        ExpectXY(v, corners[c][0], corners[c][1], "corner");
        EXPECT_EQ(-10.0f, v.position.z);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), v.normal);
        EXPECT_EQ(quad.color, v.color);
        EXPECT_EQ(uvs[c][0], v.uv.x) << c;
        EXPECT_EQ(uvs[c][1], v.uv.y) << c;
        // One tile: the "next" frame is the one below the sheet, written as computed.
        EXPECT_EQ(uvs[c][0], v.tangent.x) << c;
        // For the top corners this gives 0 and for the bottom ones -1: the next frame's
        // coordinates aren't wrapped back into the sheet.
        EXPECT_EQ(uvs[c][1] - 1.0f, v.tangent.y) << c;
        EXPECT_EQ(0.0f, v.tangent.z);
        EXPECT_EQ(0.0f, v.tangent.w);
    }
    // A quarter turn is clockwise on screen: the first corner goes to the top right.
    OneQuad turned(Vector3f(1.0f, 2.0f, -10.0f), 1.5707964f);
    turned.Generate(kParticleRenderBillboard);
    // Corner 0 sits at (-1, 1) from the centre; a clockwise quarter turn takes it to (1, 1), which
    // is (2, 3) in view space. Corner 2 goes from (1, -1) to (-1, -1), which is (0, 1).
    ExpectXY(turned.out[0], 2.0f, 3.0f, "turned");
    ExpectXY(turned.out[2], 0.0f, 1.0f, "turned");
}

TEST(ParticleGeometry, SheetFramesRunFromTheTopLeftAndBlendIntoTheNext)
{
    // Frames are counted row by row from the top, while v starts at the bottom. In a 2 x 2 sheet
    // frame 2 is the first tile of the lower row, so its corner is (0, 0); frame 1 is the upper
    // right tile at (0.5, 0.5).
    const SheetFrameRect f2 = CalculateSheetFrameRect(2, 2, 2);
    EXPECT_EQ(0.0f, f2.u);
    EXPECT_EQ(0.0f, f2.v);
    EXPECT_EQ(0.5f, f2.width);
    EXPECT_EQ(0.5f, f2.height);
    const SheetFrameRect f1 = CalculateSheetFrameRect(1, 2, 2);
    EXPECT_EQ(0.5f, f1.u);
    EXPECT_EQ(0.5f, f1.v);

    OneQuad quad(Vector3f(0.0f, 0.0f, -10.0f));
    quad.parameters.sheetTilesX = quad.parameters.sheetTilesY = 2;
    // The position is a share of the whole sheet: 0.6 x 4 tiles = 2.4, which means frame 2 with a
    // blend of 0.4 towards frame 3.
    quad.sheet = 0.6f;
    quad.values.sheetPosition = &quad.sheet;
    quad.Generate(kParticleRenderBillboard);
    // Frame 2 (bottom left) now, frame 3 (bottom right) next.
    EXPECT_EQ(0.0f, quad.out[3].uv.x);
    EXPECT_EQ(0.0f, quad.out[3].uv.y);
    EXPECT_EQ(0.5f, quad.out[1].uv.x);
    EXPECT_EQ(0.5f, quad.out[1].uv.y);
    // The tangent carries the second frame: x and y are its coordinates, here u from 0.5 to 1, and
    // z is the blend weight.
    EXPECT_EQ(0.5f, quad.out[3].tangent.x);
    EXPECT_EQ(1.0f, quad.out[1].tangent.x);
    EXPECT_NEAR(0.4f, quad.out[0].tangent.z, 1e-5f);
}

TEST(ParticleGeometry, TheSizeLimitIsAShareOfTheViewWidthAtTheParticlesDepth)
{
    // Far plane 10 wide at 100: at depth 20 the view is 2 wide, so a limit of 0.5 is 1.
    OneQuad quad(Vector3f(0.0f, 0.0f, -20.0f));
    quad.parameters.farPlaneWidth = 10.0f;
    quad.parameters.farPlaneDistance = 100.0f;
    quad.parameters.maxParticleSize = 0.5f;
    // The values point at this member, so the new size takes effect although the stored particle
    // still has size 2.
    quad.size = 5.0f;
    quad.Generate(kParticleRenderBillboard);
    EXPECT_NEAR(1.0f, quad.out[1].position.x - quad.out[0].position.x, 1e-5f);
    // The limit now uses the full far plane width, 10 x 0.5 = 5. That is just the quad's size, so
    // it keeps its width of 5.
    quad.parameters.orthographic = true;   // the same at every depth
    quad.Generate(kParticleRenderBillboard);
    EXPECT_NEAR(5.0f, quad.out[1].position.x - quad.out[0].position.x, 1e-5f);
}

TEST(ParticleGeometry, StretchedHorizontalAndVerticalQuads)
{
    // At rest relative to the scaled camera: all four corners at the particle.
    OneQuad rest(Vector3f(1.0f, 2.0f, -10.0f));
    // The camera's velocity is scaled before it is subtracted: 2 - 4 x 0.5 = 0. With no direction
    // to stretch along, the quad collapses to a point and stays invisible.
    rest.ps.velocity[0] = Vector3f(2.0f, 0.0f, 0.0f);
    rest.parameters.cameraVelocity = Vector3f(4.0f, 0.0f, 0.0f);
    rest.parameters.cameraVelocityScale = 0.5f;
    rest.Generate(kParticleRenderStretched);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Vector3f(1.0f, 2.0f, -10.0f), rest.out[c].position) << c;

    // Moving along +x: the head at the particle, the tail behind it by size x length scale.
    OneQuad moving(Vector3f(0.0f, 0.0f, -10.0f));
    moving.ps.velocity[0] = Vector3f(3.0f, 0.0f, 0.0f);
    // Corners 0 and 3 form the head, 1 and 2 the tail. The tail lies 4 behind, from size 2 and
    // length scale 2, and the quad is as wide as the particle's size.
    moving.Generate(kParticleRenderStretched);
    EXPECT_NEAR(0.0f, moving.out[0].position.x, 1e-5f);
    EXPECT_NEAR(-4.0f, moving.out[1].position.x, 1e-5f);
    EXPECT_NEAR(-4.0f, moving.out[2].position.x, 1e-5f);
    // The absolute value leaves open which of the two head corners is the upper one.
    EXPECT_NEAR(2.0f, std::fabs(moving.out[0].position.y - moving.out[3].position.y), 1e-5f);

    // Horizontal: a diamond of radius h in the world's xz plane.
    OneQuad flat(Vector3f(0.0f, 0.0f, -10.0f));
    // With size 2 the radius h is 1. The corners lie on the axes, in the order -x, +z, +x, -z,
    // instead of at the ends of the diagonals as with a billboard.
    flat.Generate(kParticleRenderHorizontal);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -10.0f), flat.out[0].position);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -9.0f), flat.out[1].position);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, -10.0f), flat.out[2].position);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -11.0f), flat.out[3].position);

    // Vertical, looking down -z: side axis x, up y.
    OneQuad upright(Vector3f(0.0f, 0.0f, -10.0f));
    upright.Generate(kParticleRenderVertical);
    // This quad is a diamond as well: corner 0 lies on the side axis, 1 above the centre and 3
    // below it.
    ExpectXY(upright.out[0], 1.0f, 0.0f, "vertical");
    ExpectXY(upright.out[1], 0.0f, 1.0f, "vertical");
    ExpectXY(upright.out[3], 0.0f, -1.0f, "vertical");
}

TEST(ParticleGeometry, AnUnknownModeWritesNothingAndJobsSplitFrom1536)
{
    OneQuad quad(Vector3f(0.0f, 0.0f, -10.0f));
    // No generator belongs to mode 9, so all four vertices must keep the fill pattern.
    quad.Generate(9);
    uint8_t untouched[sizeof(quad.out)];
    memset(untouched, 0xCD, sizeof(untouched));
    EXPECT_EQ(0, memcmp(untouched, quad.out, sizeof(untouched)));

    ParticleGeometryJob jobs[kMaxParticlesPerChunk / kParticlesPerGeometryJob + 1];
    // A count above 1024 alone doesn't cause a split: 1535 particles stay one job, and 1536 become
    // 1024 + 512.
    ASSERT_EQ(1u, PlanGeometryJobs(1535, jobs));
    EXPECT_EQ(1535u, jobs[0].count);
    ASSERT_EQ(2u, PlanGeometryJobs(1536, jobs));
    EXPECT_EQ(1024u, jobs[0].count);
    EXPECT_EQ(512u, jobs[1].count);
    EXPECT_EQ(1024u, jobs[1].first);
    // Five full jobs cover 5 x 1024 = 5120 particles, and the sixth takes the remaining 213. Past
    // the first split, a last job may be small.
    ASSERT_EQ(6u, PlanGeometryJobs(5333, jobs));
    EXPECT_EQ(213u, jobs[5].count);
}

TEST_F(ParticleRendererTest, LargeStoresDrawInChunksAndJobsMatchTheCallingThread)
{
    // A chunk takes 5333 particles at most, so 6000 are drawn as 5333 + 667, with four vertices
    // and two triangles for each particle.
    ParticleSystem& system = Row("Many", 6000);
    Draw(system);
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(4u * 5333u, device.draws[0].vertices.size());
    EXPECT_EQ(2u * 5333u, device.draws[0].triangles);
    EXPECT_EQ(4u * 667u, device.draws[1].vertices.size());
    EXPECT_EQ((int)kDrawQuads, device.draws[0].mode);
    // Quads are in view space: drawn with the identity, the view put back afterwards.
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, device.draws[0].view));
    // Kept as the reference before the list is cleared: these chunks were generated without a
    // scheduler.
    const std::vector<RecordingDrawDevice::Draw> alone = device.draws;

    JobScheduler scheduler(3);
    // The first chunk is now planned as six jobs, while the second, with 667 particles, stays
    // below the split. Jobs write to separate ranges of the chunk, so the bytes must equal those
    // from the calling thread.
    ParticleSystem::SetJobScheduler(&scheduler);
    device.draws.clear();
    Draw(system);
    // The scheduler is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    ParticleSystem::SetJobScheduler(nullptr);
    ASSERT_EQ(2u, device.draws.size());
    for (size_t d = 0; d < 2; ++d)
        EXPECT_EQ(0, memcmp(alone[d].vertices.data(), device.draws[d].vertices.data(), alone[d].vertices.size() * sizeof(ParticleVertex))) << d;
}

TEST_F(ParticleRendererTest, ARefusedChunkStopsTheStoreAndBadModesDrawNothing)
{
    ParticleSystem& system = Row("Many", 6000);
    // The first chunk of 5333 is granted and the second refused. The renderer must then give up
    // the remaining 667 particles and keep the draw already made.
    device.refuseAfter = 1;
    Draw(system);
    EXPECT_EQ(1u, device.draws.size());

    device.refuseAfter = ~0u;
    device.draws.clear();
    // One value below the modes and two above them; mode 4, the mesh mode, still draws.
    for (int mode : {-1, 5, 1000})
    {
        RendererOf(system).SetRenderMode(mode);
        Draw(system);
    }
    EXPECT_TRUE(device.draws.empty());

    // Two material slots draw everything twice.
    RendererOf(system).SetRenderMode(0);
    // Each call draws the two chunks of the 6000 particles, so the calls for materials 0 and 1
    // make four draws together.
    Draw(system);
    RendererOf(system).Render(1, channels);
    EXPECT_EQ(4u, device.draws.size());
}

TEST_F(ParticleRendererTest, DistanceSortReordersTheStoreOrMergesSubEmittersIntoOneDraw)
{
    ParticleSystem& system = Row("Sorted", 3);
    ParticleSystemParticles& ps = system.GetParticles();
    // The depths are deliberately out of order, so the store has to change for the checks below to
    // hold.
    ps.position[0].z = -5.0f;
    ps.position[1].z = -50.0f;
    ps.position[2].z = -20.0f;
    RendererOf(system).SetSortMode(1);
    // The farthest particle comes first, as blending from back to front needs. Here the sort moves
    // the particles in the store itself, which the reference ps shows directly.
    Draw(system);
    EXPECT_EQ(-50.0f, ps.position[0].z);
    EXPECT_EQ(-20.0f, ps.position[1].z);
    EXPECT_EQ(-5.0f, ps.position[2].z);

    // A sub-emitter without a renderer: one merged, sorted draw; the store keeps its order.
    ParticleSystem& sub = Row("Sub", 2, -30.0f);
    // Without a renderer of its own the sub-emitter can be drawn only through the parent. Its two
    // particles lie at z = -30 and -31.
    DestroyObjectImmediate(sub.GetGameObject().QueryComponent<ParticleSystemRenderer>());
    system.GetSubModule().enabled = true;
    system.GetSubModule().subEmitters[SubModule::kDeath] = &sub;
    // The sort above left -50, -20, -5; swapping the ends gives -5, -20, -50, which is out of
    // order again.
    ps.position[0].z = -5.0f;
    ps.position[2].z = -50.0f;
    device.draws.clear();
    Draw(system);
    ASSERT_EQ(1u, device.draws.size());
    // Three particles of the system and two of the sub-emitter, with four vertices each.
    ASSERT_EQ(20u, device.draws[0].vertices.size());
    // The sub-emitter's depths fall between the parent's, so drawing one store after the other
    // could not give this order. The first vertex of each quad is enough, as a billboard's corners
    // share one depth.
    const float expected[5] = {-50.0f, -31.0f, -30.0f, -20.0f, -5.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], device.draws[0].vertices[4 * i].position.z) << i;
    // A merged sort can't be written back into a single store, so the system's own first particle
    // is still the one at -5.
    EXPECT_EQ(-5.0f, ps.position[0].z);

    // Unsorted, the sub-emitter is drawn after the system; a cycle of sub-emitters ends.
    sub.GetSubModule().enabled = true;
    sub.GetSubModule().subEmitters[SubModule::kBirth] = &system;
    RendererOf(system).SetSortMode(0);
    device.draws.clear();
    Draw(system);
    // Each store gets a draw of its own: 3 x 4 = 12 vertices and 2 x 4 = 8. The link back to the
    // system adds no third draw.
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(12u, device.draws[0].vertices.size());
    EXPECT_EQ(8u, device.draws[1].vertices.size());
    // The recursive count also visits each system once: 3 + 2, in spite of the cycle.
    EXPECT_EQ(5u, CountParticlesRecursive(system));

    // Without particles of its own nothing is drawn, not even the sub-emitter's.
    system.SetParticles(nullptr, 0);
    device.draws.clear();
    Draw(system);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(ParticleRendererTest, MeshParticlesCopyTheMeshPerParticle)
{
    ObjectScope objects;
    Mesh& mesh = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    const Vector3f vertices[3] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)};
    const Vector3f normals[3] = {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    const Vector2f uvs[3] = {Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f)};
    const UInt16 triangle[3] = {0, 1, 2};
    mesh.SetVertices(vertices, 3);
    mesh.SetNormals(normals, 3);
    mesh.SetUV(0, uvs, 3);
    mesh.SetTriangles(triangle, 3, 0, kSetTrianglesUInt16Source);

    ParticleSystem& system = Make("Meshes");
    Silence(system);
    system.GetSettings().moveWithTransform = false;
    ParticleSystemRenderer& renderer = RendererOf(system);
    // Mode 4 draws a copy of the mesh for each particle in place of a quad.
    renderer.SetRenderMode(4);
    renderer.SetMesh(&mesh);
    // The renderer draws from a cached mesh, so the cache is refreshed after the mesh is set and
    // again after its submeshes change.
    renderer.UpdateCachedMesh();
    ASSERT_EQ(&mesh, renderer.GetCachedMesh());
    // A quarter turn about z, size 2, at (5, 0, 0).
    const ParticleSystemParticle records[2] = {At(Vector3f(5.0f, 0.0f, 0.0f), 2.0f, 1.5707964f), At(Vector3f(0.0f, 0.0f, 0.0f), 1.0f)};
    system.SetParticles(records, 2);
    device.view = Matrix4x4f::identity;
    // A view that isn't the identity is needed here: otherwise the check below couldn't tell a
    // view left in place from one replaced by the identity.
    device.view.SetPosition(Vector3f(0.0f, 0.0f, -3.0f));
    Draw(system);
    ASSERT_EQ(1u, device.draws.size());
    const RecordingDrawDevice::Draw& draw = device.draws[0];
    EXPECT_EQ((int)kDrawIndexedTriangles, draw.mode);
    ASSERT_EQ(6u, draw.vertices.size());
    EXPECT_EQ(2u, draw.triangles);
    EXPECT_TRUE(SameMatrix(device.view, draw.view));   // world space: the view stays
    // The second particle's indices are shifted by the mesh's three vertices, so both copies can
    // share one draw.
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(indices, draw.indices);
    // In full, (1, 0, 0) becomes (0, 1, 0), then (0, 2, 0), and moves to (5, 2, 0). The turn is
    // counter-clockwise about +z, while a billboard turns clockwise for the same angle.
    EXPECT_NEAR(5.0f, draw.vertices[1].position.x, 1e-5f);   // (1, 0) turned to (0, 1), times 2
    EXPECT_NEAR(2.0f, draw.vertices[1].position.y, 1e-5f);
    // The normal is turned with the particle but not scaled by its size of 2.
    EXPECT_NEAR(1.0f, draw.vertices[1].normal.z, 1e-5f);
    // White times the particle's colour leaves the particle's colour.
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), draw.vertices[0].color);   // no mesh colours: white
    EXPECT_EQ(0.0f, draw.vertices[0].tangent.x);   // no tangents: zero
    EXPECT_EQ(0.0f, draw.vertices[0].tangent.w);
    // Vertex 5 is the third vertex of the second copy, so it has the third texture coordinate, (0,
    // 1).
    EXPECT_EQ(1.0f, draw.vertices[5].uv.y);

    // Two submeshes: no cached mesh, nothing drawn.
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles(triangle, 3, 1, kSetTrianglesUInt16Source);
    // The refresh is what drops the mesh: it accepts the one with a single submesh and refuses it
    // once there are two.
    renderer.UpdateCachedMesh();
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
    device.draws.clear();
    Draw(system);
    EXPECT_TRUE(device.draws.empty());
}

namespace
{
class ParticleRendererTransferTest : public ParticleSystemTest
{
protected:
    ParticleSystemRenderer& Produce()
    {
        ParticleSystemRenderer& r = *static_cast<ParticleSystemRenderer*>(objects.Produce(ParticleSystemRenderer::GetClassIDStatic()));
        // Reset gives the fields their default values, which the byte comparison below relies on.
        r.Reset();
        return r;
    }
    ObjectScope objects;
};
}

// The renderer's own fields follow the base part; m_SortMode comes after m_SortingFudge.
TEST_F(ParticleRendererTransferTest, TheStoredFieldsInTheirOrderAndTheClampOnLoad)
{
    ParticleSystemRenderer& renderer = Produce();
    const std::vector<UInt8> defaults = WriteObjectBytes(renderer);
    ASSERT_GE(defaults.size(), 36u);
    // Seven fields of 4 bytes and a mesh reference of 8 make 36. Counting from the end keeps the
    // test independent of the length of the base part.
    const size_t own = defaults.size() - 36;
    const char* expected = "00 00 00 00"     // m_RenderMode 0
                           " 00 00 00 3F"    // m_MaxParticleSize 0.5
                           " 00 00 00 00"    // m_CameraVelocityScale
                           " 00 00 00 00"    // m_VelocityScale
                           " 00 00 00 40"    // m_LengthScale 2
                           " 00 00 00 00"    // m_SortingFudge
                           " 00 00 00 00"    // m_SortMode 0
                           " 00 00 00 00  00 00 00 00";   // m_Mesh: none
    EXPECT_EQ(Hex(expected), std::vector<UInt8>(defaults.begin() + (ptrdiff_t)own, defaults.end()));

    std::vector<UInt8> bytes = defaults;
    // These 28 bytes replace the seven plain fields and leave the mesh reference as it was. Render
    // mode 3 and sort mode 2 are distinct values, so a swapped order of fields would show.
    const UInt8 loaded[28] = {3, 0, 0, 0, 0, 0, 0x80, 0xBF /* -1 */, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F,
                              0, 0, 0x20, 0x41 /* 10 */, 2, 0, 0, 0};
    memcpy(&bytes[own], loaded, sizeof(loaded));
    ParticleSystemRenderer& read = Produce();
    // Loading takes the values as they are, so the size of -1 survives until CheckConsistency
    // raises it to 0.
    ReadObjectBytes(read, bytes);
    EXPECT_EQ(3, read.GetRenderMode());
    EXPECT_EQ(2, read.GetSortMode());
    EXPECT_EQ(10.0f, read.GetSortingFudge());
    EXPECT_EQ(-1.0f, read.GetMaxParticleSize());
    read.CheckConsistency();
    EXPECT_EQ(0.0f, read.GetMaxParticleSize());
}

TEST_F(ParticleSystemTest, TheRendererKeepsTheSystemsBoundsAndTheirLocalForm)
{
    ParticleSystem& system = Make();
    Silence(system);
    system.GetSettings().moveWithTransform = false;
    // The particle's position is in world space, so this offset separates the two boxes: the world
    // centre is at 12, the local one at 12 - 10 = 2.
    TransformOf(system).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    ParticleSystemParticle r = {};
    r.position = Vector3f(12.0f, 0.0f, 0.0f);
    r.remainingLifetime = r.initialLifetime = 5.0f;
    system.SetParticles(&r, 1);
    // The bounds reach the renderer during the system's frame. The particle has no velocity and 5
    // seconds to live, so it is still at x = 12 afterwards.
    Frame(0.02f);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    EXPECT_NEAR(12.0f, renderer.GetCachedWorldAABB().m_Center.x, 1e-5f);
    EXPECT_NEAR(2.0f, renderer.ComputeLocalAABB().m_Center.x, 1e-5f);
}

// The system's frame hands its bounds over; the next drain of the update list takes the renderer
// into the Scene with them, and they stay the system's world box under a scaled transform.
TEST_F(ParticleSystemTest, TheRendererJoinsTheSceneWithTheSystemsWorldBounds)
{
    ObjectScope managers;
    Velta::Scene* scene = static_cast<Velta::Scene*>(managers.Produce(Velta::Scene::GetClassIDStatic()));
    // The renderer finds the scene through this slot, so it has to be filled before the update
    // list is drained.
    SetManagerInContext(kSceneSlot, scene);
    ParticleSystem& system = Make();
    Silence(system);
    system.GetSettings().moveWithTransform = false;
    Transform& transform = TransformOf(system);
    transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The scale tells two local forms apart: undoing it as well would put the local centre at 2 /
    // 0.5 = 4, whereas the check below expects 2.
    transform.SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    ParticleSystemParticle r = {};
    r.position = Vector3f(12.0f, 0.0f, 0.0f);
    r.size = 1.0f;
    r.remainingLifetime = r.initialLifetime = 5.0f;
    system.SetParticles(&r, 1);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    // Drains what creating the objects left in the list, so that the renderer's presence there
    // after the frame comes from the frame alone.
    Renderer::UpdateAllRenderers();

    Frame(0.02f);
    EXPECT_TRUE(renderer.IsInUpdateList()) << "the handed-over bounds mark the renderer changed";
    Renderer::UpdateAllRenderers();
    // The scene handle used below has a meaning only while the renderer is in the scene, so the
    // test stops here if it isn't.
    ASSERT_TRUE(renderer.IsInScene());
    const AABB cached = renderer.GetCachedWorldAABB();
    EXPECT_NEAR(12.0f, cached.m_Center.x, 1e-5f);
    // The cached box, the scene's box and the one in the transform info are compared exactly,
    // since each should be the same box handed on and not one computed again.
    EXPECT_EQ(cached, scene->GetBoundingBox(renderer.GetSceneHandle()));
    EXPECT_EQ(cached, renderer.GetTransformInfo().worldAABB);
    EXPECT_NEAR(2.0f, renderer.GetTransformInfo().localAABB.m_Center.x, 1e-5f) << "seen from the transform, without its scale";

    // The particle moves on: the next frame's box reaches the Scene at the next drain.
    system.GetParticles().position[0] = Vector3f(-4.0f, 1.0f, 0.0f);
    // Moving the particle changes no box by itself; the frame computes the new one and the drain
    // passes it to the scene.
    Frame(0.02f);
    Renderer::UpdateAllRenderers();
    EXPECT_NEAR(-4.0f, scene->GetBoundingBox(renderer.GetSceneHandle()).m_Center.x, 1e-5f);
    EXPECT_NEAR(1.0f, scene->GetBoundingBox(renderer.GetSceneHandle()).m_Center.y, 1e-5f);

    // Without its system the renderer only leaves the update list.
    DestroyObjectImmediate(&system);
    // Puts the renderer back on the list by hand, now that no system does it.
    renderer.SetDirty(true);
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(renderer.IsInUpdateList());
    // The object is destroyed while the scene is still in its slot; the slot is cleared afterwards
    // so that no later test finds this scene.
    DestroyObjectImmediate(&renderer.GetGameObject());
    SetManagerInContext(kSceneSlot, nullptr);
}

// Submeshes that would size an empty or a negative chunk draw nothing; a submesh that starts
// past vertex 0 is copied from its own first vertex.
TEST_F(ParticleRendererTest, MeshParticlesOfDegenerateSubmeshesDrawNothing)
{
    ObjectScope objects;
    // Two particles, so a submesh that can be drawn yields two copies of its vertices.
    ParticleSystem& system = Row("Meshes", 2);
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetRenderMode(4);
    struct Case
    {
        size_t vertexCount;
        std::vector<UInt16> indices;
        size_t drawnVertices;
    };
    // What counts is the span from a submesh's lowest to its highest index: 0 to 65535 covers
    // 65536 vertices, while 5 to 7 covers 3, which makes 6 for two particles.
    const Case cases[] = {
        {8, {}, 0},               // no indices
        {65536, {0, 1, 65535}, 0},  // a whole chunk's vertices for one particle
        {8, {5, 6, 7}, 6},        // vertices 5 to 7 for each of two particles
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
        // Only loaded meshes reach 65536 vertices; scripts stop at 65000.
        mesh.ResizeVertices((UInt32)c.vertexCount, kVertexChannelMaskVertex);
        // Each vertex has its own index as x, so a copied vertex tells which one it came from.
        StrideIterator<Vector3f> positions = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelVertex);
        for (size_t v = 0; v < c.vertexCount; ++v)
            positions[(ptrdiff_t)v] = Vector3f((float)v, 0.0f, 0.0f);
        // The submesh is there even in the case without indices, so it is the empty submesh that
        // is tested and not a missing one.
        mesh.SetSubMeshCount(1);
        if (!c.indices.empty())
            mesh.SetTriangles(c.indices.data(), (UInt32)c.indices.size(), 0, kSetTrianglesUInt16Source);
        renderer.SetMesh(&mesh);
        renderer.UpdateCachedMesh();
        device.draws.clear();
        Draw(system);
        // Summed over all draws, so the check doesn't depend on how the copies are spread over
        // chunks.
        size_t drawn = 0;
        for (const RecordingDrawDevice::Draw& d : device.draws)
            drawn += d.vertices.size();
        EXPECT_EQ(c.drawnVertices, drawn) << c.vertexCount << " " << c.indices.size();
        if (drawn == 6)
        {
            // The first particle has size 1 and x = 0, so the 5 comes unchanged from mesh vertex
            // 5. The indices 5, 6, 7 are rebased to 0, 1, 2 for the first copy and to 3, 4, 5 for
            // the second.
            EXPECT_EQ(5.0f, device.draws[0].vertices[0].position.x);
            const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5};
            EXPECT_EQ(indices, device.draws[0].indices);
        }
    }
}

// A system that only holds what a script set (never played, emission off) draws the cells of
// its loaded 4 x 4 sheet: the age fraction (cell - 1) / 16 of each particle picks cell - 1,
// counted from the top left, through a frame curve that rises from 0 to 1 over the life.
TEST_F(ParticleRendererTest, ASystemNeverPlayedDrawsTheCellsOfItsLoadedSheet)
{
    // Gives a silenced world space system; its particles are set further down, once the sheet is
    // ready.
    ParticleSystem& system = Row("Sheet", 0);
    UVModule& uv = system.GetUVModule();
    uv.enabled = true;
    uv.tilesX = uv.tilesY = 4;
    uv.frameOverTime.minMaxState = kMMCCurve;
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    // A slope of 1 at both keys makes the curve a straight line, so the frame position equals the
    // age fraction.
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 1.0f;
    uv.frameOverTime.maxCurve.Assign(keys, keys + 2);
    // The module's fields were written directly, so the two steps that follow a load are run by
    // hand before anything is drawn.
    uv.ValidateAfterTransfer();
    system.AwakeAfterLoad(0);

    const int cells[] = {1, 6, 11, 16};
    std::vector<ParticleSystemParticle> records;
    for (int cell : cells)
    {
        ParticleSystemParticle r = At(Vector3f(0.0f, 0.0f, -10.0f - (float)records.size()), 1.0f);
        // For cell 6 this leaves 11 of 16 seconds, so the age fraction is 5 / 16, and 5 / 16 x 16
        // tiles is frame 5.
        r.remainingLifetime = (float)(16 + 1 - cell);
        r.initialLifetime = 16.0f;
        records.push_back(r);
    }
    system.SetParticles(records.data(), records.size());
    Draw(system);
    ASSERT_EQ(1u, device.draws.size());
    ASSERT_EQ(16u, device.draws[0].vertices.size());
    for (size_t i = 0; i < 4; ++i)
    {
        const int frame = cells[i] - 1;
        // Frame 5 lies in column 1 of row 1 from the top, so u = 0.25 and v = 0.75 - 0.25 = 0.5.
        // Quarters and sixteenths are exact in binary, which is why the checks below can ask for
        // equality.
        const float u = 0.25f * (float)(frame % 4), v = 0.75f - 0.25f * (float)(frame / 4);
        // Four vertices per particle, in the order of the records, since no sorting is switched
        // on.
        const ParticleVertex* quad = &device.draws[0].vertices[4 * i];
        // Corner 0 is the cell's top left, corner 2 its bottom right.
        EXPECT_EQ(u, quad[0].uv.x) << "cell " << cells[i];
        EXPECT_EQ(v + 0.25f, quad[0].uv.y) << "cell " << cells[i];
        EXPECT_EQ(u + 0.25f, quad[2].uv.x) << "cell " << cells[i];
        EXPECT_EQ(v, quad[2].uv.y) << "cell " << cells[i];
    }
}
