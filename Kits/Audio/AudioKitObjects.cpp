// Sounds, channels, channel groups, DSP units and reverbs of the kit.
//
// Channels are the system's virtual-channel slots; each start gives the slot a new handle, and
// ending, stopping or stealing the channel drops it, so the old handle answers
// FMOD_ERR_INVALID_HANDLE from then on. Sample data is kept in the sound's own format and
// converted while mixing; sizes from the caller are checked before any allocation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
using namespace Kit;

namespace
{
// Ceiling on the byte length that createSound accepts: 1 << 30 is 1,073,741,824 bytes.
const unsigned kLargestSoundBytes = 1u << 30;

// Gives the byte width of one sample of one channel. A format outside the three listed yields 0,
// which createSound turns into FMOD_ERR_FORMAT, so a stored sound has a width of 1, 2 or 4.
int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return 1;
        case FMOD_SOUND_FORMAT_PCM16: return 2;
        case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
        default: return 0;
    }
}

// Erases every occurrence of the unit and does nothing when it is absent. The unit's owner pointer
// is left alone, so a caller that keeps the unit alive has to update it.
void RemoveFrom(std::vector<DSPRec*>& chain, DSPRec* dsp) { chain.erase(std::remove(chain.begin(), chain.end(), dsp), chain.end()); }
}

// Reads one interleaved sample and scales integer formats to the range from -1 up to just below 1.
// There is no range check, so the caller must keep frame below frames and channel below channels,
// and must not call it on a stream, whose data stays empty.
float Kit::SoundRec::Sample(unsigned frame, int channel) const
{
    // Counts samples, not bytes: frame 10, channel 1 of a stereo sound is 10 * 2 + 1 = 21, which
    // the wider formats then multiply by 2 or 4. Widening to size_t first keeps the product from
    // wrapping at 32 bits on 64-bit builds.
    const size_t index = static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
    switch (format)
    {
        // The bytes are signed, so -128 becomes -1.0 and 64 becomes 0.5.
        case FMOD_SOUND_FORMAT_PCM8: return static_cast<float>(static_cast<int8_t>(data[index])) / 128.0f;
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t v;
            // The data is a plain byte buffer; memcpy reads the value without breaking alignment
            // or aliasing rules.
            memcpy(&v, &data[index * 2], 2);
            return static_cast<float>(v) / 32768.0f;
        }
        // Only PCMFLOAT gets here, because createSound refuses formats that BytesPerSample does
        // not know.
        default:
        {
            float v;
            memcpy(&v, &data[index * 4], 4);
            return v;
        }
    }
}

