// Screen-space texture drawing on a device over the recording GL: the quad and the bordered grid
// as they reach glDrawElements (positions, texture coordinates, colours, indices), one draw per
// pass, the null-texture report and the GUI's clip material.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Draws through the GUI texture functions over a recording GL and checks what reached
// glDrawElements. The tests share a 20 by 10 texture and a two-pass material from the fixture,
// whose SetUp ends by clearing the recording so that each test sees its own draws. Vertices are
// read back through the raw address of the last glVertexPointer call, taken as this struct, while
// indices come from the recorder's own list. The cached GUI materials outlive a draw, so TearDown
// forgets them before the fixture destroys its objects.
struct DrawnVertex
{
    // The order mirrors the vertex buffer: 12 bytes of position, 4 of colour, 8 of texture
    // coordinates. That makes the 24-byte stride LastVertices checks, so a changed vertex format
    // must be followed here too.
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

class GUITextureDrawing : public ShaderAssets
{
protected:
    Texture2D* texture = nullptr;
    Velta::Material* material = nullptr;

    void SetUp() override
    {
        ShaderAssets::SetUp();
        texture = Keep(ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        ASSERT_TRUE(texture->InitTexture(20, 10, kTexFormatRGBA32, 0, 1));
        // Two passes, so each draw is seen twice.
        const std::string pass = " Pass { Cull Off SetTexture [_MainTex] { combine texture * primary } }";
        material = MakeMaterial(MakeShader(
            Named("Test/GUITexture", "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader {" + pass + pass + " }")));
        // The GUI texture material is made on the first draw; the fixture destroys it.
        Keep(GetGUITextureMaterial());
        // Drops whatever the set-up itself recorded, so DrawCount starts at 0 in every test.
        gl.Clear();
    }
    void TearDown() override
    {
        // The cached pointers must go before the base TearDown destroys the kept objects;
        // otherwise the next test would pick up a material that no longer exists.
        ForgetGUITextureMaterial();
        ForgetGUIClipResources();
        ShaderAssets::TearDown();
    }

    // The vertices of the last draw, read through the vertex pointer it used.
    std::vector<DrawnVertex> LastVertices(size_t count)
    {
        const auto pointers = gl.Named("glVertexPointer");
        // Without a recorded call the result is empty, and the callers' ASSERT on the size stops
        // the test before it indexes the vector.
        if (pointers.empty())
            return {};
        const GLCall& call = pointers.back();
        EXPECT_EQ(24, call.args[2]);
        // Arguments 2 and 3 of glVertexPointer are the stride and the address. The vertices are
        // copied out of the memory the draw used, so count must not exceed what that draw
        // supplied.
        const DrawnVertex* first = reinterpret_cast<const DrawnVertex*>(static_cast<uintptr_t>(call.args[3]));
        return std::vector<DrawnVertex>(first, first + count);
    }
    size_t DrawCount() { return gl.Named("glDrawElements").size(); }
};

TEST_F(GUITextureDrawing, PlainQuadSnapsToPixelsAndMapsTheSource)
{
    // The edges are rounded, not the size: x runs from 10.4 to 110.6, giving 10 and 111, and y
    // from 20.6 to 70.6, giving 21 and 71. The quad is therefore 101 pixels wide although 100.2
    // alone would round to 100.
    DrawGUITexture(Rectf(10.4f, 20.6f, 100.2f, 50.0f), texture, Rectf(0, 0, 0.5f, 1), 0, 0, 0, 0, ColorRGBA32(10, 20, 30, 40), material);
    EXPECT_EQ(2u, DrawCount());
    // Vertices run bottom left, bottom right, top left, top right; the two triangles share the
    // diagonal from 1 to 2.
    EXPECT_EQ((std::vector<GLushort>{0, 2, 1, 1, 2, 3}), gl.lastIndices);
    const std::vector<DrawnVertex> v = LastVertices(4);
    ASSERT_EQ(4u, v.size());
    // (x, y, u, v): y grows downwards, the texture's v upwards; the source's right edge is 0.5.
    const float expected[4][4] = {{10, 71, 0, 0}, {111, 71, 0.5f, 0}, {10, 21, 0, 1}, {111, 21, 0.5f, 1}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i][0], v[i].x);
        EXPECT_FLOAT_EQ(expected[i][1], v[i].y);
        EXPECT_FLOAT_EQ(0, v[i].z);
        EXPECT_FLOAT_EQ(expected[i][2], v[i].u);
        EXPECT_FLOAT_EQ(expected[i][3], v[i].v);
        EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), (std::vector<int>{v[i].r, v[i].g, v[i].b, v[i].a}));
    }
    // The texture went into the material's live sheet, not its saved properties.
    const auto* property = material->GetLiveProperties()->FindTextureProperty(FastPropertyName("_MainTex"));
    ASSERT_NE(nullptr, property);
    ASSERT_NE(nullptr, property->scaleOffset);
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_MainTex")));
}

