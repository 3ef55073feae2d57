#include <gtest/gtest.h>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Platform/WebStreamHeader.h"
#include "StreamFixtures.h"

namespace
{
// A version-3 header written out by hand: signature, version 3, "1", "3.5.5f3", field 5,
// header size 0x40, levels needed 1, two level entries, complete size 0x100, one dropped u32
// and one padding byte that is never read.
const char* const kHeaderV3 =
    "56 65 6c 74 61 57 65 62 00 | 00 00 00 03 | 31 00 | 33 2e 35 2e 35 66 33 00 | 00 00 00 07 | 00 00 00 40 |"
    "00 00 00 01 | 00 00 00 02 | 00 00 00 09 00 00 00 20 | 00 00 00 00 00 00 00 30 | 00 00 01 00 | de ad be ef | ff";

int Parse(const std::vector<UInt8>& bytes, WebStreamHeader& header)
{
    return ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size());
}
}

TEST(WebStreamHeader, ParsesEveryFieldOfAVersion3Header)
{
    const std::vector<UInt8> bytes = Hex(kHeaderV3);
    ASSERT_EQ(bytes.size(), 0x40u);
    WebStreamHeader header;
    ASSERT_EQ(Parse(bytes, header), kWebStreamHeaderParsed);
    EXPECT_TRUE(header.parsedCompletely);
    EXPECT_TRUE(header.compressed);
    EXPECT_EQ(header.streamVersion, 3u);
    EXPECT_EQ(header.playerVersion, "1");
    EXPECT_EQ(header.engineVersion, "3.5.5f3");
    EXPECT_EQ(header.unnamedField, 7u);
    EXPECT_EQ(header.headerSize, 0x40u);
    EXPECT_EQ(header.levelsNeeded, 1u);
    ASSERT_EQ(header.levelEntries.size(), 2u);
    EXPECT_EQ(header.levelEntries[0], std::make_pair(9u, 0x20u));
    EXPECT_EQ(header.levelEntries[1], std::make_pair(0u, 0x30u));
    EXPECT_EQ(header.completeSize, 0x100u);

    // Every shorter prefix asks for more bytes.
    for (size_t length = 0; length < bytes.size(); length++)
    {
        std::vector<UInt8> prefix(bytes.begin(), bytes.begin() + (std::ptrdiff_t)length);
        EXPECT_EQ(Parse(prefix, header), kWebStreamHeaderNeedMoreData) << length;
    }
}

TEST(WebStreamHeader, ResultsByCase)
{
    struct Case
    {
        const char* name;
        const char* hex;
        int result;
        UInt32 completeSize;
        bool compressed;
    };
    const Case cases[] = {
        // Stored body, version 1: no complete size, no trailing field.
        {"raw v1", "56 65 6c 74 61 52 61 77 00 | 00 00 00 01 | 00 | 00 | 00 00 00 00 | 00 00 00 1f | 00 00 00 00 | 00 00 00 00", 0, 0, false},
        // Version 2: complete size read.
        {"raw v2", "56 65 6c 74 61 52 61 77 00 | 00 00 00 02 | 00 | 00 | 00 00 00 00 | 00 00 00 23 | 00 00 00 00 | 00 00 00 00 | 00 00 00 55", 0, 0x55, false},
        // Letter case, length and spelling of the signature matter.
        {"lower case", "76 65 6c 74 61 77 65 62 00 00 00 00 01", 2, 0, false},
        {"longer", "56 65 6c 74 61 57 65 62 58 00 00 00 00 01", 2, 0, false},
        {"shorter", "56 65 6c 74 61 57 65 00 00 00 00 01", 2, 0, false},
        // No NUL yet: more data needed.
        {"signature incomplete", "56 65 6c 74 61 57", 1, 0, false},
        // Level count 3 below levels needed 4.
        {"too few levels", "56 65 6c 74 61 57 65 62 00 | 00 00 00 01 | 00 | 00 | 00 00 00 00 | 00 00 00 1f | 00 00 00 04 | 00 00 00 03", 2, 0, false},
        // Header size 0x30 beyond the 31 bytes there, though every field could be read.
        {"header size beyond data", "56 65 6c 74 61 52 61 77 00 | 00 00 00 01 | 00 | 00 | 00 00 00 00 | 00 00 00 30 | 00 00 00 00 | 00 00 00 00", 1, 0, false},
        // A level count that the data cannot hold asks for more, without sizing the list for it.
        {"huge level count", "56 65 6c 74 61 52 61 77 00 | 00 00 00 01 | 00 | 00 | 00 00 00 00 | 00 00 00 1f | 00 00 00 00 | ff ff ff ff", 1, 0, false},
    };
    for (const Case& c : cases)
    {
        WebStreamHeader header;
        EXPECT_EQ(Parse(Hex(c.hex), header), c.result) << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(header.completeSize, c.completeSize) << c.name;
            EXPECT_EQ(header.compressed, c.compressed) << c.name;
            EXPECT_TRUE(header.levelEntries.empty()) << c.name;
        }
    }
}

