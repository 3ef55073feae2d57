// The dump command: a serialized file's header and objects printed through type trees.
#include "Tools/VeltaData/DumpCommand.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/PlayerDataStreamFile.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/VeltaData/StoredFields.h"

namespace
{
const int32_t kGameObjectClassID = 1;
const int32_t kNamedObjectClassID = 130;
const int32_t kMonoBehaviourClassID = 114;
const UInt32 kTreeFlags = kReadWriteFromSerializedFile | kSerializedFileObject;
const int kFieldIndent = 4;

// The type trees the dump reads with: each class's from an object made for the purpose, which
// runs nothing a load runs. A behaviour's is its native part alone: its script's fields follow,
// in a layout only the script's class knows.
class ClassTrees
{
public:
    ~ClassTrees()
    {
        for (auto& [classID, tree] : m_Trees)
            delete tree;
    }
    // Null for a class this program does not know.
    const TypeTree* Find(int32_t classID)
    {
        auto found = m_Trees.find(classID);
        if (found != m_Trees.end())
            return found->second;
        TypeTree* tree = nullptr;
        if (const ClassRecord* record = FindClassRecord(classID); record != nullptr && !record->isAbstract && record->factory != nullptr)
            if (Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault))
            {
                object->Reset();
                tree = new TypeTree;
                GenerateTypeTree(*object, *tree, kTreeFlags);
                DestroySingleObject(object);
            }
        m_Trees[classID] = tree;
        return tree;
    }

private:
    std::map<int32_t, TypeTree*> m_Trees;
};

std::vector<UInt8> StoredBytes(const SerializedFile& file, const SerializedObjectInfo& info)
{
    std::vector<UInt8> bytes;
    CacheReaderBase* cacher = file.GetCacher();
    const size_t start = (size_t)file.GetReadOffset() + info.byteStart;
    if (cacher == nullptr || start > cacher->GetFileLength() || info.byteSize > cacher->GetFileLength() - start)
        return bytes;
    bytes.resize(info.byteSize);
    if (!bytes.empty())
        cacher->DirectRead(bytes.data(), start, bytes.size());
    return bytes;
}

struct DumpedObject
{
    SerializedObjectInfo info;
    StoredFields fields;
    std::string note;         // what the dump could not read, said once under the fields
    size_t scriptBytes = 0;   // a behaviour's: the bytes of its script's fields
};

// The fields of an object loaded from the file, read with the loaded object's tree. Game objects
// and components are never loaded here: a load of either activates a game object and its
// behaviours, which need their scripts.
StoredFields ReadLoadedObject(PersistentManager& manager, const std::string& path, const SerializedObjectInfo& info,
                              const std::vector<UInt8>& bytes, bool bigEndian, std::vector<Object*>& loaded)
{
    StoredFields fields;
    const SInt32 instanceID = manager.GetInstanceIDForPathAndLocalID(path, info.localID);
    const bool wasLive = LookupObjectByInstanceIDLocked(instanceID) != nullptr;
    Object* object = manager.LoadAndActivateObject(instanceID);
    if (object == nullptr)
        return fields;
    if (!wasLive)
        loaded.push_back(object);
    TypeTree tree;
    GenerateTypeTree(*object, tree, kTreeFlags);
    return ReadStoredFields(tree, bytes, bigEndian, kFieldIndent);
}

