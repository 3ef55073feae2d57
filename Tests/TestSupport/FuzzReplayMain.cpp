// The replay driver of a fuzz target outside `make fuzz`: feeds every file of the folders named
// on the command line to LLVMFuzzerTestOneInput, each in a block of exactly its size (so the
// sanitizers see a read past its end), in name order, and prints how many it replayed. A fault
// stops the program under the sanitizers; the folders must hold at least one input between them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    size_t total = 0;
    for (int i = 1; i < argc; i++)
    {
        std::vector<fs::path> files;
        std::error_code error;
        if (fs::is_directory(argv[i], error))
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else if (fs::is_regular_file(argv[i], error))
            files.push_back(argv[i]);
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files)
        {
            std::ifstream in(path, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
        }
        std::printf("fuzz replay: %zu inputs from %s\n", files.size(), argv[i]);
        total += files.size();
    }
    std::printf("fuzz replay: %zu inputs replayed in all\n", total);
    return total ? 0 : 1;
}
