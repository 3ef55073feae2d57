#pragma once
// The serialized file writer; the reader is Runtime/Serialize/SerializedFile.cpp.
#include <map>
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

class Object;

// Writes engine objects into a version-9 little-endian serialized file: the 20-byte big-endian
// header, the metadata (engine version, target platform, object table, externals) and the
// objects' data, each the write transfer's encoding of its fields. Persistent pointers are
// stored as (m_FileID, m_PathID): objects added to this file get m_FileID 0 and their local ID;
// objects of other files are named with AddExternalObject; anything else is written as null.
class SerializedFileWriter
{
public:
    SerializedFileWriter();

    void SetEngineVersion(const std::string& version) { m_EngineVersion = version; }
    void SetTargetPlatform(UInt32 platform) { m_TargetPlatform = platform; }
    // Object table entries with 8-byte local IDs.
    void SetLongLocalIDs(bool longIDs) { m_LongLocalIDs = longIDs; }

    // False when the local ID is 0 or already taken.
    bool AddObject(Object& object, SInt32 localID);
    // With bytes written after the object's own encoding: the fields of a script behaviour that
    // this process has no script class for, encoded in the script's layout by the caller.
    bool AddObject(Object& object, SInt32 localID, const std::vector<UInt8>& appended);
    // An object whose bytes are already encoded (fixtures, benchmarks, the content builder).
    bool AddRawObject(SInt32 localID, SInt32 classID, const std::vector<UInt8>& bytes);
    bool AddRawObject(SInt32 localID, SInt32 classID, std::vector<UInt8>&& bytes);
    // The m_FileID (1-based) under which this file names the other file; a path added twice
    // keeps its first number.
    SInt32 AddExternal(const std::string& pathName);
    // Pointers to instanceID are written as (AddExternal(pathName), localID).
    void AddExternalObject(SInt32 instanceID, const std::string& pathName, SInt32 localID);

    // The whole file. Objects come in ascending local-ID order, each starting at a multiple of 8.
    bool WriteToMemory(std::vector<UInt8>& file);
    bool WriteToFile(const std::string& path);

    // Pointers to instanceID are written as (0, localID): an object whose bytes are added raw.
    void AddLocalObject(SInt32 instanceID, SInt32 localID) { m_InstanceIDs[instanceID] = Location{0, localID}; }
    // The object's encoding as this file stores it, pointers translated.
    bool EncodeObject(Object& object, std::vector<UInt8>& bytes) const;

    // The pair a pointer to instanceID is written as.
    void Translate(SInt32 instanceID, SInt32& fileID, SInt32& pathID) const;

private:
    struct Entry
    {
        SInt32 classID = 0;
        Object* object = nullptr;
        std::vector<UInt8> bytes;   // the raw object's bytes, else those after the object's own
    };
    struct Location
    {
        SInt32 fileID;
        SInt32 pathID;
    };

    std::string m_EngineVersion;
    UInt32 m_TargetPlatform;
    bool m_LongLocalIDs;
    std::map<SInt32, Entry> m_Objects;
    std::vector<std::string> m_Externals;
    std::map<SInt32, Location> m_InstanceIDs;
};
