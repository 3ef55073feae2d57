// GUI textures: a 4 x 4 grid of vertices over the element's screen rectangle, always 18
// triangles, so a texture's fixed borders stay the same size in pixels however the element is
// scaled. The element keeps a property sheet of the GUI texture shader with its texture and
// rebuilds it when the texture's size or the mip limit changes.
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/CameraUtil.h"

#include <cmath>
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const UInt32 kGUITextureMetaFlag = 0x800;
// Position, colour and the first texture coordinate.
const uint32_t kElementChannels = 1u | 4u | 8u;

// Written straight into the streaming chunk, so the members must match kElementChannels: 12 bytes
// of position, 4 of colour and 8 of texture coordinate.
struct ElementVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ElementVertex) == 24, "the streaming buffer's layout for position, colour and one texture coordinate");

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero and negative
// sizes do not count as powers of two.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The global limit matters only to textures with mip maps. Remembering and comparing both go
// through here; if they differed, the sheet would be rebuilt on each draw.
int EffectiveMipLimit(const Texture& texture) { return texture.HasMipMap() ? Texture::GetGlobalMipLimit() : 0; }

// A texture whose every texel has alpha 1: its format stores no alpha.
bool HasNoAlpha(const Texture& texture)
{
    const Texture2D* texture2D = ObjectCast<Texture2D>(&texture);
    // Any other kind of texture is taken to have alpha, which keeps its blending on.
    if (texture2D == nullptr)
        return false;
    switch (texture2D->GetTextureFormat())
    {
        case kTexFormatRGB24:
        case kTexFormatRGB565:
        case kTexFormatRGB24Alias:
        case kTexFormatDXT1:
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGB4:
        case kTexFormatETC_RGB4:
        case kTexFormatATC_RGB4: return true;
        default: return false;
    }
}

// The share of a padded texture that holds the image: 100 texels in 128 give 0.78125. The shifts
// drop remainders, so at mip 5 it is 3 / 4 = 0.75. When the allocated size shifts down to 0, the
// axis stays unscaled.
float PaddingFactor(int dataSize, int allocatedSize, int mip)
{
    const int allocated = allocatedSize >> mip;
    return allocated > 0 ? float(dataSize >> mip) / float(allocated) : 1.0f;
}

// Counts the passes of the first subshader, the one DrawGeometry sets. A missing or unparsed
// shader gives 0, and the draw loop then does nothing.
int ShaderPassCount(Shader* shader)
{
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    return parsed->GetSubShaders()[0]->GetValidPassCount();
}
}   // namespace

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) { Reset(); }

// The sheet is null when no build ever succeeded.
GUITexture::~GUITexture()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

// The material and shader are shared with the functions of GUITextureDrawing, while the sheets
// belong to the elements and are not released here.
void GUITexture::CleanupClass() { ForgetGUITextureMaterial(); }

// The shader doubles the alpha, so 0.5 stands for full strength. The texture and its sheet are
// kept.
void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

template<class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kGUITextureMetaFlag);
    transfer.Transfer(m_Color, "m_Color", kGUITextureMetaFlag);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.TransferWithTypeString(m_LeftBorder, "m_LeftBorder", "int");
    transfer.TransferWithTypeString(m_RightBorder, "m_RightBorder", "int");
    transfer.TransferWithTypeString(m_TopBorder, "m_TopBorder", "int");
    transfer.TransferWithTypeString(m_BottomBorder, "m_BottomBorder", "int");
}

// The sheet and the remembered size are not serialized, so they are made anew here. The size has
// to come first, because BuildSheet reads it.
void GUITexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (Texture* texture = m_Texture)
        RememberTextureSize(*texture);
    BuildSheet();
}

Texture* GUITexture::GetTexture() const { return m_Texture; }

// Records the state the sheet is built for; RenderGUIElement compares the texture with it to
// notice a change.
void GUITexture::RememberTextureSize(Texture& texture)
{
    m_SheetTextureWidth = texture.GetDataWidth();
    m_SheetTextureHeight = texture.GetDataHeight();
    m_SheetMipLimit = EffectiveMipLimit(texture);
}

