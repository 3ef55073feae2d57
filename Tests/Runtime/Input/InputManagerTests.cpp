// The input manager: key names, default axes and their smoothing, key state per frame, the
// mouse emulated from the touch table with its GUI events, and the serialized axes.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <deque>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Exercises the input manager through its public calls: key or joystick states go in, UpdateAxes
// turns them into smoothed axis values, and NewInputFrame closes the frame and drops its down and
// up edges. The base fixture makes a fresh manager for each test. A derived fixture feeds touches
// through the platform's touch functions and checks the mouse state and GUI events that come out.
// The touch state lives outside the manager, so that fixture resets it before and after each test.
constexpr float kFrame = 1.0f / 30.0f;

class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes have to be registered before ProduceObject can create one from its class ID.
        EnsureEngineClassesInitialized();
        input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, input);
    }
    void TearDown() override
    {
        // TearDown still runs when the assertion in SetUp fails, so the pointer can be null here.
        if (input != nullptr)
            DestroySingleObject(input);
    }
    // Runs whole frames. UpdateAxes comes first because NewInputFrame ends the frame whose key
    // state the axes must see.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            input->UpdateAxes(kFrame);
            input->NewInputFrame();
        }
    }
    InputAxis& Axis(int index) { return input->GetAxes()[index]; }

    InputManager* input = nullptr;
};
}

