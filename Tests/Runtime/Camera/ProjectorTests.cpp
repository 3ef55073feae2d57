// The projector over the recording GL: the render queue it registers under, its clip planes,
// its distance and clip matrices, which renderers it draws again for a camera, and the screen
// rectangle each of them is redrawn in.
#include "Runtime/Camera/Projector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

namespace
{
// A draw-recording renderer on a layer of its own.
class LayeredDrawRenderer : public DrawRenderer
{
public:
    LayeredDrawRenderer(std::string name, Vector3f center, const FakeGLES& fake, uint32_t layer)
        : DrawRenderer(std::move(name), center, fake), m_Layer(layer)
    {}
    uint32_t GetLayer() const override { return m_Layer; }

private:
    uint32_t m_Layer;
};

// A draw-recording renderer that notes the scissor rectangle in force when it is drawn.
class ScissorRenderer : public DrawRenderer
{
public:
    ScissorRenderer(std::string name, Vector3f center, const FakeGLES& fake) : DrawRenderer(std::move(name), center, fake), m_Fake(fake) {}
    void Render(int, const ChannelAssigns&) override
    {
        const std::vector<GLCall> rects = m_Fake.Named("glScissor");
        std::string text = GetName() + ":";
        for (size_t i = 0; !rects.empty() && i < 4; ++i)
            text += (i > 0 ? "," : "") + std::to_string((int)rects.back().args[i]);
        CameraEvents().push_back(text);
    }

private:
    const FakeGLES& m_Fake;
};

class ProjectorTest : public RenderLoopTest
{
protected:
    Projector* MakeProjector(Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Velta::GameObject* gameObject = CreateGameObject("projector", "Transform", "Projector", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        return gameObject->QueryComponent<Projector>();
    }
    int RegisteredQueue(Projector* projector) const
    {
        int queue = -1;
        for (const auto& entry : manager->GetRenderables())
            if (entry.second == projector)
                queue = entry.first;
        return queue;
    }
    DrawRenderer* MakeLayered(const char* name, Vector3f center, uint32_t layer, std::vector<Velta::Material*> materials)
    {
        DrawRenderer* renderer = new LayeredDrawRenderer(name, center, gl, layer);
        renderer->materials = std::move(materials);
        renderers.push_back(renderer);
        renderer->AddTo(*scene);
        return renderer;
    }
    // The projected draws: those made with the projector's passes (colours 0.50 and 0.51).
    static Events Projected(const Events& events)
    {
        Events projected;
        for (const std::string& event : events)
            if (event.find(":50") != std::string::npos || event.find(":51") != std::string::npos)
                projected.push_back(event);
        return projected;
    }
};
}   // namespace

TEST_F(ProjectorTest, TheQueueComesFromTheMaterialWhenAdded)
{
    Projector* projector = MakeProjector();
    EXPECT_EQ(RegisteredQueue(projector), 2501);
    struct Case
    {
        int materialQueue, registered;
    };
    for (const Case& c : {Case{2000, 2501}, Case{3000, 3000}, Case{2450, 2450}})
    {
        const int before = RegisteredQueue(projector);
        projector->SetMaterial(MakeMaterial(PassShader({""}), c.materialQueue));
        EXPECT_EQ(RegisteredQueue(projector), before) << "a new material alone changes nothing";
        projector->AddToManager();
        EXPECT_EQ(RegisteredQueue(projector), c.registered) << c.materialQueue;
        EXPECT_EQ(manager->GetRenderables().count(c.registered), 1u);
    }
    projector->SetEnabled(false);
    EXPECT_EQ(RegisteredQueue(projector), -1);
}

TEST_F(ProjectorTest, PerspectiveClipPlanesKeepARangeAndOrthographicOnesStayAsSet)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, wantNear, wantFar;
    };
    Projector* projector = MakeProjector();
    for (const Case& c :
         {Case{false, 0.0f, 100.0f, 0.01f, 100.0f}, Case{false, 0.1f, 0.005f, 0.1f, 0.11f}, Case{true, 0.0f, 0.005f, 0.0f, 0.005f}})
    {
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        float nearPlane, farPlane;
        projector->GetClipPlanes(nearPlane, farPlane);
        EXPECT_FLOAT_EQ(nearPlane, c.wantNear) << c.orthographic << " " << c.nearPlane;
        EXPECT_FLOAT_EQ(farPlane, c.wantFar) << c.orthographic << " " << c.farPlane;
    }
}

