// The game's interface behaviours and small scene behaviours over player-loop frames on a
// virtual clock: message buttons, the chat line, the typewriter, window yaw and tilt, colour by
// name, the control toggle, the forwarder, the web image against a loopback server, the spinner,
// the lagged followers, the shader level and the cross-fader's refusals. The fixture is
// Managed/GameInterfaceTests.cs.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneWWW.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/LoopbackHttpServer.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const char* const kFixture = "GameInterfaceTests";
// The carriage return code, which SetKeyState takes as the Return key.
const int kReturnKey = 13;

// Has the layout of the managed vector, three floats in a row, so that Value can copy an unboxed
// result straight into it.
struct Vector
{
    float x, y, z;
};

// Replaces the screen interface and the render window for as long as it lives. Both have to give
// the same 400 x 400 size, or script code and cameras would work with different screens.
class SquareScreen : public ScreenManagerInterface
{
public:
    // The old interface is fetched in the initializer list, before this object is installed;
    // fetched afterwards, m_Previous would point to this object itself.
    SquareScreen() : m_Previous(&GetScreenManagerInterface())
    {
        GetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(this);
        SetRenderManagerWindowRect(0, 0, 400, 400);
    }
    ~SquareScreen() override
    {
        SetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(m_Previous);
    }
    int GetWidth() override { return 400; }
    int GetHeight() override { return 400; }

private:
    ScreenManagerInterface* m_Previous;
    int m_Rect[4] = {};
};

// Needs a current Mono domain, which is why the tables of cases hold plain C strings and convert
// them inside the test body.
MonoString* String(const char* text) { return mono_string_new(mono_domain_get(), text); }

class GameInterface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager in place is remembered before the test's own takes its slot, so key states
        // set by a test never reach the shared one.
        m_Previous = GetManagerFromContext(kInputManagerSlot);
        // The 13 is a class ID here and has nothing to do with kReturnKey, which has the same
        // value.
        m_Input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->Reset();
        SetManagerInContext(kInputManagerSlot, m_Input);
        Call("Clear");
    }
    void TearDown() override
    {
        Call("Clear");
        // Lets work that Clear leaves to the end of a frame finish while the test's input manager
        // is still in its slot. The slot is then given back before the manager is destroyed, so it
        // never points to a dead object.
        clock.Frame(0.01);
        SetManagerInContext(kInputManagerSlot, m_Previous);
        DestroyTestObject(m_Input);
    }
    // The arguments follow Mono's invoke convention: value types are passed as the address of a
    // local, strings as the object itself.
    void Call(const char* method, void** arguments = nullptr) { EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method; }
    std::string Text(const char* method, void** arguments = nullptr)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method, arguments)) << method;
        MonoObject* result = LastManagedResult();
        return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
    }
    // T has to have exactly the size and layout of the boxed managed value, as unboxing gives a
    // bare pointer without a type check.
    template<typename T> T Value(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method, nullptr)) << method;
        MonoObject* boxed = LastManagedResult();
        return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            // The frame runs before the input moves on, so a key set just before the call is still
            // news to the scripts of that frame.
            clock.Frame(seconds);
            m_Input->NewInputFrame();
        }
    }
    // Return pressed in one frame and released in the next.
    void TapReturn()
    {
        m_Input->SetKeyState(kReturnKey, true);
        Frames(1, 0.02);
        m_Input->SetKeyState(kReturnKey, false);
        Frames(1, 0.02);
    }
    // Declared before the clock, so it is built first and destroyed last: the square screen is in
    // place for the clock's whole life.
    SquareScreen screen;
    ScriptFrameClock clock;
    GameManager* m_Previous = nullptr;
    InputManager* m_Input = nullptr;
};

