// Lens flares. Light sources take slots in one process-wide manager; each camera with a flare
// layer keeps a visibility per slot that moves towards 1 while the source is in the viewport
// and unblocked (a ray against the physics scene) and towards 0 otherwise, so flares fade
// rather than pop. After its transparent geometry a camera draws every visible slot's flare,
// one streaming draw of quads per slot, setting the flare pass again only when the texture
// changes from one drawn slot to the next.
#include "Runtime/Camera/FlareLayer.h"

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/GlobalTextureProperty.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kInternalMaterialHideFlags = 13;
// Position, colour and the first texture coordinate.
const uint32_t kFlareChannels = 1u | 4u | 8u;
// A directional source has no distance to end the visibility ray at, so it gets this fixed length;
// colliders farther away do not hide the flare.
const float kDirectionalRayLength = 10000.0f;
// Visibility gained per second while playing: a full fade in takes about a third of a second, and
// a fade out twice that because StepTowards halves the downward step.
const float kVisibilitySpeed = 3.0f;
// Compared with a squared length, so a source nearer than about 0.003 units to the view axis
// counts as centred and the division by its length is avoided.
const float kMinDirectionSquared = 0.00001f;

// FillQuads writes FlareVertex straight into the streaming chunk, so 12 bytes of position, 4 of
// colour and 8 of texture coordinate must follow each other without padding.
static_assert(sizeof(FlareVertex) == 24, "the streaming buffer's layout for position, colour and one texture coordinate");

struct FlareGlobals
{
    FlareManager* manager = nullptr;
    // Held by instance ID: the object may be destroyed with everything else.
    int32_t materialID = 0;
};
FlareGlobals g_Flares;

// Pulls each side in by half a texel so that filtering at a quad's edge does not blend in the
// neighbouring image. A width of 0.5 with hx 0.01 starts 0.01 later and becomes 0.48.
Rectf Inset(float umin, float vmin, float width, float height, float hx, float hy)
{
    return Rectf(umin + hx, vmin + hy, width - 2.0f * hx, height - 2.0f * hy);
}

// The clamps are 0 and 1 rather than the target, which works because VisibilityTarget returns just
// those two values. With s = 0.3, 0.9 rises to 1.0, while 0.5 falls to 0.35.
float StepTowards(float v, float target, float s)
{
    if (target > v)
        return std::min(v + s, 1.0f);
    if (target < v)
        return std::max(v - s * 0.5f, 0.0f);
    return v;
}

// The target of one slot for the camera: 1 when in the viewport and nothing is hit.
float VisibilityTarget(const Camera& camera, const FlareSlot& slot)
{
    const Vector3f origin = camera.GetPosition();
    Vector3f p;
    if (slot.directional)
        p = camera.WorldToViewportPoint(origin + slot.position);
    else
    {
        p = camera.WorldToViewportPoint(slot.position);
        // Written as a negated "less than" so that a NaN depth also yields 0. Directional sources
        // skip this test, having no distance of their own.
        if (!(p.z < camera.GetFarClipPlane()))
            return 0.0f;
    }
    if (!(p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f))
        return 0.0f;
    PhysicsManager* physics = GetPhysicsManagerPtr();
    // Without a physics scene nothing can block the source, so being in the viewport is enough.
    if (physics == nullptr)
        return 1.0f;
    Ray ray;
    ray.origin = origin;
    float length;
    if (slot.directional)
    {
        // For a directional slot the position field holds a direction pointing away from the
        // source, so it is negated to aim at the source; RenderFlares negates it too when it
        // places the flare.
        ray.direction = -slot.position;
        length = kDirectionalRayLength;
    }
    else
    {
        const Vector3f toSource = slot.position - origin;
        // The ray ends at the source, so colliders behind it do not count.
        length = Magnitude(toSource);
        // A source exactly at the camera would divide by zero; the direction chosen instead is
        // arbitrary, since the ray then has no length.
        ray.direction = length > 0.0f ? toSource / length : Vector3f(0.0f, 0.0f, 1.0f);
    }
    // The complement turns the ignored layers into the mask of layers that can block the ray.
    return physics->RaycastAny(ray, length, ~slot.ignoreLayers) ? 0.0f : 1.0f;
}