TEST_F(ProjectorTest, DistanceAndClipRunFromNearToFarAlongTheAxis)
{
    Projector* projector = MakeProjector(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f texture, distance, clip;
    projector->GetProjectorMatrices(texture, distance, clip);
    struct Case
    {
        float z, distanceU, clipU;
    };
    for (const Case& c : {Case{100.0f, 1.0f, 1.0f}, Case{0.1f, 0.001f, 0.0f}})
    {
        const Vector3f point(1.0f, 2.0f, 3.0f + c.z);
        EXPECT_NEAR(distance.MultiplyPoint3(point).x, c.distanceU, 1e-6f) << c.z;
        EXPECT_NEAR(clip.MultiplyPoint3(point).x, c.clipU, 1e-6f) << c.z;
    }
    // The texture matrix puts the axis at the middle of the texture.
    const Vector4f centre = texture.MultiplyVector4(Vector4f(1.0f, 2.0f, 13.0f, 1.0f));
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-6f);
}

TEST_F(ProjectorTest, OnlyRenderersInBothViewsAndNotIgnoredAreDrawnAgain)
{
    Camera* camera = MakeCamera("cam");
    Projector* projector = MakeProjector(Vector3f(0.0f, 0.0f, -20.0f));
    projector->SetFieldOfView(90.0f);
    projector->SetIgnoreLayers(1u << 3);
    projector->SetMaterial(MakeMaterial(PassShader({"", ""}, 50)));
    projector->AddToManager();
    Velta::Material* own = MakeMaterial(PassShader({"Always"}), 2000);
    Velta::Material* skip = MakeMaterial(
        MakeShader("Shader \"Test/Skip\" { SubShader { Tags { \"IgnoreProjector\" = \"True\" } Pass { Color (0.01, 0, 0, 1) } } }"), 2000);
    MakeDrawRenderer("seen", Vector3f(0, 0, 5), {own});
    MakeDrawRenderer("behind", Vector3f(0, 0, -10), {own});
    MakeLayered("ignored", Vector3f(0, 0, 6), 3, {own});
    MakeDrawRenderer("parts", Vector3f(0, 0, 7), {own, skip, own});
    EXPECT_EQ(Projected(Draw(camera)), (Events{"seen:50", "seen:51", "parts:50", "parts:50#2", "parts:51", "parts:51#2"}));

    // A projector on a layer the camera does not draw projects nothing.
    projector->GetGameObject().SetLayer(5);
    camera->SetCullingMask(~(1u << 5));
    EXPECT_EQ(Projected(Draw(camera)), Events{});
}

TEST_F(ProjectorTest, AFreshProjectorWritesItsDefaultsInFieldOrder)
{
    Projector* projector = MakeProjector();
    projector->SetIgnoreLayers(6);
    const std::vector<UInt8> bytes = WriteObjectBytes(*projector);
    ASSERT_GE(bytes.size(), 36u);
    const std::vector<UInt8> fields(bytes.end() - 36, bytes.end());
    EXPECT_EQ(fields, Hex("CD CC CC 3D 00 00 C8 42 00 00 70 42 00 00 80 3F"   // near, far, field of view, aspect
                          "00 00 00 00 00 00 20 41"                           // orthographic and padding, size
                          "00 00 00 00 00 00 00 00"                           // m_Material
                          "06 00 00 00"));                                    // m_IgnoreLayers
    ASSERT_EQ(ReadObjectBytes(*projector, bytes), bytes.size());
    EXPECT_EQ(projector->GetIgnoreLayers(), 6u);
    const TypeTree tree = ObjectTypeTree(*projector);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    std::vector<UInt32> flags;
    for (const TypeTree* child : ChildrenOf(tree))
    {
        names.push_back(child->m_Name);
        flags.push_back(child->m_MetaFlag & 0x800);
    }
    ASSERT_GE(names.size(), 8u);
    const std::vector<std::string> tail(names.end() - 8, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView", "m_AspectRatio", "m_Orthographic",
                                              "m_OrthographicSize", "m_Material", "m_IgnoreLayers"}));
    EXPECT_EQ(std::vector<UInt32>(flags.end() - 8, flags.end()), (std::vector<UInt32>{0x800, 0x800, 0x800, 0, 0, 0, 0x800, 0}));
}

