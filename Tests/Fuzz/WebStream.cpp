// A player data stream (a web player's download: header, then an LZMA-compressed or raw body of
// named files) as the web stream reads it while it downloads: fed in two parts (the first byte
// says where to cut), then finished, waited for and released.
#include <cstdint>
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    if (size == 0)
        return 0;
    const size_t cut = (size - 1) * data[0] / 255;
    VeltaWebStream* stream = VELTA_NEW(VeltaWebStream, kMemFile)(std::string(), 0);
    stream->Retain();
    stream->FeedDownloadData(data + 1, cut, false);
    stream->FeedDownloadData(data + 1 + cut, size - 1 - cut, true);
    stream->WaitForWebStream();
    stream->UpdateWebStreamProgress();
    stream->Release();
    return 0;
}
