// Sounds of the kit: sample sounds keep their PCM data in the sound's own format (converted
// while mixing); streams own a ring the stream thread fills. Sizes from the caller are checked
// before any allocation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
using namespace Kit;

namespace
{
const unsigned kLargestSoundBytes = 1u << 30;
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
        default:
        {
            float v;
            memcpy(&v, &data[index * 4], 4);
            return v;
        }
    }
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
    // Encoded files and memory images are decoded by the clips' own loaders into raw memory.
    if (!user && !rawMemory)
        return FMOD_ERR_FORMAT;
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
    if (offset > d->data.size() || length > d->data.size() - offset)
        return FMOD_ERR_INVALID_PARAM;
    d->locked = true;
    *ptr1 = d->data.data() + offset;
    *len1 = length;
    if (ptr2) *ptr2 = nullptr;
    if (len2) *len2 = 0;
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
