// The particle system renderer: settings, stored form, the draw of a system with its
// sub-emitters, quads through the geometry jobs and mesh copies into the streaming buffer.
#include "Runtime/Filters/ParticleSystemRenderer.h"

#include <algorithm>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParallel.h"
#include "Runtime/Graphics/ParticleSystem/SortParticles.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// Mesh copies: vertices and indices of one chunk.
const size_t kMaxMeshChunkVertices = 65536;
const size_t kMaxMeshChunkIndices = 32000;

// Forwards to the graphics device when there is one. Without it the buffer is null, which makes
// the draw functions return early, the view matrix is identity and the setters do nothing.
class GfxParticleDrawDevice : public ParticleDrawDevice
{
public:
    DynamicVBO* GetDynamicVBO() override { return IsGfxDevice() ? &GetGfxDevice().GetDynamicVBO() : nullptr; }
    Matrix4x4f GetViewMatrix() const override { return IsGfxDevice() ? GetGfxDevice().GetViewMatrix() : Matrix4x4f::identity; }
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        if (IsGfxDevice())
            GetGfxDevice().SetViewMatrix(matrix.GetPtr());
    }
    void SetRendererProperties(const RendererPropertyOverrides* overrides) override
    {
        if (IsGfxDevice())
            GetGfxDevice().SetRendererProperties(overrides);
    }
};

struct RendererGlobals
{
    GfxParticleDrawDevice defaultDevice;
    // Null selects defaultDevice. An installed device is not owned and must stay alive until it is
    // replaced.
    ParticleDrawDevice* device = nullptr;
    ParticleCameraValues camera;
};
RendererGlobals g_Renderer;

bool HasOwnRenderer(ParticleSystem& system)
{
    Velta::GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr;
}

// Depth first, each system before its sub-emitters, so the root comes first in out.
void Collect(ParticleSystem& system, bool root, dynamic_array<ParticleSystem*>& out)
{
    // Sub-emitters can be shared or refer back to a system above them. Skipping those already
    // listed draws each one once and ends the recursion.
    if (std::find(out.begin(), out.end(), &system) != out.end())
        return;
    // Such a sub-emitter is drawn by its own renderer, and what hangs below it is not reached
    // through it either. The root is exempt, since it is the system this draw is for.
    if (!root && HasOwnRenderer(system))
        return;
    out.push_back(&system);
    ParticleSystem* subs[SubModule::kSlotCount];
    system.GetSubModule().GetSubEmitters(subs);
    SubModule::RemoveDuplicates(subs);
    for (ParticleSystem* sub : subs)
        if (sub != nullptr)
            Collect(*sub, false, out);
}

// Temporary arrays of one draw's render values.
struct RenderValueArrays
{
    dynamic_array<ColorRGBA32> color{kMemParticlesTemp};
    dynamic_array<float> size{kMemParticlesTemp};
    dynamic_array<float> sheet{kMemParticlesTemp};
    ParticleRenderValues values;
    // Colours and sizes stay uninitialized because they are computed for each particle before the
    // geometry reads them. Sheet positions exist, zeroed, only when asked for. values points into
    // the arrays, so it must not be used after this object is gone.
    RenderValueArrays(size_t count, bool withSheet)
    {
        color.resize_uninitialized(count);
        size.resize_uninitialized(count);
        values.color = color.data();
        values.size = size.data();
        if (withSheet)
        {
            sheet.resize_initialized(count, 0.0f);
            values.sheetPosition = sheet.data();
        }
    }
};

