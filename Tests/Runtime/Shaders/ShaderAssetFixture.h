#pragma once
// The fixture of the shader and material tests, over the recording GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

// Shader assets and materials on a device over the recording GL, with a script mapper in its
// slot and the lookup installed, as after graphics start-up. Objects the test makes through
// the helpers are destroyed in reverse order, then the default shader and the language end.
class ShaderAssets : public GfxDeviceOnFakeGL
{
protected:
    ScriptMapper* mapper = nullptr;

    void SetUp() override
    {
        static const bool registered = [] {
            if (FindClassRecord(Shader::GetClassIDStatic()) == nullptr)
            {
                RegisterAllClasses();
                InitializeAllClasses();
            }
            return true;
        }();
        (void)registered;
        GfxDeviceOnFakeGL::SetUp();
        GetGraphicsCaps().hasBlendFactorsAnyPosition = true;
        SetGfxDevice(device.get());
        Tinctor::Initialize();
        mapper = static_cast<ScriptMapper*>(ProduceObject(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kScriptMapperSlot, mapper);
        InstallIntShaderLookup();
        gl.Clear();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(PPtr<Object>::FromInstanceID(*it).Get());
        DestroySingleObject(Velta::Material::GetDefaultMaterial());
        DestroySingleObject(Shader::GetDefault());
        SetManagerInContext(kScriptMapperSlot, nullptr);
        DestroySingleObject(mapper);
        Tinctor::SetIntShaderLookupFunction(nullptr);
        Shader::CleanupDefault();
        SetGfxDevice(nullptr);
        GfxDeviceOnFakeGL::TearDown();
    }

    template<class T> T* Keep(T* object)
    {
        if (object != nullptr)
            m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // A shader made from code and given its text (parsed at once).
    Shader* MakeShader(const std::string& text, int hideFlags = 0)
    {
        Shader* shader = Keep(ObjectCast<Shader>(ProduceObject(Shader::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        shader->Reset();
        shader->SetHideFlags(hideFlags);
        shader->SetScript(text);
        return shader;
    }
    // A shader as the loading thread leaves it: text read, not parsed yet.
    Shader* LoadedShader(const std::string& text)
    {
        Shader* shader = Keep(ObjectCast<Shader>(ProduceObject(Shader::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        shader->SetScriptText(text);
        shader->AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
        return shader;
    }
    Velta::Material* MakeMaterial(Shader* shader)
    {
        return Keep(shader != nullptr ? Velta::Material::CreateMaterial(*shader, 0)
                                      : Velta::Material::CreateMaterialCopy(*Velta::Material::GetDefaultMaterial(), 0));
    }
    void Forget(Object* object)
    {
        for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
            if (*it == object->GetInstanceID())
            {
                m_Objects.erase(it);
                return;
            }
    }

    static std::string Named(const std::string& name, const std::string& body) { return "Shader \"" + name + "\" { " + body + " }"; }
    // One pass drawing a constant colour; "tag" lines go into the subshader.
    static std::string Flat(const std::string& name, const std::string& extra = "")
    {
        return Named(name, "SubShader { " + extra + " Pass { Cull Off Color (1,1,1,1) } }");
    }

private:
    std::vector<int32_t> m_Objects;
};
