// The axis presets write exactly their fields; the gravity step lets a key axis fall back to rest.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GUI/InputAxisPresets.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// An axis with a distinct value in every field, so a preset's untouched fields show.
InputAxis MarkedAxis()
{
    InputAxis a("marked");
    a.positiveButton = 11;
    a.negativeButton = 12;
    a.altPositiveButton = 13;
    a.altNegativeButton = 14;
    a.joyNum = 5;
    a.type = 7;
    a.value = 0.25f;
    a.rawValue = 0.5f;
    a.axis = 9;
    a.gravity = 42;
    a.dead = 0.33f;
    a.sensitivity = 77;
    a.snap = true;
    a.invert = true;
    return a;
}

// Takes the expected axis first and compares field by field, so a failure names the field. A field
// added to InputAxis needs a line here and a mark in MarkedAxis, or a preset that overwrites it
// goes unnoticed. Exact comparison suits the floats because they are assigned, not computed.
void ExpectSame(const InputAxis& e, const InputAxis& a)
{
    EXPECT_EQ(e.m_Name, a.m_Name);
    EXPECT_EQ(e.positiveButton, a.positiveButton);
    EXPECT_EQ(e.negativeButton, a.negativeButton);
    EXPECT_EQ(e.altPositiveButton, a.altPositiveButton);
    EXPECT_EQ(e.altNegativeButton, a.altNegativeButton);
    EXPECT_EQ(e.joyNum, a.joyNum);
    EXPECT_EQ(e.type, a.type);
    EXPECT_EQ(e.value, a.value);
    EXPECT_EQ(e.rawValue, a.rawValue);
    EXPECT_EQ(e.axis, a.axis);
    EXPECT_EQ(e.gravity, a.gravity);
    EXPECT_EQ(e.dead, a.dead);
    EXPECT_EQ(e.sensitivity, a.sensitivity);
    EXPECT_EQ(e.snap, a.snap);
    EXPECT_EQ(e.invert, a.invert);
}

TEST(InputAxisPresetsTest, EachPresetWritesExactlyItsFields)
{
    // apply runs the preset under test; expect writes by hand the fields that preset should set.
    // The lambdas capture nothing, which lets them convert to these plain function pointers.
    struct Case
    {
        const char* name;
        void (*apply)(InputAxis&);
        void (*expect)(InputAxis&);
    };
    const Case cases[] = {
        {"keys", [](InputAxis& a) { MakeKeyAxis(a, 1, 2, 3, 4); },
         [](InputAxis& a) {
             // The fields not listed must keep their marks: dead, for example, stays 0.33 and
             // invert stays true.
             a.positiveButton = 1;
             a.negativeButton = 2;
             a.altPositiveButton = 3;
             a.altNegativeButton = 4;
             a.type = 0;
             a.gravity = 3;
             a.sensitivity = 3;
             a.snap = true;
         }},
        {"button", [](InputAxis& a) { MakeButtonAxis(a, 6, 8); },
         [](InputAxis& a) {
             a.positiveButton = 6;
             // The negative buttons are cleared, not left alone: the marks 12 and 14 must become
             // 0.
             a.negativeButton = 0;
             a.altPositiveButton = 8;
             a.altNegativeButton = 0;
             a.type = 0;
             a.gravity = 1000;
             a.sensitivity = 1000;
             a.snap = false;
         }},
        {"mouse", [](InputAxis& a) { MakeMouseAxis(a, 2); },
         [](InputAxis& a) {
             // gravity, snap and invert are not written for a mouse axis, so 42, true and true
             // survive.
             a.type = 1;
             a.axis = 2;
             a.dead = 0;
             a.sensitivity = 0.1f;
         }},
        {"window shake", [](InputAxis& a) { MakeWindowShakeAxis(a, 1); },
         [](InputAxis& a) {
             a.type = 3;
             a.axis = 1;
             a.dead = 0;
             a.sensitivity = 0.1f;
         }},
        {"joystick", [](InputAxis& a) { MakeJoystickAxis(a, 4); },
         [](InputAxis& a) {
             a.type = 2;
             a.axis = 4;
             a.sensitivity = 1;
             a.dead = 0.19f;
             // Unlike the mouse and window shake presets, this one also resets gravity, snap and
             // invert.
             a.gravity = 0;
             a.snap = false;
             a.invert = false;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputAxis actual = MarkedAxis();
        c.apply(actual);
        // Both axes start from the same marks, so a field the preset writes beyond its list
        // differs from the expected one.
        InputAxis expected = MarkedAxis();
        c.expect(expected);
        ExpectSame(expected, actual);
    }
}

class InputAxisGravityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, input);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, when input may still be
        // null.
        if (input != nullptr)
            DestroySingleObject(input);
    }
    InputManager* input = nullptr;
};

// With no key held a key axis takes one gravity step per update.
TEST_F(InputAxisGravityTest, StepsTowardsRestAndStopsThere)
{
    struct Case
    {
        float gravity, value, dt, expected;
    };
    // One step is gravity * dt, here 3 * 0.1 = 0.3: 0.9 falls to 0.6, while 0.2 would pass zero to
    // -0.1 and stops at 0. With gravity 0 the value holds, even over 10 seconds.
    const Case cases[] = {
        {3, 0.9f, 0.1f, 0.6f}, {3, -0.9f, 0.1f, -0.6f}, {3, 0.2f, 0.1f, 0},    {3, -0.2f, 0.1f, 0},
        {3, 0, 0.1f, 0},       {0, 0.7f, 10, 0.7f},     {0, -0.7f, 10, -0.7f},
    };
    for (const Case& c : cases)
    {
        InputAxis axis("gravity");
        MakeKeyAxis(axis, 0, 0, 0, 0);
        // Must follow MakeKeyAxis, which sets gravity to 3 itself. The zero buttons given there
        // leave the axis without a key.
        axis.gravity = c.gravity;
        axis.value = c.value;
        axis.Update(*input, c.dt);
        EXPECT_FLOAT_EQ(c.expected, axis.GetValue()) << "gravity " << c.gravity << " value " << c.value;
    }
}
}
