// GUI style measuring for the script-side layout, and the text cursor, selection and
// composition underline. All positions come from the cached generator of the content, so
// measuring, hit-testing and drawing of one text agree.
#include <algorithm>
#include <cmath>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUIStyleLocal.h"

// Sizes a style's content and places the cursor, selection and composition underline over its
// text. Text measures come from a generator, which caches the layout; image sizes come from
// UsableImage, and the image position decides how the two combine. The marks all get their points
// from GetCursorPixelPosition, whose result includes contentOffset and clipOffset, and take
// clipOffset off again before drawing. GetCursorStringIndex goes the other way, from a point to an
// index. Selection and underline share SelectionClip, which changes the global GUI clip for as
// long as it lives.
void FitContent(int imagePosition, float cw, float ch, float tw, float th, float& iw, float& ih, float& W, float& H)
{
    // Scales the image in place to the nearest whole pixel: 33 pixels at 0.625 is 20.6, which
    // becomes 21.
    auto fit = [&](float k) {
        iw = std::floor(0.5f + k * iw);
        ih = std::floor(0.5f + k * ih);
    };
    switch (imagePosition)
    {
        // The image gets the width the text leaves over and is never enlarged. With content 100 by
        // 20, text 60 by 16 and a 32 by 32 image, the scale is min(40/32, 20/32) = 0.625, so the
        // image is 20 by 20 and the total 80 by 20. Text wider than the content makes the scale
        // negative, which the clamp turns into an image of size 0.
        case kImageLeft:
            if (iw > 0)
                fit(std::clamp(std::min((cw - tw) / iw, ch / ih), 0.0f, 1.0f));
            W = iw + tw;
            H = std::max(ih, th);
            break;
        // Here the text takes its share of the height instead: content 100 by 50, text 20 high and
        // a 60 by 60 image give min(100/60, 30/60) = 0.5, so a 30 by 30 image and a total height
        // of 50.
        case kImageAbove:
            if (iw > 0)
                fit(std::clamp(std::min(cw / iw, (ch - th) / ih), 0.0f, 1.0f));
            W = std::max(iw, tw);
            H = ih + th;
            break;
        case kImageOnly:
            if (iw > 0)
                fit(std::min(std::min(cw / iw, ch / ih), 1.0f));
            W = iw;
            H = ih;
            break;
        case kTextOnly:
            W = tw;
            H = th;
            break;
        default: W = H = 0; break;
    }
}

namespace
{
// Clips selection marks to the content rectangle, moved like the content, when the style clips;
// the destructor puts the clip back.
class SelectionClip
{
public:
    // The current clip is read in either case, but only m_Active decides whether it is replaced
    // now and put back later.
    SelectionClip(const GUIStyle& style, const Rectf& content) : m_Active(style.clipping != 0), m_Saved(GetGUIClipRect())
    {
        if (!m_Active)
            return;
        Rectf clip = content;
        clip.Intersect(m_Saved);
        clip.x += style.contentOffset.x + style.clipOffset.x;
        clip.y += style.contentOffset.y + style.clipOffset.y;
        SetGUIClipRect(clip);
    }
    // Runs on every way out of the drawing method, including its early returns.
    ~SelectionClip()
    {
        if (m_Active)
            SetGUIClipRect(m_Saved);
    }

private:
    bool m_Active;
    Rectf m_Saved;
};
}   // namespace

// Without a font the height is 0, so marks sized by it have no height and loops stepping by it
// need a guard.
float GUIStyle::GetLineHeight() const
{
    Font* used = GetFont();
    return used != nullptr ? used->GetLineSpacing(OverrideSize()) : 0;
}

// Without a generator the result is plain (0, 0), with no offsets added.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const StyleContent& content, Texture* image, int index) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, content, image);
    if (generator == nullptr)
        return Vector2f(0, 0);
    return generator->GetCursorPosition(padding.Remove(rect), index) + contentOffset + clipOffset;
}

// Takes off the same offsets that GetCursorPixelPosition adds, so a point it returned maps back
// into the generator's own coordinates.
int GUIStyle::GetCursorStringIndex(const Rectf& rect, const StyleContent& content, Texture* image, const Vector2f& point) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, content, image);
    if (generator == nullptr)
        return 0;
    return generator->GetCursorIndexAtPosition(padding.Remove(rect), point - (contentOffset + clipOffset));
}

