// GUI styles draw in the current clip through the screen-space texture drawer with the GUI clip
// material, and draw text from the cached text generator with the GUI text material. A style
// record only describes; the global colours, the enabled flag and the default font are read at
// every draw, so scripts change them between controls. The measuring and cursor operations live
// in GUIStyleMeasuring.cpp.
#include "Runtime/GUI/GUIStyle.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyleLocal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Draw fixes the size of the rectangle, snaps it to whole pixels, picks one of the style's states
// and paints the background, then the content. The content step measures text and image, fits them
// into the padded area, aligns the resulting block and draws both parts, under a narrowed clip if
// the block is too large. DrawWithTextSelection takes the same path but slips the selection or
// composition marks between background and content. Clip rectangle and device matrices are shared
// with other drawing, so each step that changes them puts them back.
struct GUIStyleGlobals
{
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    bool enabled = true;
    PPtr<Font> defaultFont;
    PPtr<Font> builtinFont;
};
GUIStyleGlobals g_Style;

const char* const kBuiltinFontName = "Arial.ttf";

// A state without a background counts as not set, even if it has its own text colour.
bool HasBackground(const GUIStyleState& state) { return state.background.Get() != nullptr; }

// Disabled GUI draws at half alpha.
ColorRGBAf Dimmed(ColorRGBAf color)
{
    if (!g_Style.enabled)
        color.a *= 0.5f;
    return color;
}

Rectf Rounded(const Rectf& rect)
{
    // Halves round up, and size is rounded apart from position, unlike the edge snapping in Draw.
    return Rectf(std::floor(rect.x + 0.5f), std::floor(rect.y + 0.5f), std::floor(rect.width + 0.5f), std::floor(rect.height + 0.5f));
}
}   // namespace

// ---- Shared with the measuring side

ColorRGBAf MultiplyColors(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

bool UsableImage(const Texture* image, float& width, float& height)
{
    // Zeroed before the checks, so a caller may ignore the result and read 0 as no image.
    width = height = 0;
    if (image == nullptr || image->GetDataWidth() <= 0 || image->GetDataHeight() <= 0)
        return false;
    width = (float)image->GetDataWidth();
    height = (float)image->GetDataHeight();
    return true;
}

void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color) { DrawGUIClipTexture(rect, GetWhiteTexture(), 0, 0, 0, 0, color); }

// ---- Edge offsets

Rectf EdgeOffsets::Remove(const Rectf& rect) const
{
    // Nothing is clamped: a width of 10 with 6 on both sides gives -2, so callers must cope with
    // negative sizes.
    return Rectf(rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom);
}

Rectf EdgeOffsets::Add(const Rectf& rect) const
{
    return Rectf(rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom);
}

// ---- Global state

void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor, const ColorRGBAf& contentColor)
{
    g_Style.color = color;
    g_Style.backgroundColor = backgroundColor;
    g_Style.contentColor = contentColor;
}
const ColorRGBAf& GetGUIColor() { return g_Style.color; }
const ColorRGBAf& GetGUIBackgroundColor() { return g_Style.backgroundColor; }
const ColorRGBAf& GetGUIContentColor() { return g_Style.contentColor; }
void SetGUIEnabled(bool enabled) { g_Style.enabled = enabled; }
bool GetGUIEnabled() { return g_Style.enabled; }

void SetGUIDefaultFont(Font* font)
{
    if (font == nullptr)
        font = GetBuiltinResourceStore().GetResource<Font>(kBuiltinFontName);
    g_Style.defaultFont = PPtr<Font>(font);
}
PPtr<Font> GetGUIDefaultFont() { return g_Style.defaultFont; }
void ResetGUIStyleGlobals() { g_Style = GUIStyleGlobals(); }

// ---- Font and state

Font* GUIStyle::GetFont() const
{
    // The style's own font wins, then the global default, then the built-in font remembered from
    // an earlier call.
    if (Font* own = font)
        return own;
    if (Font* fallback = g_Style.defaultFont)
        return fallback;
    if (Font* builtin = g_Style.builtinFont)
        return builtin;
    Font* builtin = GetBuiltinResourceStore().GetResource<Font>(kBuiltinFontName);
    // Remembered to spare the next lookup. After a failed one null is stored, so later calls try
    // and log again.
    g_Style.builtinFont = PPtr<Font>(builtin);
    if (builtin == nullptr)
        LogString("Couldn't load default font or font material!");
    return builtin;
}

// Size and style overrides apply only to the style's own font; with a fallback font 0 is passed
// instead.
int GUIStyle::OverrideSize() const { return font.Get() != nullptr ? fontSize : 0; }
int GUIStyle::OverrideStyle() const { return font.Get() != nullptr ? fontStyle : 0; }

