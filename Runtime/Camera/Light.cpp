// Lights: serialized form, consistency clamps, the cached device record and the light list.
// A light caches its Transform's world-to-local matrix and position when it joins the list and
// whenever its transform changes, so the render loop never walks the hierarchy; the device
// record derived from them is rebuilt lazily on the next SetupVertexLight after anything it
// depends on changed.
#include "Runtime/Camera/Light.h"

#include <cmath>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kLightVersion = 3;
const UInt32 kLightFieldMetaFlag = 0x800;
const float kMaxIntensity = 8.0f;
const float kMaxSpotAngle = 179.0f;
const float kMinSpotAngle = 1.0f;
// The lights' quadratic attenuation is 25 / range²: 1 / 26 at the range itself.
const float kQuadraticAttenuationScale = 25.0f;
// The fade's start and its negated length as the single-precision values the curve uses.
const float kAttenuationFadeStart = 0.64000005f;
// Negative, so the fade term in LightAttenuateNormalized falls from 1 at the start to 0 at the
// range.
const float kAttenuationFadeDivisor = -0.35999995f;
// Flares ignore the ray tests of layers 1 and 2.
const uint32_t kFlareIgnoreLayers = 6;
const float kPi = 3.1415927f;

void LightTransformChanged(Object* receiver, int, MessageData*) { static_cast<Light*>(receiver)->TransformChanged(); }

// The world direction of local +z: the third row of the rotation's inverse.
Vector3f WorldForward(const Matrix4x4f& worldToLocal)
{
    // Reading the row directly gives a unit vector because CacheTransform stores the matrix
    // without scale.
    return Vector3f(worldToLocal.Get(2, 0), worldToLocal.Get(2, 1), worldToLocal.Get(2, 2));
}

uint32_t LayerBitOf(const Light& light)
{
    const uint32_t layer = light.GetGameObject().GetLayer();
    // Shifting a 32-bit value by 32 or more is undefined, so a layer outside the range yields an
    // empty mask.
    return layer < 32 ? 1u << layer : 0u;
}

// NaN fails every comparison: a clamp written as "not within" catches it as well.
float ClampFinite(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    // Positive infinity ends up at the upper bound, NaN and negative infinity at the lower one.
    return value > high ? high : value;
}
}   // namespace

// One shared table of callbacks for halos and flares. Entries may be null, so users test each
// pointer before calling it.
LightEffectHooks& GetLightEffectHooks()
{
    static LightEffectHooks hooks;
    return hooks;
}

template<class TransferFunction> void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", kLightFieldMetaFlag);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(Light::GetClassIDStatic(), kTransformChanged, &LightTransformChanged, 0);
}

// The handles start at their "none" values, which differ: 0 for a halo and -1 for a flare. The
// device record starts out invalid, so the first SetupVertexLight builds it.
Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ListNode(this), m_Type(kPoint), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_Intensity(1.0f), m_Range(10.0f),
      m_SpotAngle(30.0f), m_CookieSize(10.0f), m_DrawHalo(false), m_ActuallyLightmapped(false), m_RenderMode(kRenderAuto),
      m_CullingMask(0xFFFFFFFFu), m_Lightmapping(kLightmappingAuto), m_WorldToLocalMatrix(Matrix4x4f::identity),
      m_WorldPosition(0.0f, 0.0f, 0.0f), m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f), m_CotanHalfSpotAngle(0.0f), m_InvCosHalfSpotAngle(0.0f),
      m_HaloHandle(0), m_FlareHandle(-1), m_VertexLightValid(false)
{}

// The list node is a member of the light, so it has to leave the list before its memory goes away.
Light::~Light() { m_ListNode.RemoveFromList(); }

template<class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kLightVersion);
    transfer.Transfer(m_Type, "m_Type", kLightFieldMetaFlag);
    transfer.Transfer(m_Color, "m_Color", kLightFieldMetaFlag);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", kLightFieldMetaFlag);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kLightFieldMetaFlag);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kLightFieldMetaFlag);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    // Restores alignment after the two flags, ahead of the flare reference.
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

void Light::Reset()
{
    Super::Reset();
    m_Type = kPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_DrawHalo = false;
    m_RenderMode = kRenderAuto;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingAuto;
}

