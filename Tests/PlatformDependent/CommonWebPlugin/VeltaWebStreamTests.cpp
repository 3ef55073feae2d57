/*
 * Tests the streaming reader and the reader for complete streams with data from StreamFixtures.h.
 * The streaming tests feed bytes to a VeltaWebStream, whose worker processes them in the
 * background, so they poll with WaitFor or block in WaitForWebStream before checking results. Feed
 * sizes are derived from kChunkSize, because a partial chunk is left alone until the download
 * ends. The last test writes streams to a temporary file, opens them with PlayerDataStreamFile and
 * compares the entries with the input.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include "PlatformDependent/CommonWebPlugin/PlayerDataStreamFile.h"
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/File.h"
#include "StreamFixtures.h"

namespace
{
bool WaitFor(const std::function<bool()>& condition, double seconds = 10.0)
{
    // The limit adds up the requested sleeps and not the real time, so the default allows about
    // 1000 polls. The condition is tried once more after the last sleep.
    for (double waited = 0; waited < seconds; waited += 0.01)
    {
        if (condition())
            return true;
        Thread::Sleep(0.01);
    }
    return condition();
}

VeltaWebStream* NewStream()
{
    // The reference taken here belongs to the test, which gives it back with Release() and does
    // not delete the stream itself.
    VeltaWebStream* stream = VELTA_NEW(VeltaWebStream, kMemFile)(std::string(), 0);
    stream->Retain();
    return stream;
}

// Three levels; level i needs the body up to the end of file i.
struct LeveledStream
{
    std::vector<UInt8> bytes;
    std::vector<UInt32> ends;
    UInt32 headerSize = 0;
};

LeveledStream MakeLeveledStream(bool compressed, UInt32 levelsNeeded)
{
    LeveledStream s;
    // The directory takes 4 + 17 + 15 + 15 = 51 bytes, so the files end at 200051, 500051 and
    // 500151 in the body. The same ends serve as the level offsets in the header.
    const std::vector<UInt8> body = MakeBody({{"mainData", PatternBytes(200000, 1)}, {"level0", PatternBytes(300000, 2)}, {"level1", PatternBytes(100, 3)}}, &s.ends);
    s.bytes = MakeStream(compressed, compressed ? CompressBody(body) : body, levelsNeeded, s.ends);
    // The header is parsed back to learn its size, which the tests need to turn body offsets into
    // stream offsets. Three level entries make it 47 + 3 * 8 = 71 bytes.
    WebStreamHeader header;
    ParseWebStreamHeader(header, s.bytes.data(), s.bytes.data() + s.bytes.size());
    s.headerSize = header.headerSize;
    return s;
}
}

TEST(VeltaWebStream, LevelsBecomeReadyAsTheirBytesArrive)
{
    // The stored form is used because its body bytes map one to one to stream bytes, so the
    // expected processed size can be computed exactly.
    const LeveledStream s = MakeLeveledStream(false, 1);
    VeltaWebStream* stream = NewStream();
    // Up to one byte short of the first level's end: not ready.
    const size_t firstLevel = s.headerSize + s.ends[0];
    // Rounds down to whole chunks, as the worker would hold back a remainder. Starting from
    // firstLevel - 1 keeps the result below the level's end even when that end falls on a chunk
    // boundary.
    const size_t shortOfIt = (firstLevel - 1) / VeltaWebStream::kChunkSize * VeltaWebStream::kChunkSize;
    stream->FeedDownloadData(s.bytes.data(), shortOfIt, false);
    // The file stream does not exist until the worker has read the header, hence the null check
    // first. The processed size counts body bytes, so the header is subtracted.
    ASSERT_TRUE(WaitFor([&] { return stream->GetFileStream() != nullptr && stream->GetFileStream()->GetProcessedSize() == (SInt32)(shortOfIt - s.headerSize); }));
    stream->UpdateWebStreamProgress();
    EXPECT_EQ(stream->GetLevelsReady(), 0);
    EXPECT_FALSE(stream->IsReady());

    // Whole chunks past the first level's end: level 0 complete, the stream ready while the
    // download goes on.
    const size_t more = (firstLevel / VeltaWebStream::kChunkSize + 1) * VeltaWebStream::kChunkSize;
    stream->FeedDownloadData(s.bytes.data() + shortOfIt, more - shortOfIt, false);
    ASSERT_TRUE(WaitFor([&] { return stream->GetFileStream()->GetProcessedSize() == (SInt32)(more - s.headerSize); }));
    // The static update is used this time, so the test also shows that it reaches this stream.
    VeltaWebStream::UpdateAllWebStreams();
    EXPECT_EQ(stream->GetLevelsReady(), 1);
    // One level is needed and one has arrived, which makes the stream ready with two levels still
    // to come.
    EXPECT_TRUE(stream->IsReady());
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_EQ(stream->GetCompleteSize(), (UInt32)s.bytes.size());

    stream->FeedDownloadData(s.bytes.data() + more, s.bytes.size() - more, true);
    stream->WaitForWebStream();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_TRUE(stream->GetError().empty()) << stream->GetError();
    EXPECT_EQ(stream->GetLevelsReady(), 3);
    EXPECT_EQ(stream->GetFileStream()->GetFiles().size(), 3u);
    stream->Release();
}

TEST(VeltaWebStream, ShortDownloadIsProcessedOnlyOnceItEnds)
{
    const LeveledStream s = MakeLeveledStream(true, 3);
    VeltaWebStream* stream = NewStream();
    // One byte less than a chunk is the largest amount that must still wait.
    const size_t partial = VeltaWebStream::kChunkSize - 1;
    stream->FeedDownloadData(s.bytes.data(), partial, false);
    // There is no event to wait for when nothing should happen, so the worker gets a fixed time in
    // which it could wrongly parse the header.
    Thread::Sleep(0.2);
    EXPECT_FALSE(stream->IsHeaderParsed());
    stream->FeedDownloadData(s.bytes.data() + partial, s.bytes.size() - partial, true);
    stream->WaitForWebStream();
    EXPECT_TRUE(stream->GetError().empty()) << stream->GetError();
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(stream->GetLevelsReady(), 3);
    stream->Release();
}

TEST(VeltaWebStream, FailuresCarryTheirTexts)
{
    struct Case
    {
        const char* name;
        // A function and not a ready vector, so that the bytes are built when the case runs.
        std::function<std::vector<UInt8>()> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"not a header", [] { return Hex("56 65 6c 74 61 57 65 62 00 00 00"); }, "Invalid Velta Web File (Can't parse header)."},
        {"lzma header cut", [] { return MakeStream(true, std::vector<UInt8>(5, 0x5d), 0, {}); },
         "Invalid Velta Web File (LZMA header to short, got 5, needed 13)."},
        {"stored body short", [] {
             std::vector<UInt8> bytes = MakeStream(false, MakeBody({{"a", PatternBytes(100, 1)}}), 0, {});
             // The header was written for the full 114-byte body, so it now announces 10 bytes
             // more than arrive.
             bytes.resize(bytes.size() - 10);
             return bytes;
         }, "Bad file length."},
        // A 4 GB dictionary and a body of 2^31 - 16 bytes announced, then one compressed byte.
        {"compressed bytes too few for the dictionary",
         [] {
             // The header is 0x2f bytes and the body 14, which gives the complete size 0x3d. The
             // stream length is therefore consistent, and the failure has to come from the
             // compressed data itself.
             return Hex("56 65 6c 74 61 57 65 62 00 | 00 00 00 03 | 31 00 | 33 2e 35 2e 35 66 33 00 | 00 00 00 00 | 00 00 00 2f |"
                        "00 00 00 00 | 00 00 00 00 | 00 00 00 3d | 00 00 00 00 | 5d ff ff ff ff f0 ff ff 7f 00 00 00 00 00");
         },
         "Bad file length."},
    };
    for (const Case& c : cases)
    {
        VeltaWebStream* stream = NewStream();
        const std::vector<UInt8> bytes = c.bytes();
        // The download is marked as ended, so input that is merely too short becomes an error and
        // does not wait for more.
        stream->FeedDownloadData(bytes.data(), bytes.size(), true);
        stream->WaitForWebStream();
        EXPECT_TRUE(stream->IsFailed()) << c.name;
        EXPECT_EQ(stream->GetError(), c.error) << c.name;
        EXPECT_FALSE(stream->IsReady()) << c.name;
        stream->Release();
    }
}

TEST(VeltaWebStream, ChunksInFlightAreBoundedAndPooled)
{
    // No signature NUL in the first chunk's reach: the header can never be parsed, so the
    // worker fails on the first full chunk and feeding stops instead of waiting.
    VeltaWebStream* stream = NewStream();
    std::vector<UInt8> junk(VeltaWebStream::kChunkSize * 12, 'x');
    // The download is left open, so the failure comes from the content and not from an early end.
    stream->FeedDownloadData(junk.data(), junk.size(), false);
    ASSERT_TRUE(WaitFor([&] { return stream->IsFailed(); }));
    EXPECT_LE(stream->GetChunksInFlight(), (int)VeltaWebStream::kMaxChunksInFlight);
    stream->Release();
    // The pool is shared by all streams, so its bound is checked through the class after this one
    // is released.
    EXPECT_LE(VeltaWebStream::GetPooledChunkCount(), (int)VeltaWebStream::kMaxPooledChunks);
}

TEST(PlayerDataStreamFile, OpensListsAndReadsEntries)
{
    for (bool compressed : {true, false})
    {
        const std::vector<FixtureFile> files = {{"mainData", PatternBytes(1000, 4)}, {"level0", PatternBytes(130000, 5)}};
        std::vector<UInt32> ends;
        const std::vector<UInt8> body = MakeBody(files, &ends);
        // Both files are listed as levels while one is needed; a header that lists fewer levels
        // than it needs is refused by the parser.
        const std::vector<UInt8> bytes = MakeStream(compressed, compressed ? CompressBody(body) : body, 1, ends);
        // mkstemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char path[] = "/tmp/velta-stream-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        // The descriptor is not used; the file is written and opened again by its path.
        close(fd);
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), (int64_t)bytes.size(), path));

        EXPECT_TRUE(PlayerDataStreamFile::HasStreamSignature(path));
        PlayerDataStreamFile stream;
        ASSERT_TRUE(stream.Open(path)) << stream.GetError();
        EXPECT_EQ(stream.GetHeader().compressed, compressed);
        ASSERT_EQ(stream.GetEntries().size(), 2u);
        for (size_t i = 0; i < files.size(); i++)
        {
            EXPECT_EQ(stream.GetEntries()[i].name, files[i].name);
            std::vector<UInt8> data;
            ASSERT_TRUE(stream.ReadEntry(i, data));
            EXPECT_EQ(data, files[i].data);
        }
        DeleteFileOrDirectory(path);
    }

    PlayerDataStreamFile refused;
    std::vector<UInt8> bytes = MakeStream(true, CompressBody(MakeBody({{"a", PatternBytes(100, 1)}})), 0, {});
    // Cuts the compressed data and leaves the header's complete size as it was. The reader has to
    // refuse this and give an error text.
    bytes.resize(bytes.size() - 30);
    EXPECT_FALSE(refused.OpenFromMemory(bytes.data(), bytes.size()));
    EXPECT_FALSE(refused.GetError().empty());
}
