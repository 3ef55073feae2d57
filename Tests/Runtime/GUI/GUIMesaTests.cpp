// GUI drawing on real Mesa (the host's headless context) into a 64 x 64 render texture: a
// bordered texture cut by a pushed clip, drawn with the built-in clip shader's text, checked
// exactly against the frame it must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/BuiltinResourcesOfTheBuild.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/GUIOnMesaState.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
// Side of the screen and of the target in pixels. The rectangles, the pixel checks and the 64 rows
// of 64 characters in the references are worked out for this size, so it can't be changed alone.
const int kSize = 64;

// A file that can't be opened gives an empty string, and no failure is reported here.
std::string ReadContent(const char* name)
{
    std::ifstream file(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Shaders/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class GUIOnMesa : public ::testing::Test
{
protected:
    // Declared first, so it is destroyed after all the other members, which may need the context.
    MesaContext mesa;
    // Borrowed from mesa, which owns the device; valid from SetUp until the context is stopped.
    GfxDeviceGLES* device = nullptr;
    ScriptMapper* mapper = nullptr;
    SquareScreen screen{kSize};
    ProducedObjects objects;
    RenderTexture* target = nullptr;

    void SetUp() override
    {
        EnsureEngineCoreInitialized();
        // The class registry outlives a single test, so the classes are registered only if no
        // earlier test in the process has done it. The Shader record stands for all of them.
        if (FindClassRecord(Shader::GetClassIDStatic()) == nullptr)
        {
            RegisterAllClasses();
            InitializeAllClasses();
        }
        // An ASSERT inside a helper returns from that helper only; the wrapper makes SetUp stop as
        // well, before it uses a device that isn't there.
        ASSERT_NO_FATAL_FAILURE(StartGUIOnMesa(mesa, screen, mapper));
        device = mesa.device.get();

        target = SetUpSquareTarget(objects.Produce<RenderTexture>(), kSize);
        // Half grey is 128 in an 8-bit channel (0.5 * 255 = 127.5, rounded up), the value the
        // tests expect wherever nothing was drawn.
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        ASSERT_NO_FATAL_FAILURE(ActivateClearedTarget(*device, target, kSize, grey));
    }
    void TearDown() override
    {
        // The target must no longer be the active one when it is released further down.
        RenderTexture::SetActive(nullptr);
        // The clip state, the clip rectangle and the screen interface are global and would carry
        // over into the next test.
        InitGUIClipState();
        SetGUIClipRect(Rectf(0, 0, 0, 0));
        SetScreenManagerInterface(nullptr);
        // The newest goes first: a test owns its texture, then the material, then the shader, so
        // the shader is destroyed first and the texture last. All this happens while the device
        // still runs.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroySingleObject(PPtr<Object>::FromInstanceID(*it).Get());
        // The ID stays 0 in a test that stores no clip texture, and the null check then skips
        // this.
        if (Object* clip = PPtr<Object>::FromInstanceID(clipTextureID).Get())
            DestroySingleObject(clip);
        // The objects are destroyed by now, so the GUI code has to drop what it remembers of them,
        // or the next test would draw with dead textures and materials.
        ForgetGUIClipResources();
        ForgetGUITextureMaterial();
        // Assigning an empty set lets go of the render texture while the context is still there;
        // only then is the context stopped.
        objects = ProducedObjects();
        StopGUIOnMesa(mesa, mapper);
    }

    // Marks an object for destruction in TearDown and hands the same pointer back, so it can be
    // wrapped round the call that makes the object. Null is passed through unrecorded, and the
    // caller checks for it.
    template<class T> T* Own(T* object)
    {
        if (object != nullptr)
            owned.push_back(object->GetInstanceID());
        return object;
    }
    // 8 x 8: a two-texel blue frame around green, so borders of 2 keep their pixels at any size.
    Texture2D* MakeFramedTexture()
    {
        Texture2D* texture = Own(ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns one.
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
        uint8_t* texels = texture->GetRawImageData();
        for (int i = 0; i < 64; ++i)
        {
            // The texels lie row by row, eight to a row: i = 17 is (1, 2) and belongs to the blue
            // frame, i = 19 is (3, 2) and is green.
            const int x = i % 8, y = i / 8;
            const bool frame = x < 2 || y < 2 || x >= 6 || y >= 6;
            // Alpha is 255 throughout, so any grey showing through comes from the vertex colour or
            // the shader and not from the texture.
            const uint8_t texel[4] = {0, uint8_t(frame ? 0 : 255), uint8_t(frame ? 255 : 0), 255};
            std::copy(texel, texel + 4, texels + i * 4);
        }
        // Without point filtering blue and green would blend where they meet once the texture is
        // stretched, and the checks allow a channel to be off by only 1.
        texture->SetFilterMode(GLTextureSettings::kFilterPoint);
        texture->SetWrapMode(GLTextureSettings::kWrapClamp);
        // The texels above were written to the texture's own memory; this call passes them on to
        // the device.
        texture->UpdateImageData();
        return texture;
    }
    // IDs in the order of Own. They are looked up again in TearDown, so no pointer is kept across
    // the test.
    std::vector<SInt32> owned;
    // Kept apart from owned, since the GUI clip code also remembers this texture and has to forget
    // it once it is destroyed.
    SInt32 clipTextureID = 0;

    // The built-in resources from the Data folder the build wrote, with the built-in font.
    void UseBuiltinResourcesOfTheBuild(PathNamePersistentManager& manager);
    // TearDown doesn't call this. A test that calls UseBuiltinResourcesOfTheBuild calls it at its
    // own end, while its manager is still in scope.
    void ForgetBuiltinResources();
};

// Pixel (x, y) of a frame read back bottom row first, with y counted from the top.
const uint8_t* PixelFromTop(const std::vector<uint8_t>& top, int x, int y) { return &top[((size_t)y * kSize + x) * 4]; }

TEST_F(GUIOnMesa, ABorderedTextureIsCutByAPushedClip)
{
    Texture2D* texture = MakeFramedTexture();
    Velta::Material* material = Own(Velta::Material::CreateMaterialFromShaderText(ReadContent("Internal-GUITextureClip.shader"), 0));
    ASSERT_NE(nullptr, material);
    // The shader made from the text is an object of its own, so it is owned separately from the
    // material.
    Own(material->GetShader());
    Texture2D* clipTexture = InitializeGUIClipTexture();
    ASSERT_NE(nullptr, clipTexture);
    clipTextureID = clipTexture->GetInstanceID();

    // The clip keeps x 0 to 32 of the screen; the texture spans x and y 8 to 56.
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // Push and Pop nest inside Begin and End, and each Push needs its Pop before End. The draw has
    // to come between them to be cut.
    GUIClip::Push(repaint, repaint.type, Rectf(0, 0, 32, 64), Vector2f(0, 0), Vector2f(0, 0), false);
    // With borders of 2 on all sides only the middle 4 x 4 texels stretch, to 44 x 44 pixels; the
    // frame stays 2 pixels wide.
    DrawGUITexture(Rectf(8, 8, 48, 48), texture, Rectf(0, 0, 1, 1), 2, 2, 2, 2, ColorRGBA32(128, 128, 128, 255), material);
    GUIClip::Pop(repaint, repaint.type);
    GUIClip::End(repaint.type);

    const std::vector<uint8_t> image = ReadTargetTopFirst(*device, kSize, "gui-bordered-texture-clipped");
    // PixelFromTop indexes without a check, so an empty image must stop the test here.
    ASSERT_FALSE(image.empty());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t want[4] = {128, 128, 128, 255};
            // Where the texture (8 to 56) and the clip (0 to 32) overlap: columns 8 to 31 and rows
            // 8 to 55, 24 x 48 pixels. Everything else must still be the cleared grey.
            if (x >= 8 && x < 32 && y >= 8 && y < 56)
            {
                // There is no test for the right border: it would lie at x 54 and 55, which the
                // clip cuts away.
                const bool frame = x < 10 || y < 10 || y >= 54;
                // Colour 128 doubled is white: the texel shows as it is.
                want[0] = 0;
                want[1] = frame ? 0 : 255;
                want[2] = frame ? 255 : 0;
            }
            const uint8_t* p = PixelFromTop(image, x, y);
            // One step of difference is allowed for rounding. The counter stands last in the
            // condition, so it goes up only for a pixel that is off: all of those are counted, but
            // only the first six are printed.
            if ((std::abs(p[0] - want[0]) > 1 || std::abs(p[1] - want[1]) > 1 || std::abs(p[2] - want[2]) > 1) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    // GL keeps an error until it is asked for, so this one check covers the drawing calls above.
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// The GUITexture shader doubles the vertex colour's alpha as it doubles its colour: a texture in
// the component's default colour (0.5, 0.5, 0.5, 0.5) shows its opaque texels exactly, over
// nothing of the grey behind.
TEST_F(GUIOnMesa, TheDefaultHalfColourDrawsATextureOpaque)
{
    Texture2D* texture = MakeFramedTexture();
    // This shader does no clipping, so the test pushes no clip and makes no clip texture.
    Velta::Material* material = Own(Velta::Material::CreateMaterialFromShaderText(ReadContent("Internal-GUITexture.shader"), 0));
    ASSERT_NE(nullptr, material);
    Own(material->GetShader());

    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // Here alpha is 128 as well. Doubled, it reaches full opacity; taken as it is, ordinary alpha
    // blending over the grey would turn green into about (64, 192, 64), far outside the tolerance.
    // Borders of 0 stretch the whole texture evenly.
    DrawGUITexture(Rectf(8, 8, 48, 48), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(128, 128, 128, 128), material);
    GUIClip::End(repaint.type);

    const std::vector<uint8_t> image = ReadTargetTopFirst(*device, kSize, "gui-texture-default-colour");
    ASSERT_FALSE(image.empty());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t want[3] = {128, 128, 128};
            // Nothing is clipped, so the texture shows over its full 48 x 48 pixels, right border
            // included.
            if (x >= 8 && x < 56 && y >= 8 && y < 56)
            {
                // 8 texels over 48 pixels: the frame's two texels are 12 pixels wide.
                const bool frame = x < 20 || y < 20 || x >= 44 || y >= 44;
                want[0] = 0;
                want[1] = frame ? 0 : 255;
                want[2] = frame ? 255 : 0;
            }
            const uint8_t* p = PixelFromTop(image, x, y);
            if ((std::abs(p[0] - want[0]) > 1 || std::abs(p[1] - want[1]) > 1 || std::abs(p[2] - want[2]) > 1) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// A texture whose size is no power of two goes to the device twice: scaled up to 64 x 32 and
// padded (its pixels at the bottom left). The padding's texture-coordinate scale belongs to the
// padded copy: drawn over the whole target, the texture shows whole, each quadrant in its place.
TEST_F(GUIOnMesa, ATextureWhoseSizeIsNoPowerOfTwoDrawsWhole)
{
    Texture2D* texture = Own(ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    // Both sides are even, so the quadrants split exactly at texel 24 across and 12 up.
    const int width = 48, height = 24;
    ASSERT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
    // Texel rows from the bottom: red bottom left, green bottom right, blue top left, white top right.
    const uint8_t quadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The row picks the pair and the column the side: texel (30, 5) gives 0 * 2 + 1 = 1,
            // green, and texel (10, 20) gives 1 * 2 + 0 = 2, blue.
            const uint8_t* texel = quadrants[(y >= height / 2) * 2 + (x >= width / 2)];
            std::copy(texel, texel + 4, texels + ((size_t)y * width + x) * 4);
        }
    texture->SetFilterMode(GLTextureSettings::kFilterPoint);
    texture->SetWrapMode(GLTextureSettings::kWrapClamp);
    texture->UpdateImageData();
    Velta::Material* material = Own(Velta::Material::CreateMaterialFromShaderText(ReadContent("Internal-GUITextureClip.shader"), 0));
    ASSERT_NE(nullptr, material);
    Own(material->GetShader());
    Texture2D* clipTexture = InitializeGUIClipTexture();
    ASSERT_NE(nullptr, clipTexture);
    clipTextureID = clipTexture->GetInstanceID();

    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // The clip covers the whole target and cuts nothing; it is there because the material uses the
    // clip shader.
    GUIClip::Push(repaint, repaint.type, Rectf(0, 0, kSize, kSize), Vector2f(0, 0), Vector2f(0, 0), false);
    // The texture fills 48 of 64 and 24 of 32 texels of the padded copy, a scale of 3/4 both ways.
    // Applied to the scaled-up copy by mistake, that factor would show only three quarters of the
    // texture, and the colours would change near pixel 43 instead of 32.
    DrawGUITexture(Rectf(0, 0, kSize, kSize), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(128, 128, 128, 255), material);
    GUIClip::Pop(repaint, repaint.type);
    GUIClip::End(repaint.type);

    const std::vector<uint8_t> image = ReadTargetTopFirst(*device, kSize, "gui-texture-not-power-of-two");
    ASSERT_FALSE(image.empty());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Here y counts from the top, while the texel rows above count from the bottom, so the
            // comparison is turned round: pixel (40, 10) gives 1 * 2 + 1 = 3, the white top right.
            const uint8_t* want = quadrants[(y < kSize / 2) * 2 + (x >= kSize / 2)];
            const uint8_t* p = PixelFromTop(image, x, y);
            if ((std::abs(p[0] - want[0]) > 1 || std::abs(p[1] - want[1]) > 1 || std::abs(p[2] - want[2]) > 1) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << " " << (int)p[3];
        }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

void GUIOnMesa::UseBuiltinResourcesOfTheBuild(PathNamePersistentManager& manager)
{
    // The order matters: the font is one of these resources, so it can get its material only once
    // they are installed.
    InstallBuiltinResourcesOfTheBuild(manager);
    SetRenderManagerWindowRect(0, 0, kSize, kSize);
    GiveTheBuiltinFontItsMaterial();
}

void GUIOnMesa::ForgetBuiltinResources() { ForgetBuiltinResourcesOfTheBuild(); }

// "Hi" in the built-in font, white on grey, centred on a 64 x 64 target in whole pixels. Each
// row of the reference is one row of the frame from the top: '#' ink (every channel 220 or
// more), '.' untouched background (exactly 128), '+' anything from the glyphs' soft edges.
const char* const kHiReference[] = {
    // clang-format off
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+.............................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+########+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    ".........................+#+....+#+..+#.........................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    // clang-format on
};

TEST_F(GUIOnMesa, AGUITextInTheBuiltinFontMatchesItsReference)
{
    // Declared before all that uses the resources, and still alive when they are forgotten at the
    // end of the test.
    PathNamePersistentManager manager;
    ASSERT_NO_FATAL_FAILURE(UseBuiltinResourcesOfTheBuild(manager));

    Velta::GameObject* gameObject = CreateGameObject("label", "Transform", "GUIText", nullptr);
    // The position is a fraction of the drawing rectangle: 0.5 of 64 pixels is 32, the middle of
    // the target both ways.
    gameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    GUIText* text = gameObject->QueryComponent<GUIText>();
    text->SetText("Hi");
    // Anchors the text by its middle. The glyphs take columns 25 to 38 of the reference, which
    // leaves 25 free columns on either side.
    text->SetAnchor(4);
    text->SetAlignment(1);
    Font* font = nullptr;
    Velta::Material* material = nullptr;
    // No font was set on the text, so the built-in one has to come back. Checking it before the
    // draw tells a wrong font apart from wrong drawing, which the pixel comparison alone could
    // not.
    ASSERT_TRUE(text->GetFontAndMaterial(font, material));
    EXPECT_STREQ("Arial.ttf", font->GetName());
    text->RenderGUIElement(Rectf(0, 0, kSize, kSize));
    const Rectf screenRect = text->GetScreenRect(Rectf(0, 0, kSize, kSize));

    const std::vector<uint8_t> image = ReadTargetTopFirst(*device, kSize, "guitext-builtin-font");
    ASSERT_FALSE(image.empty());
    std::string rows;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = PixelFromTop(image, x, y);
            // The background must match exactly, so a soft edge that is only one step brighter
            // than the grey already counts as '+'. This is stricter than the tolerance of 1 in the
            // texture tests.
            const bool background = p[0] == 128 && p[1] == 128 && p[2] == 128;
            const bool ink = p[0] >= 220 && p[1] >= 220 && p[2] >= 220;
            rows += background ? '.' : ink ? '#' : '+';
        }
        // The line breaks let the test library show a mismatch as a difference row by row instead
        // of two strings of 4096 characters.
        rows += '\n';
    }
    // Any value of the variable, even an empty one, prints the frame as it was drawn, in the
    // characters of the reference, so it can be compared by eye or taken over as a new reference.
    if (getenv("VELTA_PRINT_REFERENCE"))
        printf("%s", rows.c_str());
    std::string reference;
    for (const char* row : kHiReference)
        reference += std::string(row) + "\n";
    EXPECT_EQ(reference, rows);
    // Ink lies inside the text's own screen rectangle (y up).
    EXPECT_GT(screenRect.width, 0);
    EXPECT_GT(screenRect.height, 0);
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);

    // The text goes before the resources, because it draws with their font.
    DestroyObjectImmediate(gameObject);
    ForgetBuiltinResources();
}
}   // namespace

namespace
{
// A style drawn the way a button is: the 8 x 8 framed texture stretched with borders of 2 over
// (8, 16, 48, 32), "Hi" centred in white in the built-in font. Each row is one row of the frame
// from the top: 'B' frame blue, 'G' green, '#' ink (every channel 220 or more), '.' untouched
// grey, '+' anything else (the glyphs' soft edges).
const char* const kButtonReference[] = {
    // clang-format off
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "........BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB........",
    "........BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+########+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGG+#+GGGG+#+GG+#GGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGBB........",
    "........BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB........",
    "........BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB........",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    // clang-format on
};

TEST_F(GUIOnMesa, AStyleDrawsItsBackgroundAndCentredTextInTheBuiltinFont)
{
    PathNamePersistentManager manager;
    ASSERT_NO_FATAL_FAILURE(UseBuiltinResourcesOfTheBuild(manager));
    Texture2D* background = MakeFramedTexture();
    Texture2D* clipTexture = InitializeGUIClipTexture();
    ASSERT_NE(nullptr, clipTexture);
    // Stored before the draw, so the clip texture is destroyed in TearDown even if a later
    // assertion ends the test.
    clipTextureID = clipTexture->GetInstanceID();

    GUIStyle style;
    style.normal.background = PPtr<Texture2D>(background);
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    // The same borders as in the clipped texture test: the frame keeps its 2 pixels, here rows 16,
    // 17, 46 and 47 and columns 8, 9, 54 and 55.
    style.border = EdgeOffsets{2, 2, 2, 2};
    // Centres the text in the style's rectangle. The middle of (8, 16, 48, 32) is (32, 32), the
    // middle of the target too, so the letters fall in columns 25 to 38 as they do in the GUIText
    // test.
    style.alignment = 4;
    // Half the background colour: the GUI shaders double the vertex colour.
    SetGUIColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1), ColorRGBAf(1, 1, 1, 1));
    std::vector<UInt16> units = {'H', 'i'};
    const UTF16String text(units.data(), (int)units.size());

    // Text meshes draw through the mesh drawing the mesh renderer installs at start-up.
    const DrawUtilServices savedDrawing = GetDrawUtilServices();
    // Both sets of services are global and are replaced by the next call, so they are saved here
    // and put back at the end.
    const BatchRendererServices savedBatching = GetBatchRendererServices();
    MeshRenderer::PostInitializeClass();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // No clip is pushed, so only the one from Begin applies. With all four flags false the style
    // draws its normal look, the only one set up above.
    style.Draw(Rectf(8, 16, 48, 32), text, nullptr, false, false, false, false);
    GUIClip::End(repaint.type);
    // Fetched after the draw, which has used them by then. Own sees to it that both are destroyed
    // in TearDown, before the GUI code is told to forget them.
    Own(GetGUIClipMaterial());
    Own(GetGUITextMaterial());

    const std::vector<uint8_t> image = ReadTargetTopFirst(*device, kSize, "guistyle-button");
    ASSERT_FALSE(image.empty());
    std::string rows;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = PixelFromTop(image, x, y);
            const bool grey = p[0] == 128 && p[1] == 128 && p[2] == 128;
            // The background colours have to match exactly. The texture is point filtered and its
            // borders keep their size, so no pixel mixes blue and green, and a '+' can come only
            // from the edge of a glyph.
            const bool blue = p[0] == 0 && p[1] == 0 && p[2] == 255;
            const bool green = p[0] == 0 && p[1] == 255 && p[2] == 0;
            const bool ink = p[0] >= 220 && p[1] >= 220 && p[2] >= 220;
            // The classes exclude each other, so the order of the tests does not matter: blue and
            // green each have a channel at 0, and ink has none below 220.
            rows += grey ? '.' : blue ? 'B' : green ? 'G' : ink ? '#' : '+';
        }
        rows += '\n';
    }
    if (getenv("VELTA_PRINT_REFERENCE"))
        printf("%s", rows.c_str());
    std::string reference;
    for (const char* row : kButtonReference)
        reference += std::string(row) + "\n";
    EXPECT_EQ(reference, rows);
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);

    // Drops the text meshes this test has left behind before the drawing services are put back and
    // the font they were made from is forgotten.
    TextMeshGenerator2::Flush();
    SetDrawUtilServices(savedDrawing);
    SetBatchRendererServices(savedBatching);
    // The style code keeps global state that outlives this test's style; it is reset so that the
    // next test doesn't start from it.
    ResetGUIStyleGlobals();
    ForgetBuiltinResources();
}
}   // namespace