TEST_F(GameInterface, MessageButtonsSendOnTheirTriggerAndPlayTheirPressSoundWithSoundOn)
{
    struct Row
    {
        const char* kind;
        int trigger;
        bool ownName, onRelease;
        // With 1 the rows of kind A expect the press sound, with 2 they do not; the Multi rows
        // expect none even with 1.
        float sound;
        const char* expected;
    };
    // The trigger numbers differ by kind. For A, 0 sends on the click and 1 sends nothing during
    // this touch; for Multi, 0 sends on the press and, with onRelease, also on the release, while
    // 1 sends on the click. With ownName the message is Named and carries the button.
    const Row rows[] = {
        {"A", 0, false, false, 1, "press[] release[] click[Go] +sound"},
        {"A", 0, true, false, 2, "press[] release[] click[Named(Button)]"},
        {"A", 1, false, false, 1, "press[] release[] click[] +sound"},
        {"A", 1, false, false, 2, "press[] release[] click[]"},
        {"Multi", 0, false, true, 1, "press[Hold(True)] release[Hold(False)] click[]"},
        {"Multi", 0, false, false, 1, "press[Hold(True)] release[] click[]"},
        {"Multi", 1, false, true, 1, "press[] release[] click[Go]"},
        {"Multi", 1, true, false, 1, "press[] release[] click[Named(Button)]"},
    };
    for (const Row& row : rows)
    {
        // The row is const and the invoke takes plain void pointers, so its values are copied into
        // locals first.
        int trigger = row.trigger;
        bool ownName = row.ownName, onRelease = row.onRelease;
        void* make[] = {String(row.kind), &trigger, &ownName, &onRelease};
        Call("MakeButton", make);
        Frames(1, 0.02);
        float sound = row.sound;
        void* touch[] = {&sound};
        EXPECT_EQ(row.expected, Text("Touch", touch)) << row.kind << " trigger " << row.trigger;
        // A disabled button neither sends nor sounds.
        Call("DisableButton");
        EXPECT_EQ("press[] release[] click[]", Text("Touch", touch)) << row.kind << " disabled";
        Call("Clear");
    }
}

TEST_F(GameInterface, ReturnSubmitsTheChatLineAndTheNextReturnSelectsTheFieldAgain)
{
    // Off the touch platforms typed text arrives as input messages.
    SetPlayerPlatformCode(1);
    Call("MakeChat");
    Frames(1, 0.02);
    // The state reads as the chat lines, the text in the field and whether the field is selected;
    // the leading space is the empty list of lines.
    EXPECT_EQ(" field[] unselected", Text("ChatState"));
    TapReturn();
    EXPECT_EQ(" field[] selected", Text("ChatState"));
    void* typed[] = {String("hello [FF0000]there[-]")};
    Call("TypeChat", typed);
    // The field submits on Return and the chat takes the line without its colour codes.
    void* enter[] = {String("\n")};
    Call("TypeChat", enter);
    // The press that submits also reaches the chat, which selects the field on Return. The field
    // has to end up unselected here, and only the next tap may select it again.
    TapReturn();
    EXPECT_EQ("<hello there> field[] unselected", Text("ChatState"));
    TapReturn();
    EXPECT_EQ("<hello there> field[] selected", Text("ChatState"));
    // An empty line adds nothing but still ends the typing.
    Call("TypeChat", enter);
    TapReturn();
    EXPECT_EQ("<hello there> field[] unselected", Text("ChatState"));

    Call("ChatSamples");
    Frames(1, 0.02);
    // The count, the first line and the last line: one typed line and 30 samples numbered 0 to 29
    // make 31. The empty line submitted above is not among them.
    EXPECT_EQ("31 hello there [AAAAAA]Sample chat line 29[-]", Text("SampleLines"));
    // The platform code outlives the test, so it is set back here. Only EXPECTs come before it; an
    // ASSERT that failed would return early and leave code 1 to the later tests.
    SetPlayerPlatformCode(8);
}

