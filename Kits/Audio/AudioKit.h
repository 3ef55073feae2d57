#pragma once
// The audio kit's whole interface: the system, channels, groups, sounds, DSP units, reverbs.
#include <cstdint>

// The audio kit: a sound system over our own software mixer. Mixing is 32-bit float at the
// output rate through a tree of channel groups, each with a chain of DSP units; a 64-bit mixer
// clock counts output frames and lets channels start on an exact frame. Outputs: SDL2 audio
// (its callback thread mixes), no sound (a thread of the kit keeps the clock moving) and
// render-to-buffer (the caller mixes N frames on its own thread; deterministic).
//
// Handles are opaque values, never pointers to live memory: every call looks its handle up
// first, so a null, released or ended handle answers FMOD_ERR_INVALID_HANDLE and a stale channel
// handle never reaches a channel that was started after it. All state is guarded by one
// recursive kit lock, the mixer lock (System::lockDSP), which the mixer holds for each block.
// No SDL type appears here.

enum FMOD_RESULT : int
{
    FMOD_OK = 0,
    FMOD_ERR_ALREADYLOCKED = 1,
    FMOD_ERR_CHANNEL_ALLOC = 3,
    FMOD_ERR_FILE_BAD = 13,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,   // a seek is not possible
    FMOD_ERR_FILE_EOF = 22,            // end of file before the requested bytes
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,              // unsupported file or audio format
    FMOD_ERR_INITIALIZED = 32,
    FMOD_ERR_INTERNAL = 33,
    FMOD_ERR_INVALID_HANDLE = 36,      // null, closed, released, ended or stolen
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_INVALID_SPEAKER = 39,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NEEDS3D = 46,
    FMOD_ERR_NOTREADY = 54,            // a stream is not ready yet
    FMOD_ERR_OUTPUT_DRIVERCALL = 62,
    FMOD_ERR_OUTPUT_INIT = 64,
    FMOD_ERR_UNINITIALIZED = 84,
    FMOD_ERR_UNSUPPORTED = 85,
    FMOD_RESULT_LAST = 95
};

// The kit's text for a result code; codes above 95 (and negative ones) give "Unknown error.".
const char* FMOD_ErrorString(int result);

// Mode bits of sounds and channels.
typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_LOOP_BIDI = 0x4;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
constexpr FMOD_MODE FMOD_OPENRAW = 0x1000;
constexpr FMOD_MODE FMOD_MPEGSEARCH = 0x8000;
constexpr FMOD_MODE FMOD_IGNORETAGS = 0x2000000;
constexpr FMOD_MODE FMOD_3D_LOGROLLOFF = 0x100000;
constexpr FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x200000;
constexpr FMOD_MODE FMOD_3D_CUSTOMROLLOFF = 0x4000000;
constexpr FMOD_MODE kFMODLoopMask = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
constexpr FMOD_MODE kFMODRolloffMask = FMOD_3D_LOGROLLOFF | FMOD_3D_LINEARROLLOFF | FMOD_3D_CUSTOMROLLOFF;

enum FMOD_OUTPUTTYPE : int
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0, // SDL2 audio
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_BUFFER = 3,     // render-to-buffer: System::mixToBuffer
    FMOD_OUTPUTTYPE_SDL2 = 4
};

enum FMOD_SPEAKERMODE : int
{
    FMOD_SPEAKERMODE_RAW = 0, FMOD_SPEAKERMODE_MONO = 1, FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3, FMOD_SPEAKERMODE_SURROUND = 4, FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6, FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7, FMOD_SPEAKERMODE_MAX = 8
};

enum FMOD_SOUND_FORMAT : int { FMOD_SOUND_FORMAT_NONE = 0, FMOD_SOUND_FORMAT_PCM8 = 1, FMOD_SOUND_FORMAT_PCM16 = 2,
                               FMOD_SOUND_FORMAT_PCM24 = 3, FMOD_SOUND_FORMAT_PCM32 = 4, FMOD_SOUND_FORMAT_PCMFLOAT = 5 };