DumpedObject ReadObject(PersistentManager& manager, const std::string& path, const SerializedFile& file, const SerializedObjectInfo& info,
                        ClassTrees& trees, std::vector<Object*>& loaded)
{
    DumpedObject dumped{info, {}, {}};
    if (info.isDestroyed)
        return dumped;
    const std::vector<UInt8> bytes = StoredBytes(file, info);
    const TypeTree* tree = trees.Find(info.classID);
    if (tree == nullptr || bytes.size() != info.byteSize)
    {
        dumped.note = tree == nullptr ? "(a class this program does not know: its fields are not printed)"
                                      : "(the stored bytes lie outside the file)";
        return dumped;
    }
    const bool bigEndian = file.IsBigEndian();
    // Assets are loaded, so that the reader's own checks report a damaged one, and read with the
    // tree of what was loaded (a compressed mesh's fields follow its compression).
    // Managers are not: a load of one would act on the process (the script manager loads the
    // assemblies it lists).
    const bool loadable = info.classID != kGameObjectClassID && !IsDerivedFromClassID(info.classID, Velta::Component::GetClassIDStatic()) &&
                          !IsDerivedFromClassID(info.classID, GameManager::GetClassIDStatic());
    if (loadable)
    {
        dumped.fields = ReadLoadedObject(manager, path, info, bytes, bigEndian, loaded);
        if (dumped.fields.ok && dumped.fields.consumed == bytes.size())
            return dumped;
    }
    dumped.fields = ReadStoredFields(*tree, bytes, bigEndian, kFieldIndent);
    const bool whole = dumped.fields.ok && dumped.fields.consumed == bytes.size();
    if (info.classID == kMonoBehaviourClassID)
    {
        if (dumped.fields.ok && dumped.fields.consumed < bytes.size())
            dumped.scriptBytes = bytes.size() - dumped.fields.consumed;
        else if (!dumped.fields.ok)
            dumped.note = "(the stored bytes end inside the behaviour's fields)";
        return dumped;
    }
    if (whole)
        return dumped;
    dumped.note = Format("(the stored %u bytes do not follow the class's layout%s)", (unsigned)bytes.size(),
                         dumped.fields.ok ? Format(": it reads %u", (unsigned)dumped.fields.consumed).c_str() : "");
    return dumped;
}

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
    std::vector<DumpedObject> dumped;
    std::vector<Object*> loaded;
    ClassTrees trees;
    std::map<SInt32, size_t> byLocalID;
    for (const SerializedObjectInfo& info : objects)
    {
        // The manager's lock is recursive: a load below takes it again.
        byLocalID[info.localID] = dumped.size();
        dumped.push_back(ReadObject(manager, path, *file, info, trees, loaded));
    }
    manager.Unlock();

    for (const DumpedObject& object : dumped)
    {
        const SerializedObjectInfo& info = object.info;
        const char* className = ClassIDToString(info.classID);
        std::string line = "LocalID: " + std::to_string(info.localID) + " ClassID: " + std::to_string(info.classID) +
                           " Class: " + (className[0] ? className : "(unknown)") + " Size: " + std::to_string(info.byteSize);
        const bool named = info.classID == kGameObjectClassID || IsDerivedFromClassID(info.classID, kNamedObjectClassID);
        if (info.isDestroyed)
            line += " (destroyed)";
        else if (named && object.fields.hasName)
            line += " Name: \"" + object.fields.name + "\"";
        else if (object.fields.gameObjectFile == 0 && object.fields.gameObjectPath != 0)
        {
            // A component is named by its game object, when that is in this file.
            const auto owner = byLocalID.find(object.fields.gameObjectPath);
            if (owner != byLocalID.end() && dumped[owner->second].fields.hasName)
                line += " GameObject: \"" + dumped[owner->second].fields.name + "\"";
        }
        PrintConsole("%s\n", line.c_str());
        for (const std::string& field : object.fields.lines)
            PrintConsole("%s\n", field.c_str());
        if (object.scriptBytes != 0)
        {
            // The script by its name, when its object is in this file.
            const auto script = object.fields.scriptFile == 0 ? byLocalID.find(object.fields.scriptPath) : byLocalID.end();
            const std::string name = script != byLocalID.end() && dumped[script->second].fields.hasName
                                         ? " of the script " + dumped[script->second].fields.name
                                         : std::string();
            PrintConsole("%*s(%u bytes of the fields%s follow: the dump loads no scripts, so it does not read them)\n", kFieldIndent, "",
                         (unsigned)object.scriptBytes, name.c_str());
        }
        if (!object.note.empty())
            PrintConsole("%*s%s\n", kFieldIndent, "", object.note.c_str());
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
