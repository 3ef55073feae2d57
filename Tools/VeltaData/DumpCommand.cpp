#include "Tools/VeltaData/DumpCommand.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/PlayerDataStreamFile.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int32_t kGameObjectClassID = 1;
const int32_t kNamedObjectClassID = 130;

// Files inside a player data stream are dumped from memory, so they are not looked for on disk.
int Dump(PersistentManager& manager, const std::string& path, bool onDisk = true)
{
    if (onDisk && !IsFileCreated(path))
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
        else if (IsDerivedFromClassID(info.classID, Velta::Component::GetClassIDStatic()))
        {
            // A component is named by its game object, which loaded it with itself.
            const SInt32 instanceID = manager.GetInstanceIDForPathAndLocalID(path, info.localID);
            const bool wasLive = LookupObjectByInstanceIDLocked(instanceID) != nullptr;
            Object* object = wasLive ? LookupObjectByInstanceIDLocked(instanceID) : manager.LoadAndActivateObject(instanceID);
            Velta::Component* component = ObjectCast<Velta::Component>(object);
            Velta::GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
            if (owner != nullptr)
                line += std::string(" GameObject: \"") + owner->GetName() + "\"";
            if (object != nullptr && !wasLive)
                loaded.push_back(object);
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

int DumpStreamEntries(PersistentManager& manager, const PlayerDataStreamFile& stream)
{
    const std::vector<StreamFileEntry>& entries = stream.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::vector<UInt8> bytes;
        if (!stream.ReadEntry(i, bytes))
        {
            PrintConsole("'%s' could not be read from the stream.\n", entries[i].name.c_str());
            continue;
        }
        // The persistent manager reads memory files in fixed-size blocks.
        const size_t blockSize = SerializedFile::kMemoryBlockSize;
        const size_t blockCount = bytes.size() / blockSize + 1;
        std::vector<std::vector<UInt8>> storage(blockCount, std::vector<UInt8>(blockSize, 0));
        std::vector<UInt8*> blocks(blockCount);
        for (size_t b = 0; b < blockCount; ++b)
        {
            const size_t begin = b * blockSize;
            const size_t count = begin < bytes.size() ? std::min(blockSize, bytes.size() - begin) : 0;
            if (count != 0)
                memcpy(storage[b].data(), bytes.data() + begin, count);
            blocks[b] = storage[b].data();
        }
        PrintConsole("\n");
        const std::string& name = entries[i].name;
        if (!manager.LoadStreamFromMemory(name, blocks.data(), 0, (SInt32)bytes.size()))
        {
            PrintConsole("'%s' is not a readable serialized file.\n", name.c_str());
            continue;
        }
        Dump(manager, name, false);
        manager.UnloadStream(name);
    }
    return 0;
}

int DumpStream(PersistentManager& manager, const std::string& path)
{
    PlayerDataStreamFile stream;
    if (!stream.Open(path))
    {
        PrintConsole("%s\n", stream.GetError().c_str());
        return 1;
    }
    const WebStreamHeader& header = stream.GetHeader();
    PrintConsole("Stream: %s\n", path.c_str());
    PrintConsole("Signature: %s\n", header.compressed ? "VeltaWeb" : "VeltaRaw");
    PrintConsole("Stream version: %u\n", header.streamVersion);
    PrintConsole("Player version: %s\n", header.playerVersion.c_str());
    PrintConsole("Engine version: %s\n", header.engineVersion.c_str());
    PrintConsole("Header size: %u\n", header.headerSize);
    PrintConsole("Complete size: %u\n", header.completeSize);
    PrintConsole("Levels: %u\n", (unsigned)header.levelEntries.size());
    for (size_t i = 0; i < header.levelEntries.size(); ++i)
        PrintConsole("Level %u complete at: %u\n", (unsigned)i, header.levelEntries[i].second);
    const std::vector<StreamFileEntry>& entries = stream.GetEntries();
    PrintConsole("Entries: %u\n", (unsigned)entries.size());
    for (const StreamFileEntry& entry : entries)
        PrintConsole("Name: %s Offset: %d Size: %u\n", entry.name.c_str(), (int)entry.start, (unsigned)(entry.end - (UInt32)entry.start));
    return DumpStreamEntries(manager, stream);
}

int DumpWith(PersistentManager& manager, const std::string& path)
{
    if (PlayerDataStreamFile::HasStreamSignature(path))
        return DumpStream(manager, path);
    return Dump(manager, path);
}
}

int DumpSerializedFile(const std::string& path)
{
    if (PersistentManager* installed = GetPersistentManagerPtr())
        return DumpWith(*installed, path);
    PathNamePersistentManager manager;
    InstallPersistentManager(&manager);
    const int result = DumpWith(manager, path);
    InstallPersistentManager(nullptr);
    return result;
}
