// The cached stream reader and writer: block edges, range ends, out-of-bounds reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <unistd.h>
#include <vector>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Multiplying by the odd number 7 makes the pattern repeat only after 256 bytes: it starts 3, 10,
// 17, and any 256 neighbouring bytes all differ. A read that is a few bytes off therefore gives a
// mismatch.
std::vector<UInt8> Sequence(size_t size)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (UInt8)(i * 7 + 3);
    return bytes;
}
}

TEST(CachedStreamReader, ValueAcrossABlockEndIsAssembledFromBothBlocks)
{
    std::vector<UInt8> bytes(512, 0);
    const UInt8 value[4] = {0x78, 0x56, 0x34, 0x12};
    // The value takes bytes 254 to 257, so two bytes lie on each side of the block end at 256. The
    // bytes are stored lowest first, which gives 0x12345678.
    memcpy(&bytes[254], value, 4);
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    reader.SetPosition(254);
    UInt32 read = 0;
    reader.Read(read);
    EXPECT_EQ(read, 0x12345678u);
    EXPECT_EQ(reader.GetPosition(), 258u);
    EXPECT_EQ(reader.End(), 258u);
    EXPECT_FALSE(reader.IsOutOfBounds());
    // The reader holds a lock on its current block while it works. End must give it back, so no
    // locks may be left.
    EXPECT_EQ(cacher.GetLockCount(), 0);
}

TEST(CachedStreamReader, RangeEndAllowsZeroBytesAndRefusesOneMore)
{
    ExpectReport outOfBounds(kOutOfBoundsText, 1);
    ConsoleCapture console;
    std::vector<UInt8> bytes = Sequence(64);
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    CachedStreamReader reader;
    // The range covers bytes 8 to 11 of the 64, so the four-byte read uses it up exactly while
    // there is still data behind it.
    reader.InitRead(cacher, 8, 4);
    UInt32 value;
    reader.Read(value);
    EXPECT_EQ(value, bytes[8] | bytes[9] << 8 | bytes[10] << 16 | (UInt32)bytes[11] << 24);
    // At the end of the range a read of zero bytes is still valid, and its destination may be null
    // because nothing is copied.
    reader.Read(nullptr, 0);
    EXPECT_EQ(console.Get(), "");

    // Starting from 0xFF shows that the zero below was written by the reader and not simply left
    // in the variable.
    UInt8 more = 0xFF;
    reader.Read(more);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(console.Count(std::string("The file 'MemoryStream' ") + kOutOfBoundsText), 1);
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.End();
}

TEST(CachedStreamReader, OutOfBoundsReportsAtMostThreeTimesThenReadsZeros)
{
    ExpectReport outOfBounds(kOutOfBoundsText, 3);
    ConsoleCapture console;
    std::vector<UInt8> bytes = Sequence(64);
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, 64);
    reader.Skip(4);
    // From position 4 this would lead to -6. The one call uses up all three reports.
    reader.Skip(-10);   // before the start of the data: every test trips
    EXPECT_EQ(console.Count(kOutOfBoundsText), 3);
    EXPECT_EQ(reader.GetPosition(), 4u);   // the cursor did not move

    // Clearing the captured text here lets the last check prove that the later reads add no
    // further reports.
    console.Clear();
    UInt32 value = 1234;
    reader.Read(value);
    // With 300 bytes the request is longer than one 256-byte block, so zero filling is checked
    // beyond a single block. The 0xAB filler would show any byte that was skipped.
    std::vector<UInt8> bulk(300, 0xAB);
    reader.Read(bulk.data(), bulk.size());
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(std::accumulate(bulk.begin(), bulk.end(), 0), 0);
    reader.End();
    EXPECT_EQ(console.Get(), "");
}

TEST(CachedStreamReader, PositionBeforeTheRangeIsOutOfBoundsEvenInsideTheData)
{
    ExpectReport outOfBounds(kOutOfBoundsText, 1);
    ConsoleCapture console;
    std::vector<UInt8> bytes = Sequence(64);
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    CachedStreamReader reader;
    reader.InitRead(cacher, 16, 16);
    // Byte 12 exists in the data, but the range starts at 16, so the test has to use the start of
    // the range as well as the end of the data.
    reader.SetPosition(12);
    EXPECT_EQ(console.Count(kOutOfBoundsText), 1);
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.End();
}

