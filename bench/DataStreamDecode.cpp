// Decoding a 32 MB LZMA stream body through the compressed stream reader, against liblzma
// decoding the same body in this process. The ratio is the figure of interest: the reader adds
// its 262144-byte steps and block copies on top of liblzma.
#include <benchmark/benchmark.h>
#include "bench/BenchRatios.h"
#include <lzma.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Platform/FileStream.h"

namespace
{
const size_t kBodySize = 32u << 20;

struct Fixture
{
    std::vector<UInt8> body;         // the LZMA-alone body: properties, size, data
};

const Fixture& GetFixture()
{
    static Fixture fixture = [] {
        Fixture f;
        // Text-like data that compresses to roughly a quarter.
        std::vector<UInt8> plain(kBodySize);
        UInt32 x = 12345;
        for (size_t i = 0; i < plain.size(); i++)
        {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            plain[i] = (UInt8)("etaoin shrdlu"[x % 13]);
        }
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 1);
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
            abort();
        f.body.resize(plain.size() + 4096);
        stream.next_in = plain.data();
        stream.avail_in = plain.size();
        stream.next_out = f.body.data();
        stream.avail_out = f.body.size();
        while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {}
        f.body.resize(f.body.size() - stream.avail_out);
        lzma_end(&stream);
        for (int i = 0; i < 8; i++)
            f.body[5 + i] = (UInt8)((UInt64)plain.size() >> (8 * i));
        return f;
    }();
    return fixture;
}

void BM_StreamReaderDecode(benchmark::State& state)
{
    const Fixture& f = GetFixture();
    for (auto _ : state)
    {
        CompressedFileStreamMemory reader;
        // Pieces of the download stream's chunk size.
        for (size_t at = 0; at < f.body.size(); at += 0x20000)
            reader.FeedData(f.body.data() + at, std::min<size_t>(0x20000, f.body.size() - at));
        if (reader.HasError() || reader.GetProcessedSize() != (SInt32)kBodySize)
            state.SkipWithError(reader.GetError().c_str());
        benchmark::DoNotOptimize(reader.GetProcessedSize());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBodySize);
}
BENCHMARK(BM_StreamReaderDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: liblzma alone in this process, decoding the whole body into one buffer of its
// decoded size.
void BM_LibLzmaDecode(benchmark::State& state)
{
    const Fixture& f = GetFixture();
    std::vector<UInt8> out(kBodySize);
    for (auto _ : state)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        {
            state.SkipWithError("lzma_alone_decoder failed");
            return;
        }
        stream.next_in = f.body.data();
        stream.avail_in = f.body.size();
        stream.next_out = out.data();
        stream.avail_out = out.size();
        lzma_ret result = LZMA_OK;
        while (result == LZMA_OK && stream.avail_out > 0)
            result = lzma_code(&stream, LZMA_RUN);
        const size_t decoded = out.size() - stream.avail_out;
        lzma_end(&stream);
        if ((result != LZMA_OK && result != LZMA_STREAM_END) || decoded != kBodySize)
        {
            state.SkipWithError("liblzma did not decode the body");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBodySize);
}
BENCHMARK(BM_LibLzmaDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_StreamReaderDecode/real_time", "BM_LibLzmaDecode/real_time");
    return RunBenchmarksWithRatios(argc, argv, reporter);
}
