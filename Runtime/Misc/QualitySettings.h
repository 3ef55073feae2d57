#pragma once
// The quality settings manager: the graphics quality levels and the one in force.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"

// The graphics quality levels and the index of the level in force, remembered across runs in
// the preference "VeltaGraphicsQuality". Choosing a level pushes its texture and LOD values at
// once and, when asked, has the display surface rebuilt when multisampling or vertical sync
// change. Main thread only.
class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47)
    DECLARE_OBJECT_SERIALIZE()
public:
    // One level. vSyncCount is held after antiAliasing but serialized after the two bools.
    struct QualitySetting
    {
        std::string name;
        int pixelLightCount = 0;
        int shadows = 0;
        int shadowResolution = 0;
        int shadowProjection = 1;
        int shadowCascades = 1;
        float shadowDistance = 0.0f;
        int blendWeights = 1;
        int textureQuality = 0;
        int anisotropicTextures = 0;
        int antiAliasing = 0;
        int vSyncCount = 0;
        bool softParticles = false;
        bool softVegetation = false;
        float lodBias = 1.0f;
        int maximumLODLevel = 0;

        static const char* GetTypeString() { return "QualitySetting"; }
        template<class TransferFunction> void Transfer(TransferFunction& transfer);
    };
    typedef std::vector<QualitySetting> QualitySettingsList;

    enum { kDefaultLevelCount = 6, kGoodLevel = 3 };
    static const char* const kPreferenceKey;   // "VeltaGraphicsQuality"

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);

    // Chooses the level in force from the preference store and applies its cheap part.
    virtual void AwakeAfterLoad(int mode) override;
    // Fills an empty list with the "Good" level and clamps every level and the index.
    virtual void CheckConsistency() override;
    // The six default levels, level 3 in force.
    virtual void Reset() override;

    int GetCurrentIndex() const { return m_CurrentQuality; }
    // Clamps the index, stores it and writes it to the preference store, then applies it.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // previousIndex -1 (or any index outside the list) names no previous level.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    // The level in force; the list is never empty once loaded, reset or checked.
    const QualitySetting& GetCurrent() const;
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetPixelLightCount() const { return GetCurrent().pixelLightCount; }
    void SetPixelLightCount(int count);

    const QualitySettingsList& GetQualitySettings() const { return m_QualitySettings; }
    QualitySettingsList& GetQualitySettingsForEditing() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }
    // The loaded index, before the preference chooses (tests and tools).
    void SetCurrentIndexRaw(int index) { m_CurrentQuality = index; }

    static void GetDefaultLevels(QualitySettingsList& levels);

protected:
    virtual ~QualitySettings() override {}

private:
    void EnsureLevel();
    int ClampIndex(int index) const;

    QualitySettingsList m_QualitySettings;
    int m_StrippedMaximumLODLevel;
    int m_CurrentQuality;
};

// The manager in slot 13; null while none is loaded.
QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();