TEST(CachedStreamReader, BulkReadsCrossBlocksAndBypassTheFileCache)
{
    // mkstemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real file name.
    char pattern[] = "/tmp/velta-cache-XXXXXX";
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    const size_t blockSize = 100;
    // This gives 1037 bytes: ten whole blocks and a last one of 37 bytes, so the final read also
    // meets a partial block.
    std::vector<UInt8> bytes = Sequence(10 * blockSize + 37);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);

    {
        FileCacherRead cacher(pattern, blockSize, 2);
        EXPECT_EQ(cacher.GetFileLength(), bytes.size());
        CachedStreamReader reader;
        reader.InitRead(cacher, 0, bytes.size());
        reader.Skip(30);
        std::vector<UInt8> out(900);
        // Bytes 30 to 929 are wanted: the last 70 bytes of block 0, blocks 1 to 8 whole, and the
        // first 30 bytes of block 9. Only the two partial ends need the cache.
        reader.Read(out.data(), out.size());
        EXPECT_EQ(out, std::vector<UInt8>(bytes.begin() + 30, bytes.begin() + 930));
        EXPECT_EQ(reader.GetPosition(), 930u);
        EXPECT_FALSE(cacher.IsBlockCached(4));   // whole blocks went straight to the file
        UInt16 tail;
        reader.Read(tail);
        EXPECT_EQ(tail, bytes[930] | bytes[931] << 8);
        // The remaining 105 bytes are 68 from block 9 and the 37 of the short last block, so this
        // read stops exactly at the end of the file.
        std::vector<UInt8> rest(bytes.size() - 932);
        reader.Read(rest.data(), rest.size());
        EXPECT_EQ(rest, std::vector<UInt8>(bytes.begin() + 932, bytes.end()));
        EXPECT_EQ(reader.End(), bytes.size());
        EXPECT_FALSE(reader.IsOutOfBounds());
        EXPECT_LE(cacher.GetCachedBlockCount(), 2u);
    }
    unlink(pattern);
}

TEST(CachedStreamReader, AlignCountsFromTheStartOfTheStream)
{
    std::vector<UInt8> bytes = Sequence(32);
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    CachedStreamReader reader;
    reader.InitRead(cacher, 5, 20);
    // The range starts at 5, and aligning to four bytes gives 8. Counting from the start of the
    // range would have given 9. The second call shows that an aligned position does not move.
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.End();
}

TEST(FileCacherRead, LeastRecentlyUsedUnlockedBlockIsEvicted)
{
    char pattern[] = "/tmp/velta-lru-XXXXXX";
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    std::vector<UInt8> bytes = Sequence(64);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), 64);
    close(fd);
    {
        // Four blocks of 16 bytes make up the file, and the cache may keep two of them.
        FileCacherRead cacher(pattern, 16, 2);
        UInt8 *begin, *end;
        cacher.LockCacheBlock(0, &begin, &end);
        EXPECT_EQ(begin[0], bytes[0]);
        cacher.LockCacheBlock(1, &begin, &end);
        cacher.LockCacheBlock(2, &begin, &end);   // every block locked: nothing to evict
        // Block 2 starts at byte 32, so its fourth byte is byte 35 of the file.
        EXPECT_EQ(begin[3], bytes[35]);
        EXPECT_EQ(end - begin, 16);
        EXPECT_EQ(cacher.GetCachedBlockCount(), 3u);
        cacher.UnlockCacheBlock(1);                // over the maximum: the unlocked block goes
        EXPECT_EQ(cacher.GetCachedBlockCount(), 2u);
        EXPECT_FALSE(cacher.IsBlockCached(1));
        cacher.UnlockCacheBlock(0);
        cacher.UnlockCacheBlock(2);
        // Blocks 0 and 2 are both cached and unlocked now. Touching block 0 makes block 2 the
        // older one, so locking block 3 has to evict block 2.
        cacher.LockCacheBlock(0, &begin, &end);    // block 0 is now the most recent
        cacher.UnlockCacheBlock(0);
        cacher.LockCacheBlock(3, &begin, &end);
        EXPECT_TRUE(cacher.IsBlockCached(0));
        EXPECT_FALSE(cacher.IsBlockCached(2));
        cacher.UnlockCacheBlock(3);
        // The 64 bytes fill blocks 0 to 3 exactly, so block 4 starts at the end of the file and
        // has no bytes. It must still be unlocked like the others.
        cacher.LockCacheBlock(4, &begin, &end);    // past the end of the file: empty
        EXPECT_EQ(begin, end);
        cacher.UnlockCacheBlock(4);
    }
    unlink(pattern);
}

