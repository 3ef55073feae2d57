// The quality settings: default levels, the serialized form, and applying a level.
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Misc/LoadingServices.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Holds a list of graphics quality levels plus the index of the one in force, and pushes that
// level's values into the loading services. The list comes from the read transfer, from the
// built-in defaults or, when it would be empty, from a single fallback level. On load the stored
// preference overrides the serialized index, and a later choice of level is written back to the
// preference. Both paths fill an empty list first, then clamp the index, then call ApplySettings,
// which relies on that order.
IMPLEMENT_OBJECT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

const char* const QualitySettings::kPreferenceKey = "VeltaGraphicsQuality";

namespace
{
    const UInt32 kSimpleEditorMask = 0x800;

    int Clamp(int value, int lowest, int highest) { return value < lowest ? lowest : (value > highest ? highest : value); }

    // Arguments follow the struct's field order, so vSync comes before the two bools although it
    // is serialized after them. Most neighbours are plain ints, so two swapped values would still
    // compile.
    QualitySettings::QualitySetting MakeLevel(const char* name, int pixelLights, int shadows, int shadowResolution, int shadowProjection,
                                              int cascades, float shadowDistance, int blendWeights, int textureQuality, int anisotropic,
                                              int antiAliasing, int vSync, bool softParticles, bool softVegetation, float lodBias, int maximumLOD)
    {
        QualitySettings::QualitySetting level;
        level.name = name;
        level.pixelLightCount = pixelLights;
        level.shadows = shadows;
        level.shadowResolution = shadowResolution;
        level.shadowProjection = shadowProjection;
        level.shadowCascades = cascades;
        level.shadowDistance = shadowDistance;
        level.blendWeights = blendWeights;
        level.textureQuality = textureQuality;
        level.anisotropicTextures = anisotropic;
        level.antiAliasing = antiAliasing;
        level.vSyncCount = vSync;
        level.softParticles = softParticles;
        level.softVegetation = softVegetation;
        level.lodBias = lodBias;
        level.maximumLODLevel = maximumLOD;
        return level;
    }
}

template<class TransferFunction> void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The order of these calls, not the order of the struct's fields, sets the serialized order.
    transfer.Transfer(name, "name", kSimpleEditorMask);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kSimpleEditorMask);
    transfer.Transfer(shadows, "shadows", kSimpleEditorMask);
    transfer.Transfer(shadowResolution, "shadowResolution", kSimpleEditorMask);
    transfer.Transfer(shadowProjection, "shadowProjection", kSimpleEditorMask);
    transfer.Transfer(shadowCascades, "shadowCascades", kSimpleEditorMask);
    transfer.Transfer(shadowDistance, "shadowDistance", kSimpleEditorMask);
    transfer.Transfer(blendWeights, "blendWeights", kSimpleEditorMask);
    transfer.Transfer(textureQuality, "textureQuality", kSimpleEditorMask);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kSimpleEditorMask);
    transfer.Transfer(antiAliasing, "antiAliasing", kSimpleEditorMask);
    transfer.Transfer(softParticles, "softParticles", kSimpleEditorMask);
    transfer.Transfer(softVegetation, "softVegetation", kSimpleEditorMask | 1);
    // The two bools are narrower than the int that follows, so the position is realigned before
    // vSyncCount.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kSimpleEditorMask);
    transfer.Transfer(lodBias, "lodBias", kSimpleEditorMask);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kSimpleEditorMask);
    transfer.Align();
}

template<class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The index is transferred before the list, so it cannot be checked against the list size
    // here; CheckConsistency and AwakeAfterLoad clamp it afterwards.
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kSimpleEditorMask);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kSimpleEditorMask);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

// The index starts at 0 rather than unset so that nothing reads an undefined value before the
// reset or the read transfer gives it its real value.
QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

