// GUI elements and the GUI layer on a device over the recording GL: the stored forms of GUIText
// and GUITexture against bytes written out by hand, the lazily changed element set, depth order
// and culling mask of a layer's render, and a GUI texture's rectangle, grid and sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Hears the layer's calls in place of a real element; reports as a GUITexture to the object
// model, which only needs it to be some GUI element.
std::vector<std::string>& RenderedNames()
{
    // Outlives the single test, so SetUp empties it; tests also clear it between two renders to
    // see only the later one.
    static std::vector<std::string> names;
    return names;
}

class RecordingElement : public GUIElement
{
public:
    // The label is the same kMemBaseObject that MakeRecording allocates with.
    RecordingElement() : GUIElement(kMemBaseObject, kCreateObjectDefault) {}
    virtual int32_t GetClassID() const override { return GUITexture::GetClassIDStatic(); }
    virtual void RenderGUIElement(const Rectf& cameraRect) override
    {
        RenderedNames().push_back(std::string(GetGameObject().GetName()));
        // Keeps the rectangle the layer passed in, which shows what camera area an element is
        // asked to draw into.
        lastRect = cameraRect;
    }
    virtual Rectf GetScreenRect(const Rectf&) override { return Rectf(0, 0, 0, 0); }
    Rectf lastRect{0, 0, 0, 0};

protected:
    // Protected, so an element cannot live on the stack or be deleted directly; it goes when its
    // game object is destroyed.
    virtual ~RecordingElement() override {}
};

// Gives a 32-bit value as four hex bytes, lowest first, with a trailing space so that pieces can
// be joined. 258 becomes "02 01 00 00 ". The cast to unsigned keeps the sign of a negative value
// from being shifted in.
std::string Word(SInt32 value)
{
    char text[16];
    const UInt32 v = (UInt32)value;
    snprintf(text, sizeof(text), "%02x %02x %02x %02x ", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return text;
}

// Mirrors the layout of a vertex in the drawn buffer: 12 bytes of position, 4 of color and 8 of
// texture coordinates, 24 in all. LastVertices reinterprets raw memory as this type, so the order
// and sizes here must follow the buffer's.
struct DrawnVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

// Builds cameras and GUI elements on the shader fixture's device and remembers the game objects so
// that TearDown can remove them. The element set of GUILayer is static, which is why it is cleaned
// up on both sides of a test.
class GUIElements : public ShaderAssets
{
protected:
    void SetUp() override
    {
        ShaderAssets::SetUp();
        GUILayer::CleanupClass();
        RenderedNames().clear();
        SetRenderManagerWindowRect(0, 0, 480, 320);
        // Drops the calls made during setup, so a test sees only its own drawing.
        gl.Clear();
    }
    void TearDown() override
    {
        // Newest first. An object that is already gone resolves to null and is skipped, and all of
        // this happens before the class cleanup and the base TearDown take away what the objects
        // rely on.
        for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
            if (Object* object = PPtr<Object>::FromInstanceID(*it).Get())
                DestroyObjectImmediate(object);
        gameObjects.clear();
        GUILayer::CleanupClass();
        GUITexture::CleanupClass();
        ShaderAssets::TearDown();
    }
    Velta::GameObject* MakeObject(const char* name, const char* component, float x = 0, float y = 0, float z = 0)
    {
        // The component names are variadic and end at the nullptr. Transform is always among them,
        // as the position is set through it right after.
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", component, nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(x, y, z));
        return gameObject;
    }
    // Assembles the element by hand: RecordingElement reports GUITexture's class, so creating it
    // by class name would give a real GUITexture.
    RecordingElement* MakeRecording(const char* name, float z, UInt32 layer = 0)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        gameObject->SetLayer(layer);
        gameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, z));
        void* memory = AllocateWithLabel(sizeof(RecordingElement), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        // Placement new into labelled memory, followed by an instance ID, so that the object model
        // can own the element and destroy it like one it produced itself.
        RecordingElement* element = new (memory) RecordingElement();
        Object::AssignNewInstanceID(element);
        gameObject->AddComponentInternal(element);
        element->UpdateEnabledState(true);
        return element;
    }
    // Camera and GUILayer share one game object; tests reach the camera through the layer's.
    GUILayer* MakeLayerCamera(const char* name)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "Camera", "GUILayer", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        return gameObject->QueryComponent<GUILayer>();
    }
    // Reads the vertices through the pointer given to the latest glVertexPointer call. The memory
    // belongs to the renderer, so they are copied out at once, and count must not exceed what was
    // drawn. Without such a call the result is empty.
    std::vector<DrawnVertex> LastVertices(size_t count)
    {
        const auto pointers = gl.Named("glVertexPointer");
        if (pointers.empty())
            return {};
        const DrawnVertex* first = reinterpret_cast<const DrawnVertex*>(static_cast<uintptr_t>(pointers.back().args[3]));
        return std::vector<DrawnVertex>(first, first + count);
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture =
            Keep(ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
        return texture;
    }
    // Instance IDs and not pointers, so an object destroyed earlier can be recognized.
    std::vector<SInt32> gameObjects;
};