TEST_F(GameInterface, TheTypewriterWaitsAQuarterLongerAfterSentencesAndGoesWhenDone)
{
    void* text[] = {String("Hi. Yo!")};
    Call("MakeTypewriter", text);
    // A letter is followed by a wait of 0.025 s, so frames of 0.03 s type one letter each. The
    // wait counts from the frame that typed the letter, not from the moment it was due.
    Frames(1, 0.03);
    EXPECT_EQ("1 next+0.025 [H]", Text("TypewriterState"));
    Frames(2, 0.03);
    EXPECT_EQ("3 next+0.100 [Hi.]", Text("TypewriterState"));
    Frames(1, 0.03);
    EXPECT_EQ("3 next+0.070 [Hi.]", Text("TypewriterState"));
    // After the full stop 0.100 s were due and 0.070 s are left. Three frames bring that to 0.04,
    // 0.01 and below zero, so only the third types the space.
    Frames(3, 0.03);
    EXPECT_EQ("4 next+0.025 [Hi. ]", Text("TypewriterState"));
    Frames(2, 0.03);
    EXPECT_EQ("6 next+0.025 [Hi. Yo]", Text("TypewriterState"));
    Frames(1, 0.03);
    EXPECT_EQ("7 next+0.100 [Hi. Yo!]", Text("TypewriterState"));
    // The last sign also sets a wait of 0.100 s, but the typewriter goes at the next frame without
    // sitting it out, and the full text stays.
    Frames(1, 0.03);
    EXPECT_EQ("gone [Hi. Yo!]", Text("TypewriterState"));
}

TEST_F(GameInterface, AWindowYawsWithItsPlaceAcrossTheScreenAndTiltsWhenMoved)
{
    for (float x : {-1.0f, 0.0f, 1.0f, 0.5f})
    {
        void* at[] = {&x};
        Call("MakeWindow", at);
        Frames(2, 0.02);
        // The yaw grows linearly from -20 degrees at the left edge to 20 at the right, so 0.5
        // gives 10. Disabling the window has to turn it back to 0.
        EXPECT_NEAR(x * 20.0f, Value<float>("WindowYaw"), 1e-3f) << x;
        Call("DisableWindow");
        EXPECT_NEAR(0.0f, Value<float>("WindowYaw"), 1e-4f) << x;
        Call("Clear");
    }

    Call("MakeTilt");
    Frames(2, 0.02);
    EXPECT_NEAR(0.0f, Value<float>("WindowRoll"), 1e-4f);
    float dx = 0.5f;
    void* move[] = {&dx};
    Call("MoveWindow", move);
    Frames(1, 0.02);
    float tilted = Value<float>("WindowRoll");
    // A move to the right gives a negative roll. The bounds are wide because the roll is already
    // easing when it is read; after 60 more frames, 1.2 s, it has to be level again.
    EXPECT_LT(tilted, -5.0f);
    EXPECT_GT(tilted, -15.0f);
    Frames(60, 0.02);
    EXPECT_NEAR(0.0f, Value<float>("WindowRoll"), 0.05f);
}

TEST_F(GameInterface, ColourNamesTintAndTheControlToggleSwitchesBetweenItsTwoSettings)
{
    // A name that is not known keeps the colour before it: Purple and null leave cyan in place,
    // and lower-case cyan leaves yellow, so the case of the letters counts.
    EXPECT_EQ("Cyan=0,1,1 Purple=0,1,1 null=0,1,1 Yellow=1,0.922,0.016 cyan=1,0.922,0.016", Text("ColorsByName"));
    Frames(1, 0.02);
    // Setting 2 becomes 1, and each other value tried becomes 2, including 0 and 3, which are
    // neither of the two settings.
    EXPECT_EQ("2->1 1->2 0->2 3->2 mode1:2", Text("GateTable"));
}