// Brings loaded values into the ranges the calculations rely on. A spot angle kept between 1 and
// 179 degrees, for instance, keeps the sine and cosine of its half angle in Precalc away from
// zero.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie.Get())
    {
        const bool cube = cookie->IsDerivedFrom(Cubemap::GetClassIDStatic());
        // A point light accepts just a cubemap as its cookie, and every other type just a texture
        // that is not one. A mismatch, such as after a change of type, drops the cookie.
        if (m_Type == kPoint ? !cube : cube)
            m_Cookie = nullptr;
        else if (m_Type == kSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    // Non-finite values from a file are treated as out of range: range 0, angle 1.
    if (!(m_Range >= 0.0f) || std::isinf(m_Range))
        m_Range = 0.0f;
    // Has to come before the two range tests: NaN would pass through both, and positive infinity
    // would become 179 instead of 1.
    if (!std::isfinite(m_SpotAngle))
        m_SpotAngle = kMinSpotAngle;
    if (m_SpotAngle > kMaxSpotAngle)
        m_SpotAngle = kMaxSpotAngle;
    if (m_SpotAngle < kMinSpotAngle)
        m_SpotAngle = kMinSpotAngle;
    if (!(m_CookieSize >= 0.0f))
        m_CookieSize = 0.0f;
    // NaN in a shadow value becomes the lower bound of its range.
    m_Shadows.m_Bias = ClampFinite(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = ClampFinite(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = ClampFinite(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

void Light::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // After a load from file the transform is not read here; AddToManager caches it when the light
    // joins the list.
    if ((mode & kAwakeDidLoadFromFileBit) == 0 && GetEnabled() && IsGameObjectActive())
    {
        CacheTransform();
        UpdateHalo();
        UpdateFlare();
    }
    m_VertexLightValid = false;
    // Comes last and for every mode, since the colour and angle values derive from the serialized
    // fields. It also refreshes halo and flare, this time with the new final colour.
    Precalc();
}

void Light::CacheTransform()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // Without a Transform the previous matrix and position stay in place.
    if (transform == nullptr)
        return;
    m_WorldToLocalMatrix = transform->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = transform->GetPosition();
}

void Light::AddToManager()
{
    // Changes of the transform are not cached while the light is off the list, so the cache is
    // renewed here, before halo and flare read the position from it.
    CacheTransform();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

// Can be called repeatedly: the list test and the reset handles turn a second call into a no-op. A
// handle is forgotten even when the hook to release it is missing.
void Light::RemoveFromManager()
{
    if (m_ListNode.IsInList())
        m_ListNode.RemoveFromList();
    LightEffectHooks& hooks = GetLightEffectHooks();
    if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (hooks.freeFlare != nullptr)
            hooks.freeFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::TransformChanged()
{
    if (IsAddedToManager())
    {
        CacheTransform();
        // Neither colour nor angle depends on the transform, but Precalc also passes the new
        // position on to halo and flare.
        Precalc();
    }
    // Cleared for a light off the list as well, so that its record is rebuilt once it is used
    // again.
    m_VertexLightValid = false;
}

void Light::SetType(int type)
{
    // The setters that feed the device record share one pattern: store the value, invalidate the
    // record, then call Precalc. Skipping the invalidation would leave SetupVertexLight sending
    // the old state.
    m_Type = type;
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetIntensity(float value)
{
    // Intensity is kept between 0 and 8, and NaN becomes 0.
    m_Intensity = ClampFinite(value, 0.0f, kMaxIntensity);
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetRange(float value)
{
    // Written so that NaN, which fails the comparison, becomes 0 just like a negative range.
    m_Range = value > 0.0f ? value : 0.0f;
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetSpotAngle(float value)
{
    m_SpotAngle = value;
    m_VertexLightValid = false;
    Precalc();
}

Texture* Light::GetCookie() const { return m_Cookie.Get(); }

// The device record holds nothing about the cookie, so it stays valid.
void Light::SetCookie(Texture* cookie) { m_Cookie = cookie; }

// Derives the final colour and the spot factors, then updates halo and flare. The order matters
// for the flare, which is drawn with m_FinalColor.
void Light::Precalc()
{
    const ColorRGBAf color = GammaToActiveColorSpace(m_Color);
    // Intensity scales the colour after its conversion to the active colour space, and alpha is
    // scaled with it.
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity, color.a * m_Intensity);
    // Half the cone angle in radians. The default 30 degrees gives about 0.262, hence a cotangent
    // of about 3.73 and an inverse cosine of about 1.035.
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * kPi;
    const float cosHalf = std::cos(half);
    m_CotanHalfSpotAngle = cosHalf / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0f / cosHalf;
    UpdateHalo();
    UpdateFlare();
}

// Area lights count as baked whatever their setting. For the other types the chosen mode applies
// once m_ActuallyLightmapped is set; until then they are treated as realtime.
int Light::GetLightmappingForRender() const
{
    if (m_Type == kArea)
        return kLightmappingBakedOnly;
    return m_ActuallyLightmapped ? m_Lightmapping : kLightmappingRealtimeOnly;
}

// Rejects spot and point lights whose range is too close to zero for the division by its square in
// ComputeVertexLight. Directional lights have no such limit.
bool Light::IsValidForRendering() const
{
    if (m_Type == kSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    if (m_Type == kPoint)
        return m_Range >= 1e-8f;
    return true;
}

void Light::ComputeVertexLight(DeviceLightRecord& record) const
{
    record.color = m_FinalColor;
    record.range = m_Range;
    record.type = m_Type;
    const Vector3f forward = WorldForward(m_WorldToLocalMatrix);
    // Range 10 gives 0.25, so at distance 10 the attenuation 1 / (1 + 0.25 * 100) is 1 / 26.
    const float quadratic = kQuadraticAttenuationScale / (m_Range * m_Range);
    switch (m_Type)
    {
        case kSpot:
            // The fourth component tells the kinds apart: 1 marks a point in space, 0 a direction.
            record.position = Vector4f(m_WorldPosition, 1.0f);
            record.spotDirection = Vector4f(forward, 0.0f);
            record.quadAtten = quadratic;
            record.spotAngle = m_SpotAngle;
            break;
        case kDirectional:
            record.position = Vector4f(forward, 0.0f);
            record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
            record.quadAtten = 0.0f;
            // -1 stands for "no cone"; point lights use it too.
            record.spotAngle = -1.0f;
            break;
        case kPoint:
            record.position = Vector4f(m_WorldPosition, 1.0f);
            record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
            record.quadAtten = quadratic;
            record.spotAngle = -1.0f;
            break;
        case kArea: break;
        default: ErrorStringObject("Unsupported light type", GetInstanceID()); break;
    }
}

void Light::SetupVertexLight(int index)
{
    // The record is rebuilt at most once per change, however many times the light is set up in
    // between.
    if (!m_VertexLightValid)
    {
        ComputeVertexLight(m_VertexLight);
        m_VertexLightValid = true;
    }
    GfxVertexLight light;
    light.position = m_VertexLight.position;
    light.spotDirection = m_VertexLight.spotDirection;
    light.color = Vector4f(m_VertexLight.color.r, m_VertexLight.color.g, m_VertexLight.color.b, m_VertexLight.color.a);
    light.quadAtten = m_VertexLight.quadAtten;
    light.spotAngle = m_VertexLight.spotAngle;
    GetGfxDevice().SetLight(index, light);
}

// Creates, updates or removes the halo so that it matches the light's current state, which makes
// it fit to call after any change. The halo exists while it is switched on, the light is enabled
// on an active object, and both the add and update hooks are present.
void Light::UpdateHalo()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    if (m_DrawHalo && GetEnabled() && IsGameObjectActive() && hooks.addHalo != nullptr && hooks.updateHalo != nullptr)
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = hooks.addHalo();
        RenderSettings* settings = GetRenderSettingsPtr();
        // Without render settings the strength is 0, which gives the halo zero size and a black
        // colour.
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0f;
        // Halo brightness starts from the raw m_Color, so intensity is applied here and not taken
        // from m_FinalColor. Strength 0.5, intensity 2 and alpha 1 give a factor of 1.
        const float g = strength * m_Intensity * m_Color.a;
        const ColorRGBA32 color = ColorRGBAfToColorRGBA32(ColorRGBAf(m_Color.r * g, m_Color.g * g, m_Color.b * g, m_Color.a * g));
        hooks.updateHalo(m_HaloHandle, m_WorldPosition, strength * m_Range, color, LayerBitOf(*this));
        return;
    }
    if (m_HaloHandle != 0)
    {
        if (hooks.deleteHalo != nullptr)
            hooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    // A non-zero ID is not enough: the flare object must still resolve, otherwise an existing
    // flare is freed below.
    if (m_Flare.m_InstanceID != 0 && PPtr<Object>::Dereference(m_Flare.m_InstanceID) != nullptr && GetEnabled() && IsGameObjectActive() &&
        hooks.addFlare != nullptr && hooks.updateFlare != nullptr)
    {
        if (m_FlareHandle == -1)
            m_FlareHandle = hooks.addFlare();
        RenderSettings* settings = GetRenderSettingsPtr();
        const bool directional = m_Type == kDirectional;
        // A directional light has no meaningful place, so its direction is passed in the position
        // argument, and the flag tells the hook how to read it.
        const Vector3f position = directional ? WorldForward(m_WorldToLocalMatrix) : m_WorldPosition;
        hooks.updateFlare(m_FlareHandle, m_Flare.m_InstanceID, position, directional,
                          settings != nullptr ? settings->GetFlareStrength() : 0.0f, m_FinalColor, LayerBitOf(*this), kFlareIgnoreLayers);
        return;
    }
    if (m_FlareHandle != -1)
    {
        if (hooks.freeFlare != nullptr)
            hooks.freeFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// x is the squared distance divided by the squared range, which turns the quadratic term into 25 *
// x without a square root.
float LightAttenuateNormalized(float x)
{
    const float a = 1.0f / (1.0f + kQuadraticAttenuationScale * x);
    // The fade begins at 0.64, which is 80 percent of the range because 0.8 squared is 0.64.
    if (x < kAttenuationFadeStart)
        return a;
    if (x > 1.0f)
        return 0.0f;
    // Pulls the curve down to zero at the range, where it would otherwise stop at 1 / 26. At x =
    // 0.82 the base value is about 0.047 and the fade term 0.5, which leaves about 0.023.
    return a * (1.0f + (x - kAttenuationFadeStart) / kAttenuationFadeDivisor);
}
