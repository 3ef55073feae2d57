#pragma once
// The console capture and the out-of-bounds text of the serialization tests.
#include "Tests/TestSupport/ConsoleCapture.h"

inline const char* kOutOfBoundsText = "is corrupted! Remove it and launch velta again!\n[Position out of bounds!]";
