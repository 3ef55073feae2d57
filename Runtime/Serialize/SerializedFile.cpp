// The serialized file's reader: header, metadata (types, object table, external references),
// object reads and the companion images.
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Compared with the version string in ParseMetadata, which refuses a file with objects on a
// mismatch unless the type-tree flag or the builtin-resources option is set.
const char* kExpectedEngineVersion = "3.5.5f3";
const UInt32 kExpectedTargetPlatform = 9;

// Assembles the value byte by byte, so the result does not depend on the host's byte order or on
// the alignment of p. Bytes 00 00 01 2C give 300.
UInt32 ReadBigEndian32(const UInt8* p)
{
    return ((UInt32)p[0] << 24) | ((UInt32)p[1] << 16) | ((UInt32)p[2] << 8) | (UInt32)p[3];
}

// Bounded reader over the metadata block: no read passes the block's end; one that would
// fails the parse.
class MetadataReader
{
public:
    MetadataReader(const UInt8* data, size_t size, bool swap) : m_Data(data), m_Size(size), m_Position(0), m_Swap(swap) {}

    bool Read32(UInt32& value)
    {
        // Subtracting cannot wrap because m_Position never exceeds m_Size. Comparing m_Position +
        // 4 with m_Size instead could overflow near the top of size_t.
        if (m_Size - m_Position < 4)
            return false;
        // Fields follow strings of arbitrary length, so the source may be unaligned; memcpy avoids
        // a misaligned load.
        memcpy(&value, m_Data + m_Position, 4);
        if (m_Swap)
            value = __builtin_bswap32(value);
        m_Position += 4;
        return true;
    }
    bool Read16(UInt16& value)
    {
        if (m_Size - m_Position < 2)
            return false;
        memcpy(&value, m_Data + m_Position, 2);
        if (m_Swap)
            value = __builtin_bswap16(value);
        m_Position += 2;
        return true;
    }
    bool Read64(UInt64& value)
    {
        if (m_Size - m_Position < 8)
            return false;
        memcpy(&value, m_Data + m_Position, 8);
        if (m_Swap)
            value = __builtin_bswap64(value);
        m_Position += 8;
        return true;
    }
    // Up to the terminating 0 or the end of the block; the position moves past the terminator.
    void ReadString(std::string& text)
    {
        // This read has no failure result: with no bytes left it yields an empty string and leaves
        // the position at the end. Callers learn of a truncated block only from the next
        // fixed-size read.
        const UInt8* begin = m_Data + m_Position;
        const UInt8* end = static_cast<const UInt8*>(memchr(begin, 0, m_Size - m_Position));
        if (end == nullptr)
        {
            text.assign(reinterpret_cast<const char*>(begin), m_Size - m_Position);
            m_Position = m_Size;
            return;
        }
        text.assign(reinterpret_cast<const char*>(begin), (size_t)(end - begin));
        m_Position += (size_t)(end - begin) + 1;
    }
    size_t BytesLeft() const { return m_Size - m_Position; }

private:
    const UInt8* m_Data;
    size_t m_Size;
    // Stays within 0..m_Size: each fixed read checks the remaining bytes first, and ReadString
    // stops at the terminator or at the end.
    size_t m_Position;
    bool m_Swap;
};

// Text without a line break must equal the expected version exactly. With one, only the part after
// the first break counts and must be exactly "1": "3.5.5f3" and "abc\n1" pass, "3.5.5f3\n2" does
// not.
bool IsExpectedEngineVersion(const std::string& text)
{
    const size_t lineBreak = text.find('\n');
    if (lineBreak == std::string::npos)
        return text == kExpectedEngineVersion;
    return text.compare(lineBreak + 1, std::string::npos, "1") == 0;
}

// The table entry comes first and the searched ID second, the argument order in which
// std::lower_bound calls its comparator.
bool LocalIDLess(const SerializedObjectInfo& info, SInt32 localID) { return info.localID < localID; }
}

