#pragma once
// UTF-8 to UTF-16 conversion, into a buffer or a string.
#include <cstdint>
#include <string>
#include "Runtime/Utilities/dynamic_array.h"

// Decodes UTF-8 into UTF-16 units. output must hold at least byteCount units. An illegal
// sequence gives false and outCount 0; a sequence cut off by the end of the input ends the
// conversion successfully with what was decoded before it.
bool ConvertUTF8ToUTF16(const char* bytes, int byteCount, uint16_t* output, int& outCount);
// Sizes the array to the units produced (0 on failure).
bool ConvertUTF8ToUTF16String(const std::string& text, dynamic_array<uint16_t>& utf16);
