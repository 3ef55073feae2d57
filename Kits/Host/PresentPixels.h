#pragma once
// Copying a picture read back from GL into a window's 32-bit pixel rows.
#include <cstddef>
#include <cstdint>

namespace HostKit
{
// Where a 32-bit window pixel keeps its red, green and blue bytes (bit shifts) and the bits
// that are always set (alpha or padding).
struct WindowPixelLayout
{
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    uint32_t setBits = 0;
};

// Copies a picture read back from GL (rows from the bottom, `sourceRowBytes` apart) into 32-bit
// window rows (top row first, `targetRowBytes` apart). The source is 16-bit 5-6-5 (`packed565`,
// the value's top five bits red) or 8-bit RGBA. Five and six bits widen by repeating their top
// bits, as GL does when it samples them.
void CopyPictureToWindowRows(const uint8_t* source, size_t sourceRowBytes, bool packed565, int32_t width, int32_t height, uint8_t* target,
                             size_t targetRowBytes, const WindowPixelLayout& layout);
}
