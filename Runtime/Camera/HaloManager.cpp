// The level's halos. Each halo is a fan of eight triangles around a centre raised towards the
// camera, written as 21 strip vertices so that all halos of a camera go into one streaming
// strip and one draw; the triangles that join halos are degenerate. The manager is the render
// manager's renderable while it lives; lights reach it through their effect hooks.
#include "Runtime/Camera/HaloManager.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kInternalMaterialHideFlags = 13;
// Position, colour and the first texture coordinate.
const uint32_t kHaloChannels = 1u | 4u | 8u;
// FillStrip writes these structs straight into the streaming chunk, so padding or a new field
// would shift every later vertex: 12 bytes of position, 4 of colour and 8 of texture coordinates
// make 24.
static_assert(sizeof(HaloVertex) == 24, "the streaming buffer's layout for position, colour and one texture coordinate");

// Held by instance ID: the object may be destroyed with everything else.
int32_t g_HaloMaterialID = 0;

// The ring around the centre in strip order, with its texture coordinates (in units of size).
struct RingPoint
{
    float dx, dy, u, v;
};
// The first point comes again as the ninth to close the fan, so nine points give eight edges. With
// a centre before each point, one more centre in front and two behind, a halo takes 1 + 9 * 2 + 2
// = 21 vertices.
const RingPoint kRing[9] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},  {0, -1, 0.5f, 0}, {1, -1, 1, 0},   {1, 0, 1, 0.5f},
                            {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},    {-1, 0, 0, 0.5f}};

// Scales all four channels, alpha included, by f / 256 for f from 0 to 255: at f = 128 a channel
// of 200 becomes 100.
ColorRGBA32 Faded(const ColorRGBA32& color, int f)
{
    return ColorRGBA32((uint8_t)(color.r * f / 256), (uint8_t)(color.g * f / 256), (uint8_t)(color.b * f / 256),
                       (uint8_t)(color.a * f / 256));
}

// Without a manager the light gets 0, which matches no entry because AddHalo starts at 1, so later
// updates and deletes with it change nothing.
int HookAddHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    return manager != nullptr ? manager->AddHalo() : 0;
}
// The hook takes size before colour and UpdateHalo takes colour before size, so the two change
// places here.
void HookUpdateHalo(int handle, const Vector3f& position, float size, const ColorRGBA32& color, uint32_t layers)
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->UpdateHalo(handle, position, color, size, layers);
}
void HookDeleteHalo(int handle)
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(handle);
}
}   // namespace

HaloManager* GetHaloManagerPtr() { return static_cast<HaloManager*>(GetManagerFromContext(kHaloManagerSlot)); }

void HaloManager::InitializeClass()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    hooks.addHalo = &HookAddHalo;
    hooks.updateHalo = &HookUpdateHalo;
    hooks.deleteHalo = &HookDeleteHalo;
}

void HaloManager::CleanupClass()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    // The three hooks are installed together, so the first one answers for all; hooks that someone
    // else has installed since are left alone.
    if (hooks.addHalo == &HookAddHalo)
    {
        hooks.addHalo = nullptr;
        hooks.updateHalo = nullptr;
        hooks.deleteHalo = nullptr;
    }
}

HaloManager::~HaloManager()
{
    // The render manager was given a plain pointer to this object, so the entry must go before the
    // object does.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
}

void HaloManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Awakened again (a reload) it keeps one entry.
        manager->RemoveRenderable(this);
        manager->AddRenderable(kRenderQueue, this);
    }
    GetHaloMaterial();
}

// --- The list ------------------------------------------------------------------------------------

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // New entries go to the end and erasing keeps the order, so handles ascend through the list
    // and no two entries share one: after deleting 2 from 1, 2, 3 the next handle is 4.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layers)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

// --- Drawing -------------------------------------------------------------------------------------

int HaloManager::FillStrip(const Matrix4x4f& worldToCamera, uint32_t cullingMask, HaloVertex* out) const
{
    // The cap comes before culling: an entry past the first 3120 is not drawn even when earlier
    // ones are skipped. RenderRenderable sizes its chunk by the same limit.
    const size_t count = std::min(m_Halos.size(), (size_t)kMaxHalos);
    int drawn = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const HaloEntry& halo = m_Halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        const float s = halo.size;
        // The camera looks down negative z, so this drops a halo whose centre is behind the camera
        // or nearer than its own size, and one on a culled layer.
        if (p.z > -s || (halo.layers & cullingMask) == 0)
            continue;
        ColorRGBA32 color = halo.color;
        // Between one and two sizes away the halo fades in, which avoids a pop at the cut above.
        // For s = 2 and z = -3, f is floor(255 * 0.5 + 0.5) = 128, about half brightness. Both
        // tests together imply s > 0, so the division is defined.
        if (p.z > -2.0f * s)
            color = Faded(color, (int)std::floor(255.0f * (-p.z / s - 1.0f) + 0.5f));
        const HaloVertex centre{Vector3f(p.x, p.y, p.z + 0.333f * s), color, 0.5f, 0.5f};
        // Indexed by halos drawn, not by i, so skipped halos leave no gap in the strip.
        HaloVertex* v = out + (size_t)drawn * kVerticesPerHalo;
        *v++ = centre;
        for (const RingPoint& ring : kRing)
        {
            *v++ = centre;
            *v++ = HaloVertex{Vector3f(p.x + ring.dx * s, p.y + ring.dy * s, p.z), color, ring.u, ring.v};
        }
        *v++ = centre;
        *v = centre;
        ++drawn;
    }
    return drawn;
}

void HaloManager::RenderRenderable()
{
    Velta::Material* material = GetHaloMaterial();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (m_Halos.empty() || material == nullptr || camera == nullptr)
        return;
    const uint32_t capacity = (uint32_t)std::min(m_Halos.size(), (size_t)kMaxHalos) * kVerticesPerHalo;
    GfxDeviceGLES& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kHaloChannels, capacity, 0, kDrawTriangleStrip, &vertices, &indices) || vertices == nullptr)
        return;
    const int drawn = FillStrip(camera->GetWorldToCameraMatrix(), camera->GetCullingMask(), static_cast<HaloVertex*>(vertices));
    // The chunk was reserved for the worst case and is handed back with what was written: three
    // halos reserve 63 vertices, and with one culled 42 remain.
    vbo.ReleaseChunk((uint32_t)drawn * kVerticesPerHalo, 0);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // FillStrip has already moved the vertices into camera space, so the view must be identity or
    // it would be applied twice.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (const ChannelAssigns* channels = material->SetPassWithShader(0, material->GetShader(), 0))
        vbo.DrawChunk(*channels, (uint32_t)drawn * kTrianglesPerHalo);
    // The view first: setting it resets the world matrix.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

Velta::Material* HaloManager::GetHaloMaterial()
{
    // Looked up on each call, so a destroyed material is not returned through a stale pointer but
    // made anew. A missing shader gives null, and the next call tries again.
    if (Object* existing = LookupObjectByInstanceID(g_HaloMaterialID))
        return static_cast<Velta::Material*>(existing);
    Shader* shader = GetBuiltinResourceStore().GetResource<Shader>("Internal-Halo.shader");
    if (shader == nullptr)
        return nullptr;
    Velta::Material* material = Velta::Material::CreateMaterial(*shader, kInternalMaterialHideFlags);
    g_HaloMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void HaloManager::SetHaloMaterial(Velta::Material* material) { g_HaloMaterialID = material != nullptr ? material->GetInstanceID() : 0; }
