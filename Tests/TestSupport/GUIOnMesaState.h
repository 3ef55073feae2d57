#pragma once
// The engine state the GUI draws with on a headless Mesa context: the shader compiler, a script
// mapper for the shaders, the screen, and a GUI clip state whose clip texture lives in this context.
#include <gtest/gtest.h>
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/TestSupport/MesaContext.h"

// A screen of size x size pixels, for GUI passes into a square target.
class SquareScreen : public ScreenManagerInterface
{
public:
    explicit SquareScreen(int size) : m_Size(size) {}
    int GetWidth() override { return m_Size; }
    int GetHeight() override { return m_Size; }

private:
    int m_Size;
};

// Starts the context and the state; the mapper made is for StopGUIOnMesa to destroy.
inline void StartGUIOnMesa(MesaContext& mesa, ScreenManagerInterface& screen, ScriptMapper*& mapper)
{
    ASSERT_NO_FATAL_FAILURE(mesa.Start(0));
    Tinctor::Initialize();
    mapper = static_cast<ScriptMapper*>(ProduceObject(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kScriptMapperSlot, mapper);
    InstallIntShaderLookup();
    SetScreenManagerInterface(&screen);
    InitGUIClipState();
    // A clip texture an earlier test made lives in no GL context of ours: start from a new one.
    Texture2D* stale = InitializeGUIClipTexture();
    ForgetGUIClipResources();
    DestroySingleObject(stale);
}

// Destroys the default material and shader the draws made and the mapper, and stops the context.
// The test has forgotten its GUI clip resources and its screen before.
inline void StopGUIOnMesa(MesaContext& mesa, ScriptMapper* mapper)
{
    DestroySingleObject(Velta::Material::GetDefaultMaterial());
    DestroySingleObject(Shader::GetDefault());
    SetManagerInContext(kScriptMapperSlot, nullptr);
    DestroySingleObject(mapper);
    Tinctor::SetIntShaderLookupFunction(nullptr);
    Shader::CleanupDefault();
    mesa.Stop();
}
