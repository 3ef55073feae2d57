// Channels of the kit: the system's virtual-channel slots. Each start gives the slot a new
// handle, and ending, stopping or stealing the channel drops it, so the old handle answers
// FMOD_ERR_INVALID_HANDLE from then on and never reaches a channel started after it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
using namespace Kit;

// Starts, controls and ends playback in a fixed set of slots that the system owns, where a slot
// whose handle is 0 is free. Both ways of playing check their handles and then meet in one helper,
// which picks or steals a slot, copies the sound's defaults into it and issues the handle. Channel
// methods take the kit lock, turn the handle back into its slot and read or change plain fields
// there. Seeking and restarting a stream also move the sound's own ring counters, since that state
// belongs to the sound and not the channel. Ending a channel resets its slot, which frees it for
// the next start.
static FMOD_RESULT StartChannel(SystemRec& s, SoundRec* sound, DSPRec* dsp, bool paused, Channel** channel)
{
    if (channel != nullptr)
        *channel = nullptr;
    // A DSP unit has no priority of its own here, so it competes for slots with the middle value
    // 128.
    const int priority = sound != nullptr ? sound->priority : 128;
    ChannelRec* slot = nullptr;
    for (ChannelRec& candidate : s.channels)
        if (candidate.handle == 0) { slot = &candidate; break; }
    if (slot == nullptr)
    {
        // Steal the least important channel when the new one matters at least as much.
        ChannelRec* weakest = nullptr;
        // A larger number means less important. The strict comparison keeps the first slot among
        // equals.
        for (ChannelRec& candidate : s.channels)
            if (weakest == nullptr || candidate.priority > weakest->priority)
                weakest = &candidate;
        // With a new priority of 128, a weakest channel at 200 or at 128 is stolen, while one at
        // 100 makes the start fail. A system with no slots fails here too.
        if (weakest == nullptr || weakest->priority < priority)
            return FMOD_ERR_CHANNEL_ALLOC;
        // Stopping first drops the old handle and unlinks a DSP unit; overwriting the slot
        // directly would leave both pointing at the new channel.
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
        // These are copies, so later changes on the channel leave the sound's defaults alone.
        slot->mode = sound->mode;
        slot->frequency = sound->frequency;
        slot->volume = sound->volume;
        slot->pan = sound->pan;
        if (sound->stream)
        {
            // A stream plays once at a time: it restarts from its beginning.
            sound->ringRead = sound->ringWritten = 0;
            sound->streamEnded = false;
            // The callback runs with the kit lock held, because the callers of this helper take
            // it.
            if (sound->setPosition != nullptr)
                sound->setPosition(ToHandle<Sound>(sound->handle), 0, 0, FMOD_TIMEUNIT_PCM);
            // The ring was just emptied, so the stream thread is woken to fill it from the start.
            s.streamWake.notify_all();
        }
    }
    // Back link from the unit to its slot; StopChannel clears it.
    if (dsp != nullptr)
        dsp->playing = slot;
    // The handle comes last because the reset above left it 0, and a non-zero handle is what marks
    // the slot as taken.
    slot->handle = NewHandle(kKindChannel, slot);
    if (channel != nullptr)
        *channel = ToHandle<Channel>(slot->handle);
    return FMOD_OK;
}

FMOD_RESULT System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // FMOD_OK is 0, so only a failure from the hook ends the call here, before the sound is even
    // looked up.
    if (FMOD_RESULT hooked = CallHook("System::playSound"))
        return hooked;
    SoundRec* rec = As<SoundRec>(sound, kKindSound);
    if (rec == nullptr || rec->system != s)
        return FMOD_ERR_INVALID_HANDLE;
    // Callers can't choose a slot: only FMOD_CHANNEL_FREE is accepted. Errors up to this point
    // leave the output handle untouched, whereas StartChannel sets it to null before it can fail.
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
    // A unit that has an owner can't also be played as a channel, and one without a read callback
    // has nothing to produce sound with.
    if (channelid != FMOD_CHANNEL_FREE || rec->owner != nullptr || rec->description.read == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    return StartChannel(*s, nullptr, rec, paused, channel);
}

void Kit::SystemRec::StopChannel(ChannelRec& channel)
{
    // A free slot has no handle to drop, so stopping it again does nothing.
    if (channel.handle == 0)
        return;
    DropHandle(channel.handle);
    if (channel.dsp != nullptr)
        channel.dsp->playing = nullptr;
    // Must follow the two steps above, which still need the handle and the unit. The reset sets
    // the handle to 0 and so frees the slot; the sound itself is not released.
    channel = ChannelRec();
}

// ---- Channels -------------------------------------------------------------------------------

