// Decoding of encoded sounds held in memory, through libsndfile's virtual I/O. The bytes are
// outside input: every read stays inside them, header values are checked before use, and the
// decoded size is bounded by what the frames really decode to, never by what a header claims.
#include <sndfile.h>
#include <algorithm>
#include <cstring>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
namespace Kit
{
namespace
{
// Upper bound on the sample rate DecodeMemory accepts from a header; a higher, zero or negative
// rate answers FMOD_ERR_FORMAT before a frame is read.
const int kLargestFrequency = 384000;
// Most frames one ReadChunk call takes here. It sets the size of the temporary buffer, and how far
// DecodeMemory's output can pass maxBytes before the loop notices.
const sf_count_t kChunkFrames = 4096;

// The user pointer behind the five callbacks below, which libsndfile calls in place of file
// access. It borrows the bytes and holds the only read position, kept within 0 to size, so the
// bytes and this record must both outlive the SNDFILE opened on them.
struct MemoryFile
{
    const uint8_t* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end.
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : f.size;
    sf_count_t target = base + offset;
    // The end itself is a valid position, but nothing past it: with size 100 and position 40, a
    // relative seek of 60 lands on 100 and one of 61 fails. A refused seek leaves the position as
    // it was, which keeps the subtraction in MemoryRead from going negative.
    if (target < 0 || target > f.size)
        return -1;
    f.position = target;
    return f.position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user)
{
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    // Cuts the request to what is left: at position 90 of 100, a request for 4096 bytes copies 10
    // and the next one returns 0, which libsndfile takes as the end of the file.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f.size - f.position));
    if (n > 0)
        memcpy(out, f.data + f.position, static_cast<size_t>(n));
    f.position += n;
    return n;
}

// The file is opened with SFM_READ only; this just fills the write slot of the callback table.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

bool Undecodable(FMOD_SOUND_TYPE type)
{
    // Judged from the caller's suggested type alone, so DecodeMemory can refuse these before it
    // looks at the bytes.
    switch (type)
    {
        case FMOD_SOUND_TYPE_GCADPCM: case FMOD_SOUND_TYPE_IT: case FMOD_SOUND_TYPE_MOD: case FMOD_SOUND_TYPE_S3M:
        case FMOD_SOUND_TYPE_XM: case FMOD_SOUND_TYPE_XMA: case FMOD_SOUND_TYPE_AUDIOQUEUE: return true;
        default: return false;
    }
}

int RawSubformat(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return SF_FORMAT_PCM_S8;
        case FMOD_SOUND_FORMAT_PCM16: return SF_FORMAT_PCM_16;
        case FMOD_SOUND_FORMAT_PCM24: return SF_FORMAT_PCM_24;
        case FMOD_SOUND_FORMAT_PCM32: return SF_FORMAT_PCM_32;
        case FMOD_SOUND_FORMAT_PCMFLOAT: return SF_FORMAT_FLOAT;
        // 0 means there is no raw layout for the format; OpenMemory then refuses to open.
        default: return 0;
    }
}

FMOD_SOUND_TYPE TypeOf(int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV: case SF_FORMAT_WAVEX: case SF_FORMAT_RF64: return FMOD_SOUND_TYPE_WAV;
        case SF_FORMAT_AIFF: return FMOD_SOUND_TYPE_AIFF;
        case SF_FORMAT_OGG: return FMOD_SOUND_TYPE_OGGVORBIS;
        case SF_FORMAT_MPEG: return FMOD_SOUND_TYPE_MPEG;
        case SF_FORMAT_RAW: return FMOD_SOUND_TYPE_RAW;
        // DecodeMemory turns this into FMOD_ERR_FORMAT, so a container not listed here, FLAC for
        // one, is refused even when libsndfile can open it.
        default: return FMOD_SOUND_TYPE_UNKNOWN;
    }
}

