#pragma once
// Cameras and renderers as in CameraTest, with the level's render settings in slot 19 and a
// device on the recording fake GL whose construction calls are cleared.
#include <memory>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

class LightTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        static bool handlers = false;
        if (!handlers)
        {
            handlers = true;
            Light::PostInitializeClass();
            Velta::GameObject::InitializeMessageHandlers();
        }
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTexUnits = 2;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        settings = static_cast<RenderSettings*>(objects.Produce(RenderSettings::GetClassIDStatic()));
        SetManagerInContext(kRenderSettingsSlot, settings);
        gl.Clear();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }

    // An enabled light of a type on an active game object at a position, looking down +z.
    Light* MakeLight(const char* name, int type, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f), uint32_t layer = 0)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "Light", nullptr);
        gameObjects.push_back(gameObject->GetInstanceID());
        gameObject->SetLayer(layer);
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        Light* light = gameObject->QueryComponent<Light>();
        light->SetType(type);
        return light;
    }
    LightManager& Lights() { return settings->GetLightManager(); }

    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    RenderSettings* settings = nullptr;
};