TEST_F(GUITextureDrawing, AnyBorderGivesTheNineCellGrid)
{
    struct Case
    {
        int left, right, top, bottom;
    };
    // The first two cases have a border on a single side, which is already enough to leave the
    // plain quad; the third uses four different widths, so swapped sides would show.
    for (const Case& c : {Case{1, 0, 0, 0}, Case{0, 0, 0, 3}, Case{2, 4, 3, 1}})
    {
        // Packs the four one-digit borders into one number for the trace: 2, 4, 3, 1 reads 2431.
        SCOPED_TRACE(c.left * 1000 + c.right * 100 + c.top * 10 + c.bottom);
        gl.Clear();
        DrawGUITextureWithBorders(Rectf(10, 20, 100, 50), texture, c.left, c.right, c.top, c.bottom, ColorRGBA32(1, 2, 3, 4), material);
        // Nine cells of two triangles each: 9 * 6 = 54 indices.
        ASSERT_EQ(54u, gl.lastIndices.size());
        // Cell (0, 0) and cell (2, 2).
        EXPECT_EQ((std::vector<GLushort>{0, 4, 1, 1, 4, 5}), std::vector<GLushort>(gl.lastIndices.begin(), gl.lastIndices.begin() + 6));
        // A cell's first vertex is row * 4 + column, so cell (2, 2) starts at 2 * 4 + 2 = 10, and
        // its upper neighbours are 4 further on.
        EXPECT_EQ((std::vector<GLushort>{10, 14, 11, 11, 14, 15}), std::vector<GLushort>(gl.lastIndices.end() - 6, gl.lastIndices.end()));
        const std::vector<DrawnVertex> v = LastVertices(16);
        ASSERT_EQ(16u, v.size());
        // Columns from the left, rows from the bottom; the texture is 20 by 10.
        const float xs[4] = {10.0f, 10.0f + c.left, 110.0f - c.right, 110.0f};
        const float ys[4] = {70.0f, 70.0f - c.bottom, 20.0f + c.top, 20.0f};
        // For borders 2, 4, 3, 1 the columns lie at x 10, 12, 106, 110 with u 0, 0.1, 0.8, 1, and
        // the rows at y 70, 69, 23, 20 with v 0, 0.1, 0.7, 1. The float divisors matter, as the
        // borders are integers.
        const float us[4] = {0, c.left / 20.0f, 1 - c.right / 20.0f, 1};
        const float vs[4] = {0, c.bottom / 10.0f, 1 - c.top / 10.0f, 1};
        for (int k = 0; k < 16; ++k)
        {
            SCOPED_TRACE(k);
            // The remainder picks the column and the quotient the row: k = 6 is column 2, row 1.
            EXPECT_FLOAT_EQ(xs[k % 4], v[k].x);
            EXPECT_FLOAT_EQ(ys[k / 4], v[k].y);
            EXPECT_FLOAT_EQ(us[k % 4], v[k].u);
            EXPECT_FLOAT_EQ(vs[k / 4], v[k].v);
            EXPECT_EQ(4, v[k].a);
        }
    }
    // No border at all is the plain quad again.
    gl.Clear();
    DrawGUITextureSimple(Rectf(10, 20, 100, 50), texture, ColorRGBA32(1, 2, 3, 4), material);
    EXPECT_EQ(6u, gl.lastIndices.size());
}