ResourceImage* CreateResourceImage(const std::string& path, bool streamed)
{
    if (streamed)
        return VELTA_NEW(ResourceImage, kMemResource)(path, nullptr, 0);
    // A negative length counts as failure. The SIZE_MAX test matters where size_t is 32 bits,
    // since the cast for the allocation would otherwise cut the length short.
    const int64_t length = GetFileLength(path);
    if (length < 0 || (UInt64)length > (UInt64)SIZE_MAX)
        return nullptr;
    // An empty file is not an error: data stays null and the image is created with length 0, so a
    // null result always means failure.
    UInt8* data = nullptr;
    if (length > 0)
    {
        data = static_cast<UInt8*>(VELTA_MALLOC(kMemResource, (size_t)length));
        if (data == nullptr)
            return nullptr;
        if (!ReadFileIntoBuffer(path, data, length))
        {
            VELTA_FREE(kMemResource, data);
            return nullptr;
        }
    }
    return VELTA_NEW(ResourceImage, kMemResource)(path, data, (size_t)length);
}

void DestroyResourceImage(ResourceImage* image)
{
    if (image == nullptr)
        return;
    // Streamed and empty images are created without a buffer. The buffer is reached through the
    // image, so it has to be freed before the image is deleted.
    if (image->GetData() != nullptr)
        VELTA_FREE(kMemResource, const_cast<UInt8*>(image->GetData()));
    VELTA_DELETE(image, kMemResource);
}

SerializedFile::SerializedFile()
    : m_ReadOffset(0), m_Endianness(0), m_Dirty(false), m_MemoryStream(false), m_Options(0), m_TargetPlatform(-2),
      m_Cacher(nullptr), m_ResourceImages{}
{
}

SerializedFile::~SerializedFile()
{
    if (m_Cacher != nullptr)
        VELTA_DELETE(m_Cacher, kMemFile);
    for (ResourceImage*& image : m_ResourceImages)
    {
        DestroyResourceImage(image);
        image = nullptr;
    }
}

bool SerializedFile::InitializeRead(const std::string& path, ResourceImage* images[kResourceImageCount], size_t blockSize,
                                    size_t maxCachedBlocks, UInt32 options, UInt32 readOffset)
{
    // The images are stored before anything can fail, so the destructor releases them even when
    // this call returns false. A null array means no companions.
    for (int i = 0; i < kResourceImageCount; i++)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    CacheReaderBase* cacher = VELTA_NEW(FileCacherRead, kMemFile)(path, blockSize, maxCachedBlocks);
    return InitializeWithCacher(cacher, options, readOffset);
}

bool SerializedFile::InitializeMemoryBlocks(const std::string& path, UInt8** blocks, size_t length, UInt32 readOffset, UInt32 options)
{
    CacheReaderBase* cacher = VELTA_NEW(MemoryCacherReadBlocks, kMemFile)(blocks, length, (size_t)kMemoryBlockSize);
    m_MemoryStream = true;
    return InitializeWithCacher(cacher, options, readOffset);
}

// Both opening paths end here. The cacher is owned from this point, whether or not the header
// turns out valid, and one left from an earlier call is deleted first. The read offset must be set
// before FinalizeInit, because ReadHeader locates everything from it.
bool SerializedFile::InitializeWithCacher(CacheReaderBase* cacher, UInt32 options, UInt32 readOffset)
{
    if (m_Cacher != nullptr)
        VELTA_DELETE(m_Cacher, kMemFile);
    m_Cacher = cacher;
    m_ReadOffset = readOffset;
    return FinalizeInit(options);
}

bool SerializedFile::FinalizeInit(UInt32 options)
{
    m_Options = options | kSerializedFileOpened;
    // Only a starting value: ReadHeader replaces it with the byte order stored in the file. It
    // lasts when there is no cacher, in which case the call succeeds with nothing read.
    m_Endianness = (m_Options & kSerializedFilePresetBigEndian) ? 1 : 0;
    if (m_Cacher == nullptr)
        return true;
    return ReadHeader();
}

