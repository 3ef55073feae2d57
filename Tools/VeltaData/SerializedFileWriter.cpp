// The serialized file writer: objects encoded with this file's pointers, header, metadata.
#include "Tools/VeltaData/SerializedFileWriter.h"

#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/File.h"

namespace
{
// Stands in for the persistent manager while the objects are encoded, so that pointers become
// this file's (m_FileID, m_PathID) pairs.
class WriterTranslator : public PersistentManager
{
public:
    explicit WriterTranslator(const SerializedFileWriter& writer) : m_Writer(writer) {}
    // Encoding only turns instance IDs into pairs, so the reverse direction has nothing to give
    // and answers 0.
    SInt32 FileIDPathIDToInstanceID(SInt32, SInt32) override { return 0; }
    void InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override
    {
        m_Writer.Translate(instanceID, fileID, pathID);
    }

private:
    const SerializedFileWriter& m_Writer;
};

// Installs the translator as the global persistent manager for the length of a scope. The previous
// manager is read in the initializer list, before the constructor's body replaces it, and the
// destructor puts it back, so a return in the middle of encoding restores it too.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(const SerializedFileWriter& writer) : m_Translator(writer), m_Previous(GetPersistentManagerPtr())
    {
        SetPersistentManager(&m_Translator);
    }
    ~ScopedTranslator() { SetPersistentManager(m_Previous); }

private:
    WriterTranslator m_Translator;
    PersistentManager* m_Previous;
};

// Low byte first, whatever the host's order: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<UInt8>& out, UInt32 value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((UInt8)(value >> (8 * i)));
}
void Put16(std::vector<UInt8>& out, UInt16 value)
{
    out.push_back((UInt8)value);
    out.push_back((UInt8)(value >> 8));
}
// Strings in the metadata carry no length. They end at a zero byte, so an empty one is that single
// byte.
void PutString(std::vector<UInt8>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
// For the header's numbers, which stay big-endian although the metadata after them is
// little-endian.
void PutBigEndian32(UInt8* at, UInt32 value)
{
    at[0] = (UInt8)(value >> 24);
    at[1] = (UInt8)(value >> 16);
    at[2] = (UInt8)(value >> 8);
    at[3] = (UInt8)value;
}
// Four 32-bit numbers, the byte order flag at 16 and three bytes left at zero.
const size_t kHeaderSize = 20;
// Rounds up to the next multiple: 13 with alignment 8 gives 20 / 8 * 8 = 16, and 16 stays 16.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }
}

SerializedFileWriter::SerializedFileWriter() : m_EngineVersion("3.5.5f3"), m_TargetPlatform(9), m_LongLocalIDs(false) {}

bool SerializedFileWriter::AddObject(Object& object, SInt32 localID)
{
    return AddObject(object, localID, std::vector<UInt8>());
}

bool SerializedFileWriter::AddObject(Object& object, SInt32 localID, const std::vector<UInt8>& appended)
{
    // The pair (0, 0) is the null pointer, so local ID 0 cannot name an object. The test must come
    // before operator[], which would itself create the entry.
    if (localID == 0 || m_Objects.count(localID) != 0)
        return false;
    Entry& entry = m_Objects[localID];
    entry.classID = object.GetClassID();
    // Kept as a pointer and encoded when the file is written: the object must live until then, and
    // changes made to it in between reach the file.
    entry.object = &object;
    entry.bytes = appended;
    // Because pointers are translated at writing time, objects may refer to each other in whatever
    // order they were added.
    m_InstanceIDs[object.GetInstanceID()] = Location{0, localID};
    return true;
}

bool SerializedFileWriter::AddRawObject(SInt32 localID, SInt32 classID, const std::vector<UInt8>& bytes)
{
    return AddRawObject(localID, classID, std::vector<UInt8>(bytes));
}

bool SerializedFileWriter::AddRawObject(SInt32 localID, SInt32 classID, std::vector<UInt8>&& bytes)
{
    if (localID == 0 || m_Objects.count(localID) != 0)
        return false;
    Entry& entry = m_Objects[localID];
    // The entry's object stays null, which is how WriteToMemory tells raw bytes from an object it
    // has to encode. No instance ID is recorded here; pointers to this object need AddLocalObject
    // as well.
    entry.classID = classID;
    entry.bytes = std::move(bytes);
    return true;
}

SInt32 SerializedFileWriter::AddExternal(const std::string& pathName)
{
    // Numbers start at 1 because m_FileID 0 means this file: the first path gets 1, the second 2,
    // and adding the first again returns 1.
    for (size_t i = 0; i < m_Externals.size(); i++)
        if (m_Externals[i] == pathName)
            return (SInt32)i + 1;
    m_Externals.push_back(pathName);
    return (SInt32)m_Externals.size();
}

void SerializedFileWriter::AddExternalObject(SInt32 instanceID, const std::string& pathName, SInt32 localID)
{
    m_InstanceIDs[instanceID] = Location{AddExternal(pathName), localID};
}

void SerializedFileWriter::Translate(SInt32 instanceID, SInt32& fileID, SInt32& pathID) const
{
    // Set to null first, so that an instance ID nobody registered is written as a null pointer and
    // not reported as an error.
    fileID = pathID = 0;
    if (instanceID == 0)
        return;
    std::map<SInt32, Location>::const_iterator found = m_InstanceIDs.find(instanceID);
    if (found == m_InstanceIDs.end())
        return;
    fileID = found->second.fileID;
    pathID = found->second.pathID;
}