TEST_F(GameInterface, TheForwarderSendsToItsTargetWhichMustReceive)
{
    bool withTarget = true;
    void* make[] = {&withTarget};
    Call("MakeForwarder", make);
    Frames(1, 0.02);
    void* go[] = {String("Go")};
    EXPECT_EQ("Go ", Text("Forward", go));
    Call("Clear");

    // Without its target the forward fails in the engine's hands, which reports it.
    withTarget = false;
    // The argument array still points to withTarget, so the changed value is passed without
    // building the array again.
    Call("MakeForwarder", make);
    Frames(1, 0.02);
    // Calls RunManagedMethod directly because Text would count the expected exception as a failure
    // of the test.
    const std::string failure = RunManagedMethod(kFixture, "Forward", go);
    EXPECT_NE(std::string::npos, failure.find("NullReferenceException")) << failure;
}

TEST_F(GameInterface, TheSpinnerTurns36DegreesASecondAndFollowersCatchUpAtLongFrames)
{
    Call("MakeSpinner");
    // Ten frames of 0.1 s make one second, hence 36 degrees.
    Frames(10, 0.1);
    EXPECT_NEAR(36.0f, Value<float>("SpinnerYaw"), 0.05f);
    Call("Clear");

    // At 0.1 s a rate of 10 reaches the target at once; at 0.05 s it goes halfway.
    bool lagRotation = false;
    void* follower[] = {&lagRotation};
    Call("MakeFollower", follower);
    Frames(1, 0.02);
    float x = 5, yaw = 90;
    void* lead[] = {&x, &yaw};
    Call("MoveLeader", lead);
    Frames(1, 0.05);
    Vector half = Value<Vector>("FollowerPosition");
    // The follower keeps a place 2 units behind its leader and starts at x 0, z -2. The leader at
    // x 5, turned by 90 degrees, moves that place to x 3, z 0. Half of the way is x 1.5, z -1.
    EXPECT_NEAR(1.5f, half.x, 1e-4f);
    EXPECT_NEAR(-1.0f, half.z, 1e-4f);
    Frames(1, 0.1);
    Vector there = Value<Vector>("FollowerPosition");
    EXPECT_NEAR(3.0f, there.x, 1e-4f);
    EXPECT_NEAR(0.0f, there.z, 1e-4f);
    Call("Clear");

    lagRotation = true;
    Call("MakeFollower", follower);
    Frames(1, 0.02);
    Call("MoveLeader", lead);
    // One frame of 0.1 s at a rate of 10 makes the whole turn, so the yaw is already the leader's
    // 90 degrees.
    Frames(1, 0.1);
    EXPECT_NEAR(90.0f, Value<float>("FollowerYaw"), 1e-3f);
}

TEST_F(GameInterface, TheShaderLevelFollowsTheQualityAndTheCrossfaderLeavesWithoutWork)
{
    EXPECT_EQ(600, Value<int>("ShaderLod"));
    Frames(1, 0.02);
    const int quality = Value<int>("CurrentLod");
    // The level depends on the quality setting in force, so only its form is checked: a multiple
    // of 100, and at least 100.
    EXPECT_EQ(0, quality % 100);
    EXPECT_GE(quality, 100);

    {
        ExpectReport warning("\"Dancer/Body\" has no animation to cross-fade");
        bool withAnimation = false;
        void* make[] = {&withAnimation};
        Call("MakeCrossfader", make);
        Frames(2, 0.02);
        EXPECT_FALSE(Value<bool>("CrossfaderAlive"));
    }
    bool withAnimation = true;
    void* make[] = {&withAnimation};
    Call("MakeCrossfader", make);
    Frames(2, 0.02);
    // With an animation the cross-fader goes as well, but this time outside the scope of the
    // expected warning.
    EXPECT_FALSE(Value<bool>("CrossfaderAlive"));
}

