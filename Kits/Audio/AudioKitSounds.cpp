// Sounds of the kit: sample sounds keep their PCM data in the sound's own format (converted
// while mixing); streams own a ring the stream thread fills. Sizes from the caller are checked
// before any allocation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
using namespace Kit;

namespace
{
const unsigned kLargestSoundBytes = 1u << 30;
// Encoded input, in memory or read from a file range, and its decoded samples.
const size_t kLargestEncodedBytes = 1u << 30;
// The frames a compressed sample keeps decoded from its start.
const unsigned kCompressedHeadFrames = 4096;

// Reads [offset, offset + length) of the file at path (length 0: to its end); the range must
// lie inside the file.
FMOD_RESULT ReadFileRange(const char* path, unsigned offset, unsigned length, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FMOD_ERR_FILE_NOTFOUND;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(offset) > static_cast<uint64_t>(size))
        return FMOD_ERR_FILE_BAD;
    const uint64_t available = static_cast<uint64_t>(size) - offset;
    const uint64_t wanted = length == 0 ? available : length;
    if (wanted > available || wanted > kLargestEncodedBytes)
        return FMOD_ERR_FILE_BAD;
    bytes.resize(static_cast<size_t>(wanted));
    in.seekg(offset, std::ios::beg);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return FMOD_ERR_FILE_EOF;
    return FMOD_OK;
}

// Reads the encoded bytes through the record's file callbacks from the start: up to the size
// open reports (a download's estimate) or until a read comes back short, whichever is first,
// never more than kLargestEncodedBytes. The bytes are fetched in bounded pieces, so a wrong
// estimate never sizes an allocation.
FMOD_RESULT ReadThroughCallbacks(const char* name, const FMOD_CREATESOUNDEXINFO& info, std::vector<uint8_t>& bytes)
{
    if (info.userread == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    unsigned fileSize = 0;
    void* handle = nullptr;
    void* userdata = nullptr;
    if (FMOD_RESULT opened = info.useropen(name, 0, &fileSize, &handle, &userdata))
        return opened;
    const size_t limit = std::min<size_t>(fileSize, kLargestEncodedBytes);
    const size_t kPiece = 16384;
    FMOD_RESULT result = FMOD_OK;
    while (bytes.size() < limit)
    {
        const size_t used = bytes.size();
        const unsigned want = static_cast<unsigned>(std::min(kPiece, limit - used));
        bytes.resize(used + want);
        unsigned got = 0;
        const FMOD_RESULT read = info.userread(handle, bytes.data() + used, want, &got, userdata);
        bytes.resize(used + std::min(got, want));
        if (read != FMOD_OK && read != FMOD_ERR_FILE_EOF)
        {
            result = read;
            break;
        }
        if (read == FMOD_ERR_FILE_EOF || got < want)
            break;
    }
    if (info.userclose != nullptr)
        info.userclose(handle, userdata);
    return result;
}
}

float Kit::SampleOf(FMOD_SOUND_FORMAT format, const uint8_t* data, int channels, unsigned frame, int channel)
{
    const size_t index = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
    switch (format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return static_cast<float>(static_cast<int8_t>(data[index])) / 128.0f;
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t v;
            memcpy(&v, &data[index * 2], 2);
            return static_cast<float>(v) / 32768.0f;
        }
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const uint8_t* b = &data[index * 3];
            const int32_t v = static_cast<int32_t>((uint32_t(b[0]) << 8) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 24)) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        case FMOD_SOUND_FORMAT_PCM32:
        {
            int32_t v;
            memcpy(&v, &data[index * 4], 4);
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
        default:
        {
            float v;
            memcpy(&v, &data[index * 4], 4);
            return v;
        }
    }
}

float Kit::SoundRec::Sample(unsigned frame, int channel) const { return SampleOf(format, data.data(), channels, frame, channel); }

Kit::CompressedCursor::~CompressedCursor() {}

