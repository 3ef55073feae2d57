#pragma once
// Sample conversion between the kit's PCM formats (1 signed 8-bit, 2 signed 16-bit, 3 signed
// 24-bit in three little-endian bytes, 4 signed 32-bit, 5 float) and floats.
#include <cstdint>

// count samples of format at bytes into count floats; an unsupported format reports
// "Conversion from this format NOT supported" and writes nothing.
void ConvertSamplesToFloat(int format, const void* bytes, float* out, uint32_t count);
// count floats into format at bytes, truncated toward zero (no clamping to the sample range);
// 24-bit and unknown formats write nothing.
void ConvertSamplesFromFloat(int format, const float* in, void* bytes, uint32_t count);
