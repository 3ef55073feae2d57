// A camera's image filter chain and the blits that filters use. The chain lends its textures
// from the temporary-texture pool: the two intermediates live for one camera render, the
// ping-pong spares only inside DoRender. Filters are scripts that may add or remove filters, or
// render another camera, while they run: DoRender walks a copy of its list, and the process-wide
// state of the running chain is saved before each filter and put back after it, so a nested
// chain leaves the outer one as it was.
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kInternalMaterialHideFlags = 13;
const int kDepthFormatNone = 0;
const int kDepthFormat24 = 2;
const int kFormatDefaultHDR = 9;
const int kTextureUnitCount = 8;
const float kQuadDepth = 0.1f;

// The chain that runs now; saved and restored around every filter call.
struct RunningChain
{
    // True only while a filter function runs; ChooseBlitTarget ignores the two textures otherwise.
    bool insideFilter = false;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

struct ImageFilterGlobals
{
    RunningChain chain;
    // Held by instance ID: the object may be destroyed with everything else (tests, shut-down).
    int32_t copyMaterialID = 0;
    // Prepare runs for each camera render, so this keeps its error from being logged every time.
    bool reportedNoRenderTextures = false;
};
ImageFilterGlobals g_Globals;

// Gives -1 for a missing component or one without a game object, which AddImageFilter then sorts
// ahead of every real index.
int ComponentIndex(const Velta::Component* component)
{
    const Velta::GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

// The two flags are left out of the comparison, so a filter can be removed without knowing how it
// was registered.
bool SameFilter(const ImageFilter& a, const ImageFilter& b) { return a.object == b.object && a.function == b.function; }

// A negative texel height is the mark of an upside-down source; the quads then turn their vertical
// texture coordinate over. No source counts as upright.
bool IsFlipped(const Texture* source) { return source != nullptr && source->GetTexelSizeY() < 0.0f; }

// Inside a filter, a blit into the chain's destination at the chain source's size keeps the
// source's depth buffer, so later passes still depth-test against the camera's image.
void ChooseBlitTarget(RenderTexture* destination)
{
    const RunningChain& chain = g_Globals.chain;
    RenderTexture* source = chain.source;
    // The sizes must match because the destination's colour is about to be paired with the
    // source's depth. A null destination, the screen, takes the plain path below.
    if (chain.insideFilter && destination != nullptr && destination == chain.destination && source != nullptr &&
        destination->GetWidth() == source->GetWidth() && destination->GetHeight() == source->GetHeight())
    {
        // The texture may not have been used yet, and its colour surface is needed on the next
        // line.
        if (!destination->IsCreated())
            destination->Create();
        RenderSurfaceGLES* color = destination->GetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &color, source->GetDepthSurface(), destination, destination->GetWidth(),
                                         destination->GetHeight(), -1, 0);
    }
    else
        RenderTexture::SetActive(destination);
    // Needed on both paths, since the sRGB write state follows the target; DoRender switches it
    // off again when the pass ends.
    SetSRGBWriteForTarget(destination);
}

void SetMainTexture(Velta::Material& material, Texture* source)
{
    const FastPropertyName mainTex("_MainTex");
    if (material.LookupProperty(mainTex))
        material.SetTexture(mainTex, source);
}

// World, view and projection saved, and an orthographic projection over 0..1 loaded.
class BlitMatrices
{
public:
    // Works as a scope guard: the constructor saves and replaces the matrices, the destructor puts
    // them back, so each way out of a blit restores them. The world matrix needs no call of its
    // own here because setting the view resets it.
    BlitMatrices()
    {
        GfxDeviceGLES& device = GetGfxDevice();
        m_World = device.GetWorldMatrix();
        m_View = device.GetViewMatrix();
        m_Projection = device.GetProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho.GetPtr());
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    }
    ~BlitMatrices()
    {
        GfxDeviceGLES& device = GetGfxDevice();
        // The view first: setting it resets the world matrix.
        device.SetViewMatrix(m_View.GetPtr());
        device.SetWorldMatrix(m_World.GetPtr());
        device.SetProjectionMatrix(m_Projection.GetPtr());
    }
    // A copy would restore the matrices a second time, when its own scope ends, over whatever had
    // been set by then.
    BlitMatrices(const BlitMatrices&) = delete;
    BlitMatrices& operator=(const BlitMatrices&) = delete;

private:
    Matrix4x4f m_World, m_View, m_Projection;
};

