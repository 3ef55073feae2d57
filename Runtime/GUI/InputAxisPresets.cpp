// The input axis presets: keys, buttons, mouse, window shake and joystick.
#include "Runtime/GUI/InputAxisPresets.h"
#include "Runtime/Input/InputManager.h"

// Turns an axis the caller already holds into one of a given kind by writing fixed values into it.
// The functions are independent and share no state, and none resets the axis first, so a reused
// axis can carry settings over from its earlier kind.
void MakeKeyAxis(InputAxis& axis, int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative)
{
    axis.positiveButton = positive;
    axis.negativeButton = negative;
    axis.altPositiveButton = altPositive;
    axis.altNegativeButton = altNegative;
    axis.type = InputAxis::kKeyOrButton;
    axis.gravity = 3;
    axis.sensitivity = 3;
    axis.snap = true;
}

void MakeButtonAxis(InputAxis& axis, int32_t positive, int32_t altPositive)
{
    axis.positiveButton = positive;
    // Cleared so that an axis filled by MakeKeyAxis before does not keep its negative keys.
    axis.negativeButton = 0;
    axis.altPositiveButton = altPositive;
    axis.altNegativeButton = 0;
    axis.type = InputAxis::kKeyOrButton;
    axis.gravity = 1000;
    axis.sensitivity = 1000;
    axis.snap = false;
}

void MakeMouseAxis(InputAxis& axis, int32_t axisIndex)
{
    axis.type = InputAxis::kMouseMovement;
    axis.axis = axisIndex;
    axis.dead = 0;
    axis.sensitivity = 0.1f;
}

void MakeWindowShakeAxis(InputAxis& axis, int32_t axisIndex)
{
    axis.type = InputAxis::kWindowShake;
    axis.axis = axisIndex;
    axis.dead = 0;
    axis.sensitivity = 0.1f;
}

void MakeJoystickAxis(InputAxis& axis, int32_t axisIndex)
{
    axis.type = InputAxis::kJoystickAxis;
    axis.axis = axisIndex;
    axis.sensitivity = 1;
    axis.dead = 0.19f;
    // Unlike the mouse and window shake presets, this one also clears gravity, snap and invert, so
    // none survive from an earlier kind.
    axis.gravity = 0;
    axis.snap = false;
    axis.invert = false;
}