TEST_F(ProjectorTest, AMaterialThatLeavesTheOutsideUnchangedRedrawsEachReceiverOnlyWhereItMeetsTheColumn)
{
    // The camera at the origin looks down +z over a 480 x 320 screen (60 degrees high); the
    // receiver is a unit box. An orthographic projector whose material leaves everything outside
    // its square column as it was redraws only the box's part inside the column and in front of
    // the camera's near plane (0.3), in the rectangle around its picture, one pixel wider on each
    // side and kept on the screen (cut into bands of rows where that leaves much less to fill); a
    // box with no such part is not redrawn at all. A material without the tag redraws the whole box. Each recorded draw names the scissor rectangle in
    // force (for the camera's own draw, the clear's).
    struct Case
    {
        const char* what;
        Vector3f projector, turn, receiver;
        float size;
        std::string cut;
    };
    const std::string whole = "box:0,0,480,320";
    const Case cases[] = {
        {"a column wider than the box: the box's whole picture", {0, 0, -20}, {0, 0, 0}, {0, 0, 10}, 10.0f, "box:224,144,32,32"},
        {"a column a quarter of the box: its middle", {0, 0, -20}, {0, 0, 0}, {0, 0, 10}, 0.25f, "box:231,151,18,18"},
        {"a column over the box's right half", {0.5f, 0, -20}, {0, 0, 0}, {0, 0, 10}, 0.5f, "box:239,144,17,32"},
        {"a box through the camera's plane: cut at the near plane and the screen's edge, in bands of rows (the top and bottom rows "
         "reach only past the screen's edge)",
         {0.4f, 0, -20}, {0, 0, 0}, {0, 0, 0.5f}, 0.1f, "box:423,90,57,24|box:322,114,158,96|box:446,210,34,24"},
        {"a column across the box only behind the camera's near plane: not redrawn", {-20, 0, -0.1f}, {0, 90, 0}, {0, 0, 0.3f}, 0.1f, ""},
    };
    Camera* camera = MakeCamera("cam");
    Velta::Material* own = MakeMaterial(PassShader({"Always"}), 2000);
    Velta::Material* plain = MakeMaterial(PassShader({""}, 50));
    Velta::Material* inside = MakeMaterial(MakeShader(
        "Shader \"Test/Inside\" { SubShader { Tags { \"ProjectorOutside\" = \"Unchanged\" } Pass { Color (0.5, 0, 0, 1) } } }"));
    for (const Case& c : cases)
        for (Velta::Material* thrown : {inside, plain})
        {
            Projector* projector = MakeProjector(c.projector);
            projector->GetGameObject().QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(c.turn * Deg2Rad(1.0f)));
            projector->SetOrthographic(true);
            projector->SetOrthographicSize(c.size);
            projector->SetNearClipPlane(0.1f);
            projector->SetFarClipPlane(100.0f);
            projector->SetMaterial(thrown);
            projector->AddToManager();
            DrawRenderer* receiver = new ScissorRenderer("box", c.receiver, gl);
            receiver->materials = {own};
            renderers.push_back(receiver);
            receiver->AddTo(*scene);
            Events drawn = {whole};
            if (thrown != inside)
                drawn.push_back(whole);
            for (size_t at = 0; thrown == inside && at < c.cut.size();)
            {
                const size_t bar = std::min(c.cut.find('|', at), c.cut.size());
                drawn.push_back(c.cut.substr(at, bar - at));
                at = bar + 1;
            }
            EXPECT_EQ(Draw(camera), drawn) << c.what << (thrown == inside ? "" : ", without the tag");
            // Nothing drawn after the projector is cut: the scissor test's last switch turned it off.
            std::string lastSwitch;
            for (const GLCall& call : gl.calls)
                if ((call.name == "glEnable" || call.name == "glDisable") && !call.args.empty() && call.args[0] == GL_SCISSOR_TEST)
                    lastSwitch = call.name;
            EXPECT_EQ(lastSwitch, "glDisable") << c.what;
            receiver->RemoveFrom(*scene);
            projector->SetEnabled(false);
        }
}

