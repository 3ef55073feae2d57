// The build settings: their serialized form and level names and paths by index.
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

// Loads the list of levels and derives the data file of each, so that one index leads to both a
// file and a display name. Transfer moves the stored fields; after a load AwakeAfterLoad must
// follow before GetLevelPathName and the numeric version reflect them.
IMPLEMENT_OBJECT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

template<class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), enableDynamicBatching(true), isDebugBuild(true), m_Version("1.6.0")
{
    // The leading :: picks the free function over the member of the same name.
    m_NumericVersion = (int32_t)::GetNumericVersion(m_Version);
}

void BuildSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    levelFileNames = levels;
    if (levelFileNames.empty())
    {
        levelFileNames.push_back("mainData");
        // Keeps both lists the same length, so index 0 is valid in each.
        levels.push_back(std::string());
    }
    else
    {
        levelFileNames[0] = "mainData";
        // Three levels give "mainData", "level0" and "level1".
        for (size_t i = 1; i < levelFileNames.size(); i++)
            levelFileNames[i] = Format("level%d", (int)(i - 1));
    }
    m_NumericVersion = (int32_t)::GetNumericVersion(m_Version);
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= (int)levelFileNames.size())
        return std::string();
    return levelFileNames[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= (int)levels.size())
        return std::string();
    // A path "Scenes/Intro.scn" gives "Intro". Levels in different folders can share a name, and
    // FindLevelIndex then returns the lower index.
    return DeletePathNameExtension(GetLastPathNameComponent(levels[index]));
}

int BuildSettings::FindLevelIndex(const std::string& name) const
{
    for (int i = 0; i < (int)levels.size(); i++)
        if (StrICmp(GetLevelName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

BuildSettings* GetBuildSettingsPtr() { return ObjectCast<BuildSettings>(GetManagerFromContext(kBuildSettingsSlot)); }
// For callers that know the slot is filled; others test GetBuildSettingsPtr first.
BuildSettings& GetBuildSettings() { return *GetBuildSettingsPtr(); }
