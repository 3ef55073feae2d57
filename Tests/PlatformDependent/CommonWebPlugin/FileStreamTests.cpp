/*
 * Checks how a web stream that arrives in pieces becomes a set of files. Fixture helpers build a
 * body, which is a directory of names, offsets and sizes followed by the file bytes, and the tests
 * pass it to a reader through FeedData, compressed or stored. The in-memory readers gather the
 * bytes in blocks and list files when ReadDirectoryFromBlocks is called, while the disk readers
 * write into a temporary folder that is published to the cache by the time FinishStream returns.
 * Bad input shows up as text from GetError. The disk tests share one cache library folder for the
 * whole suite.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Platform/WebStreamHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/AssetCache.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "StreamFixtures.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Feeds the bytes in pieces of varying size, as a download delivers them.
void FeedInPieces(FileStream& reader, const std::vector<UInt8>& bytes, size_t maxPiece, unsigned seed)
{
    // The standard fixes the sequence mt19937 gives for a seed, so a test splits its stream the
    // same way on each run. For a compressed stream the seed also settles the first piece, which
    // has to hold the full 13-byte LZMA header.
    std::mt19937 random(seed);
    size_t at = 0;
    while (at < bytes.size())
    {
        // The remainder runs from 0 to maxPiece - 1, so a piece has at least one byte and the loop
        // always moves on. maxPiece must not be 0.
        size_t piece = 1 + random() % maxPiece;
        piece = std::min(piece, bytes.size() - at);
        reader.FeedData(bytes.data() + at, piece);
        at += piece;
    }
}

// The sizes are chosen against the 102400-byte blocks: the first file crosses one block boundary,
// the second crosses three, and the last is a few bytes at the very end.
std::vector<FixtureFile> ThreeFiles()
{
    return {{"mainData", PatternBytes(150000, 1)}, {"level0", PatternBytes(300000, 2)}, {"sharedassets0.assets", PatternBytes(7, 3)}};
}

std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    return text;
}
}

TEST(CompressedFileStream, LZMAHeaderErrors)
{
    {
        CompressedFileStreamMemory reader;
        // An LZMA header is 5 property bytes and an 8-byte size. One byte less in the first piece
        // is an error at once; the reader does not wait for the rest.
        const std::vector<UInt8> twelve(12, 0x5d);
        reader.FeedData(twelve.data(), twelve.size());
        EXPECT_EQ(reader.GetError(), "Invalid Velta Web File (LZMA header to short, got 12, needed 13).");
        // Once failed, every later piece is ignored.
        const std::vector<UInt8> body = CompressBody(MakeBody(ThreeFiles()));
        reader.FeedData(body.data(), body.size());
        EXPECT_EQ(reader.GetProcessedSize(), 0);
    }
    {
        // Exactly 13 bytes start the decoder with no compressed data yet.
        CompressedFileStreamMemory reader;
        // Both numbers are little-endian: the dictionary is 0x00010000, or 65536 bytes, and the
        // uncompressed size is 0x10, which is the 16 expected below.
        const std::vector<UInt8> header = Hex("5d 00 00 01 00 | 10 00 00 00 00 00 00 00");
        reader.FeedData(header.data(), header.size());
        EXPECT_TRUE(reader.GetError().empty());
        EXPECT_TRUE(reader.IsDecoderReady());
        EXPECT_EQ(reader.GetTotalSize(), 16);
        EXPECT_EQ(reader.GetProcessedSize(), 0);
    }
    {
        // lc/lp/pb byte 0xe1 is beyond 8/4/4.
        CompressedFileStreamMemory reader;
        // The three settings are packed as (pb * 5 + lp) * 9 + lc, so the largest valid byte is (4
        // * 5 + 4) * 9 + 8 = 224. 0xe1 is 225, the first value past it.
        const std::vector<UInt8> header = Hex("e1 00 00 01 00 | 10 00 00 00 00 00 00 00 | 00");
        reader.FeedData(header.data(), header.size());
        EXPECT_EQ(reader.GetError(), "Invalid Velta Web File (Couldn't Decode LZMA Header, Error 8, props: e100000100)");
    }
    {
        // An announced body beyond what signed 32-bit offsets address is refused up front.
        CompressedFileStreamMemory reader;
        // The low half of the size is 4294967295, above the signed limit of 2147483647. The
        // message must print it unsigned, not as -1.
        const std::vector<UInt8> header = Hex("5d 00 00 01 00 | ff ff ff ff 00 00 00 00 | 00");
        reader.FeedData(header.data(), header.size());
        EXPECT_EQ(reader.GetError(), "Invalid Velta Web File (LZMA uncompressed size too large, 4294967295).");
    }
    {
        CompressedFileStreamMemory reader;
        std::vector<UInt8> body = CompressBody(MakeBody(ThreeFiles()));
        // The damage starts well after the 13 header bytes, so the header is accepted and the
        // failure comes from decoding the data.
        for (size_t i = 40; i < 200; i++)
            body[i] ^= 0xa5;
        reader.FeedData(body.data(), body.size());
        EXPECT_EQ(reader.GetError(), "Invalid Velta Web File (Decompression Failure).");
    }
}

TEST(CompressedFileStream, DecodesIntoBlocksAndListsCompleteFiles)
{
    const std::vector<FixtureFile> files = ThreeFiles();
    std::vector<UInt32> ends;
    const std::vector<UInt8> body = MakeBody(files, &ends);
    std::vector<UInt8> compressed = CompressBody(body);
    // Only the low half of the 8-byte size counts.
    compressed[9] = 0x12;
    // The size field takes bytes 5 to 12, so bytes 9 and 12 are the lowest and the highest of its
    // upper half.
    compressed[12] = 0x34;

    CompressedFileStreamMemory reader;
    FeedInPieces(reader, compressed, 50000, 7);
    ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
    EXPECT_EQ(reader.GetTotalSize(), (SInt32)body.size());
    EXPECT_EQ(reader.GetProcessedSize(), (SInt32)body.size());
    // The body is slightly over 450007 bytes, which makes 4 full blocks and a started fifth: 4 + 1
    // = 5.
    EXPECT_EQ(reader.GetBlocks().GetBlockCount(), (int)(body.size() / 102400 + 1));
    ASSERT_TRUE(reader.ReadDirectoryFromBlocks(false));
    ASSERT_EQ(reader.GetFiles().size(), 3u);
    for (size_t i = 0; i < files.size(); i++)
    {
        EXPECT_EQ(reader.GetFiles()[i].name, files[i].name);
        EXPECT_EQ(reader.GetFiles()[i].end, ends[i]);
        std::vector<UInt8> bytes;
        // A listed file may lie across several blocks, so its bytes are gathered through this
        // helper instead of being read from one pointer.
        ASSERT_TRUE(ReadStreamEntryBytes(reader.GetFiles()[i], bytes));
        EXPECT_EQ(bytes, files[i].data) << files[i].name;
    }
    reader.FinishStream();
    EXPECT_FALSE(reader.IsDecoderReady());
}

// The decoder sizes its whole dictionary when it starts: it starts only once the compressed bytes
// received could decode to that much (LZMA gives at most about 7100 bytes for one).
TEST(CompressedFileStream, TheDictionaryWaitsForTheCompressedBytesThatBackIt)
{
    // Memory is measured on this one allocator, so the limit checked below covers what the reader
    // takes from kMemFile.
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemFile);
    ASSERT_NE(allocator, nullptr);
    {
        // A 4 GB dictionary and a body of 2^31 - 16 bytes, then one compressed byte: a web stream
        // of 62 bytes once sized 2 GB for it.
        const size_t before = allocator->GetAllocatedMemorySize();
        CompressedFileStreamMemory reader;
        const std::vector<UInt8> body = Hex("5d ff ff ff ff | f0 ff ff 7f 00 00 00 00 | 00");
        reader.FeedData(body.data(), body.size());
        EXPECT_TRUE(reader.GetError().empty()) << reader.GetError();
        // The size is known from the header even though the decoder has not started. It is 16
        // below 2^31, so the size limit does not refuse it, and waiting for more data is not an
        // error.
        EXPECT_EQ(reader.GetTotalSize(), 0x7ffffff0);
        EXPECT_EQ(reader.GetProcessedSize(), 0);
        // The allowance is 1 MB, far below the 2 GB announced. The subtraction is unsigned, so a
        // total that had dropped below the earlier one would wrap to a huge number and fail.
        EXPECT_LT(allocator->GetAllocatedMemorySize() - before, (size_t)1 << 20);
        reader.FinishStream();
    }
    // 16 MB of zeros with a 16 MB dictionary come close to the best LZMA does; they still decode,
    // fed in small pieces.
    const std::vector<FixtureFile> files = {{"zeros", std::vector<UInt8>((size_t)16 << 20, 0)}};
    const std::vector<UInt8> body = MakeBody(files);
    const std::vector<UInt8> compressed = CompressBody(body, 7);
    // Guards the test's own premise. The body must shrink more than 6000 times, to under about
    // 2800 bytes, or the case would not come near the ratio at which the decoder is held back.
    ASSERT_LT(compressed.size() * 6000, body.size());
    CompressedFileStreamMemory reader;
    for (size_t at = 0; at < compressed.size(); at += 100)
        reader.FeedData(compressed.data() + at, std::min<size_t>(100, compressed.size() - at));
    ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
    EXPECT_EQ(reader.GetProcessedSize(), (SInt32)body.size());
    ASSERT_TRUE(reader.ReadDirectoryFromBlocks(false));
    ASSERT_EQ(reader.GetFiles().size(), 1u);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(ReadStreamEntryBytes(reader.GetFiles()[0], bytes));
    EXPECT_EQ(bytes, files[0].data);
}

TEST(UncompressedFileStream, ListsOnlyFilesWhoseBytesArePresent)
{
    const std::vector<FixtureFile> files = {{"a", PatternBytes(10, 1)}, {"b", PatternBytes(20, 2)}};
    std::vector<UInt32> ends;
    const std::vector<UInt8> body = MakeBody(files, &ends);
    UncompressedFileStream reader;
    // A stored stream has no header that announces its length, so the size is set by hand before
    // the first piece.
    reader.SetTotalSize((SInt32)body.size());

    // A directory longer than what has arrived is not read yet, and the quiet read leaves no
    // error behind.
    reader.FeedData(body.data(), 5);
    // Five bytes cover the 4-byte file count and one byte of the first entry.
    EXPECT_FALSE(reader.ReadDirectoryFromBlocks(true));
    EXPECT_TRUE(reader.GetError().empty());

    // "a" ends exactly at the processed size: listed; "b" not yet.
    reader.FeedData(body.data() + 5, ends[0] - 5);
    ASSERT_TRUE(reader.ReadDirectoryFromBlocks(true));
    ASSERT_EQ(reader.GetFiles().size(), 1u);
    EXPECT_EQ(reader.GetFiles()[0].name, "a");

    // This stops one byte before the end of "b": 19 of its 20 bytes are there, and that is not
    // enough to list it.
    reader.FeedData(body.data() + ends[0], ends[1] - ends[0] - 1);
    ASSERT_TRUE(reader.ReadDirectoryFromBlocks(true));
    // The count stays at 1 after another read, so reading the directory again rebuilds the list
    // and does not add "a" a second time.
    EXPECT_EQ(reader.GetFiles().size(), 1u);
    reader.FeedData(body.data() + ends[1] - 1, 1);
    ASSERT_TRUE(reader.ReadDirectoryFromBlocks(true));
    EXPECT_EQ(reader.GetFiles().size(), 2u);
}

TEST(UncompressedFileStream, BlocksAndOverrun)
{
    {
        UncompressedFileStream reader;
        reader.SetTotalSize(102400);
        const std::vector<UInt8> byte(1, 0);
        reader.FeedData(byte.data(), 1);
        // The blocks follow from the announced size, not from the single byte received: 102400 /
        // 102400 + 1 = 2. A size that is an exact multiple still gets the extra block.
        EXPECT_EQ(reader.GetBlocks().GetBlockCount(), 2);
    }
    ExpectReport overrun("Processing more than expected, 12 < 8", 1);
    ConsoleCapture console;
    UncompressedFileStream reader;
    reader.SetTotalSize(8);
    const std::vector<UInt8> data(6, 1);
    reader.FeedData(data.data(), data.size());
    // The first 6 bytes fit in the announced 8 and the second 6 bring the total to 12. The piece
    // is reported but still counted in full, not cut off at 8.
    reader.FeedData(data.data(), data.size());
    EXPECT_NE(console.str().find("Processing more than expected, 12 < 8"), std::string::npos) << console.str();
    EXPECT_EQ(reader.GetProcessedSize(), 12);
}

// --- Disk readers -----------------------------------------------------------------------------------

class DiskCacheStreamTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so cache entries outlive the test that made
    // them. Tests added here should use an address of their own.
    static void SetUpTestSuite()
    {
        // mkdtemp fills in the X characters in place, so this must be a writable array and not a
        // pointer to a literal. The string assigned from it keeps its own copy after the array is
        // gone.
        char pattern[] = "/tmp/velta-streamcache-XXXXXX";
        s_Library = mkdtemp(pattern);
        SetAssetCacheLibraryFolder(s_Library);
    }
    static void TearDownTestSuite()
    {
        // The manager goes first, so that it is not left working with a folder that has been
        // deleted.
        DestroyCachingManager();
        DeleteFileOrDirectory(s_Library);
    }
    static std::string s_Library;
};
std::string DiskCacheStreamTest::s_Library;

TEST_F(DiskCacheStreamTest, CompressedStreamPublishesIntoTheCache)
{
    const std::vector<FixtureFile> files = ThreeFiles();
    const std::vector<UInt8> compressed = CompressBody(MakeBody(files));
    const std::string address = "http://example.org/files/level.dat?user=1";
    ConsoleCapture console;
    // Declared outside the block because the folder is checked again after the reader has been
    // destroyed.
    std::string temporary;
    {
        CompressedFileStreamDiskCache reader(address, 0);
        temporary = reader.GetTemporaryFolder();
        ASSERT_FALSE(temporary.empty());
        // The download's folder is locked while it runs, so the clean-up keeps it.
        EXPECT_TRUE(IsFileLocked(temporary));
        FeedInPieces(reader, compressed, 70000, 3);
        ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
        reader.FinishStream();
        ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
    }
    EXPECT_FALSE(IsDirectoryCreated(temporary));
    const std::string destination = GetCachingManager().GetCurrentCache().GetCachePathForName(GetCacheFolderName(address, 0), false);
    EXPECT_NE(console.str().find(address + " cached to " + destination + "\n"), std::string::npos) << console.str();
    for (const FixtureFile& f : files)
    {
        const std::string text = ReadWholeFile(AppendPathName(destination, f.name));
        EXPECT_EQ(std::vector<UInt8>(text.begin(), text.end()), f.data) << f.name;
    }
    // The lock belongs to the running download and must not end up in the published folder.
    EXPECT_FALSE(IsFileCreated(AppendPathName(destination, "__lock")));
    std::vector<std::string> names;
    // Starting from 0 makes the last check meaningful: a positive time can only have come from the
    // info file.
    SInt64 time = 0;
    ASSERT_TRUE(ReadEntryInfoFile(destination, &time, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"mainData", "level0", "sharedassets0.assets"}));
    EXPECT_GT(time, 0);
}

TEST_F(DiskCacheStreamTest, StoredStreamWritesFilesListedOutOfBodyOrder)
{
    // The directory lists the files in reverse body order; each piece holds the end of one file
    // and the start of the next.
    const std::vector<UInt8> a = PatternBytes(300, 1), b = PatternBytes(500, 2);
    // The body is put together by hand because its directory order has to differ from the order of
    // the data.
    std::vector<UInt8> body;
    PutU32BE(body, 2);
    // The directory is the 4-byte count and two entries, each with 2 bytes for a one-letter name
    // and 8 for offset and size: 24 bytes. Offsets count from the start of the body, so "a" begins
    // at 24, "b" at 324, and the body ends at 824.
    const UInt32 directory = 4 + 2 + 8 + 2 + 8;
    PutString(body, "b");
    PutU32BE(body, directory + 300);
    PutU32BE(body, 500);
    PutString(body, "a");
    PutU32BE(body, directory);
    PutU32BE(body, 300);
    body.insert(body.end(), a.begin(), a.end());
    body.insert(body.end(), b.begin(), b.end());

    UncompressedFileStreamDiskCache reader("http://example.org/x/order.velta", 2);
    reader.SetTotalSize((SInt32)body.size());
    // Pieces of at most 97 bytes mean at least nine for the 824-byte body, so both files are
    // written in several steps.
    FeedInPieces(reader, body, 97, 11);
    reader.FinishStream();
    ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
    // With 2 as the reader's second argument, the entry is named after the last part of the
    // address plus "@2"; the test above, with 0, uses the whole address. The reader is still alive
    // here, so publishing must not wait for its destructor.
    const std::string destination = GetCachingManager().GetCurrentCache().GetCachePathForName(GetCacheFolderName("order.velta@2", 0), false);
    const std::string aText = ReadWholeFile(AppendPathName(destination, "a"));
    const std::string bText = ReadWholeFile(AppendPathName(destination, "b"));
    EXPECT_EQ(std::vector<UInt8>(aText.begin(), aText.end()), a);
    EXPECT_EQ(std::vector<UInt8>(bText.begin(), bText.end()), b);
}

TEST_F(DiskCacheStreamTest, NamesThatLeaveTheFolderAreRefused)
{
    // The first two names point out of the folder. The third would stay inside it, but a name with
    // a directory part is refused as well.
    for (const char* name : {"../escape", "..", "sub/file"})
    {
        const std::vector<UInt8> body = MakeBody({{name, PatternBytes(10, 1)}});
        std::string temporary;
        {
            UncompressedFileStreamDiskCache reader("http://example.org/bad", 0);
            temporary = reader.GetTemporaryFolder();
            reader.SetTotalSize((SInt32)body.size());
            reader.FeedData(body.data(), body.size());
            // The error is already there after feeding, before FinishStream. The finish that
            // follows must not publish the failed download.
            EXPECT_EQ(reader.GetError(), "Couldn't write to cache file!") << name;
            reader.FinishStream();
        }
        // Nothing was published, and the abandoned download's folder is gone.
        EXPECT_FALSE(IsDirectoryCreated(temporary)) << name;
        // This is where "../escape" would land if it were followed from a download folder directly
        // inside Temp.
        EXPECT_FALSE(IsFileCreated(AppendPathName(GetCachePath("Temp", false), "escape")));
    }
}