TEST_F(ProjectorTest, AColumnCrossingItsRectangleAtASlantRedrawsTheReceiverInBandsAsWideAsTheColumn)
{
    // The camera at the origin looks down +z over a 480 x 320 screen; the receiver is a unit box
    // 1.2 ahead. A thin orthographic column along +z, turned 45 degrees about its axis, crosses
    // the box as a diamond around the screen's middle: its rectangle is cut into bands of rows,
    // each only as wide as the diamond within it (a pixel wider on each side), together covering
    // the rectangle's rows once, the two widest joined. Turned square to the screen the column
    // fills its rectangle, which stays one draw.
    Camera* camera = MakeCamera("cam");
    Velta::Material* own = MakeMaterial(PassShader({"Always"}), 2000);
    Velta::Material* inside = MakeMaterial(MakeShader(
        "Shader \"Test/Inside\" { SubShader { Tags { \"ProjectorOutside\" = \"Unchanged\" } Pass { Color (0.5, 0, 0, 1) } } }"));
    const struct
    {
        float turn;
        Events cut;
    } cases[] = {
        {45.0f,
         {"box:203,19,74,36", "box:167,55,146,36", "box:131,91,218,36", "box:99,127,282,72", "box:137,199,206,36", "box:173,235,134,36",
          "box:209,271,62,30"}},
        {0.0f, {"box:140,60,200,200"}},
    };
    for (const auto& c : cases)
    {
        Projector* projector = MakeProjector(Vector3f(0, 0, -20));
        projector->GetGameObject().QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, c.turn) * Deg2Rad(1.0f)));
        projector->SetOrthographic(true);
        projector->SetOrthographicSize(0.25f);
        projector->SetNearClipPlane(0.1f);
        projector->SetFarClipPlane(100.0f);
        projector->SetMaterial(inside);
        projector->AddToManager();
        DrawRenderer* receiver = new ScissorRenderer("box", Vector3f(0, 0, 1.2f), gl);
        receiver->materials = {own};
        renderers.push_back(receiver);
        receiver->AddTo(*scene);
        Events drawn = {"box:0,0,480,320"};
        drawn.insert(drawn.end(), c.cut.begin(), c.cut.end());
        EXPECT_EQ(Draw(camera), drawn) << "turned " << c.turn;
        receiver->RemoveFrom(*scene);
        projector->SetEnabled(false);
    }
}

