// Encoded sounds (WAV, AIFF, Ogg Vorbis, MPEG audio, raw PCM) as an audio clip hands them to the
// audio kit: decoded whole, and decoded in pieces as a stream plays and seeks. The first byte
// picks how: bit 0 raw PCM (bits 1-2 its sample format, bit 3 two channels), bit 4 in pieces.
#include <cstdint>
#include <memory>
#include <vector>
#include "Kits/Audio/AudioKitLocal.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    if (size == 0)
        return 0;
    const uint8_t how = data[0];
    FMOD_MODE mode = FMOD_OPENMEMORY | FMOD_CREATESAMPLE;
    FMOD_CREATESOUNDEXINFO info;
    info.length = (unsigned)(size - 1);
    if (how & 1)
    {
        mode |= FMOD_OPENRAW;
        info.format = FMOD_SOUND_FORMAT(1 + ((how >> 1) & 3));
        info.numchannels = (how & 8) ? 2 : 1;
        info.defaultfrequency = 22050;
    }
    if (how & 16)
    {
        auto bytes = std::make_shared<const std::vector<uint8_t>>(data + 1, data + size);
        std::unique_ptr<FMOD::Kit::PieceDecoder> decoder = FMOD::Kit::PieceDecoder::Open(bytes, mode, info);
        if (decoder)
        {
            FMOD::Kit::DecodedSound piece;
            decoder->Read(0, 4096, piece);
            decoder->Read(100000, 512, piece);
            decoder->Read(16, 64, piece);
        }
        return 0;
    }
    FMOD::Kit::DecodedSound sound;
    FMOD::Kit::DecodeMemory(data + 1, size - 1, mode, info, 64u << 20, sound);
    return 0;
}
