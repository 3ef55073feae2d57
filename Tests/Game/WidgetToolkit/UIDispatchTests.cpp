// The interface camera's keys, typed text and navigation axes on a selected object, in the
// script runtime: key states, typed text and the joystick's axes are set on the input manager
// between player-loop frames (there is no keyboard on the device and no ray cast is needed).
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const char* const kFixture = "UIDispatchTests";
const double kFrame = 1.0 / 30.0;
// A platform code that keeps every input flag: mouse, touch, keyboard and controller.
const int32_t kEveryInputPlatformCode = 1;

std::string Text(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

bool Flag(const char* method)
{
    EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr && *static_cast<bool*>(mono_object_unbox(result));
}

class UIDispatch : public ::testing::Test
{
protected:
    // An input manager of the test's own, with the default axes.
    void SetUp() override
    {
        m_Previous = GetManagerFromContext(kInputManagerSlot);
        m_Input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->Reset();
        SetManagerInContext(kInputManagerSlot, m_Input);
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        clock.Frame(kFrame);
        SetManagerInContext(kInputManagerSlot, m_Previous);
        DestroyTestObject(m_Input);
    }
    void Select(int32_t platformCode)
    {
        SetPlayerPlatformCode(platformCode);
        EXPECT_EQ("", RunManagedMethod(kFixture, "MakeSelected"));
    }
    // One frame with the key going down in it, then a frame with it going up.
    std::string Press(int code)
    {
        InputManager& input = GetInputManager();
        input.SetKeyState(code, true);
        clock.Frame(kFrame);
        input.NewInputFrame();
        input.SetKeyState(code, false);
        clock.Frame(kFrame);
        input.NewInputFrame();
        return Text("Journal");
    }
    ScriptFrameClock clock;
    GameManager* m_Previous = nullptr;
    InputManager* m_Input = nullptr;
};

// On this device only touches are read, yet the submit key presses and clicks the selection and
// the second cancel key deselects it; the keyboard's own keys do nothing.
TEST_F(UIDispatch, OnThisDeviceTheSubmitAndSecondCancelKeysStillActOnTheSelection)
{
    Select(kPhonePlayerPlatformCode);
    EXPECT_EQ("mouse False touch True keyboard False controller False", Text("Flags"));
    EXPECT_EQ("OnPress True OnPress False OnClick ", Press(13));
    EXPECT_EQ("", Press(9));    // Tab: the keyboard is off
    EXPECT_EQ("", Press(119));  // w
    EXPECT_TRUE(Flag("Selected"));
    EXPECT_EQ("OnSelect False ", Press(331));
    EXPECT_FALSE(Flag("Selected"));
}

TEST_F(UIDispatch, KeysNavigateAndTabAndCancelAreSentAsKeys)
{
    Select(kEveryInputPlatformCode);
    EXPECT_EQ("mouse True touch True keyboard True controller True", Text("Flags"));
    const struct
    {
        int key;
        const char* journal;
    } cases[] = {
        {273, "OnKey 273 "}, {119, "OnKey 273 "}, {274, "OnKey 274 "}, {115, "OnKey 274 "}, {275, "OnKey 275 "},
        {100, "OnKey 275 "}, {276, "OnKey 276 "}, {97, "OnKey 276 "},  {9, "OnKey 9 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.journal, Press(c.key)) << c.key;
    // Escape deselects first while the mouse is in use, so no key reaches the object; the
    // keyboard's selection also showed as hover.
    EXPECT_EQ("OnSelect False OnHover False ", Press(27));
}

TEST_F(UIDispatch, DeleteTypesABackspaceAfterTheTypedText)
{
    Select(kEveryInputPlatformCode);
    InputManager& input = GetInputManager();
    input.SetInputString("ab");
    input.SetKeyState(127, true);
    clock.Frame(kFrame);
    input.NewInputFrame();
    EXPECT_EQ("OnInput 97,98,8 ", Text("Journal"));
}

// The first joystick's vertical axis (inverted) past 0.75 gives one key every 0.25 s of real time.
TEST_F(UIDispatch, AnAxisHeldPastTheThresholdRepeatsEveryQuarterSecond)
{
    Select(9);   // a controller platform: only the controller
    EXPECT_EQ("mouse False touch False keyboard False controller True", Text("Flags"));
    InputManager& input = GetInputManager();
    std::string journal;
    for (float value : {-0.5f, 0.5f})
    {
        input.SetJoystickAxis(1, 1, value);
        input.UpdateAxes(kFrame);
        clock.Frame(kFrame);
    }
    EXPECT_EQ("", Text("Journal"));
    input.SetJoystickAxis(1, 1, -0.9f);
    int keys = 0;
    // 30 frames of 1/30 s: a second of real time.
    for (int frame = 0; frame < 30; ++frame)
    {
        input.UpdateAxes(kFrame);
        clock.Frame(kFrame);
        const std::string seen = Text("Journal");
        if (!seen.empty())
        {
            EXPECT_EQ("OnKey 273 ", seen);
            ++keys;
        }
    }
    EXPECT_EQ(4, keys);
}
}
