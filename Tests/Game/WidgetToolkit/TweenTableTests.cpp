// Real-time tweens and the table layout over player-loop frames on a virtual clock: the factor
// of each repetition style, the easing curves, the end message whose receiver sends a tween
// back, Begin with no duration, the failing volume tween, and the table's cells, its deferred
// requests and the rows that grow by a scale tween, also at time scale 0. The fixture is
// Managed/TweenTableTests.cs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Drives the C# fixture through RunManagedMethod and checks what its tweens and tables report
// after each stretch of frames. A typical test sets up through Call, Frames advances the virtual
// clock, and Result or Text runs a query method and reads the value it left behind. StartTween
// spends the components' starting frame itself, so later frames are pure elapsed time. MakeTable
// does not, so a table test runs one frame before it reads positions.
const char* const kFixture = "TweenTableTests";

// T must have the exact layout of the managed return type, because the boxed value's bytes are
// read as a T. A null result reads as T(), so 0 or false.
template<typename T> T Result(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

std::string Text(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }

// The numbers go to the fixture as plain ints through StartTween, so they must stay equal to the
// values used on the C# side.
enum Method
{
    kLinear = 0,
    kEaseIn = 1,
    kEaseOut = 2,
    kEaseInOut = 3
};
enum Style
{
    kOnce = 0,
    kLoop = 1,
    kPingPong = 2
};

class TweenTable : public ::testing::Test
{
protected:
    // The frame after Clear lets the player loop act on the removals before the next test; the
    // clock is a member, so it still exists here.
    void TearDown() override
    {
        Call("Clear");
        clock.Frame(0.01);
    }
    // The first frame starts the components; its real time does not count for them.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(seconds);
    }
    void SetTimeScale(float scale)
    {
        void* arguments[] = {&scale};
        Call("SetTimeScale", arguments);
    }
    void StartTween(int method, int style, float duration)
    {
        void* arguments[] = {&method, &style, &duration};
        Call("StartTween", arguments);
        clock.Frame(1.0 / 60.0);
    }
    void MakeTable(int columns, const char* sizes, float padX = 0.0f, float padY = 0.0f, int direction = 0)
    {
        MonoString* text = mono_string_new(mono_domain_get(), sizes);
        // Mono takes value types by address but a reference type as the object itself, hence text
        // without an ampersand.
        void* arguments[] = {&columns, text, &padX, &padY, &direction};
        Call("MakeTable", arguments);
    }
    void SetTableFlags(bool sorted, bool hideInactive, int inactiveChild)
    {
        void* arguments[] = {&sorted, &hideInactive, &inactiveChild};
        Call("SetTableFlags", arguments);
    }
    ScriptFrameClock clock;
};

TEST_F(TweenTable, AnEaseOutTweenIsHalfWayInTimeAtTheSineOfAQuarterTurnAlsoWhilePaused)
{
    SetTimeScale(0.0f);
    StartTween(kEaseOut, kOnce, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, Result<float>("TweenFactor"));
    // 5 x 0.05 s is 0.25 s of 0.5 s, so factor 0.5, and the ease-out curve gives sin(0.5 x 90
    // degrees) = 0.7071. The time scale is 0, so only real time can have moved it.
    Frames(5, 0.05);
    EXPECT_NEAR(0.5f, Result<float>("TweenFactor"), 1e-5f);
    EXPECT_NEAR(0.70710678f, Result<float>("TweenX"), 1e-5f);
    // This makes 0.55 s in all; the surplus 0.05 s is clamped away and the tween disables itself.
    Frames(6, 0.05);
    EXPECT_FLOAT_EQ(1.0f, Result<float>("TweenFactor"));
    EXPECT_FLOAT_EQ(1.0f, Result<float>("TweenX"));
    EXPECT_FALSE(Result<bool>("TweenEnabled"));
}

