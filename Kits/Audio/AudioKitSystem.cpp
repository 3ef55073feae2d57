// The kit's system object: handles, result texts, settings, start-up and shut-down.
//
// Every call takes the kit lock and resolves its handle through one table before touching a
// record, so calls on null, released or closed handles answer FMOD_ERR_INVALID_HANDLE. The
// table never gives a value out twice (a 64-bit counter), which keeps stale handles from
// aliasing new records. Outputs are stopped without the lock held: an output's callback thread
// takes the lock for each block and its device close waits for that thread.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
namespace Kit
{
namespace
{
// The record pointer has no type of its own, so the kind stored beside it is what makes the cast
// back to a record type valid. An entry does not own its record: erasing it only ends the handle,
// and deleting the record is a separate step.
struct HandleEntry { HandleKind kind; void* record; };
struct KitState
{
    std::unordered_map<uintptr_t, HandleEntry> handles;
    // Starts at 1 so that no handle comes out as 0. The kit uses 0 to mark a record without a
    // handle, such as an idle channel slot.
    uintptr_t nextHandle = 1;
    KitSettings settings;
};
KitState g_Kit;

}

// The lock is recursive because public calls hold it while they call NewHandle or DropHandle,
// which take it again, and because a thread that called lockDSP must still be able to make other
// kit calls.
std::recursive_mutex& KitLock() { static std::recursive_mutex lock; return lock; }

uintptr_t NewHandle(HandleKind kind, void* record)
{
    Guard guard(KitLock());
    // The shift leaves the low four bits clear: counter 1 gives handle 16, counter 2 gives 32. The
    // result is a table key shaped like an aligned pointer, not an address, so a handle must not
    // be dereferenced.
    uintptr_t value = (g_Kit.nextHandle++) << 4;
    g_Kit.handles[value] = HandleEntry{ kind, record };
    return value;
}

// Dropping a value that is not in the table does nothing. ReleaseEverything relies on this for
// groups and reverbs whose handle was already dropped and set to 0.
void DropHandle(uintptr_t handle)
{
    Guard guard(KitLock());
    g_Kit.handles.erase(handle);
}

// Takes no lock itself, so the caller must hold the kit lock, and keep holding it for as long as
// it uses the returned record.
void* Resolve(const void* handle, HandleKind kind)
{
    auto it = g_Kit.handles.find(reinterpret_cast<uintptr_t>(handle));
    // A live handle of the wrong kind is treated like an unknown one, so a DSP handle passed where
    // a group is expected gives null instead of a miscast record.
    if (it == g_Kit.handles.end() || it->second.kind != kind)
        return nullptr;
    return it->second.record;
}

// Lets the settings force a result for a named call. Callers test the result as a condition, so
// FMOD_OK means carry on and another code ends the call with that code. The hook runs with the kit
// lock held.
FMOD_RESULT CallHook(const char* call)
{
    return g_Kit.settings.callHook != nullptr ? g_Kit.settings.callHook(call) : FMOD_OK;
}

int SystemRec::OutputChannels() const
{
    // Indexed by the speaker mode's numeric value, so the entries must stay in enum order: mode 1
    // gives 1 channel, mode 5 gives 6 and mode 6 gives 8. setSpeakerMode's range check keeps the
    // index inside the table.
    static const int kChannels[FMOD_SPEAKERMODE_MAX] = { 2, 1, 2, 4, 5, 6, 8, 2 };
    return kChannels[speakerMode];
}
} // namespace Kit
} // namespace FMOD

