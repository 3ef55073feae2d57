// The built-in resources builder: every table row in the written file, shader errors, the
// build command.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
// Printable ASCII as glyph rectangles over an Alpha8 atlas with ink where the glyphs are.
void ExpectBuiltinFontHasGlyphs(Font& font, Object* atlasObject)
{
    // The cast does the type check: an object of another class gives null, and the ASSERT leaves
    // before the atlas is read. The same object must also be the font's own texture, so the
    // store's copy and the font's reference are one.
    Texture2D* atlas = ObjectCast<Texture2D>(atlasObject);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(static_cast<Texture*>(atlas), font.GetTexture());
    EXPECT_FALSE(font.IsGridFont());
    EXPECT_EQ(16, font.GetFontSize());
    // Printable ASCII runs from code 32 to 126, which makes 95 rectangles. 0xE9 lies outside that
    // range, so its width must be 0, while the space has a width although it has no ink.
    EXPECT_EQ(95u, font.GetCharacterRects().size());
    EXPECT_GT(font.GetLineSpacing(), 10);
    EXPECT_GT(font.GetCharacterWidth('W'), font.GetCharacterWidth('i'));
    EXPECT_GT(font.GetCharacterWidth(' '), 0);
    EXPECT_EQ(0, font.GetCharacterWidth(0xE9));
    ASSERT_EQ(256, atlas->GetDataWidth());
    ASSERT_EQ(128, atlas->GetDataHeight());
    const uint8_t* pixels = atlas->GetRawImageData();
    ASSERT_NE(nullptr, pixels);
    Rectf vert, uv;
    bool flipped;
    font.GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_GT(vert.width, 5);
    // The quad's height is signed and negative for an upright glyph, so the test asks for less
    // than -5, not more than 5.
    EXPECT_LT(vert.height, -5);
    int ink = 0;
    // The uv rectangle is in fractions of the atlas, so it is scaled by 256 and 128 to get pixel
    // bounds. Alpha8 has one byte per pixel, which makes y * 256 + x the index. The two sizes
    // asserted above keep these constants right.
    for (int y = (int)(uv.y * 128); y < (int)((uv.y + uv.height) * 128); y++)
        for (int x = (int)(uv.x * 256); x < (int)((uv.x + uv.width) * 256); x++)
            ink += pixels[y * 256 + x] > 128;
    EXPECT_GT(ink, 10);
}
bool WriteText(const std::string& text, const std::string& path) { return WriteBytesToFile(text.data(), (int64_t)text.size(), path); }

