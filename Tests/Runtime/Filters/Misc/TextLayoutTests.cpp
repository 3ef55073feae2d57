// The text layout of 3D texts and GUI texts: line widths, bounds and quads.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <vector>
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"

using namespace FontTestSupport;

// With the rectangle font: 'A' advances 9, 'V' 7, space 4; line spacing 10; (A, V) kerns -1.5.
namespace
{
// Feeds short texts to a TextLayout over the rectangle font and compares widths, bounds and
// vertices with sums of the glyphs' advances. Tests set public fields and call SetText before they
// ask for results, so one layout serves a whole table and keeps the settings of its last case. Y
// points up here: a second line lies at -10. The fonts are declared before the layout and so
// outlive it.
struct TextLayoutTest : ::testing::Test
{
    void SetUp() override
    {
        layout.SetFont(fonts.LoadFont(RectFontHex(0, 0)));
        layout.lineSpacing = 1;
        layout.tabWidth = 16;
    }
    FontFixture fonts;
    TextLayout layout;
};
}

// Advances add up without kerning: "AV" is 9 + 7 = 16, not 14.5. Spaces count only when something
// follows them, so "A  V" is 9 + 4 + 4 + 7 = 24. The next index steps past the line feed or one
// past the end of the text, hence 7 for six characters.
TEST_F(TextLayoutTest, LineWidthsLeaveOutTrailingWhitespaceAndKerning)
{
    struct Case
    {
        const char* text;
        size_t start;
        float tab;
        float width;
        size_t next;
    };
    const Case cases[] = {
        {"A  V\nA", 0, 16, 24, 5}, {"A  V\nA", 5, 16, 9, 7}, {"AV  ", 0, 16, 16, 5},
        {"A\tV", 0, 16, 23, 4},    {"A\tV", 0, 0, 16, 4},   // no tab width: the tab adds nothing
        {"\n", 0, 16, 0, 1},
    };
    for (const Case& c : cases)
    {
        layout.SetText(c.text);
        layout.tabWidth = c.tab;
        size_t next = 0;
        EXPECT_FLOAT_EQ(c.width, layout.GetLineWidth(c.start, next)) << c.text << " from " << c.start;
        EXPECT_EQ(c.next, next) << c.text;
    }
    struct Stop
    {
        float tab;
        float x;
        float stop;
    };
    // The next stop lies strictly to the right, so 16 goes on to 32 and -20 to -16. The comma
    // expression sets tabWidth before NextTabStop reads it.
    for (const Stop& s : {Stop{16, 9, 16}, Stop{16, 16, 32}, Stop{16, -5, 0}, Stop{16, -20, -16}, Stop{0, 7, 7}})
        EXPECT_FLOAT_EQ(s.stop, (layout.tabWidth = s.tab, layout.NextTabStop(s.x))) << s.tab << " " << s.x;
}

TEST_F(TextLayoutTest, BoundsFollowTheAnchor)
{
    struct Case
    {
        const char* text;
        int anchor;
        Vector3f min;
        Vector3f max;
    };
    const Case cases[] = {
        {"AV\nA", 4, {-8, -10, 2}, {8, 10, 2}}, {"AV\nA", 0, {0, -20, 2}, {16, 0, 2}},
        {"AV\nA", 8, {-16, 0, 2}, {0, 20, 2}},  {"AV\nA", 12, {0, -20, 2}, {16, 0, 2}},   // outside 0 to 8: upper left
        {"AV\n", 0, {0, -10, 2}, {16, 0, 2}},                                             // a closing line feed adds no line
        {"", 4, {0, 0, 2}, {0, 0, 2}},
    };
    layout.offsetZ = 2;
    for (const Case& c : cases)
    {
        layout.SetText(c.text);
        layout.anchor = (SInt16)c.anchor;
        const AABB bounds = layout.GetBounds();
        EXPECT_EQ(c.min, bounds.GetMin()) << c.text << " anchor " << c.anchor;
        EXPECT_EQ(c.max, bounds.GetMax()) << c.text << " anchor " << c.anchor;
    }
}

TEST_F(TextLayoutTest, GeneratesQuadsPerCharacter)
{
    struct Case
    {
        const char* text;
        int alignment;
        float characterSize;
        bool pixelCorrect;
        // One entry per character, line feeds and spaces included: the list's length sizes the
        // buffers that GenerateMesh fills, so a missing entry would make them too small.
        std::vector<Vector3f> firstCorners;   // vertex 0 of each character
    };
    // Right alignment shifts the single "A" by 16 - 9 = 7, and a line feed's vertices start on the
    // line it opens. Pixel-correct corners are whole numbers too: 4.25 becomes 4, and A's top at 1
    // * 0.5 becomes 1.
    const Case cases[] = {
        {"AV", 0, 1, false, {{0, 1, 0}, {7.5f, 0, 0}}},
        {"A\nAV", 2, 1, false, {{7, 1, 0}, {0, -10, 0}, {0, -9, 0}, {7.5f, -10, 0}}},
        {"A V", 1, 1, false, {{0, 1, 0}, {9, 0, 0}, {13, 0, 0}}},
        {"AV", 0, 0.5f, true, {{0, 1, 0}, {4, 0, 0}}},   // pen snapped to 5, kerned to 4.25
    };
    for (const Case& c : cases)
    {
        layout.SetText(c.text);
        layout.alignment = (SInt16)c.alignment;
        layout.characterSize = c.characterSize;
        layout.pixelCorrect = c.pixelCorrect;
        std::vector<TextLayout::Vertex> vertices(c.firstCorners.size() * 4);
        std::vector<UInt16> indices(c.firstCorners.size() * 6);
        int vertexCount = 0, indexCount = 0;
        AABB bounds;
        layout.GenerateMesh(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
        ASSERT_EQ((int)vertices.size(), vertexCount) << c.text;
        for (size_t i = 0; i < c.firstCorners.size(); i++)
            EXPECT_EQ(c.firstCorners[i], vertices[i * 4].position) << c.text << " character " << i;
    }
    // The glyph's other corners, its uvs and triangles.
    layout.SetText("A");
    // Undo the last case's half size and pixel snapping, which the layout still holds.
    layout.alignment = 0;
    layout.characterSize = 1;
    layout.pixelCorrect = false;
    TextLayout::Vertex vertices[4];
    UInt16 indices[6];
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    layout.GenerateMesh(vertices, indices, vertexCount, indexCount, bounds);
    EXPECT_EQ(Vector3f(8, -9, 0), vertices[2].position);
    EXPECT_EQ(Vector2f(0, 1), vertices[0].uv);
    EXPECT_EQ(Vector2f(0.5f, 0.5f), vertices[2].uv);
    ASSERT_EQ(6, indexCount);
    EXPECT_EQ((std::vector<UInt16>{1, 2, 0, 2, 3, 0}), std::vector<UInt16>(indices, indices + 6));
}
