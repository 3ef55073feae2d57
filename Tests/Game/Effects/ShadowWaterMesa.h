#pragma once
// The shadow and water tests' device: a headless Mesa context with the shader compiler, and the
// render manager and scene that camera renders need, made for the test when the runtime has none.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/TestSupport/GUIOnMesaState.h"

class ShadowWaterDevice
{
public:
    // Under ASSERT_NO_FATAL_FAILURE.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartGUIOnMesa(m_Mesa, m_Screen, m_Mapper));
        if (GetManagerFromContext(kRenderManagerSlot) == nullptr)
            m_RenderManager = Produce(RenderManager::GetClassIDStatic(), kRenderManagerSlot);
        if (GetManagerFromContext(kSceneSlot) == nullptr)
            m_Scene = Produce(Velta::Scene::GetClassIDStatic(), kSceneSlot);
        if (GetManagerFromContext(kQualitySettingsSlot) == nullptr)
        {
            // One preset, so that the pixel light count scripts set is kept.
            m_Quality = Produce(QualitySettings::GetClassIDStatic(), kQualitySettingsSlot);
            QualitySettings* quality = static_cast<QualitySettings*>(LookupObjectByInstanceID(m_Quality));
            quality->Reset();
            quality->GetQualitySettingsForEditing().resize(1);
            quality->SetCurrentIndexRaw(0);
        }
        SetRenderManagerWindowRect(0, 0, kScreen, kScreen);
    }
    // After the test's objects are gone.
    void Stop()
    {
        Forget(m_Quality, kQualitySettingsSlot);
        Forget(m_Scene, kSceneSlot);
        Forget(m_RenderManager, kRenderManagerSlot);
        ForgetGUIClipResources();
        SetScreenManagerInterface(nullptr);
        StopGUIOnMesa(m_Mesa, m_Mapper);
    }
    static const int kScreen = 64;

private:
    static int32_t Produce(int classID, int slot)
    {
        Object* made = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        SetManagerInContext(slot, static_cast<GameManager*>(made));
        return made->GetInstanceID();
    }
    static void Forget(int32_t& id, int slot)
    {
        if (id == 0)
            return;
        SetManagerInContext(slot, nullptr);
        if (Object* object = LookupObjectByInstanceID(id))
            DestroySingleObject(object);
        id = 0;
    }

    MesaContext m_Mesa;
    SquareScreen m_Screen{kScreen};
    ScriptMapper* m_Mapper = nullptr;
    int32_t m_RenderManager = 0;
    int32_t m_Scene = 0;
    int32_t m_Quality = 0;
};
