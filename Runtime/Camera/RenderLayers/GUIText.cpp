// GUI texts: a TextLayout drawn straight from the streaming buffer, either in whole pixels at
// the font's own size (pixel correct) or in viewport units scaled by the transform.
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/CameraUtil.h"

#include <cmath>
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const UInt32 kGUITextMetaFlag = 0x800;
const int kGUITextVersion = 3;
// Position and the first texture coordinate, as TextLayout::Vertex lays them out.
const uint32_t kTextChannels = 1u | 8u;
// Three position floats and two texture coordinates make 12 + 8 = 20 bytes. GenerateMesh writes
// vertices straight into the chunk, so any other size would shift every vertex after the first.
static_assert(sizeof(TextLayout::Vertex) == 20, "the streaming buffer's layout for position and one texture coordinate");

// Remembered once found.
PPtr<Font> g_BuiltinFont;

// Looks in the remembered reference first and asks the resource store when that gives null. A
// failed lookup stores null again, so the next call retries. The font's material is not checked
// here.
Font* FindBuiltinFont()
{
    Font* font = g_BuiltinFont;
    if (font == nullptr)
    {
        font = GetBuiltinResourceStore().GetResource<Font>("Arial.ttf");
        g_BuiltinFont = font;
    }
    return font;
}

// Without a game object or a transform the text sits at the viewport's origin at scale 1.
void WorldPlacement(const GUIText& text, Vector3f& position, Vector3f& scale)
{
    position = Vector3f(0, 0, 0);
    scale = Vector3f(1, 1, 1);
    if (Velta::GameObject* gameObject = text.GetGameObjectPtr())
        if (Transform* transform = gameObject->QueryComponent<Transform>())
        {
            position = transform->GetPosition();
            scale = transform->GetWorldScaleLossy();
        }
}
}   // namespace

// Reset gives the plain members their first values, as they have no initialisers of their own.
GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) { Reset(); }

// The reference is shared by all GUI texts, so each one without a font of its own is affected; the
// next lookup goes to the resource store again.
void GUIText::ForgetBuiltinFont() { g_BuiltinFont = PPtr<Font>(); }

// Leaves the font and the material as they are. A font size or style of 0 means no override.
void GUIText::Reset()
{
    Super::Reset();
    m_Text.clear();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0, 0);
    m_LineSpacing = 1;
    m_TabSize = 4;
    m_FontSize = 0;
    m_FontStyle = 0;
    m_PixelCorrect = true;
}

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

template<class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kGUITextVersion);
    transfer.Transfer(m_Text, "m_Text", kGUITextMetaFlag);
    // The string can have any length, so the stream is padded before the fixed-size fields follow.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kGUITextMetaFlag);
    transfer.Transfer(m_Alignment, "m_Alignment", kGUITextMetaFlag);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.TransferWithTypeString(m_FontSize, "m_FontSize", "int");
    transfer.TransferWithTypeString(m_FontStyle, "m_FontStyle", "int");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
}

void GUIText::SetFont(Font* font) { m_Font = font; }
void GUIText::SetMaterial(Velta::Material* material) { m_Material = material; }

// Can still return null when the built-in font is not to be had, so callers have to check.
Font* GUIText::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : FindBuiltinFont();
}