const GUIStyleState& GUIStyle::GetState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& hoverState = on ? onHover : hover;
    const GUIStyleState& focusedState = on ? onFocused : focused;
    const GUIStyleState& activeState = on ? onActive : active;
    // Later tests overrule earlier ones: active beats focused, and focused beats hover.
    const GUIStyleState* chosen = nullptr;
    if (isHover && HasBackground(hoverState))
        chosen = &hoverState;
    // A focused control without a focused background shows its hover look even when the pointer is
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (HasBackground(focusedState))
            chosen = &focusedState;
        else if (HasBackground(hoverState))
            chosen = &hoverState;
    }
    // A pressed control shows its active look only while the pointer is over it.
    if (isActive && isHover && HasBackground(activeState))
        chosen = &activeState;
    if (!g_Style.enabled)
        chosen = &normal;
    if (!on)
        return chosen != nullptr && HasBackground(*chosen) ? *chosen : normal;
    // The enabled test matters for a disabled control that is on: it passes over the normal state
    // chosen above and shows onNormal when that has a background.
    if (chosen != nullptr && HasBackground(*chosen) && g_Style.enabled)
        return *chosen;
    return HasBackground(onNormal) ? onNormal : normal;
}

Rectf GUIStyle::ApplyFixedSize(const Rectf& rect) const
{
    // A fixed size of 0 means not fixed, so the caller's size stands.
    return Rectf(rect.x, rect.y, fixedWidth != 0 ? fixedWidth : rect.width, fixedHeight != 0 ? fixedHeight : rect.height);
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const StyleContent& content, Texture* image) const
{
    // A wrap width of 0 stands for text that is not wrapped.
    if (!wordWrap)
        return &TextMeshGenerator2::Get(content, GetFont(), alignment, 0, kGUITabSize, OverrideSize(), OverrideStyle());
    // Callers must expect null here: wrapped text beside no visible text area has no generator.
    if (imagePosition == kImageOnly)
        return nullptr;
    const Rectf inner = padding.Remove(rect);
    float wrapWidth = inner.width;
    float iw, ih;
    if (imagePosition == kImageLeft && UsableImage(image, iw, ih))
    {
        // The image shrinks to fit but is never enlarged. A 64 x 32 image in a 200 x 16 area gets
        // k = 0.5 and takes 32 from the wrap width, leaving 168. The lower bound of 0 covers
        // padding larger than the rectangle.
        const float k = std::clamp(std::min(inner.width / iw, inner.height / ih), 0.0f, 1.0f);
        wrapWidth -= std::floor(0.5f + k * iw);
    }
    return &TextMeshGenerator2::Get(content, GetFont(), alignment, wrapWidth, kGUITabSize, OverrideSize(), OverrideStyle());
}

// ---- Drawing

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state) const
{
    Texture2D* background = state.background;
    if (background == nullptr)
        return;
    const ColorRGBAf color = Dimmed(MultiplyColors(g_Style.color, g_Style.backgroundColor));
    // The overflow widens only what is painted; the content is still laid out from the unwidened
    // rectangle.
    DrawGUIClipTexture(overflow.Add(rect), background, border.left, border.right, border.top, border.bottom, color);
}

void GUIStyle::DrawContent(const Rectf& rect, const StyleContent& content, Texture* image, const GUIStyleState& state) const
{
    const Rectf inner = padding.Remove(rect);
    const float cx = inner.x, cy = inner.y, cw = inner.width, ch = inner.height;
    TextMeshGenerator2* generator = nullptr;
    float tw = 0, th = 0;
    // Empty text makes no generator, and its width of 0 keeps the text rectangle empty below.
    if (imagePosition != kImageOnly && content.length != 0)
        if ((generator = GetGenerator(rect, content, image)) != nullptr)
        {
            tw = generator->GetRect().width;
            th = generator->GetRect().height;
        }
    float iw = 0, ih = 0;
    if (imagePosition != kTextOnly)
        UsableImage(image, iw, ih);

    float W = 0, H = 0;
    FitContent(imagePosition, cw, ch, tw, th, iw, ih, W, H);

    // Alignments outside 0 to 8 put the content at the top left.
    const bool aligned = alignment >= 0 && alignment <= 8;
    // The remainder picks the column and the quotient the row: 5 gives h = 1 and v = 0.5, the
    // middle right.
    const float h = aligned ? 0.5f * (float)(alignment % 3) : 0;
    const float v = aligned ? 0.5f * (float)(alignment / 3) : 0;
    // Rounded to whole pixels: a block 41 wide centred in 100 starts at 29.5, which becomes 30.
    const float x0 = std::floor(cx + (cw - W) * h + contentOffset.x + 0.5f);
    const float y0 = std::floor(cy + (ch - H) * v + contentOffset.y + 0.5f);

    const ColorRGBAf imageColor = Dimmed(MultiplyColors(g_Style.color, g_Style.contentColor));
    // Only text takes the state's colour; images use the global colours alone.
    const ColorRGBAf textColor = Dimmed(MultiplyColors(MultiplyColors(state.textColor, g_Style.color), g_Style.contentColor));

    Rectf imageRect(0, 0, 0, 0), textRect(0, 0, 0, 0);
    switch (imagePosition)
    {
        // Both parts are centred on the block's height, with one pixel between them. In a block 20
        // high, an image of 10 starts 5 down and text of 16 starts 2 down. Without an image the
        // text starts at the left edge.
        case kImageLeft:
            if (iw > 0)
                imageRect = Rectf(x0, y0 + (H - ih) * 0.5f, iw, ih);
            if (tw > 0)
                textRect = Rectf(iw > 0 ? x0 + iw + 1 : x0, y0 + (H - th) * 0.5f, tw, th);
            break;
        // The text starts right below the image, and each part is centred on the block's width by
        // itself.
        case kImageAbove:
            if (iw > 0)
                imageRect = Rectf(std::floor(x0 + (W - iw) * 0.5f + 0.5f), y0, iw, ih);
            if (tw > 0)
                textRect = Rectf(std::floor(x0 + (W - tw) * 0.5f + 0.5f), y0 + ih, tw, th);
            break;
        case kImageOnly:
            if (iw > 0)
                imageRect = Rectf(std::floor(x0 + (W - iw) * 0.5f + 0.5f), y0, iw, ih);
            break;
        case kTextOnly:
            if (tw > 0)
                textRect = Rectf(x0, y0, tw, th);
            break;
        default: break;
    }

    // The clip changes only if the block overflows, which spares fitting content two matrix loads.
    const bool clip = clipping != 0 && (W > cw || H > ch);
    const Rectf saved = GetGUIClipRect();
    if (clip)
    {
        Rectf clipRect(cx + contentOffset.x + clipOffset.x, cy + contentOffset.y + clipOffset.y, cw, ch);
        // Intersecting with the clip in force keeps a nested control from drawing outside its
        // parent area.
        clipRect.Intersect(saved);
        SetGUIClipRect(clipRect);
    }
    if (textRect.width != 0 && generator != nullptr)
        DrawText(textRect, *generator, textColor);
    if (imageRect.width != 0)
        DrawGUIClipTexture(imageRect, image, 0, 0, 0, 0, imageColor);
    // Restored after both draws, since the next control relies on the enclosing clip.
    if (clip)
        SetGUIClipRect(saved);
}

