// A scroll view with both bars and a window over a button, drawn by a script's OnGUI through the
// GUI manager on real Mesa into a 64 x 64 render texture, in flat colours: checked exactly
// against the frame the rectangles give (Managed/GUIContainersOnMesaFixtures.cs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderLayers/GUITextureDrawing.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/BuiltinResourcesOfTheBuild.h"
#include "Tests/TestSupport/MesaTargets.h"
#include "Tests/TestSupport/GUIOnMesaState.h"

namespace
{
const int kSize = 64;

class GUIContainersOnMesa : public ::testing::Test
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

    void SetUp() override
    {
        ASSERT_EQ("", RunManagedMethod("GUIContainersOnMesaBehaviour", "Clear"));
        ASSERT_NO_FATAL_FAILURE(StartGUIOnMesa(mesa, screen, mapper));
        device = mesa.device.get();
        // The built-in resources of the build: the GUI's texture and clip shaders.
        InstallBuiltinResourcesOfTheBuild(persistent);
        SetRenderManagerWindowRect(0, 0, kSize, kSize);

        madeManager = GetGUIManager() == nullptr;
        if (madeManager)
            GUIManager::Create();
        SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
        behaviour = AddFixtureBehaviour("GUIContainersOnMesaBehaviour", "containers", created);
        ASSERT_NE(nullptr, behaviour);
        GetGUIManager()->AddGUIScript(*behaviour);

        target = static_cast<RenderTexture*>(ProduceObject(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        created.push_back(target->GetInstanceID());
        ASSERT_TRUE(RenderTexture::SetActive(SetUpSquareTarget(target, kSize)));
        device->SetViewport(0, 0, kSize, kSize);
    }

    void TearDown() override
    {
        if (behaviour != nullptr && GetGUIManager() != nullptr)
            GetGUIManager()->RemoveGUIScript(*behaviour);
        SetGUIDispatchCalls(nullptr);
        RunManagedMethod("GUIContainersOnMesaBehaviour", "Clear");
        RenderTexture::SetActive(nullptr);
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        if (madeManager)
            GUIManager::Destroy();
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
};

struct Box
{
    int x, y, width, height;
    uint8_t r, g, b;
};
}   // namespace

// Painted in order: the button, the scroll view's bars (tracks, then thumbs of half their length:
// 32 of 64 content pixels show), its content clipped to the 32 x 32 left by the bars, and last
// the windows: the first over the button, the second without a style showing only its box. The
// corner between the bars stays the clear colour.
TEST_F(GUIContainersOnMesa, AScrollViewWithBothBarsAndAWindowOverAButton)
{
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(kClearColor, grey, 1.0f, 0);
    GetGUIManager()->Repaint();
    const std::vector<uint8_t> rgba = ReadTargetTopFirst(*device, kSize, "gui-scroll-view-and-window");
    ASSERT_FALSE(rgba.empty());

    const Box boxes[] = {
        {4, 4, 36, 16, 255, 0, 0},      // button
        {0, 56, 32, 8, 0, 0, 255},      // horizontal track
        {0, 56, 16, 8, 255, 255, 0},    // its thumb
        {32, 24, 8, 32, 0, 255, 0},     // vertical track
        {32, 24, 8, 16, 255, 255, 0},   // its thumb
        {0, 24, 32, 32, 0, 255, 255},   // content inside the clip
        {24, 8, 36, 12, 255, 0, 255},   // window
        {44, 30, 8, 8, 255, 255, 255},  // the box inside the window without a style
    };
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t want[3] = {128, 128, 128};
            for (const Box& box : boxes)
                if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
                {
                    want[0] = box.r;
                    want[1] = box.g;
                    want[2] = box.b;
                }
            const uint8_t* pixel = &rgba[((size_t)y * kSize + x) * 4];
            if ((pixel[0] != want[0] || pixel[1] != want[1] || pixel[2] != want[2]) && wrong++ < 6)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)pixel[0] << " " << (int)pixel[1] << " " << (int)pixel[2] << ", want "
                              << (int)want[0] << " " << (int)want[1] << " " << (int)want[2];
        }
    EXPECT_EQ(0, wrong);
}