// With null, BuildSheet returns early and the old sheet stays, but nothing is drawn, since both
// drawing methods check the texture.
void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    if (texture != nullptr)
        RememberTextureSize(*texture);
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

// Replaces the sheet with a new one holding the texture and its scale. RememberTextureSize must
// have run for the current texture, as the power-of-two test and the mip level use the remembered
// values. Without a texture or shader the old sheet stays.
void GUITexture::BuildSheet()
{
    // Called for its side effect: it creates the shared material and with it the shader that
    // GetGUITextureShader returns below.
    GetGUITextureMaterial();
    Texture* texture = m_Texture;
    Shader* shader = GetGUITextureShader();
    if (texture == nullptr || shader == nullptr)
        return;
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = shader->MakeProperties();
    const FastPropertyName mainTex("_MainTex");
    m_Sheet->SetTexture(mainTex, texture);
    const Tinctor::PropertySheet::TextureProperty* property = m_Sheet->FindTextureProperty(mainTex);
    if (property == nullptr || property->scaleOffset == nullptr)
        return;
    Vector4f scaleOffset(1, 1, 0, 0);
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(m_SheetTextureWidth) || !IsPowerOfTwo(m_SheetTextureHeight)))
    {
        // Out-of-range shifts are undefined; no real texture is that large.
        const int mip = m_SheetMipLimit < 0 ? 0 : (m_SheetMipLimit > 30 ? 30 : m_SheetMipLimit);
        // Shrinks the coordinates so that 1 falls on the image's edge and not in the padding: for
        // 100 texels in 128 and a UV scale of 1, u = 1 reads at 0.78125.
        scaleOffset.x = PaddingFactor(texture->GetDataWidth(), texture->GetGLWidth(), mip) * texture->GetUVScaleX();
        scaleOffset.y = PaddingFactor(texture->GetDataHeight(), texture->GetGLHeight(), mip) * texture->GetUVScaleY();
        // The padding scale fits the padded copy (pixels at the bottom left), not the scaled one.
        if (property->texEnv != nullptr)
            property->texEnv->SetTextureDirect(texture->GetUnscaledTextureID(), scaleOffset.x, scaleOffset.y);
    }
    *property->scaleOffset = scaleOffset;
}

// The transform gives a centre and size as fractions of the camera, and the inset adds pixels. In
// a camera 800 wide with position 0.5, scale 0.25 and an inset from -32 of width 64, the left edge
// is -32 + 300 = 268, the right edge 32 + 500 = 532 and the width 264. At scale 0 the size is the
// inset's alone.
Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = gameObject->QueryComponent<Transform>())
        {
            p = transform->GetPosition();
            s = transform->GetWorldScaleLossy();
        }
    const Rectf& inset = m_PixelInset;
    Rectf rect;
    rect.x = inset.x + (p.x - 0.5f * s.x) * cameraRect.width;
    rect.width = inset.x + inset.width + (p.x + 0.5f * s.x) * cameraRect.width - rect.x;
    rect.y = inset.y + (p.y - 0.5f * s.y) * cameraRect.height;
    rect.height = inset.y + inset.height + (p.y + 0.5f * s.y) * cameraRect.height - rect.y;
    return rect;
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr || !IsGfxDevice())
        return;
    // The texture's size and the global mip limit can change without a call to SetTexture, so they
    // are compared on each draw. A null sheet also leads here, which retries a build that failed
    // earlier.
    if (texture->GetDataWidth() != m_SheetTextureWidth || texture->GetDataHeight() != m_SheetTextureHeight ||
        EffectiveMipLimit(*texture) != m_SheetMipLimit || m_Sheet == nullptr)
    {
        RememberTextureSize(*texture);
        BuildSheet();
    }
    GfxDeviceGLES& device = GetGfxDevice();
    const SavedDeviceMatrices saved(device);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    // The pixel space starts at 0, not at the camera rectangle's corner, because GetScreenRect
    // gives pixels relative to the camera.
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true);
    DrawGeometry(GetScreenRect(cameraRect));
    saved.Restore(device);
}

