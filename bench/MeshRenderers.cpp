// 1000 mesh renderers of one 24-vertex cube, in 10 material groups of 100 (as the render loop
// draws them, one pass after the other), on Mesa's headless ES 1.1 context: each drawn with its
// world matrix and MeshRenderer::Render. The baseline draws the same buffer with raw GL calls
// (matrix, array pointers, draw). "calls_per_object" is the GL draw calls of one frame divided
// by the objects drawn; compare both rows' time as the printed ratio.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchEngineMain.h"
#include "bench/BenchRatios.h"

namespace
{
// Draws the same grid of cubes once through MeshRenderer and once with plain GL calls, and reports
// frame time and draw calls per object. GetWorld builds the context, device, mesh and renderers on
// first use, and both rows share them. The baseline copies its vertices and indices out of the
// engine's mesh and uses the world matrices saved during setup, so both rows draw the same
// geometry in the same order. Because the baseline changes GL state directly, it has to reset its
// bindings and invalidate the device's cache before the engine draws again. The engine's classes
// must be registered before the world is built, which main takes care of.
const int kRenderers = 1000;
const int kMaterials = 10;

struct World
{
    HostKit::GLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
    std::vector<Matrix4x4f> matrices;
    ChannelAssigns assigns;

    World()
    {
        // Read by Mesa's llvmpipe when it starts, so it is set before the context is created.
        setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
        SetConsoleSink([](const char*) {});
        HostKit::Start(HostKit::Options());
        context = HostKit::CreateGLContext(1);
        HostKit::SetCurrentGLContext(context);
        UseRealGLESDispatch(&HostKit::GetGLProcAddress);
        GfxDeviceGLES::InitCaps(GetGraphicsCaps());
        device = VELTA_NEW(GfxDeviceGLES, kMemDefault)();
        SetGfxDevice(device);

        mesh = static_cast<Mesh*>(ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        Vector3f positions[24], normals[24];
        UInt16 indices[36];
        // Faces 0 to 5 go through the axes in pairs, the negative side first: face 3 has axis 1
        // and side 0.05, so it is the one facing +y. Each face has its own four corners because
        // the normals differ between faces, which is why a cube needs 24 vertices and not 8.
        for (int face = 0; face < 6; face++)
        {
            const int axis = face / 2;
            const float side = face % 2 == 0 ? -0.05f : 0.05f;
            for (int corner = 0; corner < 4; corner++)
            {
                float p[3];
                p[axis] = side;
                // Bit 0 of the corner chooses the side along the next axis and bit 1 along the one
                // after, wrapping with % 3. For face 3 these are z and x, so corner 1 is at x =
                // -0.05, y = 0.05, z = 0.05.
                p[(axis + 1) % 3] = corner & 1 ? 0.05f : -0.05f;
                p[(axis + 2) % 3] = corner & 2 ? 0.05f : -0.05f;
                positions[face * 4 + corner] = Vector3f(p[0], p[1], p[2]);
                float n[3] = {0.0f, 0.0f, 0.0f};
                n[axis] = side < 0.0f ? -1.0f : 1.0f;
                normals[face * 4 + corner] = Vector3f(n[0], n[1], n[2]);
            }
            // Two triangles that share the edge between corners 1 and 2. Adding face * 4 moves
            // them to the face's own vertices: face 2 gets 8, 9, 10, 10, 9, 11.
            const UInt16 quad[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 6; k++)
                indices[face * 6 + k] = (UInt16)(face * 4 + quad[k]);
        }
        mesh->SetVertices(positions, 24);
        mesh->SetNormals(normals, 24);
        mesh->SetTriangles(indices, 36, 0, kSetTrianglesUInt16Source);

        for (int i = 0; i < kRenderers; i++)
        {
            Velta::GameObject* gameObject = CreateGameObject("cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            // Lays the cubes out in rows of 40, which makes 25 rows for 1000 renderers. Number 85
            // is in column 5 of row 2, at x = -0.75 and y = -0.76.
            gameObject->QueryComponent<Transform>()->SetPosition(
                Vector3f((float)(i % 40) * 0.05f - 1.0f, (float)(i / 40) * 0.07f - 0.9f, 0.0f));
            gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
            // Has to follow SetPosition, because the matrix saved below and the render loop both
            // read the transform info without refreshing it again.
            renderer->RefreshTransformInfoIfDirty();
            renderers.push_back(renderer);
            matrices.push_back(renderer->GetTransformInfo().worldMatrix);
        }
        // Position and normal are the only channels bound, matching the two client arrays the
        // baseline enables.
        assigns.Bind(kVertexChannelVertex, kShaderChannelVertex);
        assigns.Bind(kVertexChannelNormal, kShaderChannelNormal);
        SetConsoleSink(nullptr);
    }
};

// The world is allocated once and not deleted, so no destructor touches GL or engine objects while
// the process exits.
World& GetWorld()
{
    static World* world = new World();
    return *world;
}

void BM_MeshRenderers(benchmark::State& state)
{
    World& world = GetWorld();
    GfxDeviceGLES& device = *world.device;
    int calls = 0;
    for (auto _ : state)
    {
        // Starts a new count in each iteration, so the value read after the loops covers a single
        // frame and not the whole run.
        device.BeginFrameStats();
        for (int material = 0; material < kMaterials; material++)
            for (int i = material; i < kRenderers; i += kMaterials)
            {
                MeshRenderer& renderer = *world.renderers[(size_t)i];
                const TransformInfo& info = renderer.GetTransformInfo();
                device.SetWorldMatrixAndType(info.worldMatrix.GetPtr(), info.transformType);
                renderer.Render(0, world.assigns);
            }
        // Inside the timed loop, so a frame's time includes the rendering and not just the
        // submission of the calls.
        glFinish();
        calls = device.GetFrameStats().calls;
    }
    state.counters["calls_per_object"] = (double)calls / kRenderers;
}

void BM_RawGLBaseline(benchmark::State& state)
{
    World& world = GetWorld();
    const Mesh& mesh = *world.mesh;
    std::vector<float> interleaved;
    StrideIterator<Vector3f> positions = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> normals = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    // Packs each vertex as three position floats followed by three normal floats. That is 24 bytes
    // per vertex, the stride given to both array pointers below.
    for (UInt32 v = 0; v < mesh.GetVertexCount(); v++)
        interleaved.insert(interleaved.end(), {positions[v].x, positions[v].y, positions[v].z, normals[v].x, normals[v].y, normals[v].z});
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // The index bytes are copied as they are and later drawn as GL_UNSIGNED_SHORT, so the mesh has
    // to keep 16-bit indices for this row to work.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)mesh.GetIndexBuffer().size(), mesh.GetIndexBuffer().data(), GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    int calls = 0;
    for (auto _ : state)
    {
        calls = 0;
        for (int material = 0; material < kMaterials; material++)
            for (int i = material; i < kRenderers; i += kMaterials)
            {
                glLoadMatrixf(world.matrices[(size_t)i].GetPtr());
                glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
                // With a buffer bound, the pointer argument is a byte offset into it: positions
                // start at 0 and normals at 12, after three floats. GL records the buffer bound at
                // the time of the call, so the bind has to come first.
                glVertexPointer(3, GL_FLOAT, 24, nullptr);
                glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
                glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
                calls++;
            }
        glFinish();
    }
    state.counters["calls_per_object"] = (double)calls / kRenderers;
    // Undoes the bindings and arrays set above, so the deleted buffers are not left in use for the
    // next benchmark.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDeleteBuffers(2, buffers);
    // The device's cached state no longer matches the context.
    world.device->InvalidateState();
}
}   // namespace

// Benchmarks run in the order they are registered, so this row normally builds the world, in its
// untimed setup.
BENCHMARK(BM_RawGLBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshRenderers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    // The classes are registered and initialised before any benchmark runs, because GetWorld
    // creates a mesh and game objects through them.
    RegisterAllClasses();
    InitializeAllClasses();
    InitializeGlobalMessageHandler();
    InitializeManagerContext();
    RegisterDefaultTagsAndLayerMasks();
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    reporter.AddRatio("BM_MeshRenderers", "BM_RawGLBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