void QualitySettings::GetDefaultLevels(QualitySettingsList& levels)
{
    levels.clear();
    levels.push_back(MakeLevel("Fastest", 0, 0, 0, 1, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 0));
    levels.push_back(MakeLevel("Fast", 0, 0, 0, 1, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 0));
    levels.push_back(MakeLevel("Simple", 1, 1, 0, 1, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 0));
    // This entry must stay at position kGoodLevel (3), because Reset and EnsureLevel find it by
    // that index. GetCurrent repeats the same values for its fallback, so change both together.
    levels.push_back(MakeLevel("Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 0));
    levels.push_back(MakeLevel("Beautiful", 3, 2, 2, 1, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 0));
    levels.push_back(MakeLevel("Fantastic", 4, 2, 2, 1, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 0));
}

void QualitySettings::Reset()
{
    Super::Reset();
    GetDefaultLevels(m_QualitySettings);
    // The index is set only in memory: this function neither applies the level nor writes the
    // preference.
    m_CurrentQuality = kGoodLevel;
}

// Adds one level, not the six defaults, and leaves m_CurrentQuality alone. An index of 3 is then
// out of range for a list of one, so callers clamp it afterwards, which gives 0.
void QualitySettings::EnsureLevel()
{
    if (!m_QualitySettings.empty())
        return;
    QualitySettingsList defaults;
    GetDefaultLevels(defaults);
    m_QualitySettings.push_back(defaults[kGoodLevel]);
}

// Needs a non-empty list: with size 0 the upper bound is -1, and index 0 would come back as -1.
// Callers therefore run EnsureLevel or test for empty first.
int QualitySettings::ClampIndex(int index) const { return Clamp(index, 0, (int)m_QualitySettings.size() - 1); }

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    EnsureLevel();
    for (QualitySetting& level : m_QualitySettings)
    {
        if (level.pixelLightCount < 0)
            level.pixelLightCount = 0;
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        // Leaves only 1, 2 or 4 cascades: 0 becomes 1, 3 becomes 2 and 7 becomes 4.
        if (level.shadowCascades <= 0)
            level.shadowCascades = 1;
        else if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        else if (level.shadowCascades > 4)
            level.shadowCascades = 4;
        // Rounds down to 0, 2, 4 or 8 samples: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16
        // becomes 8.
        if (level.antiAliasing <= 1)
            level.antiAliasing = 0;
        else if (level.antiAliasing < 4)
            level.antiAliasing = 2;
        else if (level.antiAliasing < 8)
            level.antiAliasing = 4;
        else
            level.antiAliasing = 8;
        // NaN fails every comparison of a plain clamp; it becomes the lower bound.
        if (!(level.shadowDistance >= 0.0f))
            level.shadowDistance = 0.0f;
        // Leaves only 1, 2 or 4 weights, so 3 drops to 2 and 5 drops to 4.
        if (level.blendWeights <= 0)
            level.blendWeights = 1;
        else if (level.blendWeights == 3)
            level.blendWeights = 2;
        else if (level.blendWeights >= 5)
            level.blendWeights = 4;
        level.textureQuality = Clamp(level.textureQuality, 0, 3);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
    m_CurrentQuality = ClampIndex(m_CurrentQuality);
}

void QualitySettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    EnsureLevel();
    // The serialized index serves as the default when no preference is stored.
    const int stored = GetPlayerPrefsInterface().GetInt(kPreferenceKey, m_CurrentQuality);
    // The preference may name a level this list lacks: 5 with a list of four levels gives 3. The
    // clamped value is not written back here.
    m_CurrentQuality = ClampIndex(stored);
    // With -1 there is no previous level to compare, so no resolution request is made during load.
    ApplySettings(-1, false);
}

const QualitySettings::QualitySetting& QualitySettings::GetCurrent() const
{
    static const QualitySetting kNoLevel = MakeLevel("Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 0);
    // Covers calls made before a list exists. Otherwise the result refers into the vector, so it
    // must not be held across a change to the list.
    if (m_QualitySettings.empty())
        return kNoLevel;
    return m_QualitySettings[ClampIndex(m_CurrentQuality)];
}

void QualitySettings::SetPixelLightCount(int count)
{
    if (m_QualitySettings.empty())
        return;
    // Edits the list entry itself, so the count is still there when this level is left and chosen
    // again. A negative count stays until CheckConsistency raises it to 0.
    m_QualitySettings[ClampIndex(m_CurrentQuality)].pixelLightCount = count;
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    EnsureLevel();
    // Taken before the index is overwritten, since ApplySettings needs the old level for its
    // comparison. It may lie outside the list, for instance after EnsureLevel has just added the
    // only entry; ApplySettings then treats it as no previous level.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index);
    // Stores the clamped index, not the requested one: asking for 9 with six levels writes 5.
    GetPlayerPrefsInterface().SetInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    LoadingServicesInterface& services = GetLoadingServicesInterface();
    services.SetAnisotropicMode(level.anisotropicTextures);
    services.SetGlobalMipLimit(level.textureQuality, true);
    const bool hasLODGroupManager = services.HasLODGroupManager();
    if (hasLODGroupManager)
        services.SetLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    // While the world is playing, the larger of the two values wins: level value 0 with a stripped
    // value of 2 gives 2. Otherwise the level's own value is used.
    if (IsWorldPlaying() && m_StrippedMaximumLODLevel > maximumLOD)
        maximumLOD = m_StrippedMaximumLODLevel;
    if (hasLODGroupManager)
        services.SetMaximumLODLevel(maximumLOD);

    // The range test also protects the list access below.
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= (int)m_QualitySettings.size())
        return;
    const QualitySetting& previous = m_QualitySettings[previousIndex];
    // Both levels are read as they stand in the list now, so choosing the level already in force
    // compares it with itself and requests nothing.
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
    {
        ScreenManagerInterface& screen = GetScreenManagerInterface();
        // Size, full-screen state and refresh rate are passed as they currently are, because only
        // multisampling or vertical sync has changed.
        services.RequestResolution(screen.GetWidth(), screen.GetHeight(), services.IsFullScreen(), screen.GetCurrentRefreshRate());
    }
}

QualitySettings* GetQualitySettingsPtr() { return ObjectCast<QualitySettings>(GetManagerFromContext(kQualitySettingsSlot)); }
// Dereferences without a null test, so the manager must already be loaded; use
// GetQualitySettingsPtr where it may not be.
QualitySettings& GetQualitySettings() { return *GetQualitySettingsPtr(); }