// Builds a sound from caller memory or from a read callback. All argument checks come before the
// record is allocated, so a refused call leaves nothing to clean up. A plain sound is filled
// completely here, while a stream gets only an empty ring.
FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // Any hook result other than FMOD_OK ends the call at once, before the output pointer is
    // looked at or written.
    if (FMOD_RESULT hooked = CallHook("System::createSound"))
        return hooked;
    // Clearing the output this early means that each later failure leaves the caller with a null
    // sound.
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // Two sources are accepted: a user callback, or memory that is flagged as raw too. OPENMEMORY
    // without OPENRAW is refused with FMOD_ERR_FORMAT.
    const bool user = (mode & FMOD_OPENUSER) != 0;
    const bool rawMemory = (mode & FMOD_OPENMEMORY) != 0 && (mode & FMOD_OPENRAW) != 0;
    // Encoded files and memory images are decoded by the clips' own loaders into raw memory.
    if (!user && !rawMemory)
        return FMOD_ERR_FORMAT;
    // At least one channel is required because the frame size computed below is used as a divisor.
    if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > kFMODMaxOutputChannels || exinfo->defaultfrequency <= 0)
        return FMOD_ERR_INVALID_PARAM;
    const int sampleBytes = BytesPerSample(exinfo->format);
    if (sampleBytes == 0)
        return FMOD_ERR_FORMAT;
    if (exinfo->length > kLargestSoundBytes)
        return FMOD_ERR_MEMORY;
    // A null pointer is fine for an empty sound, since the copy below is skipped when there is no
    // data.
    if (rawMemory && name_or_data == nullptr && exinfo->length != 0)
        return FMOD_ERR_INVALID_PARAM;
    // Size of one sample for all channels together: 16-bit stereo gives 2 * 2 = 4 bytes.
    const unsigned frameBytes = static_cast<unsigned>(sampleBytes * exinfo->numchannels);
    SoundRec* rec = new SoundRec();
    rec->system = s;
    rec->mode = mode;
    rec->format = exinfo->format;
    rec->type = user ? FMOD_SOUND_TYPE_USER : FMOD_SOUND_TYPE_RAW;
    rec->channels = exinfo->numchannels;
    rec->frequency = static_cast<float>(exinfo->defaultfrequency);
    // Integer division drops an incomplete last frame: 1002 bytes of 16-bit stereo make 250
    // frames, so only 1000 bytes are stored and copied.
    rec->frames = exinfo->length / frameBytes;
    rec->userdata = exinfo->userdata;
    rec->read = exinfo->pcmreadcallback;
    rec->setPosition = exinfo->pcmsetposcallback;
    rec->stream = (mode & FMOD_CREATESTREAM) != 0;
    // The handle has to exist before the read callback below runs, because the callback receives
    // it as its sound.
    rec->handle = NewHandle(kKindSound, rec);
    if (rec->stream)
    {
        // The ring holds at least four mix buffers. With a bufferLength of 1024 and 4-byte frames
        // the minimum is 4 * 1024 * 4 = 16384 bytes, and a larger streamBufferSize wins.
        const unsigned ringBytes = std::max(s->streamBufferSize, 4u * s->bufferLength * frameBytes);
        // The byte size is measured in the source format, and at least one frame is kept even if
        // both sizes are zero.
        rec->ringFrames = std::max(1u, ringBytes / frameBytes);
        // The ring stores floats whatever the source format is, so 4096 stereo frames take 8192
        // floats, or 32768 bytes.
        rec->ring.assign(static_cast<size_t>(rec->ringFrames) * static_cast<size_t>(rec->channels), 0.0f);
    }
    else
    {
        // Zero-filled first, so a user sound without a read callback is silent. The read callback
        // is asked for the whole sound in one call, made while the kit lock is still held.
        rec->data.assign(static_cast<size_t>(rec->frames) * frameBytes, 0);
        if (rawMemory && !rec->data.empty())
            memcpy(rec->data.data(), name_or_data, rec->data.size());
        else if (user && rec->read != nullptr && !rec->data.empty())
            rec->read(ToHandle<Sound>(rec->handle), rec->data.data(), static_cast<unsigned>(rec->data.size()));
    }
    // Listed only once its buffers are ready, and before waiters on streamWake are notified, so a
    // woken thread finds a complete record.
    s->sounds.push_back(rec);
    *sound = ToHandle<Sound>(rec->handle);
    s->streamWake.notify_all();
    return FMOD_OK;
}

