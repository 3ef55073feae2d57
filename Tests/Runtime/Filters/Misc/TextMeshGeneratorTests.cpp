// The GUI text mesh generator: layout, glyph quads, its cache, long texts, cursors and drawing.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"

using namespace FontTestSupport;

// Layouts with the rectangle font: 'A' advances 9, 'V' 7, space 4; lines are 10 high; the pair
// (A, V) kerns by -1.5.
namespace
{
// Requests laid-out GUI texts and checks their cursors, rectangles, meshes and drawing against
// values worked out from the rectangle font. The free helpers widen a literal's bytes to 16-bit
// units, without sign extension, and read single vertices from a mesh's raw data. Generators live
// in a static cache and age by the frame of their last use, so the fixture drives a time manager
// with a virtual clock and flushes the cache after each test.
std::vector<UInt16> Units(const char* text)
{
    std::vector<UInt16> units;
    for (const char* p = text; *p; p++)
        units.push_back((UInt16)(unsigned char)*p);
    return units;
}

// The address is the channel's offset plus the vertex number times the stride. The bytes are
// copied out because that address need not be aligned for a Vector3f. The index is not checked, so
// assert the vertex count first.
Vector3f VertexPosition(const Mesh& mesh, int vertex)
{
    const VertexData& data = mesh.GetVertexData();
    Vector3f position;
    memcpy(&position,
           data.GetDataPtr() + data.GetChannelOffset(kVertexChannelVertex) + (size_t)vertex * data.GetChannelStride(kVertexChannelVertex),
           sizeof(position));
    return position;
}

Vector2f VertexUV(const Mesh& mesh, int vertex)
{
    const VertexData& data = mesh.GetVertexData();
    Vector2f uv;
    memcpy(&uv,
           data.GetDataPtr() + data.GetChannelOffset(kVertexChannelTexCoord0) +
               (size_t)vertex * data.GetChannelStride(kVertexChannelTexCoord0),
           sizeof(uv));
    return uv;
}

class TextMeshGeneratorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Installed before the time manager is made and updated, so that its frames follow the
        // virtual clock.
        SetMonotonicClock(&clock);
        time = ObjectCast<TimeManager>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
        font = fonts.LoadFont(RectFontHex(0, 0));
        // The frame count starts above the ageing distance so that stamps matter.
        for (int i = 0; i < 10; i++)
            NextFrame();
    }
    void TearDown() override
    {
        // The static cache would otherwise carry generators for this fixture's font into the next
        // test.
        TextMeshGenerator2::Flush();
        DestroySingleObject(time);
        // The clock is a member and dies with the fixture, so the global pointer to it has to be
        // cleared first.
        SetMonotonicClock(nullptr);
    }
    void NextFrame()
    {
        clock.Advance(0.02);
        time->Update();
    }
    // Goes through the real cache with a tab width of 16. The reference belongs to the cache and
    // holds only until the entry is aged out or flushed.
    TextMeshGenerator2& Get(const char* text, int alignment = 0, float wrap = 0, int size = 0, int style = 0)
    {
        const std::vector<UInt16> units = Units(text);
        UTF16String probe(units.data(), (int)units.size());
        return TextMeshGenerator2::Get(probe, font, alignment, wrap, 16, size, style);
    }

    FontFixture fonts;
    VirtualClock clock{1.0};
    TimeManager* time = nullptr;
    Font* font = nullptr;
};
}

