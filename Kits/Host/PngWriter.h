#pragma once
// Writes 8-bit RGBA pixels as a PNG file (colour type RGBA, no interlace). Rows are given top
// first, rowBytes apart (at least width * 4). The file is written beside its final name and
// renamed into place, so a reader never sees half a picture. False with a reason on failure.
#include <cstddef>
#include <cstdint>
#include <string>

namespace HostKit
{
bool WritePNG(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba, size_t rowBytes, std::string* error);
}