// Shared by playSound and playDSP, which pass either a sound or a unit and null for the other. It
// takes a free slot or steals one, resets it, copies the sound's defaults into it and publishes a
// new handle. The caller must already hold the kit lock and have checked that the system is
// initialized.
static FMOD_RESULT StartChannel(SystemRec& s, SoundRec* sound, DSPRec* dsp, bool paused, Channel** channel)
{
    // Cleared first so that a failed start does not leave an old channel pointer with the caller.
    // The output itself is optional.
    if (channel != nullptr)
        *channel = nullptr;
    // Lower numbers matter more. A unit has no priority of its own and starts at 128.
    const int priority = sound != nullptr ? sound->priority : 128;
    ChannelRec* slot = nullptr;
    // A handle of 0 is what marks a slot as free.
    for (ChannelRec& candidate : s.channels)
        if (candidate.handle == 0) { slot = &candidate; break; }
    if (slot == nullptr)
    {
        // Steal the least important channel when the new one matters at least as much.
        ChannelRec* weakest = nullptr;
        // Finds the highest priority number; the strict comparison makes the first slot win a tie.
        // With channels at 100, 200 and 200, the second is the candidate.
        for (ChannelRec& candidate : s.channels)
            if (weakest == nullptr || candidate.priority > weakest->priority)
                weakest = &candidate;
        // Equal priority is enough to steal. If the weakest channel has 200, a new sound at 200
        // takes its slot, while one at 201 gets FMOD_ERR_CHANNEL_ALLOC and nothing is stopped.
        if (weakest == nullptr || weakest->priority < priority)
            return FMOD_ERR_CHANNEL_ALLOC;
        // Going through StopChannel invalidates the victim's handle and clears its unit's back
        // pointer before the slot is overwritten.
        s.StopChannel(*weakest);
        slot = weakest;
    }
    *slot = ChannelRec();
    slot->sound = sound;
    slot->dsp = dsp;
    slot->group = s.master;
    slot->paused = paused;
    slot->priority = priority;
    if (sound != nullptr)
    {
        // These are copies, so later changes to the sound's defaults or mode do not reach a
        // channel that is already playing.
        slot->mode = sound->mode;
        slot->frequency = sound->frequency;
        slot->volume = sound->volume;
        slot->pan = sound->pan;
        if (sound->stream)
        {
            // A stream plays once at a time: it restarts from its beginning.
            sound->ringRead = sound->ringWritten = 0;
            // The ring counters and the end flag are reset before the source is told to seek, and
            // waiters are woken last, when the stream is ready to be filled from frame 0.
            sound->streamEnded = false;
            if (sound->setPosition != nullptr)
                sound->setPosition(ToHandle<Sound>(sound->handle), 0, 0, FMOD_TIMEUNIT_PCM);
            s.streamWake.notify_all();
        }
    }
    // Back pointer that lets DSP::release find and stop this channel, and that makes addDSP refuse
    // the unit while it plays.
    if (dsp != nullptr)
        dsp->playing = slot;
    // The handle is assigned last because a nonzero value marks the slot as in use.
    slot->handle = NewHandle(kKindChannel, slot);
    if (channel != nullptr)
        *channel = ToHandle<Channel>(slot->handle);
    return FMOD_OK;
}

// Starts a sound on a slot chosen by StartChannel. Callers cannot pick the slot: any channelid
// other than FMOD_CHANNEL_FREE is refused.
FMOD_RESULT System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::playSound"))
        return hooked;
    // The sound must belong to this very system, since its records and the channel slots are tied
    // together by raw pointers.
    SoundRec* rec = As<SoundRec>(sound, kKindSound);
    if (rec == nullptr || rec->system != s)
        return FMOD_ERR_INVALID_HANDLE;
    if (channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    return StartChannel(*s, rec, nullptr, paused, channel);
}

FMOD_RESULT System::playDSP(int channelid, DSP* dsp, bool paused, Channel** channel)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    DSPRec* rec = As<DSPRec>(dsp, kKindDSP);
    if (rec == nullptr || rec->system != s)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit that sits in a group's chain cannot also play on a channel; addDSP enforces the same
    // rule from the other side. Without a read callback the unit has no way to produce samples.
    if (channelid != FMOD_CHANNEL_FREE || rec->owner != nullptr || rec->description.read == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    return StartChannel(*s, nullptr, rec, paused, channel);
}