bool SerializedFileWriter::EncodeObject(Object& object, std::vector<UInt8>& bytes) const
{
    // Gives the object's own encoding alone: bytes passed to AddObject as appended are not part of
    // it. On failure the caller's vector is left as it was.
    ScopedTranslator translator(*this);
    CacheByteArray encoded;
    MemoryCacheWriter cacher(encoded);
    BinaryWriteTransfer transfer(kReadWriteFromSerializedFile | kSerializedFileObject);
    transfer.GetCachedWriter().InitWrite(cacher);
    object.VirtualTransferWrite(transfer);
    if (!transfer.GetCachedWriter().CompleteWriting())
        return false;
    bytes.assign(encoded.begin(), encoded.end());
    return true;
}

bool SerializedFileWriter::WriteToMemory(std::vector<UInt8>& file)
{
    // Encode every object first; the offsets follow from the sizes. A raw object's bytes are
    // copied from where they are (the game's pictures and sounds come to tens of megabytes).
    std::vector<std::vector<UInt8>> encoded;
    std::vector<const std::vector<UInt8>*> data;
    encoded.reserve(m_Objects.size());   // never moves: data points into it
    data.reserve(m_Objects.size());
    {
        // One translator serves the whole loop, and the block ends its life before the layout
        // begins.
        ScopedTranslator translator(*this);
        for (auto& entry : m_Objects)
        {
            if (entry.second.object == nullptr)
            {
                // Points into the map's entry, which stays where it is because the map is not
                // changed while writing.
                data.push_back(&entry.second.bytes);
                continue;
            }
            CacheByteArray bytes;
            MemoryCacheWriter cacher(bytes);
            BinaryWriteTransfer transfer(kReadWriteFromSerializedFile | kSerializedFileObject);
            transfer.GetCachedWriter().InitWrite(cacher);
            entry.second.object->VirtualTransferWrite(transfer);
            if (!transfer.GetCachedWriter().CompleteWriting())
                return false;
            encoded.push_back(std::vector<UInt8>(bytes.begin(), bytes.end()));
            // The appended bytes follow the object's encoding directly, with no padding put
            // between them.
            encoded.back().insert(encoded.back().end(), entry.second.bytes.begin(), entry.second.bytes.end());
            data.push_back(&encoded.back());
        }
    }

    std::vector<size_t> offsets;
    size_t dataSize = 0;
    for (const std::vector<UInt8>* bytes : data)
    {
        // Padding goes before an object, not after the last one. Sizes 5 and 12 give offsets 0 and
        // 8 and a data size of 20.
        dataSize = AlignUp(dataSize, 8);
        offsets.push_back(dataSize);
        dataSize += bytes->size();
    }

    std::vector<UInt8> metadata;
    PutString(metadata, m_EngineVersion);
    Put32(metadata, m_TargetPlatform);
    Put32(metadata, 0);   // no type trees
    Put32(metadata, m_LongLocalIDs ? 1 : 0);
    Put32(metadata, (UInt32)m_Objects.size());
    // Runs beside the map: data and offsets were filled by walking the same map in the same order.
    size_t index = 0;
    for (const auto& entry : m_Objects)
    {
        // An entry takes 20 bytes, or 24 with long local IDs. The high half repeats the sign, so
        // -2 is stored as FFFFFFFE and then FFFFFFFF.
        Put32(metadata, (UInt32)entry.first);
        if (m_LongLocalIDs)
            Put32(metadata, entry.first < 0 ? 0xFFFFFFFFu : 0u);
        // Counted from the start of the data, not of the file; the header's data offset has to be
        // added to find the object.
        Put32(metadata, (UInt32)offsets[index]);
        Put32(metadata, (UInt32)data[index]->size());
        Put32(metadata, (UInt32)entry.second.classID);
        Put16(metadata, (UInt16)entry.second.classID);
        Put16(metadata, 0);
        index++;
    }
    Put32(metadata, (UInt32)m_Externals.size());
    // The order matters: a path's place in this list, counted from 1, is the m_FileID that the
    // encoded pointers already hold.
    for (const std::string& path : m_Externals)
    {
        PutString(metadata, "");
        for (int i = 0; i < 4; i++)
            Put32(metadata, 0);
        Put32(metadata, 0);
        PutString(metadata, path);
    }
    PutString(metadata, "");

    // With 100 bytes of metadata the data starts at AlignUp(120, 16) = 128. As 16 is a multiple of
    // 8, the objects' offsets stay multiples of 8 within the file too.
    const size_t dataOffset = AlignUp(kHeaderSize + metadata.size(), 16);
    const UInt64 fileSize = (UInt64)dataOffset + dataSize;
    // The header and the object table hold 32-bit sizes and offsets. Refusing a larger file here
    // also covers the narrowing casts made above, whose results are then thrown away.
    if (fileSize > 0xFFFFFFFFull)
        return false;

    // The zero fill supplies the gaps between the objects and the header bytes that are not set
    // below.
    file.assign((size_t)fileSize, 0);
    PutBigEndian32(&file[0], (UInt32)metadata.size());
    PutBigEndian32(&file[4], (UInt32)fileSize);
    PutBigEndian32(&file[8], 9);
    PutBigEndian32(&file[12], (UInt32)dataOffset);
    file[16] = 0;   // little-endian
    memcpy(&file[kHeaderSize], metadata.data(), metadata.size());
    // An empty last object can have an offset equal to the file's size, where there is no byte to
    // index, so empty ones are passed over.
    for (size_t i = 0; i < data.size(); i++)
        if (!data[i]->empty())
            memcpy(&file[dataOffset + offsets[i]], data[i]->data(), data[i]->size());
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    // The file is built whole in memory first, so an object that fails to encode leaves nothing
    // written at path.
    std::vector<UInt8> file;
    if (!WriteToMemory(file))
        return false;
    return WriteBytesToFile(file.data(), (int64_t)file.size(), path);
}
