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
}

float Kit::SoundRec::Sample(unsigned frame, int channel) const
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

// An encoded sound from memory (FMOD_OPENMEMORY) or from a file range (the name is the path,
// exinfo's fileoffset and length the range), decoded whole into a sample sound. Streamed and
// compressed modes are decoded the same way and keep their mode bits.
FMOD_RESULT Kit::CreateDecodedSound(SystemRec& s, const char* name_or_data, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    FMOD_CREATESOUNDEXINFO none;
    const FMOD_CREATESOUNDEXINFO& info = exinfo != nullptr ? *exinfo : none;
    if (name_or_data == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::vector<uint8_t> fileBytes;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name_or_data);
    size_t size = info.length;
    if ((mode & FMOD_OPENMEMORY) == 0)
    {
        if (FMOD_RESULT read = ReadFileRange(name_or_data, info.fileoffset, info.length, fileBytes))
            return read;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    DecodedSound decoded;
    if (FMOD_RESULT result = DecodeMemory(bytes, size, mode, info, kLargestSoundBytes, decoded))
        return result;
    SoundRec* rec = new SoundRec();
    rec->system = &s;
    rec->mode = mode;
    rec->format = decoded.format;
    rec->type = decoded.type;
    rec->channels = decoded.channels;
    rec->frequency = static_cast<float>(decoded.frequency);
    rec->frames = decoded.frames;
    rec->data = std::move(decoded.data);
    rec->userdata = info.userdata;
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
    const size_t size = d->data.size();
    if (offset > size)
        return FMOD_ERR_INVALID_PARAM;
    // A range past the end wraps to the start in the second pointer, when the caller takes one.
    const size_t first = std::min<size_t>(length, size - offset);
    const size_t rest = std::min<size_t>(length - first, size);
    if (rest > 0 && (ptr2 == nullptr || len2 == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    d->locked = true;
    *ptr1 = d->data.data() + offset;
    *len1 = static_cast<unsigned>(first);
    if (ptr2) *ptr2 = rest > 0 ? d->data.data() : nullptr;
    if (len2) *len2 = static_cast<unsigned>(rest);
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void*, void*, unsigned int, unsigned int)
{
    KIT_SOUND();
    d->locked = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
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
    *bytes = static_cast<unsigned>(d->data.size() + d->ring.size() * sizeof(float) + sizeof(SoundRec));
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata) { KIT_SOUND(); KIT_OUT(userdata); *userdata = d->userdata; return FMOD_OK; }
FMOD_RESULT Sound::setUserData(void* userdata) { KIT_SOUND(); d->userdata = userdata; return FMOD_OK; }
} // namespace FMOD
