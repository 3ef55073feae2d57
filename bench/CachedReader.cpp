// Reading and writing a 64 MB file through the block-cached streams against plain read() and
// write(). The field benchmarks move 4-byte values, the way object fields are read. The ratios
// to the plain rows are printed after the table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/FileCacher.h"
#include "bench/BenchRatios.h"

namespace
{
// 64 << 20 is 67,108,864 bytes, or 16,777,216 four-byte fields. Keep it a multiple of both 4 and
// the 1 MB chunk in TestFile: the fill loop writes whole chunks, so any other size would leave a
// file longer than the byte counts reported below.
const size_t kFileSize = 64 << 20;

// Makes the input on the first call and hands back the same path afterwards, so the read
// benchmarks share one file. A failed mkstemp gives -1, which makes the first write fail and ends
// the program.
const std::string& TestFile()
{
    static std::string path;
    if (path.empty())
    {
        char pattern[] = "/tmp/velta-bench-XXXXXX";
        int fd = mkstemp(pattern);
        std::vector<UInt8> chunk(1 << 20);
        for (size_t i = 0; i < chunk.size(); i++)
            chunk[i] = (UInt8)i;
        for (size_t written = 0; written < kFileSize; written += chunk.size())
            if (write(fd, chunk.data(), chunk.size()) != (ssize_t)chunk.size())
                abort();
        close(fd);
        // Set only after the whole file is written, so a non-empty path means a complete file.
        // mkstemp has replaced the X's in pattern with the real name by now.
        path = pattern;
        // Registered after path was constructed, so at exit it runs before path is destroyed.
        atexit([] { unlink(path.c_str()); });
    }
    return path;
}

void BM_CachedReaderFields(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built inside the loop, so setting up and tearing down the cacher count towards the time,
        // as open and close do in the plain rows.
        FileCacherRead cacher(TestFile(), FileCacherRead::kSerializedFileBlockSize, FileCacherRead::kSerializedFileMaxCachedBlocks);
        CachedStreamReader reader;
        reader.InitRead(cacher, 0, kFileSize);
        UInt32 sum = 0;
        for (size_t i = 0; i < kFileSize / 4; i++)
        {
            UInt32 value;
            reader.Read(value);
            sum += value;
        }
        reader.End();
        // Keeps the sum in use; otherwise the compiler could drop the additions. The sum itself
        // may wrap, which is well defined for unsigned values.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_CachedReaderFields)->Unit(benchmark::kMillisecond);

void BM_CachedReaderBulk(benchmark::State& state)
{
    // Allocated and zeroed once, outside the timed loop, so only the reading is measured.
    std::vector<UInt8> buffer(kFileSize);
    for (auto _ : state)
    {
        FileCacherRead cacher(TestFile(), FileCacherRead::kSerializedFileBlockSize, FileCacherRead::kSerializedFileMaxCachedBlocks);
        CachedStreamReader reader;
        reader.InitRead(cacher, 0, kFileSize);
        reader.Read(buffer.data(), buffer.size());
        reader.End();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_CachedReaderBulk)->Unit(benchmark::kMillisecond);

// Plain read() in blocks of the serialized-file size, summing 4-byte values from each block.
void BM_PlainReadFields(benchmark::State& state)
{
    std::vector<UInt8> block(FileCacherRead::kSerializedFileBlockSize);
    for (auto _ : state)
    {
        int fd = open(TestFile().c_str(), O_RDONLY);
        UInt32 sum = 0;
        ssize_t got;
        while ((got = read(fd, block.data(), block.size())) > 0)
        {
            // The bound keeps the copy inside the bytes just read: with got = 10 it takes the
            // values at 0 and 4 and stops, since 8 + 4 is past the end.
            for (ssize_t i = 0; i + 4 <= got; i += 4)
            {
                UInt32 value;
                memcpy(&value, &block[i], 4);
                sum += value;
            }
        }
        close(fd);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_PlainReadFields)->Unit(benchmark::kMillisecond);

void BM_PlainReadBulk(benchmark::State& state)
{
    std::vector<UInt8> buffer(kFileSize);
    for (auto _ : state)
    {
        int fd = open(TestFile().c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t got;
        // read() may return less than asked, so each call continues at total until the file is
        // complete, or until it returns 0 or an error.
        while (total < kFileSize && (got = read(fd, buffer.data() + total, kFileSize - total)) > 0)
            total += (size_t)got;
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_PlainReadBulk)->Unit(benchmark::kMillisecond);

// Writing: 4-byte fields through the cached writer into 256-byte memory blocks, then the blocks
// to a file, against 4-byte values gathered into a buffer and written with write().
void BM_CachedWriterFields(benchmark::State& state)
{
    // A name beside the input, so writing never touches the file the read benchmarks use.
    const std::string path = TestFile() + ".out";
    for (auto _ : state)
    {
        BlockMemoryCacheWriter cacher(kMemSerialization);
        CachedStreamWriter writer;
        writer.InitWrite(cacher);
        for (UInt32 i = 0; i < kFileSize / 4; i++)
            writer.Write(i);
        writer.CompleteWriting();
        File file;
        file.Open(path, kWritePermission);
        size_t left = cacher.GetFileLength();
        // Walks the memory blocks in order, the last one possibly short: 600 bytes would go out as
        // 256, 256 and 88. The 256 must match the writer's block size, or bytes would be skipped
        // or read past a block.
        for (size_t block = 0; left > 0; block++)
        {
            const size_t count = left < 256 ? left : 256;
            file.Write(cacher.GetCacheBlocks()[block], (int64_t)count);
            left -= count;
        }
        file.Close();
    }
    unlink(path.c_str());
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_CachedWriterFields)->Unit(benchmark::kMillisecond);

void BM_PlainWriteFields(benchmark::State& state)
{
    const std::string path = TestFile() + ".out";
    std::vector<UInt8> block(FileCacherRead::kSerializedFileBlockSize);
    for (auto _ : state)
    {
        // O_TRUNC empties the previous iteration's output, so every iteration writes the file from
        // the start.
        int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        size_t used = 0;
        for (UInt32 i = 0; i < kFileSize / 4; i++)
        {
            memcpy(&block[used], &i, 4);
            used += 4;
            // The equality test relies on the block size being a multiple of 4; otherwise used
            // would step over it and the memcpy would run past the block.
            if (used == block.size())
            {
                if (write(fd, block.data(), used) != (ssize_t)used)
                    abort();
                used = 0;
            }
        }
        // Writes what remains when the block size does not divide the file size.
        if (used > 0 && write(fd, block.data(), used) != (ssize_t)used)
            abort();
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed((int64_t)state.iterations() * kFileSize);
}
BENCHMARK(BM_PlainWriteFields)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // Both names must equal the run names exactly, as the reporter looks them up as text. If a
    // filter leaves out one of the two, no ratio is printed and the other is listed without a
    // baseline. The ratio is time over time, so 30 ms against 20 ms prints 1.50, and above 1 the
    // cached stream is the slower.
    reporter.AddRatio("BM_CachedReaderFields", "BM_PlainReadFields");
    reporter.AddRatio("BM_CachedReaderBulk", "BM_PlainReadBulk");
    reporter.AddRatio("BM_CachedWriterFields", "BM_PlainWriteFields");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