TEST(FileCacherRead, AFileThatCannotBeOpenedReadsAsZeros)
{
    ExpectReport notOpened("Could not open file /nonexistent/velta/file for read", 1);
    ExpectReport noAddress("GetAddressOfMemory called on CacheReaderBase which does not support it", 1);
    ExpectReport corrupted("The file '/nonexistent/velta/file' is corrupted!", 1);
    ConsoleCapture console;
    // Constructing the cacher reports the failure but leaves a usable object of length 0, so
    // callers can go on without a special case.
    FileCacherRead cacher("/nonexistent/velta/file", 7168, 2);
    EXPECT_EQ(console.Count("Could not open file /nonexistent/velta/file for read"), 1);
    EXPECT_EQ(cacher.GetFileLength(), 0u);
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(console.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1);
    CachedStreamReader reader;
    // The range asks for 8 bytes of an empty file. The read reports the file as corrupted once and
    // overwrites the 5 with zero.
    reader.InitRead(cacher, 0, 8);
    SInt32 value = 5;
    reader.Read(value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(console.Count("The file '/nonexistent/velta/file' is corrupted!"), 1);
    reader.End();
}

TEST(CachedStreamWriter, MemoryWriterTrimsToTheFinalSize)
{
    // The sizes sit around the 256-byte block: nothing, part of a block, one byte less, exactly
    // one, one byte more, and several blocks with a partial end.
    for (size_t count : {0u, 3u, 255u, 256u, 257u, 600u})
    {
        CacheByteArray data;
        MemoryCacheWriter cacher(data);
        CachedStreamWriter writer;
        writer.InitWrite(cacher);
        std::vector<UInt8> bytes = Sequence(count);
        writer.Write(bytes.data(), bytes.size());
        EXPECT_EQ(writer.GetPosition(), count);
        // The final size is only certain after this call, so the size of the data is checked after
        // it and not before.
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(data.size(), count);
        EXPECT_EQ(std::vector<UInt8>(data.begin(), data.end()), bytes) << count;
    }
}

TEST(CachedStreamWriter, ValuesAcrossBlockEndsAndAlignment)
{
    CacheByteArray data;
    MemoryCacheWriter cacher(data);
    CachedStreamWriter writer;
    writer.InitWrite(cacher);
    std::vector<UInt8> filler(254, 0xEE);
    // The filler leaves two bytes free in the first block, so the next four-byte value has to be
    // split between two blocks.
    writer.Write(filler.data(), filler.size());
    writer.Write((UInt32)0x11223344);   // 254..257
    writer.Write((UInt8)0x55);
    // The single byte at 258 leaves the position at 259. Aligning adds one zero byte to reach 260,
    // and the two-byte value then ends at 262.
    writer.Align();
    writer.Write((UInt16)0x6677);
    EXPECT_EQ(writer.GetPosition(), 262u);
    writer.CompleteWriting();
    // These are the bytes from 252 on: two of filler, the values with their lowest byte first, and
    // the 0x00 that Align put in.
    const UInt8 expected[] = {0xEE, 0xEE, 0x44, 0x33, 0x22, 0x11, 0x55, 0x00, 0x77, 0x66};
    ASSERT_EQ(data.size(), 262u);
    EXPECT_EQ(memcmp(&data[252], expected, sizeof(expected)), 0);
}

TEST(CachedStreamWriter, BlockWriterKeepsWholeBlocksAndReadsBack)
{
    BlockMemoryCacheWriter cacher(kMemSerialization);
    CachedStreamWriter writer;
    writer.InitWrite(cacher);
    // 512 bytes fill two blocks exactly, which is the case where the writer already holds an empty
    // third block.
    std::vector<UInt8> bytes = Sequence(512);
    writer.Write(bytes.data(), bytes.size());
    EXPECT_EQ(cacher.GetBlockCount(), 3u);   // ended on a block end: the next block exists
    writer.CompleteWriting();
    // The length counts the bytes written, not the space of the three blocks, which would be 768.
    EXPECT_EQ(cacher.GetFileLength(), 512u);
    EXPECT_EQ(cacher.GetBlockCount(), 3u);   // size / 256 + 1
    ExpectReport noAddress("GetAddressOfMemory called on CacheWriterBase which does not support it", 1);
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);

    // The block list alone does not tell how much of the last block is used, so the reader is
    // given the length of 512 and the block size too.
    MemoryCacherReadBlocks reader(cacher.GetCacheBlocks(), 512, 256);
    CachedStreamReader stream;
    stream.InitRead(reader, 0, 512);
    std::vector<UInt8> out(512);
    stream.Read(out.data(), out.size());
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(stream.End(), 512u);
    EXPECT_FALSE(stream.IsOutOfBounds());
}
