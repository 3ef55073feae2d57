// RenderTexture: the description, its creation rules on the device, the
// current target and the global list of render textures.
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>

namespace {
// Turns a description of size, formats, cube, mip and sRGB flags into a colour and a depth surface
// on the device, and makes such textures the current target. The setters change the description
// only while no surfaces exist. Create checks it against the device's capabilities, builds the
// surfaces and counts their bytes; SetActive calls it on demand and Release undoes it. Textures
// join a global list when they awake and leave it in the destructor, which lets ReleaseAll reach
// them.
const int kWrapRepeat = 0;
const int kWrapClamp = 1;
const int kCubeFaces = 6;
const int kSurfaceFlagCube = 1;
const int kSurfaceFlagMipMap = 2;
const int kSurfaceFlagSRGB = 4;

// Both tables are indexed directly by format number, so their order must follow the format enums.
// An entry left out at the end would silently count as 0 bytes.
const int kColorBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8};
const int kDepthBytesPerPixel[3] = {0, 2, 4};

struct RenderTextureGlobals {
    List<RenderTexture> all;
};
RenderTextureGlobals& Globals()
{
    // Built on first use, so the list exists before the first texture joins it, whatever the order
    // of static initialisation.
    static RenderTextureGlobals globals;
    return globals;
}

bool IsPOT(int width, int height)
{
    return IsPowerOfTwo((uint32_t)width) && IsPowerOfTwo((uint32_t)height);
}

// For these formats the texture's own ID goes to the depth surface, and the colour side counts no
// memory.
bool ColorIsNativeDepth(int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (format == RenderTexture::kFormatDepth && caps.hasNativeDepthTexture) ||
           (format == RenderTexture::kFormatShadowmap && caps.hasNativeShadowMap);
}

void AddRenderTextureBytes(int64_t bytes)
{
    if (IsGfxDevice())
        GetGfxDevice().GetFrameStats().renderTextureBytes += (int32_t)bytes;
}

void ReportCreateFailure(const char* message)
{
    ErrorString(message);
}
} // namespace

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_UnscaledTexID(CreateTextureID()), m_ListNode(this)
{
    m_TextureSettings.m_WrapMode = kWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // The surfaces go while the description still gives their byte count. Leaving the list
    // afterwards keeps ReleaseAll from walking into a dead object.
    Release();
    m_ListNode.RemoveFromList();
}

template<class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
INSTANTIATE_TEMPLATE_TRANSFER(RenderTexture)

void RenderTexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Brings loaded values into range: a size of 0 or less becomes 1. The cube rule follows the
    // clamp, so a cube of 128 by 64 becomes 128 by 128.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (IsDepthFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    // Repeat is kept only for power-of-two sizes, so 100 by 64 with repeat changes to clamp. Depth
    // formats get clamp at any size.
    if ((!IsPOT(m_Width, m_Height) && m_TextureSettings.m_WrapMode == kWrapRepeat) ||
        IsDepthFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kWrapClamp;
    // Awaking can happen more than once, and the node may be inserted only once.
    if (!m_ListNode.IsInList())
        Globals().all.PushBack(m_ListNode);
    UpdateTexelSize();
}

int RenderTexture::GetDimension() const
{
    return m_IsCubemap ? kTexDimCUBE : kTexDim2D;
}

void RenderTexture::UpdateTexelSize()
{
    m_UVScaleX = m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    // The setters accept 0, so this avoids a division by zero and leaves the previous texel size
    // in place. A size of 256 by 128 gives 0.00390625 and 0.0078125.
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / (float)m_Width;
        m_TexelSizeY = 1.0f / (float)m_Height;
    }
}

