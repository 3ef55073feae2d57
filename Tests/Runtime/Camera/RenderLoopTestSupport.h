#pragma once
// A test renderer with material slots that records its draws as "<name>:<pass>", the pass told
// by the colour the pass sets: Color (id / 100, 0, 0, 1).
#include <cmath>
#include <string>
#include <vector>
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

class DrawRenderer : public TestRenderer
{
public:
    DrawRenderer(std::string name, Vector3f center, const FakeGLES& fake) : TestRenderer(std::move(name), center), m_GL(fake) {}

    void Render(int subset, const ChannelAssigns&) override
    {
        CameraEvents().push_back(GetName() + ":" + PassLabel() + (subset != 0 ? "#" + std::to_string(subset) : ""));
    }
    int GetMaterialCount() const override { return (int)materials.size(); }
    Velta::Material* GetMaterial(int slot) const override { return materials[(size_t)slot]; }
    float GetSortingFudge() const override { return fudge; }
    int GetStaticBatchIndex() const override { return staticBatch; }

    std::vector<Velta::Material*> materials;
    float fudge = 0.0f;
    int staticBatch = 0;

private:
    std::string PassLabel() const
    {
        const std::vector<GLCall> colors = m_GL.Named("glColor4f");
        return colors.empty() ? "?" : std::to_string((int)std::lround(colors.back().args[0] * 100.0));
    }
    const FakeGLES& m_GL;
};

// Cameras, renderers, lights and render settings as in LightTest, with the shader language
// started and the render loop's batches recorded as "batch:<count>" (drawn one by one after).
class RenderLoopTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        Tinctor::Initialize();
        SetCameraRenderFunction(nullptr);
        SetRenderMultipleFunction(&RecordBatch);
        GetGlobalShaderKeywords().Reset();
    }
    void TearDown() override
    {
        SetRenderMultipleFunction(nullptr);
        SetManagerInContext(kLightmapSettingsSlot, nullptr);
        // The fallbacks give their device state back while the test's device still exists.
        if (Velta::Material* fallback = Velta::Material::GetDefaultMaterial())
            DestroySingleObject(fallback);
        if (Shader* fallback = Shader::FindDefault())
            DestroySingleObject(fallback);
        Shader::CleanupDefault();
        LightTest::TearDown();
        GetGlobalShaderKeywords().Reset();
    }

    static bool RecordBatch(const RenderLoopBatchEntry* entries, size_t count, const ChannelAssigns& channels)
    {
        CameraEvents().push_back("batch:" + std::to_string(count));
        for (size_t i = 0; i < count; ++i)
            entries[i].renderer->Render(entries[i].subsetIndex, channels);
        return true;
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(objects.Produce(Shader::GetClassIDStatic()));
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(text)) << text;
        return shader;
    }
    // One subshader whose passes carry the given light-mode tags (empty: none) and colours
    // id / 100 for ids first, first + 1, ...
    Shader* PassShader(const std::vector<std::string>& lightModes, int first = 1, const std::string& extraTags = "")
    {
        std::string text = "Shader \"Test/Passes" + std::to_string(first) + "\" { SubShader {";
        int id = first;
        for (const std::string& mode : lightModes)
        {
            text += " Pass { ";
            if (!mode.empty() || !extraTags.empty())
                text += "Tags { " + (mode.empty() ? std::string() : "\"LightMode\" = \"" + mode + "\" ") + extraTags + " } ";
            text += "Color (" + std::to_string(id++ / 100.0) + ", 0, 0, 1) }";
        }
        return MakeShader(text + " } }");
    }
    Velta::Material* MakeMaterial(Shader* shader, int queue = -1)
    {
        Velta::Material* material = static_cast<Velta::Material*>(objects.Produce(Velta::Material::GetClassIDStatic()));
        material->SetShader(shader);
        if (queue >= 0)
            material->SetCustomRenderQueue(queue);
        return material;
    }
    DrawRenderer* MakeDrawRenderer(const char* name, Vector3f center, std::vector<Velta::Material*> materials)
    {
        DrawRenderer* renderer = new DrawRenderer(name, center, gl);
        renderer->materials = std::move(materials);
        renderers.push_back(renderer);
        renderer->AddTo(*scene);
        return renderer;
    }
    // A lightmap set with one lightmap at index 0.
    LightmapSettings* MakeLightmaps(int mode = 1)
    {
        LightmapSettings* lightmaps = static_cast<LightmapSettings*>(objects.Produce(LightmapSettings::GetClassIDStatic()));
        Texture2D* texture = static_cast<Texture2D*>(objects.Produce(Texture2D::GetClassIDStatic()));
        std::vector<LightmapData> data(1);
        data[0].m_Lightmap = texture;
        lightmaps->SetLightmaps(data);
        lightmaps->SetLightmapsMode(mode);
        SetManagerInContext(kLightmapSettingsSlot, lightmaps);
        return lightmaps;
    }

    // The events without the renderers' visibility notifications.
    static Events Drawn()
    {
        Events events;
        for (const std::string& event : CameraEvents())
            if (event.size() < 8 || (event.compare(event.size() - 8, 8, ":visible") != 0 && event.find(":invisible") == std::string::npos))
                events.push_back(event);
        return events;
    }
    // Culls and renders the camera as the walk does; the draws, in order.
    Events Draw(Camera* camera)
    {
        CameraEvents().clear();
        camera->Cull();
        camera->Render(RenderManager::kRenderFlagsFromWalk);
        return Drawn();
    }
};
