// Temporary render textures: the free list searched first to last, so the
// texture released longest ago is handed out first.
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <memory>

namespace {
// Serves short-lived render textures by comparing a request with the released ones and producing a
// new object only when none fits. Instance IDs move between two containers: a request puts the ID
// in the taken set, a release moves it to the back of the free list with the current frame number,
// and the collection drops entries that waited too long. Since IDs are held instead of pointers,
// each use looks the object up again and copes with one destroyed elsewhere. The frame number
// advances only in GarbageCollect, so ages count its calls.
const int kFormatDefaultHDR = 9;
const int kTempBufferHideFlags = 4;
const int kAwakeFromTempBuffer = 4;
const int32_t kMaxFreeFrames = 15;
const int kWrapClamp = 1;

struct RenderBufferGlobals {
    std::unique_ptr<RenderBufferManager> manager;
};
RenderBufferGlobals g_RenderBuffers;

int DefaultFormat()
{
    int format = IsGfxDevice()
                     ? GetGfxDevice().ResolveDefaultRenderTextureFormat(RenderTexture::kFormatDefault)
                     : RenderTexture::kFormatARGB32;
    // The range test has to come first, since the format is then used as an index into the
    // capability array.
    if (format < 0 || format >= kRTFormatCount || !GetGraphicsCaps().supportsRenderTextureFormat[format])
        format = RenderTexture::kFormatARGB32;
    return format;
}

RenderTexture* TextureOf(int32_t instanceID)
{
    return ObjectCast<RenderTexture>(LookupObjectByInstanceID(instanceID));
}
} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  bool cube, bool fromScript, int readWrite)
{
    const int defaultFormat = DefaultFormat();
    // Placeholders are resolved before the search, because the free textures are compared by their
    // concrete format.
    if (colorFormat == RenderTexture::kFormatDefault || colorFormat == kFormatDefaultHDR)
        colorFormat = defaultFormat;
    bool sRGB = readWrite == kRWSRGB || (readWrite == kRWDefault && GetActiveColorSpace() == kLinearColorSpace);
    // The default format drops sRGB even when the caller asked for it. In linear space a
    // kRWDefault request therefore gets sRGB only with another format.
    if (colorFormat == defaultFormat)
        sRGB = false;

    if (width > 0 && height > 0)
    {
        if (cube && (!IsPowerOfTwo((uint32_t)width) || width != height))
            return nullptr;
    }
    else
    {
        float cameraWidth = 0.0f, cameraHeight = 0.0f;
        if (cube || !GetRenderManagerInterface().GetCurrentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // Each side is replaced on its own and rounded to the nearest pixel: a request of 256 by
        // -1 with a camera height of 719.6 becomes 256 by 720.
        if (width == -1)
            width = (int)(cameraWidth + 0.5f);
        if (height == -1)
            height = (int)(cameraHeight + 0.5f);
    }

    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* texture = TextureOf(it->instanceID);
        // An entry whose texture is gone is skipped here and stays until GarbageCollect removes
        // it. Sizes must match exactly; a larger texture is not used instead.
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->IsCubemap() != cube ||
            texture->GetSRGBReadWrite() != sRGB || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        // The ID lives in the list node, so it must be stored before the erase destroys that node.
        m_Taken.insert(it->instanceID);
        m_Free.erase(it);
        texture->GetSettings() = GLTextureSettings();
        texture->GetSettings().m_WrapMode = kWrapClamp;
        // The device texture still samples as its previous user left it; one without surfaces
        // takes the settings when it is created.
        if (texture->IsCreated())
            texture->ApplySettings();
        // Discarding the contents of a texture a script gets again is a no-op
        // on this device.
        (void)fromScript;
        return texture;
    }

    RenderTexture* texture = ObjectCast<RenderTexture>(
        ProduceObject(RenderTexture::GetClassIDStatic(), 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", ++m_NameCounter);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetCubemap(cube);
    texture->SetSRGBFlag(sRGB);
    // Comes after the setters because it clamps the size, squares a cube and enters the texture in
    // the global list. No surfaces are made here; RenderTexture::SetActive creates them on first
    // use.
    texture->AwakeAfterLoad(kAwakeFromTempBuffer);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // A second release of the same texture also ends here, so one texture cannot stand in the free
    // list twice.
    if (m_Taken.erase(texture->GetInstanceID()) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer",
                          texture->GetInstanceID());
        return;
    }
    m_Free.push_back(FreeEntry{m_Frame, texture->GetInstanceID()});
}

void RenderBufferManager::GarbageCollect()
{
    m_Frame++;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        // A texture released in frame 10 is still kept in frame 25 and destroyed in frame 26. An
        // entry stamped later than the current frame is dropped too.
        if (m_Frame - it->frame > kMaxFreeFrames || m_Frame < it->frame)
        {
            if (RenderTexture* texture = TextureOf(it->instanceID))
                DestroySingleObject(texture);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    // Textures still handed out are destroyed as well, so pointers held by their users become
    // invalid.
    for (int32_t id : m_Taken)
        if (RenderTexture* texture = TextureOf(id))
            DestroySingleObject(texture);
    m_Taken.clear();
    for (const FreeEntry& entry : m_Free)
        if (RenderTexture* texture = TextureOf(entry.instanceID))
            DestroySingleObject(texture);
    m_Free.clear();
}

void InitRenderBufferManager()
{
    g_RenderBuffers.manager = std::make_unique<RenderBufferManager>();
}

void CleanupRenderBufferManager()
{
    g_RenderBuffers.manager.reset();
}

RenderBufferManager& GetRenderBufferManager()
{
    // A call after CleanupRenderBufferManager makes a new manager with empty lists.
    if (!g_RenderBuffers.manager)
        InitRenderBufferManager();
    return *g_RenderBuffers.manager;
}