// The element's own material comes first, then its font's, then the built-in font's. A text with a
// material but no font therefore draws the built-in font in that material, and a font without a
// material keeps its glyphs but borrows the built-in material.
bool GUIText::GetFontAndMaterial(Font*& font, Velta::Material*& material)
{
    font = m_Font;
    material = m_Material;
    if (material == nullptr && font != nullptr)
        material = font->GetMaterialPPtr();
    if (font != nullptr && material != nullptr)
        return true;

    Font* builtin = g_BuiltinFont;
    if (builtin == nullptr)
    {
        builtin = GetBuiltinResourceStore().GetResource<Font>("Arial.ttf");
        if (builtin == nullptr)
        {
            LogString("Couldn't load default font!");
            font = nullptr;
            material = nullptr;
            return false;
        }
        // Checked before the font is remembered: a font without a material is not kept by this
        // method, and the next call tries the store again.
        if (builtin->GetMaterialPPtr().Get() == nullptr)
        {
            LogString("Couldn't load default font material!");
            font = nullptr;
            material = nullptr;
            return false;
        }
        g_BuiltinFont = builtin;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtin->GetMaterialPPtr();
    // FindBuiltinFont may have remembered a font whose material was never checked, so this can
    // still be false, with font set and material null. Callers must go by the result, not by the
    // font.
    return font != nullptr && material != nullptr;
}

// Drawing and GetScreenRect both set up their layout here, which keeps the measured text the same
// as the drawn text.
void GUIText::SetupTextLayout(TextLayout& layout, Font& font)
{
    // Clearing the overrides in the element itself keeps the error from repeating on each draw.
    // The values are lost: a dynamic font assigned later starts without them.
    if ((m_FontSize != 0 || m_FontStyle != 0) && !font.IsDynamic())
    {
        ErrorStringObject("Font size and style overrides are only supported for dynamic fonts.", GetInstanceID());
        m_FontSize = 0;
        m_FontStyle = 0;
    }
    layout.SetFont(&font);
    layout.SetText(m_Text);
    layout.offsetZ = 0;
    layout.alignment = m_Alignment;
    layout.anchor = m_Anchor;
    // The 0.1 comes on top of the 0.05 scale that is applied to texts in viewport units; grid
    // fonts get only the latter.
    layout.characterSize = !m_PixelCorrect && !font.IsGridFont() ? 0.1f : 1.0f;
    layout.lineSpacing = m_LineSpacing;
    // The tab size counts multiples of the font's own tab width.
    layout.tabWidth = m_TabSize * font.GetTabWidth();
    layout.pixelCorrect = m_PixelCorrect;
    layout.fontSize = m_FontSize;
    layout.fontStyle = m_FontStyle;
}

// Fills a streaming chunk with the laid-out text, then places it through the view matrix. Every
// early return comes before the matrices are touched, so none of them has anything to restore.
void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty() || !IsGfxDevice())
        return;
    Font* font = nullptr;
    Velta::Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    TextLayout layout;
    SetupTextLayout(layout, *font);
    layout.RequestCharacters();
    // The layout already cut the text so that 4 vertices a character stay within 16-bit indices.
    const int characters = (int)layout.GetText().size();
    if (characters == 0)
        return;

    GfxDeviceGLES& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Reserves the most the text can need, 4 vertices and 6 indices a character: 8 and 12 for
    // "ab". GenerateMesh reports what it really wrote, and ReleaseChunk is given those counts.
    if (!vbo.GetChunk(kTextChannels, 4 * characters, 6 * characters, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    layout.GenerateMesh(static_cast<TextLayout::Vertex*>(vertexMemory), static_cast<UInt16*>(indexMemory), vertexCount, indexCount, bounds);
    vbo.ReleaseChunk(vertexCount, indexCount);

    const SavedDeviceMatrices saved(device);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    Vector3f position, scale;
    WorldPlacement(*this, position, scale);
    Matrix4x4f view;
    if (!m_PixelCorrect)
    {
        Matrix4x4f projection;
        // One unit spans the whole viewport on each axis, with the origin at the bottom left; the
        // text's depth of 0 lies between the planes.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        device.SetProjectionMatrix(projection.GetPtr());
        // The offset is in pixels, so it is divided by the camera's size: 32 pixels in a camera
        // 640 wide become 0.05.
        view.SetTranslate(Vector3f(position.x + m_PixelOffset.x / cameraRect.width, position.y + m_PixelOffset.y / cameraRect.height, 0));
        view.Scale(Vector3f(scale.x * 0.05f, scale.y * 0.05f, 1));
    }
    else
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true);
        const float cell = GetFont()->GetGridCellScale();
        // Rounds the origin to a whole pixel, so glyphs are not smeared over two. Position 0.5 in
        // a camera 1023 wide gives 511.5, which becomes 512.
        view.SetTranslate(Vector3f(std::floor(m_PixelOffset.x + position.x * cameraRect.width + 0.5f),
                                   std::floor(m_PixelOffset.y + position.y * cameraRect.height + 0.5f), 0));
        // The transform's scale is left out in this mode; a cell scale of 2 halves the text.
        view.Scale(Vector3f(1 / cell, 1 / cell, 1));
    }
    device.SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = material->SetPassWithShader(pass, material->GetShader(), 0))
            vbo.DrawChunk(*channels, (uint32_t)indexCount / 3);
    saved.Restore(device);
}

// Repeats the placement arithmetic of RenderGUIElement without drawing, so a change to either
// mode's scale or rounding has to be made in both. Empty text or no font gives an empty rectangle.
Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    Font* font = m_Text.empty() ? nullptr : GetFont();
    if (font == nullptr)
        return Rectf(0, 0, 0, 0);
    TextLayout layout;
    SetupTextLayout(layout, *font);
    const AABB bounds = layout.GetBounds();
    const Vector3f c = bounds.m_Center, e = bounds.m_Extent;
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
    GetRenderManagerWindowRect(windowX, windowY, windowWidth, windowHeight);
    const float W = (float)windowWidth, H = (float)windowHeight;
    Vector3f p, s;
    WorldPlacement(*this, p, s);
    if (!m_PixelCorrect)
    {
        const float sx = s.x * 0.05f, sy = s.y * 0.05f;
        const float cx = m_PixelOffset.x / cameraRect.width + p.x + c.x * sx;
        const float cy = m_PixelOffset.y / cameraRect.height + p.y + c.y * sy;
        const float ex = e.x * sx, ey = e.y * sy;
        // The extents are half sizes, hence the doubling. With W = 800, position 0.5, scale 1, no
        // offset, centre 0 and extent 2, ex is 0.1: the rectangle starts at 0.4 * 800 = 320 and is
        // 160 wide.
        return Rectf((cx - ex) * W, (cy - ey) * H, 2 * ex * W, 2 * ey * H);
    }
    const float g = font->GetGridCellScale();
    // Only the origin is rounded, as in drawing; the centre of the bounds is added afterwards and
    // may be fractional.
    const float cx = std::floor(m_PixelOffset.x + W * p.x + 0.5f) + c.x / g;
    const float cy = std::floor(m_PixelOffset.y + H * p.y + 0.5f) + c.y / g;
    const float ex = e.x / g, ey = e.y / g;
    return Rectf(cx - ex, cy - ey, 2 * ex, 2 * ey);
}
