// The touch table and the accelerometer samples, fed the way the GL view and the accelerometer
// delegate feed them: platform touches are records whose addresses identify the fingers.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <deque>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
struct Screen : ScreenManagerInterface
{
    int GetHeight() override { return 640; }
};

struct ReportRecord
{
    std::string message, file;
    int32_t line = 0;
    uint32_t mode = 0;
};
std::vector<ReportRecord> g_Reports;
void RecordReport(const char* message, std::string&, std::string&, int32_t, std::string& file, int32_t& line, uint32_t mode, int32_t)
{
    g_Reports.push_back({message, file, line, mode});
}

class TouchTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenManagerInterface(&screen);
        HostSetScreenScale(2.0f);
        InputReset();
        g_Reports.clear();
    }
    void TearDown() override
    {
        InputReset();
        SetLogReportRewriteHook(nullptr);
        HostSetScreenScale(1.0f);
        SetScreenManagerInterface(nullptr);
    }

    // A new platform touch at (x, y) in view points.
    HostKit::Touch* Finger(float x, float y, double time)
    {
        HostKit::Touch& touch = fingers.emplace_back();
        touch.phase = HostKit::kTouchBegan;
        touch.location = touch.previousLocation = {x, y};
        touch.timestamp = time;
        return &touch;
    }
    static void Move(HostKit::Touch* touch, HostKit::TouchPhase phase, float x, float y, double time)
    {
        touch->phase = phase;
        touch->previousLocation = touch->location;
        touch->location = {x, y};
        touch->timestamp = time;
    }
    // One callback: the changed touches, with every finger still down as the event's set.
    void Deliver(std::initializer_list<HostKit::Touch*> changed)
    {
        HostKit::TouchSet set(changed.begin(), changed.end());
        HostKit::TouchSet all;
        for (HostKit::Touch& touch : fingers)
            all.push_back(&touch);
        ProcessTouches(set, all);
    }
    static Touch Get(uint32_t index)
    {
        Touch touch = {};
        EXPECT_TRUE(GetTouch(index, touch)) << "touch " << index;
        return touch;
    }

    Screen screen;
    std::deque<HostKit::Touch> fingers;
    ConsoleCapture console;
};
}

TEST_F(TouchTable, TwoTouchesTakeSlotsZeroAndOneAndFreedSlotsAreReused)
{
    HostKit::Touch* a = Finger(10, 20, 1.0);
    HostKit::Touch* b = Finger(30, 40, 1.0);
    Deliver({a, b});
    AgeTouches();
    ASSERT_EQ(2, GetTouchCount());
    EXPECT_EQ(0, Get(0).id);
    EXPECT_EQ(1, Get(1).id);
    // Surface pixels, origin bottom-left.
    EXPECT_FLOAT_EQ(20.0f, Get(0).posX);
    EXPECT_FLOAT_EQ(640.0f - 40.0f, Get(0).posY);

    Move(a, HostKit::kTouchEnded, 10, 20, 1.1);
    Deliver({a});
    AgeTouches();
    EXPECT_EQ(kTouchPhaseEnded, Get(0).phase);

    // The lift has been reported: a new finger takes slot 0 again.
    HostKit::Touch* c = Finger(50, 60, 1.2);
    Deliver({c});
    AgeTouches();
    ASSERT_EQ(2, GetTouchCount());
    EXPECT_EQ(0, Get(0).id);
    EXPECT_EQ(kTouchPhaseBegan, Get(0).phase);

    // A finger beginning in the frame of a lift takes the next free slot.
    Move(c, HostKit::kTouchEnded, 50, 60, 1.3);
    HostKit::Touch* d = Finger(70, 80, 1.3);
    Deliver({c, d});
    AgeTouches();
    EXPECT_EQ(d, GetTouchSlot(2).platformTouch);
    EXPECT_EQ(kTouchPhaseEnded, GetTouchSlot(0).touch.phase);
}

TEST_F(TouchTable, MovesWithinOneFrameSumTheirDeltasAndTimes)
{
    HostKit::Touch* a = Finger(10, 10, 1.0);
    Deliver({a});
    AgeTouches();
    Move(a, HostKit::kTouchMoved, 11, 10, 1.25);
    Deliver({a});
    Move(a, HostKit::kTouchMoved, 13, 10, 1.5);
    Deliver({a});
    Move(a, HostKit::kTouchMoved, 16, 9, 1.75);
    Deliver({a});
    AgeTouches();
    const Touch touch = Get(0);
    EXPECT_EQ(kTouchPhaseMoved, touch.phase);
    EXPECT_FLOAT_EQ(12.0f, touch.deltaPosX);   // (16 - 10) points at scale 2
    EXPECT_FLOAT_EQ(2.0f, touch.deltaPosY);    // y grows upwards on the surface
    EXPECT_FLOAT_EQ(0.75f, touch.deltaTime);
}

TEST_F(TouchTable, BeganThenEndedInOneFrameReportsBothInTurn)
{
    HostKit::Touch* a = Finger(10, 10, 1.0);
    Deliver({a});
    Move(a, HostKit::kTouchMoved, 12, 10, 1.01);
    Deliver({a});
    Move(a, HostKit::kTouchEnded, 12, 10, 1.02);
    Deliver({a});
    AgeTouches();
    EXPECT_EQ(kTouchPhaseBegan, Get(0).phase);
    EXPECT_FLOAT_EQ(4.0f, Get(0).deltaPosX);
    AgeTouches();
    ASSERT_EQ(1, GetTouchCount());
    EXPECT_EQ(kTouchPhaseEnded, Get(0).phase);
    EXPECT_EQ(0.0f, Get(0).deltaPosX);
    AgeTouches();
    EXPECT_EQ(0, GetTouchCount());
    EXPECT_EQ(0, GetActiveTouchCount());
}