// The corners of the full-target quad, in drawing order.
const float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

// Draws over the whole 0..1 projection, so it relies on a live BlitMatrices. With flipped set, the
// corner at height 1 samples v = 0 and the corner at height 0 samples v = 1.
void DrawQuad(bool flipped)
{
    GfxDeviceGLES& device = GetGfxDevice();
    device.ImmediateBegin(kImmediateQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const float* corner : kCorners)
    {
        device.ImmediateTexCoordAll(corner[0], flipped ? 1.0f - corner[1] : corner[1]);
        device.ImmediateVertex(corner[0], corner[1], kQuadDepth);
    }
    device.ImmediateEnd();
}

void DrawMultiTapQuad(bool flipped, int count, const Vector2f* offsets, float du, float dv)
{
    GfxDeviceGLES& device = GetGfxDevice();
    device.ImmediateBegin(kImmediateQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Turning the coordinate over also reverses its direction, so the offsets change sign with it.
    // With a source 256 texels high and an offset of y = 2, the top corner samples 1 + 2/256
    // upright and 0 - 2/256 flipped, the same side of the picture.
    const float sign = flipped ? -1.0f : 1.0f;
    for (const float* corner : kCorners)
    {
        const float t = flipped ? 1.0f - corner[1] : corner[1];
        // Units past the device's eight are handed on for the device to report.
        for (int unit = 0; unit < count; ++unit)
            device.ImmediateTexCoord(unit, corner[0] + du * offsets[unit].x, t + dv * sign * offsets[unit].y);
        device.ImmediateVertex(corner[0], corner[1], kQuadDepth);
    }
    device.ImmediateEnd();
}
}   // namespace

// Covers a camera destroyed between Prepare and its final pass, whose textures would otherwise
// stay lent out.
ImageFilters::~ImageFilters() { ReleaseIntermediates(); }

// --- Lists ---------------------------------------------------------------------------------------

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_Opaque : m_Final;
    // Searching from the back puts a filter behind those of equal index: adding index 3 to 1, 3,
    // 3, 5 lands before the 5. If no entry qualifies, it goes to the front. Indices are read at
    // this moment; entries already in the list are not sorted again.
    const int index = ComponentIndex(filter.object);
    auto position = list.begin();
    for (auto it = list.end(); it != list.begin();)
    {
        --it;
        if (ComponentIndex(it->object) <= index)
        {
            position = it + 1;
            break;
        }
    }
    list.insert(position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    for (std::vector<ImageFilter>* list : {&m_Opaque, &m_Final})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const ImageFilter& entry) { return SameFilter(entry, filter); }),
                    list->end());
}

// --- The chain -----------------------------------------------------------------------------------

bool ImageFilters::RenderTexturesUsable() { return RenderTexture::IsEnabled() && GetGraphicsCaps().npotSupport > 0; }

RenderTexture* ImageFilters::TakeTemporary(bool depth, bool hdr) const
{
    // Only an LDR texture in linear colour space is marked sRGB; HDR textures hold linear values
    // in either colour space.
    const int readWrite =
        GetActiveColorSpace() == kLinearColorSpace && !hdr ? RenderBufferManager::kRWSRGB : RenderBufferManager::kRWLinear;
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBuffer(-1, -1, depth ? kDepthFormat24 : kDepthFormatNone,
                                               hdr ? kFormatDefaultHDR : RenderTexture::kFormatDefault, false, false, readWrite);
    SetTexelHeightSign(texture, true);
    return texture;
}

