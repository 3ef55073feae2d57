// The GUI draws, measures and hit-tests the same texts in every layout and repaint pass, so each
// text is laid out once per key and kept. The cache is a plain vector in creation order searched
// linearly, cheap fields before the text; generators are never regenerated, only aged out. The
// layout works in whole pixels: line height, advances and glyph rectangles are rounded, and a
// generator stops at 16382 characters so its 16-bit indices reach every vertex.
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// One past the nine positions 0 to 8. It is a search wildcard and not a layout: Get never stores
// it in a new generator.
const int kAnyAlignment = 9;
// One closing quad is added to the laid out characters, so a full generator has 16383 quads and
// 65532 vertices, and the highest vertex number, 65531, still fits 16 bits.
const int kMaxLaidOutCharacters = 16382;
// A generator stamped in frame 10 survives AgeCache in frame 15, where the difference is 5, and is
// freed in frame 16.
const int kAgeFrames = 5;
const int kAwakeFromCode = 4;
const int kGeneratorHideFlags = 13;

struct GeneratorCache
{
    // Owns its generators through raw pointers: AgeCache and Flush delete them, and nothing else
    // does.
    std::vector<TextMeshGenerator2*> generators;
    PPtr<Font> builtinFont;
};
GeneratorCache gCache;

// Without a time manager each stamp and each comparison uses frame 0.
int CurrentFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFrameCount() : 0;
}

// Looks the font up on first use and again whenever the kept pointer no longer resolves. The
// result is null when the resource is missing, so callers check it.
Font* BuiltinFont()
{
    Font* font = gCache.builtinFont;
    if (font == nullptr)
    {
        font = GetBuiltinResourceStore().GetResource<Font>("Arial.ttf");
        gCache.builtinFont = PPtr<Font>(font);
    }
    return font;
}

// Halves go up, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
float Round(float value) { return std::floor(value + 0.5f); }

// Alignments number a grid of three columns by three rows: the remainder is the column (0 left, 1
// centre, 2 right) and the quotient by 3 is the row. Alignment 5 is column 2, row 1.
int HorizontalAlignment(int alignment) { return alignment % 3; }
}

UTF16String::~UTF16String()
{
    if (owns)
        VELTA_FREE(kMemUTF16String, text);
}

// Drops the current buffer first. The length is taken over even when the source has no buffer;
// text then stays null, and Equals compares the length alone.
void UTF16String::CopyFrom(const UTF16String& other)
{
    if (owns)
        VELTA_FREE(kMemUTF16String, text);
    text = nullptr;
    owns = false;
    length = other.length;
    if (other.length > 0 && other.text != nullptr)
    {
        text = static_cast<UInt16*>(VELTA_MALLOC(kMemUTF16String, (size_t)other.length * 2));
        memcpy(text, other.text, (size_t)other.length * 2);
        owns = true;
    }
}

bool UTF16String::Equals(const UTF16String& other) const
{
    if (length != other.length)
        return false;
    if (text == nullptr || other.text == nullptr || length == 0)
        return true;
    return memcmp(text, other.text, (size_t)length * 2) == 0;
}

// Copies the text, because the caller's buffer may be gone while the generator is still cached.
// Nothing is laid out until Get calls Generate.
TextMeshGenerator2::TextMeshGenerator2(const UTF16String& text, Font* font, int alignment, float wrapWidth, float tabSize, int size,
                                       int style)
    : m_WrapWidth(wrapWidth), m_Alignment(alignment), m_TabSize(tabSize), m_Font(font), m_FontSize(size), m_FontStyle(style)
{
    m_Text.CopyFrom(text);
}

TextMeshGenerator2::~TextMeshGenerator2() { DestroySingleObject(GetMesh()); }

Mesh* TextMeshGenerator2::GetMesh() const { return static_cast<Mesh*>(LookupObjectByInstanceID(m_MeshID)); }

