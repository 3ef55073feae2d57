// Video textures. The device texture is a power of two; the frame buffer is
// one pixel wider and taller than the video where the texture leaves room, and
// each upload first repeats the last video row and column into that spare
// room, so bilinear sampling at the video's edge does not blend in stale
// pixels. The buffer's allocation starts one buffer row before the buffer.
//
// A camera capture writes frames into the buffer from its own thread, so the
// buffer's (re)allocation, the padding and upload and the release hold the
// buffer mutex, which the capture's copy takes too.
#include "Runtime/Graphics/BaseVideoTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Geometry.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kBlankPixel = 255;
const int kBytesPerPixel = 4;
const int kFilterBilinear = 1;
const int kWrapClamp = 1;
const int kNoAniso = 1;
const uint32_t kFreshUpload = 1;
const size_t kBufferAlignment = 16;

struct VideoTextureGlobals
{
    std::vector<BaseVideoTexture*> all;
};
VideoTextureGlobals& Globals()
{
    static VideoTextureGlobals globals;
    return globals;
}
}   // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) { Globals().all.push_back(this); }

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseImageBuffer();
    std::vector<BaseVideoTexture*>& all = Globals().all;
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end())
        all.erase(it);
    if (m_TextureCreated && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
}

int BaseVideoTexture::GetRuntimeMemoryBytes() const
{
    return (int)std::min<int64_t>((int64_t)m_PaddedWidth * m_PaddedHeight * kBytesPerPixel, INT32_MAX);
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    Mutex::AutoLock lock(m_BufferMutex);
    // A new frame size gives a new buffer; the earlier one would leak.
    ReleaseImageBuffer();

    m_VideoWidth = width;
    m_VideoHeight = height;
    const int64_t paddedWidth = NextPowerOfTwo((uint32_t)std::max(width, 1));
    const int64_t paddedHeight = NextPowerOfTwo((uint32_t)std::max(height, 1));
    const int64_t bufferWidth = std::min<int64_t>((int64_t)width + 1, paddedWidth);
    const int64_t bufferHeight = std::min<int64_t>((int64_t)height + 1, paddedHeight);
    const int64_t pixels = bufferWidth * (bufferHeight + 1);
    const int64_t paddedPixels = paddedWidth * paddedHeight;
    // No frame, no buffer.
    if (width < 1 || height < 1)
    {
        m_ImageBufferWidth = m_ImageBufferHeight = 0;
        return;
    }
    // NextPowerOfTwo answers 0 past 2^31.
    if (paddedWidth == 0 || paddedHeight == 0 || paddedWidth > INT32_MAX || paddedHeight > INT32_MAX ||
        pixels * kBytesPerPixel > UINT32_MAX || paddedPixels * kBytesPerPixel > UINT32_MAX)
    {
        ErrorString("integer overflow in multiplication");
        m_ImageBufferWidth = m_ImageBufferHeight = 0;
        return;
    }
    m_PaddedWidth = (int)paddedWidth;
    m_PaddedHeight = (int)paddedHeight;
    m_ImageBufferWidth = (int)bufferWidth;
    m_ImageBufferHeight = (int)bufferHeight;

    m_Allocation = AllocateWithLabel((size_t)pixels * kBytesPerPixel, kBufferAlignment, GetMemoryLabel(),
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (m_Allocation == nullptr)
    {
        m_ImageBufferWidth = m_ImageBufferHeight = 0;
        return;
    }
    m_ImageBuffer = static_cast<uint32_t*>(m_Allocation) + m_ImageBufferWidth;
    std::fill(m_ImageBuffer, m_ImageBuffer + (size_t)m_ImageBufferWidth * m_ImageBufferHeight, kBlankPixel);

    if (IsGfxDevice())
    {
        uint32_t* blank = nullptr;
        ALLOC_TEMP(blank, uint32_t, (size_t)paddedPixels, GetMemoryLabel());
        std::fill(blank, blank + paddedPixels, kBlankPixel);
        GfxDeviceGLES& device = GetGfxDevice();
        device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(blank), (size_t)paddedPixels * kBytesPerPixel,
                               m_PaddedWidth, m_PaddedHeight, GetBufferTextureFormat(), 1, kFreshUpload, 0);
        m_TextureCreated = true;
        device.SetTextureParams(m_TexID, kTexDim2D, kFilterBilinear, kWrapClamp, kNoAniso, false, GetActiveTextureColorSpace());
    }
    m_DidUpdateThisFrame = true;

    m_UVScaleX = (float)m_VideoWidth / (float)m_PaddedWidth;
    m_UVScaleY = (float)m_VideoHeight / (float)m_PaddedHeight;
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadFrame()
{
    Mutex::AutoLock lock(m_BufferMutex);
    if (m_ImageBuffer == nullptr)
        return;
    const size_t rowPixels = (size_t)m_ImageBufferWidth;
    if (m_ImageBufferHeight > m_VideoHeight && m_ImageBufferHeight > 1)
        std::memcpy(m_ImageBuffer + rowPixels * m_VideoHeight, m_ImageBuffer + rowPixels * (m_VideoHeight - 1), rowPixels * kBytesPerPixel);
    if (m_ImageBufferWidth > m_VideoWidth && m_ImageBufferWidth > 1)
        for (int y = 0; y < m_ImageBufferHeight; ++y)
        {
            uint32_t* row = m_ImageBuffer + rowPixels * y;
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    if (IsGfxDevice())
        GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                              rowPixels * m_ImageBufferHeight * kBytesPerPixel, 0, 0, 0, m_ImageBufferWidth,
                                              m_ImageBufferHeight, GetBufferTextureFormat());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::ReleaseImageBuffer()
{
    Mutex::AutoLock lock(m_BufferMutex);
    if (m_Allocation != nullptr)
        FreeWithLabel(m_Allocation, GetMemoryLabel());
    m_Allocation = nullptr;
    m_ImageBuffer = nullptr;
}

bool BaseVideoTexture::ExtractImage(ImageReference* image, int) const
{
    if (m_ImageBuffer == nullptr || image == nullptr)
        return false;
    ImageReference source(m_VideoWidth, m_VideoHeight, m_ImageBufferWidth * kBytesPerPixel, GetBufferTextureFormat(), m_ImageBuffer);
    image->BlitImage(source, kImageBlitIgnoreScale);
    return true;
}

void BaseVideoTexture::UpdateAll()
{
    // A texture's update may not add or remove video textures, but index
    // access keeps the walk safe if one does.
    std::vector<BaseVideoTexture*>& all = Globals().all;
    for (size_t i = 0; i < all.size(); ++i)
    {
        BaseVideoTexture* texture = all[i];
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseAll()
{
    for (BaseVideoTexture* texture : Globals().all)
        texture->Pause();
}

void BaseVideoTexture::StopAll()
{
    for (BaseVideoTexture* texture : Globals().all)
        texture->Stop();
}