// Integer PCM keeps its width; everything else (float, Vorbis, MPEG, ...) decodes to float.
FMOD_SOUND_FORMAT KeptFormat(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        // Unsigned 8-bit data also ends up as signed PCM8, because ReadChunk takes it through
        // libsndfile's signed shorts: a stored 255 is read as 0x7F00 and kept as 0x7F.
        case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: return FMOD_SOUND_FORMAT_PCM8;
        case SF_FORMAT_PCM_16: return FMOD_SOUND_FORMAT_PCM16;
        case SF_FORMAT_PCM_24: return FMOD_SOUND_FORMAT_PCM24;
        case SF_FORMAT_PCM_32: return FMOD_SOUND_FORMAT_PCM32;
        default: return FMOD_SOUND_FORMAT_PCMFLOAT;
    }
}

// Appends n frames read from the file in the kept format; false at the end or on an error.
bool ReadChunk(SNDFILE* file, DecodedSound& out, sf_count_t& read, sf_count_t frames = kChunkFrames)
{
    // out.format and out.channels must be set before the call, since they choose the branch and
    // size the buffer. Callers check the channel count first.
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(out.channels);
    const size_t bytes = static_cast<size_t>(BytesPerSample(out.format));
    switch (out.format)
    {
        case FMOD_SOUND_FORMAT_PCM8:
        case FMOD_SOUND_FORMAT_PCM16:
        {
            std::vector<short> chunk(samples);
            read = sf_readf_short(file, chunk.data(), frames);
            const size_t start = out.data.size();
            // Grows by the frames really read, not those asked for, so a short last chunk leaves
            // no padding behind.
            out.data.resize(start + static_cast<size_t>(read) * out.channels * bytes);
            for (size_t i = 0; i < static_cast<size_t>(read) * out.channels; i++)
            {
                // libsndfile scales 8-bit samples to the full range of a short, so the high byte
                // is the sample: 0x1200 becomes 0x12.
                if (bytes == 1)
                    out.data[start + i] = static_cast<uint8_t>(chunk[i] >> 8);
                else
                    memcpy(&out.data[start + i * 2], &chunk[i], 2);
            }
            break;
        }
        case FMOD_SOUND_FORMAT_PCM24:
        case FMOD_SOUND_FORMAT_PCM32:
        {
            std::vector<int> chunk(samples);
            read = sf_readf_int(file, chunk.data(), frames);
            const size_t start = out.data.size();
            out.data.resize(start + static_cast<size_t>(read) * out.channels * bytes);
            for (size_t i = 0; i < static_cast<size_t>(read) * out.channels; i++)
            {
                const uint32_t v = static_cast<uint32_t>(chunk[i]);
                uint8_t* dst = &out.data[start + i * bytes];
                if (bytes == 3)
                {
                    // 24-bit samples arrive in the top three bytes of the int; the low byte is
                    // dropped and the rest stored little-endian. 0x12345600 becomes 56 34 12.
                    dst[0] = static_cast<uint8_t>(v >> 8);
                    dst[1] = static_cast<uint8_t>(v >> 16);
                    dst[2] = static_cast<uint8_t>(v >> 24);
                }
                else
                    memcpy(dst, &v, 4);
            }
            break;
        }
        default:
        {
            std::vector<float> chunk(samples);
            read = sf_readf_float(file, chunk.data(), frames);
            const size_t start = out.data.size();
            out.data.resize(start + static_cast<size_t>(read) * out.channels * 4);
            if (read > 0)
                memcpy(&out.data[start], chunk.data(), static_cast<size_t>(read) * out.channels * 4);
            break;
        }
    }
    return read > 0;
}

