#pragma once
// Skins made as the engine makes script objects, for tests that hand them to scripts: the GUISkin
// script is found (or made once), and every object a test makes is destroyed after it.
#include <cstdint>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

class GUISkinScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MonoClass* klass = EngineClass("GUISkin");
        ASSERT_NE(nullptr, klass);
        m_Script = GetMonoManager()->FindScriptByClass(klass);
        if (m_Script == nullptr)
        {
            m_Script = CreateMonoScriptForClass(klass);
            m_Created.push_back(m_Script->GetInstanceID());
        }
    }
    void TearDown() override
    {
        for (int32_t instanceID : m_Created)
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        // Drawn and measured text leaves its layouts, which own meshes, in the generator cache.
        TextMeshGenerator2::Flush();
    }

    // A skin: a script component of the GUISkin script.
    MonoBehaviour* MakeSkin(int32_t instanceID = 0)
    {
        MonoBehaviour* skin = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassIDStatic(), instanceID, kMemBaseObject, kCreateObjectDefault));
        m_Created.push_back(skin->GetInstanceID());
        skin->SetScript(PPtr<MonoScript>(m_Script));
        EXPECT_NE(nullptr, skin->GetInstance());
        return skin;
    }

    MonoScript* m_Script = nullptr;
    std::vector<int32_t> m_Created;
};