// Each geometry job computes its own particles' render values for system first.
void RenderQuads(const ParticleSystem& system, const ParticleRenderParameters& parameters, const ParticleSystemParticles& ps,
                 const ParticleRenderValues& values, const ChannelAssigns& channels)
{
    ParticleDrawDevice& device = GetParticleDrawDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    const size_t count = ps.array_size();
    // Large systems are drawn in several chunks, one draw call each.
    for (size_t start = 0; start < count; start += kMaxParticlesPerChunk)
    {
        const size_t n = std::min(kMaxParticlesPerChunk, count - start);
        void* vertices = nullptr;
        void* indices = nullptr;
        // Four vertices per particle and no index memory, since the chunk is drawn as quads. When
        // a chunk can't be had, the remaining particles are left out of this draw.
        if (!vbo->GetChunk(kParticleVertexChannels, (uint32_t)(4 * n), 0, kDrawQuads, &vertices, &indices) || vertices == nullptr)
            return;
        ParticleVertex* out = static_cast<ParticleVertex*>(vertices);
        ParticleGeometryJob job;
        job.parameters = &parameters;
        job.particles = &ps;
        job.values = &values;
        job.system = &system;
        // A chunk too small for jobs is filled here; a larger one is cut as the system's update
        // cut it, so each thread writes the quads of the particles it moved.
        JobScheduler* scheduler = n >= kMinParticlesForJobs ? ParticleSystem::GetJobScheduler() : nullptr;
        // from and to count particles of the whole system while out starts at this chunk, hence
        // the subtraction: in a chunk starting at particle 100, a part starting at 300 writes from
        // vertex 800 on.
        auto quads = [&](size_t from, size_t to) {
            ParticleGeometryJob part = job;
            part.first = from;
            part.count = to - from;
            part.out = out + 4 * (from - start);
            GenerateGeometryJob(&part);
        };
        ParticleParallelFor::Run(scheduler, start, n, kMaxParticlesPerChunk, quads);
        // Must follow Run, whose parts write straight into the chunk's memory.
        vbo->ReleaseChunk((uint32_t)(4 * n), 0);
        // The geometry job received the view matrix through the parameters and its quads are
        // already in view space, so the device must not apply it again. It is put back after the
        // draw.
        device.SetViewMatrix(Matrix4x4f::identity);
        vbo->DrawChunk(channels, (uint32_t)(2 * n));
        device.SetViewMatrix(parameters.viewMatrix);
    }
}