// Sounds from memory are decoded through libsndfile: WAV, AIFF, Ogg Vorbis, MPEG audio and raw
// PCM. The other types answer FMOD_ERR_FORMAT when suggested.
enum FMOD_SOUND_TYPE : int { FMOD_SOUND_TYPE_UNKNOWN = 0, FMOD_SOUND_TYPE_AIFF = 2, FMOD_SOUND_TYPE_GCADPCM = 9,
                             FMOD_SOUND_TYPE_IT = 10, FMOD_SOUND_TYPE_MOD = 12, FMOD_SOUND_TYPE_MPEG = 13,
                             FMOD_SOUND_TYPE_OGGVORBIS = 14, FMOD_SOUND_TYPE_RAW = 16, FMOD_SOUND_TYPE_S3M = 17,
                             FMOD_SOUND_TYPE_USER = 19, FMOD_SOUND_TYPE_WAV = 20, FMOD_SOUND_TYPE_XM = 21,
                             FMOD_SOUND_TYPE_XMA = 22, FMOD_SOUND_TYPE_AUDIOQUEUE = 24 };
enum FMOD_TIMEUNIT : unsigned { FMOD_TIMEUNIT_MS = 1, FMOD_TIMEUNIT_PCM = 2, FMOD_TIMEUNIT_PCMBYTES = 4,
                                FMOD_TIMEUNIT_RAWBYTES = 8 };
enum FMOD_DELAYTYPE : int { FMOD_DELAYTYPE_DSPCLOCK_START = 1, FMOD_DELAYTYPE_DSPCLOCK_END = 2 };
enum FMOD_SYSTEM_CALLBACKTYPE : int { FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0 };
// The SFX reverb takes fourteen parameters by index: dry level, room, room HF (millibels), decay
// time (s), decay HF ratio, reflections (mB), reflections delay (s), reverb (mB), reverb delay
// (s), diffusion, density (percent), HF reference (Hz), room LF (mB), LF reference (Hz).
enum FMOD_DSP_TYPE : int { FMOD_DSP_TYPE_MIXER = 1, FMOD_DSP_TYPE_GAIN = 2, FMOD_DSP_TYPE_SFXREVERB = 17 };
constexpr int FMOD_CHANNEL_FREE = -1;
constexpr int kFMODVirtualChannelLimit = 4093;
constexpr int kFMODMaxOutputChannels = 8;

struct FMOD_VECTOR { float x, y, z; };

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class Reverb;
}
struct FMOD_DSP_STATE { FMOD::DSP* instance; void* plugindata; };

typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
// Attenuation (0..1) of a custom roll-off channel at a distance; runs on the mixer thread.
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD::Channel* channel, float distance);
// Fills datalen bytes of sound data; stream sounds call it on the stream thread.
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD::Sound* sound, void* data, unsigned int datalen);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD::Sound* sound, int subsound, unsigned int position, FMOD_TIMEUNIT unit);
// File callbacks: a sound whose record has an open callback reads its encoded bytes through
// them instead of from memory or a path; the name is handed to open unchanged. Read answers
// FMOD_ERR_FILE_EOF once fewer bytes than asked were left.
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
// A DSP unit's block: length frames of interleaved float, in place of in, into out.
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                                             int inchannels, int outchannels);

struct FMOD_CREATESOUNDEXINFO
{
    int cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    unsigned int length = 0;              // bytes of the memory data; frames*size for user sounds
    unsigned int fileoffset = 0;
    int numchannels = 0;
    int defaultfrequency = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    unsigned int decodebuffersize = 0;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback = nullptr;
    FMOD_SOUND_TYPE suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    void* userdata = nullptr;
    unsigned int audioqueuepolicy = 0;    // accepted; this platform decodes in software
    FMOD_FILE_OPENCALLBACK useropen = nullptr;
    FMOD_FILE_CLOSECALLBACK userclose = nullptr;
    FMOD_FILE_READCALLBACK userread = nullptr;
    FMOD_FILE_SEEKCALLBACK userseek = nullptr;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32] = {};
    int channels = 0;
    FMOD_DSP_READCALLBACK read = nullptr;
    void* userdata = nullptr;
};

