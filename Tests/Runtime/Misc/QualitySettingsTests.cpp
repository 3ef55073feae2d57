// Quality settings: default levels, the preference, choosing and applying a level.
#include <gtest/gtest.h>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"

namespace
{
// Fixed values that come back in the expected "Resolution:960:640:1:60" request.
struct Screen : ScreenManagerInterface
{
    int GetWidth() override { return 960; }
    int GetHeight() override { return 640; }
    int GetCurrentRefreshRate() override { return 60; }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClasses();
        // The fakes are installed before the object is made, so anything it asks for while being
        // created or reset already reaches them.
        SetPlayerPrefsInterface(&prefs);
        SetLoadingServicesInterface(&services);
        SetScreenManagerInterface(&screen);
        quality = ObjectCast<QualitySettings>(ProduceObject(47, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, quality);
        quality->Reset();
    }
    void TearDown() override
    {
        // The object goes first, while the fakes are still installed. They are members of the
        // fixture, so the pointers to them are then cleared.
        DestroyTestObject(quality);
        SetPlayerPrefsInterface(nullptr);
        SetLoadingServicesInterface(nullptr);
        SetScreenManagerInterface(nullptr);
    }
    FakePrefs prefs;
    RecordingServices services;
    Screen screen;
    QualitySettings* quality = nullptr;
};
}

TEST_F(QualitySettingsTest, ResetGivesSixLevelsWithGoodInForce)
{
    ASSERT_EQ(6u, quality->GetQualitySettings().size());
    // Indices count from 0, so 3 is the fourth level and 5 the last.
    EXPECT_EQ(3, quality->GetCurrentIndex());
    EXPECT_EQ("Good", quality->GetCurrent().name);
    EXPECT_EQ("Fantastic", quality->GetQualitySettings()[5].name);
    EXPECT_EQ(150.0f, quality->GetQualitySettings()[5].shadowDistance);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelAtLoadClamped)
{
    struct Case { bool stored; int preference; int loaded; int expected; };
    // A stored 9 is clamped to the last level, 5, and a stored -2 to 0. With nothing stored, the
    // index that was loaded, 4, stays.
    const Case cases[] = { {true, 9, 3, 5}, {true, -2, 3, 0}, {false, 0, 4, 4} };
    for (const Case& c : cases)
    {
        // Without this the third case would still see the preference of the second.
        prefs.values.clear();
        if (c.stored)
            prefs.values[QualitySettings::kPreferenceKey] = c.preference;
        // Sets the index as loading would, without clamping it, so the change seen afterwards
        // comes from AwakeAfterLoad.
        quality->SetCurrentIndexRaw(c.loaded);
        quality->AwakeAfterLoad(1);
        EXPECT_EQ(c.expected, quality->GetCurrentIndex());
    }
}

TEST_F(QualitySettingsTest, ChoosingALevelClampsStoresAndAppliesIt)
{
    quality->SetCurrentIndex(7, false);
    EXPECT_EQ(5, quality->GetCurrentIndex());
    // The clamped index is stored, not the 7 that was asked for.
    EXPECT_EQ(5, prefs.values["VeltaGraphicsQuality"]);
    // The whole list is compared, so the order of the calls counts too, and a change that is not
    // expensive must not request a resolution.
    const std::vector<std::string> expected = {"Aniso:2", "Mip:0:1", "LODBias:2", "MaxLOD:0"};
    EXPECT_EQ(expected, services.calls);
}

TEST_F(QualitySettingsTest, ExpensiveChangesRequestTheResolutionOnlyWhenMultisamplingOrVSyncDiffer)
{
    struct Case { int from; int to; bool expensive; int requests; };
    // 4 to 5 is expensive but asks for nothing, as these levels agree in multisampling and
    // vertical sync. 3 to 4 and 2 to 3 each ask once. 4 to 2 may not ask at all, because expensive
    // changes are not allowed.
    const Case cases[] = { {4, 2, false, 0}, {3, 4, true, 1}, {4, 5, true, 0}, {2, 3, true, 1} };
    for (const Case& c : cases)
    {
        quality->SetCurrentIndexRaw(c.from);
        // Cleared after the starting index is set, so only the change itself is counted.
        services.calls.clear();
        quality->SetCurrentIndex(c.to, c.expensive);
        EXPECT_EQ(c.requests, services.Count("Resolution:960:640:1:60")) << c.from << " -> " << c.to;
    }
    // A previous index outside the list names no level.
    services.calls.clear();
    // With no level to compare against there is no difference to find, so even an expensive change
    // makes no request.
    quality->ApplySettings(17, true);
    EXPECT_EQ(0, services.Count("Resolution"));
}

