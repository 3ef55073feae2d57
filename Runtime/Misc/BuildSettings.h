#pragma once
// The build settings manager: the build's levels and build-wide switches.
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializationTypes.h"

// What a build contains: its levels in build order and a few build-wide switches. After loading
// it knows the data file of each level: level 0 in "mainData", level i from 1 in "level%d" with
// i - 1.
class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141)
    DECLARE_OBJECT_SERIALIZE()
public:
    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    // Derives the level file names (there is always a level 0) and the numeric version.
    virtual void AwakeAfterLoad(int mode) override;

    // Empty text for an index outside the list.
    std::string GetLevelPathName(int index) const;
    // The level's last path component without extension; empty outside the list.
    std::string GetLevelName(int index) const;
    // The first level whose name equals name without regard to case; -1 when none.
    int FindLevelIndex(const std::string& name) const;
    int GetLevelCount() const { return (int)levels.size(); }
    int32_t GetNumericVersion() const { return m_NumericVersion; }

    std::vector<std::string> levels;
    std::vector<std::string> levelFileNames;   // not serialized
    std::map<SInt32, UInt32> runtimeClassHashes;
    bool enableDynamicBatching;
    bool isDebugBuild;
    int32_t m_NumericVersion;
    std::string m_Version;

protected:
    virtual ~BuildSettings() override {}
};

// The manager in slot 11: GetBuildSettingsPtr gives null while the slot is empty.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();