#define KIT_CHANNEL()                                      \
    Guard guard(KitLock());                                \
    ChannelRec* c = As<ChannelRec>(this, kKindChannel);    \
    if (c == nullptr)                                      \
        return FMOD_ERR_INVALID_HANDLE

// In these methods "this" is a handle value, not an object, so members are reached only through
// the record c that the macro looks up. The macro's lock lasts until the method returns.
FMOD_RESULT Channel::setUserData(void* userdata) { KIT_CHANNEL(); c->userdata = userdata; return FMOD_OK; }
FMOD_RESULT Channel::getUserData(void** userdata) { KIT_CHANNEL(); KIT_OUT(userdata); *userdata = c->userdata; return FMOD_OK; }
// Each category the word names (loop, 2D/3D, roll-off) replaces that category; the others and
// the creation bits stay, so setting the loop keeps a 3D channel 3D.
FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    KIT_CHANNEL();
    const FMOD_MODE kDimensionMask = FMOD_2D | FMOD_3D;
    // A channel with 3D and loop off (0x11) that is given FMOD_LOOP_NORMAL (0x2) ends up as 0x12.
    // A word that names no category changes nothing.
    for (FMOD_MODE category : { kFMODLoopMask, kDimensionMask, kFMODRolloffMask })
        if ((mode & category) != 0)
            c->mode = (c->mode & ~category) | (mode & category);
    return FMOD_OK;
}
FMOD_RESULT Channel::getMode(FMOD_MODE* mode) { KIT_CHANNEL(); KIT_OUT(mode); *mode = c->mode; return FMOD_OK; }

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    KIT_OUT(isplaying);
    *isplaying = false;
    // This returns early for a dead handle, so false has to be written before it; a caller then
    // reads false along with the error.
    KIT_CHANNEL();
    *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused) { KIT_CHANNEL(); KIT_OUT(paused); *paused = c->paused; return FMOD_OK; }
FMOD_RESULT Channel::setPaused(bool paused) { KIT_CHANNEL(); c->paused = paused; return FMOD_OK; }