// Mesh copies of the cached mesh, in world space. A submesh without vertices or indices, with
// more vertices than a chunk holds, or with indices outside its vertices draws nothing.
void RenderMeshes(const ParticleRenderParameters& parameters, const ParticleSystemParticles& ps, const ParticleRenderValues& values,
                  const ChannelAssigns& channels)
{
    const Mesh& mesh = *parameters.mesh;
    // The loop below reads a rotation axis for each particle, so particles without that array
    // can't be drawn as meshes.
    if (mesh.GetSubMeshCount() == 0 || !mesh.HasChannel(kVertexChannelVertex) || !ps.usesAxisOfRotation)
        return;
    const SubMesh& submesh = mesh.GetSubMesh(0);
    const size_t V = submesh.vertexCount, I = (size_t)std::max(parameters.indexCount, 0);
    const size_t first = submesh.firstVertex;
    // The zero checks also protect the divisions below, and the last one keeps the vertex
    // iterators inside the mesh.
    if (V == 0 || I == 0 || V > kMaxMeshChunkVertices || I > kMaxMeshChunkIndices || first + V > mesh.GetVertexCount())
        return;
    // One index outside the submesh rejects the whole draw: first is subtracted from each index
    // later, and the result has to be a vertex of the copy.
    for (size_t k = 0; k < I; ++k)
        if (parameters.indices[k] < first || parameters.indices[k] >= first + V)
            return;
    // The scarcer of vertices and indices decides. With 24 vertices and 36 indices, 2730 copies
    // fit by vertices and 888 by indices, so a chunk takes 887, one less than would fit.
    const size_t perChunkRaw = std::min(kMaxMeshChunkVertices / V, kMaxMeshChunkIndices / I);
    // With one copy or none the step below would be 0, and the loop over the particles would not
    // advance.
    if (perChunkRaw <= 1)
        return;
    const size_t perChunk = perChunkRaw - 1;

    ParticleDrawDevice& device = GetParticleDrawDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const VertexData& data = mesh.GetVertexData();
    // The iterators begin at the submesh's first vertex, so v counts from 0 for each copy.
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex) + (ptrdiff_t)first;
    const bool hasNormals = mesh.HasChannel(kVertexChannelNormal);
    // Tangents are used only together with normals; otherwise zeros are written.
    const bool hasTangents = hasNormals && mesh.HasChannel(kVertexChannelTangent);
    const bool hasColors = mesh.HasChannel(kVertexChannelColor);
    const bool hasUV = mesh.HasChannel(kVertexChannelTexCoord0);
    StrideIterator<Vector3f> normals = hasNormals ? data.MakeStrideIterator<Vector3f>(kVertexChannelNormal) + (ptrdiff_t)first : StrideIterator<Vector3f>();
    StrideIterator<Vector4f> tangents = hasTangents ? data.MakeStrideIterator<Vector4f>(kVertexChannelTangent) + (ptrdiff_t)first : StrideIterator<Vector4f>();
    StrideIterator<ColorRGBA32> colors = hasColors ? data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor) + (ptrdiff_t)first : StrideIterator<ColorRGBA32>();
    StrideIterator<Vector2f> uvs = hasUV ? data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0) + (ptrdiff_t)first : StrideIterator<Vector2f>();

    const size_t count = ps.array_size();
    for (size_t start = 0; start < count; start += perChunk)
    {
        const size_t n = std::min(perChunk, count - start);
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        // On failure the chunks already drawn stay, and the remaining particles are left out.
        if (!vbo->GetChunk(kParticleVertexChannels, (uint32_t)(n * V), (uint32_t)(n * I), kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
            vertexMemory == nullptr || indexMemory == nullptr)
            return;
        ParticleVertex* out = static_cast<ParticleVertex*>(vertexMemory);
        uint16_t* outIndices = static_cast<uint16_t*>(indexMemory);
        uint16_t base = 0;
        for (size_t i = start; i < start + n; ++i)
        {
            const Quaternionf q = AxisAngleToQuaternion(ps.axisOfRotation[i], ps.rotation[i]);
            const float s = values.size[i];
            // Positions use the matrix with the particle's size, normals and tangents the one
            // without, so that the size doesn't change their length.
            Matrix4x4f trs, unit, vertexMatrix, normalMatrix;
            trs.SetTRS(ps.position[i], q, Vector3f(s, s, s));
            unit.SetTRS(ps.position[i], q, Vector3f(1.0f, 1.0f, 1.0f));
            MultiplyMatrices4x4(&parameters.modelMatrix, &trs, &vertexMatrix);
            MultiplyMatrices4x4(&parameters.modelMatrix, &unit, &normalMatrix);
            const ColorRGBA32 color = values.color[i];
            for (size_t v = 0; v < V; ++v, ++out)
            {
                out->position = vertexMatrix.MultiplyPoint3(positions[(ptrdiff_t)v]);
                out->normal = hasNormals ? normalMatrix.MultiplyVector3(normals[(ptrdiff_t)v]) : Vector3f(0.0f, 0.0f, 0.0f);
                if (hasTangents)
                {
                    const Vector4f t = tangents[(ptrdiff_t)v];
                    const Vector3f r = normalMatrix.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    // w is the handedness of the tangent frame and not a direction, so it is
                    // passed on without being transformed.
                    out->tangent = Vector4f(r.x, r.y, r.z, t.w);
                }
                else
                    out->tangent = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
                out->color = hasColors ? MultiplyColorRGBA32(color, colors[(ptrdiff_t)v]) : color;
                out->uv = hasUV ? uvs[(ptrdiff_t)v] : Vector2f(0.0f, 0.0f);
            }
            for (size_t k = 0; k < I; ++k)
                *outIndices++ = (uint16_t)(parameters.indices[k] - first + base);
            // Because a chunk holds one copy less than fits, this stays below 65536 even after the
            // last copy.
            base = (uint16_t)(base + V);
        }
        vbo->ReleaseChunk((uint32_t)(n * V), (uint32_t)(n * I));
        device.SetViewMatrix(savedView);
        vbo->DrawChunk(channels, (uint32_t)(n * (I / 3)));
    }
}
}

