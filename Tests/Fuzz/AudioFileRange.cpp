// Encoded sounds as the audio kit reads them from outside memory: a streamed clip's range of its
// companion file (the path, the clip's stored offset and size) and a download through the file
// callbacks (the size the download estimates, then reads as the bytes arrive). The input is the
// offset and the size (4 bytes each, little-endian, as the clip stores them), a byte of flags
// (bit 0 through the callbacks, bit 1 a stream rather than a sample, bit 2 raw PCM of 16 bits,
// bit 3 reads of at most 7 bytes), then the file's bytes. A sound that opens is measured and
// released.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Kits/Audio/AudioKit.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
FMOD::System* g_System = nullptr;

struct Download
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
    unsigned estimate = 0;
    unsigned piece = 0;
};
Download g_Download;

FMOD_RESULT Open(const char*, int, unsigned int* size, void** handle, void**)
{
    *size = g_Download.estimate;
    *handle = &g_Download;
    g_Download.at = 0;
    return FMOD_OK;
}
FMOD_RESULT Close(void*, void*) { return FMOD_OK; }
FMOD_RESULT Read(void* handle, void* buffer, unsigned int wanted, unsigned int* read, void*)
{
    Download& d = *static_cast<Download*>(handle);
    const size_t count = std::min<size_t>({wanted, d.size - d.at, d.piece ? d.piece : wanted});
    std::memcpy(buffer, d.bytes + d.at, count);
    d.at += count;
    *read = (unsigned)count;
    return d.at == d.size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}
FMOD_RESULT Seek(void* handle, unsigned int position, void*)
{
    Download& d = *static_cast<Download*>(handle);
    d.at = std::min<size_t>(position, d.size);
    return FMOD_OK;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    FMOD::KitSettings settings;
    settings.defaultOutput = FMOD_OUTPUTTYPE_NOSOUND;
    FMOD::SetKitSettings(settings);
    if (FMOD::System_Create(&g_System) != FMOD_OK || g_System->init(32, 0, nullptr) != FMOD_OK)
        std::abort();
    // The system's mixer thread and records go before the leak check at exit.
    std::atexit([] { g_System->release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    uint32_t offset, length;
    std::memcpy(&offset, data, 4);
    std::memcpy(&length, data + 4, 4);
    const uint8_t flags = data[8];
    const uint8_t* file = data + 9;
    const size_t fileSize = size - 9;

    FMOD_CREATESOUNDEXINFO info;
    FMOD_MODE mode = FMOD_SOFTWARE | ((flags & 2) != 0 ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE);
    if ((flags & 4) != 0)
    {
        mode |= FMOD_OPENRAW;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        info.numchannels = 2;
        info.defaultfrequency = 22050;
    }
    static const std::string path = FuzzSupport::HomeFolder() + "/sharedassets0.assets.resS";
    const char* name = path.c_str();
    if ((flags & 1) != 0)
    {
        g_Download = Download{file, fileSize, 0, offset, (flags & 8) != 0 ? 7u : 0u};
        info.decodebuffersize = 16384;
        info.useropen = &Open;
        info.userclose = &Close;
        info.userread = &Read;
        info.userseek = &Seek;
        name = reinterpret_cast<const char*>(&g_Download);
    }
    else
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr)
            return 0;
        std::fwrite(file, 1, fileSize, out);
        std::fclose(out);
        info.fileoffset = offset;
        info.length = length;
    }
    FMOD::Sound* sound = nullptr;
    if (g_System->createSound(name, mode, &info, &sound) == FMOD_OK && sound != nullptr)
    {
        unsigned frames = 0;
        sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
        sound->release();
    }
    g_System->update();
    return 0;
}
