#pragma once
// A camera's image filters (passes over its rendered picture) and the blits they draw with.
#include <vector>

class Object;
class RenderTexture;
class Texture;
class Texture2D;
struct Vector2f;
namespace Velta
{
class Component;
class Material;
}   // namespace Velta

// Runs one filter pass: reads source (null for none) and writes destination (null: the screen).
typedef void (*ImageFilterFunction)(Velta::Component* object, RenderTexture* source, RenderTexture* destination);

// One image filter of a camera: a component on the camera's game object and the function that
// runs it ("OnRenderImage" for scripts).
struct ImageFilter
{
    Velta::Component* object = nullptr;
    ImageFilterFunction function = nullptr;
    // The filter turns an HDR image into an LDR one; later temporaries of the chain are LDR.
    bool transformsToLDR = false;
    // The filter runs after the opaque geometry and the skybox, before transparent geometry.
    bool afterOpaque = false;
};

// A camera's filter chain: the opaque and the final list, each in component order, and the two
// intermediate textures that live from Prepare to the end of the final pass of one camera render.
// Main thread only; the state of the running chain (inside a filter, its source and destination)
// is process-wide and saved around a nested chain, so a camera rendered from inside a filter
// gives it back as it found it.
class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Inserted after the last entry whose component comes no later on the game object.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry with the same object and function, from both lists.
    void RemoveImageFilter(const ImageFilter& filter);
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_Opaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }
    bool HasFilters(bool afterOpaqueOnly) const { return !m_Opaque.empty() || (!afterOpaqueOnly && !m_Final.empty()); }

    // The intermediate textures of this render; nothing without filters unless forced.
    void Prepare(bool forceIntermediate, bool hdr);
    // The texture that holds the camera image before the final list.
    RenderTexture* GetSourceFor(bool forceIntermediate, bool grabbed) const;
    // Runs the opaque list or the final list into finalTarget.
    void DoRender(RenderTexture* finalTarget, bool forceIntermediate, bool opaquePass, bool grabbed, bool hdr);

    RenderTexture* GetFirstIntermediate() const { return m_FirstIntermediate; }
    RenderTexture* GetSecondIntermediate() const { return m_SecondIntermediate; }
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }

    // A full-target quad through the material: pass -1 draws every pass in order; the source
    // becomes "_MainTex" when the material has it. setRenderTarget makes destination current.
    static void Blit(Texture* source, RenderTexture* destination, Velta::Material* material, int pass, bool setRenderTarget);
    // Blit through the built-in copy material, all passes, render target set.
    static void BlitCopy(Texture* source, RenderTexture* destination);
    // The built-in copy material (made on first use; null without its shader).
    static Velta::Material* GetCopyMaterial();
    // Replaces the copy material (tools and tests without the built-in resources).
    static void SetCopyMaterial(Velta::Material* material);
    // Forgets the process-wide material and the once-per-run report (engine shut-down, tests).
    static void ForgetSharedState();
    // Render textures and non-power-of-two render textures are usable.
    static bool RenderTexturesUsable();

private:
    RenderTexture* TakeTemporary(bool depth, bool hdr) const;
    void ReleaseUnlessKept(RenderTexture* texture, RenderTexture* finalTarget) const;
    void ReleaseIntermediates();

    std::vector<ImageFilter> m_Opaque;
    std::vector<ImageFilter> m_Final;
    RenderTexture* m_FirstIntermediate = nullptr;
    RenderTexture* m_SecondIntermediate = nullptr;
    RenderTexture* m_CurrentTarget = nullptr;
};

// A blit sampling the source at each offset (in texels) on texture units 0..count-1, one draw
// per pass, with the first offset in "_BlurOffsets". The render target is always chosen.
void BlitMultiTap(Texture* source, RenderTexture* destination, Velta::Material* material, int count, const Vector2f* offsets);

// Replaces red, green and blue of every pixel of the render texture by rows 0, 1 and 2 of the
// lookup at the channel's value (a readable ARGB32 lookup 256 columns wide, at least three rows;
// alpha is kept). The device's stages cannot look a colour up in a texture, so the pixels are read
// back, remapped here and sent to the texture again; the previous target is made current again.
// False with an error for a lookup of another shape or a target that is neither ARGB32 nor
// RGB565; false without a device.
bool RemapChannelsThroughLookup(RenderTexture* texture, const Texture2D* lookup);