TEST_F(TextMeshGeneratorTest, LaysTextOutByTheTable)
{
    struct Case
    {
        const char* what;
        const char* text;
        int alignment;
        float wrap;
        std::vector<Vector2f> cursors;
        Rectf rect;
    };
    // Y points down here. Widths leave out kerning while cursors apply it: "AV" is 16 wide but
    // ends at 9 - 1.5 + 7 = 14.5. Unlike in TextLayout, a closing line feed adds a line. With wrap
    // 22, "AA " just fits at 18 + 4, but the next A would reach 31, so its whole word starts again
    // at (0, 10). A centred "A" begins at -4.5, which gives -4 for the cursor and -5 for the
    // rectangle.
    const Case cases[] = {
        {"empty text", "", 0, 0, {{0, 0}}, {0, 0, 0, 10}},
        {"line feed", "AV\n", 0, 0, {{0, 0}, {9, 0}, {14.5f, 0}, {0, 10}}, {0, 0, 16, 20}},
        {"no wrap at width 0", "A A A", 0, 0, {{0, 0}, {9, 0}, {13, 0}, {22, 0}, {26, 0}, {35, 0}}, {0, 0, 35, 10}},
        {"tab stops", "A\tA", 0, 0, {{0, 0}, {9, 0}, {16, 0}, {25, 0}}, {0, 0, 25, 10}},
        {"word moves down whole", "AA AA", 0, 22, {{0, 0}, {9, 0}, {18, 0}, {0, 10}, {9, 10}, {18, 10}}, {0, 0, 18, 20}},
        {"long word breaks at its first overflow", "AAA", 0, 20, {{0, 0}, {9, 0}, {0, 10}, {9, 10}}, {0, 0, 18, 20}},
        {"right alignment", "AA\nA", 2, 0, {{-18, 0}, {-9, 0}, {0, 0}, {-9, 10}, {0, 10}}, {-18, 0, 18, 20}},
        {"centre alignment", "A", 1, 0, {{-4, 0}, {5, 0}}, {-5, 0, 9, 10}},
        {"trailing spaces do not widen", "A  ", 5, 0, {{-9, 0}, {0, 0}, {4, 0}, {8, 0}}, {-9, 0, 9, 10}},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator2& generator = Get(c.text, c.alignment, c.wrap);
        ASSERT_EQ(c.cursors.size(), generator.GetCursors().size()) << c.what;
        for (size_t i = 0; i < c.cursors.size(); i++)
        {
            EXPECT_FLOAT_EQ(c.cursors[i].x, generator.GetCursors()[i].x) << c.what << " cursor " << i;
            EXPECT_FLOAT_EQ(c.cursors[i].y, generator.GetCursors()[i].y) << c.what << " cursor " << i;
        }
        EXPECT_EQ(c.rect, generator.GetRect()) << c.what << ": " << generator.GetRect().x << ", " << generator.GetRect().width << ", "
                                               << generator.GetRect().height;
    }
}