// Returns string literals for every input, so the caller gets a non-null text that it must not
// free.
const char* FMOD_ErrorString(int result)
{
    switch (result)
    {
        case FMOD_OK: return "No errors.";
        case FMOD_ERR_ALREADYLOCKED: return "Tried to call lock a second time before unlock was called.";
        case FMOD_ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
        case FMOD_ERR_FILE_BAD: return "Error loading file.";
        case FMOD_ERR_FILE_COULDNOTSEEK: return "Couldn't perform seek operation.";
        case FMOD_ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
        case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
        case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
        case FMOD_ERR_INITIALIZED: return "Cannot call this command after System::init.";
        case FMOD_ERR_INTERNAL: return "An error occurred that wasn't supposed to.";
        case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
        case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
        case FMOD_ERR_INVALID_SPEAKER: return "An invalid speaker was passed to this function based on the current speaker mode.";
        case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
        case FMOD_ERR_NEEDS3D: return "Tried to call a command on a 2d sound when the command was meant for 3d sound.";
        case FMOD_ERR_NOTREADY: return "Operation could not be performed because specified sound is not ready.";
        case FMOD_ERR_OUTPUT_DRIVERCALL: return "A call to a standard soundcard driver failed.";
        case FMOD_ERR_OUTPUT_INIT: return "Error initializing output device.";
        case FMOD_ERR_UNINITIALIZED: return "This command failed because System::init was not called.";
        case FMOD_ERR_UNSUPPORTED: return "A command issued was not supported by this object.";
        default: break;
    }
    // Separates numbers outside the result enum from codes inside it that have no text of their
    // own above.
    if (result < 0 || result > FMOD_RESULT_LAST)
        return "Unknown error.";
    return "An error the kit reserves for a feature this platform does not have.";
}