// Opens the bytes of file for reading; raw PCM takes its layout from the record.
SNDFILE* OpenMemory(MemoryFile& file, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO& info, SF_INFO& sfinfo)
{
    SF_VIRTUAL_IO io{ MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell };
    // libsndfile wants the format zeroed before opening for read, except for raw data, which has
    // no header and needs all three fields filled in below.
    sfinfo = SF_INFO();
    if ((mode & FMOD_OPENRAW) != 0 || info.suggestedsoundtype == FMOD_SOUND_TYPE_RAW)
    {
        const int subformat = RawSubformat(info.format);
        if (subformat == 0 || info.numchannels < 1 || info.numchannels > kFMODMaxOutputChannels || info.defaultfrequency <= 0)
            return nullptr;
        sfinfo.format = SF_FORMAT_RAW | subformat | SF_ENDIAN_LITTLE;
        sfinfo.channels = info.numchannels;
        sfinfo.samplerate = info.defaultfrequency;
    }
    // libsndfile copies the callback table, so io may be a local, but it keeps the pointer to file
    // and passes it to every callback. The caller must keep file at the same address until
    // sf_close.
    return sf_open_virtual(&io, SFM_READ, &sfinfo, &file);
}
} // namespace

FMOD_RESULT DecodeMemory(const uint8_t* data, size_t size, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO& info,
                         size_t maxBytes, DecodedSound& out)
{
    // Cleared first, so the early returns below also leave an empty result.
    out = DecodedSound();
    if (Undecodable(info.suggestedsoundtype))
        return FMOD_ERR_FORMAT;
    if (data == nullptr || size == 0)
        return FMOD_ERR_FILE_BAD;
    MemoryFile file{ data, static_cast<sf_count_t>(size), 0 };
    SF_INFO sfinfo;
    SNDFILE* sf = OpenMemory(file, mode, info, sfinfo);
    if (sf == nullptr)
        return FMOD_ERR_FORMAT;
    FMOD_RESULT result = FMOD_OK;
    out.type = TypeOf(sfinfo.format);
    out.format = KeptFormat(sfinfo.format);
    out.channels = sfinfo.channels;
    out.frequency = sfinfo.samplerate;
    if (out.type == FMOD_SOUND_TYPE_UNKNOWN)
        result = FMOD_ERR_FORMAT;
    else if (out.channels < 1 || out.channels > kFMODMaxOutputChannels || out.frequency <= 0 || out.frequency > kLargestFrequency)
        result = FMOD_ERR_FORMAT;
    else
    {
        sf_count_t read = 0;
        while (ReadChunk(sf, out, read))
        {
            // Checked after each chunk is appended, so memory use follows the data decoded and
            // exceeds maxBytes by at most one chunk.
            if (out.data.size() > maxBytes)
            {
                result = FMOD_ERR_MEMORY;
                break;
            }
        }
        // Never zero: the channel count was checked above and KeptFormat returns only formats with
        // a known width. For 16-bit stereo it is 4, so 176400 bytes make 44100 frames.
        const unsigned frameBytes = static_cast<unsigned>(BytesPerSample(out.format) * out.channels);
        out.frames = static_cast<unsigned>(out.data.size() / frameBytes);
        // A header that opens but yields no frames counts as a bad file.
        if (result == FMOD_OK && out.frames == 0)
            result = FMOD_ERR_FILE_BAD;
    }
    sf_close(sf);
    // Drops the partial data and header fields, so a caller sees either a whole sound or an empty
    // one.
    if (result != FMOD_OK)
        out = DecodedSound();
    return result;
}

// Allocated on its own so that file keeps one address for as long as libsndfile holds a pointer to
// it.
struct PieceDecoder::State
{
    MemoryFile file{ nullptr, 0, 0 };
    SNDFILE* sf = nullptr;
};

PieceDecoder::PieceDecoder() {}

std::unique_ptr<PieceDecoder> PieceDecoder::Open(std::shared_ptr<const std::vector<uint8_t>> bytes, FMOD_MODE mode,
                                                 const FMOD_CREATESOUNDEXINFO& info)
{
    if (bytes == nullptr || bytes->empty())
        return nullptr;
    std::unique_ptr<PieceDecoder> decoder(new PieceDecoder());
    // Shared ownership keeps the encoded bytes alive while the decoder reads them, even if the
    // sound lets go of them.
    decoder->m_Bytes = std::move(bytes);
    decoder->m_Mode = mode;
    decoder->m_Info = info;
    // Must come before Reopen, which uses the state without a null check.
    decoder->m_State.reset(new State());
    if (!decoder->Reopen())
        return nullptr;
    return decoder;
}