// Works in 64 bits and caps the result at INT32_MAX. For 256 by 256 with 4 colour and 4 depth
// bytes per pixel, colour takes 262144, a mip chain adds a third (87381) and depth adds 262144,
// giving 611669 plus the object itself.
int RenderTexture::GetRuntimeMemoryBytes() const
{
    const int64_t pixels = (int64_t)m_Width * (int64_t)m_Height;
    int colorBytes = 0;
    if (!ColorIsNativeDepth(m_ColorFormat) && m_ColorFormat >= 0 && m_ColorFormat < kRTFormatCount)
        colorBytes = kColorBytesPerPixel[m_ColorFormat];
    int64_t bytes = pixels * colorBytes * (m_IsCubemap ? kCubeFaces : 1);
    if (m_MipMap && GetGraphicsCaps().hasAutoMipMapGeneration)
        bytes += bytes / 3;
    // Depth is counted once, even for a cube whose colour is counted six times.
    if (m_DepthFormat >= 0 && m_DepthFormat <= kDepth24)
        bytes += pixels * kDepthBytesPerPixel[m_DepthFormat];
    bytes += (int64_t)sizeof(RenderTexture);
    return (int)std::min<int64_t>(bytes, INT32_MAX);
}

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

void RenderTexture::DestroySurfaces()
{
    if (!IsGfxDevice())
    {
        m_ColorSurface = m_DepthSurface = nullptr;
        return;
    }
    GetGfxDevice().DestroyRenderSurface(m_ColorSurface);
    GetGfxDevice().DestroyRenderSurface(m_DepthSurface);
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDevice())
        return false;
    // Recreating subtracts the old bytes before the size can change below. The old surfaces are
    // gone before the checks run, so a failed check leaves the texture without any.
    if (IsCreated())
    {
        AddRenderTextureBytes(-(int64_t)GetRuntimeMemoryBytes());
        DestroySurfaces();
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Width < 1 || m_Height < 1)
    {
        ReportCreateFailure("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_IsCubemap && (!IsPOT(m_Width, m_Height) || m_Width != m_Height))
    {
        ReportCreateFailure(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    const uint32_t maxSize = (uint32_t)caps.maxRenderTextureSize;
    if ((uint32_t)m_Width > maxSize || (uint32_t)m_Height > maxSize)
    {
        // Only power-of-two sizes are shrunk to fit; others fail, since halving them would not
        // keep their shape exactly.
        if (!IsPOT(m_Width, m_Height))
        {
            ReportCreateFailure("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // The loop below stops shrinking at 4, so with a limit of 3 or less it would not end.
        if (caps.maxRenderTextureSize <= 3)
        {
            ReportCreateFailure("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // Both sides are halved together and the description itself changes. With a limit of 4096,
        // 8192 by 2048 becomes 4096 by 1024, while 16384 by 8 ends as 4096 by 4 because of the
        // floor.
        while ((uint32_t)m_Width > maxSize || (uint32_t)m_Height > maxSize)
        {
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    // The range test guards the array index that follows it.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ReportCreateFailure("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if (!IsPOT(m_Width, m_Height) && caps.npotSupport == 0)
    {
        ReportCreateFailure("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_IsCubemap && (!caps.hasRenderToCubemap || !caps.hasCubemapTextures || IsDepthFormat(m_ColorFormat)))
    {
        ReportCreateFailure("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_DepthFormat < kDepthNone || m_DepthFormat > kDepth24)
    {
        ReportCreateFailure("RenderTexture.Create failed: format unsupported.");
        return false;
    }

    // The texture's ID goes to exactly one of the two surfaces; the other gets 0.
    TextureID colorID = m_TexID;
    TextureID depthID = 0;
    m_DepthIsTexture = false;
    if (ColorIsNativeDepth(m_ColorFormat))
    {
        colorID = 0;
        depthID = m_TexID;
    }
    // Sampled depth surfaces are not offered by this device, so the depth
    // surface is a plain buffer.

    int flags = 0;
    // Without generated mip levels, or with a size that is not a power of two, the surface is made
    // without this flag although m_MipMap stays set.
    if (caps.hasAutoMipMapGeneration && IsPOT(m_Width, m_Height) && m_MipMap)
        flags |= kSurfaceFlagMipMap;
    if (m_IsCubemap)
        flags |= kSurfaceFlagCube;
    if (m_SRGB)
        flags |= kSurfaceFlagSRGB;

    GfxDeviceGLES& device = GetGfxDevice();
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, flags, m_ColorFormat);
    // This device's depth surfaces take no comparison flag for shadow maps.
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, m_DepthFormat);
    if (!IsCreated())
    {
        ReportCreateFailure("RenderTexture.Create failed");
        return false;
    }
    // Counted from the final size, after any halving, so that Release subtracts the same amount.
    // Failed creations have returned before this point.
    AddRenderTextureBytes(GetRuntimeMemoryBytes());
    m_ColorSpace = m_SRGB ? 1 : 0;
    // The settings go to the device texture, so they wait for the surfaces; the texel size is
    // renewed because the size may have been halved.
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::ApplySettings()
{
    if (IsDepthFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    // The quality level's forced anisotropy does not raise a render texture without mip levels
    // (one asking for anisotropy itself keeps it): where projected coordinates pass behind a
    // projector, as the water's do, the software rasteriser's anisotropic sampler of a single
    // level takes minutes for one frame.
    GLTextureSettings settings = m_TextureSettings;
    // Only the local copy changes: with a stored value of 1 the device gets 0 while
    // m_TextureSettings keeps 1. A value of 2 passes through as it is.
    if (!m_MipMap && settings.m_Aniso == 1)
        settings.m_Aniso = 0;
    settings.Apply(m_TexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    if (m_DepthIsTexture)
        settings.Apply(m_UnscaledTexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void RenderTexture::Release()
{
    // The device holds a plain pointer to the active texture. It is cleared before the surfaces
    // go, since the destructor also comes through here and would leave it dangling.
    if (IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    // A second call finds no surfaces, so the bytes are not subtracted twice.
    if (IsCreated())
    {
        AddRenderTextureBytes(-(int64_t)GetRuntimeMemoryBytes());
        DestroySurfaces();
    }
}

// Falls back to the window when textures cannot be rendered to, when none is given or when
// creation fails. The result says whether the target was switched, not whether the requested
// texture was bound.
bool RenderTexture::SetActive(RenderTexture* texture, int face, int flags)
{
    if (!IsEnabled() || texture == nullptr)
        return SetActiveSurfaces(1, nullptr, nullptr, nullptr, 0, 0, face, flags);
    if (!texture->IsCreated())
        texture->Create();
    if (!texture->IsCreated())
        return SetActiveSurfaces(1, nullptr, nullptr, nullptr, 0, 0, face, flags);
    return SetActiveSurfaces(1, &texture->m_ColorSurface, texture->m_DepthSurface, texture,
                             texture->m_Width, texture->m_Height, face, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceGLES** colors, RenderSurfaceGLES* depth,
                                      RenderTexture* texture, int width, int height, int face, int flags)
{
    if (!IsGfxDevice())
        return false;
    RenderSurfaceGLES* noColor = nullptr;
    if (!IsEnabled())
    {
        colors = nullptr;
        depth = nullptr;
    }
    // Points to a single null entry, so colors[0] can be read below without another test.
    if (colors == nullptr)
        colors = &noColor;
    GfxDeviceGLES& device = GetGfxDevice();
    // Read before SetRenderTargets, which replaces what the device reports as active.
    RenderSurfaceGLES* previousColor = device.GetActiveRenderColorSurface();
    RenderSurfaceGLES* previousDepth = device.GetActiveRenderDepthSurface();
    device.SetRenderTargets(count, colors, depth, face < 0 ? 0 : face);
    // Setting the same surfaces again leaves the active texture and the viewport untouched.
    // Without a colour surface, as for the window, the rest always runs. Only the first colour is
    // compared.
    if (colors[0] != nullptr && colors[0] == previousColor && depth == previousDepth)
        return false;
    device.SetActiveRenderTexture(texture);
    if ((flags & kFlagDontSetViewport) == 0)
    {
        // A target with just a depth surface still uses the given size; the window's rectangle
        // applies when both are null.
        if (colors[0] != nullptr || depth != nullptr)
            device.SetViewport(0, 0, width, height);
        else
        {
            int x, y, w, h;
            GetRenderManagerWindowRect(x, y, w, h);
            const Rectf window = FlipScreenRectIfNeeded(device, Rectf((float)x, (float)y, (float)w, (float)h));
            device.SetViewport((int)window.x, (int)window.y, (int)window.width, (int)window.height);
        }
    }
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDevice() ? GetGfxDevice().GetActiveRenderTexture() : nullptr;
}

void RenderTexture::ReleaseAll()
{
    // Going to the window first keeps the Release calls below from finding an active texture and
    // reporting an error.
    SetActive(nullptr, -1, 0);
    // Release leaves the list node in place, so the walk is not disturbed and the textures can be
    // created again later.
    for (auto& node : Globals().all)
        node.GetData()->Release();
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // With only a depth surface there is no colour to copy into, so nothing happens. With neither,
    // the texture is created on demand.
    if (m_ColorSurface == nullptr)
    {
        if (m_DepthSurface != nullptr)
            return;
        Create();
        if (m_ColorSurface == nullptr)
            return;
    }
    // A negative start is cut off along with the pixels it covered: x -10 with width 100 becomes x
    // 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDeviceGLES& device = GetGfxDevice();
    device.GrabIntoRenderTexture(m_ColorSurface, m_DepthSurface, x, y, width, height);
    device.GetFrameStats().AddRenderTargetChange();
}

void RenderTexture::SetWidth(int width)
{
    // The size is locked while surfaces exist, because the bytes subtracted on release are
    // computed from it. The other setters refuse changes in the same state.
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Changing format of render texture that is loaded not supported!");
        return;
    }
    // Resolved at the time of the call, so the stored format is the one the device chose then, or
    // ARGB32 without a device.
    if (format == kFormatDefault)
        format = IsGfxDevice() ? GetGfxDevice().ResolveDefaultRenderTextureFormat(format) : kFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetCubemap(bool cube)
{
    if (IsCreated())
    {
        ErrorString("Setting cubemap mode of render texture that is loaded not supported!");
        return;
    }
    m_IsCubemap = cube;
}

void RenderTexture::SetSRGBReadWrite(bool on)
{
    if (IsCreated())
    {
        ErrorString("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    const int defaultFormat =
        IsGfxDevice() ? GetGfxDevice().ResolveDefaultRenderTextureFormat(kFormatDefault) : kFormatARGB32;
    // The flag depends on the colour format set so far and is not revisited by SetColorFormat, so
    // the format has to be set first.
    m_SRGB = on && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != defaultFormat;
}

// Stores the flag without the colour space and format tests of SetSRGBReadWrite; GetTempBuffer,
// which calls it, has already applied its own.
void RenderTexture::SetSRGBFlag(bool sRGB)
{
    if (IsCreated())
    {
        ErrorString("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    m_SRGB = sRGB;
}

void SetSRGBWriteForTarget(RenderTexture* texture)
{
    if (!IsGfxDevice())
        return;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // Null stands for the window, which gets sRGB writes whenever the colour space is linear. In
    // any other colour space they are off for every target.
    GetGfxDevice().SetSRGBWrite(linear && (texture == nullptr || texture->GetSRGBReadWrite()));
}

void SetTexelHeightSign(Texture* texture, bool positive)
{
    if (texture == nullptr || (IsGfxDevice() && GetGfxDevice().UsesOpenGLTextureCoords()))
        return;
    const float y = texture->GetTexelSizeY();
    // Flips only on a mismatch, so repeated calls are harmless: for a height of 128, asking for
    // negative turns 0.0078125 into -0.0078125 and a second call changes nothing.
    if ((y > 0.0f) != positive)
        texture->SetTexelSize(texture->GetTexelSizeX(), -y);
}
