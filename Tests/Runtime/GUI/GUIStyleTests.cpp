// GUI styles on a device over the recording GL: which look a control's state picks, the
// rectangles the backgrounds, images, cursors and selections reach glDrawElements with, the
// global colours and enabled flag, the font fallbacks and the measurements for the layout. Text
// is the hand-written rectangle font ('A' advances 9, lines are 10 high).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
struct DrawnVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

// One draw as it reached GL: a screen-space texture draw (its vertices' bounding box and the
// first vertex's colour) or a text mesh draw.
struct Draw
{
    bool text = false;
    Rectf rect{0, 0, 0, 0};
    ColorRGBA32 color{0, 0, 0, 0};
    Vector3f viewPosition{0, 0, 0};
    Rectf clip{0, 0, 0, 0};
};

std::vector<Draw>* g_Draws = nullptr;
void (*g_RecordedDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;

const GLCall* LastCallNamed(const FakeGLES& gl, const char* name)
{
    for (auto it = gl.calls.rbegin(); it != gl.calls.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

FakeGLES* g_GL = nullptr;

// Reads each draw's vertices while they are still in the streaming buffer.
void DrawElementsAndKeep(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    g_RecordedDrawElements(mode, count, type, indices);
    const GLCall* pointer = LastCallNamed(*g_GL, "glVertexPointer");
    Draw draw;
    draw.viewPosition = GetGfxDevice().GetViewMatrix().GetPosition();
    draw.clip = GetGUIClipRect();
    // Screen-space quads come from the streaming buffer in client memory; a small "pointer" is an
    // offset into a bound buffer: a mesh.
    if (pointer == nullptr || pointer->args[2] != 24 || pointer->args[3] < 65536)
    {
        draw.text = true;
        g_Draws->push_back(draw);
        return;
    }
    const GLushort* index = static_cast<const GLushort*>(indices);
    const DrawnVertex* vertices = reinterpret_cast<const DrawnVertex*>(static_cast<uintptr_t>(pointer->args[3]));
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (GLsizei i = 0; i < count; i++)
    {
        const DrawnVertex& v = vertices[index[i]];
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    draw.rect = Rectf(x0, y0, x1 - x0, y1 - y0);
    draw.color = ColorRGBA32(vertices[index[0]].r, vertices[index[0]].g, vertices[index[0]].b, vertices[index[0]].a);
    g_Draws->push_back(draw);
}

UTF16String Text(const char* ascii, std::vector<UInt16>& storage)
{
    storage.assign(ascii, ascii + strlen(ascii));
    return UTF16String(storage.data(), (int)storage.size());
}

class GUIStyleTest : public ShaderAssets
{
protected:
    void SetUp() override
    {
        ShaderAssets::SetUp();
        // Text meshes draw through the mesh drawing the mesh renderer installs at start-up.
        savedDrawing = GetDrawUtilServices();
        savedBatching = GetBatchRendererServices();
        MeshRenderer::PostInitializeClass();
        firstID = NextInstanceID();
        CreateBuiltinTextures();
        ResetGUIStyleGlobals();
        SetGUIClipRect(Rectf(0, 0, 1000, 1000));
        font = fonts.LoadFont(FontTestSupport::RectFontHex(0, fonts.NewTexture(64, 64)->GetInstanceID()));
        style.font = PPtr<Font>(font);
        normalTexture = MakeTexture(8, 8);
        style.normal.background = PPtr<Texture2D>(normalTexture);

        recording = g_GLES;
        table = *recording;
        g_RecordedDrawElements = table.DrawElements;
        table.DrawElements = &DrawElementsAndKeep;
        SetGLESDispatch(&table);
        g_Draws = &draws;
        g_GL = &gl;
    }
    void TearDown() override
    {
        SetGLESDispatch(recording);
        g_Draws = nullptr;
        g_GL = nullptr;
        // The generators own their meshes; the rest made hidden since set-up (white texture,
        // GUI materials, clip texture) and the fonts are this test's to destroy while the
        // device exists.
        TextMeshGenerator2::Flush();
        for (size_t i = fonts.owned.size(); i-- > 0;)
            DestroySingleObject(fonts.owned[i]);
        fonts.owned.clear();
        const int32_t last = NextInstanceID();
        for (int32_t id = firstID; id >= last; id -= 2)
            if (Object* object = LookupObjectByInstanceID(id))
                if (object->GetHideFlags() == 13)
                    DestroySingleObject(object);
        ForgetGUIClipResources();
        ResetBuiltinTextures();
        ResetGUIStyleGlobals();
        SetDrawUtilServices(savedDrawing);
        SetBatchRendererServices(savedBatching);
        ShaderAssets::TearDown();
    }
    static int32_t NextInstanceID()
    {
        Object* probe = ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        const int32_t id = probe->GetInstanceID();
        DestroySingleObject(probe);
        return id;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture =
            Keep(ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
        return texture;
    }
    std::vector<Rectf> QuadRects() const
    {
        std::vector<Rectf> rects;
        for (const Draw& d : draws)
            if (!d.text)
                rects.push_back(d.rect);
        return rects;
    }
    size_t TextDraws() const
    {
        return (size_t)std::count_if(draws.begin(), draws.end(), [](const Draw& d) { return d.text; });
    }

    FontTestSupport::FontFixture fonts;
    Font* font = nullptr;
    Texture2D* normalTexture = nullptr;
    GUIStyle style;
    std::vector<Draw> draws;
    std::vector<UInt16> storage;
    UTF16String empty;
    GLESDispatch table{};
    const GLESDispatch* recording = nullptr;
    int32_t firstID = 0;
    DrawUtilServices savedDrawing;
    BatchRendererServices savedBatching;
};
}   // namespace

TEST_F(GUIStyleTest, TheStateChoosesOnlyLooksWithABackground)
{
    Texture2D* other = MakeTexture(4, 4);
    style.active.background = PPtr<Texture2D>(other);   // hover has none
    style.focused.background = PPtr<Texture2D>(other);
    style.onNormal.background = PPtr<Texture2D>(other);
    style.onHover.background = PPtr<Texture2D>(other);
    struct Case
    {
        bool hover, active, on, focus, enabled;
        const GUIStyleState* expected;
    };
    const Case cases[] = {
        {true, false, false, false, true, &style.normal},   // hover without a background: never chosen
        {true, true, false, false, true, &style.active},
        {false, true, false, false, true, &style.normal},   // active counts only while hovered
        {false, false, false, true, true, &style.focused},
        {true, true, false, true, false, &style.normal},   // disabled: the normal look
        {false, false, true, false, true, &style.onNormal},
        {true, false, true, false, true, &style.onHover},
        {false, false, true, true, true, &style.onHover},     // focused without its own look falls to hover
        {true, false, true, false, false, &style.onNormal},   // disabled and on: on normal
    };
    for (const Case& c : cases)
    {
        SetGUIEnabled(c.enabled);
        EXPECT_EQ(c.expected, &style.GetState(c.hover, c.active, c.on, c.focus)) << c.hover << c.active << c.on << c.focus << c.enabled;
    }
    // On with neither on normal nor anything else: normal.
    style.onNormal.background = PPtr<Texture2D>();
    SetGUIEnabled(false);
    EXPECT_EQ(&style.normal, &style.GetState(false, false, true, false));
}

TEST_F(GUIStyleTest, DrawSnapsTheRectangleByItsEdgesAndTextSelectionRoundsEachValue)
{
    style.Draw(Rectf(10.5f, 20.4f, 99.6f, 30.2f), empty, nullptr, false, false, false, false);
    style.DrawWithTextSelection(Rectf(10.5f, 20.4f, 99.6f, 30.2f), empty, nullptr, false, false, false, false, false, 0, 0,
                                ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ((std::vector<Rectf>{Rectf(11, 20, 99, 31), Rectf(11, 20, 100, 30)}), QuadRects());

    // Overflow grows the background; a fixed size replaces the given one.
    draws.clear();
    style.overflow.left = 2;
    style.overflow.bottom = 3;
    style.fixedWidth = 40;
    style.Draw(Rectf(10, 20, 100, 30), empty, nullptr, false, false, false, false);
    EXPECT_EQ((std::vector<Rectf>{Rectf(8, 20, 42, 33)}), QuadRects());
}

TEST_F(GUIStyleTest, ColoursMultiplyAndTheDisabledGUIDrawsAtHalfAlphaWithoutCursorOrSelection)
{
    SetGUIColors(ColorRGBAf(1, 0.5f, 1, 1), ColorRGBAf(0.5f, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    const UTF16String text = Text("AAA", storage);
    const ColorRGBAf white(1, 1, 1, 1);
    style.DrawWithTextSelection(Rectf(0, 0, 100, 20), text, nullptr, false, false, false, true, false, 0, 2, white, white);
    ASSERT_EQ(2u, QuadRects().size()) << "background and selection";
    EXPECT_EQ(ColorRGBA32(128, 128, 255, 255), draws[0].color);
    EXPECT_EQ(ColorRGBA32(255, 128, 255, 255), draws[1].color) << "selection colour x GUI colour";
    EXPECT_EQ(1u, TextDraws());

    draws.clear();
    SetGUIEnabled(false);
    style.DrawWithTextSelection(Rectf(0, 0, 100, 20), text, nullptr, false, false, false, true, false, 0, 2, white, white);
    style.DrawWithTextSelection(Rectf(0, 0, 100, 20), text, nullptr, false, false, false, true, true, 0, 2, white, white);
    style.DrawCursor(Rectf(0, 0, 100, 20), text, nullptr, 1, white);
    ASSERT_EQ(2u, QuadRects().size()) << "the two backgrounds only";
    EXPECT_EQ(ColorRGBA32(128, 128, 255, 128), draws[0].color);
    EXPECT_EQ(2u, TextDraws());
    const ColorRGBAf textColor = GetGUITextMaterial()->GetColor(FastPropertyName("_Color"));
    EXPECT_FLOAT_EQ(0.5f, textColor.a) << "text at half alpha";
    EXPECT_FLOAT_EQ(0.0f, textColor.r) << "black text";
}

TEST_F(GUIStyleTest, CursorsAndSelectionsFollowTheTextInsideThePadding)
{
    style.normal.background = PPtr<Texture2D>();
    style.padding = EdgeOffsets{2, 2, 3, 3};
    const ColorRGBAf white(1, 1, 1, 1);
    // Lines "AAA", "AA", "A": cursor 1 is at (9, 0) and cursor 8 at (9, 20) from the content's corner (12, 23).
    const UTF16String text = Text("AAA\nAA\nA", storage);
    const Rectf rect(10, 20, 200, 100);
    EXPECT_EQ(Vector2f(21, 43), style.GetCursorPixelPosition(rect, text, nullptr, 8));
    EXPECT_EQ(5, style.GetCursorStringIndex(rect, text, nullptr, Vector2f(22, 34)));

    style.DrawWithTextSelection(rect, text, nullptr, false, false, false, true, false, 8, 1, white, white);
    EXPECT_EQ((std::vector<Rectf>{Rectf(21, 23, 187, 10), Rectf(12, 33, 196, 10), Rectf(12, 43, 10, 10)}), QuadRects());

    draws.clear();
    style.DrawWithTextSelection(rect, text, nullptr, false, false, false, true, false, 1, 2, white, white);
    style.DrawCursor(rect, text, nullptr, 4, white);
    EXPECT_EQ((std::vector<Rectf>{Rectf(21, 23, 10, 10), Rectf(12, 33, 1, 10)}), QuadRects());

    // Composition: an underline 1 high at 0.95 of each line (snapped to whole pixels by the
    // drawer) from cursor 1 to cursor 5, then a cursor at 5.
    draws.clear();
    style.padding = EdgeOffsets{};
    const UTF16String composed = Text("AAA\nAA", storage);
    style.DrawWithTextSelection(Rectf(0, 0, 100, 50), composed, nullptr, false, false, false, true, true, 1, 5, white, white);
    EXPECT_EQ((std::vector<Rectf>{Rectf(9, 9, 92, 1), Rectf(0, 19, 10, 1), Rectf(9, 10, 1, 10)}), QuadRects());

    // A cursor after the last character, past the right edge, is drawn one pixel further left.
    draws.clear();
    const UTF16String three = Text("AAA", storage);
    style.DrawWithTextSelection(Rectf(0, 0, 20, 30), three, nullptr, false, false, false, true, false, 3, 3, white, white);
    style.DrawWithTextSelection(Rectf(0, 0, 20, 30), three, nullptr, false, false, false, true, false, 2, 2, white, white);
    EXPECT_EQ((std::vector<Rectf>{Rectf(26, 0, 1, 10), Rectf(18, 0, 1, 10)}), QuadRects());
}

TEST_F(GUIStyleTest, ImagesAreFittedAndPlacedByTheAlignment)
{
    style.normal.background = PPtr<Texture2D>();
    Texture2D* image = MakeTexture(20, 10);
    struct Case
    {
        int position, alignment;
        Rectf rect;
        Rectf expected;
    };
    const Case cases[] = {
        {2, 4, Rectf(0, 0, 100, 100), Rectf(40, 45, 20, 10)},   // centred both ways
        {2, 9, Rectf(0, 0, 100, 100), Rectf(0, 0, 20, 10)},     // outside 0 to 8: top left
        {2, 8, Rectf(0, 0, 100, 100), Rectf(80, 90, 20, 10)},
        {2, 0, Rectf(0, 0, 10, 100), Rectf(0, 0, 10, 5)},     // shrunk to fit, never grown
        {0, 0, Rectf(0, 0, 100, 100), Rectf(0, 0, 20, 10)},   // beside an empty text
    };
    for (const Case& c : cases)
    {
        draws.clear();
        style.imagePosition = c.position;
        style.alignment = c.alignment;
        style.Draw(c.rect, empty, image, false, false, false, false);
        EXPECT_EQ((std::vector<Rectf>{c.expected}), QuadRects()) << c.position << " " << c.alignment;
    }
}

TEST_F(GUIStyleTest, MeasuresContentPlusPadding)
{
    style.padding = EdgeOffsets{2, 3, 4, 5};
    const UTF16String text = Text("AAA", storage);
    EXPECT_EQ(Vector2f(5, 19), style.CalcSize(empty, nullptr)) << "an empty text is one line high";
    EXPECT_EQ(Vector2f(32, 19), style.CalcSize(text, nullptr));
    Texture2D* image = MakeTexture(20, 30);
    EXPECT_EQ(Vector2f(52, 39), style.CalcSize(text, image)) << "image left of the text";
    style.fixedWidth = 50;
    EXPECT_EQ(Vector2f(50, 19), style.CalcSize(text, nullptr));
    style.fixedHeight = 7;
    EXPECT_EQ(Vector2f(50, 7), style.CalcSize(text, nullptr));
    style.fixedWidth = style.fixedHeight = 0;

    float minWidth = 0, maxWidth = 0;
    const UTF16String longText = Text("AAAAAAAAAA", storage);
    style.CalcMinMaxWidth(longText, nullptr, minWidth, maxWidth);
    EXPECT_EQ(95, minWidth);
    EXPECT_EQ(95, maxWidth);
    style.wordWrap = true;
    style.CalcMinMaxWidth(longText, nullptr, minWidth, maxWidth);
    EXPECT_EQ(37, minWidth) << "wrapped: 32 plus padding";
    EXPECT_EQ(95, maxWidth);

    // "AAAA AAAA" wraps in 45 pixels of content: two lines.
    const UTF16String words = Text("AAAA AAAA", storage);
    EXPECT_EQ(29, style.CalcHeight(words, nullptr, 50));
    EXPECT_EQ(19, style.CalcHeight(words, nullptr, 200));
    EXPECT_EQ(10, style.GetLineHeight());
}

TEST_F(GUIStyleTest, FontsFallBackToTheDefaultThenToTheBuiltinFont)
{
    Font* other = fonts.LoadFont(FontTestSupport::RectFontHex(0, 0));
    EXPECT_EQ(font, style.GetFont());
    style.font = PPtr<Font>();
    SetGUIDefaultFont(other);
    EXPECT_EQ(other, style.GetFont());
    // No built-in font here: null for the default, and a report for every style that needs one.
    SetGUIDefaultFont(nullptr);
    EXPECT_EQ(0, GetGUIDefaultFont().GetInstanceID());
    EXPECT_EQ(nullptr, style.GetFont());
    EXPECT_EQ(0, style.GetLineHeight());
    EXPECT_EQ(2, console.Count("Couldn't load default font or font material!"));
}

TEST_F(GUIStyleTest, TextIsDrawnAtItsOriginInsideThePaddingAndClippedWhenItOverflows)
{
    style.normal.background = PPtr<Texture2D>();
    style.padding = EdgeOffsets{2, 2, 3, 3};
    Texture2D* image = MakeTexture(20, 10);
    const UTF16String text = Text("AAAAAAAAAA", storage);   // 90 x 10
    const Vector3f viewBefore = GetGfxDevice().GetViewMatrix().GetPosition();
    // A text shader with a main texture, as the built-in one has.
    const std::string pass = " Pass { Cull Off SetTexture [_MainTex] { combine texture * primary } }";
    GetGUITextMaterial()->SetShader(MakeShader(
        Named("Test/GUIText",
              "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _Color (\"Color\", Color) = (1,1,1,1) } SubShader {" + pass + " }")));

    // Image left of the text, both inside the content rectangle (12, 23, 196, 94).
    style.Draw(Rectf(10, 20, 200, 100), text, image, false, false, false, false);
    ASSERT_EQ(2u, draws.size());
    EXPECT_TRUE(draws[0].text);
    EXPECT_EQ(Vector3f(12 + 20 + 1, 23, 0), draws[0].viewPosition) << "after the image and a pixel";
    EXPECT_EQ(Rectf(12, 23, 20, 10), draws[1].rect);
    EXPECT_EQ(Rectf(0, 0, 1000, 1000), draws[0].clip) << "no clipping asked for";
    EXPECT_EQ(viewBefore, GetGfxDevice().GetViewMatrix().GetPosition());
    EXPECT_EQ(font->GetTexture(), GetGUITextMaterial()->GetTexture(FastPropertyName("_MainTex")));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), GetGUITextMaterial()->GetColor(FastPropertyName("_Color")));

    // Text only, centred in a content rectangle it overflows: clipped to it, then restored.
    draws.clear();
    style.imagePosition = 3;
    style.alignment = 4;
    style.clipping = 1;
    style.contentOffset = Vector2f(1, 2);
    style.Draw(Rectf(10, 20, 54, 36), text, image, false, false, false, false);
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(Rectf(13, 25, 50, 30), draws[0].clip);
    // The text rectangle starts at x0 = floor(12 + (50 - 90) / 2 + 1 + 0.5) = -7 and y0 =
    // floor(23 + (30 - 10) / 2 + 2 + 0.5) = 35; centred text has its origin at its middle.
    EXPECT_EQ(Vector3f(-7 + 45, 35, 0), draws[0].viewPosition);
    EXPECT_EQ(Rectf(0, 0, 1000, 1000), GetGUIClipRect());
}