namespace FMOD
{
using namespace FMOD::Kit;


// Replaces the settings as a whole. A new hook applies from the next call, but existing systems
// keep the output type and sample rate that System_Create copied into them.
void SetKitSettings(const KitSettings& settings) { Guard guard(KitLock()); g_Kit.settings = settings; }
// Gives a reference to the live settings, not a snapshot, so a later SetKitSettings shows through
// it.
const KitSettings& GetKitSettings() { return g_Kit.settings; }

FMOD_RESULT Debug_SetLevel(unsigned int) { return FMOD_OK; }

// Makes a system that is not yet initialized, so output, speaker mode, rate and buffer size can
// still be changed before init. The hook runs before the pointer check, and on failure the
// caller's pointer is left untouched.
FMOD_RESULT System_Create(System** system)
{
    Guard guard(KitLock());
    if (FMOD_RESULT hooked = CallHook("System_Create"))
        return hooked;
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemRec* rec = new SystemRec();
    rec->outputType = g_Kit.settings.defaultOutput;
    rec->sampleRate = g_Kit.settings.defaultSampleRate;
    rec->handle = NewHandle(kKindSystem, rec);
    *system = ToHandle<System>(rec->handle);
    return FMOD_OK;
}

// Resolves the system and runs the test hook; returns early with an error code.
#define KIT_SYSTEM(name)                                         \
    Guard guard(KitLock());                                      \
    SystemRec* s = As<SystemRec>(this, kKindSystem);             \
    if (s == nullptr)                                            \
        return FMOD_ERR_INVALID_HANDLE;                          \
    if (FMOD_RESULT hooked = CallHook(name))                     \
        return hooked

// Creates the output on first need, so that drivers can be listed and chosen before init. It does
// not start the output. The object is kept until setOutput, a failed init or close takes it away.
// The caller must hold the kit lock.
static Output& EnsureOutput(SystemRec& s)
{
    if (!s.output)
    {
        // Autodetect has no branch of its own: it ends in the SDL output, the same as an explicit
        // FMOD_OUTPUTTYPE_SDL2.
        if (s.outputType == FMOD_OUTPUTTYPE_NOSOUND)
            s.output = MakeNoSoundOutput();
        else if (s.outputType == FMOD_OUTPUTTYPE_BUFFER)
            s.output = MakeBufferOutput();
        else
            s.output = MakeSDLOutput();
    }
    return *s.output;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    KIT_SYSTEM("System::getNumDrivers");
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = EnsureOutput(*s).DriverCount();
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen)
{
    KIT_SYSTEM("System::getDriverInfo");
    Output& output = EnsureOutput(*s);
    if (id < 0 || id >= output.DriverCount() || name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // Cuts a long name to fit and still ends it with a zero: with namelen 4, "Speakers" becomes
    // "Spe". The call reports success in that case too.
    snprintf(name, static_cast<size_t>(namelen), "%s", output.DriverName(id).c_str());
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    KIT_SYSTEM("System::setOutput");
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    // Only the four types that EnsureOutput can serve are let through; without this check another
    // type would silently become the SDL output.
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND && output != FMOD_OUTPUTTYPE_BUFFER &&
        output != FMOD_OUTPUTTYPE_SDL2)
        return FMOD_ERR_INVALID_PARAM;
    s->outputType = output;
    // Drops an output made earlier by a driver query, since EnsureOutput would otherwise keep
    // returning the old type. The driver index goes back to 0 because it referred to the old
    // output's list.
    s->output.reset();
    s->driver = 0;
    return FMOD_OK;
}

// Reports the type as it was set, so autodetect is returned as autodetect and not as the output it
// led to.
FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    KIT_SYSTEM("System::getOutput");
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = s->outputType;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    KIT_SYSTEM("System::getDriver");
    if (driver == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *driver = s->driver;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    KIT_SYSTEM("System::setDriver");
    // Valid indexes run from 0 to the driver count less one, so with no drivers even 0 is refused.
    // The check may create the output, and the index is only stored here.
    if (driver < 0 || driver >= EnsureOutput(*s).DriverCount())
        return FMOD_ERR_INVALID_PARAM;
    s->driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, unsigned int* caps, int* minfrequency, int* maxfrequency, FMOD_SPEAKERMODE* mode)
{
    KIT_SYSTEM("System::getDriverCaps");
    Output& output = EnsureOutput(*s);
    if (id < 0 || id >= output.DriverCount())
        return FMOD_ERR_INVALID_PARAM;
    // The capability flags and the rate range are the same for every driver; the range matches
    // what setSoftwareFormat accepts. Only the speaker mode is asked of the output. Null pointers
    // are skipped.
    if (caps) *caps = 0;
    if (minfrequency) *minfrequency = 8000;
    if (maxfrequency) *maxfrequency = 192000;
    if (mode) *mode = output.DriverSpeakerMode(id);
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    KIT_SYSTEM("System::setSpeakerMode");
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    // This range check protects the table lookup in OutputChannels, which does no check of its
    // own.
    if (mode < 0 || mode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    s->speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    KIT_SYSTEM("System::getSpeakerMode");
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = s->speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    KIT_SYSTEM("System::setDSPBufferSize");
    const unsigned kLongestBuffer = 16384;
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    // Both limits are inclusive: 64 to 16384 frames and 2 to 16 buffers. The length is also the
    // block size of mixToBuffer, and refusing changes after init keeps it fixed while the system
    // runs.
    if (bufferlength < 64 || bufferlength > kLongestBuffer || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    s->bufferLength = bufferlength;
    s->bufferCount = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    KIT_SYSTEM("System::getDSPBufferSize");
    if (bufferlength) *bufferlength = s->bufferLength;
    if (numbuffers) *numbuffers = s->bufferCount;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate)
{
    KIT_SYSTEM("System::setSoftwareFormat");
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000)
        return FMOD_ERR_INVALID_PARAM;
    s->sampleRate = samplerate;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                      int* resamplemethod, int* bits)
{
    KIT_SYSTEM("System::getSoftwareFormat");
    // Only the rate and the output channel count depend on the system's settings; the other values
    // are constants. Each pointer may be null when its value is not wanted.
    if (samplerate) *samplerate = s->sampleRate;
    if (format) *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (numoutputchannels) *numoutputchannels = s->OutputChannels();
    if (maxinputchannels) *maxinputchannels = 6;
    if (resamplemethod) *resamplemethod = 1; // linear
    if (bits) *bits = 32;
    return FMOD_OK;
}

// Builds the channel slots and the master group, starts the output, then starts the stream thread.
// The lock is held throughout, so an output callback that fires early waits until init has
// finished or has been undone.
FMOD_RESULT System::init(int maxchannels, unsigned int, void*)
{
    KIT_SYSTEM("System::init");
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels <= 0 || maxchannels > kFMODVirtualChannelLimit)
        return FMOD_ERR_INVALID_PARAM;
    // The iOS output's record (extradriverdata) has no meaning on this platform.
    s->channels.assign(static_cast<size_t>(maxchannels), ChannelRec());
    s->clock = 0;
    s->master = new GroupRec();
    s->master->system = s;
    s->master->handle = NewHandle(kKindGroup, s->master);
    s->groups.push_back(s->master);
    // Set before Start, together with the channels, clock and master group, so the output is
    // started on a system that is already complete.
    s->initialized = true;
    FMOD_RESULT started = EnsureOutput(*s).Start(*s);
    if (started != FMOD_OK)
    {
        // Undoes the steps above so that the system is back in its state before init and can be
        // configured and initialized again. Dropping the output makes the next attempt begin with
        // a new one.
        s->initialized = false;
        DropHandle(s->master->handle);
        delete s->master;
        s->master = nullptr;
        // Nothing leaks here: createChannelGroup needs a master group, so the list holds just the
        // master that was deleted above.
        s->groups.clear();
        s->channels.clear();
        s->output.reset();
        return started;
    }
    // Comes last so that the failure path has no stream thread to stop.
    s->StartStreamThread();
    return started;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT unit)
{
    KIT_SYSTEM("System::setStreamBufferSize");
    if (filebuffersize == 0 || (unit != FMOD_TIMEUNIT_RAWBYTES && unit != FMOD_TIMEUNIT_PCMBYTES && unit != FMOD_TIMEUNIT_PCM &&
                                unit != FMOD_TIMEUNIT_MS))
        return FMOD_ERR_INVALID_PARAM;
    // Size and unit are stored as a pair without conversion, so 400 with FMOD_TIMEUNIT_MS means a
    // length of time and 65536 with FMOD_TIMEUNIT_RAWBYTES a byte count. Neither can be read
    // without the other.
    s->streamBufferSize = filebuffersize;
    s->streamBufferUnit = unit;
    return FMOD_OK;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* filebuffersize, FMOD_TIMEUNIT* unit)
{
    KIT_SYSTEM("System::getStreamBufferSize");
    if (filebuffersize) *filebuffersize = s->streamBufferSize;
    if (unit) *unit = s->streamBufferUnit;
    return FMOD_OK;
}

// A null callback turns notification off; update checks for it before calling.
FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    KIT_SYSTEM("System::setCallback");
    s->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    KIT_SYSTEM("System::set3DRolloffCallback");
    s->rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    KIT_SYSTEM("System::getMasterChannelGroup");
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The master group exists only between a successful init and close, so its absence is reported
    // as uninitialized.
    if (s->master == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    *group = ToHandle<ChannelGroup>(s->master->handle);
    return FMOD_OK;
}

// The name is ignored. The new group starts as a child of the master group, and addGroup can move
// it later.
FMOD_RESULT System::createChannelGroup(const char*, ChannelGroup** group)
{
    KIT_SYSTEM("System::createChannelGroup");
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (s->master == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    GroupRec* rec = new GroupRec();
    rec->system = s;
    rec->parent = s->master;
    // The tree is linked both ways, so parent and children must change together. The separate
    // groups list is what ReleaseEverything walks to delete the records.
    s->master->children.push_back(rec);
    rec->handle = NewHandle(kKindGroup, rec);
    s->groups.push_back(rec);
    *group = ToHandle<ChannelGroup>(rec->handle);
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    KIT_SYSTEM("System::set3DSettings");
    // The tests are written as negations so that NaN, for which every comparison is false, is
    // refused too. Doppler and rolloff may be 0; the distance factor must be above it.
    if (!(dopplerscale >= 0.0f) || !(distancefactor > 0.0f) || !(rolloffscale >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    s->dopplerScale = dopplerscale;
    s->distanceFactor = distancefactor;
    s->rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    KIT_SYSTEM("System::get3DSettings");
    if (dopplerscale) *dopplerscale = s->dopplerScale;
    if (distancefactor) *distancefactor = s->distanceFactor;
    if (rolloffscale) *rolloffscale = s->rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    KIT_SYSTEM("System::set3DListenerAttributes");
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    // A null vector leaves the stored one as it was, so a caller can update the position alone.
    if (pos) s->listenerPos = *pos;
    if (vel) s->listenerVel = *vel;
    if (forward) s->listenerForward = *forward;
    if (up) s->listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    KIT_SYSTEM("System::get3DListenerAttributes");
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos) *pos = s->listenerPos;
    if (vel) *vel = s->listenerVel;
    if (forward) *forward = s->listenerForward;
    if (up) *up = s->listenerUp;
    return FMOD_OK;
}

// On success the calling thread owns the kit lock and must give it back with unlockDSP on the same
// thread. On an error the lock is not kept, so there is nothing to undo.
FMOD_RESULT System::lockDSP()
{
    // Taken before the handle check and kept on success: the mixer waits until unlockDSP.
    KitLock().lock();
    if (As<SystemRec>(this, kKindSystem) == nullptr)
    {
        KitLock().unlock();
        return FMOD_ERR_INVALID_HANDLE;
    }
    if (FMOD_RESULT hooked = CallHook("System::lockDSP"))
    {
        KitLock().unlock();
        return hooked;
    }
    return FMOD_OK;
}

// Needs an earlier successful lockDSP on this thread. The inner scope takes the lock once more for
// the handle check and releases it: the count goes from 1 to 2 and back to 1. The unlock after it
// gives up the one lockDSP kept.
FMOD_RESULT System::unlockDSP()
{
    {
        Guard guard(KitLock());
        if (As<SystemRec>(this, kKindSystem) == nullptr)
            return FMOD_ERR_INVALID_HANDLE;
    }
    KitLock().unlock();
    return FMOD_OK;
}

// Splits the 64-bit clock into two halves: a clock of 4294967301 gives hi 1 and lo 5. Both are
// read under one lock, so they belong to the same moment.
FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    KIT_SYSTEM("System::getDSPClock");
    if (hi == nullptr || lo == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *hi = static_cast<unsigned>(s->clock >> 32);
    *lo = static_cast<unsigned>(s->clock & 0xffffffffu);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* playing)
{
    KIT_SYSTEM("System::getChannelsPlaying");
    if (playing == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    int count = 0;
    // A slot with handle 0 is idle, so counting nonzero handles counts the channels in use.
    for (const ChannelRec& channel : s->channels)
        count += channel.handle != 0 ? 1 : 0;
    *playing = count;
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    {
        KIT_SYSTEM("System::update");
        // The output is asked even when no callback is set. It can be missing here, since it is
        // created only on first need.
        if (s->output && s->output->TakeDeviceListChange())
            callback = s->callback;
    }
    // Outside the lock: the engine's callback calls back into the kit from the main thread.
    if (callback != nullptr)
        callback(this, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    return FMOD_OK;
}

// Deletes everything the system owns. The caller must hold the kit lock and must already have
// stopped the output and the stream thread.
static void ReleaseEverything(SystemRec& s)
{
    // Channels are stopped first, while the groups, units and sounds they may refer to still
    // exist.
    for (ChannelRec& channel : s.channels)
        if (channel.handle != 0)
            s.StopChannel(channel);
    for (SoundRec* sound : s.sounds) { DropHandle(sound->handle); delete sound; }
    for (DSPRec* dsp : s.dsps) { DropHandle(dsp->handle); delete dsp; }
    // The master group is in this list as well, so it is deleted here and s.master only needs
    // clearing below.
    for (GroupRec* group : s.groups) { DropHandle(group->handle); delete group; }
    for (ReverbRec* reverb : s.reverbs) { DropHandle(reverb->handle); delete reverb; }
    s.sounds.clear();
    s.dsps.clear();
    s.groups.clear();
    s.reverbs.clear();
    s.channels.clear();
    s.master = nullptr;
}

// Shuts down in steps because the lock must be free while threads are stopped: mark closed and
// take the output, stop it, stop the stream thread, then delete the records. The system itself
// survives and can be initialized again.
FMOD_RESULT System::close()
{
    // Declared outside the locked scopes so that the output object is destroyed after the last
    // guard has let go of the lock.
    std::unique_ptr<Output> output;
    {
        KIT_SYSTEM("System::close");
        // Closing a system that is not initialized succeeds, which lets release work on one that
        // never reached init.
        if (!s->initialized)
            return FMOD_OK;
        // Cleared before the lock is given up, so that calls which need an initialized system,
        // such as mixToBuffer and createDSP, are refused during the rest of the shut-down.
        s->initialized = false;
        output = std::move(s->output);
    }
    if (output)
        output->Stop();
    SystemRec* rec = nullptr;
    {
        Guard guard(KitLock());
        // Looked up again because the lock was free during Stop, and another thread may have
        // released the system meanwhile.
        rec = As<SystemRec>(this, kKindSystem);
    }
    if (rec == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // Done before ReleaseEverything, which deletes the sounds, and like Stop without holding the
    // lock.
    rec->StopStreamThread();
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    ReleaseEverything(*s);
    s->clock = 0;
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    // If close fails, for example because the hook refuses it, the system stays alive and its
    // handle remains valid.
    FMOD_RESULT closed = close();
    if (closed != FMOD_OK)
        return closed;
    Guard guard(KitLock());
    SystemRec* s = As<SystemRec>(this, kKindSystem);
    if (s == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    DropHandle(s->handle);
    delete s;
    return FMOD_OK;
}

// Renders on the caller's thread, for the buffer output only. The caller's array must hold frames
// times OutputChannels floats, interleaving included.
FMOD_RESULT System::mixToBuffer(float* out, unsigned int frames)
{
    unsigned block = 1;
    size_t outChannels = 0;
    uintptr_t handle = 0;
    {
        KIT_SYSTEM("System::mixToBuffer");
        if (!s->initialized)
            return FMOD_ERR_UNINITIALIZED;
        if (s->outputType != FMOD_OUTPUTTYPE_BUFFER)
            return FMOD_ERR_UNSUPPORTED;
        if (out == nullptr && frames != 0)
            return FMOD_ERR_INVALID_PARAM;
        // At least 1, because a block of 0 would keep the loop below from advancing.
        block = std::max(1u, s->bufferLength);
        outChannels = static_cast<size_t>(s->OutputChannels());
        // The loop works from the handle, not the record pointer, because the lock is free between
        // blocks and the record could go away.
        handle = s->handle;
    }
    // Block by block, each after the streams were topped up on this thread (without the lock).
    for (unsigned done = 0; done < frames;)
    {
        // The last block may be short: 2500 frames with a block of 1024 are mixed as 1024, 1024
        // and 452.
        const unsigned n = std::min(frames - done, block);
        FillStreamsForRender(handle);
        Guard guard(KitLock());
        SystemRec* s = As<SystemRec>(this, kKindSystem);
        // If the system is released midway the call fails, but the blocks mixed before that are
        // already in the caller's array.
        if (s == nullptr)
            return FMOD_ERR_INVALID_HANDLE;
        // The offset counts floats, not frames: after 1024 frames of 6 channels, writing goes on
        // at element 6144. The cast makes the product a size_t, so it does not wrap at 32 bits.
        s->Mix(out + static_cast<size_t>(done) * outChannels, n);
        done += n;
    }
    return FMOD_OK;
}
} // namespace FMOD