// Checks the header against the container, works out where metadata and objects lie for the file's
// version, then loads the metadata into a temporary buffer for ParseMetadata. Refusals before
// parsing are silent; only a parse failure logs the corruption message.
bool SerializedFile::ReadHeader()
{
    const UInt64 containerLength = m_Cacher->GetFileLength();
    // Widened to 64 bits so that a large read offset plus the header size cannot wrap and pass the
    // test.
    if (containerLength < (UInt64)m_ReadOffset + kHeaderSize)
        return false;
    UInt8 header[kHeaderSize];
    ReadThroughBlocks(*m_Cacher, header, m_ReadOffset, kHeaderSize);
    // The four header words are big-endian whatever byte order the metadata and objects use.
    m_Header.metadataSize = ReadBigEndian32(header + 0);
    m_Header.fileSize = ReadBigEndian32(header + 4);
    m_Header.version = ReadBigEndian32(header + 8);
    m_Header.dataOffset = ReadBigEndian32(header + 12);
    const UInt32 metadataSize = m_Header.metadataSize;
    const UInt32 fileSize = m_Header.fileSize;
    const UInt32 version = m_Header.version;
    if (metadataSize == 0xFFFFFFFF || version == 1 || version > (UInt32)kCurrentVersion)
        return false;

    UInt64 metadataPosition, metadataLength, dataBase, objectBound;
    if (version == (UInt32)kCurrentVersion)
    {
        if ((UInt64)m_ReadOffset + fileSize > containerLength || m_Header.dataOffset > fileSize)
            return false;
        // The metadata must lie inside the file; a size that runs past it is refused here.
        if ((UInt64)kHeaderSize + metadataSize > fileSize)
            return false;
        // In the current version the metadata directly follows the header, the byte order sits
        // inside the header, and object offsets count from dataOffset.
        m_Endianness = header[16];
        metadataPosition = kHeaderSize;
        metadataLength = metadataSize;
        dataBase = m_Header.dataOffset;
        objectBound = fileSize;
    }
    else
    {
        // Besides rejecting bad sizes, this guarantees that fileSize - metadataSize and
        // metadataSize - 1 below cannot wrap.
        if (metadataSize == 0 || (UInt64)m_ReadOffset + fileSize > containerLength || metadataSize > fileSize)
            return false;
        UInt8 endianness = 0;
        ReadThroughBlocks(*m_Cacher, &endianness, (size_t)m_ReadOffset + (fileSize - metadataSize), 1);
        m_Endianness = endianness;
        // Older versions keep the metadata at the end, led by one byte-order byte. With fileSize
        // 1000 and metadataSize 200, that byte is at 800, the metadata covers 801 to 999 (199
        // bytes), and objects must end by 800.
        metadataPosition = (UInt64)(fileSize - metadataSize) + 1;
        metadataLength = metadataSize - 1;
        dataBase = 0;
        objectBound = fileSize - metadataSize;
    }
    m_Header.endianness = m_Endianness;
    if (m_Endianness > 1)
        return false;

    UInt8* metadata = metadataLength ? static_cast<UInt8*>(VELTA_MALLOC(kMemSerialization, (size_t)metadataLength)) : nullptr;
    if (metadataLength != 0 && metadata == nullptr)
        return false;
    if (metadataLength != 0)
        ReadThroughBlocks(*m_Cacher, metadata, (size_t)(m_ReadOffset + metadataPosition), (size_t)metadataLength);
    const bool parsed = ParseMetadata(metadata, (size_t)metadataLength, dataBase, objectBound);
    // Can be freed before the result is examined, because ParseMetadata copies the strings and
    // numbers it keeps.
    if (metadata != nullptr)
        VELTA_FREE(kMemSerialization, metadata);
    if (!parsed)
    {
        ErrorString(Format("Failed to read file '%s' because it is corrupted.", m_Cacher->GetPathName().c_str()));
        return false;
    }
    return true;
}