// Last step shared by both DSP constructors. The record's userdata must be set before the call,
// because it is copied into the state here. The record belongs to the system's list until
// DSP::release deletes it.
static FMOD_RESULT NewDSP(SystemRec* s, DSP** dsp, DSPRec* rec)
{
    rec->system = s;
    rec->handle = NewHandle(kKindDSP, rec);
    rec->state.instance = ToHandle<DSP>(rec->handle);
    rec->state.plugindata = rec->userdata;
    s->dsps.push_back(rec);
    *dsp = ToHandle<DSP>(rec->handle);
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::createDSP"))
        return hooked;
    if (description == nullptr || dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    DSPRec* rec = new DSPRec();
    // The description is copied by value, so the caller's structure need not outlive this call.
    rec->description = *description;
    rec->userdata = description->userdata;
    return NewDSP(s, dsp, rec);
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT hooked = CallHook("System::createDSPByType"))
        return hooked;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Only these two built-in types exist here; others report FMOD_ERR_UNSUPPORTED.
    if (type != FMOD_DSP_TYPE_MIXER && type != FMOD_DSP_TYPE_GAIN)
        return FMOD_ERR_UNSUPPORTED;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    DSPRec* rec = new DSPRec();
    rec->type = type;
    // Parameter 0 starts at 1 instead of relying on the record's default.
    rec->parameters[0] = 1.0f;
    return NewDSP(s, dsp, rec);
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    ReverbRec* rec = new ReverbRec();
    rec->handle = NewHandle(kKindReverb, rec);
    s->reverbs.push_back(rec);
    *reverb = ToHandle<Reverb>(rec->handle);
    return FMOD_OK;
}

// Frees a slot for reuse. Calling it on a free slot does nothing. The unit's back pointer is
// cleared while channel.dsp is still known, as the reset that follows wipes it.
void Kit::SystemRec::StopChannel(ChannelRec& channel)
{
    if (channel.handle == 0)
        return;
    DropHandle(channel.handle);
    if (channel.dsp != nullptr)
        channel.dsp->playing = nullptr;
    // Resetting the whole record also puts the handle back to 0, which makes the slot free for
    // StartChannel.
    channel = ChannelRec();
}

// ---- Channels -------------------------------------------------------------------------------

#define KIT_CHANNEL()                                      \
    Guard guard(KitLock());                                \
    ChannelRec* c = As<ChannelRec>(this, kKindChannel);    \
    if (c == nullptr)                                      \
        return FMOD_ERR_INVALID_HANDLE

// Returns from the enclosing method when an output pointer is null. The KIT_ macros for each class
// do likewise for a dead handle, and also leave the lock held and the record variable declared for
// the rest of the method.
#define KIT_OUT(pointer) if ((pointer) == nullptr) return FMOD_ERR_INVALID_PARAM

// Needed next to std::clamp, which hands a NaN straight through.
static bool Finite(float v) { return std::isfinite(v); }

FMOD_RESULT Channel::setUserData(void* userdata) { KIT_CHANNEL(); c->userdata = userdata; return FMOD_OK; }
FMOD_RESULT Channel::getUserData(void** userdata) { KIT_CHANNEL(); KIT_OUT(userdata); *userdata = c->userdata; return FMOD_OK; }
// Replaces all mode bits of this channel, unlike Sound::setMode, which touches only the loop bits.
FMOD_RESULT Channel::setMode(FMOD_MODE mode) { KIT_CHANNEL(); c->mode = mode; return FMOD_OK; }
FMOD_RESULT Channel::getMode(FMOD_MODE* mode) { KIT_CHANNEL(); KIT_OUT(mode); *mode = c->mode; return FMOD_OK; }

// Reports whether the handle is still live, so a paused channel counts as playing.
FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    // The output is checked and set to false before the handle lookup, so a caller with an expired
    // handle reads false along with FMOD_ERR_INVALID_HANDLE.
    KIT_OUT(isplaying);
    *isplaying = false;
    KIT_CHANNEL();
    *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused) { KIT_CHANNEL(); KIT_OUT(paused); *paused = c->paused; return FMOD_OK; }
FMOD_RESULT Channel::setPaused(bool paused) { KIT_CHANNEL(); c->paused = paused; return FMOD_OK; }

FMOD_RESULT Channel::stop()
{
    KIT_CHANNEL();
    // A channel has no direct link to its system and reaches it through its group.
    if (c->group != nullptr && c->group->system != nullptr)
        c->group->system->StopChannel(*c);
    else
    {
        DropHandle(c->handle);
        *c = ChannelRec();
    }
    return FMOD_OK;
}

