#pragma once
// A serialized file: its header, object table and external references, and its object reads.
#include <deque>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/GUID.h"

class Object;

// One file referenced from inside a serialized file; m_FileID n >= 1 names entry n.
struct ExternalFileReference
{
    std::string extraPath;
    VeltaGUID guid;
    SInt32 type = 0;
    std::string pathName;
};

// One row of the object table. byteStart is relative to the file's first byte.
struct SerializedObjectInfo
{
    SInt32 localID = 0;
    UInt32 byteStart = 0;
    UInt32 byteSize = 0;
    UInt32 typeID = 0;
    SInt16 classID = 0;
    UInt16 isDestroyed = 0;
};

enum SerializedFileOptions : UInt32
{
    kSerializedFileOpened = 0x100,
    kSerializedFilePresetBigEndian = 0x200,
    kSerializedFileIsBuiltinResources = 0x1000000
};

// What the 20-byte header and the metadata said, kept for inspection tools.
struct SerializedFileHeader
{
    UInt32 metadataSize = 0;
    UInt32 fileSize = 0;
    UInt32 version = 0;
    UInt32 dataOffset = 0;
    UInt8 endianness = 0;
    std::string engineVersion;
    UInt32 typeTreeFlag = 0;
    bool longLocalIDs = false;
};

// Creates a companion image: "resG" and "res" are read whole into memory, a streamed one
// ("resS") only remembers its path. Null when a file that must be read cannot be.
ResourceImage* CreateResourceImage(const std::string& path, bool streamed);
void DestroyResourceImage(ResourceImage* image);

// One serialized file opened for reading, on disk or on memory blocks. Validates the header
// and the metadata once, then produces and reads single objects on request. Takes no lock: the
// persistent manager serialises all access.
class SerializedFile
{
public:
    enum { kHeaderSize = 20, kCurrentVersion = 9, kMemoryBlockSize = 102400 };
    typedef std::vector<SerializedObjectInfo, STLAllocator<SerializedObjectInfo, kMemSerialization>> ObjectTable;
    // Entries never move once added.
    typedef std::deque<ExternalFileReference, STLAllocator<ExternalFileReference, kMemSerialization>> Externals;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Takes ownership of the companion images (any may be null); they live as long as the file.
    bool InitializeRead(const std::string& path, ResourceImage* images[kResourceImageCount], size_t blockSize,
                        size_t maxCachedBlocks, UInt32 options, UInt32 readOffset = 0);
    // Blocks of kMemoryBlockSize bytes (not owned), length bytes in all.
    bool InitializeMemoryBlocks(const std::string& path, UInt8** blocks, size_t length, UInt32 readOffset, UInt32 options);
    // Takes ownership of any cacher; used by the two above and by tests.
    bool InitializeWithCacher(CacheReaderBase* cacher, UInt32 options, UInt32 readOffset);
    bool FinalizeInit(UInt32 options);

    // Produces (when object is null) and reads the object stored under localID. Leaves
    // everything as it is when the ID is absent or destroyed. unread is cleared once the data
    // has been read; a big-endian file produces its objects without reading them.
    void ReadObject(SInt32 localID, SInt32 instanceID, ObjectCreationMode mode, bool isPersistent, bool& unread, Object*& object);

    bool IsAvailable(SInt32 localID) const;
    // -1 for an ID that is not in the table.
    int GetClassID(SInt32 localID) const;
    const SerializedObjectInfo* FindObject(SInt32 localID) const;
    bool DestroyObject(SInt32 localID);
    SInt32 GetHighestLocalID() const;
    void ListLoadableObjects(std::vector<SInt32>& localIDs) const;
    void AddExternalReference(const ExternalFileReference& reference) { m_Externals.push_back(reference); }

    const ObjectTable& GetObjects() const { return m_Objects; }
    const Externals& GetExternals() const { return m_Externals; }
    UInt32 GetOptions() const { return m_Options; }
    UInt8 GetEndianness() const { return m_Endianness; }
    bool IsBigEndian() const { return m_Endianness != 0; }
    SInt32 GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsDirty() const { return m_Dirty; }
    bool IsMemoryStream() const { return m_MemoryStream; }
    UInt32 GetReadOffset() const { return m_ReadOffset; }
    const SerializedFileHeader& GetHeader() const { return m_Header; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    ResourceImage* GetResourceImage(int index) const { return index >= 0 && index < kResourceImageCount ? m_ResourceImages[index] : nullptr; }

private:
    bool ReadHeader();
    bool ParseMetadata(const UInt8* data, size_t size, UInt64 dataBase, UInt64 objectBound);
    ObjectTable::iterator LowerBound(SInt32 localID);
    ObjectTable::const_iterator LowerBound(SInt32 localID) const;

    UInt32 m_ReadOffset;
    ObjectTable m_Objects;
    UInt8 m_Endianness;
    bool m_Dirty;
    bool m_MemoryStream;
    UInt32 m_Options;
    SInt32 m_TargetPlatform;
    Externals m_Externals;
    CacheReaderBase* m_Cacher;
    ResourceImage* m_ResourceImages[kResourceImageCount];
    SerializedFileHeader m_Header;
};
