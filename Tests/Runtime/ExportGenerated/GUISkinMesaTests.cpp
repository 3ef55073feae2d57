// A GUI.Button of a script in the built-in skin, drawn on real Mesa into a 64 x 64 render texture:
// the skin comes from the built-in resources the build wrote (VeltaData's skin row, read by the
// script runtime as the player reads it), idle and pressed, against the XPM references beside
// this file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/BuiltinResourcesOfTheBuild.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/MesaTargets.h"
#include "Tests/TestSupport/GUIOnMesaState.h"
#include "Tests/TestSupport/TextImage.h"

namespace
{
const int kSize = 64;

class GUISkinOnMesa : public ::testing::Test
{
protected:
    MesaContext mesa;
    GfxDeviceGLES* device = nullptr;
    ScriptMapper* mapper = nullptr;
    SquareScreen screen{kSize};
    PathNamePersistentManager persistent;
    RenderTexture* target = nullptr;
    MonoBehaviour* behaviour = nullptr;
    std::vector<int32_t> created;
    bool madeManager = false;
    DrawUtilServices savedDrawing;
    BatchRendererServices savedBatching;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartGUIOnMesa(mesa, screen, mapper));
        device = mesa.device.get();
        // Text meshes draw through the mesh drawing the mesh renderer installs at start-up.
        savedDrawing = GetDrawUtilServices();
        savedBatching = GetBatchRendererServices();
        MeshRenderer::PostInitializeClass();

        // The built-in resources of the build, skin and font included.
        InstallBuiltinResourcesOfTheBuild(persistent);
        SetRenderManagerWindowRect(0, 0, kSize, kSize);
        ASSERT_NO_FATAL_FAILURE(GiveTheBuiltinFontItsMaterial());

        madeManager = GetGUIManager() == nullptr;
        if (madeManager)
            GUIManager::Create();

        behaviour = AddFixtureBehaviour("GUISkinButtonBehaviour", "skinned button", created);
        ASSERT_NE(nullptr, behaviour);

        target = static_cast<RenderTexture*>(ProduceObject(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        created.push_back(target->GetInstanceID());
        ASSERT_TRUE(RenderTexture::SetActive(SetUpSquareTarget(target, kSize)));
        device->SetViewport(0, 0, kSize, kSize);
    }

    void TearDown() override
    {
        bool off = false;
        void* arguments[] = {&off};
        RunManagedMethod("GUISkinButtonBehaviour", "SetWild", arguments);
        RenderTexture::SetActive(nullptr);
        TextMeshGenerator2::Flush();
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (madeManager)
            GUIManager::Destroy();
        SetDrawUtilServices(savedDrawing);
        SetBatchRendererServices(savedBatching);
        ResetGUIStyleGlobals();
        InitGUIClipState();
        SetGUIClipRect(Rectf(0, 0, 0, 0));
        SetScreenManagerInterface(nullptr);
        for (Object* object : {static_cast<Object*>(GetGUIClipMaterial()), static_cast<Object*>(GetGUITextMaterial())})
            if (object != nullptr)
                DestroySingleObject(object);
        ForgetGUIClipResources();
        ForgetGUITextureMaterial();
        ForgetBuiltinResourcesOfTheBuild();
        StopGUIOnMesa(mesa, mapper);
    }

    bool Dispatch(int type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePositionX = x;
        event.mousePositionY = y;
        return behaviour->DoGUI(event, 1, 1, false, 0);
    }

    // Clears the target grey, runs the layout and the repaint pass with the pointer at (x, y),
    // and reads the frame back top row first.
    std::vector<uint8_t> DrawFrame(float x, float y)
    {
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        device->Clear(kClearColor, grey, 1.0f, 0);
        Dispatch(InputEvent::kLayout, x, y);
        Dispatch(InputEvent::kRepaint, x, y);
        return ReadTargetTopFirst(*device, kSize, nullptr);
    }

    // The background and frame exactly; the glyphs' soft edges within a small tolerance.
    void ExpectReference(const std::vector<uint8_t>& rgba, const char* name)
    {
        const std::string reference = std::string(VELTA_TEST_SOURCE_DIR) + "/" + name + ".xpm";
        std::string symbol = name;
        std::replace(symbol.begin(), symbol.end(), '-', '_');
        if (const char* folder = std::getenv("VELTA_TEST_FRAMES"))
        {
            WriteTestFrame(name, kSize, kSize, rgba.data());
            WriteTextImage(std::string(folder) + "/" + name + ".xpm", symbol, kSize, kSize, rgba);
        }
        TextImage want;
        ASSERT_TRUE(ReadTextImage(reference, want)) << reference;
        ASSERT_EQ((uint32_t)kSize, want.width);
        ASSERT_EQ((uint32_t)kSize, want.height);
        int wrong = 0;
        for (size_t i = 0; i < (size_t)kSize * kSize; ++i)
        {
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs((int)rgba[i * 4 + c] - (int)want.rgb[i * 3 + c]) <= 2;
            if (!near && wrong++ < 6)
                ADD_FAILURE() << name << " pixel " << i % kSize << "," << i / kSize << ": " << (int)rgba[i * 4] << " " << (int)rgba[i * 4 + 1] << " "
                              << (int)rgba[i * 4 + 2] << ", reference " << (int)want.rgb[i * 3] << " " << (int)want.rgb[i * 3 + 1] << " "
                              << (int)want.rgb[i * 3 + 2];
        }
        EXPECT_EQ(0, wrong) << name;
    }
};
}   // namespace

// Idle, the button shows its normal look (hover needs a finger on the screen, so the pointer
// over it changes nothing); pressed, with the finger down inside and the capture taken by the
// press, its active look.
TEST_F(GUISkinOnMesa, AButtonInTheBuiltinSkinIdleAndPressed)
{
    const std::vector<uint8_t> idle = DrawFrame(32, 32);
    ASSERT_EQ("", RunManagedMethod("GUISkinButtonBehaviour", "SkinName"));
    ASSERT_NE(nullptr, LastManagedResult()) << "the pass had the built-in skin";
    ExpectReference(idle, "builtin-skin-button-idle");

    InputEvent press;
    press.type = InputEvent::kMouseDown;
    press.mousePositionX = 32;
    press.mousePositionY = 32;
    GetGUIManager()->QueueEvent(press);
    EXPECT_TRUE(Dispatch(InputEvent::kMouseDown, 32, 32)) << "the press is taken by the button";
    const std::vector<uint8_t> pressed = DrawFrame(32, 32);
    ExpectReference(pressed, "builtin-skin-button-pressed");
    EXPECT_NE(idle, pressed);

    InputEvent release = press;
    release.type = InputEvent::kMouseUp;
    GetGUIManager()->QueueEvent(release);
    Dispatch(InputEvent::kMouseUp, 32, 32);
    GetGUIManager()->ProcessInputEvents();
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}

// The built-in skin's button and label given absurd sizes, offsets and font sizes still draw and
// measure, with the real font, on the real device, without an error.
TEST_F(GUISkinOnMesa, AbsurdStylesOfTheBuiltinSkinDrawAndMeasure)
{
    bool on = true;
    void* arguments[] = {&on};
    ASSERT_EQ("", RunManagedMethod("GUISkinButtonBehaviour", "SetWild", arguments));
    DrawFrame(32, 32);
    ASSERT_EQ("", RunManagedMethod("GUISkinButtonBehaviour", "SkinName"));
    ASSERT_NE(nullptr, LastManagedResult());
    EXPECT_EQ(GLES().GetError(), (GLenum)GL_NO_ERROR);
}