// Its early returns lead back to RenderGUIElement, which still restores the matrices.
void GUITexture::DrawGeometry(const Rectf& rect)
{
    Texture* texture = m_Texture;
    Shader* shader = GetGUITextureShader();
    if (texture == nullptr || m_Sheet == nullptr || shader == nullptr)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kElementChannels, 16, 54, kDrawIndexedTriangles, &vertexMemory, &indexMemory) || vertexMemory == nullptr ||
        indexMemory == nullptr)
        return;
    // Kept in floats: NaN or huge rectangles never meet an integer conversion.
    const float x0 = std::floor(rect.x + 0.5f), x1 = std::floor(rect.x + rect.width + 0.5f);
    // Rounds both edges and not the size, so elements that share an edge meet without a gap. An
    // edge at 10.4 with a size of 5.2 gives 10 and 16.
    const float y0 = std::floor(rect.y + 0.5f), y1 = std::floor(rect.y + rect.height + 0.5f);
    // A texture without data would divide by 0: its borders then take no texture space.
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const float invWidth = width > 0 ? 1.0f / float(width) : 0.0f;
    const float invHeight = height > 0 ? 1.0f / float(height) : 0.0f;
    // The four column lines of the grid. A rectangle from 0 to 200 with borders 10 and 20 gives 0,
    // 10, 180, 200; for a texture 100 wide the matching us are 0, 0.1, 0.8, 1. Only the middle
    // column stretches.
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x1 - float(m_RightBorder), x1};
    // Rows run from the bottom up, so the bottom border comes first, here and in vs.
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y1 - float(m_TopBorder), y1};
    const float us[4] = {0, float(m_LeftBorder) * invWidth, 1 - float(m_RightBorder) * invWidth, 1};
    const float vs[4] = {0, float(m_BottomBorder) * invHeight, 1 - float(m_TopBorder) * invHeight, 1};
    // The colour travels in the vertices; the sheet does not hold it.
    const ColorRGBA32 color = ColorRGBAfToColorRGBA32(m_Color);
    ElementVertex* vertices = static_cast<ElementVertex*>(vertexMemory);
    // k % 4 is the column and k / 4 the row: vertex 6 is column 2 of row 1.
    for (int k = 0; k < 16; ++k)
        vertices[k] = {xs[k % 4], ys[k / 4], 0, color, us[k % 4], vs[k / 4]};
    UInt16* indices = static_cast<UInt16*>(indexMemory);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // The cell's lower left vertex; its upper neighbour is 4 further on. Row 1, column 2
            // gives 6 and the triangles 6, 10, 7 and 7, 10, 11.
            const UInt16 v = UInt16(4 * r + c);
            const UInt16 cell[6] = {v, UInt16(v + 4), UInt16(v + 1), UInt16(v + 1), UInt16(v + 4), UInt16(v + 5)};
            for (UInt16 index : cell)
                *indices++ = index;
        }
    vbo.ReleaseChunk(16, 54);
    // The GUI texture shader doubles the texture's alpha times the colour's: with a texture of
    // no alpha and a colour alpha of at least 128 the result is 1 everywhere, and its blend would
    // give the texture's colour unchanged. A full-screen backdrop then skips reading the screen.
    GfxDeviceGLES& device = GetGfxDevice();
    // 128 is the least alpha that doubles to 1: 2 * 128 / 255 is just above 1, while 127 stays
    // just below.
    const bool opaque = color.a >= 128 && HasNoAlpha(*texture);
    const int passes = ShaderPassCount(shader);
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = shader->SetPass(0, pass, m_Sheet))
        {
            // Comes after SetPass, whose own blend state it replaces, and so has to be repeated
            // for each pass.
            if (opaque)
                device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
            vbo.DrawChunk(*channels, 18);
        }
}