TEST_F(TweenTable, PingPongTurnsAtEachEndAndALoopWrapsAround)
{
    StartTween(kLinear, kPingPong, 1.0f);
    // 1.3 s passes the end by 0.3, which is reflected to 1 - 0.3 = 0.7 going back. Another 1.0 s
    // runs down to 0 and turns again, up to 0.3.
    Frames(13, 0.1);
    EXPECT_NEAR(0.7f, Result<float>("TweenFactor"), 1e-4f);
    EXPECT_EQ(-1, Result<int>("TweenDirection"));
    Frames(10, 0.1);
    EXPECT_NEAR(0.3f, Result<float>("TweenFactor"), 1e-4f);
    EXPECT_EQ(1, Result<int>("TweenDirection"));
    EXPECT_TRUE(Result<bool>("TweenEnabled"));
    Call("Clear");

    StartTween(kLinear, kLoop, 2.0f);
    // 2.5 s of a 2 s loop is 1.25 rounds, and the whole round drops out.
    Frames(25, 0.1);
    EXPECT_NEAR(0.25f, Result<float>("TweenFactor"), 1e-4f);
    EXPECT_NEAR(0.25f, Result<float>("TweenX"), 1e-4f);
    EXPECT_EQ(1, Result<int>("TweenDirection"));
}

TEST_F(TweenTable, AReceiverThatTogglesTheFinishedTweenSendsItBackInsteadOfStoppingIt)
{
    StartTween(kLinear, kOnce, 0.5f);
    bool toggle = true;
    void* arguments[] = {&toggle};
    Call("ReportEnd", arguments);
    // The end is passed at 0.5 s, and the receiver's toggle during the end message keeps the tween
    // enabled with its direction reversed.
    Frames(6, 0.1);
    EXPECT_EQ("done:1 ", Text("EndJournal"));
    EXPECT_TRUE(Result<bool>("TweenEnabled"));
    EXPECT_EQ(-1, Result<int>("TweenDirection"));
    // The way back starts from the clamped 1, not from the 0.1 s overshoot: 1 - 0.3 / 0.5 = 0.4.
    Frames(3, 0.1);
    EXPECT_NEAR(0.4f, Result<float>("TweenX"), 1e-4f);
    Frames(3, 0.1);
    EXPECT_EQ("done:1 done:0 ", Text("EndJournal"));
    EXPECT_FALSE(Result<bool>("TweenEnabled"));
    EXPECT_FLOAT_EQ(0.0f, Result<float>("TweenX"));

    // Played back from the middle it runs back from there.
    Call("Clear");
    StartTween(kLinear, kOnce, 1.0f);
    Frames(4, 0.1);
    bool forward = false;
    void* back[] = {&forward};
    Call("PlayTween", back);
    Frames(1, 0.1);
    EXPECT_NEAR(0.3f, Result<float>("TweenFactor"), 1e-4f);
}

TEST_F(TweenTable, TheEasingCurvesAndTheirSteeperFormsClampTheirInput)
{
    // The Linear row shows the factor behind each column. At 0.25 ease-in is 1 - sin(67.5 degrees)
    // = 0.0761 and its steeper form the square, 0.0058; ease-in-out is 0.25 - 1 / (2 pi) = 0.0908
    // and its steeper form 2 x 0.0908 squared = 0.0165.
    EXPECT_EQ("Linear=0.0000,0.2500,0.5000,0.7500,1.0000 Linear+=0.0000,0.2500,0.5000,0.7500,1.0000 "
              "EaseIn=0.0000,0.0761,0.2929,0.6173,1.0000 EaseIn+=0.0000,0.0058,0.0858,0.3811,1.0000 "
              "EaseOut=0.0000,0.3827,0.7071,0.9239,1.0000 EaseOut+=0.0000,0.6189,0.9142,0.9942,1.0000 "
              "EaseInOut=0.0000,0.0908,0.5000,0.9092,1.0000 EaseInOut+=0.0000,0.0165,0.5000,0.9835,1.0000",
              Text("Curves"));
}

TEST_F(TweenTable, BeginReadsTheStartFromTheTargetAndWithoutDurationLandsAtOnce)
{
    Call("ZeroDuration");
    Call("BeginReadsCurrentValues");
    EXPECT_EQ("0.005:False 0.500:True", Text("VolumeFade"));
}

