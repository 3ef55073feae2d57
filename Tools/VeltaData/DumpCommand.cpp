#include "Tools/VeltaData/DumpCommand.h"

#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int32_t kGameObjectClassID = 1;
const int32_t kNamedObjectClassID = 130;

int Dump(PersistentManager& manager, const std::string& path)
{
    if (!IsFileCreated(path))
    {
        PrintConsole("File '%s' does not exist.\n", path.c_str());
        return 1;
    }
    manager.Lock();
    SerializedFile* file = manager.GetStreamByPath(path);
    if (file == nullptr)
    {
        manager.Unlock();
        PrintConsole("'%s' is not a readable serialized file.\n", path.c_str());
        return 1;
    }
    const SerializedFileHeader& header = file->GetHeader();
    PrintConsole("File: %s\n", path.c_str());
    PrintConsole("Version: %u\n", header.version);
    PrintConsole("Metadata size: %u\n", header.metadataSize);
    PrintConsole("File size: %u\n", header.fileSize);
    PrintConsole("Data offset: %u\n", header.version >= 9 ? header.dataOffset : 0u);
    PrintConsole("Endianness: %s\n", file->IsBigEndian() ? "big" : "little");
    PrintConsole("Target platform: %d\n", (int)file->GetTargetPlatform());
    PrintConsole("Engine version: %s\n", header.engineVersion.c_str());
    PrintConsole("Objects: %u\n", (unsigned)file->GetObjects().size());
    const SerializedFile::ObjectTable objects = file->GetObjects();
    manager.Unlock();

    std::vector<Object*> loaded;
    for (const SerializedObjectInfo& info : objects)
    {
        const char* className = ClassIDToString(info.classID);
        std::string line = "LocalID: " + std::to_string(info.localID) + " ClassID: " + std::to_string(info.classID) +
                           " Class: " + (className[0] ? className : "(unknown)") + " Size: " + std::to_string(info.byteSize);
        if (info.isDestroyed)
            line += " (destroyed)";
        else if (info.classID == kGameObjectClassID || IsDerivedFromClassID(info.classID, kNamedObjectClassID))
        {
            const SInt32 instanceID = manager.GetInstanceIDForPathAndLocalID(path, info.localID);
            const bool wasLive = LookupObjectByInstanceIDLocked(instanceID) != nullptr;
            Object* object = manager.LoadAndActivateObject(instanceID);
            if (object != nullptr)
            {
                line += std::string(" Name: \"") + object->GetName() + "\"";
                if (!wasLive)
                    loaded.push_back(object);
            }
        }
        PrintConsole("%s\n", line.c_str());
    }
    // The dump leaves nothing behind: its objects are unloaded, not destroyed in the file.
    {
        ObjectMapAutoLock lock;
        for (Object* object : loaded)
            DeleteObject(object);
    }
    return 0;
}
}

int DumpSerializedFile(const std::string& path)
{
    if (PersistentManager* installed = GetPersistentManagerPtr())
        return Dump(*installed, path);
    PathNamePersistentManager manager;
    InstallPersistentManager(&manager);
    const int result = Dump(manager, path);
    InstallPersistentManager(nullptr);
    return result;
}