// The arguments are normalized first, so that equivalent requests meet in one entry, then searched
// for, and laid out on a miss. The returned reference belongs to the cache and dies when AgeCache
// or Flush deletes the generator, so it must not be kept across frames.
TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16String& text, Font* font, int alignment, float wrapWidth, float tabSize,
                                            int fontSize, int fontStyle)
{
    // Resolved before the instance ID is taken, so a null font and the built-in font passed
    // explicitly share their generators.
    if (font == nullptr)
        font = BuiltinFont();
    bool ignoredOverride = false;
    if (font != nullptr && !font->IsDynamic())
    {
        // A font that is not dynamic ignores both overrides. With them zeroed, requests for sizes
        // 0 and 20 find the same generator; the flag remembers that something was dropped.
        ignoredOverride = fontSize != 0 || fontStyle != 0;
        fontSize = fontStyle = 0;
    }
    const int fontID = font ? font->GetInstanceID() : 0;
    for (TextMeshGenerator2* generator : gCache.generators)
    {
        // With the wildcard alignment the oldest match wins, whatever its alignment.
        if (generator->m_Font.GetInstanceID() == fontID && generator->m_WrapWidth == wrapWidth && generator->m_TabSize == tabSize &&
            generator->m_FontSize == fontSize && generator->m_FontStyle == fontStyle &&
            (alignment == kAnyAlignment || generator->m_Alignment == alignment) && generator->m_Text.Equals(text))
        {
            // A hit counts as use, so a text that is only measured or hit-tested stays cached
            // without being rendered.
            generator->m_LastUsedFrame = CurrentFrame();
            return *generator;
        }
    }
    // Reached on a miss only, so a text drawn every frame warns when it is laid out and not in
    // each pass.
    if (ignoredOverride)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    // The layout needs a real alignment. Stored as 0, the generator serves later requests for 0 as
    // well as for the wildcard.
    if (alignment == kAnyAlignment)
        alignment = 0;
    TextMeshGenerator2* generator = new TextMeshGenerator2(text, font, alignment, wrapWidth, tabSize, fontSize, fontStyle);
    generator->Generate();
    gCache.generators.push_back(generator);
    return *generator;
}

void TextMeshGenerator2::AgeCache()
{
    const int frame = CurrentFrame();
    // Runs from the back, so that erasing an element moves only those already visited.
    for (size_t i = gCache.generators.size(); i-- > 0;)
    {
        if (frame - gCache.generators[i]->m_LastUsedFrame > kAgeFrames)
        {
            delete gCache.generators[i];
            gCache.generators.erase(gCache.generators.begin() + (std::ptrdiff_t)i);
        }
    }
}

// Deletes every generator together with its mesh, whatever its age. References handed out by Get
// are invalid afterwards.
void TextMeshGenerator2::Flush()
{
    for (size_t i = gCache.generators.size(); i-- > 0;)
        delete gCache.generators[i];
    gCache.generators.clear();
}

size_t TextMeshGenerator2::GetCacheSize() { return gCache.generators.size(); }

// The font can be destroyed while the generator lives, so the fallback is decided at each call and
// not once in the constructor.
Font* TextMeshGenerator2::GetFont() const
{
    Font* font = m_Font;
    return font ? font : BuiltinFont();
}

int TextMeshGenerator2::GetLineHeight() const
{
    Font* font = GetFont();
    if (font == nullptr)
        return 0;
    // A size override scales the font's spacing: keep the result an int.
    const float height = Round(font->GetLineSpacing(m_FontSize));
    // clamp would let a NaN through, and converting one to int is undefined.
    if (std::isnan(height))
        return 0;
    // 2147483520 is the largest float below 2^31.
    return (int)std::clamp(height, -2147483648.0f, 2147483520.0f);
}

// Moves quads and cursors by the same amount, so that carets and hit tests stay on the glyphs. The
// range must lie within the quads of this layout.
void TextMeshGenerator2::OffsetCharacters(float dx, float dy, Vector3f* positions, int first, int count)
{
    for (int i = first; i < first + count; i++)
    {
        for (int v = 0; v < 4; v++)
        {
            positions[i * 4 + v].x += dx;
            positions[i * 4 + v].y += dy;
        }
        m_CursorPos[(size_t)i].x += dx;
        m_CursorPos[(size_t)i].y += dy;
    }
}

// Lines are laid out from x 0 and shifted here once their width is known: right alignment ends
// them at 0, centring puts their middle there. The centring shift is a whole pixel: a width of 11
// gives floor(0.5 - 5.5) = -5.
void TextMeshGenerator2::AlignLine(float width, Vector3f* positions, int first, int count)
{
    if (m_Alignment > 8 || count <= 0)
        return;
    const int h = HorizontalAlignment(m_Alignment);
    if (h == 2)
        OffsetCharacters(-width, 0, positions, first, count);
    else if (h == 1)
        OffsetCharacters(std::floor(0.5f - width * 0.5f), 0, positions, first, count);
}