void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color) const
{
    Velta::Material* material = GetGUITextMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    // Looked up per draw: property names are numbered anew when the shader language restarts.
    const FastPropertyName colorName("_Color"), mainTexName("_MainTex");
    material->SetColor(colorName, color);
    // The font's own texture comes first, then the main texture of its material; null is passed on
    // if neither exists.
    Font* styleFont = GetFont();
    Texture* texture = styleFont != nullptr ? styleFont->GetTexture() : nullptr;
    if (texture == nullptr && styleFont != nullptr)
        if (Velta::Material* fontMaterial = styleFont->GetMaterialPPtr())
            texture = fontMaterial->GetTexture(mainTexName);
    material->SetTexture(mainTexName, texture);

    GfxDeviceGLES& device = GetGfxDevice();
    // Kept because the view matrix is replaced for this text alone; later drawing needs the old
    // ones.
    const Matrix4x4f savedView = device.GetViewMatrix(), savedWorld = device.GetWorldMatrix();
    const Vector2f origin = generator.GetRawTextOffset(textRect);
    Font* generatorFont = generator.GetFont();
    const float g = generatorFont != nullptr ? generatorFont->GetGridCellScale() : 1.0f;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(origin.x, origin.y, 0));
    // Brings the mesh from the font's grid units to GUI units: with g = 2 its coordinates are
    // halved.
    view.Scale(Vector3f(1 / g, 1 / g, 1));
    device.SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns no channels is skipped.
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass, 0))
            generator.Render(*channels);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

void GUIStyle::Draw(const Rectf& rect, const StyleContent& content, Texture* image, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    // Snapped by its edges, so neighbouring controls meet without a gap.
    const Rectf sized = ApplyFixedSize(rect);
    // Left 10.4 and width 20.4 give edges 10 and 31, so the width is 21; rounding the width itself
    // would give 20 and could leave a gap before a neighbour starting at 30.8.
    const float x0 = std::floor(sized.x + 0.5f), x1 = std::floor(sized.x + sized.width + 0.5f);
    const float y0 = std::floor(sized.y + 0.5f), y1 = std::floor(sized.y + sized.height + 0.5f);
    const Rectf snapped(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& state = GetState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(snapped, state);
    DrawContent(snapped, content, image, state);
}

void GUIStyle::DrawWithTextSelection(const Rectf& rect, const StyleContent& content, Texture* image, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const Rectf rounded = Rounded(ApplyFixedSize(rect));
    const GUIStyleState& state = GetState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rounded, state);
    // Marks go over the background but under the content, so the glyphs stay readable; without
    // keyboard focus none are drawn.
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(rounded, content, image, first, last, state);
            // The empty range from last to last leaves just the cursor position, as the underline
            // already marks the composed text.
            DrawTextSelection(rounded, content, image, last, last, cursorColor, selectionColor);
        }
        else
            DrawTextSelection(rounded, content, image, first, last, cursorColor, selectionColor);
    }
    DrawContent(rounded, content, image, state);
}
