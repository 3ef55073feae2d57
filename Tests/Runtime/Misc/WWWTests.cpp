// Downloads: data stream recognition and the time estimate.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Misc/WWW.h"

namespace
{
// A transport that has received whatever the test appends.
class FakeWWW : public WWW
{
public:
    FakeWWW() : WWW(false, 0) {}
    std::vector<UInt8> received;
    int locks = 0;

    void Retain() override {}
    void Release() override {}
    const UInt8* GetData() override { return received.data(); }
    const UInt8* GetPartialData() override { return received.data(); }
    size_t GetSize() override { return received.size(); }
    size_t GetPartialSize() override { return received.size(); }
    double GetETA() override { return 0; }
    void LockPartialData() override { locks++; }
    void UnlockPartialData() override { locks--; }
    void Cancel() override {}
    bool IsDone() override { return false; }
    float GetProgress() override { return 0; }
    float GetUploadProgress() override { return 0; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return "http://example.org/data.velta"; }
    bool IsDownloadingDone() override { return false; }
    void BlockUntilDone() override {}
    int GetType() override { return kWWWTypePlain; }

    void Arrive(const char* text, size_t length)
    {
        const size_t at = received.size();
        received.resize(at + length);
        memcpy(received.data() + at, text, length);
    }
};
}

TEST(WWW, StreamRecognitionFromTheFirstBytes)
{
    {
        // A stream signature with its header still incomplete is checked again with every
        // arrival until the header is whole.
        FakeWWW www;
        www.Arrive("VeltaRaw\0\0\0\0", 12);
        www.FeedWebStream(false);
        EXPECT_FALSE(www.IsHeaderChecked());
        EXPECT_EQ(www.GetWebStream(), nullptr);
        EXPECT_EQ(GetStreamCompleteSize(&www), 0u);
        // Version 2, empty versions, field 5, header size 0x23, no levels, complete size 0x23.
        www.Arrive("\x02\0\0\0\0\0\0\0\0\0\x23\0\0\0\0\0\0\0\0\0\0\0\x23", 23);
        www.FeedWebStream(true);
        EXPECT_TRUE(www.IsHeaderChecked());
        ASSERT_NE(www.GetWebStream(), nullptr);
        www.GetWebStream()->WaitForWebStream();
        EXPECT_EQ(GetStreamCompleteSize(&www), 0x23u);
        EXPECT_EQ(www.locks, 0);
    }
    {
        // Anything else is settled as plain at the first arrival holding a NUL byte.
        FakeWWW www;
        www.Arrive("<html>", 6);
        www.FeedWebStream(false);
        EXPECT_FALSE(www.IsHeaderChecked());
        www.Arrive("\0rest", 5);
        www.FeedWebStream(false);
        EXPECT_TRUE(www.IsHeaderChecked());
        EXPECT_EQ(www.GetWebStream(), nullptr);
        www.Arrive("VeltaRaw\0", 9);
        www.FeedWebStream(true);
        EXPECT_EQ(www.GetWebStream(), nullptr);
    }
}

TEST(WWW, DownloadETA)
{
    EXPECT_FLOAT_EQ(ComputeDownloadETA(500, 1000, 95.0, 100.0), 5.0f);
    // Elapsed time counts at least 0.1 seconds.
    EXPECT_FLOAT_EQ(ComputeDownloadETA(500, 1000, 100.0, 100.0), 0.1f);
    EXPECT_FLOAT_EQ(ComputeDownloadETA(1500, 1000, 90.0, 100.0), 0.0f);
    EXPECT_TRUE(std::isinf(ComputeDownloadETA(0, 1000, 90.0, 100.0)));
}