TEST(KeyNames, CodesAndNamesBothWays)
{
    // The joystick blocks hold 20 buttons each: joystick j, button b has code 350 + 20 * (j - 1) +
    // b. Joystick 11, button 19 gives 350 + 200 + 19 = 569, the highest named code. Codes 330 to
    // 349 are the buttons without a joystick number.
    const struct
    {
        int code;
        const char* name;
    } rows[] = {
        {8, "backspace"},
        {32, "space"},
        {33, "!"},
        {48, "0"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {266, "[.]"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {304, "left shift"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {569, "joystick 11 button 19"},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.name, KeyCodeToName(row.code)) << row.code;
        EXPECT_EQ(row.code, NameToKeyCode(row.name)) << row.name;
    }
    // Gaps inside the table and codes past either end give an empty name. The codes of the
    // capitals, such as 65 and 90, are unnamed because letter keys use the lower-case codes.
    for (int unnamed : {0, 1, 37, 65, 90, 128, 297, 299, 570, -1})
        EXPECT_EQ("", KeyCodeToName(unnamed)) << unnamed;
    // Lookup is case-sensitive, and 0 stands for "no key". Code 0 has no name itself, so the
    // result is unambiguous.
    for (const char* unknown : {"", "A", "Space", "mouse 7", "joystick 12 button 0"})
        EXPECT_EQ(0, NameToKeyCode(unknown)) << unknown;
}

TEST_F(InputManagerTest, SeventeenDefaultAxes)
{
    ASSERT_EQ(17u, input->GetAxes().size());
    EXPECT_EQ("Horizontal", Axis(0).m_Name);
    // 275 pushes the axis towards +1 and 276 towards -1; d and a do the same as alternates.
    EXPECT_EQ(275, Axis(0).positiveButton);
    EXPECT_EQ(276, Axis(0).negativeButton);
    EXPECT_EQ('d', Axis(0).altPositiveButton);
    EXPECT_EQ('a', Axis(0).altNegativeButton);
    // 323 is "mouse 0" in the key table, so a mouse button can drive an axis like a key.
    EXPECT_EQ(323, Axis(2).altPositiveButton);
    EXPECT_EQ("Mouse ScrollWheel", Axis(8).m_Name);
    EXPECT_EQ(2, Axis(8).axis);
    EXPECT_EQ(0.19f, Axis(12).dead);
    EXPECT_TRUE(Axis(12).invert);
    EXPECT_EQ(333, Axis(16).positiveButton);
    // Reset must replace the list, not append to it: the changed name is gone and the count is
    // still 17.
    Axis(0).m_Name = "Renamed";
    input->Reset();
    EXPECT_EQ(17u, input->GetAxes().size());
    EXPECT_EQ("Horizontal", Axis(0).m_Name);
}

TEST_F(InputManagerTest, HorizontalRisesFallsAndSnaps)
{
    // The axis moves 3 units a second, so a frame of 1/30 s adds 0.1 and ten frames reach 1. The
    // three further frames show that the value stops at exactly 1.
    input->SetKeyState(275, true);
    Frames(1);
    EXPECT_NEAR(0.1f, input->GetAxis("Horizontal"), 1e-6f);
    Frames(9);
    EXPECT_NEAR(1.0f, input->GetAxis("Horizontal"), 1e-5f);
    Frames(3);
    EXPECT_EQ(1.0f, input->GetAxis("Horizontal"));
    EXPECT_EQ(1.0f, input->GetAxisRaw("Horizontal"));

    // The fall after release has the same rate: five frames take 1.0 down to 0.5.
    input->SetKeyState(275, false);
    Frames(5);
    EXPECT_NEAR(0.5f, input->GetAxis("Horizontal"), 1e-5f);
    // Pressing the opposite direction while the value is still 0.5 snaps it to 0 in that frame,
    // where plain smoothing would give 0.4. The raw value skips smoothing and is -1 at once.
    input->SetKeyState(276, true);
    Frames(1);
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
    EXPECT_EQ(-1.0f, input->GetAxisRaw("Horizontal"));

    input->SetKeyState(276, false);
    // Twenty frames are more than the fall needs, which shows that the value rests at exactly 0
    // and does not overshoot.
    Frames(20);
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, BothDirectionsHeldFreezeTheValue)
{
    input->SetKeyState('d', true);
    Frames(3);
    // The two directions cancel, so the raw value is 0, yet the smoothed value neither falls nor
    // snaps while both are held.
    const float held = input->GetAxis("Horizontal");
    input->SetKeyState('a', true);
    Frames(4);
    EXPECT_EQ(held, input->GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, input->GetAxisRaw("Horizontal"));
}

TEST_F(InputManagerTest, JoystickAxesDeadZoneInversionAndLargestMagnitude)
{
    // The range outside the dead zone of 0.19 is stretched to start at 0: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5. Input inside the zone gives 0, the sign is kept, and 2.0 is cut
    // to 1.
    const struct
    {
        float raw, value;
    } rows[] = {{0.1f, 0.0f}, {1.0f, 1.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {2.0f, 1.0f}};
    for (const auto& row : rows)
    {
        input->SetJoystickAxis(1, 0, row.raw);
        input->UpdateAxes(kFrame);
        EXPECT_NEAR(row.value, Axis(11).GetValue(), 1e-6f) << row.raw;
    }
    // Of the two "Horizontal" axes the joystick's -0.5 outweighs the keys' 0.1.
    input->SetJoystickAxis(1, 0, -0.595f);
    input->SetKeyState(275, true);
    input->UpdateAxes(kFrame);
    EXPECT_NEAR(-0.5f, input->GetAxis("Horizontal"), 1e-6f);

    // Axis 12 is inverted, so a raw +1 comes out as -1, in the raw reading too.
    input->SetJoystickAxis(2, 1, 1.0f);
    input->UpdateAxes(kFrame);
    EXPECT_EQ(-1.0f, Axis(12).GetValue());
    EXPECT_EQ(-1.0f, Axis(12).GetValueRaw());
    EXPECT_EQ(-1.0f, input->GetAxis("Vertical"));
    // An unknown axis name and joystick or axis numbers beyond the range read as 0 instead of
    // failing.
    EXPECT_EQ(0.0f, input->GetAxis("No such axis"));
    EXPECT_EQ(0.0f, input->GetJoystickAxis(12, 0));
    EXPECT_EQ(0.0f, input->GetJoystickAxis(0, 20));
}

TEST_F(InputManagerTest, KeyPressedAndReleasedBeforeAFrameIsHeldDownAndUp)
{
    // A tap shorter than a frame must not be lost: the release is held back, so the key counts as
    // held, down and up until NewInputFrame.
    input->SetKeyState('x', true);
    input->SetKeyState('x', false);
    EXPECT_TRUE(input->GetKey('x'));
    EXPECT_TRUE(input->GetKeyDown('x'));
    EXPECT_TRUE(input->GetKeyUp('x'));
    input->NewInputFrame();
    EXPECT_FALSE(input->GetKey('x'));
    EXPECT_FALSE(input->GetKeyDown('x'));
    EXPECT_FALSE(input->GetKeyUp('x'));

    input->SetKeyState(569, true);
    EXPECT_TRUE(input->GetKey(569));
    // ResetInput clears a held key at once, without waiting for the frame to end.
    input->ResetInput();
    EXPECT_FALSE(input->GetKey(569));
}

TEST_F(InputManagerTest, MouseButtonsOutsideTheKeySetsAnswerFalse)
{
    // Mouse button b is looked up as key 323 + b, so button 246 reads key 569, the last one.
    input->SetKeyState(569, true);
    EXPECT_TRUE(input->GetMouseButton(246));
    // These land outside the key range 0 to 569: 247 gives 570 and -324 gives -1. The lookup must
    // answer false without reading beyond the key set.
    for (int button : {247, 1000, -324, -100000})
    {
        EXPECT_FALSE(input->GetMouseButton(button)) << button;
        EXPECT_FALSE(input->GetMouseButtonDown(button)) << button;
        EXPECT_FALSE(input->GetMouseButtonUp(button)) << button;
    }
    // Button -323 gives key 0, which is still inside the range, so it reports the key's state.
    input->SetKeyState(0, true);
    EXPECT_TRUE(input->GetMouseButton(-323));
    // Setting a key outside the range is ignored, just as reading one answers false.
    input->SetKeyState(570, true);
    input->SetKeyState(-1, true);
    EXPECT_FALSE(input->GetKey(570));
    EXPECT_FALSE(input->GetKey(-1));
}

TEST_F(InputManagerTest, WritesItsAxesWithButtonsAsKeyNames)
{
    input->GetAxes().clear();
    InputAxis jump("Jump");
    jump.positiveButton = NameToKeyCode("space");
    jump.altPositiveButton = 'a';
    jump.gravity = 1000;
    jump.sensitivity = 1000;
    jump.invert = true;
    jump.axis = 2;
    input->GetAxes().push_back(jump);
    // Strings are stored as a length and their characters, padded to four bytes: "space" takes 4 +
    // 5 + 3 bytes. Buttons go out as key names, with an empty name for code 0. The three flags
    // take one byte each and share one padded group of four.
    const std::vector<UInt8> expected = Hex("01 00 00 00"                              // one axis
                                            "|04 00 00 00 4a 75 6d 70"                 // m_Name "Jump"
                                            "|00 00 00 00|00 00 00 00"                 // descriptive names
                                            "|00 00 00 00"                             // negativeButton ""
                                            "|05 00 00 00 73 70 61 63 65 00 00 00"     // positiveButton "space"
                                            "|00 00 00 00"                             // altNegativeButton ""
                                            "|01 00 00 00 61 00 00 00"                 // altPositiveButton "a"
                                            "|00 00 7a 44|6f 12 83 3a|00 00 7a 44"     // gravity, dead 0.001, sensitivity
                                            "|00 01 00 00"                             // snap, invert, aligned
                                            "|00 00 00 00|02 00 00 00|00 00 00 00");   // type, axis, joyNum
    EXPECT_EQ(expected, WriteObjectBytes(*input));

    // Offset 28 is the first letter of "space" and offset 44 the "a" of altPositiveButton. An
    // unknown name loads as key 0 without disturbing the fields after it, and the whole buffer is
    // still consumed.
    std::vector<UInt8> bytes = expected;
    bytes[28] = 'x';   // "xpace" is no key
    bytes[44] = 'w';
    EXPECT_EQ(bytes.size(), ReadObjectBytes(*input, bytes));
    ASSERT_EQ(1u, input->GetAxes().size());
    EXPECT_EQ(0, Axis(0).positiveButton);
    EXPECT_EQ('w', Axis(0).altPositiveButton);
    EXPECT_EQ(1000.0f, Axis(0).gravity);
    EXPECT_TRUE(Axis(0).invert);
    EXPECT_EQ(2, Axis(0).axis);
}

TEST_F(InputManagerTest, AnAxisCountBeyondTheDataReadsNoAxes)
{
    ExpectReport expected("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    ConsoleCapture console;
    // The count claims 0x7fffffff axes, but only eight bytes follow. The reader has to reject the
    // count before it sizes the list by it.
    const std::vector<UInt8> bytes = Hex("ff ff ff 7f|04 00 00 00 4a 75 6d 70");
    ReadObjectBytes(*input, bytes);
    EXPECT_TRUE(input->GetAxes().empty());
    EXPECT_NE("", console.str());
    EXPECT_EQ(0.0f, input->GetAxis("Jump"));
}

// ---- The mouse emulated from touches -----------------------------------------------------------

namespace
{
// The height turns touch positions, measured from the top, into mouse positions, measured from the
// bottom: y 40 becomes 640 - 40 = 600.
struct Screen : ScreenManagerInterface
{
    int GetHeight() override { return 640; }
};
struct RecordingGUI : GUIManagerInterface
{
    std::vector<InputEvent> events;
    // Events are stored by value, so the tests can inspect them after the step that sent them.
    void QueueEvent(const InputEvent& event) override { events.push_back(event); }
};

class MouseEmulation : public InputManagerTest
{
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        SetScreenManagerInterface(&screen);
        SetGUIManagerInterface(&gui);
        // At scale 1 touch coordinates and pixels are the same, which keeps the expected positions
        // simple.
        HostSetScreenScale(1.0f);
        InputReset();
        ResetMouseEmulation();
    }
    void TearDown() override
    {
        InputReset();
        ResetMouseEmulation();
        // The screen and GUI objects are members of this fixture, so the global pointers are
        // cleared before they are destroyed.
        SetGUIManagerInterface(nullptr);
        SetScreenManagerInterface(nullptr);
        InputManagerTest::TearDown();
    }
    HostKit::Touch* Finger(float x, float y)
    {
        // The deque keeps earlier touches in place when one is added, so the pointers handed out
        // stay valid.
        HostKit::Touch& touch = fingers.emplace_back();
        touch.location = touch.previousLocation = {x, y};
        touch.tapCount = 1;
        return &touch;
    }
    // Passes on the changed touches along with all those still on the screen. An ended touch is in
    // the first set only.
    void Deliver(std::initializer_list<HostKit::Touch*> changed)
    {
        HostKit::TouchSet set(changed.begin(), changed.end());
        HostKit::TouchSet all;
        for (HostKit::Touch& touch : fingers)
            if (touch.phase != HostKit::kTouchEnded)
                all.push_back(&touch);
        ProcessTouches(set, all);
    }
    // The input step, then the frame's end.
    void Step()
    {
        AgeTouches();
        frameEnded = false;
    }
    void EndFrame() { input->NewInputFrame(); }

    Screen screen;
    RecordingGUI gui;
    std::deque<HostKit::Touch> fingers;
    bool frameEnded = false;
};
}

TEST_F(MouseEmulation, FingersHoldButtonsAndReleaseThemInTheNextStep)
{
    HostKit::Touch* a = Finger(100, 40);
    Deliver({a});
    Step();
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_FALSE(input->GetMouseButton(1));
    input->UpdateAxes(kFrame);
    // Mouse button 0 also drives "Fire1", which is at full value after a single update.
    EXPECT_EQ(1.0f, input->GetAxis("Fire1"));
    EndFrame();

    // The second finger presses button 1. Button 0 stays held from the earlier frame, so it
    // reports no new press.
    HostKit::Touch* b = Finger(200, 40);
    Deliver({b});
    Step();
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButtonDown(1));
    float x, y;
    input->GetMousePosition(x, y);
    EXPECT_EQ(150.0f, x);   // the midpoint
    EXPECT_EQ(600.0f, y);
    EndFrame();

    // Both presses belong to earlier frames, so the release takes effect in this step, unlike a
    // press and release within one frame.
    a->phase = b->phase = HostKit::kTouchEnded;
    Deliver({a, b});
    Step();
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_TRUE(input->GetMouseButtonUp(1));
}

TEST_F(MouseEmulation, FirstTouchMovesTheMouseFromTheOriginAndSendsGUIEvents)
{
    HostKit::Touch* a = Finger(30, 40);
    a->tapCount = 2;
    Deliver({a});
    Step();
    // After the reset the mouse is at (0, 0), so the first touch moves it by its full position: 30
    // across and 640 - 40 = 600 up.
    EXPECT_EQ(30.0f, input->GetMouseDelta(0));
    EXPECT_EQ(600.0f, input->GetMouseDelta(1));
    ASSERT_EQ(2u, gui.events.size());
    // The drag comes before the press, so the GUI has the new position when the button goes down.
    EXPECT_EQ(InputEvent::kMouseDrag, gui.events[0].type);
    EXPECT_EQ(InputEvent::kMouseDown, gui.events[1].type);
    for (const InputEvent& event : gui.events)
    {
        EXPECT_EQ(30.0f, event.mousePositionX);
        EXPECT_EQ(40.0f, event.mousePositionY);   // GUI coordinates, origin top-left
        EXPECT_EQ(1.0f, event.pressure);
        EXPECT_EQ(2, event.clickCount);
        EXPECT_EQ(0, event.button);
    }
    EndFrame();
    gui.events.clear();

    a->previousLocation = a->location;
    a->location = {35, 40};
    a->phase = HostKit::kTouchMoved;
    Deliver({a});
    Step();
    ASSERT_EQ(1u, gui.events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, gui.events[0].type);
    EndFrame();
    gui.events.clear();

    // previousLocation still holds the old point (30, 40), yet no drag is expected: the mouse
    // already reached (35, 40) in the last step.
    a->phase = HostKit::kTouchEnded;
    Deliver({a});
    Step();
    ASSERT_EQ(1u, gui.events.size());   // no movement: only the release
    EXPECT_EQ(InputEvent::kMouseUp, gui.events[0].type);
    // The release reports one click although the touch's tapCount is still 2.
    EXPECT_EQ(1, gui.events[0].clickCount);
}
