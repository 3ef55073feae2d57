#pragma once
// The level's look (manager slot 19): fog, ambient light, the default skybox, halo and flare
// strengths, the halo falloff texture; it owns the light manager. Fog reaches the device when
// it changes; the ambient colour when the render loop sets up its vertex-lit passes. Main
// thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Color.h"

class Texture2D;
namespace Velta
{
class Material;
}

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // The "m_Ambient" alias, the "_HaloFalloff" name, the vertex-light keyword and, with a
    // device, the built-in textures.
    static void PostInitializeClass();

    // Fog and halo texture to the device, every device light off, then (unless loaded from a
    // file) RefreshLights.
    virtual void AwakeAfterLoad(int mode) override;
    // Density and halo strength to 0..1 (non-finite values become 0).
    virtual void CheckConsistency() override;
    // Leaves the three references.
    virtual void Reset() override;

    LightManager& GetLightManager() { return m_LightManager; }

    bool GetUseFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    float GetFogDensity() const { return m_FogDensity; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    // Store without clamping and push the fog.
    void SetUseFog(bool value);
    void SetFogDensity(float value);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogMode(int mode);
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    void SetHaloStrength(float value) { m_HaloStrength = value; }
    void SetFlareStrength(float value) { m_FlareStrength = value; }
    Velta::Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Velta::Material* material);
    Texture2D* GetHaloTexture() const;
    void SetHaloTexture(Texture2D* texture);

    // Fog start, end, density and colour to the device's built-in values; the global fog mode
    // becomes m_FogMode while fog is on, else 0.
    void ApplyFogParams();
    // The ambient colour (active colour space) times 0.5 as the device's ambient.
    void ApplyAmbient();
    // 0 without fog; else 1 - e^-(density² · distance²), whatever the mode.
    float CalcFogFactor(float distance) const;
    // "_HaloFalloff" = the halo texture, else the built-in halo texture.
    void ApplyHaloTexture();
    // Halo and flare of every light object, for new strengths.
    void RefreshLights();

protected:
    virtual ~RenderSettings() override;

private:
    LightManager m_LightManager;
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    bool m_Fog;
    int m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Velta::Material> m_SkyboxMaterial;
};

// The current level's render settings (slot 19); null when none.
RenderSettings* GetRenderSettingsPtr();