// Walks the text once with a pen. Each character gets a cursor and a quad; a glyph that crosses
// the wrap width takes its word to the next line, and a line is aligned when it closes. Positions
// stay in local arrays until the end because wrapping and aligning still move them. A surviving
// mesh is cleared and refilled, so its instance ID stays the same.
void TextMeshGenerator2::Generate()
{
    Font* font = GetFont();
    const int n = m_Text.length;
    // Has to come before the loop, which reads glyph rectangles and widths of this size and style.
    if (font != nullptr)
        font->CacheFontForText(m_Text.text, n, m_FontSize, m_FontStyle);
    const int laidOut = std::min(n, kMaxLaidOutCharacters);
    // The extra quad belongs to the end of the text. It gives the caret a place after the last
    // character, and an empty text still has one cursor.
    const int quads = laidOut + 1;

    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kAwakeFromCode);
        mesh->SetHideFlags(kGeneratorHideFlags);
        m_MeshID = mesh->GetInstanceID();
    }
    else
        mesh->Clear(true);
    std::vector<Vector3f> positions((size_t)quads * 4, Vector3f(0, 0, 0));
    std::vector<Vector2f> uvs((size_t)quads * 4, Vector2f(0, 0));
    m_CursorPos.assign((size_t)quads, Vector2f(0, 0));
    UInt16* indices;
    // Six indices per character are the upper limit; whitespace and the closing quad add none.
    ALLOC_TEMP(indices, UInt16, (size_t)laidOut * 6, kMemFont);

    const float lineHeight = font ? Round(font->GetLineSpacing(m_FontSize)) : 0;
    // A wrap width of 0 means that lines end only at newlines.
    const bool wrap = m_WrapWidth != 0;
    const bool kerning = font != nullptr && !font->GetKerningValues().empty();
    // lineEndX is the pen before the latest run of spaces, and wordStartX the pen after it.
    // whitespace is the advance of spaces not yet followed by a glyph, so lineWidth leaves
    // trailing spaces out. lineEndX, wordStartX and wordWidth may be stale on a new line: they are
    // read only when a line wraps, after a space, a tab or the forced break has set them.
    float x = 0, y = 0, lineEndX = 0, wordStartX = 0, whitespace = 0, wordWidth = 0, lineWidth = 0, widest = 0;
    // wordBreak is the index where the current word starts. While it equals lineStart the line has
    // no place to break yet.
    int lineStart = 0, wordBreak = 0, indexCount = 0;
    Vector3f* pos = positions.data();
    auto setQuad = [&](int i, float qx, float qy) {
        for (int v = 0; v < 4; v++)
            pos[i * 4 + v] = Vector3f(qx, qy, 0);
    };

    // Goes one past the last character and treats the end as a newline, so the last line is closed
    // by the same branch as the others.
    for (int i = 0; i <= laidOut; i++)
    {
        m_CursorPos[(size_t)i] = Vector2f(x, y);
        const int c = i < laidOut ? m_Text.text[i] : '\n';
        if (c == '\n')
        {
            setQuad(i, x, y);
            // The count includes the newline itself, so that a caret at the end of the line moves
            // with the line.
            AlignLine(lineWidth, pos, lineStart, i - lineStart + 1);
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            x = 0;
            whitespace = 0;
            y += lineHeight;
            lineStart = wordBreak = i + 1;
        }
        else if (c == ' ')
        {
            setQuad(i, x, y);
            wordWidth = 0;
            // Only the first space of a run marks the line's end; later ones must not move it.
            if (whitespace == 0)
                lineEndX = x;
            const float advance = font ? font->GetCharacterWidth(' ', m_FontSize, m_FontStyle) : 0;
            x += advance;
            whitespace += advance;
            wordStartX = x;
            wordBreak = i + 1;
        }
        else if (c == '\t')
        {
            if (whitespace == 0)
                lineEndX = x;
            // Tab stops need a positive distance; without one the pen stays where it is.
            float stop = x;
            if (m_TabSize > 0)
            {
                // The next multiple of the tab size beyond the pen: with 40, x 0 goes to 40, and
                // both 40 and 45 go to 80. Kerning can take the pen below 0, where truncation
                // rounds the wrong way; the subtraction corrects that, so -10 goes to 0.
                float quotient = x / m_TabSize;
                if (quotient < 0)
                    quotient -= 0.99999994f;
                stop = m_TabSize * (std::trunc(quotient) + 1);
            }
            // A tab that would pass the wrap width opens a new line, one tab distance in. With
            // width 100, tab size 40 and x 85 the stop would be 120, so the next glyph starts at
            // 40 on the line below.
            if (wrap && stop > m_WrapWidth)
            {
                AlignLine(lineWidth, pos, lineStart, i - lineStart);
                widest = std::max(widest, lineWidth);
                x = m_TabSize;
                lineWidth = m_TabSize;
                y += lineHeight;
                lineStart = wordBreak = i + 1;
                whitespace = 0;
                setQuad(i, 0, 0);
            }
            else
            {
                x = stop;
                whitespace = 0;
                wordWidth = 0;
                // Unlike spaces, a tab counts towards the line's width at once, even with nothing
                // after it.
                lineWidth = stop;
                wordStartX = stop;
                wordBreak = i + 1;
                setQuad(i, stop, y);
            }
        }
        else
        {
            Rectf vert(0, 0, 0, 0), uv(0, 0, 0, 0);
            bool flipped = false;
            float advance = 0;
            if (font != nullptr)
            {
                font->GetCharacterRenderInfo(c, m_FontSize, m_FontStyle, vert, uv, flipped);
                advance = Round(font->GetCharacterWidth(c, m_FontSize, m_FontStyle));
            }
            vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
            if (kerning && i > 0)
            {
                // Pair values are in units of the font's own size, so an override scales them: -1
                // in a size 16 font becomes -2 at size 32.
                if (const Font::KerningEntry* pair = font->LookupKerningPair(m_Text.text[i - 1], c))
                    x += m_FontSize != 0 ? Round((float)m_FontSize * pair->second / (float)font->GetFontSize()) : pair->second;
            }
            // Glyph rectangles have y running up while the layout runs down, hence the
            // subtraction.
            pos[i * 4 + 0] = Vector3f(x + vert.x, y - vert.y, 0);
            pos[i * 4 + 1] = Vector3f(x + vert.x + vert.width, y - vert.y, 0);
            pos[i * 4 + 2] = Vector3f(x + vert.x + vert.width, y - (vert.y + vert.height), 0);
            pos[i * 4 + 3] = Vector3f(x + vert.x, y - (vert.y + vert.height), 0);
            Vector2f* quadUV = &uvs[(size_t)i * 4];
            quadUV[0] = Vector2f(uv.x, uv.y + uv.height);
            quadUV[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
            quadUV[2] = Vector2f(uv.x + uv.width, uv.y);
            quadUV[3] = Vector2f(uv.x, uv.y);
            // Exchanging two opposite corners transposes the image on the quad, for glyphs stored
            // turned in the font texture.
            if (flipped)
                std::swap(quadUV[0], quadUV[2]);
            const UInt16 base = (UInt16)(i * 4);
            const UInt16 triangles[6] = {(UInt16)(base + 1), (UInt16)(base + 2), base, (UInt16)(base + 2), (UInt16)(base + 3), base};
            memcpy(indices + indexCount, triangles, sizeof(triangles));

            // Suppose glyphs and spaces are 20 wide, the width is 100 and the text is "aaa bbb".
            // The second b starts at 100 and would end at 120. The first line is aligned to
            // lineEndX 60, characters 4 and 5 move by -80 and one line down, and the pen goes from
            // 100 to 20.
            if (wrap && x + advance > m_WrapWidth)
            {
                // A single word fills the line, so it is split in front of this glyph.
                if (wordBreak == lineStart)
                {
                    wordBreak = i;
                    wordWidth = 0;
                    lineEndX = wordStartX = x;
                }
                AlignLine(lineEndX, pos, lineStart, wordBreak - lineStart);
                // This glyph's quad was already written on the old line, so the count includes it.
                OffsetCharacters(-wordStartX, lineHeight, pos, wordBreak, i - wordBreak + 1);
                widest = std::max(widest, lineWidth);
                lineWidth = wordWidth;
                y += lineHeight;
                x -= wordStartX;
                whitespace = 0;
                wordStartX = 0;
                lineStart = wordBreak;
            }
            x += advance;
            lineWidth += whitespace + advance;
            wordWidth += advance;
            whitespace = 0;
            indexCount += 6;
        }
    }

    const float width = Round(widest);
    const int h = HorizontalAlignment(m_Alignment);
    const float left = h == 1 ? -std::floor(0.5f + widest * 0.5f) : h == 2 ? -width : 0;
    // The closing newline has added its line height too: two lines of 16 give a height of 32, and
    // an empty text is one line high.
    m_Rect = Rectf(left, 0, width, y);

    // Written straight into the vertex data: a full generator has more vertices than the
    // script-facing setters accept.
    mesh->ResizeVertices((UInt32)quads * 4, kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0);
    const VertexData& data = mesh->GetVertexData();
    UInt8* base = data.GetDataPtr();
    const SInt32 posOffset = data.GetChannelOffset(kVertexChannelVertex), posStride = data.GetChannelStride(kVertexChannelVertex);
    const SInt32 uvOffset = data.GetChannelOffset(kVertexChannelTexCoord0), uvStride = data.GetChannelStride(kVertexChannelTexCoord0);
    if (base != nullptr && posOffset >= 0 && uvOffset >= 0)
    {
        // Each channel has its own offset and stride in the vertex data, so the elements are
        // copied one by one.
        for (size_t v = 0; v < positions.size(); v++)
        {
            memcpy(base + posOffset + v * (size_t)posStride, &positions[v], sizeof(Vector3f));
            memcpy(base + uvOffset + v * (size_t)uvStride, &uvs[v], sizeof(Vector2f));
        }
    }
    mesh->SetTriangles(indices, (UInt32)indexCount, 0, kSetTrianglesUInt16Source);
    // The vertex data was written behind the mesh's back, so the change is announced here.
    mesh->SetChannelsDirty(mesh->GetVertexData().GetChannelMask(), true);
}

