#pragma once
// GUI text meshes: a text laid out in pixels into glyph quads, cached by every input of the layout.
#include <vector>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializationTypes.h"

class ChannelAssigns;
class Font;
class Mesh;
struct Vector3f;

// A plain run of UTF-16 code units. Views another buffer (owns false) or, after CopyFrom,
// owns its copy.
struct UTF16String
{
    UInt16* text = nullptr;
    int length = 0;
    bool owns = false;

    UTF16String() = default;
    UTF16String(const UInt16* units, int count) : text(const_cast<UInt16*>(units)), length(units ? count : 0) {}
    UTF16String(const UTF16String&) = delete;
    UTF16String& operator=(const UTF16String&) = delete;
    ~UTF16String();
    void CopyFrom(const UTF16String& other);
    // Same length and units; a probe without a buffer matches any text of its length.
    bool Equals(const UTF16String& other) const;
};

// One text laid out in pixels (x right, y down, origin at the text origin) into a mesh of glyph
// quads with one cursor position per character, kept in a process-wide cache keyed by every
// input of the layout. Main thread only; the cache has no lock.
class TextMeshGenerator2
{
public:
    // The cached layout of the key, or a new one. A null font means the built-in "Arial.ttf";
    // alignment 9 matches any cached alignment. Never null.
    static TextMeshGenerator2& Get(const UTF16String& text, Font* font, int alignment, float wrapWidth, float tabSize, int fontSize,
                                   int fontStyle);
    // Frees generators unused for six frames. Once per frame.
    static void AgeCache();
    static void Flush();
    static size_t GetCacheSize();

    // Draws the glyph quads with the active pass's channels and stamps the generator.
    void Render(const ChannelAssigns& channels);
    Vector2f GetRawTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    Font* GetFont() const;
    const Rectf& GetRect() const { return m_Rect; }
    // Null only when something destroyed it since; the next Render makes it again.
    Mesh* GetMesh() const;
    const std::vector<Vector2f>& GetCursors() const { return m_CursorPos; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

private:
    TextMeshGenerator2(const UTF16String& text, Font* font, int alignment, float wrapWidth, float tabSize, int size, int style);
    ~TextMeshGenerator2();
    void Generate();
    void AlignLine(float width, Vector3f* positions, int first, int count);
    void OffsetCharacters(float dx, float dy, Vector3f* positions, int first, int count);
    int GetLineHeight() const;

    float m_WrapWidth;
    int m_Alignment;
    float m_TabSize;
    PPtr<Font> m_Font;
    int m_FontSize;
    int m_FontStyle;
    Rectf m_Rect{0, 0, 0, 0};
    UTF16String m_Text;
    // By instance ID: the hidden mesh is an object of its own that scripts can find and destroy.
    int32_t m_MeshID = 0;
    std::vector<Vector2f> m_CursorPos;
    int m_LastUsedFrame = 0;
};