TEST_F(QualitySettingsTest, TheStrippedMaximumLODLevelIsAFloor)
{
    // The larger of this value and the level's own is applied: first 2 from the floor, then 3 once
    // the level itself asks for 3.
    quality->SetStrippedMaximumLODLevel(2);
    quality->ApplySettings(-1, false);
    EXPECT_EQ(1, services.Count("MaxLOD:2"));
    // Index 3 is the level in force after a reset, so the edit affects the next ApplySettings.
    quality->GetQualitySettingsForEditing()[3].maximumLODLevel = 3;
    quality->ApplySettings(-1, false);
    EXPECT_EQ(1, services.Count("MaxLOD:3"));
    // Without a LOD group manager there is nobody to receive the value, so the call is left out
    // altogether.
    services.lodGroupManager = false;
    services.calls.clear();
    quality->ApplySettings(-1, false);
    EXPECT_EQ(0, services.Count("MaxLOD")) ;
}

TEST_F(QualitySettingsTest, ConsistencyMapsValuesToTheAllowedSets)
{
    QualitySettings::QualitySetting& level = quality->GetQualitySettingsForEditing()[0];
    // Values between two allowed ones drop to the lower: 3 cascades or blend weights become 2, and
    // antialiasing 5 becomes 4. Anisotropic 3 is allowed and stays, while a negative LOD bias
    // rises to 0.
    level.shadowCascades = 3; level.blendWeights = 3; level.antiAliasing = 5; level.anisotropicTextures = 3; level.lodBias = -0.5f;
    QualitySettings::QualitySetting& other = quality->GetQualitySettingsForEditing()[1];
    // Values beyond the range stop at its end: cascades 9 and blend weights 7 become 4, maximum
    // LOD 9 becomes 7 and a pixel light count of -1 becomes 0. Antialiasing 1 drops to 0.
    other.shadowCascades = 9; other.antiAliasing = 1; other.blendWeights = 7; other.maximumLODLevel = 9; other.pixelLightCount = -1;
    quality->SetCurrentIndexRaw(40);
    quality->CheckConsistency();
    EXPECT_EQ(2, level.shadowCascades);
    EXPECT_EQ(2, level.blendWeights);
    EXPECT_EQ(4, level.antiAliasing);
    EXPECT_EQ(3, level.anisotropicTextures);
    EXPECT_EQ(0.0f, level.lodBias);
    EXPECT_EQ(4, other.shadowCascades);
    EXPECT_EQ(0, other.antiAliasing);
    EXPECT_EQ(4, other.blendWeights);
    EXPECT_EQ(7, other.maximumLODLevel);
    EXPECT_EQ(0, other.pixelLightCount);
    EXPECT_EQ(5, quality->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesTheGoodLevelBeforeAnythingReadsIt)
{
    quality->GetQualitySettingsForEditing().clear();
    quality->SetCurrentIndexRaw(4);
    // The stored 2 is clamped against the refilled list of one level, so the index ends at 0.
    // Clamping against the empty list would leave no valid index.
    prefs.values["VeltaGraphicsQuality"] = 2;
    quality->AwakeAfterLoad(1);
    ASSERT_EQ(1u, quality->GetQualitySettings().size());
    EXPECT_EQ("Good", quality->GetCurrent().name);
    EXPECT_EQ(0, quality->GetCurrentIndex());

    quality->GetQualitySettingsForEditing().clear();
    // The consistency check has to refill the list on its own as well, without a load before it.
    quality->CheckConsistency();
    ASSERT_EQ(1u, quality->GetQualitySettings().size());
    EXPECT_EQ(40.0f, quality->GetShadowDistance());
    EXPECT_EQ(1, quality->GetCurrent().vSyncCount);
}