TEST_F(TouchTable, TouchWithoutEventsIsStationaryAndEarlierTimestampsAddNothing)
{
    HostKit::Touch* a = Finger(10, 10, 2.0);
    Deliver({a});
    AgeTouches();
    Move(a, HostKit::kTouchMoved, 12, 10, 2.5);
    Deliver({a});
    AgeTouches();
    EXPECT_FLOAT_EQ(0.5f, Get(0).deltaTime);
    AgeTouches();
    EXPECT_EQ(kTouchPhaseStationary, Get(0).phase);
    EXPECT_EQ(0.0f, Get(0).deltaPosX);
    EXPECT_FLOAT_EQ(0.5f, Get(0).deltaTime);   // kept from the last update

    Move(a, HostKit::kTouchMoved, 13, 10, 2.0);
    Deliver({a});
    AgeTouches();
    EXPECT_EQ(0.0f, Get(0).deltaTime);
    EXPECT_EQ(1, GetTouchCount());
}

TEST_F(TouchTable, SeventeenthFingerIsIgnored)
{
    std::vector<HostKit::Touch*> down;
    for (int i = 0; i < 17; ++i)
        down.push_back(Finger((float)i, 0, 1.0));
    HostKit::TouchSet set(down.begin(), down.end());
    ProcessTouches(set, set);
    AgeTouches();
    EXPECT_EQ(16, GetTouchCount());
    for (int i = 0; i < kMaxTouchCount; ++i)
        EXPECT_NE(down[16], GetTouchSlot(i).platformTouch);
    EXPECT_EQ("", console.str());
}

TEST_F(TouchTable, TouchMissingFromTheEventIsCancelledAsStale)
{
    ExpectReport expected("Stale touch detected!");
    SetLogReportRewriteHook(&RecordReport);
    HostKit::Touch* a = Finger(10, 10, 1.0);
    HostKit::Touch* b = Finger(20, 10, 1.0);
    Deliver({a, b});
    AgeTouches();
    Move(b, HostKit::kTouchMoved, 21, 10, 1.1);
    HostKit::TouchSet changed{b};
    ProcessTouches(changed, changed);   // a is no longer listed
    ASSERT_EQ(1u, g_Reports.size());
    EXPECT_EQ("Stale touch detected!", g_Reports[0].message);
    EXPECT_EQ("PlatformDependent/iPhonePlayer/iPhoneInputImpl", g_Reports[0].file);
    EXPECT_EQ(238, g_Reports[0].line);
    EXPECT_EQ(0x1u, g_Reports[0].mode);
    EXPECT_EQ(1, console.Count("Stale touch detected!"));
    EXPECT_EQ(kTouchPhaseCanceled, GetTouchSlot(0).touch.phase);
    EXPECT_EQ(1, GetActiveTouchCount());
}

TEST_F(TouchTable, GetTouchBeyondTheVisibleCountLeavesTheOutputAlone)
{
    Touch touch = {};
    touch.id = 77;
    EXPECT_FALSE(GetTouch(0, touch));
    EXPECT_EQ(77, touch.id);
    EXPECT_EQ(0, GetTouchCount());
}

TEST_F(TouchTable, AccelerometerSamplesBelongToOneInputFrame)
{
    AddAccelerometerSample(0.1f, 0.2f, -1.0f, 5.0);
    ASSERT_EQ(1, GetAccelerationEventCount());
    EXPECT_EQ(0.0f, GetAccelerationEvents()[0].deltaTime);
    AddAccelerometerSample(0.3f, 0.2f, -1.0f, 5.25);
    ASSERT_EQ(2, GetAccelerationEventCount());
    EXPECT_FLOAT_EQ(0.25f, GetAccelerationEvents()[1].deltaTime);
    float x, y, z;
    GetAcceleration(x, y, z);
    EXPECT_EQ(0.3f, x);
    EXPECT_EQ(-1.0f, z);

    AgeTouches();
    AddAccelerometerSample(0.5f, 0.0f, -1.0f, 5.5);
    ASSERT_EQ(1, GetAccelerationEventCount());
    EXPECT_EQ(0.5f, GetAccelerationEvents()[0].x);
    EXPECT_FLOAT_EQ(0.25f, GetAccelerationEvents()[0].deltaTime);

    ClearAcceleration();
    GetAcceleration(x, y, z);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0, GetAccelerationEventCount());
}

TEST_F(TouchTable, DeviceOrientationTurnsNotificationsOn)
{
    HostKit::EndDeviceOrientationNotifications();
    EXPECT_FALSE(HostKit::IsGeneratingDeviceOrientationNotifications());
    EXPECT_EQ(HostKit::DeviceOrientation(), GetDeviceOrientation());
    EXPECT_TRUE(HostKit::IsGeneratingDeviceOrientationNotifications());
    InputShutdown();
    EXPECT_FALSE(HostKit::IsGeneratingDeviceOrientationNotifications());
}
