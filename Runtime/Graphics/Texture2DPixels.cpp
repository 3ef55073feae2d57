// Pixel access of Texture2D: the setters scripts call, Apply, and reading the
// screen back. A read-back asked for outside rendering (during the update) has
// nothing to read yet, so it is queued and run after the frame's rendering;
// an Apply of a texture with a queued read-back waits for it. The queue holds
// plain texture pointers: a texture leaves it when destroyed. Main thread only.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2DLocal.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <list>

namespace {
// Scripts change a texture's CPU pixels through the setters or a read-back, and Apply then hands
// the result to the update functions. ReadPixels and Apply both consult ShouldDefer first: outside
// rendering and with no active render texture, a read-back is stored as a request, and an Apply is
// folded into the newest request of the same texture. ExecuteDeferredReadPixels later replays the
// requests through the same two methods with the inside-rendering flag raised, so that they act at
// once. The queue and that flag live in g_Pixels, and a dying texture must be taken out before its
// pointer goes stale.
struct DeferredReadPixelsRequest
{
    Texture2D* texture = nullptr;
    int imageIndex = 0, x = 0, y = 0, width = 0, height = 0, destX = 0, destY = 0;
    bool flip = false, recalculateMipMaps = false;
    // The two apply options mean something only while applyPending is set. They hold the arguments
    // of the last Apply that was folded into this request.
    bool applyPending = false, applyUpdateMipmaps = false, applyMakeNoLongerReadable = false;
};

struct PixelsState
{
    // Most recent first.
    std::list<DeferredReadPixelsRequest> requests;
    // Set by the render loop's caller and by ExecuteDeferredReadPixels. IsInsideRendering combines
    // it with IsRenderingCameras, so clearing it does not by itself mean rendering is over.
    bool insideRendering = false;
};
PixelsState g_Pixels;

bool HasActiveRenderTexture()
{
    // The device is tested first, so running without one simply counts as having no render
    // texture.
    return IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() != nullptr;
}

bool ShouldDefer()
{
    // An active render texture gives a read-back something to read even during the update, so
    // either condition is enough to run at once.
    return !Texture2D::IsInsideRendering() && !HasActiveRenderTexture();
}
} // namespace

void Texture2D::SetInsideRendering(bool inside) { g_Pixels.insideRendering = inside; }
bool Texture2D::IsInsideRendering() { return g_Pixels.insideRendering || IsRenderingCameras(); }
int Texture2D::GetDeferredReadPixelsCount() { return (int)g_Pixels.requests.size(); }

void ForgetDeferredReadPixels(const Texture2D& texture)
{
    // One texture can have several requests queued, so all of them go, together with any Apply
    // folded into them.
    g_Pixels.requests.remove_if([&](const DeferredReadPixelsRequest& r) { return r.texture == &texture; });
}

