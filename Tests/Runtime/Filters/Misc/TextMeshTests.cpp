// 3D text meshes over the hand-written rectangle font: the stored form, the mesh they build (a
// tenth of the font's units per layout unit), when they rebuild, and how their mesh reaches the
// game object's mesh renderer.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

using namespace FontTestSupport;

// With the rectangle font at character size 1: 'A' advances 0.9, 'V' 0.7, space 0.4; a line is 1
// high; (A, V) kerns -0.15.
namespace
{
class TextMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMeshTestEngineInitialized();
        TextMesh::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
        font = fonts.LoadFont(RectFontHex(0, 0));
    }
    void TearDown() override
    {
        for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
            if (Object* object = PPtr<Object>::FromInstanceID(*it).Get())
                DestroyObjectImmediate(object);
    }
    // A text mesh in the rectangle font on an active game object, with a mesh renderer when asked.
    TextMesh* MakeText(const char* text, bool withRenderer = false)
    {
        Velta::GameObject* gameObject = withRenderer ? CreateGameObject("text", "Transform", "MeshRenderer", "TextMesh", nullptr)
                                                     : CreateGameObject("text", "Transform", "TextMesh", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        TextMesh* mesh = gameObject->QueryComponent<TextMesh>();
        mesh->SetFont(font->GetInstanceID());
        mesh->SetText(text);
        return mesh;
    }
    static MeshRenderer* RendererOf(TextMesh& text)
    {
        return static_cast<MeshRenderer*>(text.GetGameObject().GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
    }
    static std::vector<Vector3f> Positions(Mesh& mesh)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        if (!positions.empty())
            mesh.GetVertices(positions.data());
        return positions;
    }

    FontFixture fonts;
    Font* font = nullptr;
    std::vector<SInt32> gameObjects;
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
}   // namespace

TEST_F(TextMeshTest, ReadsAndWritesItsFieldsWithTheAnchorBeforeTheAlignment)
{
    ObjectScope objects;
    TextMesh* text = static_cast<TextMesh*>(objects.Produce(TextMesh::GetClassIDStatic()));
    const std::string defaults = std::string("00 00 00 00 00 00 00 00")    // m_GameObject none
                                 + "00 00 00 00"                           // m_Text ""
                                 + "00 00 00 00 00 00 80 3F 00 00 80 3F"   // m_OffsetZ 0, m_CharacterSize 1, m_LineSpacing 1
                                 + "00 00 00 00"                           // m_Anchor 0, m_Alignment 0
                                 + "00 00 80 40 00 00 00 00 00 00 00 00"   // m_TabSize 4, m_FontSize 0, m_FontStyle 0
                                 + "00 00 00 00 00 00 00 00";              // m_Font none
    EXPECT_EQ(Hex(defaults.c_str()), WriteObjectBytes(*text));

    const std::string stored = std::string("00 00 00 00 00 00 00 00") + "03 00 00 00 41 56 41 00"   // "AVA", aligned
                               + "00 00 00 40 00 00 00 3F 00 00 C0 3F"   // m_OffsetZ 2, m_CharacterSize 0.5, m_LineSpacing 1.5
                               + "07 00 02 00"                           // m_Anchor 7, m_Alignment 2
                               + "00 00 00 41 03 00 00 00 01 00 00 00"   // m_TabSize 8, m_FontSize 3, m_FontStyle 1
                               + Word(font->GetInstanceID()) + "00 00 00 00";
    EXPECT_EQ(Hex(stored.c_str()).size(), ReadObjectBytes(*text, stored));
    EXPECT_EQ("AVA", text->GetText());
    EXPECT_EQ(font, text->GetFont());
    EXPECT_EQ(Hex(stored.c_str()), WriteObjectBytes(*text));
}

TEST_F(TextMeshTest, BuildsOneQuadPerCharacterAroundTheAnchor)
{
    struct Case
    {
        const char* text;
        int anchor;
        int alignment;
        Vector3f min, max;
        Vector3f firstCorner;   // vertex 0 of the first glyph
        int triangles;
    };
    const Case cases[] = {
        // Two lines at the middle centre: the pen starts one line up, the block spans -W/2..W/2, -h..h.
        {"AV\nA", 4, 0, {-0.8f, -1, 2}, {0.8f, 1, 2}, {-0.8f, 1.1f, 2}, 3},
        {"AV\nA", 8, 0, {-1.6f, 0, 2}, {0, 2, 2}, {-1.6f, 2.1f, 2}, 3},
        // Anchors outside 0 to 8 act as the upper left.
        {"AV\nA", 9, 0, {0, -2, 2}, {1.6f, 0, 2}, {0, 0.1f, 2}, 3},
        {"AV\nA", -3, 0, {0, -2, 2}, {1.6f, 0, 2}, {0, 0.1f, 2}, 3},
        // Trailing spaces do not widen a line: right-aligned "A" sits at the end of "AV".
        {"A  \nAV", 0, 2, {0, -2, 2}, {1.6f, 0, 2}, {0.7f, 0.1f, 2}, 3},
        // A closing line feed adds no line.
        {"A\n", 4, 0, {-0.45f, -0.5f, 2}, {0.45f, 0.5f, 2}, {-0.45f, 0.6f, 2}, 1},
    };
    for (const Case& c : cases)
    {
        TextMesh* text = MakeText("");
        text->SetOffsetZ(2);
        text->SetAnchor(c.anchor);
        text->SetAlignment(c.alignment);
        text->SetText(c.text);
        Mesh& mesh = *text->GetMesh();
        const std::string what = std::string(c.text) + " anchor " + std::to_string(c.anchor);
        ASSERT_EQ(4 * strlen(c.text), mesh.GetVertexCount()) << what;
        EXPECT_EQ((UInt32)c.triangles, mesh.GetTotalTriangleCount() / 2) << what;
        EXPECT_EQ(1u, mesh.GetSubMeshCount()) << what;
        ExpectNear(c.min, mesh.GetBounds().GetMin(), what + " min");
        ExpectNear(c.max, mesh.GetBounds().GetMax(), what + " max");
        ExpectNear(c.firstCorner, Positions(mesh)[0], what + " first corner");
    }
}