void TextMeshGenerator2::Render(const ChannelAssigns& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
    {
        Generate();
        mesh = GetMesh();
    }
    DrawMeshRaw(channels, *mesh, 0);
    m_LastUsedFrame = CurrentFrame();
}

// Where the text origin falls in r. Lines are already shifted around x 0, so x only picks the left
// edge, middle or right edge, while y uses the text height. Alignment 4 with a text 20 high in a
// rectangle at (10, 10) of size 100 by 50 gives (60, 25).
Vector2f TextMeshGenerator2::GetRawTextOffset(const Rectf& r) const
{
    if (m_Alignment < 0 || m_Alignment > 8)
        return Vector2f(0, 0);
    const float H = m_Rect.height;
    const int h = HorizontalAlignment(m_Alignment), v = m_Alignment / 3;
    const float x = h == 0 ? r.x : h == 1 ? r.x + r.width * 0.5f : r.x + r.width;
    const float y = v == 0 ? r.y : v == 1 ? (r.y + (r.y + r.height) - H) * 0.5f : r.y + r.height - H;
    return Vector2f(Round(x), Round(y));
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    index = std::max(0, std::min(index, m_Text.length));
    // The text may be longer than what was laid out; indices past the last cursor give the end of
    // the laid out part.
    index = std::min(index, (int)m_CursorPos.size() - 1);
    const Vector2f offset = GetRawTextOffset(rect);
    return Vector2f(m_CursorPos[(size_t)index].x + offset.x, m_CursorPos[(size_t)index].y + offset.y);
}