PieceDecoder::~PieceDecoder()
{
    // Runs before the members are destroyed, so the state and bytes still exist while libsndfile
    // closes.
    if (m_State != nullptr && m_State->sf != nullptr)
        sf_close(m_State->sf);
}

// Goes back to frame 0 by closing and opening again. On a failed open sf is null, so nothing is
// closed twice and the next Read tries once more.
bool PieceDecoder::Reopen()
{
    if (m_State->sf != nullptr)
        sf_close(m_State->sf);
    m_State->file = MemoryFile{ m_Bytes->data(), static_cast<sf_count_t>(m_Bytes->size()), 0 };
    SF_INFO sfinfo;
    m_State->sf = OpenMemory(m_State->file, m_Mode, m_Info, sfinfo);
    m_At = 0;
    if (m_State->sf == nullptr)
        return false;
    m_Format = KeptFormat(sfinfo.format);
    m_Channels = sfinfo.channels;
    const int type = sfinfo.format & SF_FORMAT_TYPEMASK;
    const int sub = sfinfo.format & SF_FORMAT_SUBMASK;
    const bool pcmFile = type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64 ||
                         type == SF_FORMAT_AIFF || type == SF_FORMAT_RAW;
    const bool pcmData = sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16 ||
                         sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32 || sub == SF_FORMAT_FLOAT;
    // Both parts must be plain PCM or float: a WAV holding ADPCM fails pcmData, so Read reaches
    // its frames by decoding instead of seeking.
    m_ExactSeek = pcmFile && pcmData && sfinfo.seekable != 0;
    return m_Channels >= 1 && m_Channels <= kFMODMaxOutputChannels;
}

// Consecutive reads simply go on from m_At, the next frame the decoder will deliver. Every path
// that moves the decoder must keep m_At in step, or later reads return the wrong frames.
unsigned PieceDecoder::Read(unsigned frame, unsigned count, DecodedSound& out)
{
    out.data.clear();
    out.format = m_Format;
    out.channels = m_Channels;
    out.frames = 0;
    if (m_State->sf == nullptr && !Reopen())
        return 0;
    if (frame != m_At && m_ExactSeek)
    {
        if (sf_seek(m_State->sf, frame, SEEK_SET) != static_cast<sf_count_t>(frame))
            return 0;
        m_At = frame;
    }
    // Only inexact formats get here with frame behind m_At, as a seek has already made them equal.
    // Reopening sets m_At to 0 and the loop below decodes forward again.
    if (frame < m_At && !Reopen())
        return 0;
    sf_count_t read = 0;
    // From 0 to frame 10000 this skips 4096, 4096 and then 1808 frames. If the data ends first,
    // the read returns 0.
    while (m_At < frame)
    {
        // Decoded and dropped: compressed formats only reach a frame by decoding up to it.
        const sf_count_t skip = std::min<sf_count_t>(kChunkFrames, frame - m_At);
        out.data.clear();
        if (!ReadChunk(m_State->sf, out, read, skip))
            return 0;
        m_At += static_cast<unsigned>(read);
    }
    out.data.clear();
    unsigned got = 0;
    while (got < count)
    {
        DecodedSound piece;
        piece.format = m_Format;
        piece.channels = m_Channels;
        // The last piece is cut to fit, so no frame beyond the request is consumed: a count of
        // 5000 reads 4096 and then 904.
        const sf_count_t want = std::min<sf_count_t>(kChunkFrames, count - got);
        if (!ReadChunk(m_State->sf, piece, read, want))
            break;
        out.data.insert(out.data.end(), piece.data.begin(), piece.data.end());
        got += static_cast<unsigned>(read);
        m_At += static_cast<unsigned>(read);
    }
    out.frames = got;
    return got;
}
} // namespace Kit
} // namespace FMOD