// Component and Behaviour parts: no game object, enabled, padding.
const char* const kBehaviourHex = "00 00 00 00 00 00 00 00 01 00 00 00 ";

TEST_F(GUIElements, GUITextureReadsAndWritesItsFieldsInStoredOrder)
{
    // Produced without a game object, which matches the zero reference at the start of
    // kBehaviourHex.
    GUITexture* fresh = ObjectCast<GUITexture>(ProduceObject(GUITexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    const std::string defaults = std::string(kBehaviourHex) + "00 00 00 00 00 00 00 00"   // m_Texture none
                                 + "00 00 00 3F 00 00 00 3F 00 00 00 3F 00 00 00 3F"      // m_Color (0.5, 0.5, 0.5, 0.5)
                                 + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"      // m_PixelInset
                                 + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";     // the four borders
    EXPECT_EQ(Hex(defaults.c_str()), WriteObjectBytes(*fresh));

    Texture2D* texture = MakeTexture(16, 16);
    // A reference is stored as eight bytes, the instance ID and then zeros. The values are chosen
    // to differ by field, so two swapped fields would show; -4 is stored as FC FF FF FF.
    const std::string stored = std::string(kBehaviourHex) + Word(texture->GetInstanceID()) + "00 00 00 00" +
                               "00 00 80 3F 00 00 00 00 00 00 80 3E 00 00 00 3F"      // m_Color (1, 0, 0.25, 0.5)
                               + "00 00 00 C2 00 00 00 C2 00 00 80 42 00 00 80 42"    // m_PixelInset (-32, -32, 64, 64)
                               + "01 00 00 00 02 00 00 00 03 00 00 00 FC FF FF FF";   // borders 1, 2, 3, -4
    // The count of bytes read must be the whole input, here 12 + 8 + 16 + 16 + 16 = 68, so a field
    // too few or too many fails even before the values are compared.
    EXPECT_EQ(Hex(stored.c_str()).size(), ReadObjectBytes(*fresh, stored));
    EXPECT_EQ(texture, fresh->GetTexture());
    EXPECT_EQ(ColorRGBAf(1, 0, 0.25f, 0.5f), fresh->GetColor());
    EXPECT_EQ(Rectf(-32, -32, 64, 64), fresh->GetPixelInset());
    // Writing back what was read must give the same bytes, which also covers the borders that are
    // not checked one by one.
    EXPECT_EQ(Hex(stored.c_str()), WriteObjectBytes(*fresh));

    const TypeTree tree = ObjectTypeTree(*fresh);
    EXPECT_EQ(1, tree.m_Version);
    struct Field
    {
        const char *name, *type;
        UInt32 flags;
    };
    const Field fields[] = {
        {"m_Texture", "PPtr<Texture>", 0x800}, {"m_Color", "ColorRGBA", 0x800}, {"m_PixelInset", "Rectf", 0}, {"m_LeftBorder", "int", 0},
        {"m_RightBorder", "int", 0},           {"m_TopBorder", "int", 0},       {"m_BottomBorder", "int", 0}};
    // The first two children come from the base classes, the game object and the enabled flag, so
    // the element's own fields start at index 2.
    ASSERT_EQ(2u + 7u, tree.m_Children.size());
    size_t i = 2;
    for (const Field& field : fields)
    {
        auto child = std::next(tree.m_Children.begin(), (long)i++);
        EXPECT_EQ(field.name, child->m_Name);
        EXPECT_EQ(field.type, child->m_Type) << field.name;
        EXPECT_EQ(field.flags, child->m_MetaFlag & 0x800u) << field.name;
    }
    // Not in gameObjects, so TearDown would not remove it.
    DestroySingleObject(fresh);
}

TEST_F(GUIElements, GUITextReadsAndWritesItsFieldsInStoredOrder)
{
    GUIText* text = ObjectCast<GUIText>(ProduceObject(GUIText::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    const std::string defaults = std::string(kBehaviourHex) + "00 00 00 00"            // m_Text ""
                                 + "00 00 00 00"                                       // m_Anchor, m_Alignment
                                 + "00 00 00 00 00 00 00 00"                           // m_PixelOffset
                                 + "00 00 80 3F 00 00 80 40"                           // m_LineSpacing 1, m_TabSize 4
                                 + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"   // m_Font, m_Material none
                                 + "00 00 00 00 00 00 00 00"                           // m_FontSize, m_FontStyle
                                 + "01";                                               // m_PixelCorrect
    EXPECT_EQ(Hex(defaults.c_str()), WriteObjectBytes(*text));

    // The string is a length of 5, five characters and three bytes of padding, which brings the
    // next field back to a multiple of four. Anchor and alignment then share four bytes as two
    // 16-bit values.
    const std::string stored = std::string(kBehaviourHex) + "05 00 00 00 48 65 6C 6C 6F 00 00 00"   // "Hello", aligned
                               + "04 00 02 00"                                                      // anchor 4, alignment 2
                               + "00 00 20 41 00 00 A0 C0"                                          // offset (10, -5)
                               + "00 00 00 40 00 00 00 41"                                          // spacing 2, tab 8
                               + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" + "0C 00 00 00 01 00 00 00" + "00";
    EXPECT_EQ(Hex(stored.c_str()).size(), ReadObjectBytes(*text, stored));
    EXPECT_EQ("Hello", text->GetText());
    EXPECT_EQ(12, text->GetFontSize());
    EXPECT_EQ(1, text->GetFontStyle());
    EXPECT_EQ(Hex(stored.c_str()), WriteObjectBytes(*text));

    const TypeTree tree = ObjectTypeTree(*text);
    EXPECT_EQ(3, tree.m_Version);
    // In stored order, matched against the children from index 2 on.
    const char* const types[] = {"string",     "SInt16",         "SInt16", "Vector2f", "float", "float",
                                 "PPtr<Font>", "PPtr<Material>", "int",    "int",      "bool"};
    ASSERT_EQ(2u + 11u, tree.m_Children.size());
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        if (i >= 2)
        {
            EXPECT_EQ(types[i - 2], child.m_Type) << child.m_Name;
            // The flag is expected on the text, the anchor and the alignment, indices 2 to 4, and
            // on none of the later fields.
            EXPECT_EQ(i < 5 ? 0x800u : 0u, child.m_MetaFlag & 0x800u) << child.m_Name;
        }
        ++i;
    }
    DestroySingleObject(text);
}

TEST_F(GUIElements, TheSetChangesOnlyWhenALayerRendersAndDrawsByDepthAndMask)
{
    GUILayer* layer = MakeLayerCamera("camera");
    Camera* camera = layer->GetGameObject().QueryComponent<Camera>();
    RecordingElement* top = MakeRecording("top", 1.0f);
    MakeRecording("bottom", 0.0f);
    MakeRecording("middle", 0.5f);
    RecordingElement* hidden = MakeRecording("hidden", 0.7f, 3);
    // Creating elements only queues them. The set stays empty until a layer renders and takes the
    // queue in.
    EXPECT_TRUE(GUILayer::GetElementIDs().empty());
    EXPECT_EQ(4u, GUILayer::GetPendingCount());

    // All layers but 3. The elements were made in the order top, bottom, middle, so the names
    // drawn below show sorting by z from low to high.
    camera->SetCullingMask(~(1u << 3));
    layer->Render();
    EXPECT_EQ((std::vector<std::string>{"bottom", "middle", "top"}), RenderedNames());
    // The hidden element is in the set as well: the mask decides what is drawn, not what is
    // registered.
    EXPECT_EQ(4u, GUILayer::GetElementIDs().size());
    EXPECT_EQ(0u, GUILayer::GetPendingCount());
    EXPECT_EQ(Rectf(0, 0, 480, 320), top->lastRect);

    // A camera that sees layer 3 draws the hidden one too; a disabled element leaves at the next render.
    camera->SetCullingMask(1u << 3);
    top->SetEnabled(false);
    EXPECT_EQ(4u, GUILayer::GetElementIDs().size());
    RenderedNames().clear();
    GUILayer::RenderGUILayer(*camera);
    EXPECT_EQ((std::vector<std::string>{"hidden"}), RenderedNames());
    // The render took in the queued removal of top, leaving three, while before it the set still
    // held four.
    EXPECT_EQ(3u, GUILayer::GetElementIDs().size());

    // A disabled layer draws nothing through the camera's seam.
    RenderedNames().clear();
    layer->SetEnabled(false);
    GUILayer::RenderGUILayer(*camera);
    EXPECT_TRUE(RenderedNames().empty());
    (void)hidden;
}

TEST_F(GUIElements, AGUITextureCoversItsInsetAroundItsViewportPosition)
{
    Velta::GameObject* gameObject = MakeObject("image", "GUITexture", 0.5f, 0.5f);
    // With a scale of 0 in x and y the pixel inset alone gives the size.
    gameObject->QueryComponent<Transform>()->SetLocalScale(Vector3f(0, 0, 1));
    GUITexture* element = gameObject->QueryComponent<GUITexture>();
    Texture2D* texture = MakeTexture(32, 16);
    element->SetTexture(texture);
    element->SetPixelInset(Rectf(-32, -32, 64, 64));
    element->SetColor(ColorRGBAf(1, 0, 0, 1));
    // The position (0.5, 0.5) of a 480 by 320 area is pixel (240, 160); adding the inset's -32
    // gives (208, 128).
    EXPECT_EQ(Rectf(208, 128, 64, 64), element->GetScreenRect(Rectf(0, 0, 480, 320)));

    // Drawing sets up its own projection, so the one before is kept to check that it is restored
    // afterwards.
    const Matrix4x4f projection = device->GetProjectionMatrix();
    gl.Clear();
    element->RenderGUIElement(Rectf(0, 0, 480, 320));
    ASSERT_GE(gl.Named("glDrawElements").size(), 1u);
    // Borders of 0 still give the whole grid.
    ASSERT_EQ(54u, gl.lastIndices.size());
    EXPECT_EQ((std::vector<GLushort>{5, 9, 6, 6, 9, 10}), std::vector<GLushort>(gl.lastIndices.begin() + 24, gl.lastIndices.begin() + 30));
    const std::vector<DrawnVertex> v = LastVertices(16);
    ASSERT_EQ(16u, v.size());
    EXPECT_FLOAT_EQ(208, v[0].x);
    EXPECT_FLOAT_EQ(128, v[0].y);
    // Vertex 15 is the corner opposite vertex 0: 208 + 64 = 272 and 128 + 64 = 192.
    EXPECT_FLOAT_EQ(272, v[15].x);
    EXPECT_FLOAT_EQ(192, v[15].y);
    EXPECT_FLOAT_EQ(1, v[15].u);
    EXPECT_EQ(255, v[0].r);
    EXPECT_EQ(0, v[0].g);
    EXPECT_TRUE(CompareApproximately(projection, device->GetProjectionMatrix(), 1e-6f));

    // Borders take their pixels from the texture's edges, bottom row first.
    element->SetBorders(4, 8, 2, 6);
    gl.Clear();
    element->RenderGUIElement(Rectf(0, 0, 480, 320));
    const std::vector<DrawnVertex> b = LastVertices(16);
    // Borders keep their size in pixels: 208 + 4 = 212 and 272 - 8 = 264 across, 128 + 6 = 134 and
    // 192 - 2 = 190 up. The texture coordinates are the same borders over the 32 by 16 texture, so
    // 4 pixels are 0.125 in u.
    const float xs[4] = {208, 212, 264, 272}, ys[4] = {128, 134, 190, 192};
    const float us[4] = {0, 4 / 32.0f, 1 - 8 / 32.0f, 1}, vs[4] = {0, 6 / 16.0f, 1 - 2 / 16.0f, 1};
    // Vertices run row by row: k % 4 is the column and k / 4 the row.
    for (int k = 0; k < 16; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(xs[k % 4], b[k].x);
        EXPECT_FLOAT_EQ(ys[k / 4], b[k].y);
        EXPECT_FLOAT_EQ(us[k % 4], b[k].u);
        EXPECT_FLOAT_EQ(vs[k / 4], b[k].v);
    }
}

TEST_F(GUIElements, APaddedTextureScalesMainTexToItsData)
{
    GUITexture* element = MakeObject("image", "GUITexture")->QueryComponent<GUITexture>();
    element->SetTexture(MakeTexture(100, 60));
    ASSERT_NE(nullptr, element->GetSheet());
    const auto* property = element->GetSheet()->FindTextureProperty(FastPropertyName("_MainTex"));
    ASSERT_NE(nullptr, property);
    ASSERT_NE(nullptr, property->scaleOffset);
    // The factors are 100 / 128 and 60 / 64: the data is padded to powers of two, and the scale
    // keeps the padding from being sampled.
    EXPECT_FLOAT_EQ(0.78125f, property->scaleOffset->x);
    EXPECT_FLOAT_EQ(0.9375f, property->scaleOffset->y);

    element->SetTexture(MakeTexture(64, 32));
    // Looked up again after the texture change, so the check does not depend on the earlier
    // pointer still being valid.
    property = element->GetSheet()->FindTextureProperty(FastPropertyName("_MainTex"));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), *property->scaleOffset);

    // No texture: nothing drawn, nothing reported.
    element->SetTexture(nullptr);
    gl.Clear();
    element->RenderGUIElement(Rectf(0, 0, 480, 320));
    EXPECT_TRUE(gl.Named("glDrawElements").empty());
}

TEST_F(GUIElements, AGUITextWithoutTheBuiltinFontReportsAndDrawsNothing)
{
    // Drops the remembered font, so the lookup and its report happen in this test whatever ran
    // before.
    GUIText::ForgetBuiltinFont();
    GUIText* text = MakeObject("label", "GUIText")->QueryComponent<GUIText>();
    text->SetText("Hi");
    gl.Clear();
    text->RenderGUIElement(Rectf(0, 0, 480, 320));
    EXPECT_EQ(1, console.Count("Couldn't load default font!"));
    EXPECT_TRUE(gl.Named("glDrawElements").empty());
    // An empty text looks for no font at all.
    text->SetText("");
    text->RenderGUIElement(Rectf(0, 0, 480, 320));
    // An empty text covers no pixels, so its rectangle is zero.
    EXPECT_EQ(Rectf(0, 0, 0, 0), text->GetScreenRect(Rectf(0, 0, 480, 320)));
}
}   // namespace
