// Decoding a 32 MB LZMA stream body through the compressed stream reader, against
// `xz --format=lzma -d` on the same body. The ratio of the two throughputs is the figure of
// interest: the reader adds its 262144-byte steps and block copies on top of liblzma.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

namespace
{
const size_t kBodySize = 32u << 20;

struct Fixture
{
    std::vector<UInt8> body;         // the LZMA-alone body: properties, size, data
    std::string path;                // the same bytes in a file, for xz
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
        char name[] = "/tmp/velta-bench-XXXXXX";
        const int fd = mkstemp(name);
        FILE* file = fdopen(fd, "wb");
        fwrite(f.body.data(), 1, f.body.size(), file);
        fclose(file);
        f.path = name;
        static std::string s_Path = name;
        atexit([] { remove(s_Path.c_str()); });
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

void BM_XzCommandDecode(benchmark::State& state)
{
    const Fixture& f = GetFixture();
    const std::string command = "xz --format=lzma -d -c < " + f.path + " > /dev/null";
    for (auto _ : state)
    {
        if (system(command.c_str()) != 0)
            state.SkipWithError("xz failed");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBodySize);
}
// The child process does the work: wall time is what counts.
BENCHMARK(BM_XzCommandDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