TEST_F(TextMeshTest, AnEmptyTextIsAnEmptyMeshAtTheOffset)
{
    TextMesh* text = MakeText("A");
    text->SetOffsetZ(3);
    text->SetAnchor(8);
    text->SetText("");
    Mesh& mesh = *text->GetMesh();
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_EQ(0u, mesh.GetTotalTriangleCount());
    EXPECT_EQ(Vector3f(0, 0, 3), mesh.GetBounds().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), mesh.GetBounds().m_Extent);
}

TEST_F(TextMeshTest, RebuildsOnlyWhenTheTextOrFontChanges)
{
    TextMesh* text = MakeText("AV");
    Mesh* mesh = text->GetMesh();
    text->SetAnchor(8);   // not applied until a rebuild
    text->SetText("AV");
    text->SetFont(font->GetInstanceID());
    ExpectNear(Vector3f(0, -1, 0), mesh->GetBounds().GetMin(), "unchanged text and font");
    text->SetText("AVA");
    EXPECT_EQ(mesh, text->GetMesh());
    EXPECT_EQ(12u, mesh->GetVertexCount());
    ExpectNear(Vector3f(-2.5f, 0, 0), mesh->GetBounds().GetMin(), "new text");

    // A font changed in place rebuilds every text mesh; one just read from a file does not.
    text->SetCharacterSize(2);
    font->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    ExpectNear(Vector3f(-2.5f, 0, 0), mesh->GetBounds().GetMin(), "font read from a file");
    font->AwakeAfterLoad(kAwakeFromCreation);
    ExpectNear(Vector3f(-5, 0, 0), mesh->GetBounds().GetMin(), "font changed in place");
}

TEST_F(TextMeshTest, ALongTextIsCutSoItsIndicesStayWithin16Bits)
{
    TextMesh* text = MakeText(std::string(20000, 'A').c_str());
    Mesh& mesh = *text->GetMesh();
    EXPECT_EQ(4u * 16382u, mesh.GetVertexCount());
    EXPECT_EQ(2u * 16382u, mesh.GetTotalTriangleCount());
    EXPECT_TRUE(mesh.CheckIndexRange(mesh.GetVertexCount()));
}

TEST_F(TextMeshTest, TheGameObjectsMeshRendererDrawsTheTextsMesh)
{
    // A renderer already there when the text mesh wakes.
    TextMesh* first = MakeText("A", true);
    EXPECT_EQ(first->GetMesh(), RendererOf(*first)->GetSharedMesh().Get());

    // A renderer added later.
    TextMesh* later = MakeText("V");
    std::string error;
    ASSERT_NE(nullptr, AddComponentByName(later->GetGameObject(), "MeshRenderer", &error)) << error;
    EXPECT_EQ(later->GetMesh(), RendererOf(*later)->GetSharedMesh().Get());
}

TEST_F(TextMeshTest, AnInactiveTextIsBuiltOnlyWhenItsTextIsSet)
{
    Velta::GameObject* gameObject = CreateGameObject("inactive", "Transform", "MeshRenderer", nullptr);
    gameObjects.push_back(gameObject->GetInstanceID());
    gameObject->Deactivate(0);
    std::string error;
    TextMesh* text = static_cast<TextMesh*>(AddComponentByName(*gameObject, "TextMesh", &error));
    ASSERT_NE(nullptr, text) << error;
    EXPECT_EQ(nullptr, RendererOf(*text)->GetSharedMesh().Get());
    text->SetFont(font->GetInstanceID());
    text->SetText("AV");
    EXPECT_EQ(8u, text->GetMesh()->GetVertexCount());
}

TEST_F(TextMeshTest, DestroyingTheTextDestroysItsMesh)
{
    TextMesh* text = MakeText("A");
    const SInt32 meshID = text->GetMesh()->GetInstanceID();
    DestroyObjectImmediate(&text->GetGameObject());
    EXPECT_EQ(nullptr, PPtr<Mesh>::FromInstanceID(meshID).Get());
}

TEST_F(TextMeshTest, AMeshDestroyedByOthersIsMadeAgainAndNeverDestroyedTwice)
{
    // A script can find the hidden mesh and destroy it; the text builds a new one on its next
    // change and hands that to its renderer.
    TextMesh* text = MakeText("A", true);
    const SInt32 first = text->GetMesh()->GetInstanceID();
    DestroyObjectImmediate(text->GetMesh());
    text->SetText("AV");
    Mesh* again = text->GetMesh();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(first, again->GetInstanceID());
    EXPECT_EQ(8u, again->GetVertexCount());
    EXPECT_EQ(again, RendererOf(*text)->GetSharedMesh().Get());

    // Destroyed again, then the text itself: its destructor finds no mesh to destroy.
    DestroyObjectImmediate(again);
    DestroyObjectImmediate(&text->GetGameObject());
}

TEST_F(TextMeshTest, SizeOverridesOnAStaticFontAreReportedAndIgnored)
{
    TextMesh* text = MakeText("");
    text->SetFontSize(20);
    ExpectReport expected("Font size and style overrides are only supported for dynamic fonts.");
    text->SetText("A");
    EXPECT_EQ(4u, text->GetMesh()->GetVertexCount());
    ExpectNear(Vector3f(0.9f, 0, 0), text->GetMesh()->GetBounds().GetMax(), "advance at the font's own size");
}
