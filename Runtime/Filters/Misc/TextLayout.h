#pragma once
// The layout shared by 3D text meshes and GUI texts, in layout units with y up: lines go down
// from the anchor point, each aligned inside the block of the widest line, and tabs jump to
// multiples of the tab width measured from the line's start.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Font;

class TextLayout
{
public:
    struct Vertex
    {
        Vector3f position;
        Vector2f uv;
    };

    float offsetZ = 0;
    SInt16 alignment = 0;
    SInt16 anchor = 0;
    float characterSize = 1;
    float lineSpacing = 0;
    float tabWidth = 0;
    bool pixelCorrect = false;
    int fontSize = 0;
    int fontStyle = 0;

    // Longer texts are cut here, so that their vertices stay within 16-bit indices.
    static const size_t kMaxCharacters = 16382;

    void SetFont(Font* font);
    // The layout's font, else the built-in "Arial.ttf" (looked up until found, then remembered).
    Font* GetFont() const;
    static Font* GetBuiltinFont();
    void SetText(const std::string& utf8);
    const std::vector<UInt16>& GetText() const { return m_Text; }

    float GetLineHeight() const;
    // The next multiple of the tab width after x; the pen stays at x without a positive tab width.
    float NextTabStop(float x) const;
    // Width of the line starting at start (trailing whitespace excluded); next is one past its
    // line feed.
    float GetLineWidth(size_t start, size_t& next) const;
    void RequestCharacters();
    AABB GetBounds();
    // Fills 4 vertices and 6 indices per character at most (the caller sizes the arrays).
    void GenerateMesh(Vertex* vertices, UInt16* indices, int& vertexCount, int& indexCount, AABB& bounds) const;

private:
    void BlockSize(float& width, float& height) const;
    void Origin(float width, float height, float& x0, float& y0) const;

    std::vector<UInt16> m_Text;
    PPtr<Font> m_Font;
};
