// The player loop's download step runs the real progress step of the live download streams.
#include <gtest/gtest.h>
#include <functional>
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamFixtures.h"

namespace
{
// Feeds a constructed web stream in two parts and checks that finished levels are counted when
// PlayerLoop runs, not as soon as their bytes are processed. Processing goes on apart from the
// test's own calls, so WaitFor polls up to 1000 times with short sleeps. It evaluates the
// condition once more at the end, so the condition must have no side effects.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && !condition(); i++)
        Thread::Sleep(0.01);
    return condition();
}
}

TEST(PlayerDownloadStep, EachLoopCountsTheLevelsADownloadHasCompleted)
{
    ResetPlayerStateForTests();
    std::vector<UInt32> ends;
    const std::vector<UInt8> body = MakeBody({{"mainData", PatternBytes(200000, 1)}, {"level0", PatternBytes(300000, 2)}, {"level1", PatternBytes(100, 3)}}, &ends);
    const std::vector<UInt8> bytes = MakeStream(false, body, 1, ends);
    WebStreamHeader header;
    ASSERT_EQ(0, ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size()));

    VeltaWebStream* stream = VELTA_NEW(VeltaWebStream, kMemFile)(std::string(), 0);
    stream->Retain();
    // Whole chunks past the end of the first level.
    const size_t first = (header.headerSize + ends[0]) / VeltaWebStream::kChunkSize * VeltaWebStream::kChunkSize + VeltaWebStream::kChunkSize;
    // The end of the first level is rounded down to a whole chunk and one chunk is added: with
    // chunks of 100 and an end at 250, 300 bytes would be fed.
    stream->FeedDownloadData(bytes.data(), first, false);
    ASSERT_TRUE(WaitFor([&] { return stream->GetFileStream() != nullptr && stream->GetFileStream()->GetProcessedSize() == (SInt32)(first - header.headerSize); }));
    EXPECT_EQ(0, stream->GetLevelsReady());
    PlayerLoop(true, false, nullptr);
    EXPECT_EQ(1, stream->GetLevelsReady());
    EXPECT_TRUE(stream->IsReady());

    stream->FeedDownloadData(bytes.data() + first, bytes.size() - first, true);
    ASSERT_TRUE(WaitFor([&] { return stream->IsFinished(); }));
    EXPECT_EQ(1, stream->GetLevelsReady());
    PlayerLoop(true, false, nullptr);
    // One step may count several levels: the remaining two raise the total from 1 to 3.
    EXPECT_EQ(3, stream->GetLevelsReady());
    EXPECT_TRUE(stream->GetError().empty()) << stream->GetError();

    stream->Release();
    DestroyPreloadManager();
    ResetPlayerStateForTests();
}
