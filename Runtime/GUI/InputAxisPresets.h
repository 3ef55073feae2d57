#pragma once
// Presets that fill an input axis of a given kind.
#include <cstdint>

class InputAxis;

// Fill the kind-specific fields of an input axis; every field not named stays as it was.
// Keys: the four key codes, type 0, gravity 3, sensitivity 3, snap.
void MakeKeyAxis(InputAxis& axis, int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative);
// One button: positive and alternative positive, no negatives, type 0, gravity and sensitivity
// 1000, no snap.
void MakeButtonAxis(InputAxis& axis, int32_t positive, int32_t altPositive);
// Mouse movement: type 1, the axis, dead 0, sensitivity 0.1.
void MakeMouseAxis(InputAxis& axis, int32_t axisIndex);
// Window shake: type 3, the axis, dead 0, sensitivity 0.1.
void MakeWindowShakeAxis(InputAxis& axis, int32_t axisIndex);
// Joystick: type 2, the axis, sensitivity 1, dead 0.19, gravity 0, no snap, no invert.
void MakeJoystickAxis(InputAxis& axis, int32_t axisIndex);