// The iOS output's record; accepted by System::init and ignored on this platform.
struct FMOD_IPHONE_EXTRADRIVERDATA
{
    int32_t sessionCategory = 0;
    bool forceSpeakerOutput = false;
    bool forceMixWithOthers = false;
};

// The 3D reverb property block: twenty 4-byte members in this order.
struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};
static_assert(sizeof(FMOD_REVERB_PROPERTIES) == 80, "twenty 4-byte members");

namespace FMOD
{
FMOD_RESULT System_Create(System** system);
FMOD_RESULT Debug_SetLevel(unsigned int level);

class System
{
public:
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT getDriverInfo(int id, char* name, int namelen);
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriverCaps(int id, unsigned int* caps, int* minfrequency, int* maxfrequency, FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    // Before init: the output rate (8000 to 192000).
    FMOD_RESULT setSoftwareFormat(int samplerate);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                  int* resamplemethod, int* bits);
    FMOD_RESULT init(int maxchannels, unsigned int flags, void* extradriverdata);
    FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT unit);
    FMOD_RESULT getStreamBufferSize(unsigned int* filebuffersize, FMOD_TIMEUNIT* unit);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    // Only listener 0 is mixed.
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward,
                                        const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up);
    FMOD_RESULT lockDSP();
    FMOD_RESULT unlockDSP();
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT playSound(int channelid, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(int channelid, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT getChannelsPlaying(int* channels);
    // Main thread, once per frame: delivers device-list changes to the system callback.
    FMOD_RESULT update();
    // Stops everything, releases sounds, groups and units, closes the output; the handle stays.
    FMOD_RESULT close();
    FMOD_RESULT release();
    // Render-to-buffer output: mixes frames frames of interleaved float into out (frames x
    // output channels) on the calling thread.
    FMOD_RESULT mixToBuffer(float* out, unsigned int frames);
};

class Channel
{
public:
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT isPlaying(bool* isplaying);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT stop();
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int delayhi, unsigned int delaylo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* delayhi, unsigned int* delaylo);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Negative frequencies play backwards.
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    // 0 most important, 256 least.
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT get3DSpread(float* angle);
    FMOD_RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    FMOD_RESULT getCurrentSound(Sound** sound);
};

class ChannelGroup
{
public:
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT addGroup(ChannelGroup* group);
    // Adds the unit at the head of the group's chain: it runs first.
    FMOD_RESULT addDSP(DSP* dsp);
    FMOD_RESULT release();
};

class Sound
{
public:
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);
    // Byte access to a sample sound's PCM data in its own format (not for streams). A
    // compressed sample hands out its range decoded; what is written there is not kept.
    FMOD_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2);
    FMOD_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    // Returns after a read callback of the sound that runs on the stream thread has returned;
    // not to be called while holding lockDSP.
    FMOD_RESULT release();
    FMOD_RESULT getMemoryInfo(unsigned int* bytes);
    // How full a stream's buffer is (0 to 100; samples: 100) and whether a playing stream has
    // run dry; an ended stream counts as full.
    FMOD_RESULT getBufferState(unsigned int* percentbuffered, bool* starving);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT setUserData(void* userdata);
};

class DSP
{
public:
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value);
    // Takes the unit out of the chain it is in.
    FMOD_RESULT remove();
    FMOD_RESULT release();
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT setUserData(void* userdata);
};

// 3D reverbs keep their settings (position, distances, properties, active); the mixer does
// not apply them.
class Reverb
{
public:
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT release();
};

// Process-wide settings for systems created afterwards: the output a new system starts with,
// the driver list of the buffer and no-sound outputs, and a test hook that sees every System
// call by name before it runs and may fail it (a non-zero answer is returned instead).
struct KitSettings
{
    FMOD_OUTPUTTYPE defaultOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    // The output rate a new system starts with (setSoftwareFormat changes it before init).
    int defaultSampleRate = 44100;
    int bufferDriverCount = 1;
    FMOD_SPEAKERMODE bufferDriverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    FMOD_RESULT (*callHook)(const char* call) = nullptr;
};
void SetKitSettings(const KitSettings& settings);
const KitSettings& GetKitSettings();
} // namespace FMOD
