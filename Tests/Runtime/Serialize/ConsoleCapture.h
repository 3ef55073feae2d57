#pragma once
#include "Tests/TestSupport/ConsoleCapture.h"

inline const char* kOutOfBoundsText = "is corrupted! Remove it and launch velta again!\n[Position out of bounds!]";
