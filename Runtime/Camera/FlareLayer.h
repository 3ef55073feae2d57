#pragma once
// Lens flares: the Flare asset and its sprites, the manager that draws every flare of the level,
// and the FlareLayer that marks a camera drawing them.
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class ChannelAssigns;
class Texture;
namespace Velta
{
class Material;
}

// One sprite of a flare: which image of the texture, where on the line from the source to the
// screen centre (0 at the source, 1 at the centre), its size and colour, and how it follows the
// source's brightness and direction.
struct FlareElement
{
    unsigned int m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;
};

// One vertex of a flare's quads: position, 32-bit colour, one texture coordinate.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

// A flare asset: a texture holding the images of its elements in one of six layouts. Not in the
// class registry: no data creates one, so in the player no flare reference resolves.
class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject, 121)
public:
    Flare(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool value) { m_UseFog = value; }

    // All elements' quads in one streaming draw, seen from a camera-space position P with
    // brightness and light colour; the caller has applied the flare pass with these channels.
    void Render(const Vector3f& position, float brightness, const ColorRGBAf& lightColor, const ChannelAssigns& channels);
    // The four corners of every element, in element order (what Render draws).
    void FillQuads(const Vector3f& position, float brightness, const ColorRGBAf& lightColor, FlareVertex* out);

protected:
    virtual ~Flare() override {}

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    // Half a texel of the texture; (-1, -1) until computed.
    float m_HalfTexelX, m_HalfTexelY;
};

// The texture rectangle of image e in layout L, inset by half a texel (hx, hy) except where the
// layout says otherwise: x, y are umin, vmin, width and height the extents.
Rectf FlareImageRect(int layout, unsigned int image, float hx, float hy);

// One flare source: a light with a flare, or a lens flare component.
struct FlareSlot
{
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t flare = 0;
    uint32_t layer = ~0u;
    uint32_t ignoreLayers = ~0u;
    float brightness = 0.0f;
    bool directional = false;
    bool used = true;
};

// The process-wide flare slots and, per camera with a flare layer, one visibility (0..1) per
// slot that fades in and out with a ray test against the physics scene. Made on first use and
// never destroyed. Main thread only.
class FlareManager
{
public:
    static FlareManager& Get();

    // The first free slot (invisible again for every camera), else a new one.
    int AddFlare();
    // Nothing for a slot that does not exist.
    void UpdateFlare(int slot, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                     uint32_t layer, uint32_t ignoreLayers);
    // The slot is free; its data stays.
    void DeleteFlare(int slot);
    // A visibility list of the slot count, all 0 (an existing one is reset).
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Draws every visible slot for the render manager's current camera, which must have a list.
    void RenderFlares();

    // The visibility step with step s (3 x delta time while playing, else 3): fades towards
    // each used slot's target, out at half the speed.
    void UpdateVisibility(Camera& camera, float step);
    const std::vector<FlareSlot>& GetSlots() const { return m_Slots; }
    // Null for a camera without a list.
    const std::vector<float>* GetVisibility(const Camera& camera) const;

    // The flare material (null without its built-in shader); replaceable for tools and tests.
    static Velta::Material* GetFlareMaterial();
    static void SetFlareMaterial(Velta::Material* material);
    // Every slot and camera list goes (tests).
    void Clear();

private:
    std::vector<FlareSlot> m_Slots;
    // By the camera's instance ID.
    std::map<int32_t, std::vector<float>> m_Visibility;
};

// The component that lets its camera draw lens flares: while enabled it holds the camera's
// visibility list.
class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // Cameras and lights reach the flares through their hooks while the class is initialised.
    static void InitializeClass();
    static void CleanupClass();

    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

protected:
    virtual ~FlareLayer() override {}
};