TEST_F(TextMeshGeneratorTest, GlyphQuadsHangFromThePenWithTheirUVs)
{
    TextMeshGenerator2& generator = Get("AV");
    Mesh& mesh = *generator.GetMesh();
    ASSERT_EQ(12u, mesh.GetVertexCount());
    // 'A': vert (0, 1, 8, -10) at pen 0.
    const Vector3f a[4] = {{0, -1, 0}, {8, -1, 0}, {8, 9, 0}, {0, 9, 0}};
    const Vector2f uv[4] = {{0, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0.5f}};
    // With y pointing down, the glyph's top of 1 becomes -1, and its height of 10 ends at 9.
    for (int v = 0; v < 4; v++)
    {
        EXPECT_EQ(a[v], VertexPosition(mesh, v)) << v;
        EXPECT_EQ(uv[v], VertexUV(mesh, v)) << v;
    }
    // 'V' kerned by -1.5, unrounded at size 0.
    EXPECT_FLOAT_EQ(7.5f, VertexPosition(mesh, 4).x);
    // The end quad collapses onto the last cursor.
    EXPECT_EQ(Vector3f(14.5f, 0, 0), VertexPosition(mesh, 8));
    // The end quad adds vertices but no triangles, which is why an empty text has none at all.
    MeshTriangles triangles;
    mesh.GetTriangles(triangles, 0);
    EXPECT_EQ((MeshTriangles{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}), triangles);

    MeshTriangles none;
    Get("").GetMesh()->GetTriangles(none, 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(TextMeshGeneratorTest, CacheKeysAlignmentsAndOverrides)
{
    TextMeshGenerator2& left = Get("AV", 0);
    TextMeshGenerator2& centre = Get("AV", 1);
    EXPECT_NE(&left, &centre);
    EXPECT_EQ(&left, &Get("AV", 0));
    // Alignment 9 lies outside 0 to 8 and is answered with the left-aligned entry, not a new one.
    EXPECT_EQ(&left, &Get("AV", 9));
    EXPECT_NE(&left, &Get("AV", 0, 100));
    EXPECT_EQ(3u, TextMeshGenerator2::GetCacheSize());
    {
        // A static font ignores overrides: the same layout as without, once warned.
        ExpectReport warned("Font size and style overrides are only supported for dynamic fonts.", 1);
        // A new text, so that this request has to generate and report. The repeat and the plain
        // request find the same entry: ignored overrides do not split the cache.
        TextMeshGenerator2& sized = Get("VA", 0, 0, 30, 1);
        EXPECT_EQ(&sized, &Get("VA", 0, 0, 30, 1));
        EXPECT_EQ(&sized, &Get("VA"));
    }
    // A new alignment-9 request generates left-aligned text.
    TextMeshGenerator2& any = Get("V", 9);
    EXPECT_EQ(&any, &Get("V", 0));
}

TEST_F(TextMeshGeneratorTest, GeneratorsAgeOutSixFramesAfterTheirLastUse)
{
    // Creating a generator leaves its stamp at 0; finding it in the cache stamps it with the
    // current frame.
    TextMeshGenerator2& used = Get("A");
    Get("A");   // stamped now, frame f
    Get("V");   // created: stamp 0
    // SetUp's ten frames put stamp 0 beyond the limit, so "V" goes at once while "A" stays.
    TextMeshGenerator2::AgeCache();
    ASSERT_EQ(1u, TextMeshGenerator2::GetCacheSize());
    for (int frame = 1; frame <= 5; frame++)
    {
        NextFrame();
        TextMeshGenerator2::AgeCache();
        EXPECT_EQ(1u, TextMeshGenerator2::GetCacheSize()) << "f + " << frame;
    }
    // Five frames of age are kept, six are not. Once AgeCache has run, the reference above must
    // not be used.
    NextFrame();
    TextMeshGenerator2::AgeCache();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
    (void)used;
}

TEST_F(TextMeshGeneratorTest, LongTextsStopAtTheIndexLimit)
{
    std::string text(16383, 'A');
    TextMeshGenerator2& generator = Get(text.c_str());
    // All 16383 characters would need 16384 cursors. The last character is cut, leaving 16382
    // glyphs and the end quad, whose 16383 * 4 = 65532 vertices can still be numbered in 16 bits.
    EXPECT_EQ(16383u, generator.GetCursors().size());
    EXPECT_EQ(16383u * 4, generator.GetMesh()->GetVertexCount());
    // This rectangle adds no offset, so the index past the end must give exactly the last cursor.
    const Rectf rect(0, 0, 0, 0);
    EXPECT_EQ(generator.GetCursors().back(), generator.GetCursorPosition(rect, 20000));
}

TEST_F(TextMeshGeneratorTest, CursorQueriesOffsetByTheRectangle)
{
    TextMeshGenerator2& generator = Get("AV\nA", 4);
    // Two lines of 20 pixels centred in (10, 20, 100, 60).
    const Rectf rect(10, 20, 100, 60);
    // The rectangle's centre is (60, 50); half the text height of 20 comes off y. The cursors
    // already carry the horizontal alignment, hence the -8 in the next check, where index -3
    // counts as 0.
    EXPECT_EQ(Vector2f(60, 40), generator.GetRawTextOffset(rect));
    EXPECT_EQ(Vector2f(60 - 8, 40), generator.GetCursorPosition(rect, -3));
    struct Case
    {
        Vector2f point;
        int index;
    };
    // The lines cover y from 40 to 50 and from 50 to 60. Above them the answer is 0, although the
    // same x gives 1 inside the first line; far below it is the end of the text.
    const Case cases[] = {
        {{0, 45}, 0},     // left of the first line
        {{60, 45}, 1},    // between A and V
        {{0, 55}, 3},     // left of the second line
        {{60, 500}, 4},   // far below
        {{60, 0}, 0},     // above
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, generator.GetCursorIndexAtPosition(rect, c.point)) << c.point.x << ", " << c.point.y;
}

namespace
{
struct DrawRecord
{
    Mesh* mesh = nullptr;
    uint32_t channels = 0;
};
// The callbacks capture nothing and report through this global. It keeps its value between tests,
// so read it only after the test's own Render.
DrawRecord gDrawn;
}

TEST_F(TextMeshGeneratorTest, RenderDrawsTheGlyphMeshAndStampsTheGenerator)
{
    DrawUtilServices services;
    services.getSharedVBO = [](Mesh& mesh, uint32_t channels, uint32_t&) -> VBO* {
        gDrawn.mesh = &mesh;
        gDrawn.channels = channels;
        return nullptr;
    };
    SetDrawUtilServices(services);
    TextMeshGenerator2& generator = Get("AV");
    // A new generator is not stamped yet, so the frame checked at the end comes from Render.
    EXPECT_EQ(0, generator.GetLastUsedFrame());
    ChannelAssigns channels;
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelTexCoord0, kShaderChannelTexCoord0);
    generator.Render(channels);
    SetDrawUtilServices(DrawUtilServices());
    EXPECT_EQ(generator.GetMesh(), gDrawn.mesh);
    EXPECT_EQ(channels.GetSourceMask(), gDrawn.channels);
    EXPECT_EQ(time->GetFrameCount(), generator.GetLastUsedFrame());
}

TEST_F(TextMeshGeneratorTest, AMeshDestroyedByOthersIsMadeAgainWhenDrawn)
{
    DrawUtilServices services;
    services.getSharedVBO = [](Mesh& mesh, uint32_t channels, uint32_t&) -> VBO* {
        gDrawn.mesh = &mesh;
        gDrawn.channels = channels;
        return nullptr;
    };
    SetDrawUtilServices(services);
    TextMeshGenerator2& generator = Get("AV");
    // A script can find the cached generator's hidden mesh and destroy it.
    DestroySingleObject(generator.GetMesh());
    EXPECT_EQ(nullptr, generator.GetMesh());
    ChannelAssigns channels;
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelTexCoord0, kShaderChannelTexCoord0);
    generator.Render(channels);
    // Restored before the assertion that can leave the test, or the recording callback would stay
    // installed.
    SetDrawUtilServices(DrawUtilServices());
    ASSERT_NE(nullptr, generator.GetMesh());
    EXPECT_EQ(generator.GetMesh(), gDrawn.mesh);
    EXPECT_EQ(12u, generator.GetMesh()->GetVertexCount());
}