TEST_F(TweenTable, AVolumeTweenWithoutAnAudioSourceReportsItOnceAndStops)
{
    // It must exist before the call that reports, and it stays in scope over the three frames so
    // that a repeated report would be noticed.
    ExpectReport expected("a volume tween needs an audio source", 1);
    EXPECT_FALSE(Result<bool>("VolumeWithoutSource"));
    Frames(3, 0.1);
}

TEST_F(TweenTable, CellsTakeTheirColumnsWidestAndTheirRowsTallestChild)
{
    MakeTable(0, "10x20 30x10 20x40");
    clock.Frame(0.01);
    // Positions are cell centres: widths 10, 30 and 20 put them at 5, 10 + 15 and 40 + 10, and the
    // tallest child, 40, puts the row's centre at -20.
    EXPECT_EQ("5,-20 25,-20 50,-20", Text("CellPositions"));
    Call("Clear");

    MakeTable(0, "10x20 30x10 20x40", 2.0f, 3.0f);
    clock.Frame(0.01);
    // Padding counts on both sides of a cell, so the widths become 14, 34 and 24 and the row's
    // height 46.
    EXPECT_EQ("7,-23 31,-23 60,-23", Text("CellPositions"));
    Call("Clear");

    // Two columns, five children: three rows, the last holding one.
    MakeTable(2, "10x10 30x10 20x20 10x30 40x5");
    clock.Frame(0.01);
    // The columns are 40 and 30 wide, the rows 10, 30 and 5 high; the last row's centre is -(10 +
    // 30 + 2.5).
    EXPECT_EQ("20,-5 55,-5 20,-25 55,-25 20,-42.5", Text("CellPositions"));
    Call("Clear");

    MakeTable(2, "10x10 30x10 20x30 10x30 40x5", 0.0f, 0.0f, 1);
    clock.Frame(0.01);
    EXPECT_EQ("20,5 55,5 20,25 55,25 20,42.5", Text("CellPositions"));
}

TEST_F(TweenTable, SortingByNameAndInactiveChildrenChangeTheOrder)
{
    MakeTable(0, "10x20 30x10 20x40");
    SetTableFlags(true, true, -1);
    clock.Frame(0.01);
    // Positions are listed in creation order, while name order is the reverse here: the third
    // child takes the first cell.
    EXPECT_EQ("55,-20 35,-20 10,-20", Text("CellPositions"));
    Call("Clear");

    MakeTable(0, "10x20 30x10 20x40");
    SetTableFlags(false, true, 1);
    clock.Frame(0.01);
    // The hidden child keeps 0,0 and takes no cell, so the third follows the first directly at 10
    // + 10.
    EXPECT_EQ("5,-20 0,0 20,-20", Text("CellPositions"));
    Call("Clear");

    MakeTable(0, "10x20 30x10 20x40");
    SetTableFlags(false, false, 1);
    clock.Frame(0.01);
    EXPECT_EQ("5,-20 25,-20 50,-20", Text("CellPositions"));
}

TEST_F(TweenTable, RequestsOfOneFrameArrangeOnceAndARowGrowingByATweenPushesItsNeighbours)
{
    SetTimeScale(0.0f);
    MakeTable(0, "10x20 30x10 20x40");
    clock.Frame(0.01);
    EXPECT_EQ(0, Result<int>("Repositions"));
    int three = 3;
    void* arguments[] = {&three};
    Call("RequestRepositions", arguments);
    clock.Frame(0.01);
    EXPECT_EQ(1, Result<int>("Repositions"));
    clock.Frame(0.01);
    EXPECT_EQ(1, Result<int>("Repositions"));

    float factor = 2.0f;
    float duration = 0.2f;
    void* grow[] = {&factor, &duration};
    Call("GrowFirstCell", grow);
    Frames(2, 0.01);
    // After 0.02 s of the 0.2 s tween the layout must not be final yet, which shows that the row
    // grows gradually. At full size the first cell is 20x40, moving its neighbours to 20 + 15 and
    // 50 + 10.
    EXPECT_NE("10,-20 35,-20 60,-20", Text("CellPositions"));
    Frames(30, 0.01);
    EXPECT_EQ("10,-20 35,-20 60,-20", Text("CellPositions"));
}
}   // namespace