TEST(BuiltinResourcesBuilder, EveryTableRowResolvesFromTheWrittenFile)
{
    ExpectReport expected("The referenced script on this Behaviour is missing!");
    EnsureEngineClassesInitialized();
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    const int before = Object::FindAllDerivedObjects(0, nullptr, false);
    ASSERT_TRUE(BuildBuiltinResources(data, error)) << error;
    // The same number of live objects before and after shows that the build destroyed what it
    // created.
    EXPECT_EQ(Object::FindAllDerivedObjects(0, nullptr, false), before);

    PathNamePersistentManager manager;
    // The manager is a local object put in place for the whole process. The remap sends the
    // built-in file's usual name to the file just written, so the lookups below read this build's
    // output and no other.
    InstallPersistentManager(&manager);
    manager.SetPathRemap(kBuiltinResourcesFileName, data + "/velta default resources");
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    store.ClearForTests();
    store.RegisterBuiltinResources();

    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    ReportCapture reports;
    for (size_t i = 0; i < count; i++)
    {
        Object* object = store.FindResource(StringToClassID(rows[i].className), rows[i].name);
        ASSERT_NE(object, nullptr) << rows[i].name << " (" << rows[i].className << ")";
        if (ObjectCast<Shader>(object) != nullptr)
        {
            // A row has two names: the one it is looked up by and the one the object carries. For
            // shaders the source text must also come back unchanged from the file.
            EXPECT_STREQ(object->GetName(), rows[i].objectName);
            std::string text;
            ASSERT_TRUE(ReadStringFromFile(&text, GetContentFolder() + "/Shaders/" + rows[i].name)) << rows[i].name;
            EXPECT_EQ(static_cast<Shader*>(object)->GetText(), text);
        }
    }
    // The built-in game skin carries no script yet: read while playing, it says so, once.
    const std::string text = reports.GetText();
    // (Without a device the shaders read back print that they are unsupported.)
    EXPECT_NE(std::string::npos, text.find("The referenced script on this Behaviour is missing!\n")) << text;
    // The first and the last match being at one position means that the marker does not occur
    // twice, so the report was made once.
    EXPECT_EQ(text.find("(Filename"), text.rfind("(Filename")) << text;
    // The built-in materials name their shaders.
    Velta::Material* diffuse = store.GetResource<Velta::Material>("Default-Diffuse.mat");
    ASSERT_NE(diffuse, nullptr);
    Shader* diffuseShader = store.GetResource<Shader>("Normal-Diffuse.shader");
    EXPECT_EQ(diffuse->GetShaderPPtr(), diffuseShader->GetInstanceID());
    Object* font = store.FindResource(128, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial.ttf");
    // Font, atlas and material share the name Arial.ttf and are told apart by class ID alone: 128,
    // 28 and 21.
    ExpectBuiltinFontHasGlyphs(*ObjectCast<Font>(font), store.FindResource(28, "Arial.ttf"));
    // The font draws with its own material, whose main texture is the glyph atlas.
    Object* fontMaterial = store.FindResource(21, "Arial.ttf");
    ASSERT_NE(fontMaterial, nullptr);
    EXPECT_EQ(ObjectCast<Font>(font)->GetMaterialPPtr().GetInstanceID(), fontMaterial->GetInstanceID());
    Texture* atlas = static_cast<Velta::Material*>(fontMaterial)->GetTexture(FastPropertyName("_MainTex"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), store.FindResource(28, "Arial.ttf")->GetInstanceID());

    // Objects read from the file are destroyed while the store still lists their instance IDs.
    // Only then is the list cleared and the local manager uninstalled, which must happen before it
    // goes out of scope.
    for (const BuiltinResourceStore::Entry& entry : store.GetEntries())
        if (Object* object = LookupObjectByInstanceID(entry.instanceID))
            DestroySingleObject(object);
    store.ClearForTests();
    InstallPersistentManager(nullptr);
}

TEST(BuiltinResourcesBuilder, AShaderTextWithErrorsFailsWithItsMessagesAndLines)
{
    EnsureEngineClassesInitialized();
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/Broken.shader";
    ASSERT_TRUE(WriteText("Shader \"Broken\" {\n  SubShader {\n    Pass { Cull Sideways }\n  }\n}\n", path));
    std::string text, error;
    EXPECT_FALSE(LoadBuiltinShaderText(path, "Broken", text, error));
    // The bad Cull value stands on the third line of the text, so the message has to start its
    // position with the path and 3.
    EXPECT_NE(error.find(path + ":3: "), std::string::npos) << error;

    // This text parses, so only the name can make it fail. Loading the same file as "Other"
    // succeeds, which proves that.
    ASSERT_TRUE(WriteText("Shader \"Other\" { SubShader { Pass { Cull Off } } }", path));
    EXPECT_FALSE(LoadBuiltinShaderText(path, "Broken", text, error));
    EXPECT_NE(error.find("is named \"Other\""), std::string::npos) << error;
    EXPECT_TRUE(LoadBuiltinShaderText(path, "Other", text, error)) << error;
}

TEST(BuiltinResourcesBuilder, BuildCommandWritesBothFiles)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    // The quotes keep a path with spaces as one argument for the shell. The build runs in a
    // process of its own, so no engine classes are set up in this test.
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " build '" + data + "' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_TRUE(IsFileCreated(data + "/mainData"));
    EXPECT_TRUE(IsFileCreated(data + "/velta default resources"));
}
}
