// The window backend's copy of a read-back 960 x 640 picture into the window's 32-bit rows
// (bottom-up to top-down, 5-6-5 or RGBA bytes widened), against copying the same window rows
// with memcpy: the ratio says what the widening costs beyond moving the bytes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "Kits/Host/PresentPixels.h"
#include "bench/BenchRatios.h"

namespace
{
// Times three picture conversions and one plain row copy over a single set of buffers, then
// reports each conversion relative to the row copy. The conversions go through Copy, which writes
// the window buffer; the row copy reads that buffer and writes a separate one. The buffers are
// built on first use and shared, so filling them stays outside the timed loops.
const int kWidth = 960;
const int kHeight = 640;

struct Pictures
{
    std::vector<uint8_t> source565, sourceRGBA, window, windowCopy;
    Pictures()
        : source565(kWidth * kHeight * 2), sourceRGBA(kWidth * kHeight * 4), window(kWidth * kHeight * 4), windowCopy(kWidth * kHeight * 4)
    {
        // The cast wraps the pattern at 256: byte 36 is 255 and byte 37 is 6, so the input varies
        // yet is the same in each run.
        for (size_t i = 0; i < source565.size(); ++i)
            source565[i] = (uint8_t)(i * 7 + 3);
        for (size_t i = 0; i < sourceRGBA.size(); ++i)
            sourceRGBA[i] = (uint8_t)(i * 5 + 1);
    }
};

Pictures& Shared()
{
    static Pictures pictures;
    return pictures;
}

void BM_CopyWindowRowsWithMemcpy(benchmark::State& state)
{
    Pictures& p = Shared();
    const size_t row = kWidth * 4;
    for (auto _ : state)
    {
        // Row 0 is read from row 639 and row 639 from row 0, so the baseline walks memory in
        // opposite directions too.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(p.windowCopy.data() + (size_t)y * row, p.window.data() + (size_t)(kHeight - 1 - y) * row, row);
        // Nothing reads the copy afterwards; these two calls keep the compiler from dropping the
        // writes.
        benchmark::DoNotOptimize(p.windowCopy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWindowRowsWithMemcpy)->Unit(benchmark::kMicrosecond);

void Copy(benchmark::State& state, bool packed565, const HostKit::WindowPixelLayout& layout)
{
    Pictures& p = Shared();
    const uint8_t* source = packed565 ? p.source565.data() : p.sourceRGBA.data();
    // Bytes per source row: 1920 for 5-6-5, 3840 for RGBA. The window row is 3840 in both cases.
    const size_t sourceRow = packed565 ? kWidth * 2 : kWidth * 4;
    for (auto _ : state)
    {
        HostKit::CopyPictureToWindowRows(source, sourceRow, packed565, kWidth, kHeight, p.window.data(), kWidth * 4, layout);
        benchmark::DoNotOptimize(p.window.data());
        benchmark::ClobberMemory();
    }
}

HostKit::WindowPixelLayout Usual() { return HostKit::WindowPixelLayout(); }
HostKit::WindowPixelLayout Swapped()
{
    HostKit::WindowPixelLayout layout;
    layout.redShift = 0;
    layout.blueShift = 16;
    layout.setBits = 0xFF000000u;
    return layout;
}

void BM_CopyPicture565(benchmark::State& state) { Copy(state, true, Usual()); }
void BM_CopyPictureRGBA(benchmark::State& state) { Copy(state, false, Usual()); }
void BM_CopyPicture565OtherLayout(benchmark::State& state) { Copy(state, true, Swapped()); }
BENCHMARK(BM_CopyPicture565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPictureRGBA)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPicture565OtherLayout)->Unit(benchmark::kMicrosecond);
}   // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // These must equal the registered benchmark names; the time unit is not part of a name.
    for (const char* name : {"BM_CopyPicture565", "BM_CopyPictureRGBA", "BM_CopyPicture565OtherLayout"})
        reporter.AddRatio(name, "BM_CopyWindowRowsWithMemcpy");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