TEST_F(GUITextureDrawing, NullTextureReportsOncePerCallAndDrawsNothing)
{
    ExpectReport expected("DrawGUITexture: texture is null", 2);
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), material);
    // Borders and a null material on top of the null texture still give just the one report.
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, Rectf(0, 0, 1, 1), 1, 1, 1, 1, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_EQ(0u, DrawCount());
}

TEST_F(GUITextureDrawing, ScriptRectanglesThatAreNotFiniteStayFloats)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN, an infinity or 3e38 to int is undefined in C++, so such edges cannot go
    // through integer rounding. Only the draw count is checked: both passes still draw.
    DrawGUITexture(Rectf(nan, inf, 3e38f, -inf), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(1, 1, 1, 1), material);
    EXPECT_EQ(2u, DrawCount());
}

TEST_F(GUITextureDrawing, WithoutAMaterialTheGUITextureMaterialDraws)
{
    Velta::Material* guiMaterial = GetGUITextureMaterial();
    ASSERT_NE(nullptr, guiMaterial);
    // A second request returns the same instance, so the material is made once and shared by the
    // draws that pass none.
    EXPECT_EQ(guiMaterial, GetGUITextureMaterial());
    EXPECT_EQ(13, guiMaterial->GetHideFlags());
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), texture, ColorRGBA32(1, 1, 1, 1), nullptr);
    // The pass count belongs to the built-in shader, so it is asked for instead of being fixed at
    // the fixture's two.
    EXPECT_EQ(size_t(guiMaterial->GetPassCount()), DrawCount());
    EXPECT_TRUE(guiMaterial->HasLiveProperties());
}

TEST_F(GUITextureDrawing, ClipTextureDrawsWithTheClipMaterialAndConvertedColour)
{
    Velta::Material* clip = Keep(GetGUIClipMaterial());
    ASSERT_NE(nullptr, clip);
    Keep(InitializeGUIClipTexture());
    // Setting up the clip texture must not replace the clip material that was already handed out.
    EXPECT_EQ(clip, GetGUIClipMaterial());
    EXPECT_EQ(13, clip->GetHideFlags());
    Velta::Material* blit = Keep(GetGUIBlitMaterial());
    ASSERT_NE(nullptr, blit);
    EXPECT_NE(clip, blit);
    // The clip texture is the global "_GUIClipTexture", masked through the clip-texture matrix.
    const auto* global = Tinctor::GetGlobalProperties()->FindTextureProperty(FastPropertyName("_GUIClipTexture"));
    ASSERT_NE(nullptr, global);
    ASSERT_NE(nullptr, global->texEnv);
    EXPECT_EQ(3, global->texEnv->GetTexGen());

    gl.Clear();
    DrawGUIClipTexture(Rectf(0, 0, 10, 10), texture, 0, 0, 0, 0, ColorRGBAf(1.0f, 0.5f, -1.0f, 2.0f));
    EXPECT_EQ(size_t(clip->GetPassCount()), DrawCount());
    const std::vector<DrawnVertex> v = LastVertices(4);
    ASSERT_EQ(4u, v.size());
    // Channels are clamped to 0..1 before scaling: 1 gives 255, 0.5 gives 127.5 and rounds to 128,
    // -1 gives 0 and 2 gives 255.
    EXPECT_EQ((std::vector<int>{255, 128, 0, 255}), (std::vector<int>{v[0].r, v[0].g, v[0].b, v[0].a}));
}
}   // namespace