// Binary search over the cursors, which follow reading order: by row, then by x. Within a row the
// nearest caret wins: between carets at 10 and 20, x 14 picks the first and x 16 the second.
int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetRawTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const float lineHeight = (float)GetLineHeight();
    const int last = (int)m_CursorPos.size() - 1;
    int lo = 0, hi = last;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& c = m_CursorPos[(size_t)mid];
        if (p.y - lineHeight >= c.y)
            lo = mid + 1;
        else if (p.y < c.y)
            hi = mid - 1;
        else
        {
            const Vector2f& next = m_CursorPos[(size_t)(mid == last ? mid : mid + 1)];
            // A neighbour on another row must not take part in the comparison, so a far away x
            // stands in for it.
            const float nextX = next.y == c.y ? next.x : 10000.0f;
            if ((nextX + c.x) * 0.5f < p.x)
            {
                lo = mid + 1;
                continue;
            }
            const Vector2f& previous = m_CursorPos[(size_t)(mid == 0 ? 0 : mid - 1)];
            const float previousX = previous.y == c.y ? previous.x : -10000.0f;
            if (p.x < (previousX + c.x) * 0.5f)
                hi = mid - 1;
            else
                return mid;
        }
    }
    // The search ran out: a point above the text gives 0, and one below it gives the last cursor.
    return std::max(hi, 0);
}
