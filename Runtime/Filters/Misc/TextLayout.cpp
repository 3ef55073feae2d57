// Text meshes and GUI texts lay out through here. Line widths leave out trailing whitespace,
// kerning and pixel rounding, so alignment depends only on the glyph advances. Every character
// gets four vertices; whitespace quads collapse to a point and belong to no triangle.
#include "Runtime/Filters/Misc/TextLayout.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Utilities/UTF8.h"

namespace
{
// Looked up by name until found, then remembered.
PPtr<Font> gBuiltinFont;

Font* BuiltinFont()
{
    Font* font = gBuiltinFont;
    if (font == nullptr)
    {
        font = GetBuiltinResourceStore().GetResource<Font>("Arial.ttf");
        gBuiltinFont = PPtr<Font>(font);
    }
    return font;
}
}

void TextLayout::SetFont(Font* font) { m_Font = PPtr<Font>(font); }

Font* TextLayout::GetBuiltinFont() { return BuiltinFont(); }

// Null is still possible when neither the layout's own font nor the built-in one resolves, so the
// callers here test the result before using it.
Font* TextLayout::GetFont() const
{
    Font* font = m_Font;
    return font ? font : BuiltinFont();
}

void TextLayout::SetText(const std::string& utf8)
{
    dynamic_array<uint16_t> units;
    // Clearing first means a failed conversion leaves an empty text, not the previous one. The
    // limit counts UTF-16 units, so a code point stored as a surrogate pair uses up two
    // characters.
    m_Text.clear();
    if (!ConvertUTF8ToUTF16String(utf8, units))
        return;
    // Cut like the text generator's limit: four vertices a character stay within 16-bit indices.
    const size_t count = units.size() < kMaxCharacters ? units.size() : kMaxCharacters;
    m_Text.assign(units.begin(), units.begin() + count);
}

float TextLayout::GetLineHeight() const
{
    Font* font = GetFont();
    return font ? lineSpacing * font->GetLineSpacing(fontSize) * characterSize : 0;
}

float TextLayout::NextTabStop(float x) const
{
    // Written as a negation so that a NaN tab width also leaves the pen where it is.
    if (!(tabWidth > 0))
        return x;
    float quotient = x / tabWidth;
    // Truncation rounds toward zero, so negative quotients are first moved down by almost one.
    // With a tab width of 4, x = 5 gives 1.25 and stop 8, x = 4 also gives 8, and x = -1 gives
    // about -1.25 and stop 0.
    if (quotient < 0)
        quotient -= 0.99999994f;
    return tabWidth * (std::trunc(quotient) + 1);
}

float TextLayout::GetLineWidth(size_t start, size_t& next) const
{
    Font* font = GetFont();
    // The gap collects whitespace since the last visible character and joins the width only when
    // another one follows. With glyphs and spaces 1 wide and tab width 4, "a", space, tab, "b"
    // goes from width 1 and gap 1 to gap 3, then to width 5; without the "b" it stays 1.
    float width = 0, gap = 0;
    size_t i = start;
    for (; i < m_Text.size() && m_Text[i] != '\n'; i++)
    {
        const int c = m_Text[i];
        if (c == ' ')
            gap += font ? font->GetCharacterWidth(' ', fontSize, fontStyle) * characterSize : 0;
        else if (c == '\t')
            gap = NextTabStop(width + gap) - width;
        else
        {
            width += gap + (font ? font->GetCharacterWidth(c, fontSize, fontStyle) * characterSize : 0);
            gap = 0;
        }
    }
    // At the end of the text this is one past the size, which still ends the loop in BlockSize. A
    // final line feed therefore opens no further line: "a\n" counts as one line and "a\n\n" as
    // two.
    next = i + 1;
    return width;
}

void TextLayout::RequestCharacters()
{
    if (Font* font = GetFont())
        font->CacheFontForText(m_Text.data(), (int)m_Text.size(), fontSize, fontStyle);
}

void TextLayout::BlockSize(float& width, float& height) const
{
    width = 0;
    int lines = 0;
    for (size_t start = 0; start < m_Text.size(); lines++)
    {
        size_t next = 0;
        width = std::max(width, GetLineWidth(start, next));
        start = next;
    }
    height = GetLineHeight() * (float)lines;
}

void TextLayout::Origin(float width, float height, float& x0, float& y0) const
{
    // Anchors outside 0 to 8 act as the upper left.
    const int a = anchor >= 0 && anchor <= 8 ? anchor : 0;
    // The remainder by 3 picks left, centre or right and the quotient picks top, middle or bottom.
    // Anchor 4 with a 10 by 2 block gives x0 = -5 and y0 = 1, and since lines go down the block
    // ends at y = -1.
    x0 = a % 3 == 0 ? 0 : a % 3 == 1 ? -width * 0.5f : -width;
    y0 = a / 3 == 0 ? 0 : a / 3 == 1 ? height * 0.5f : height;
}