int HookAddFlare() { return FlareManager::Get().AddFlare(); }
void HookUpdateFlare(int slot, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                     uint32_t layer, uint32_t ignoreLayers)
{
    FlareManager::Get().UpdateFlare(slot, flare, position, directional, brightness, color, layer, ignoreLayers);
}
void HookFreeFlare(int slot) { FlareManager::Get().DeleteFlare(slot); }

void RenderCameraFlares(Camera& camera)
{
    Velta::GameObject* gameObject = camera.GetGameObjectPtr();
    FlareLayer* layer = gameObject != nullptr ? gameObject->QueryComponent<FlareLayer>() : nullptr;
    // The list is looked up for this camera, but RenderFlares takes its camera from the render
    // manager, so the hook has to run while this camera is the current one.
    if (layer != nullptr && layer->GetEnabled() && FlareManager::Get().GetVisibility(camera) != nullptr)
        FlareManager::Get().RenderFlares();
}
}   // namespace

// --- Flare ---------------------------------------------------------------------------------------

Flare::Flare(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_TextureLayout(0), m_Elements(1), m_UseFog(true), m_HalfTexelX(-1.0f), m_HalfTexelY(-1.0f)
{}

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The loaded data may name another texture, so the cached half texel is marked unknown and
    // FillQuads measures it again.
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

Texture* Flare::GetTexture() const { return m_FlareTexture; }

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

// Rectangles count v downwards from the top of the image; FillQuads flips them. The image index is
// not checked against the layout, so one that is too large gives a rectangle outside 0..1.
Rectf FlareImageRect(int layout, unsigned int e, float hx, float hy)
{
    if (layout == 0)
    {
        if (e == 0)
            return Inset(0.0f, 0.0f, 1.0f, 0.5f, hx, hy);
        // Images 1 to 4 share the lower half in two columns and two rows: image 4 gives i = 3,
        // column 1, row 1, so it starts at (0.5, 0.75).
        const unsigned int i = e - 1;
        return Inset(0.5f * (float)(i % 2), 0.5f + 0.25f * (float)(i / 2), 0.5f, 0.25f, hx, hy);
    }
    if (layout == 1)
    {
        // The three large cells start at their edges; only their far sides are inset.
        if (e == 0)
            return Rectf(0.0f, 0.0f, 1.0f - hx, 0.5f - hy);
        if (e == 1)
            return Rectf(0.0f, 0.5f, 0.5f - hx, 0.25f - hy);
        if (e == 2)
            return Rectf(0.0f, 0.75f, 0.5f - hx, 0.25f - hy);
        // The small images fill the lower right quarter in two columns and four rows: image 6
        // gives i = 3, so it starts at (0.75, 0.625).
        const unsigned int i = e - 3;
        return Inset(0.5f + 0.25f * (float)(i % 2), 0.5f + 0.125f * (float)(i / 2), 0.25f, 0.125f, hx, hy);
    }
    // From layout 2 on the texture is an even n by n grid with n = layout - 1. Layout 4 has 3 by 3
    // cells, and image 5 lies in column 2, row 1. The lower bound of 1 keeps a negative layout
    // from dividing by zero.
    const unsigned int n = (unsigned int)std::max(layout - 1, 1);
    const float cell = 1.0f / (float)n;
    return Inset((float)(e % n) * cell, (float)(e / n) * cell, cell, cell, hx, hy);
}

// Writes four vertices per element, so the buffer must hold four times the element count.
// Everything is in camera space, which is why RenderFlares sets an identity view first.
void Flare::FillQuads(const Vector3f& p, float brightness, const ColorRGBAf& light, FlareVertex* v)
{
    Texture* texture = m_FlareTexture;
    // Measured on first use and kept until SetTexture or a load resets it. Without a texture the
    // inset is 0.
    if (m_HalfTexelX == -1.0f && m_HalfTexelY == -1.0f)
    {
        m_HalfTexelX = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        m_HalfTexelY = texture != nullptr ? 0.5f * std::fabs(texture->GetTexelSizeY()) : 0.0f;
    }
    // The direction from the screen centre to the source, used by the elements that rotate.
    const float lengthSquared = p.x * p.x + p.y * p.y;
    float dx = 1.0f, dy = 0.0f;
    if (lengthSquared > kMinDirectionSquared)
    {
        const float length = std::sqrt(lengthSquared);
        dx = p.x / length;
        dy = p.y / length;
    }
    float b = brightness;
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->CalcFogFactor(p.z);
    for (const FlareElement& element : m_Elements)
    {
        const float t = element.m_Position;
        // Scaling x and y by 1 - t slides the element along the line through the screen centre,
        // and values above 1 pass to the far side: p = (4, 2) with t = 1.5 gives (-2, -1). The
        // depth is left alone, so all elements share the source's plane.
        const Vector3f c((1.0f - t) * p.x, (1.0f - t) * p.y, p.z);
        // Growing with depth cancels the perspective division, so the size on screen does not
        // depend on the distance. The sign follows p.z: when that is negative, the first corner
        // written is the upper right one, which matches its umax and 1 - vmin.
        const float h = element.m_Size * p.z * (element.m_Zoom ? b * 0.01f : 0.01f);
        // A rotated quad has its corners at (-a, -k), (k, -a), (a, k) and (-k, a), so one diagonal
        // points along the source's direction. The 1.4 approximates the square root of 2, which
        // keeps the size of the unrotated square with half side h.
        const float a = element.m_Rotate ? 1.4f * h * dx : h;
        const float k = element.m_Rotate ? 1.4f * h * dy : h;
        ColorRGBAf color;
        // An element with its own colour is dimmed by brightness whatever m_Fade says; that flag
        // counts just for elements tinted by the light.
        if (!element.m_UseLightColor)
            color = element.m_Color * b;
        else
        {
            color = ColorRGBAf(element.m_Color.r * light.r, element.m_Color.g * light.g, element.m_Color.b * light.b,
                               element.m_Color.a * light.a);
            // An element that does not fade keeps full colour while the source is being hidden,
            // and goes when the visibility reaches 0 and RenderFlares skips the slot.
            if (element.m_Fade)
                color = color * b;
        }
        const ColorRGBA32 bytes(color);
        const Rectf r = FlareImageRect(m_TextureLayout, element.m_ImageIndex, m_HalfTexelX, m_HalfTexelY);
        const float umin = r.x, umax = r.x + r.width, vmin = r.y, vmax = r.y + r.height;
        *v++ = FlareVertex{Vector3f(c.x - a, c.y - k, c.z), bytes, umax, 1.0f - vmin};
        *v++ = FlareVertex{Vector3f(c.x + k, c.y - a, c.z), bytes, umin, 1.0f - vmin};
        *v++ = FlareVertex{Vector3f(c.x + a, c.y + k, c.z), bytes, umin, 1.0f - vmax};
        *v++ = FlareVertex{Vector3f(c.x - k, c.y + a, c.z), bytes, umax, 1.0f - vmax};
    }
}

void Flare::Render(const Vector3f& p, float brightness, const ColorRGBAf& light, const ChannelAssigns& channels)
{
    if (m_Elements.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* memory = nullptr;
    void* indices = nullptr;
    const uint32_t vertexCount = (uint32_t)m_Elements.size() * 4;
    // When the streaming buffer has no room the flare is left out of this draw; nothing has been
    // written yet, so there is nothing to release.
    if (!vbo.GetChunk(kFlareChannels, vertexCount, 0, kDrawQuads, &memory, &indices) || memory == nullptr)
        return;
    FillQuads(p, brightness, light, static_cast<FlareVertex*>(memory));
    // The chunk is released with the count actually written before it is drawn. The draw then
    // counts two triangles per quad.
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(channels, (uint32_t)m_Elements.size() * 2);
}

// --- The manager ---------------------------------------------------------------------------------

FlareManager& FlareManager::Get()
{
    if (g_Flares.manager == nullptr)
        g_Flares.manager = new FlareManager();
    return *g_Flares.manager;
}

int FlareManager::AddFlare()
{
    // Reusing the lowest free slot keeps the indices held by other sources valid. The reused slot
    // keeps its former data until UpdateFlare replaces it.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].used)
        {
            m_Slots[i].used = true;
            // Every camera list is as long as the slot list, so index i exists in each; the value
            // is zeroed so that the new source does not inherit the old one's visibility.
            for (auto& camera : m_Visibility)
                camera.second[i] = 0.0f;
            return (int)i;
        }
    m_Slots.push_back(FlareSlot());
    for (auto& camera : m_Visibility)
        camera.second.push_back(0.0f);
    return (int)m_Slots.size() - 1;
}

void FlareManager::UpdateFlare(int slot, int32_t flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, uint32_t layer, uint32_t ignoreLayers)
{
    if (slot < 0 || (size_t)slot >= m_Slots.size())
        return;
    FlareSlot& s = m_Slots[(size_t)slot];
    // The flare is kept as an instance ID and looked up at each draw, so a flare destroyed
    // meanwhile is skipped rather than reached through a stale pointer.
    s.flare = flare;
    s.position = position;
    s.directional = directional;
    s.brightness = brightness;
    s.color = color;
    s.layer = layer;
    s.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int slot)
{
    // The entry is not erased, because that would shift the indices other sources hold. A freed
    // slot stops drawing at once, without a fade.
    if (slot >= 0 && (size_t)slot < m_Slots.size())
        m_Slots[(size_t)slot].used = false;
}

void FlareManager::AddCamera(Camera& camera) { m_Visibility[camera.GetInstanceID()].assign(m_Slots.size(), 0.0f); }
void FlareManager::RemoveCamera(Camera& camera) { m_Visibility.erase(camera.GetInstanceID()); }

const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    auto it = m_Visibility.find(camera.GetInstanceID());
    // Points into the map, so it stays valid while other cameras are added or removed, and ends
    // with RemoveCamera for this camera or with Clear.
    return it != m_Visibility.end() ? &it->second : nullptr;
}

void FlareManager::Clear()
{
    // Slots and camera lists go together, which keeps their lengths equal. Indices handed out
    // earlier no longer name a slot until new ones are added.
    m_Slots.clear();
    m_Visibility.clear();
}

void FlareManager::UpdateVisibility(Camera& camera, float step)
{
    auto it = m_Visibility.find(camera.GetInstanceID());
    if (it == m_Visibility.end())
        return;
    std::vector<float>& visibility = it->second;
    for (size_t i = 0; i < m_Slots.size() && i < visibility.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        // A source on a layer it ignores keeps its value.
        if (!slot.used || (slot.layer & ~slot.ignoreLayers) == 0)
            continue;
        visibility[i] = StepTowards(visibility[i], VisibilityTarget(camera, slot), step);
    }
}

// Steps the visibilities before drawing, so a camera that renders twice in a frame also fades
// twice as fast.
void FlareManager::RenderFlares()
{
    Velta::Material* material = GetFlareMaterial();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // At a delta time of 0.02 a slot gains 0.06 or loses 0.03 per render. Outside play the step is
    // 3, enough to reach 0 or 1 in one call, so flares appear and vanish without a fade.
    const float step = IsWorldPlaying() && time != nullptr ? kVisibilitySpeed * time->GetDeltaTime() : kVisibilitySpeed;
    UpdateVisibility(*camera, step);
    const std::vector<float>* visibility = GetVisibility(*camera);
    if (visibility == nullptr)
        return;

    GfxDeviceGLES& device = GetGfxDevice();
    // Both matrices are copied before the view changes, since setting the view also overwrites the
    // world matrix.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const FastPropertyName flareTexture("_FlareTexture");
    Texture* previous = nullptr;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Slots.size() && i < visibility->size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        const float v = (*visibility)[i];
        Object* object = slot.used && v > 0.0f ? LookupObjectByInstanceID(slot.flare) : nullptr;
        // The cast below is unchecked, so the ID must resolve to an object whose class is exactly
        // Flare.
        if (object == nullptr || object->GetClassID() != Flare::GetClassIDStatic())
            continue;
        Flare& flare = *static_cast<Flare*>(object);
        Texture* texture = flare.GetTexture();
        if (texture == nullptr)
            continue;
        // A directional source is placed twice the near distance away, towards the source and
        // clear of the near plane straight ahead; with a near plane of 0.3 and a unit direction
        // that is 0.6. Being a direction, it is turned into camera space without the camera's
        // translation.
        const Vector3f position = slot.directional ? worldToCamera.MultiplyVector3(slot.position * (-2.0f * camera->GetNear()))
                                                   : worldToCamera.MultiplyPoint3(slot.position);
        if (texture != previous)
        {
            // The texture is set before the pass, so that the pass is applied with the new one. If
            // the pass yields no channels, the slots sharing this texture are skipped.
            SetGlobalTextureProperty(texture, flareTexture);
            channels = material->SetPassWithShader(0, material->GetShader(), 0);
            previous = texture;
        }
        if (channels != nullptr)
            flare.Render(position, v * slot.brightness, slot.color, *channels);
    }
    // The view first: setting it resets the world matrix.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

Velta::Material* FlareManager::GetFlareMaterial()
{
    // Looked up afresh each time, so a material destroyed since the last call is replaced by a new
    // one.
    if (Object* existing = LookupObjectByInstanceID(g_Flares.materialID))
        return static_cast<Velta::Material*>(existing);
    Shader* shader = GetBuiltinResourceStore().GetResource<Shader>("Internal-Flare.shader");
    if (shader == nullptr)
        return nullptr;
    Velta::Material* material = Velta::Material::CreateMaterial(*shader, kInternalMaterialHideFlags);
    g_Flares.materialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void FlareManager::SetFlareMaterial(Velta::Material* material)
{
    // Null puts back the starting value, so the next GetFlareMaterial builds the built-in material
    // again.
    g_Flares.materialID = material != nullptr ? material->GetInstanceID() : 0;
}

// --- The flare layer -----------------------------------------------------------------------------

void FlareLayer::InitializeClass()
{
    GetCameraRenderHooks().renderFlares = &RenderCameraFlares;
    LightEffectHooks& hooks = GetLightEffectHooks();
    hooks.addFlare = &HookAddFlare;
    hooks.updateFlare = &HookUpdateFlare;
    hooks.freeFlare = &HookFreeFlare;
}

void FlareLayer::CleanupClass()
{
    // Cleared just when it still points here, so a hook installed by someone else survives.
    if (GetCameraRenderHooks().renderFlares == &RenderCameraFlares)
        GetCameraRenderHooks().renderFlares = nullptr;
    LightEffectHooks& hooks = GetLightEffectHooks();
    // The three light hooks are installed together, so testing the first one answers for all.
    if (hooks.addFlare == &HookAddFlare)
    {
        hooks.addFlare = nullptr;
        hooks.updateFlare = nullptr;
        hooks.freeFlare = nullptr;
    }
}

void FlareLayer::AddToManager()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    // The list starts at 0 for every slot, so flares fade in each time the layer is enabled.
    // Without a camera on the same object the layer does nothing.
    if (Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr)
        FlareManager::Get().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    // Erasing the list is what stops the drawing: RenderCameraFlares finds no visibility for the
    // camera and returns.
    if (Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr)
        FlareManager::Get().RemoveCamera(*camera);
}
