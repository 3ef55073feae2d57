// Loading objects through the persistent manager against reading the same file's bytes raw:
// 100 000 small objects from one file, and one 64 MB object. Loading the small objects is also
// set against producing and destroying as many objects of their class; the ratios are printed
// after the table.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include <unistd.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "bench/BenchRatios.h"

namespace
{
// Writes two asset files by hand, one with many small objects and one with a single large one, and
// times loading them through a persistent manager, reading them raw, and producing objects without
// a file. The two classes here exist only for this: their Transfer methods define the byte layout
// that the file writers must reproduce. Each file is written on first request and its path kept
// for later calls. The classes must be registered, and the folder set, before a benchmark runs.
class BenchSmallObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(BenchSmallObject, EditorExtension, 213)
    DECLARE_OBJECT_SERIALIZE()
public:
    BenchSmallObject(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // Four 4-byte values make the 16 bytes that SmallFile writes for each object.
    SInt32 m_Values[4] = {};
protected:
    ~BenchSmallObject() override {}
};

// Holds one byte array, so nearly all of its load time goes into moving a single block of data.
class BenchBlob : public EditorExtension
{
    DECLARE_OBJECT_CLASS(BenchBlob, EditorExtension, 214)
    DECLARE_OBJECT_SERIALIZE()
public:
    BenchBlob(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    std::vector<UInt8> m_Data;
protected:
    ~BenchBlob() override {}
};

// The values go through one by one rather than as an array, so no element count precedes them in
// the file.
template<class TransferFunction> void BenchSmallObject::Transfer(TransferFunction& transfer)
{
    for (SInt32& value : m_Values)
        transfer.Transfer(value, "value");
}
template<class TransferFunction> void BenchBlob::Transfer(TransferFunction& transfer) { transfer.Transfer(m_Data, "m_Data"); }
}
IMPLEMENT_OBJECT_SERIALIZE(BenchSmallObject)
IMPLEMENT_OBJECT_SERIALIZE(BenchBlob)
IMPLEMENT_OBJECT_CLASS_FULL(BenchSmallObject, BenchSmallObject, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(BenchBlob, BenchBlob, nullptr, nullptr)

namespace
{
const int kSmallCount = 100000;
// 64 * 1048576 = 67108864 bytes, which fits the 32-bit length that BlobFile stores.
const size_t kBlobSize = 64u << 20;
std::string g_Folder;

std::string SmallFile()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the kept path stops the file from being written again.
    static std::string path;
    if (path.empty())
    {
        SerializedFileWriter writer;
        std::vector<UInt8> bytes(16);
        // Local IDs start at 1, and LoadAll counts over the same range.
        for (int i = 1; i <= kSmallCount; i++)
        {
            // Only the low byte of the ID is stored, so object 256 holds 0 and object 257 holds 1.
            bytes[0] = (UInt8)i;
            writer.AddRawObject(i, 213, bytes);
        }
        path = g_Folder + "/small.assets";
        writer.WriteToFile(path);
    }
    return path;
}

std::string BlobFile()
{
    static std::string path;
    if (path.empty())
    {
        SerializedFileWriter writer;
        // Laid out as a 4-byte element count followed by the elements, which is how the vector in
        // BenchBlob is read. The count overwrites the first four filler bytes.
        std::vector<UInt8> bytes(4 + kBlobSize, 0x5a);
        const UInt32 size = (UInt32)kBlobSize;
        memcpy(bytes.data(), &size, 4);
        writer.AddRawObject(1, 214, bytes);
        path = g_Folder + "/blob.assets";
        writer.WriteToFile(path);
    }
    return path;
}

void LoadAll(benchmark::State& state, const std::string& path, int count)
{
    for (auto _ : state)
    {
        // A new manager for each iteration keeps one iteration from reusing what the previous
        // manager knew about the file. Its setup is part of the measured time.
        PathNamePersistentManager manager;
        InstallPersistentManager(&manager);
        std::vector<Object*> loaded;
        loaded.reserve(count);
        for (int i = 1; i <= count; i++)
            loaded.push_back(manager.LoadAndActivateObject(manager.GetInstanceIDForPathAndLocalID(path, i)));
        benchmark::DoNotOptimize(loaded.data());
        {
            // One lock covers all the deletions, and the inner braces release it before the
            // manager is uninstalled. Deleting is timed, as it is in the produce-and-destroy
            // baseline.
            ObjectMapAutoLock lock;
            for (Object* o : loaded)
                DeleteObject(o);
        }
        // The manager is a local that dies at the end of this iteration, so the global pointer to
        // it has to be cleared first.
        InstallPersistentManager(nullptr);
    }
    // Counts the whole file, as RawRead does, so the two byte rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * GetFileLength(path));
}

void RawRead(benchmark::State& state, const std::string& path)
{
    const int64_t length = GetFileLength(path);
    // Allocated once outside the loop, so the baseline measures the reads and not the allocation.
    std::vector<UInt8> buffer((size_t)length);
    for (auto _ : state)
    {
        ReadFileIntoBuffer(path, buffer.data(), length);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * length);
}

void BM_Load100000SmallObjects(benchmark::State& state) { LoadAll(state, SmallFile(), kSmallCount); }
void BM_ProduceAndDestroy100000SmallObjects(benchmark::State& state)
{
    // The array is reused across iterations; only producing and deleting the objects is timed.
    std::vector<Object*> objects((size_t)kSmallCount);
    for (auto _ : state)
    {
        for (Object*& o : objects)
            o = ProduceObject(213, 0, kMemBaseObject, kCreateObjectDefault);
        benchmark::DoNotOptimize(objects.data());
        // Taken after all objects are produced and held to the end of the iteration body.
        ObjectMapAutoLock lock;
        for (Object* o : objects)
            DeleteObject(o);
    }
}
void BM_RawReadSmallObjectFile(benchmark::State& state) { RawRead(state, SmallFile()); }
void BM_Load64MBObject(benchmark::State& state) { LoadAll(state, BlobFile(), 1); }
void BM_RawRead64MBObjectFile(benchmark::State& state) { RawRead(state, BlobFile()); }
}

BENCHMARK(BM_Load100000SmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProduceAndDestroy100000SmallObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSmallObjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load64MBObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead64MBObjectFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterMaximumClassID(kPredefinedClassCount);
    // Objects are later created by the numbers 213 and 214, so both classes are registered before
    // the class setup below and before any benchmark.
    RegisterClass_BenchSmallObject();
    RegisterClass_BenchBlob();
    InitializeAllClasses();
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velta-bench-XXXXXX";
    g_Folder = mkdtemp(pattern) ? pattern : "/tmp";

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.AddRatio("BM_Load100000SmallObjects", "BM_ProduceAndDestroy100000SmallObjects");
    reporter.AddRatio("BM_Load100000SmallObjects", "BM_RawReadSmallObjectFile");
    reporter.AddRatio("BM_Load64MBObject", "BM_RawRead64MBObjectFile");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    DeleteFileOrDirectory(g_Folder);
    return 0;
}
