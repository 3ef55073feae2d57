#pragma once
// The Light component, its shadow and flare settings and device record, and the light manager.
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Texture;
struct ShadowCullData;

// A light's shadow settings: stored, clamped and written back; only the type is read here (a
// directional light with shadows weighs more when lights are chosen).
struct ShadowSettings
{
    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    void Reset() { *this = ShadowSettings(); }
    DECLARE_SERIALIZE(ShadowSettings)
};

// The flare asset a light draws, named by its instance ID (the class comes with the flares).
struct FlareReference
{
    static const char* GetClassStringStatic() { return "Flare"; }
    int32_t m_InstanceID = 0;
    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t id) { m_InstanceID = id; }
};
template<> struct SerializeTraits<FlareReference> : PPtrSerializeTraits<FlareReference, FlareReference>
{};

// What one fixed-function light is set from.
struct DeviceLightRecord
{
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    Vector4f spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;   // degrees; -1 for none
    int type = 0;
};

// Where a light's halo and flare go: the halo and flare managers install these when they
// exist; until then every hook is null and a light keeps no halo or flare slot.
struct LightEffectHooks
{
    int (*addHalo)() = nullptr;
    void (*updateHalo)(int handle, const Vector3f& position, float size, const ColorRGBA32& color, uint32_t layerMask) = nullptr;
    void (*deleteHalo)(int handle) = nullptr;
    int (*addFlare)() = nullptr;
    void (*updateFlare)(int handle, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                        uint32_t layerMask, uint32_t ignoreLayers) = nullptr;
    void (*freeFlare)(int handle) = nullptr;
};
LightEffectHooks& GetLightEffectHooks();

// A spot, directional, point or area light. While it is enabled on an active game object it is
// linked into the render settings' light manager, in the order lights became enabled. Its
// device record is cached and rebuilt after any change of colour, intensity, range or
// transform. Main thread only.
class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108)
public:
    enum Type
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2,
        kArea = 3
    };
    enum RenderMode
    {
        kRenderAuto = 0,
        kRenderImportant = 1,
        kRenderNotImportant = 2
    };
    enum Lightmapping
    {
        kLightmappingRealtimeOnly = 0,
        kLightmappingAuto = 1,
        kLightmappingBakedOnly = 2
    };

    Light(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // The "OnTransformChanged" handler of class 108.
    static void PostInitializeClass();

    virtual void AwakeAfterLoad(int mode) override;
    // Drops cookies of the wrong kind and clamps range, angle, cookie size and shadow values.
    virtual void CheckConsistency() override;
    // Leaves the cookie, the flare and the lightmapped flag.
    virtual void Reset() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0..8.
    void SetIntensity(float value);
    float GetRange() const { return m_Range; }
    // Values not above 0 (and NaN) store 0.
    void SetRange(float value);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float value);
    float GetCookieSize() const { return m_CookieSize; }
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value) { m_ActuallyLightmapped = value; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool value) { m_DrawHalo = value; }
    int32_t GetFlareInstanceID() const { return m_Flare.m_InstanceID; }
    void SetFlareInstanceID(int32_t id) { m_Flare.m_InstanceID = id; }

    // The colour in the active colour space times the intensity.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // Final colour and spot values, then the halo and the flare.
    void Precalc();
    // 2 for an area light; else m_Lightmapping when actually lightmapped, else 0.
    int GetLightmappingForRender() const;
    bool IsValidForRendering() const;
    // Fills record for this light's type; an unknown type reports "Unsupported light type" and
    // fills only colour, range and type.
    void ComputeVertexLight(DeviceLightRecord& record) const;
    // The cached record (rebuilt when stale) as device light index.
    void SetupVertexLight(int index);
    void InvalidateVertexLight() { m_VertexLightValid = false; }
    // The "OnTransformChanged" handler's work.
    void TransformChanged();
    void UpdateHalo();
    void UpdateFlare();

    ListNode<Light>& GetListNode() { return m_ListNode; }

protected:
    virtual ~Light() override;

private:
    void CacheTransform();

    ListNode<Light> m_ListNode;
    int m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    FlareReference m_Flare;
    int m_RenderMode;
    BitField m_CullingMask;
    int m_Lightmapping;

    Matrix4x4f m_WorldToLocalMatrix;
    Vector3f m_WorldPosition;
    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    int m_HaloHandle;
    int m_FlareHandle;
    DeviceLightRecord m_VertexLight;
    bool m_VertexLightValid;
};

// Attenuation for x = squared distance / squared range: 1 / (1 + 25x), faded linearly to 0
// between x = 0.64 and 1, 0 beyond.
float LightAttenuateNormalized(float x);

// One light in use for the current camera, with its world bounds.
struct ActiveLight
{
    Light* light;
    AABB bounds;
};

// The enabled lights in the order they became enabled, and the lights in use for one camera.
// Owned by the render settings. Main thread only.
class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Links the light at the end, unlinking it from any list first.
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    // Unlinks every light and frees the active array.
    void RemoveAllLights();

    // Fills the active lights from the list; neither argument changes the result.
    void FindActiveLights(const ShadowCullData* cullData, bool prePass);
    void ReleaseActiveLights();
    const dynamic_array<ActiveLight>& GetActiveLights() const { return m_ActiveLights; }
    List<Light>& GetAllLights() { return m_Lights; }

private:
    List<Light> m_Lights;
    dynamic_array<ActiveLight> m_ActiveLights;
};

// The current level's light manager (the render settings'); null without render settings.
LightManager* GetLightManagerPtr();