// An encoded sound from memory (FMOD_OPENMEMORY) or from a file range (the name is the path,
// exinfo's fileoffset and length the range). A plain sample is decoded whole. A compressed
// sample and a stream keep the encoded bytes and decode them as they play (the mixer, or the
// stream thread); they are still decoded once here, so bad bytes fail now and the length is
// what the frames really decode to.
FMOD_RESULT Kit::CreateDecodedSound(SystemRec& s, const char* name_or_data, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    FMOD_CREATESOUNDEXINFO none;
    const FMOD_CREATESOUNDEXINFO& info = exinfo != nullptr ? *exinfo : none;
    if (name_or_data == nullptr && info.useropen == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::vector<uint8_t> fileBytes;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name_or_data);
    size_t size = info.length;
    if (info.useropen != nullptr)
    {
        if (FMOD_RESULT read = ReadThroughCallbacks(name_or_data, info, fileBytes))
            return read;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    else if ((mode & FMOD_OPENMEMORY) == 0)
    {
        if (FMOD_RESULT read = ReadFileRange(name_or_data, info.fileoffset, info.length, fileBytes))
            return read;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    DecodedSound decoded;
    if (FMOD_RESULT result = DecodeMemory(bytes, size, mode, info, kLargestSoundBytes, decoded))
        return result;
    const bool stream = (mode & FMOD_CREATESTREAM) != 0;
    const bool compressed = !stream && (mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0;
    std::shared_ptr<const std::vector<uint8_t>> encoded;
    FMOD_CREATESOUNDEXINFO layout;
    std::shared_ptr<PieceDecoder> streamDecoder;
    if (stream || compressed)
    {
        // Only what reopening the bytes needs; no callbacks or user data are kept.
        layout.format = info.format;
        layout.numchannels = info.numchannels;
        layout.defaultfrequency = info.defaultfrequency;
        layout.suggestedsoundtype = info.suggestedsoundtype;
        encoded = fileBytes.empty() ? std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size)
                                    : std::make_shared<const std::vector<uint8_t>>(std::move(fileBytes));
        if (stream)
        {
            streamDecoder = PieceDecoder::Open(encoded, mode, layout);
            if (streamDecoder == nullptr)
                return FMOD_ERR_FORMAT;
        }
    }
    SoundRec* rec = new SoundRec();
    rec->system = &s;
    rec->mode = mode;
    rec->format = decoded.format;
    rec->type = decoded.type;
    rec->channels = decoded.channels;
    rec->frequency = static_cast<float>(decoded.frequency);
    rec->frames = decoded.frames;
    rec->userdata = info.userdata;
    if (stream)
    {
        // The ring holds floats, as for script streams.
        rec->stream = true;
        rec->streamDecoder = std::move(streamDecoder);
        const unsigned frameBytes = static_cast<unsigned>(sizeof(float)) * static_cast<unsigned>(rec->channels);
        const unsigned ringBytes = std::max(s.streamBufferSize, 4u * s.bufferLength * frameBytes);
        rec->ringFrames = std::max(1u, ringBytes / frameBytes);
        rec->ring.assign(static_cast<size_t>(rec->ringFrames) * static_cast<size_t>(rec->channels), 0.0f);
    }
    else if (compressed)
    {
        rec->compressed = true;
        rec->headFrames = std::min<unsigned>(rec->frames, kCompressedHeadFrames);
        const size_t frameBytes = static_cast<size_t>(BytesPerSample(rec->format)) * static_cast<size_t>(rec->channels);
        rec->head.assign(decoded.data.begin(), decoded.data.begin() + static_cast<std::ptrdiff_t>(rec->headFrames * frameBytes));
    }
    else
        rec->data = std::move(decoded.data);
    if (encoded != nullptr)
    {
        rec->encoded = std::move(encoded);
        rec->encodedInfo = layout;
    }
    rec->handle = NewHandle(kKindSound, rec);
    s.sounds.push_back(rec);
    *sound = ToHandle<Sound>(rec->handle);
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::createSound"))
        return hooked;
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    const bool user = (mode & FMOD_OPENUSER) != 0;
    const bool rawMemory = (mode & FMOD_OPENMEMORY) != 0 && (mode & FMOD_OPENRAW) != 0;
    if (!user && !rawMemory)
        return CreateDecodedSound(*s, name_or_data, mode, exinfo, sound);
    if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > kFMODMaxOutputChannels || exinfo->defaultfrequency <= 0)
        return FMOD_ERR_INVALID_PARAM;
    const int sampleBytes = BytesPerSample(exinfo->format);
    if (sampleBytes == 0)
        return FMOD_ERR_FORMAT;
    if (exinfo->length > kLargestSoundBytes)
        return FMOD_ERR_MEMORY;
    if (rawMemory && name_or_data == nullptr && exinfo->length != 0)
        return FMOD_ERR_INVALID_PARAM;
    const unsigned frameBytes = static_cast<unsigned>(sampleBytes * exinfo->numchannels);
    SoundRec* rec = new SoundRec();
    rec->system = s;
    rec->mode = mode;
    rec->format = exinfo->format;
    rec->type = user ? FMOD_SOUND_TYPE_USER : FMOD_SOUND_TYPE_RAW;
    rec->channels = exinfo->numchannels;
    rec->frequency = static_cast<float>(exinfo->defaultfrequency);
    rec->frames = exinfo->length / frameBytes;
    rec->userdata = exinfo->userdata;
    rec->read = exinfo->pcmreadcallback;
    rec->setPosition = exinfo->pcmsetposcallback;
    rec->stream = (mode & FMOD_CREATESTREAM) != 0;
    rec->handle = NewHandle(kKindSound, rec);
    if (rec->stream)
    {
        const unsigned ringBytes = std::max(s->streamBufferSize, 4u * s->bufferLength * frameBytes);
        rec->ringFrames = std::max(1u, ringBytes / frameBytes);
        rec->ring.assign(static_cast<size_t>(rec->ringFrames) * static_cast<size_t>(rec->channels), 0.0f);
    }
    else
    {
        rec->data.assign(static_cast<size_t>(rec->frames) * frameBytes, 0);
        if (rawMemory && !rec->data.empty())
            memcpy(rec->data.data(), name_or_data, rec->data.size());
        else if (user && rec->read != nullptr && !rec->data.empty())
            rec->read(ToHandle<Sound>(rec->handle), rec->data.data(), static_cast<unsigned>(rec->data.size()));
    }
    s->sounds.push_back(rec);
    *sound = ToHandle<Sound>(rec->handle);
    s->streamWake.notify_all();
    return FMOD_OK;
}

// ---- Sounds ---------------------------------------------------------------------------------

#define KIT_SOUND()                                      \
    Guard guard(KitLock());                              \
    SoundRec* d = As<SoundRec>(this, kKindSound);        \
    if (d == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    KIT_SOUND();
    if (type) *type = d->type;
    if (format) *format = d->format;
    if (channels) *channels = d->channels;
    if (bits) *bits = BytesPerSample(d->format) * 8;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_SOUND();
    if (frequency) *frequency = d->frequency;
    if (volume) *volume = d->volume;
    if (pan) *pan = d->pan;
    if (priority) *priority = d->priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    KIT_SOUND();
    if (!Finite(frequency) || !Finite(volume) || !Finite(pan) || priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    d->frequency = frequency;
    d->volume = std::clamp(volume, 0.0f, 1.0f);
    d->pan = std::clamp(pan, -1.0f, 1.0f);
    d->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode) { KIT_SOUND(); KIT_OUT(mode); *mode = d->mode; return FMOD_OK; }

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    KIT_SOUND();
    // Only the loop bits change after creation.
    if ((mode & kFMODLoopMask) != 0)
        d->mode = (d->mode & ~kFMODLoopMask) | (mode & kFMODLoopMask);
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    KIT_SOUND();
    KIT_OUT(length);
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: *length = d->frames; return FMOD_OK;
        case FMOD_TIMEUNIT_MS: *length = static_cast<unsigned>(static_cast<double>(d->frames) * 1000.0 / d->frequency); return FMOD_OK;
        case FMOD_TIMEUNIT_PCMBYTES: *length = d->frames * static_cast<unsigned>(BytesPerSample(d->format) * d->channels); return FMOD_OK;
        default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
    KIT_SOUND();
    if (ptr1 == nullptr || len1 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (d->stream)
        return FMOD_ERR_UNSUPPORTED;
    if (d->locked)
        return FMOD_ERR_ALREADYLOCKED;
    const size_t frameBytes = static_cast<size_t>(BytesPerSample(d->format)) * static_cast<size_t>(d->channels);
    const size_t size = d->compressed ? static_cast<size_t>(d->frames) * frameBytes : d->data.size();
    if (offset > size)
        return FMOD_ERR_INVALID_PARAM;
    // A range past the end wraps to the start in the second pointer, when the caller takes one.
    const size_t first = std::min<size_t>(length, size - offset);
    const size_t rest = std::min<size_t>(length - first, size);
    if (rest > 0 && (ptr2 == nullptr || len2 == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    uint8_t* start = d->compressed ? nullptr : d->data.data() + offset;
    uint8_t* wrapped = d->data.data();
    if (d->compressed)
    {
        // A compressed sample hands out the locked range decoded; writes to it are not kept.
        // The range is decoded from whole frames around it.
        std::unique_ptr<PieceDecoder> decoder = PieceDecoder::Open(d->encoded, d->mode, d->encodedInfo);
        if (decoder == nullptr || frameBytes == 0)
            return FMOD_ERR_FILE_BAD;
        DecodedSound piece;
        const unsigned firstFrame = static_cast<unsigned>(offset / frameBytes);
        const unsigned lastFrame = static_cast<unsigned>((offset + first + frameBytes - 1) / frameBytes);
        const unsigned restFrames = static_cast<unsigned>((rest + frameBytes - 1) / frameBytes);
        const size_t skip = offset - static_cast<size_t>(firstFrame) * frameBytes;
        d->lockBuffer.assign(skip + first + rest, 0);
        // Empty pieces copy nothing (no null pointer ever reaches memcpy).
        decoder->Read(firstFrame, lastFrame - firstFrame, piece);
        if (const size_t n = std::min(piece.data.size(), skip + first))
            memcpy(d->lockBuffer.data(), piece.data.data(), n);
        if (rest > 0)
        {
            decoder->Read(0, restFrames, piece);
            if (const size_t n = std::min(piece.data.size(), rest))
                memcpy(d->lockBuffer.data() + skip + first, piece.data.data(), n);
        }
        start = d->lockBuffer.data() + skip;
        wrapped = d->lockBuffer.data() + skip + first;
    }
    d->locked = true;
    *ptr1 = start;
    *len1 = static_cast<unsigned>(first);
    if (ptr2) *ptr2 = rest > 0 ? wrapped : nullptr;
    if (len2) *len2 = static_cast<unsigned>(rest);
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void*, void*, unsigned int, unsigned int)
{
    KIT_SOUND();
    d->locked = false;
    d->lockBuffer.clear();
    d->lockBuffer.shrink_to_fit();
    return FMOD_OK;
}

// A read callback of the sound in flight on the stream thread finishes first: its sound's
// user data may name engine memory that goes right after the release. The wait holds no kit
// lock of its own (the callback may call the kit); the stream thread clears the mark before it
// locks again.
FMOD_RESULT Sound::release()
{
    uintptr_t waitFor = 0;
    std::atomic<uintptr_t>* reading = nullptr;
    {
        Guard guard(KitLock());
        SoundRec* d = As<SoundRec>(this, kKindSound);
        if (d == nullptr)
            return FMOD_ERR_INVALID_HANDLE;
        d->releasing = true;
        if (d->system != nullptr && d->system->streamThreadID != std::this_thread::get_id())
        {
            waitFor = d->handle;
            reading = &d->system->readingSound;
        }
    }
    while (reading != nullptr && reading->load() == waitFor)
        std::this_thread::yield();
    KIT_SOUND();
    SystemRec& s = *d->system;
    for (ChannelRec& channel : s.channels)
        if (channel.handle != 0 && channel.sound == d)
            s.StopChannel(channel);
    s.sounds.erase(std::remove(s.sounds.begin(), s.sounds.end(), d), s.sounds.end());
    DropHandle(d->handle);
    delete d;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMemoryInfo(unsigned int* bytes)
{
    KIT_SOUND();
    KIT_OUT(bytes);
    const size_t encoded = d->encoded != nullptr ? d->encoded->size() : 0;
    *bytes = static_cast<unsigned>(d->data.size() + encoded + d->head.size() + d->ring.size() * sizeof(float) + sizeof(SoundRec));
    return FMOD_OK;
}

FMOD_RESULT Sound::getBufferState(unsigned int* percentbuffered, bool* starving)
{
    KIT_SOUND();
    unsigned percent = 100;
    bool dry = false;
    if (d->stream && !d->streamEnded && d->ringFrames > 0)
    {
        const uint64_t buffered = d->ringWritten - std::min(d->ringRead, d->ringWritten);
        percent = static_cast<unsigned>(std::min<uint64_t>(buffered, d->ringFrames) * 100 / d->ringFrames);
        if (buffered == 0)
            for (const ChannelRec& channel : d->system->channels)
                if (channel.handle != 0 && channel.sound == d)
                    dry = true;
    }
    if (percentbuffered) *percentbuffered = percent;
    if (starving) *starving = dry;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata) { KIT_SOUND(); KIT_OUT(userdata); *userdata = d->userdata; return FMOD_OK; }
FMOD_RESULT Sound::setUserData(void* userdata) { KIT_SOUND(); d->userdata = userdata; return FMOD_OK; }
} // namespace FMOD
