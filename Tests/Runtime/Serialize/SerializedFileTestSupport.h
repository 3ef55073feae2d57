/*
 * Gives serialized-file tests a private folder on disk and a way to build small files byte by
 * byte. A test fills a TestFileSpec, Build() asks Metadata() for the little-endian metadata and
 * puts a 20-byte big-endian header before it and the object data after it. The bytes are then
 * opened from memory or stored with TemporaryFolder::Write(). The override fields let a header or
 * count disagree with the real content, so that a test can check how a reader refuses it.
 */
#pragma once
// Temporary folders and serialized files written for tests.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/File.h"

// A folder of its own under the system's temporary folder, deleted with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velta-serialize-XXXXXX";
        m_Path = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~TemporaryFolder() { DeleteFileOrDirectory(m_Path); }
    const std::string& Path() const { return m_Path; }
    std::string Write(const std::string& name, const std::vector<UInt8>& bytes) const
    {
        const std::string path = m_Path + "/" + name;
        WriteBytesToFile(bytes.data(), (int64_t)bytes.size(), path);
        return path;
    }

private:
    std::string m_Path;
};

// Little-endian pieces for files built field by field in the tests.
inline void PutLE32(std::vector<UInt8>& out, UInt32 v) { for (int i = 0; i < 4; i++) out.push_back((UInt8)(v >> (8 * i))); }
// The four header numbers use this order even in files whose metadata is little-endian.
inline void PutBE32(std::vector<UInt8>& out, UInt32 v) { for (int i = 3; i >= 0; i--) out.push_back((UInt8)(v >> (8 * i))); }
inline void PutLE16(std::vector<UInt8>& out, UInt16 v) { out.push_back((UInt8)v); out.push_back((UInt8)(v >> 8)); }
inline void PutText(std::vector<UInt8>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); out.push_back(0); }

// Pieces of one version-9 file, assembled by Build() exactly as the format lays them out.
struct TestFileObject
{
    // Tests fill this struct by position, as in {1, 0, 4, 210}, so reordering the fields changes
    // what those lists mean.
    UInt32 localID;
    // Counted from the start of the data area, not of the file.
    UInt32 byteStart;
    UInt32 byteSize;
    SInt16 classID;
    UInt16 destroyed = 0;
    UInt32 localIDHigh = 0;   // with long local IDs
};

struct TestFileSpec
{
    std::string engineVersion = "3.5.5f3";
    UInt32 platform = 9;
    UInt32 typeTree = 0;
    bool longIDs = false;
    std::vector<TestFileObject> objects;
    std::vector<std::string> externals;
    std::vector<UInt8> data;          // the object data area
    // Sets the header byte alone; Metadata() writes little-endian whatever this holds.
    UInt8 endianness = 0;
    // Overrides of computed header fields, when set.
    SInt64 objectCountOverride = -1;
    // A negative value means "use the real count"; SInt64 leaves room for that beside the UInt32
    // values a test may force.
    SInt64 externalCountOverride = -1;
    // Changes the header field alone: the metadata bytes and the data offset still follow the real
    // size.
    SInt64 metadataSizeOverride = -1;

    std::vector<UInt8> Metadata() const
    {
        std::vector<UInt8> m;
        PutText(m, engineVersion);
        PutLE32(m, platform);
        PutLE32(m, typeTree);
        PutLE32(m, longIDs ? 1 : 0);
        PutLE32(m, objectCountOverride >= 0 ? (UInt32)objectCountOverride : (UInt32)objects.size());
        for (const TestFileObject& o : objects)
        {
            PutLE32(m, o.localID);
            if (longIDs)
                PutLE32(m, o.localIDHigh);
            PutLE32(m, o.byteStart);
            PutLE32(m, o.byteSize);
            // The class ID is stored twice, in 32 and then in 16 bits, which makes an entry 20
            // bytes long, or 24 with long local IDs.
            PutLE32(m, (UInt32)o.classID);
            PutLE16(m, (UInt16)o.classID);
            PutLE16(m, o.destroyed);
        }
        PutLE32(m, externalCountOverride >= 0 ? (UInt32)externalCountOverride : (UInt32)externals.size());
        for (const std::string& e : externals)
        {
            PutText(m, "");
            for (int i = 0; i < 5; i++)
                PutLE32(m, 0);
            PutText(m, e);
        }
        PutText(m, "");
        return m;
    }

    std::vector<UInt8> Build() const
    {
        const std::vector<UInt8> metadata = Metadata();
        // Rounds the end of the metadata up to a multiple of 16: 29 bytes of metadata give (20 +
        // 29 + 15) / 16 * 16 = 64.
        const UInt32 dataOffset = (UInt32)((20 + metadata.size() + 15) / 16 * 16);
        std::vector<UInt8> file;
        PutBE32(file, metadataSizeOverride >= 0 ? (UInt32)metadataSizeOverride : (UInt32)metadata.size());
        PutBE32(file, dataOffset + (UInt32)data.size());
        PutBE32(file, 9);
        PutBE32(file, dataOffset);
        file.push_back(endianness);
        file.push_back(0); file.push_back(0); file.push_back(0);
        file.insert(file.end(), metadata.begin(), metadata.end());
        file.resize(dataOffset, 0);
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};