void GUIStyle::DrawCursor(const Rectf& rect, const StyleContent& content, Texture* image, int index, const ColorRGBAf& cursorColor) const
{
    if (!GetGUIEnabled())
        return;
    const float lineHeight = GetLineHeight();
    const Vector2f p = GetCursorPixelPosition(rect, content, image, index);
    DrawWhiteRect(Rectf(p.x - clipOffset.x, p.y - clipOffset.y, 1, lineHeight), MultiplyColors(cursorColor, GetGUIColor()));
}

// Equal ends draw a cursor one pixel wide, different ends a selection. The ends may come in either
// order, as min and max sort them.
void GUIStyle::DrawTextSelection(const Rectf& rect, const StyleContent& content, Texture* image, int first, int last,
                                 const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (!GetGUIEnabled())
        return;
    const float L = GetLineHeight();
    const Rectf C = padding.Remove(rect);
    SelectionClip clip(*this, C);
    if (first == last)
    {
        const Vector2f p = GetCursorPixelPosition(rect, content, image, first);
        float x = p.x - clipOffset.x;
        // A cursor after the last character at the right edge stays inside the rectangle.
        if (first == content.length && x >= rect.x + rect.width)
            x -= 1;
        DrawWhiteRect(Rectf(x, p.y - clipOffset.y, 1, L), MultiplyColors(cursorColor, GetGUIColor()));
        return;
    }
    const ColorRGBAf color = MultiplyColors(selectionColor, GetGUIColor());
    const Vector2f p1 = GetCursorPixelPosition(rect, content, image, std::min(first, last)) - clipOffset;
    const Vector2f p2 = GetCursorPixelPosition(rect, content, image, std::max(first, last)) - clipOffset;
    // Equal heights mean one line and one bar. The extra pixel covers the end position itself:
    // from x 20 to 50 the bar is 31 wide.
    if (p1.y == p2.y)
    {
        DrawWhiteRect(Rectf(p1.x, p1.y, p2.x - p1.x + 1, L), color);
        return;
    }
    // Several lines take up to three bars. With a line height of 16, content from x 10 and 200
    // wide, and ends at (50, 10) and (30, 42), the first bar is 160 wide at y 10, the middle one
    // is 16 high at y 26, and the last is 21 wide at y 42. On adjacent lines the middle bar has
    // height 0.
    DrawWhiteRect(Rectf(p1.x, p1.y, C.x + C.width - p1.x, L), color);
    DrawWhiteRect(Rectf(C.x, p1.y + L, C.width, p2.y - p1.y - L), color);
    // A selection ending exactly at the left edge has nothing marked on its last line; without the
    // test the extra pixel would show there.
    if (p2.x != C.x)
        DrawWhiteRect(Rectf(C.x, p2.y, p2.x - C.x + 1, L), color);
}

// Underlines in the text's own colour, tinted by the GUI and content colours, one bar for each
// line from the earlier to the later end.
void GUIStyle::DrawCompositionUnderline(const Rectf& rect, const StyleContent& content, Texture* image, int first, int last,
                                        const GUIStyleState& state) const
{
    if (!GetGUIEnabled())
        return;
    const float L = GetLineHeight();
    const Rectf C = padding.Remove(rect);
    SelectionClip clip(*this, C);
    const ColorRGBAf color = MultiplyColors(MultiplyColors(state.textColor, GetGUIColor()), GetGUIContentColor());
    const Vector2f p1 = GetCursorPixelPosition(rect, content, image, std::min(first, last));
    const Vector2f p2 = GetCursorPixelPosition(rect, content, image, std::max(first, last));
    float x = p1.x - clipOffset.x, y = p1.y - clipOffset.y;
    const float endY = p2.y - clipOffset.y;
    // At least one pixel thick: a line height of 20 gives 0.6, raised to 1, and a height of 50
    // gives 1.5.
    const float t = std::max(L * 0.03f, 1.0f);
    // A line height of 0 (no font) would never reach the last line, and the text has no more
    // lines than characters.
    const float step = std::ceil(L);
    // Draws the lines before the last one; the tolerance of 0.01 keeps a rounding difference from
    // counting the last line here too.
    for (int lines = 0; (double)y < (double)endY - 0.01 && step > 0 && lines <= content.length; lines++)
    {
        // The bar's lower edge sits at 95% of the line height: for a height of 20 it runs from y +
        // 18 to y + 19.
        DrawWhiteRect(Rectf(x, y + L * 0.95f - t, C.x + C.width - x + 1, t), color);
        y += step;
        // Only the first line starts at the selection; later ones start at the content's left
        // edge.
        x = C.x;
    }
    DrawWhiteRect(Rectf(x, y + L * 0.95f - t, (p2.x - clipOffset.x) - x + 1, t), color);
}