// Sets the start or end time on the DSP clock, passed as two 32-bit halves. Other delay types
// change nothing.
FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, unsigned int delayhi, unsigned int delaylo)
{
    KIT_CHANNEL();
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Halves 1 and 5 give 4294967296 + 5 = 4294967301.
    const uint64_t clock = (static_cast<uint64_t>(delayhi) << 32) | delaylo;
    if (type == FMOD_DELAYTYPE_DSPCLOCK_START)
        c->startClock = clock;
    else if (type == FMOD_DELAYTYPE_DSPCLOCK_END)
        c->endClock = clock;
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

// Splits the stored clock back into the halves that setDelay joined. The outputs are written only
// for a known type.
FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, unsigned int* delayhi, unsigned int* delaylo)
{
    KIT_CHANNEL();
    KIT_OUT(delayhi);
    KIT_OUT(delaylo);
    uint64_t clock;
    if (type == FMOD_DELAYTYPE_DSPCLOCK_START)
        clock = c->startClock;
    else if (type == FMOD_DELAYTYPE_DSPCLOCK_END)
        clock = c->endClock;
    else
        return FMOD_ERR_INVALID_PARAM;
    *delayhi = static_cast<unsigned>(clock >> 32);
    *delaylo = static_cast<unsigned>(clock);
    return FMOD_OK;
}