// Fields are read strictly in sequence, and the version decides which are present, so a wrong
// version condition would shift every later field. On failure, rows already added stay in
// m_Objects; the false result is what marks the file unusable.
bool SerializedFile::ParseMetadata(const UInt8* data, size_t size, UInt64 dataBase, UInt64 objectBound)
{
    // Stands in for a null block, so that memchr and pointer arithmetic in the reader get a valid
    // pointer even with size 0.
    static const UInt8 kEmpty = 0;
    MetadataReader reader(data ? data : &kEmpty, size, m_Endianness == 1);
    const UInt32 version = m_Header.version;

    if (version >= 7)
        reader.ReadString(m_Header.engineVersion);
    if (version >= 8)
    {
        UInt32 platform = 0;
        if (!reader.Read32(platform))
            return false;
        m_TargetPlatform = (SInt32)platform;
        if (platform != kExpectedTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this platform.\n"
                               "Please make sure to build asset bundles using the build target platform that it is used by.\n"
                               "File's Build target is: %d\n", (int)m_TargetPlatform));
            return false;
        }
    }
    UInt32 typeTreeFlag = 0;
    if (!reader.Read32(typeTreeFlag))
        return false;
    m_Header.typeTreeFlag = typeTreeFlag;
    if (typeTreeFlag != 0)
        ErrorString("Serialized file contains typetree's but the target can't use them. Will ignore typetrees.");
    UInt32 longIDs = 0;
    if (version >= 7 && !reader.Read32(longIDs))
        return false;
    m_Header.longLocalIDs = longIDs != 0;

    UInt32 objectCount = 0;
    if (!reader.Read32(objectCount))
        return false;
    // The count comes from the file: it must fit in the bytes that are left before anything is
    // reserved for it.
    const size_t entrySize = longIDs ? 24 : 20;
    // Multiplied in 64 bits, so a huge count cannot wrap. With 1000 bytes left, 50 short entries
    // fit and 51 are refused. Since this covers the whole table, the reads inside the loop need no
    // checks: 4 or 8 bytes of ID, three 4-byte fields and two 2-byte ones.
    if ((UInt64)objectCount * entrySize > reader.BytesLeft())
        return false;
    m_Objects.clear();
    m_Objects.reserve(objectCount);
    for (UInt32 i = 0; i < objectCount; i++)
    {
        SerializedObjectInfo info;
        UInt32 localID32 = 0, classAndFlags = 0;
        if (longIDs)
        {
            UInt64 localID64 = 0;
            reader.Read64(localID64);
            // Only the low 32 bits are kept, and the ordering check below applies to that
            // shortened value.
            localID32 = (UInt32)localID64;
        }
        else
            reader.Read32(localID32);
        UInt16 classID = 0, destroyed = 0;
        reader.Read32(info.byteStart);
        reader.Read32(info.byteSize);
        reader.Read32(info.typeID);
        reader.Read16(classID);
        reader.Read16(destroyed);
        (void)classAndFlags;
        info.localID = (SInt32)localID32;
        info.classID = (SInt16)classID;
        info.isDestroyed = destroyed;
        // Computed in 64 bits, so neither sum can wrap before it is compared. An object must end
        // at or before objectBound.
        const UInt64 start = dataBase + info.byteStart;
        if (start > (UInt64)INT_MAX || info.byteSize > (UInt32)INT_MAX || start + info.byteSize > objectBound)
            return false;
        // The table is searched by binary search: entries must come in ascending, unique order.
        if (!m_Objects.empty() && m_Objects.back().localID >= info.localID)
            return false;
        // Rebased to the file's first byte: dataOffset 4096 and a stored offset of 16 give 4112.
        // m_ReadOffset is not included; ReadObject adds it.
        info.byteStart = (UInt32)start;
        m_Objects.push_back(info);
    }

    if (!m_Objects.empty() && typeTreeFlag == 0 && (m_Options & kSerializedFileIsBuiltinResources) == 0 &&
        !IsExpectedEngineVersion(m_Header.engineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_Cacher->GetPathName().c_str(), kExpectedEngineVersion, m_Header.engineVersion.c_str()));
        return false;
    }

    UInt32 externalCount = 0;
    if (!reader.Read32(externalCount))
        return false;
    // The smallest encoding of one entry: each string needs at least its terminator, and the GUID
    // and type take 16 + 4 bytes. Version 9 gives 1 + 20 + 1 = 22, version 5 gives 21, version 4
    // gives 1.
    const size_t minimumExternalSize = (version >= 6 ? 1 : 0) + (version >= 5 ? 20 : 0) + 1;
    if ((UInt64)externalCount * minimumExternalSize > reader.BytesLeft())
        return false;
    m_Externals.clear();
    for (UInt32 i = 0; i < externalCount; i++)
    {
        ExternalFileReference reference;
        if (version >= 6)
            reader.ReadString(reference.extraPath);
        if (version >= 5)
        {
            for (int word = 0; word < 4; word++)
                if (!reader.Read32(reference.guid.data[word]))
                    return false;
            UInt32 type = 0;
            if (!reader.Read32(type))
                return false;
            reference.type = (SInt32)type;
        }
        reader.ReadString(reference.pathName);
        m_Externals.push_back(reference);
    }
    if (version >= 5)
    {
        std::string trailing;
        reader.ReadString(trailing);
    }
    return true;
}

// Finds the first row whose ID is not below localID, or the end. This is also the insertion point
// that keeps the table sorted.
SerializedFile::ObjectTable::iterator SerializedFile::LowerBound(SInt32 localID)
{
    return std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, LocalIDLess);
}

SerializedFile::ObjectTable::const_iterator SerializedFile::LowerBound(SInt32 localID) const
{
    return std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, LocalIDLess);
}