// A receiver redrawn for each part of a picture: the parts' rectangles on screen may overlap,
// and a pixel redrawn twice would darken twice. The rectangles made of them cover each pixel the
// given ones cover exactly once and no other, and rows of the same spans come out as one.
TEST(ProjectorDisjointRects, CoverTheSamePixelsOnce)
{
    using Rects = std::vector<std::array<int, 4>>;
    const struct
    {
        const char* what;
        Rects in;
        size_t count;   // 0: not checked
    } cases[] = {
        {"none", {}, 0},
        {"one", {{3, 4, 5, 6}}, 1},
        {"apart side by side", {{0, 0, 4, 4}, {10, 0, 4, 4}}, 2},
        {"one inside another", {{0, 0, 10, 10}, {2, 2, 3, 3}}, 1},
        {"the same twice", {{1, 1, 4, 4}, {1, 1, 4, 4}}, 1},
        {"overlapping corners", {{0, 0, 6, 6}, {4, 4, 6, 6}}, 3},
        {"touching edges", {{0, 0, 4, 4}, {4, 0, 4, 4}}, 1},
        {"a cross", {{4, 0, 2, 10}, {0, 4, 10, 2}}, 3},
        {"bands of a slanted column with a part apart", {{2, 0, 6, 3}, {1, 3, 8, 3}, {0, 6, 9, 3}, {6, 4, 8, 8}, {20, 2, 3, 3}}, 0},
        {"empty ones among them", {{0, 0, 0, 5}, {2, 2, 3, 0}, {1, 1, 2, 2}}, 1},
    };
    for (const auto& c : cases)
    {
        const Rects out = ProjectorDisjointRects(c.in);
        int wanted[32][32] = {}, got[32][32] = {};
        for (const auto& r : c.in)
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x)
                    wanted[y][x] = 1;
        for (const auto& r : out)
        {
            EXPECT_GT(r[2], 0) << c.what;
            EXPECT_GT(r[3], 0) << c.what;
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x)
                    ++got[y][x];
        }
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += got[y][x] != wanted[y][x];
        EXPECT_EQ(wrong, 0) << c.what;
        if (c.count != 0)
            EXPECT_EQ(out.size(), c.count) << c.what;
    }
}

TEST(ProjectorBlackZone, TheCoordinatesWhereEveryFilteredSampleIsBlack)
{
    // Pictures made by hand, white with a black rectangle [x0, x1] x [y0, y1] (inclusive), one
    // texel of it optionally grey or black with alpha 0. The zone keeps a texel and a half inside
    // the rectangle's edges; on a clamped picture a side where the black reaches the edge is open.
    struct Case
    {
        const char* what;
        int width, height, x0, x1, y0, y1;
        bool clamped;
        int oddX, oddY, oddGrey, oddAlpha;   // oddX -1: none
        bool found;
        float zone[4];
    };
    const float open = 1e30f;
    const Case cases[] = {
        {"a white ring a texel wide", 16, 16, 1, 14, 1, 14, true, -1, 0, 0, 255, true, {2.5f / 16, 13.5f / 16, 2.5f / 16, 13.5f / 16}},
        {"black across every row of a clamped strip: v open", 256, 4, 1, 254, 0, 3, true, -1, 0, 0, 255, true,
         {2.5f / 256, 253.5f / 256, -open, open}},
        {"the same strip repeating: v bounded", 256, 4, 1, 254, 0, 3, false, -1, 0, 0, 255, true, {2.5f / 256, 253.5f / 256, 1.5f / 4, 2.5f / 4}},
        {"black to the left edge, clamped", 8, 8, 0, 5, 2, 6, true, -1, 0, 0, 255, true, {-open, 4.5f / 8, 3.5f / 8, 5.5f / 8}},
        {"alpha does not count", 16, 16, 1, 14, 1, 14, true, 7, 7, 0, 0, true, {2.5f / 16, 13.5f / 16, 2.5f / 16, 13.5f / 16}},
        {"a grey texel inside the black", 16, 16, 1, 14, 1, 14, true, 7, 9, 1, 255, false, {}},
        {"black too narrow to keep a sample inside", 8, 8, 2, 4, 2, 5, true, -1, 0, 0, 255, false, {}},
        {"no black at all", 8, 8, 1, 0, 1, 0, true, -1, 0, 0, 255, false, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> rgba((size_t)c.width * c.height * 4, 255);
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x)
                std::fill_n(&rgba[((size_t)y * c.width + x) * 4], 3, 0);
        if (c.oddX >= 0)
        {
            uint8_t* texel = &rgba[((size_t)c.oddY * c.width + c.oddX) * 4];
            std::fill_n(texel, 3, (uint8_t)c.oddGrey);
            texel[3] = (uint8_t)c.oddAlpha;
        }
        float zone[4] = {0, 0, 0, 0};
        ASSERT_EQ(ProjectorBlackZone(rgba.data(), c.width, c.height, c.clamped, zone), c.found) << c.what;
        for (int i = 0; c.found && i < 4; ++i)
            EXPECT_FLOAT_EQ(zone[i], c.zone[i]) << c.what << ", side " << i;
    }
}