ParticleDrawDevice& GetParticleDrawDevice() { return g_Renderer.device != nullptr ? *g_Renderer.device : g_Renderer.defaultDevice; }
// Null goes back to the graphics device. The caller keeps ownership.
void SetParticleDrawDevice(ParticleDrawDevice* device) { g_Renderer.device = device; }
void SetParticleCameraValues(const ParticleCameraValues& values) { g_Renderer.camera = values; }
const ParticleCameraValues& GetParticleCameraValues() { return g_Renderer.camera; }

// Cuts n particles into consecutive ranges and returns how many there are; the last one takes the
// remainder. Only first and count are set, the other fields are the caller's. jobs needs room for
// n divided by kParticlesPerGeometryJob, rounded up, and for at least one entry, because small
// systems, even empty ones, get a single range.
size_t PlanGeometryJobs(size_t n, ParticleGeometryJob* jobs)
{
    if (n < kMinParticlesForJobs)
    {
        jobs[0].first = 0;
        jobs[0].count = n;
        return 1;
    }
    size_t count = 0;
    for (size_t first = 0; first < n; first += kParticlesPerGeometryJob, ++count)
    {
        jobs[count].first = first;
        jobs[count].count = std::min(kParticlesPerGeometryJob, n - first);
    }
    return count;
}

// Replaces the contents of out. Counting, copying and drawing all go through this list, so they
// agree on which systems take part and in what order.
void CollectRenderedSystems(ParticleSystem& root, dynamic_array<ParticleSystem*>& out)
{
    out.clear();
    Collect(root, true, out);
}

// Gives the size a destination needs for CopyParticlesRecursive.
size_t CountParticlesRecursive(ParticleSystem& root)
{
    dynamic_array<ParticleSystem*> systems(kMemParticlesTemp);
    CollectRenderedSystems(root, systems);
    size_t total = 0;
    for (ParticleSystem* system : systems)
        total += system->GetParticleCount();
    return total;
}

// Appends the systems' particles one after the other. The destination must already be sized,
// normally with CountParticlesRecursive, and its flags set.
void CopyParticlesRecursive(ParticleSystem& root, ParticleSystemParticles& destination)
{
    dynamic_array<ParticleSystem*> systems(kMemParticlesTemp);
    CollectRenderedSystems(root, systems);
    size_t at = 0;
    for (ParticleSystem* system : systems)
    {
        ParticleSystemParticles& ps = system->GetParticles();
        // The copy needs axes to read, so the source gets the array first. This changes the system
        // itself and not just the copy.
        if (destination.usesAxisOfRotation)
            ps.EnableAxisOfRotation();
        // Stops before writing past the destination. A system is copied whole or not at all.
        if (at + ps.array_size() > destination.array_size())
            return;
        destination.CopyFrom(ps, at);
        at += ps.array_size();
    }
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kRenderModeBillboard;
    m_SortMode = kSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_Mesh = PPtr<Mesh>();
    m_CachedWorldAABB = AABB::zero;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negation so that NaN, for which every comparison is false, ends up as 0 too.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
}

// Only the reference to the mesh is stored, so the cached pointer and indices are rebuilt after
// loading.
void ParticleSystemRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