AABB TextLayout::GetBounds()
{
    RequestCharacters();
    float width, height, x0, y0;
    BlockSize(width, height);
    Origin(width, height, x0, y0);
    // Centre and half size of the block, flat in z. They come from advances and line heights, so a
    // glyph quad that reaches outside its advance is not accounted for.
    return AABB(Vector3f(x0 + width * 0.5f, y0 - height * 0.5f, offsetZ), Vector3f(width * 0.5f, height * 0.5f, 0));
}

// Glyphs are only read here, so RequestCharacters has to come first. Whitespace quads get
// positions but no uv, which leaves their uv as the caller initialised it.
void TextLayout::GenerateMesh(Vertex* vertices, UInt16* indices, int& vertexCount, int& indexCount, AABB& bounds) const
{
    vertexCount = indexCount = 0;
    float width, height, x0, y0;
    BlockSize(width, height);
    Origin(width, height, x0, y0);
    bounds = AABB(Vector3f(x0 + width * 0.5f, y0 - height * 0.5f, offsetZ), Vector3f(width * 0.5f, height * 0.5f, 0));
    Font* font = GetFont();
    if (font == nullptr)
        return;
    // Grid fonts are laid out in cells, where rounding would shift glyphs by whole cells instead
    // of pixels.
    const bool snap = pixelCorrect && !font->IsGridFont();
    auto emit = [&](int v, float x, float y) {
        vertices[v].position = snap ? Vector3f(std::floor(x + 0.5f), std::floor(y + 0.5f), offsetZ) : Vector3f(x, y, offsetZ);
    };
    const bool kerning = !font->GetKerningValues().empty();
    float x = x0, y = y0;
    bool lineStart = true;
    for (size_t i = 0; i < m_Text.size(); i++)
    {
        const int c = m_Text[i];
        if (lineStart)
        {
            size_t next;
            const float w = GetLineWidth(i, next);
            if (alignment == 1)
                x += (width - w) * 0.5f;
            else if (alignment == 2)
                x += width - w;
            lineStart = false;
        }
        const int v = vertexCount;
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (c == ' ')
            {
                for (int k = 0; k < 4; k++)
                    emit(v + k, x, y);
                x += font->GetCharacterWidth(' ', fontSize, fontStyle) * characterSize;
            }
            else if (c == '\t')
            {
                x = x0 + NextTabStop(x - x0);
                for (int k = 0; k < 4; k++)
                    emit(v + k, x, y);
            }
            else
            {
                x = x0;
                y -= GetLineHeight();
                for (int k = 0; k < 4; k++)
                    emit(v + k, x, y);
                // The next character, if there is one, then measures and aligns its own line from
                // x0.
                lineStart = true;
            }
            vertexCount += 4;
            continue;
        }
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(c, fontSize, fontStyle, vert, uv, flipped);
        vert = Rectf(vert.x * characterSize, vert.y * characterSize, vert.width * characterSize, vert.height * characterSize);
        // Kerning moves the pen itself, so the rest of the line shifts too, although GetLineWidth
        // does not count it.
        if (kerning && i > 0)
            if (const Font::KerningEntry* pair = font->LookupKerningPair(m_Text[i - 1], c))
                x += characterSize * pair->second;
        emit(v + 0, x + vert.x, y + vert.y);
        emit(v + 1, x + vert.x + vert.width, y + vert.y);
        emit(v + 2, x + vert.x + vert.width, y + vert.y + vert.height);
        emit(v + 3, x + vert.x, y + vert.y + vert.height);
        vertices[v + 0].uv = Vector2f(uv.x, uv.y + uv.height);
        vertices[v + 1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
        vertices[v + 2].uv = Vector2f(uv.x + uv.width, uv.y);
        vertices[v + 3].uv = Vector2f(uv.x, uv.y);
        // Swapping two opposite corners mirrors the texture across the other diagonal, which turns
        // upright a glyph stored with its axes exchanged.
        if (flipped)
            std::swap(vertices[v].uv, vertices[v + 2].uv);
        const UInt16 base = (UInt16)v;
        // Both triangles share the diagonal from corner 0 to corner 2. The casts lose nothing
        // because SetText stops at 16382 characters, whose last vertex is 65527.
        const UInt16 triangles[6] = {(UInt16)(base + 1), (UInt16)(base + 2), base, (UInt16)(base + 2), (UInt16)(base + 3), base};
        std::copy(triangles, triangles + 6, indices + indexCount);
        vertexCount += 4;
        indexCount += 6;
        x += font->GetCharacterWidth(c, fontSize, fontStyle) * characterSize;
        // Rounding after each glyph keeps fractions from adding up: advances of 5.4 put the pen at
        // 5 and then 10, not at 10.8, which would round to 11.
        if (snap)
            x = std::floor(x + 0.5f);
    }
}