TEST_F(TextMeshGeneratorTest, DynamicFontResetsItsGlyphTextureAndFlushesTheCache)
{
    Get("AV");
    Texture2D* texture = fonts.NewTexture(8, 8);
    // The name list ends the hex: its last 11 characters are four zero bytes with their spaces, a
    // count of 0. The replacement holds count 1, length 1 and the byte 46 padded to four.
    std::string hex = RectFontHex(-2, texture->GetInstanceID());
    // One family name, "F", in place of the empty list.
    hex.replace(hex.size() - 11, 11, "01 00 00 00 01 00 00 00 46 00 00 00");
    ExpectReport platform("Dynamic Font Rendering is not supported on this platform!");
    Font* dynamic = fonts.LoadFont(hex);
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
    ASSERT_EQ(1u, dynamic->GetFontNames().size());
    EXPECT_EQ("F", dynamic->GetFontNames()[0]);
    EXPECT_EQ(256, texture->GetDataWidth());
    EXPECT_EQ(256, texture->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    const UInt16 text[] = {'A'};
    // Succeeds although no glyph is made, so the 'A' below has no advance and cursor 1 stays at 0.
    EXPECT_TRUE(dynamic->CacheFontForText(text, 1, 20, 0));
    // Sizes are no override on a dynamic font: no report, and no glyph either.
    const UTF16String probe(text, 1);
    TextMeshGenerator2& generator = TextMeshGenerator2::Get(probe, dynamic, 0, 0, 16, 20, 0);
    EXPECT_EQ(Vector2f(0, 0), generator.GetCursors()[1]);
}
