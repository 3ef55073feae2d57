#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "External/tinctor/Library/BuildShader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PassState.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

// Shaders built from text on a device over the recording GL, with the
// language started and the shader lookup answered from texts the test
// registers: a registered text is parsed on first lookup, and a shader asked
// for while it is being parsed is not found (as the shader map finds it
// unparsed), so cycles end.
class TinctorRuntime : public GfxDeviceOnFakeGL
{
protected:
    Tinctor::ShaderErrors errors;

    void SetUp() override
    {
        GfxDeviceOnFakeGL::SetUp();
        // This device's answers: any blend factor anywhere, no separate alpha
        // blending, no blend operations, render textures and any size.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasBlendFactorsAnyPosition = true;
        caps.hasRenderToTexture = true;
        caps.npotSupport = 2;
        caps.maxTexUnits = 2;
        SetGfxDevice(device.get());
        Tinctor::Initialize();
        Tinctor::SetGlobalFogMode(0);
        s_Current = this;
        Tinctor::SetIntShaderLookupFunction(&Lookup);
        gl.Clear();
    }
    void TearDown() override
    {
        Tinctor::SetIntShaderLookupFunction(nullptr);
        s_Current = nullptr;
        for (auto it = m_Built.rbegin(); it != m_Built.rend(); ++it)
            delete *it;
        for (auto& entry : m_Registered)
            delete entry.second.shader;
        Tinctor::ResetGrabPassTextures();
        Tinctor::SetGlobalFogMode(0);
        Tinctor::Cleanup();
        SetGfxDevice(nullptr);
        GfxDeviceOnFakeGL::TearDown();
    }

    // Parses and builds; the test keeps nothing to free.
    Tinctor::IntShader* Build(const std::string& text)
    {
        Tinctor::ParserShader* parsed = nullptr;
        Tinctor::IntShader* shader = Tinctor::ParseShaderText(text.data(), text.size(), parsed, errors, 7);
        delete parsed;
        if (shader)
            m_Built.push_back(shader);
        return shader;
    }

    // A shader the lookup finds by name (parsed on first lookup).
    void Register(const std::string& name, const std::string& text, int32_t instanceID)
    {
        m_Registered[name] = Registered{text, instanceID, nullptr, false, false};
    }
    // The registered shader as the lookup finds it (parsing it on first use).
    Tinctor::IntShader* FindRegistered(const std::string& name) { return Lookup(name, nullptr); }
    // How often the lookup was asked for a name.
    int LookupsOf(const std::string& name) const
    {
        auto found = m_Lookups.find(name);
        return found == m_Lookups.end() ? 0 : found->second;
    }

    bool HasMessage(const std::string& message, int line, bool warning) const
    {
        for (const Tinctor::ShaderError& error : errors)
            if (error.message == message && error.line == line && error.warning == warning)
                return true;
        return false;
    }

    static Tinctor::Pass* PassOf(Tinctor::IntShader* shader, int subShader = 0, int pass = 0)
    {
        return shader->GetSubShaders().at(subShader)->GetPass(pass);
    }

private:
    struct Registered
    {
        std::string text;
        int32_t instanceID = 0;
        Tinctor::IntShader* shader = nullptr;
        bool parsing = false;
        bool parsed = false;
    };

    static Tinctor::IntShader* Lookup(const std::string& name, int32_t* instanceID)
    {
        TinctorRuntime& self = *s_Current;
        ++self.m_Lookups[name];
        auto found = self.m_Registered.find(name);
        if (found == self.m_Registered.end() || found->second.parsing)
            return nullptr;
        Registered& entry = found->second;
        if (!entry.parsed)
        {
            // A nested parse overwrites the current shader name; the lookup
            // keeps it, as the shader map does.
            const std::string current = Tinctor::GetParseContext().shaderName;
            entry.parsing = true;
            Tinctor::ShaderErrors own;
            Tinctor::ParserShader* parsed = nullptr;
            entry.shader = Tinctor::ParseShaderText(entry.text.data(), entry.text.size(), parsed, own, 7);
            delete parsed;
            if (entry.shader)
                entry.shader->ResolveSubShader();
            entry.parsing = false;
            entry.parsed = true;
            Tinctor::GetParseContext().shaderName = current;
        }
        if (instanceID)
            *instanceID = entry.instanceID;
        return entry.shader;
    }

    static inline TinctorRuntime* s_Current = nullptr;
    std::vector<Tinctor::IntShader*> m_Built;
    std::map<std::string, Registered> m_Registered;
    std::map<std::string, int> m_Lookups;
};