// A 4 x 2 opaque picture as PNG bytes.
std::string PictureAsPNG()
{
    static uint8_t pixels[4 * 2 * 4];
    // With each byte at its highest value the picture is opaque white whatever the order of the
    // channels.
    for (uint8_t& b : pixels)
        b = 0xFF;
    dynamic_array<uint8_t> png(kMemImage);
    const ImageReference picture(4, 2, 4 * 4, kTexFormatARGB32, pixels);
    EXPECT_TRUE(EncodePNGImage(picture, png));
    // PNG data holds zero bytes, so the string is built with its length; as a C string it would
    // end at the first of them.
    return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

TEST_F(GameInterface, TheWebImageShowsADownloadedPictureAndIgnoresFailedDownloads)
{
    LoopbackHttpServer server([](const LoopbackRequest& request, LoopbackHttpServer&, int socket) {
        // Searching from position 0 only makes this a test of the line's start, and the space
        // after the name keeps longer paths from matching.
        if (request.Line().rfind("GET /banner.png ", 0) == 0)
        {
            const std::string png = PictureAsPNG();
            LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) + "\r\n\r\n" + png);
        }
        else
            LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        return false;
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    struct Row
    {
        // Owns its text, because the addresses are put together from temporaries; a pointer into
        // them would dangle once the table is built.
        std::string url;
        const char* expected;
    };
    // No server listens on port 9 of the loopback. Bytes that are no picture give the engine's
    // 8 x 8 error picture, which is shown as the download's texture.
    const Row rows[] = {
        {base + "/banner.png", "4x2 own material"},
        {base + "/text", "8x8 own material"},
        {"http://127.0.0.1:9/banner.png", "no texture own material"},
    };
    for (const Row& row : rows)
    {
        void* make[] = {String(row.url.c_str())};
        Call("MakeWebImage", make);
        // The player's loop drives the transfers between frames.
        for (int i = 0; i < 100; ++i)
        {
            // All 100 rounds run whatever happens, since a failed download leaves no texture whose
            // arrival could end the loop early.
            PollWWWTransfers(0.005);
            Frames(1, 0.02);
        }
        EXPECT_EQ(row.expected, Text("WebImageState")) << row.url;
        Call("Clear");
    }
}
TEST_F(GameInterface, TheMouseDragsAnItemBelowTheDragRootAndItGoesHomeWhenDroppedOnNothing)
{
    Call("MakeDragItem");
    Frames(1, 0.02);
    // Pointer 1 stands for a touch and -1 for the mouse. The answer gives the item's parent and
    // its local place after the event.
    auto drag = [&](int pointer, float dx, float dy) {
        void* arguments[] = {&pointer, &dx, &dy};
        return Text("DragItem", arguments);
    };
    auto press = [&](bool pressed) {
        void* arguments[] = {&pressed};
        return Text("PressItem", arguments);
    };
    // The home row's table has placed the item at its origin. Touches do not drag; the mouse's
    // first drag event lifts the item to the root's plane, later ones move it.
    EXPECT_EQ("Home Row 0,0,3", drag(1, 5, 5));
    EXPECT_EQ("Home Row collider off reposition False", press(true));
    // The first mouse drag only changes the parent and flattens the depth from 3 to 0; its 5,5 is
    // not added. The second drag's 5,7 counts in full.
    EXPECT_EQ("Drag Root 0,0,0", drag(-1, 5, 5));
    EXPECT_EQ("Drag Root 5,7,0", drag(-1, 5, 7));
    // Released over nothing: back home, the collider on again and the home table told.
    EXPECT_EQ("Home Row collider on reposition True", press(false));

    // A drag turns by -0.5 x dx x speed degrees about the vertical axis and never clicks.
    bool withTarget = false;
    void* own[] = {&withTarget};
    // The first number is the turn of the dragged object, the second that of its target. A turn of
    // -10 degrees reads as 350, and with a target set the dragged object itself stays at 0.
    EXPECT_EQ("350 0 click 0", Text("SpinByDrag", own));
    withTarget = true;
    void* target[] = {&withTarget};
    EXPECT_EQ("0 350 click 0", Text("SpinByDrag", target));
}
} // namespace
