#pragma once
// A texture the device renders into. Until it is first made active (or grabbed
// into) it only describes the target; then it creates its device surfaces and
// its description can no longer change until it is released. Every awakened
// render texture is in one global list, so all can be released at once.
// Main thread only.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/LinkedList.h"

struct RenderSurfaceGLES;

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84)
public:
    enum { kFormatARGB32 = 0, kFormatDepth = 1, kFormatShadowmap = 3, kFormatDefault = 7 };
    enum { kDepthNone = 0, kDepth16 = 1, kDepth24 = 2 };
    // SetActive flags: leave the viewport alone.
    enum { kFlagDontSetViewport = 1 };

    RenderTexture(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    virtual void AwakeAfterLoad(int mode) override;
    virtual int GetRuntimeMemoryBytes() const override;
    virtual int GetDimension() const override;
    virtual bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    virtual int GetDataWidth() const override { return m_Width; }
    virtual int GetDataHeight() const override { return m_Height; }
    virtual bool HasMipMap() const override { return m_MipMap; }
    virtual void ApplySettings() override;
    virtual void ReloadToGfxDevice() override {}

    // The device can render into textures.
    static bool IsEnabled();
    // Creates the device surfaces; false (reported) when the description or
    // the device refuses.
    bool Create();
    // Destroys the device surfaces.
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    // The texture (created on first use), or the screen for null, becomes the
    // target. face -1 is no particular cube face. False when nothing changed.
    static bool SetActive(RenderTexture* texture, int face = -1, int flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceGLES** colors, RenderSurfaceGLES* depth,
                                  RenderTexture* texture, int width, int height, int face, int flags);
    static RenderTexture* GetActive();
    // The screen becomes the target, then every render texture is released.
    static void ReleaseAll();

    // Copies a rectangle of the current target into this texture.
    void GrabPixels(int x, int y, int width, int height);

    // Each refuses (reports) once created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetCubemap(bool cube);
    void SetSRGBReadWrite(bool on);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool IsCubemap() const { return m_IsCubemap; }
    bool GetMipMap() const { return m_MipMap; }
    void SetMipMap(bool mip) { m_MipMap = mip; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    // The flag as decided by the caller (temporary textures); refused once created.
    void SetSRGBFlag(bool sRGB);
    RenderSurfaceGLES* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceGLES* GetDepthSurface() const { return m_DepthSurface; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }

    static bool IsDepthFormat(int format) { return format == kFormatDepth || format == kFormatShadowmap; }

protected:
    virtual ~RenderTexture() override;

private:
    void UpdateTexelSize();
    void DestroySurfaces();

    int m_Width = 256;
    int m_Height = 256;
    int m_ColorFormat = kFormatARGB32;
    int m_DepthFormat = kDepth24;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    bool m_SRGB = false;
    TextureID m_UnscaledTexID;
    RenderSurfaceGLES* m_ColorSurface = nullptr;
    RenderSurfaceGLES* m_DepthSurface = nullptr;
    ListNode<RenderTexture> m_ListNode;
    bool m_DepthIsTexture = false;
};

// Writes sRGB when the active colour space is linear and there is no target
// or the target reads and writes sRGB.
void SetSRGBWriteForTarget(RenderTexture* texture);
// Makes the texel height positive or negative, unless the device uses the GL
// texture origin (always on this device).
void SetTexelHeightSign(Texture* texture, bool positive);
