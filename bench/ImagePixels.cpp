// Pixel work on the CPU, each beside a plain loop doing the same job (or the least it must do):
// PVRTC 4 bpp decoding of 512 x 512 against writing the same output bytes, a 512 x 512 RGBA32
// mip chain through the blitter kit against a hand-written 2 x 2 box filter, and RGB24 to
// RGBA32 conversion against a per-pixel byte loop. Reports pixels per second (items_per_second).
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <cstring>
#include <vector>
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Math/Random.h"

namespace
{
// Times three image operations of the engine, each followed by a baseline that handles an image of
// the same size. Buffers are allocated and filled before the timed loop, so an iteration holds
// only the pixel work, and DoNotOptimize on the output pointer keeps the compiler from dropping
// the writes. All rows count kSize * kSize pixels per iteration, which makes the pairs registered
// in main comparable.
const int kSize = 512;

// The seed is fixed, so each run and each row works on the same bytes for a given count. The cast
// keeps the low 8 bits of each random number.
std::vector<uint8_t> RandomBytes(size_t count)
{
    Rand random(11);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = (uint8_t)random.Get();
    return bytes;
}

void BM_DecompressPVRTC4(benchmark::State& state)
{
    // At 4 bits per pixel the compressed image takes 512 * 512 / 2 = 131072 bytes, while the
    // decoded output below takes 512 * 512 * 4 = 1048576.
    const std::vector<uint8_t> source = RandomBytes((size_t)CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGBA4));
    std::vector<uint8_t> pixels((size_t)kSize * kSize * 4);
    for (auto _ : state)
    {
        DecompressPVRTC(kTexFormatPVRTC_RGBA4, kSize, kSize, source.data(), source.size(), pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_BaselineWriteRGBA(benchmark::State& state)
{
    std::vector<uint8_t> pixels((size_t)kSize * kSize * 4);
    for (auto _ : state)
    {
        // One value is written to all four channels of a pixel. The cast wraps at 256, so with i
        // advancing by 4 the pattern repeats every 64 pixels.
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = (uint8_t)i;
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_CreateMipMapChainRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> chain = RandomBytes((size_t)CalculateFullMipChainSize(kSize, kSize, kTexFormatRGBA32));
    for (auto _ : state)
    {
        CreateMipMapChain(chain.data(), kSize, kSize, 1, 4, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
    // Counts the top level only, although the smaller levels add about a third more pixels. The
    // baseline counts the same way, so the ratio is unaffected.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_BaselineBoxFilterChain(benchmark::State& state)
{
    std::vector<uint8_t> chain = RandomBytes((size_t)CalculateFullMipChainSize(kSize, kSize, kTexFormatRGBA32));
    for (auto _ : state)
    {
        // The levels lie one after the other in a single buffer. Level 0 is read but not written,
        // so each iteration rebuilds the same smaller levels from the same source.
        uint8_t* level = chain.data();
        // Each turn makes the next level from the current one: 512 gives 256, and so on until 2
        // gives 1, nine levels in all. The halving is exact because kSize is a power of two.
        for (int size = kSize; size > 1; size /= 2)
        {
            uint8_t* next = level + (size_t)size * size * 4;
            const int half = size / 2;
            for (int y = 0; y < half; y++)
                for (int x = 0; x < half; x++)
                    for (int c = 0; c < 4; c++)
                    {
                        // Points at channel c of the block's top left pixel; p[4] is the pixel to
                        // the right and p[row] the one below. With size 4, x = 1 and y = 0, the
                        // block starts at byte 8.
                        const uint8_t* p = level + ((size_t)(2 * y) * size + 2 * x) * 4 + c;
                        const size_t row = (size_t)size * 4;
                        // Adding 2 before dividing by 4 rounds to nearest: 1, 2, 2, 2 sum to 7 and
                        // give 9 / 4 = 2 instead of 1. The sum is an int of at most 1022, so the
                        // result fits a byte.
                        next[((size_t)y * half + x) * 4 + c] = (uint8_t)((p[0] + p[4] + p[row] + p[row + 4] + 2) / 4);
                    }
            level = next;
        }
        benchmark::DoNotOptimize(chain.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_ConvertRGB24ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> rgb = RandomBytes((size_t)kSize * kSize * 3);
    Image rgba(kSize, kSize, kTexFormatRGBA32);
    // The row stride is 512 * 3 = 1536 bytes, so the rows are packed without padding, just as the
    // baseline loop reads them.
    const ImageReference source(kSize, kSize, kSize * 3, kTexFormatRGB24, rgb.data());
    for (auto _ : state)
    {
        rgba.BlitImage(source);
        benchmark::DoNotOptimize(rgba.GetImageData());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_BaselineConvertLoop(benchmark::State& state)
{
    std::vector<uint8_t> rgb = RandomBytes((size_t)kSize * kSize * 3);
    std::vector<uint8_t> rgba((size_t)kSize * kSize * 4);
    for (auto _ : state)
    {
        for (size_t i = 0; i < (size_t)kSize * kSize; i++)
        {
            rgba[i * 4 + 0] = rgb[i * 3 + 0];
            rgba[i * 4 + 1] = rgb[i * 3 + 1];
            rgba[i * 4 + 2] = rgb[i * 3 + 2];
            // RGB24 carries no alpha, so the result is made opaque.
            rgba[i * 4 + 3] = 255;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
}

BENCHMARK(BM_DecompressPVRTC4);
BENCHMARK(BM_BaselineWriteRGBA);
BENCHMARK(BM_CreateMipMapChainRGBA32);
BENCHMARK(BM_BaselineBoxFilterChain);
BENCHMARK(BM_ConvertRGB24ToRGBA32);
BENCHMARK(BM_BaselineConvertLoop);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_DecompressPVRTC4", "BM_BaselineWriteRGBA");
    reporter.AddRatio("BM_CreateMipMapChainRGBA32", "BM_BaselineBoxFilterChain");
    reporter.AddRatio("BM_ConvertRGB24ToRGBA32", "BM_BaselineConvertLoop");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