// A fixed side replaces the measured one with its padding. Text 40 by 16 left of a 16 by 16 image,
// with padding 4 all round, gives 64 by 24; a fixedWidth of 100 makes it 100 by 24.
Vector2f GUIStyle::CalcSize(const StyleContent& content, Texture* image) const
{
    if (fixedWidth != 0 && fixedHeight != 0)
        return Vector2f(fixedWidth, fixedHeight);
    float tw = 0, th = 0;
    // Empty text is not laid out and counts as 0 by 0.
    if (content.length != 0 && imagePosition != kImageOnly)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(0, 0, 0, 0), content, image))
        {
            tw = generator->GetRect().width;
            th = generator->GetRect().height;
        }
    float iw = 0, ih = 0;
    if (imagePosition != kTextOnly)
        UsableImage(image, iw, ih);
    Vector2f size(0, 0);
    switch (imagePosition)
    {
        case kImageLeft: size = Vector2f(tw + iw, std::max(th, ih)); break;
        case kImageAbove: size = Vector2f(std::max(tw, iw), th + ih); break;
        case kImageOnly: size = Vector2f(iw, ih); break;
        case kTextOnly: size = Vector2f(tw, th); break;
        default: break;
    }
    // An empty control is still one line high.
    if (content.length == 0 && image == nullptr && imagePosition != kImageOnly)
        size.y = GetLineHeight();
    return Vector2f(fixedWidth != 0 ? fixedWidth : (float)(padding.left + padding.right) + size.x,
                    fixedHeight != 0 ? fixedHeight : (float)(padding.top + padding.bottom) + size.y);
}

// Lays the text out for the given width, since wrapping makes the height depend on it. A fixed
// height is returned as it is, without padding or layout.
float GUIStyle::CalcHeight(const StyleContent& content, Texture* image, float width) const
{
    if (fixedHeight != 0)
        return fixedHeight;
    float th = 0;
    if (TextMeshGenerator2* generator = GetGenerator(Rectf(0, 0, width, 1000), content, image))
        th = generator->GetRect().height;
    float iw = 0, ih = 0;
    UsableImage(image, iw, ih);
    float height = 0;
    switch (imagePosition)
    {
        case kImageLeft: height = std::max(th, ih); break;
        case kImageAbove: height = th + ih; break;
        case kImageOnly: height = ih; break;
        case kTextOnly: height = th; break;
        default: break;
    }
    return height + (float)(padding.top + padding.bottom);
}

// Gives the range a layout may choose from; a fixed width closes it to one value.
void GUIStyle::CalcMinMaxWidth(const StyleContent& content, Texture* image, float& minWidth, float& maxWidth) const
{
    if (fixedWidth != 0)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    // Asks for the generator directly, without a rectangle or the wordWrap flag, so the wrapping
    // choice enters only through the minimum below.
    const TextMeshGenerator2& generator =
        TextMeshGenerator2::Get(content, GetFont(), alignment, 0, kGUITabSize, OverrideSize(), OverrideStyle());
    const float textWidth = generator.GetRect().width;
    maxWidth = textWidth;
    // Wrapped text can be squeezed to about a word.
    minWidth = wordWrap ? std::min(textWidth, 32.0f) : textWidth;
    float iw = 0, ih = 0;
    // Without a usable image the text widths stand, even for an image-only style. Wrapped text 100
    // wide with a 16 pixel image on its left gives 48 to 116 before padding.
    if (UsableImage(image, iw, ih))
        switch (imagePosition)
        {
            case kImageLeft:
                minWidth += iw;
                maxWidth += iw;
                break;
            case kImageAbove:
                minWidth = std::max(minWidth, iw);
                maxWidth = std::max(maxWidth, iw);
                break;
            case kImageOnly: minWidth = maxWidth = iw; break;
            default: break;
        }
    minWidth += (float)(padding.left + padding.right);
    maxWidth += (float)(padding.left + padding.right);
}