FMOD_RESULT Channel::stop()
{
    KIT_CHANNEL();
    // The system is found through the channel's group. Its StopChannel also clears the link from a
    // playing DSP unit.
    if (c->group != nullptr && c->group->system != nullptr)
        c->group->system->StopChannel(*c);
    else
    {
        DropHandle(c->handle);
        *c = ChannelRec();
    }
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, unsigned int delayhi, unsigned int delaylo)
{
    KIT_CHANNEL();
    // Widening before the shift matters, since shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give frame 4294967301 of the mixer clock.
    const uint64_t clock = (static_cast<uint64_t>(delayhi) << 32) | delaylo;
    if (type == FMOD_DELAYTYPE_DSPCLOCK_START)
        c->startClock = clock;
    else if (type == FMOD_DELAYTYPE_DSPCLOCK_END)
        c->endClock = clock;
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, unsigned int* delayhi, unsigned int* delaylo)
{
    KIT_CHANNEL();
    KIT_OUT(delayhi);
    KIT_OUT(delaylo);
    // Splits the stored clock back into the halves setDelay joined. An unknown type returns before
    // either output is written.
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

// Converts a position to frames of the sound and clears ok for units it can't convert.
// Milliseconds use the sound's default frequency, not the channel's current one, so 500 ms at
// 44100 Hz is frame 22050 whatever the pitch.
static double UnitToFrames(const SoundRec& sound, unsigned value, FMOD_TIMEUNIT unit, bool& ok)
{
    ok = true;
    const int bytes = BytesPerSample(sound.format) * sound.channels;
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: return value;
        case FMOD_TIMEUNIT_MS: return static_cast<double>(value) * sound.frequency / 1000.0;
        // Integer division drops a partial frame: byte 10 with 4 bytes per frame is frame 2.
        case FMOD_TIMEUNIT_PCMBYTES: return bytes > 0 ? static_cast<double>(value / static_cast<unsigned>(bytes)) : 0.0;
        default: ok = false; return 0.0;
    }
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    KIT_CHANNEL();
    if (c->sound == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    bool ok;
    const double frames = UnitToFrames(*c->sound, position, unit, ok);
    // Valid frames run from 0 to the length minus one, so seeking exactly to the end is refused,
    // as is any seek in an empty sound.
    if (!ok || frames >= c->sound->frames)
        return FMOD_ERR_INVALID_PARAM;
    if (c->sound->stream)
    {
        if (c->sound->setPosition == nullptr && c->sound->streamDecoder == nullptr)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        // Equal counters mean an empty ring, and their value is the absolute frame to go on from.
        // Seeking to frame 1000 sets both to 1000, which discards what was buffered.
        c->sound->ringRead = c->sound->ringWritten = static_cast<uint64_t>(frames);
        c->sound->streamEnded = false;
        // An encoded stream's decoder follows the ring: the stream thread decodes from here.
        if (c->sound->setPosition != nullptr)
            c->sound->setPosition(ToHandle<Sound>(c->sound->handle), 0, static_cast<unsigned>(frames), FMOD_TIMEUNIT_PCM);
    }
    // Playback resumes on a whole frame: 1 ms at 44100 Hz is 44.1 and becomes 44, the same frame
    // the ring counters get.
    c->position = std::floor(frames);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    KIT_CHANNEL();
    KIT_OUT(position);
    if (c->sound == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    // Wraps a position beyond the length back into the sound, so 2500 in a sound of 1000 frames
    // reads as 500. Negative positions read as 0, and the length test avoids a remainder by zero.
    const double frames = c->sound->frames > 0 ? std::fmod(std::max(0.0, c->position), static_cast<double>(c->sound->frames)) : 0.0;
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: *position = static_cast<unsigned>(frames); return FMOD_OK;
        // The fraction is cut off, so frame 44 at 44100 Hz reads as 0 ms.
        case FMOD_TIMEUNIT_MS: *position = static_cast<unsigned>(frames * 1000.0 / c->sound->frequency); return FMOD_OK;
        // Cutting to a whole frame before multiplying keeps the byte offset on a frame boundary.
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
    // Only the routing changes; position, volume and the handle stay. Channel::stop later finds
    // the system through this group.
    c->group = g;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    KIT_CHANNEL();
    // NaN would pass through the clamp unchanged, so it is refused first. Finite values out of
    // range are limited instead: 1.5 becomes 1.
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}
FMOD_RESULT Channel::getVolume(float* volume) { KIT_CHANNEL(); KIT_OUT(volume); *volume = c->volume; return FMOD_OK; }

FMOD_RESULT Channel::setFrequency(float frequency)
{
    KIT_CHANNEL();
    // Unlike volume and pan, any finite value is stored as given, including zero and negative
    // ones.
    if (!Finite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    c->frequency = frequency;
    return FMOD_OK;
}
FMOD_RESULT Channel::getFrequency(float* frequency) { KIT_CHANNEL(); KIT_OUT(frequency); *frequency = c->frequency; return FMOD_OK; }

FMOD_RESULT Channel::setPriority(int priority)
{
    KIT_CHANNEL();
    // StartChannel compares this value when no slot is free, so raising the number makes the
    // channel an earlier candidate for stealing.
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
    // A 2D channel must first be switched with setMode. Reading the attributes has no such
    // condition.
    if ((c->mode & FMOD_3D) == 0)
        return FMOD_ERR_NEEDS3D;
    // A null vector means "leave as it is", so position and velocity can be updated separately.
    if (pos) c->pos = *pos;
    if (vel) c->vel = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    KIT_CHANNEL();
    if (pos) *pos = c->pos;
    if (vel) *vel = c->vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    KIT_CHANNEL();
    if (mindistance) *mindistance = c->minDistance;
    if (maxdistance) *maxdistance = c->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    KIT_CHANNEL();
    // The negated comparisons also refuse NaN. The last test stops an infinite minimum, while an
    // infinite maximum is allowed, and so are equal distances.
    if (!(mindistance > 0.0f) || !(maxdistance >= mindistance) || !Finite(mindistance))
        return FMOD_ERR_INVALID_PARAM;
    c->minDistance = mindistance;
    c->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    KIT_CHANNEL();
    // Written as a negated range so that NaN, which fails every comparison, is refused too; the
    // other 3D level setters do the same.
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->dopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    KIT_CHANNEL();
    // The outside angle may equal the inside one but not be smaller.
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
    // Stored exactly as given, without normalising its length.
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

FMOD_RESULT Channel::get3DPanLevel(float* level) { KIT_CHANNEL(); KIT_OUT(level); *level = c->panLevel; return FMOD_OK; }
FMOD_RESULT Channel::get3DSpread(float* angle) { KIT_CHANNEL(); KIT_OUT(angle); *angle = c->spread; return FMOD_OK; }

FMOD_RESULT Channel::set3DSpread(float angle)
{
    KIT_CHANNEL();
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    c->spread = angle;
    return FMOD_OK;
}

// Gives null with FMOD_OK for a channel that plays a DSP unit, since it has no sound.
FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    KIT_CHANNEL();
    KIT_OUT(sound);
    *sound = c->sound != nullptr ? ToHandle<Sound>(c->sound->handle) : nullptr;
    return FMOD_OK;
}
} // namespace FMOD