// Gives back a temporary of the running pass. The intermediates stay because ReleaseIntermediates
// returns them later, and releasing them here too would do it twice; the final target belongs to
// the caller.
void ImageFilters::ReleaseUnlessKept(RenderTexture* texture, RenderTexture* finalTarget) const
{
    if (texture != nullptr && texture != m_FirstIntermediate && texture != m_SecondIntermediate && texture != finalTarget)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

void ImageFilters::ReleaseIntermediates()
{
    // Must come before the slots are emptied, or GetCurrentTarget would go on handing out a
    // texture that is back in the pool.
    if (m_CurrentTarget == m_SecondIntermediate)
        m_CurrentTarget = nullptr;
    for (RenderTexture** slot : {&m_FirstIntermediate, &m_SecondIntermediate})
    {
        // Emptying each slot makes a second call release nothing, which matters because Prepare,
        // the final pass and the destructor all call this.
        if (*slot != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(*slot);
        *slot = nullptr;
    }
}

void ImageFilters::Prepare(bool forceIntermediate, bool hdr)
{
    if (!HasFilters(false) && !forceIntermediate)
        return;
    if (!RenderTexturesUsable())
    {
        if (!g_Globals.reportedNoRenderTextures)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        g_Globals.reportedNoRenderTextures = true;
        return;
    }
    // A render cut off before its final pass left its textures with us.
    ReleaseIntermediates();
    // The second intermediate receives the result of the opaque list, so one filter there that
    // turns the picture into LDR is enough to make an HDR texture pointless.
    const bool opaqueToLDR =
        std::any_of(m_Opaque.begin(), m_Opaque.end(), [](const ImageFilter& filter) { return filter.transformsToLDR; });
    // Only the first intermediate has a depth buffer; ChooseBlitTarget borrows it when the chain
    // starts from this texture.
    m_FirstIntermediate = TakeTemporary(true, hdr);
    m_SecondIntermediate = TakeTemporary(false, hdr && !opaqueToLDR);
}

RenderTexture* ImageFilters::GetSourceFor(bool forceIntermediate, bool grabbed) const
{
    // Mirrors the destination chosen for the opaque pass in DoRender: the answer is the second
    // intermediate exactly when an opaque filter's result was sent there. Change the two
    // conditions together, or the final list reads a texture that nobody wrote.
    if (m_Opaque.empty() || (m_Final.empty() && !forceIntermediate))
        return m_FirstIntermediate;
    return grabbed && !forceIntermediate ? m_FirstIntermediate : m_SecondIntermediate;
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool forceIntermediate, bool opaquePass, bool grabbed, bool hdr)
{
    if (!RenderTexturesUsable())
        return;
    // Stays the answer of GetCurrentTarget if the pass turns out to draw nothing; otherwise it is
    // replaced by the destination below.
    m_CurrentTarget = RenderTexture::GetActive();
    RenderTexture* source;
    RenderTexture* destination;
    if (opaquePass)
    {
        source = m_FirstIntermediate;
        destination = forceIntermediate || (!m_Final.empty() && !grabbed) ? m_SecondIntermediate : finalTarget;
    }
    else
    {
        source = GetSourceFor(forceIntermediate, grabbed);
        destination = finalTarget;
    }
    // Filters may add or remove filters while they run: the pass walks the list as it began.
    const std::vector<ImageFilter> filters = opaquePass ? m_Opaque : m_Final;
    // source moves on with each filter, while this remembers the texture the pass began with,
    // whose depth ChooseBlitTarget may attach.
    RenderTexture* const chainSource = source;
    RenderTexture* spare = nullptr;
    bool hdrOn = hdr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* target = destination;
        // Every filter but the last writes to a spare, and source and spare then swap. For filters
        // A, B, C from S to D with no change to LDR: A goes S to T, B goes T back to S, C goes S
        // to D, so one extra texture serves a chain of any length.
        if (i + 1 < filters.size())
        {
            // From here on the chain needs LDR textures, so an HDR spare is exchanged for a new
            // one. If that spare sat in an intermediate slot, the slot takes over the new texture,
            // so that ReleaseIntermediates later returns it instead of the one released here.
            if (filter.transformsToLDR && hdrOn)
            {
                RenderTexture* ldr = TakeTemporary(false, false);
                if (spare != nullptr)
                {
                    if (spare == m_FirstIntermediate)
                        m_FirstIntermediate = ldr;
                    else if (spare == m_SecondIntermediate)
                        m_SecondIntermediate = ldr;
                    GetRenderBufferManager().ReleaseTempBuffer(spare);
                }
                spare = ldr;
                hdrOn = false;
            }
            else if (spare == nullptr)
                spare = TakeTemporary(false, hdrOn);
            target = spare;
        }

        const RunningChain saved = g_Globals.chain;
        // Stores the destination of the whole pass, not this filter's target, because that is what
        // ChooseBlitTarget compares with.
        g_Globals.chain = RunningChain{true, chainSource, destination};
        if (filter.function != nullptr)
            filter.function(filter.object, source, target);
        g_Globals.chain = saved;

        // The filter has read its HDR source for the last time, and swapping it in as the next
        // spare would bring HDR back into the chain. It is released, its slot emptied, and the
        // null source becomes a null spare, so the next filter that needs one takes an LDR
        // texture.
        if (filter.transformsToLDR && hdr && !hdrOn && source != nullptr)
        {
            if (source == m_FirstIntermediate)
                m_FirstIntermediate = nullptr;
            else if (source == m_SecondIntermediate)
                m_SecondIntermediate = nullptr;
            if (source != finalTarget)
                GetRenderBufferManager().ReleaseTempBuffer(source);
            source = nullptr;
        }
        else
            SetTexelHeightSign(source, true);
        // A spare the last filter did not write would be lost when the old source takes its
        // place: it goes back to the pool.
        if (spare != target)
            ReleaseUnlessKept(spare, finalTarget);
        // The texture just read becomes the next one to write, and the one just written becomes
        // the next to read.
        spare = source;
        source = target;
    }

    bool copied = false;
    // With an intermediate forced and no final filter, the picture is still in the intermediate,
    // so a plain copy has to bring it to the target.
    if (!opaquePass && forceIntermediate && filters.empty())
    {
        BlitCopy(source, finalTarget);
        copied = true;
    }
    if (!filters.empty() || copied)
        m_CurrentTarget = destination;
    ReleaseUnlessKept(spare, finalTarget);
    // After a filter has run, source equals destination, which must not be released; the
    // comparison with spare prevents a second release of one texture.
    if (source != spare && source != destination)
        ReleaseUnlessKept(source, finalTarget);
    // After the opaque pass the intermediates must stay, since the final pass still reads from
    // them.
    if (!opaquePass)
        ReleaseIntermediates();
    GetGfxDevice().SetSRGBWrite(false);
}

// --- Blits ---------------------------------------------------------------------------------------

void ImageFilters::Blit(Texture* source, RenderTexture* destination, Velta::Material* material, int pass, bool setRenderTarget)
{
    // Also how BlitCopy ends when the copy shader is missing: nothing is drawn and the target is
    // not changed.
    if (material == nullptr)
        return;
    if (setRenderTarget)
        ChooseBlitTarget(destination);
    const bool flipped = IsFlipped(source);
    // Without a source the material keeps whatever texture it already has.
    if (source != nullptr)
        SetMainTexture(*material, source);
    BlitMatrices matrices;
    const int passes = material->GetPassCount();
    // For a material of two passes, -1 draws pass 0 and then 1, 0 or 1 draws just that pass, and 2
    // or -2 logs the error. The render target has been switched by then in each case.
    if (pass == -1)
    {
        for (int p = 0; p < passes; ++p)
        {
            material->SetPass(p);
            DrawQuad(flipped);
        }
    }
    else if (pass >= 0 && pass < passes)
    {
        material->SetPass(pass);
        DrawQuad(flipped);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

void ImageFilters::BlitCopy(Texture* source, RenderTexture* destination) { Blit(source, destination, GetCopyMaterial(), -1, true); }

Velta::Material* ImageFilters::GetCopyMaterial()
{
    // The material is shared by all cameras and found by ID on each call, so it is made again
    // after being destroyed. Without the shader the result is null and the next call tries again.
    if (Object* existing = LookupObjectByInstanceID(g_Globals.copyMaterialID))
        return static_cast<Velta::Material*>(existing);
    Shader* shader = GetBuiltinResourceStore().GetResource<Shader>("Internal-BlitCopy.shader");
    if (shader == nullptr)
        return nullptr;
    Velta::Material* material = Velta::Material::CreateMaterial(*shader, kInternalMaterialHideFlags);
    g_Globals.copyMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void ImageFilters::SetCopyMaterial(Velta::Material* material)
{
    g_Globals.copyMaterialID = material != nullptr ? material->GetInstanceID() : 0;
}

// Drops the ID only; the material object itself is not destroyed here.
void ImageFilters::ForgetSharedState() { g_Globals = ImageFilterGlobals(); }

void BlitMultiTap(Texture* source, RenderTexture* destination, Velta::Material* material, int count, const Vector2f* offsets)
{
    if (material == nullptr)
        return;
    ChooseBlitTarget(destination);
    const bool flipped = IsFlipped(source);
    float du = 0.0f, dv = 0.0f;
    if (source != nullptr)
    {
        SetMainTexture(*material, source);
        // Offsets are given in texels, so they are scaled by one texel's share of the image: 1/512
        // for a width of 512. Without a source both factors stay zero and every tap falls on the
        // same point.
        du = 1.0f / (float)source->GetDataWidth();
        dv = 1.0f / (float)source->GetDataHeight();
    }
    // A count of zero keeps the loops below from reading the null array.
    if (offsets == nullptr)
        count = 0;
    count = std::max(count, 0);
    BlitMatrices matrices;
    const FastPropertyName blurOffsets("_BlurOffsets");
    const int passes = material->GetPassCount();
    for (int p = 0; p < passes; ++p)
    {
        const Vector2f first = count > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
        // The fourth component tells the shader whether the source is flipped; the first two carry
        // the offset in texels, not scaled by du and dv.
        material->SetColor(blurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flipped ? 1.0f : 0.0f));
        material->SetPass(p);
        DrawMultiTapQuad(flipped, count, offsets, du, dv);
    }
}

bool RemapChannelsThroughLookup(RenderTexture* texture, const Texture2D* lookup)
{
    const int kLookupColumns = 256;
    if (texture == nullptr || lookup == nullptr)
    {
        ErrorString("Remapping channels needs a render texture and a lookup");
        return false;
    }
    const uint8_t* table = lookup->GetRawImageData();
    // The width must be exactly 256 because the table is indexed directly by a byte value and by
    // rows of 256 * 4 bytes.
    if (table == nullptr || lookup->GetTextureFormat() != kTexFormatARGB32 || lookup->GetDataWidth() != kLookupColumns ||
        lookup->GetDataHeight() < 3)
    {
        ErrorString("Remapping channels needs a readable ARGB32 lookup of 256 columns and three rows");
        return false;
    }
    if (!IsGfxDevice())
        return false;
    // The texture is made current so that the readback reads its pixels. Every exit after this
    // point has to put the previous target back.
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(texture);
    const RenderSurfaceGLES* surface = texture->GetColorSurface();
    const bool wide = surface != nullptr && surface->format == kRTFormatARGB32GLES;
    if (surface == nullptr || surface->textureID == 0 || (!wide && surface->format != kRTFormatRGB565GLES))
    {
        RenderTexture::SetActive(previous);
        ErrorString("Remapping channels needs an ARGB32 or RGB565 render texture");
        return false;
    }
    const int width = surface->width, height = surface->height;
    Image pixels(width, height, kTexFormatRGBA32);
    GfxDeviceGLES& device = GetGfxDevice();
    bool done = pixels.GetImageData() != nullptr && device.ReadbackImage(pixels, 0, 0, width, height, 0, 0);
    if (done)
    {
        // Each lookup texel is A, R, G, B; row r of the lookup answers channel r.
        const size_t rowBytes = (size_t)kLookupColumns * 4;
        for (int y = 0; y < height; ++y)
        {
            uint8_t* p = pixels.GetRowPtr(y);
            for (int x = 0; x < width; ++x, p += 4)
            {
                // The added 1, 2 and 3 pick R, G and B out of an A, R, G, B texel. For a pixel
                // with 10 in each channel, red reads byte 41, green 1024 + 40 + 2 = 1066 and blue
                // 2048 + 40 + 3 = 2091.
                p[0] = table[(size_t)p[0] * 4 + 1];
                p[1] = table[rowBytes + (size_t)p[1] * 4 + 2];
                p[2] = table[2 * rowBytes + (size_t)p[2] * 4 + 3];
            }
        }
        if (wide)
            device.UploadTextureSubData2D(surface->textureID, pixels.GetImageData(), (size_t)pixels.GetRowBytes() * height, 0,
                                          0, 0, width, height, kTexFormatRGBA32);
        else
        {
            // Packed in place: each 16-bit word lands on bytes of its pixel already read.
            uint8_t* data = pixels.GetImageData();
            uint16_t* words = reinterpret_cast<uint16_t*>(data);
            for (size_t i = 0, count = (size_t)width * height; i < count; ++i)
            {
                const uint8_t* p = data + i * 4;
                // Keeps the top 5, 6 and 5 bits: 255, 128, 64 gives 63488 + 1024 + 8 = 64520.
                // Alpha has no place in this format and is dropped.
                words[i] = (uint16_t)(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
            }
            device.UploadTextureSubData2D(surface->textureID, data, (size_t)width * height * 2, 0, 0, 0, width, height,
                                          kTexFormatRGB565);
        }
    }
    RenderTexture::SetActive(previous);
    return done;
}

// --- The camera side -----------------------------------------------------------------------------

ImageFilters& Camera::GetImageFilters() { return *GetRenderLoop().imageFilters; }
void Camera::AddImageFilter(const ImageFilter& filter) { GetImageFilters().AddImageFilter(filter); }
void Camera::RemoveImageFilter(const ImageFilter& filter) { GetImageFilters().RemoveImageFilter(filter); }

bool CameraHasImageFilters(Camera& camera, bool afterOpaqueOnly) { return camera.GetImageFilters().HasFilters(afterOpaqueOnly); }

// Comes first in a camera render that uses filters; the functions below hand out the textures
// taken here.
void PrepareCameraImageFilters(Camera& camera, bool forceIntermediate, bool hdr)
{
    camera.GetImageFilters().Prepare(forceIntermediate, hdr);
}

RenderTexture* GetCameraFirstIntermediateTexture(Camera& camera) { return camera.GetImageFilters().GetFirstIntermediate(); }

// The flags must be the same as those given to RenderCameraImageFilters, or this names another
// texture than the one the final list reads.
RenderTexture* GetCameraImageFilterSource(Camera& camera, bool forceIntermediate, bool grabbed)
{
    return camera.GetImageFilters().GetSourceFor(forceIntermediate, grabbed);
}

// The opaque pass has to run before the final one, which ends by returning the intermediates to
// the pool.
void RenderCameraImageFilters(Camera& camera, RenderTexture* finalTarget, bool forceIntermediate, bool opaqueOnly, bool grabbed, bool hdr)
{
    camera.GetImageFilters().DoRender(finalTarget, forceIntermediate, opaqueOnly, grabbed, hdr);
}