bool Texture2D::CheckReadAllowedAndWarn() const
{
    // The data decides, not the readable flag: a texture already marked unreadable can still be
    // accessed while its pixels are in memory. The flag only picks the message below.
    if (m_TexData != nullptr)
        return true;
    if (m_IsReadable)
        ErrorStringObject(Format("Texture '%s' has no data", GetName()), GetInstanceID());
    else
        ErrorStringObject(Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                 "You can make the texture readable in the Texture Import Settings.",
                                 GetName()),
                          GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour)
{
    if (!CheckReadAllowedAndWarn())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(Format("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1),
                          GetInstanceID());
        return;
    }
    ImageReference image;
    // Level 0 is the one written. Smaller levels keep their old content until an Apply with
    // updateMipmaps rebuilds them.
    if (!GetWriteImageReference(&image, imageIndex, 0))
    {
        if (IsAnyCompressedTextureFormat(m_TextureFormat))
            ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8",
                              GetInstanceID());
        else
            ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // The wrap mode goes along as a clamp flag, so the texture's own sampler setting governs how
    // coordinates are treated.
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == GLTextureSettings::kWrapClamp, colour);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours,
                          int mipLevel, int imageIndex)
{
    // An empty block is a silent success, tested before the readability check so that it reports
    // no error.
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckReadAllowedAndWarn())
        return;
    if (mipLevel < 0 || mipLevel >= GetMipMapCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(Format("SetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1),
                          GetInstanceID());
        return;
    }
    // Images lie one after another, each with its whole mip chain. For a 256 x 256 RGBA32 texture,
    // level 1 of image 0 starts at byte 262144, just past level 0.
    uint8_t* data = m_TexData + (size_t)imageIndex * m_CompleteImageSize +
                    CalculateMipLevelsSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    // The level size is kept at 1 or more: 256 x 64 at level 7 is 2 x 1, although 64 >> 7 is 0.
    SetImagePixelBlock(data, std::max(m_Width >> mipLevel, 1), std::max(m_Height >> mipLevel, 1), m_TextureFormat, x,
                       y, blockWidth, blockHeight, colourCount, colours);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (ShouldDefer())
    {
        for (DeferredReadPixelsRequest& request : g_Pixels.requests)
        {
            // New requests are pushed to the front, so the first match is this texture's latest
            // read-back. A second Apply before it runs overwrites the options of the first.
            if (request.texture != this)
                continue;
            request.applyPending = true;
            request.applyUpdateMipmaps = updateMipmaps;
            request.applyMakeNoLongerReadable = makeNoLongerReadable;
            return;
        }
    }
    // Both flags are set before the update call, so that call already sees that the pixels need
    // not be kept.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_DataReleasedForGood = true;
    }
    // Mip levels are not regenerated for compressed formats, whatever updateMipmaps says.
    if (IsAnyCompressedTextureFormat(m_TextureFormat) || !updateMipmaps)
        UpdateImageDataDontTouchMipmap();
    else
        UpdateImageData();
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    // A deferred request is stored unchecked. Index, format and bounds are tested when it runs, so
    // their errors appear then and not at the script's call.
    if (ShouldDefer())
    {
        DeferredReadPixelsRequest request;
        request.texture = this;
        request.imageIndex = imageIndex;
        request.x = x;
        request.y = y;
        request.width = width;
        request.height = height;
        request.destX = destX;
        request.destY = destY;
        request.flip = flip;
        request.recalculateMipMaps = recalculateMipMaps;
        g_Pixels.requests.push_front(request);
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                                 m_ImageCount - 1),
                          GetInstanceID());
        return;
    }
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    ImageReference image;
    if (!GetWriteImageReference(&image, imageIndex, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Without a render texture the source is the window, so the coordinates are moved by the
    // window rectangle's origin. This has to come before the clipping, which works on the final
    // source position.
    if (!HasActiveRenderTexture())
    {
        int rx = 0, ry = 0, rw = 0, rh = 0;
        GetRenderManagerWindowRect(rx, ry, rw, rh);
        x += rx;
        y += ry;
    }
    // Cuts off what lies left of the source: x -10 with width 100 becomes x 0 with width 90.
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
    // Cuts off what would pass the image's far edge: destX 200 and width 100 in a 256 wide image
    // leave 56. A destX of 300 gives -44, which the test below refuses.
    if (destX + width > image.GetWidth())
        width = image.GetWidth() - destX;
    if (destY + height > image.GetHeight())
        height = image.GetHeight() - destY;
    // A destination outside the image (or nothing left to read) writes nothing.
    if (destX < 0 || destY < 0 || width <= 0 || height <= 0)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (IsGfxDevice())
        GetGfxDevice().ReadbackImage(image, x, y, width, height, destX, destY);
    // The flip is limited to the rectangle just read, so the rest of the image stays as it was.
    if (flip)
        image.ClipImage(destX, destY, width, height).FlipImageY();
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMap();
}

void Texture2D::ExecuteDeferredReadPixels()
{
    const bool wasInside = g_Pixels.insideRendering;
    // Without this flag ReadPixels could defer again and put its request back in the queue, and
    // the loop would not end.
    g_Pixels.insideRendering = true;
    while (!g_Pixels.requests.empty())
    {
        // Copied because pop_front destroys the list node. The request is removed before it runs,
        // so the Apply below cannot find it and attach itself to it again.
        const DeferredReadPixelsRequest request = g_Pixels.requests.front();
        g_Pixels.requests.pop_front();
        Texture2D& texture = *request.texture;
        texture.ReadPixels(request.imageIndex, request.x, request.y, request.width, request.height, request.destX,
                           request.destY, request.flip, request.recalculateMipMaps);
        if (request.applyPending)
            texture.Apply(request.applyUpdateMipmaps, request.applyMakeNoLongerReadable);
    }
    // Restores the earlier value instead of false, so a call made during rendering leaves that
    // state intact.
    g_Pixels.insideRendering = wasInside;
}
