#pragma once
// The legacy particle renderer: an emitter's particles as view-space quads in the streaming buffer,
// with UV animation.
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

class ChannelAssigns;
class ParticleEmitter;

// The vertex the renderer writes into the streaming buffer (channels position, normal, colour,
// first UV set), in view space.
struct ParticleRendererVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(ParticleRendererVertex) == 36, "the streaming buffer's vertex layout for channel mask 15");
constexpr uint32_t kParticleRendererChannels = 15;

// The texture-sheet settings of a legacy particle renderer.
struct UVAnimation
{
    DECLARE_SERIALIZE(UVAnimation)
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;
};

// Draws the particles of the legacy emitter on its game object as camera-facing, stretched or
// axis-aligned quads in view space, with optional sheet frames over each particle's life. It is
// visible exactly while the emitter has particles; its bounds come from the emitter's.
class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kBillboard = 0,
        kStretched = 1,
        kSortedBillboard = 2,
        kStretchedTail = 3,
        kHorizontalBillboard = 4,
        kVerticalBillboard = 5
    };
    // Larger sheets are refused: their frame table would be unbounded.
    static constexpr int kMaxUVFrames = 65536;

    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode);
    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;

    // One material slot's draw (the slot is not used).
    virtual void Render(int materialSlot, const ChannelAssigns& channels) override;
    // Shown and its bounds marked changed while the emitter has particles, then the scene
    // registration of every renderer.
    virtual void UpdateRenderer() override;
    // The matrix when the transform changed; the bounds, world box included, from the particles.
    virtual void UpdateTransformInfo() override;
    // The emitter's frame: visibility and bounds follow its particles this frame.
    void MarkChangedByEmitter();

    void BuildUVFrames();
    void SetUVFrames(const Rectf* frames, size_t count);
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    void SetUVAnimationCycles(float cycles);
    const UVAnimation& GetUVAnimation() const { return m_UVAnimation; }
    int GetUVFrameCount() const { return (int)m_UVFrames.size(); }
    const Rectf* GetUVFrames() const { return m_UVFrames.data(); }

    // Stored unchanged: modes outside 0..5 draw nothing.
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    int GetRenderMode() const { return m_StretchParticles; }
    // Stored unchanged; only loading clamps it.
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }

    // The process-wide depth array of the sorted mode.
    static void CleanupClass();

protected:
    virtual ~ParticleRenderer() override {}

private:
    void SetDefaults();
    ParticleEmitter* FindEmitter() const;
    void UpdateBounds();

    int m_StretchParticles;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    UVAnimation m_UVAnimation;
    dynamic_array<Rectf> m_UVFrames;
};