const SerializedObjectInfo* SerializedFile::FindObject(SInt32 localID) const
{
    ObjectTable::const_iterator found = LowerBound(localID);
    return found != m_Objects.end() && found->localID == localID ? &*found : nullptr;
}

// A caller may pass an existing object to have it filled in place; otherwise one is produced from
// the stored class ID. If production fails, object stays null and unread is untouched.
void SerializedFile::ReadObject(SInt32 localID, SInt32 instanceID, ObjectCreationMode mode, bool isPersistent, bool& unread, Object*& object)
{
    const SerializedObjectInfo* info = FindObject(localID);
    if (info == nullptr || info->isDestroyed)
        return;
    if (object == nullptr)
    {
        object = ProduceObject(info->classID, instanceID, kMemBaseObject, mode);
        if (object == nullptr)
        {
            ErrorString("Could not produce class with ID " + IntToString(info->classID));
            return;
        }
    }
    object->SetPersistent(isPersistent);

    // The file's options go straight into the transfer flags, so the two sets share one bit space
    // and new values must not collide.
    UInt32 flags = m_Options | kReadWriteFromSerializedFile;
    if (m_Endianness != 0)
        flags |= kSwapEndianess;
    if (mode == kCreateObjectFromNonMainThread)
        flags |= kThreadedLoadUnregistered;

    if (m_Endianness == 0)
    {
        BinaryReadTransfer transfer(flags);
        CachedStreamReader& reader = transfer.GetCachedReader();
        const size_t start = (size_t)m_ReadOffset + info->byteStart;
        reader.InitRead(*m_Cacher, start, info->byteSize);
        for (int i = 0; i < kResourceImageCount; i++)
            reader.SetResourceImage(i, m_ResourceImages[i]);
        object->VirtualTransferRead(transfer);
        // The reader's end position minus the start gives the bytes the class's field routine
        // consumed. A difference from the table's size is logged, but the object is kept and still
        // counts as read.
        const size_t read = reader.End() - start;
        if (read != info->byteSize)
        {
            if (info->classID == 114)
                ErrorString(Format("A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                                   "Did you #ifdef VELTA_EDITOR a section of your serialized properties in any of your scripts?",
                                   (int)read, (int)info->byteSize));
            else
                ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                                   object->GetClassName(), (int)read, (int)info->byteSize));
        }
        unread = false;
    }
    // Done after the read, so it overrides any hide flags the transfer may have set.
    if (m_Options & kSerializedFileIsBuiltinResources)
        object->SetHideFlags(kHideFlagsMask);
}

bool SerializedFile::IsAvailable(SInt32 localID) const
{
    const SerializedObjectInfo* info = FindObject(localID);
    return info != nullptr && !info->isDestroyed;
}

int SerializedFile::GetClassID(SInt32 localID) const
{
    const SerializedObjectInfo* info = FindObject(localID);
    return info ? info->classID : -1;
}

bool SerializedFile::DestroyObject(SInt32 localID)
{
    // Set even when the ID is unknown, since the table then gains a row.
    m_Dirty = true;
    ObjectTable::iterator found = LowerBound(localID);
    if (found != m_Objects.end() && found->localID == localID)
    {
        found->isDestroyed = 1;
        return true;
    }
    // An unknown ID gets a destroyed row at its sorted place: destroying 5 in a table of 3 and 7
    // gives 3, 5, 7. The insertion can move rows, so pointers from FindObject do not survive it.
    // GetClassID then reports 0 for this ID, not -1.
    SerializedObjectInfo info;
    info.localID = localID;
    info.isDestroyed = 1;
    m_Objects.insert(found, info);
    return false;
}

SInt32 SerializedFile::GetHighestLocalID() const
{
    // The table is sorted, so the last row holds the maximum. Destroyed rows count too.
    return m_Objects.empty() ? 0 : m_Objects.back().localID;
}

void SerializedFile::ListLoadableObjects(std::vector<SInt32>& localIDs) const
{
    // Results are appended in ascending ID order after whatever the caller's vector already holds.
    localIDs.reserve(localIDs.size() + m_Objects.size());
    for (const SerializedObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed)
            continue;
        const ClassRecord* record = FindClassRecord(info.classID);
        // A class that is unregistered or has no factory cannot be instantiated, so its objects
        // are left out.
        if (record != nullptr && record->factory != nullptr)
            localIDs.push_back(info.localID);
    }
}