// Prepares what Render hands to the mesh draw: a direct pointer and the indices as a plain
// triangle list. It has to run again when m_Mesh points to another mesh or the mesh's triangles
// change.
void ParticleSystemRenderer::UpdateCachedMesh()
{
    // Cleared first, so that each early return leaves no mesh; RenderParticles then draws nothing
    // in mesh mode, whatever indices remain.
    m_CachedMesh = nullptr;
    Mesh* mesh = m_Mesh.Get();
    if (mesh == nullptr)
        return;
    // Exactly one submesh is supported. Others leave the cache empty.
    if (mesh->GetSubMeshCount() != 1)
    {
        m_CachedIndices.clear();
        return;
    }
    m_CachedMesh = mesh;
    const SubMesh& submesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshIndices(0);
    const int count = indices != nullptr ? (int)submesh.indexCount : 0;
    // The draw copies separate triangles, so a strip is expanded: five strip indices hold up to
    // three triangles, which take nine list indices.
    if (submesh.isTriStrip != 0)
    {
        const int triangles = CountTrianglesInStrip(indices, count);
        m_CachedIndices.resize_uninitialized((size_t)triangles * 3);
        if (triangles > 0)
            DestripifyIndices(indices, count, m_CachedIndices.data());
    }
    else
        m_CachedIndices.assign(indices, indices + count);
}

// The box is in world space. UpdateTransformInfo and ComputeLocalAABB take it from here, so
// marking the renderer dirty is what makes a new box reach culling.
void ParticleSystemRenderer::SetCachedWorldAABB(const AABB& bounds)
{
    m_CachedWorldAABB = bounds;
    SetDirty(true);
}

// Particles move even when the transform doesn't, so with a particle system on the game object the
// bounds are marked dirty at each update. This precedes the base update, which works on those
// flags.
void ParticleSystemRenderer::UpdateRenderer()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->QueryComponent<ParticleSystem>() != nullptr)
    {
        SetVisible(true);
        SetBoundsDirty();
    }
    else
        SetDirty(false);
    Renderer::UpdateRenderer();
}

void ParticleSystemRenderer::UpdateLocalAABB() { m_TransformInfo.localAABB = ComputeLocalAABB(); }

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The base call comes first because it would otherwise overwrite the world box set below.
    Renderer::UpdateTransformInfo();
    // The local box is the world box seen without scale: carried out again through a scaled
    // matrix it would miss particles (a transform scaled below 1 would cull visible ones).
    m_TransformInfo.worldAABB = m_CachedWorldAABB;
}

// Undoes position and rotation but not scale. Without a transform, local and world space are taken
// to be the same.
AABB ParticleSystemRenderer::ComputeLocalAABB() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return m_CachedWorldAABB;
    AABB local;
    InverseTransformAABB(m_CachedWorldAABB, transform->GetPosition(), transform->GetRotation(), local);
    return local;
}

