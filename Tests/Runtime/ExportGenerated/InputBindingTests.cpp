// VeltaEngine.Input and VeltaEngine.iPhone seen from scripts: the fixtures of Managed/InputTests.cs,
// with the touch table and the input manager fed from here.
#include <cstddef>
#include <deque>
#include <gtest/gtest.h>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Lets managed input fixtures play the part of the host: internal calls put fingers down, lift
// them, step frames, set keys and add acceleration samples. The fingers live in one global feed,
// and each change goes through Deliver to the player's touch processing. The fixture resets the
// touch table, the mouse emulation, the input manager and the feed around each test, and supplies
// a screen 640 high. A separate test compares the managed touch structure with the native one
// field by field.
struct Screen : ScreenManagerInterface
{
    int GetHeight() override { return 640; }
};

struct InputFeed
{
    // A deque keeps its elements in place when one is added at the end, so pointers to earlier
    // fingers that were handed out in touch sets stay valid. Lifted fingers stay in it until the
    // feed is replaced.
    std::deque<HostKit::Touch> fingers;
};
InputFeed g_Feed;

void Deliver(HostKit::Touch& touch)
{
    // The changed set holds just this touch, the other one every finger still down. When the first
    // of two fingers lifts, changed is {first} and all is {second}.
    HostKit::TouchSet changed{&touch};
    HostKit::TouchSet all;
    for (HostKit::Touch& finger : g_Feed.fingers)
        if (finger.phase != HostKit::kTouchEnded)
            all.push_back(&finger);
    ProcessTouches(changed, all);
}

// static void InputNative.TouchDown(float x, float y)
void InputNative_TouchDown(float x, float y)
{
    HostKit::Touch& touch = g_Feed.fingers.emplace_back();
    // Both locations start out equal, so a new finger arrives without any movement.
    touch.location = touch.previousLocation = {x, y};
    Deliver(touch);
}

// static void InputNative.LiftAll()
void InputNative_LiftAll()
{
    for (HostKit::Touch& touch : g_Feed.fingers)
    {
        // A finger lifted by an earlier call is still in the feed and must not be reported as
        // ended again.
        if (touch.phase == HostKit::kTouchEnded)
            continue;
        // The phase is set before delivery, because Deliver leaves a finger out of the full set by
        // its phase. With two fingers down, the second is still listed while the first one ends.
        touch.phase = HostKit::kTouchEnded;
        Deliver(touch);
    }
}

// static void InputNative.Step()
void InputNative_Step()
{
    GetInputManager().NewInputFrame();
    AgeTouches();
}

// static void InputNative.SetKey(int code, bool down)
void InputNative_SetKey(int32_t code, ScriptingBool down) { GetInputManager().SetKeyState(code, FromScriptingBool(down)); }

// static void InputNative.Accelerate(float x, float y, float z)
void InputNative_Accelerate(float x, float y, float z) { AddAccelerometerSample(x, y, z, 1.0); }

void RegisterInputNatives()
{
    // Mono finds these by namespace, class and method name. The names carry no parameter types, so
    // each function's signature has to be kept in step with its managed declaration by hand.
    mono_add_internal_call("BindingTests.InputNative::TouchDown", reinterpret_cast<const void*>(&InputNative_TouchDown));
    mono_add_internal_call("BindingTests.InputNative::LiftAll", reinterpret_cast<const void*>(&InputNative_LiftAll));
    mono_add_internal_call("BindingTests.InputNative::Step", reinterpret_cast<const void*>(&InputNative_Step));
    mono_add_internal_call("BindingTests.InputNative::SetKey", reinterpret_cast<const void*>(&InputNative_SetKey));
    mono_add_internal_call("BindingTests.InputNative::Accelerate", reinterpret_cast<const void*>(&InputNative_Accelerate));
}
BindingTestNatives g_InputNatives(&RegisterInputNatives);

class InputBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // Creates an input manager only if none exists yet. The pointer stays null when one was
        // already there, which tells TearDown not to destroy it.
        if (GetInputManagerPtr() == nullptr)
            owned = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        // Stops the setup here, as the next line uses the manager without a check.
        ASSERT_NE(nullptr, GetInputManagerPtr());
        GetInputManager().ResetInput();
        SetScreenManagerInterface(&screen);
        HostSetScreenScale(1.0f);
        InputReset();
        ResetMouseEmulation();
        g_Feed = InputFeed();
    }
    void TearDown() override
    {
        InputReset();
        ResetMouseEmulation();
        GetInputManager().ResetInput();
        // The screen is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetScreenManagerInterface(nullptr);
        g_Feed = InputFeed();
        if (owned != nullptr)
            DestroySingleObject(owned);
    }

    Screen screen;
    InputManager* owned = nullptr;
};
}

TEST_F(InputBindings, KeyCodesAreCheckedBeforeTheKeySets) { EXPECT_MANAGED_PASS("InputTests", "KeyCodesAreCheckedBeforeTheKeySets"); }
TEST_F(InputBindings, TouchesDriveTheMouseAndTheTouchList) { EXPECT_MANAGED_PASS("InputTests", "TouchesDriveTheMouseAndTheTouchList"); }
TEST_F(InputBindings, AxesAccelerationAndDevice) { EXPECT_MANAGED_PASS("InputTests", "AxesAccelerationAndDevice"); }

TEST(InputBindingLayout, ManagedTouchIsTheSlotsFirstEightFields)
{
    TestScriptManager();
    MonoClass* klass = EngineClass("Touch");
    ASSERT_NE(nullptr, klass);
    // Filled in by Mono along with the size; the test compares only the size.
    uint32_t alignment = 0;
    EXPECT_EQ((int)sizeof(Touch), mono_class_value_size(klass, &alignment));
    // Mono counts field offsets from the start of the object, header included. With 8-byte
    // pointers the header is 16 bytes, so a native offset of 4 is expected as 20.
    const size_t header = sizeof(void*) * 2;  // a value type's fields as they lie in a boxed object
    // Position and delta are pinned by their x component alone. A field moved, added or resized on
    // one side only shows up here or in the size check above.
    const struct { const char* field; size_t offset; } rows[] = {
        {"m_TouchId", offsetof(Touch, id)},       {"m_Position", offsetof(Touch, posX)},      {"m_PositionDelta", offsetof(Touch, deltaPosX)},
        {"m_TimeDelta", offsetof(Touch, deltaTime)}, {"m_TapCount", offsetof(Touch, tapCount)}, {"m_Phase", offsetof(Touch, phase)},
    };
    for (const auto& row : rows)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, row.field);
        // Ends the test at a missing field, naming it, because the offset query below needs a
        // valid one.
        ASSERT_NE(nullptr, field) << row.field;
        EXPECT_EQ(header + row.offset, (size_t)mono_field_get_offset(field)) << row.field;
    }
}