// Converts a position to frames at the sound's own default rate, not the channel's current
// frequency. An unknown unit clears ok, and the returned 0 must then be ignored.
static double UnitToFrames(const SoundRec& sound, unsigned value, FMOD_TIMEUNIT unit, bool& ok)
{
    ok = true;
    const int bytes = BytesPerSample(sound.format) * sound.channels;
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: return value;
        // At 44100 Hz, 1500 ms is 1500 * 44100 / 1000 = 66150 frames. The result can have a
        // fraction, which setPosition removes.
        case FMOD_TIMEUNIT_MS: return static_cast<double>(value) * sound.frequency / 1000.0;
        // Rounds down to a whole frame: byte 10 with 4-byte frames is frame 2.
        case FMOD_TIMEUNIT_PCMBYTES: return bytes > 0 ? static_cast<double>(value / static_cast<unsigned>(bytes)) : 0.0;
        default: ok = false; return 0.0;
    }
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    KIT_CHANNEL();
    // A channel that plays a DSP unit has no sound and therefore no position to seek.
    if (c->sound == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    bool ok;
    const double frames = UnitToFrames(*c->sound, position, unit, ok);
    // The last valid position is frames - 1, so an empty sound refuses even position 0.
    if (!ok || frames >= c->sound->frames)
        return FMOD_ERR_INVALID_PARAM;
    if (c->sound->stream)
    {
        // A stream can seek only if its creator supplied a position callback; this is checked
        // before any state changes.
        if (c->sound->setPosition == nullptr)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        // Equal counters mean that nothing is buffered, so samples decoded before the seek are not
        // played after it.
        c->sound->ringRead = c->sound->ringWritten = static_cast<uint64_t>(frames);
        c->sound->streamEnded = false;
        c->sound->setPosition(ToHandle<Sound>(c->sound->handle), 0, static_cast<unsigned>(frames), FMOD_TIMEUNIT_PCM);
    }
    c->position = std::floor(frames);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    KIT_CHANNEL();
    KIT_OUT(position);
    if (c->sound == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    // Folds a position past the end back into the sound: 2500 in a sound of 1000 frames reads as
    // 500. Negative values count as 0, and the length test keeps fmod from dividing by zero.
    const double frames = c->sound->frames > 0 ? std::fmod(std::max(0.0, c->position), static_cast<double>(c->sound->frames)) : 0.0;
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: *position = static_cast<unsigned>(frames); return FMOD_OK;
        // Uses the sound's default rate, like UnitToFrames, so a channel's pitch change does not
        // alter the reported time scale: 22050 frames at 44100 Hz are 500 ms.
        case FMOD_TIMEUNIT_MS: *position = static_cast<unsigned>(frames * 1000.0 / c->sound->frequency); return FMOD_OK;
        case FMOD_TIMEUNIT_PCMBYTES:
            *position = static_cast<unsigned>(frames) * static_cast<unsigned>(BytesPerSample(c->sound->format) * c->sound->channels);
            return FMOD_OK;
        default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    KIT_CHANNEL();
    KIT_OUT(group);
    *group = c->group != nullptr ? ToHandle<ChannelGroup>(c->group->handle) : nullptr;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    KIT_CHANNEL();
    GroupRec* g = As<GroupRec>(group, kKindGroup);
    if (g == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    c->group = g;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    KIT_CHANNEL();
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT Channel::getVolume(float* volume) { KIT_CHANNEL(); KIT_OUT(volume); *volume = c->volume; return FMOD_OK; }

FMOD_RESULT Channel::setFrequency(float frequency)
{
    KIT_CHANNEL();
    if (!Finite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    // Stored without a range limit, so zero and negative rates are accepted.
    c->frequency = frequency;
    return FMOD_OK;
}
FMOD_RESULT Channel::getFrequency(float* frequency) { KIT_CHANNEL(); KIT_OUT(frequency); *frequency = c->frequency; return FMOD_OK; }

FMOD_RESULT Channel::setPriority(int priority)
{
    KIT_CHANNEL();
    // The range is 0 to 256 inclusive, and StartChannel steals from the highest numbers first.
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    c->priority = priority;
    return FMOD_OK;
}
FMOD_RESULT Channel::getPriority(int* priority) { KIT_CHANNEL(); KIT_OUT(priority); *priority = c->priority; return FMOD_OK; }

FMOD_RESULT Channel::setPan(float pan)
{
    KIT_CHANNEL();
    if (!Finite(pan))
        return FMOD_ERR_INVALID_PARAM;
    c->pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute) { KIT_CHANNEL(); c->mute = mute; return FMOD_OK; }

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    KIT_CHANNEL();
    // Looks at the channel's own mode, which was copied from the sound at start and may have been
    // changed by Channel::setMode.
    if ((c->mode & FMOD_3D) == 0)
        return FMOD_ERR_NEEDS3D;
    // Either vector may be null, which leaves the stored one as it was.
    if (pos) c->pos = *pos;
    if (vel) c->vel = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    KIT_CHANNEL();
    // The negated comparisons also refuse NaN, because any ordered comparison with NaN is false.
    // The minimum must be above zero; the maximum may equal it.
    if (!(mindistance > 0.0f) || !(maxdistance >= mindistance) || !Finite(mindistance))
        return FMOD_ERR_INVALID_PARAM;
    c->minDistance = mindistance;
    c->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    KIT_CHANNEL();
    // Written as a negated range test so that NaN is refused too. The other 3D setters below use
    // the same form.
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->dopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    KIT_CHANNEL();
    // The outside angle may equal the inside one but not be smaller. All three values are checked
    // before any is stored, so a refused call changes nothing.
    if (!(insideconeangle >= 0.0f && outsideconeangle >= insideconeangle && outsidevolume >= 0.0f && outsidevolume <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->coneInside = insideconeangle;
    c->coneOutside = outsideconeangle;
    c->coneOutsideVolume = outsidevolume;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    KIT_CHANNEL();
    KIT_OUT(orientation);
    // Stored as given, without normalizing.
    c->coneOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    KIT_CHANNEL();
    if (!(level >= 0.0f && level <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->panLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    KIT_CHANNEL();
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    KIT_CHANNEL();
    KIT_OUT(sound);
    *sound = c->sound != nullptr ? ToHandle<Sound>(c->sound->handle) : nullptr;
    return FMOD_OK;
}

// ---- Channel groups -------------------------------------------------------------------------

#define KIT_GROUP()                                      \
    Guard guard(KitLock());                              \
    GroupRec* g = As<GroupRec>(this, kKindGroup);        \
    if (g == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    KIT_GROUP();
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    // Unlike a channel's volume, this has no upper limit: 2.5 stays 2.5, while -1 becomes 0.
    g->volume = std::max(0.0f, volume);
    return FMOD_OK;
}
FMOD_RESULT ChannelGroup::getVolume(float* volume) { KIT_GROUP(); KIT_OUT(volume); *volume = g->volume; return FMOD_OK; }

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    KIT_GROUP();
    KIT_OUT(group);
    *group = g->parent != nullptr ? ToHandle<ChannelGroup>(g->parent->handle) : nullptr;
    return FMOD_OK;
}

// Moves a group under this one, taking it out of its former parent's list first. Adding a group to
// its current parent again just moves it to the end of the list.
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    KIT_GROUP();
    GroupRec* child = As<GroupRec>(group, kKindGroup);
    if (child == nullptr || child->system != g->system)
        return FMOD_ERR_INVALID_HANDLE;
    // No cycles: the new parent may not sit below the child.
    for (GroupRec* up = g; up != nullptr; up = up->parent)
        if (up == child)
            return FMOD_ERR_INVALID_PARAM;
    if (child->parent != nullptr)
        child->parent->children.erase(std::remove(child->parent->children.begin(), child->parent->children.end(), child),
                                      child->parent->children.end());
    child->parent = g;
    g->children.push_back(child);
    return FMOD_OK;
}

// Puts a unit at the front of this group's chain. A unit belongs to at most one chain, so it is
// taken out of its old one first; that also avoids a duplicate when the old one is this group.
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp)
{
    KIT_GROUP();
    DSPRec* d = As<DSPRec>(dsp, kKindDSP);
    if (d == nullptr || d->system != g->system)
        return FMOD_ERR_INVALID_HANDLE;
    // A unit playing on a channel must be stopped before it can join a chain.
    if (d->playing != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (d->owner != nullptr)
        RemoveFrom(d->owner->chain, d);
    d->owner = g;
    g->chain.insert(g->chain.begin(), d);
    return FMOD_OK;
}

// Dissolves the group without stopping anything: its subgroups and channels move to the parent, or
// to the master group if there is no parent, and its units are detached but stay alive.
FMOD_RESULT ChannelGroup::release()
{
    KIT_GROUP();
    SystemRec& s = *g->system;
    if (g == s.master)
    {
        // The master group goes with the system; its handle ends here.
        DropHandle(g->handle);
        g->handle = 0;
        return FMOD_OK;
    }
    GroupRec* heir = g->parent != nullptr ? g->parent : s.master;
    // The heir is never this group, because the master returned above and addGroup forbids cycles,
    // so the list being walked does not grow during the loop.
    for (GroupRec* child : g->children)
    {
        child->parent = heir;
        if (heir != nullptr)
            heir->children.push_back(child);
    }
    if (g->parent != nullptr)
        g->parent->children.erase(std::remove(g->parent->children.begin(), g->parent->children.end(), g), g->parent->children.end());
    // The units outlive the group; a remaining owner pointer would make DSP::remove or release
    // reach into a deleted chain.
    for (DSPRec* d : g->chain)
        d->owner = nullptr;
    // Channels hold raw group pointers, so they must be moved before the delete below.
    for (ChannelRec& channel : s.channels)
        if (channel.group == g)
            channel.group = heir;
    s.groups.erase(std::remove(s.groups.begin(), s.groups.end(), g), s.groups.end());
    DropHandle(g->handle);
    delete g;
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

// Changes what later starts copy from the sound. All values are checked before the first is
// stored, so a refused call leaves the defaults intact.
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
    // A mode without any loop bit is accepted but changes nothing, so looping is switched off by
    // passing an explicit loop-off bit.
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

// Gives direct access to the stored bytes, with offset and length counted in bytes. Streams are
// refused because they keep no sample data, and a second lock fails until unlock is called.
FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
    KIT_SOUND();
    if (ptr1 == nullptr || len1 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (d->stream)
        return FMOD_ERR_UNSUPPORTED;
    if (d->locked)
        return FMOD_ERR_ALREADYLOCKED;
    // Testing the offset first keeps the subtraction from wrapping. With 1000 bytes, offset 900
    // and length 200 fail because only 100 bytes remain.
    if (offset > d->data.size() || length > d->data.size() - offset)
        return FMOD_ERR_INVALID_PARAM;
    d->locked = true;
    *ptr1 = d->data.data() + offset;
    *len1 = length;
    // The data is one contiguous block, so the second region is always empty.
    if (ptr2) *ptr2 = nullptr;
    if (len2) *len2 = 0;
    return FMOD_OK;
}

// The pointers and lengths are ignored, since lock handed out the live buffer and there is nothing
// to copy back.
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
    // Channels keep a raw pointer to the sound, so each one using it is stopped before the record
    // is deleted.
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

// ---- DSP units ------------------------------------------------------------------------------

#define KIT_DSP()                                        \
    Guard guard(KitLock());                              \
    DSPRec* u = As<DSPRec>(this, kKindDSP);              \
    if (u == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT DSP::setBypass(bool bypass) { KIT_DSP(); u->bypass = bypass; return FMOD_OK; }
FMOD_RESULT DSP::getBypass(bool* bypass) { KIT_DSP(); KIT_OUT(bypass); *bypass = u->bypass; return FMOD_OK; }

FMOD_RESULT DSP::setParameter(int index, float value)
{
    KIT_DSP();
    // Valid indexes are 0 to 15; non-finite values are refused as well.
    if (index < 0 || index >= 16 || !Finite(value))
        return FMOD_ERR_INVALID_PARAM;
    u->parameters[index] = value;
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value)
{
    KIT_DSP();
    KIT_OUT(value);
    if (index < 0 || index >= 16)
        return FMOD_ERR_INVALID_PARAM;
    *value = u->parameters[index];
    return FMOD_OK;
}

// Takes the unit out of its group's chain and keeps it alive for reuse. It succeeds even when the
// unit is in no chain.
FMOD_RESULT DSP::remove()
{
    KIT_DSP();
    if (u->owner != nullptr)
        RemoveFrom(u->owner->chain, u);
    u->owner = nullptr;
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    KIT_DSP();
    SystemRec& s = *u->system;
    if (u->owner != nullptr)
        RemoveFrom(u->owner->chain, u);
    // Must happen before the delete, because StopChannel writes to the unit's playing field
    // through the channel.
    if (u->playing != nullptr)
        s.StopChannel(*u->playing);
    s.dsps.erase(std::remove(s.dsps.begin(), s.dsps.end(), u), s.dsps.end());
    DropHandle(u->handle);
    delete u;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata) { KIT_DSP(); KIT_OUT(userdata); *userdata = u->userdata; return FMOD_OK; }
// Updates both copies: the record's own value and the plugindata seen by the unit's callbacks,
// which NewDSP first set equal.
FMOD_RESULT DSP::setUserData(void* userdata) { KIT_DSP(); u->userdata = userdata; u->state.plugindata = userdata; return FMOD_OK; }

// ---- Reverbs --------------------------------------------------------------------------------

#define KIT_REVERB()                                     \
    Guard guard(KitLock());                              \
    ReverbRec* r = As<ReverbRec>(this, kKindReverb);     \
    if (r == nullptr)                                    \
        return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    KIT_REVERB();
    // A null position keeps the stored one, but both distances are overwritten regardless.
    if (position) r->position = *position;
    r->minDistance = mindistance;
    r->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    KIT_REVERB();
    KIT_OUT(properties);
    r->properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active) { KIT_REVERB(); r->active = active; return FMOD_OK; }

FMOD_RESULT Reverb::release()
{
    KIT_REVERB();
    DropHandle(r->handle);
    r->handle = 0; // the record stays with the system until it closes
    return FMOD_OK;
}
} // namespace FMOD