namespace
{
// A reader that records the directory it is given.
class RecordingStream : public FileStream
{
public:
    explicit RecordingStream(SInt32 total) : m_Total(total) {}
    virtual void AddFile(const std::string& name, UInt32 start, UInt32 end) override
    {
        StreamFileEntry entry;
        entry.name = name;
        entry.start = (SInt32)start;
        entry.end = end;
        m_Files.push_back(entry);
    }
    virtual void FinishStream() override {}
    virtual void FeedData(const UInt8*, size_t) override {}
    virtual int GetStorageKind() const override { return kUncompressedMemoryStream; }
    virtual SInt32 GetTotalSize() const override { return m_Total; }
    virtual SInt32 GetProcessedSize() const override { return 0; }
    SInt32 m_Total;
};
}

TEST(WebStreamDirectory, ReadsEntriesAndRefusesBadOnes)
{
    // Two files after the 0x19-byte directory: "a" at 0x19 (4 bytes), "bc" at 0x1d (2 bytes);
    // the body is 0x1f bytes.
    const std::vector<UInt8> good = Hex("00 00 00 02 | 61 00 00 00 00 19 00 00 00 04 | 62 63 00 00 00 00 1d 00 00 00 02");
    RecordingStream reader(0x1f);
    ASSERT_TRUE(ReadStreamDirectory(reader, good.data(), good.size()));
    ASSERT_EQ(reader.GetFiles().size(), 2u);
    EXPECT_EQ(reader.GetFiles()[0].name, "a");
    EXPECT_EQ(reader.GetFiles()[0].start, 0x19);
    EXPECT_EQ(reader.GetFiles()[0].end, 0x1du);
    EXPECT_EQ(reader.GetFiles()[1].name, "bc");
    EXPECT_EQ(reader.GetFiles()[1].start, 0x1d);
    EXPECT_EQ(reader.GetFiles()[1].end, 0x1fu);
    EXPECT_TRUE(reader.GetError().empty());

    struct Case { const char* name; const char* hex; };
    const Case bad[] = {
        {"no count", "00 00 00"},
        {"name without NUL", "00 00 00 01 61 62 63"},
        {"size missing", "00 00 00 01 61 00 00 00 00 19 00 00"},
        {"count beyond data", "00 01 00 00 61 00 00 00 00 19 00 00 00 04"},
        {"file past the body", "00 00 00 01 61 00 00 00 00 19 00 00 00 07"},
        {"offset and size wrap", "00 00 00 01 61 00 ff ff ff ff 00 00 00 02"},
        {"overlapping files", "00 00 00 02 61 00 00 00 00 19 00 00 00 04 62 00 00 00 00 1c 00 00 00 02"},
    };
    for (const Case& c : bad)
    {
        RecordingStream refused(0x1f);
        const std::vector<UInt8> bytes = Hex(c.hex);
        EXPECT_FALSE(ReadStreamDirectory(refused, bytes.data(), bytes.size())) << c.name;
        EXPECT_EQ(refused.GetError(), "Invalid Velta Web File (Can't read Directory).") << c.name;
        EXPECT_TRUE(refused.GetFiles().empty()) << c.name;
    }
}