// Gathers the camera, model and renderer settings into one parameter block, sorts if asked to, and
// draws the system with its sub-emitters. The material slot plays no part.
void ParticleSystemRenderer::Render(int /*materialSlot*/, const ChannelAssigns& channels)
{
    // Scripts and files store any mode; only the five known ones draw.
    if (m_RenderMode < kRenderModeBillboard || m_RenderMode > kRenderModeMesh)
        return;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    if (system == nullptr)
        return;
    // RenderMeshes refuses particles without rotation axes, so the arrays are enabled for the
    // sub-emitters as well before anything is copied or drawn.
    if (m_RenderMode == kRenderModeMesh)
        EnableRotationAxesRecursive(*system);
    ParticleSystemParticles& ps = system->GetParticles();
    if (ps.array_size() == 0)
        return;

    const ParticleCameraValues& camera = GetParticleCameraValues();
    ParticleRenderParameters parameters;
    parameters.viewMatrix = GetParticleDrawDevice().GetViewMatrix();
    // Particles simulated in world space are already where they belong; the others are carried
    // there by the system's transform.
    parameters.modelMatrix = system->SimulatesInWorldSpace() ? Matrix4x4f::identity : system->GetState().localToWorld;
    parameters.cameraVelocity = camera.velocity;
    parameters.mesh = m_CachedMesh;
    // Points into the member array, so UpdateCachedMesh must not run while this draw is going on.
    parameters.indices = m_CachedIndices.data();
    parameters.indexCount = (int)m_CachedIndices.size();
    parameters.renderMode = m_RenderMode;
    parameters.sheetTilesX = system->GetState().sheetTilesX;
    parameters.sheetTilesY = system->GetState().sheetTilesY;
    parameters.maxParticleSize = m_MaxParticleSize;
    parameters.cameraVelocityScale = m_CameraVelocityScale;
    parameters.lengthScale = m_LengthScale;
    parameters.velocityScale = m_VelocityScale;
    parameters.farPlaneWidth = camera.farPlaneWidth;
    parameters.farPlaneDistance = camera.farPlaneDistance;
    parameters.orthographic = camera.orthographic;

    if (m_SortMode == kSortByDistance)
    {
        Matrix4x4f modelView;
        MultiplyMatrices4x4(&parameters.viewMatrix, &parameters.modelMatrix, &modelView);
        const size_t total = CountParticlesRecursive(*system);
        // More particles than the system's own means that sub-emitters contribute. Sorting each
        // system alone would not order them against each other, so all go into one temporary set,
        // which is sorted and drawn as if it belonged to the root.
        if (total > ps.array_size())
        {
            ParticleSystemParticles merged;
            // Set before the copy, because CopyParticlesRecursive decides by this flag whether the
            // sources need axes.
            merged.usesAxisOfRotation = m_RenderMode == kRenderModeMesh;
            merged.usesEmitFraction = false;
            // Sized for the largest possible particle, so it suffices whichever optional arrays
            // are in use. merged only borrows the memory, which lasts until the return below.
            dynamic_array<uint8_t> buffer(total * ParticleSystemParticles::kMaxParticleSize, kMemParticlesTemp);
            merged.AssignExternal(buffer.data(), total);
            CopyParticlesRecursive(*system, merged);
            SortParticles(modelView, merged, kSortByDistance);
            RenderParticles(*system, parameters, merged, channels);
            return;
        }
        // Sorts the system's own arrays in place, so particle indices change with each sorted
        // draw.
        SortParticles(modelView, ps, kSortByDistance);
    }
    RenderSystemAndSubEmitters(*system, parameters, channels);
}

// Sub-emitters are drawn with the root's parameters, model matrix and sheet tiles included; only
// the particles and the system that computes their values are their own.
void ParticleSystemRenderer::RenderSystemAndSubEmitters(ParticleSystem& root, const ParticleRenderParameters& parameters, const ChannelAssigns& channels)
{
    dynamic_array<ParticleSystem*> systems(kMemParticlesTemp);
    CollectRenderedSystems(root, systems);
    for (ParticleSystem* system : systems)
        RenderParticles(*system, parameters, system->GetParticles(), channels);
}

// system supplies the modules and ps the particles. They need not belong together: for a sorted
// draw ps is the merged set.
void ParticleSystemRenderer::RenderParticles(const ParticleSystem& system, const ParticleRenderParameters& parameters, const ParticleSystemParticles& ps,
                                             const ChannelAssigns& channels)
{
    const size_t count = ps.array_size();
    if (count == 0)
        return;
    RenderValueArrays arrays(count, system.GetUVModule().enabled);
    if (parameters.renderMode == kRenderModeMesh)
    {
        if (parameters.mesh != nullptr)
        {
            // Meshes are built on this thread, so the values of all particles are computed here in
            // one go.
            system.ComputeRenderValues(ps, arrays.values);
            RenderMeshes(parameters, ps, arrays.values, channels);
        }
        return;
    }
    // The quads' jobs compute the values of their own particles.
    if (parameters.renderMode >= kRenderModeBillboard && parameters.renderMode < kRenderModeMesh)
        RenderQuads(system, parameters, ps, arrays.values, channels);
}

// The strings are the names in the stored form, so renaming one loses the value in existing data.
// The cached mesh, its indices and the world box are not stored.
template<class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_RenderMode, "m_RenderMode", "int");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.TransferWithTypeString(m_SortMode, "m_SortMode", "int");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)
