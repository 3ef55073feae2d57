#pragma once
// The audio kit's private records, shared by its source files. Everything here is guarded by
// the kit lock (KitLock()).
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Kits/Audio/AudioKit.h"

namespace FMOD
{
namespace Kit
{
std::recursive_mutex& KitLock();
typedef std::lock_guard<std::recursive_mutex> Guard;

enum HandleKind : uint8_t { kKindSystem = 1, kKindSound, kKindChannel, kKindGroup, kKindDSP, kKindReverb };

struct SystemRec;
struct DecodedSound;
class PieceDecoder;

// A frame's sample of interleaved PCM in format, as a float.
float SampleOf(FMOD_SOUND_FORMAT format, const uint8_t* data, int channels, unsigned frame, int channel);

// A compressed sample's decoding place for one channel: the channel plays from the window,
// decoded from the sound's encoded bytes as it moves.
struct CompressedCursor
{
    std::unique_ptr<PieceDecoder> decoder;
    std::vector<uint8_t> window;
    unsigned windowStart = 0, windowFrames = 0;
    ~CompressedCursor();
};

struct SoundRec
{
    uintptr_t handle = 0;
    SystemRec* system = nullptr;
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_USER;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int channels = 1;
    float frequency = 44100.0f, volume = 1.0f, pan = 0.0f;
    int priority = 128;
    unsigned frames = 0;
    std::vector<uint8_t> data;         // sample sounds: frames x channels in the sound's format
    // Compressed samples and encoded streams keep their encoded bytes and decode as they play;
    // a compressed sample also keeps its first frames decoded (head), so a loop's wrap to the
    // start decodes nothing.
    bool compressed = false;
    std::shared_ptr<const std::vector<uint8_t>> encoded;
    FMOD_CREATESOUNDEXINFO encodedInfo;  // the raw layout and suggested type the bytes opened with
    std::vector<uint8_t> head;
    unsigned headFrames = 0;
    // An encoded stream's decoder, used by the stream thread only (also while it is unlocked).
    std::shared_ptr<PieceDecoder> streamDecoder;
    // A compressed sample locked for byte access: the locked range decoded.
    std::vector<uint8_t> lockBuffer;
    void* userdata = nullptr;
    bool locked = false;
    // Streams: the stream thread fills the ring from the read callback.
    bool stream = false;
    FMOD_SOUND_PCMREADCALLBACK read = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK setPosition = nullptr;
    std::vector<float> ring;           // ringFrames x channels
    unsigned ringFrames = 0;
    uint64_t ringWritten = 0, ringRead = 0; // frames
    bool streamEnded = false;
    // Set by release: the stream thread starts no further read of the sound.
    bool releasing = false;
    float Sample(unsigned frame, int channel) const;
};

struct DSPRec
{
    uintptr_t handle = 0;
    SystemRec* system = nullptr;
    FMOD_DSP_DESCRIPTION description;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_MIXER;
    bool bypass = false;
    float parameters[16] = {};
    void* userdata = nullptr;
    struct GroupRec* owner = nullptr;
    struct ChannelRec* playing = nullptr; // a unit played as a channel (playDSP)
    FMOD_DSP_STATE state{};
    std::vector<float> reverbLines;    // the SFX reverb's delay lines, made on first use
    std::vector<unsigned> reverbAt;
    int reverbChannels = 0;
};

struct GroupRec
{
    uintptr_t handle = 0;
    SystemRec* system = nullptr;
    float volume = 1.0f;
    GroupRec* parent = nullptr;
    std::vector<GroupRec*> children;
    std::vector<DSPRec*> chain;        // head first
    std::vector<float> buffer;
};

struct ChannelRec
{
    uintptr_t handle = 0;              // 0: the slot is free
    SoundRec* sound = nullptr;
    DSPRec* dsp = nullptr;
    GroupRec* group = nullptr;
    void* userdata = nullptr;
    FMOD_MODE mode = 0;
    bool paused = false, mute = false;
    float volume = 1.0f, frequency = 44100.0f, pan = 0.0f;
    int priority = 128;
    double position = 0.0;             // frames into the sound
    uint64_t startClock = 0, endClock = 0; // 0: none
    FMOD_VECTOR pos{}, vel{};
    float minDistance = 1.0f, maxDistance = 10000.0f, dopplerLevel = 1.0f, panLevel = 1.0f, spread = 0.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    FMOD_VECTOR coneOrientation{0, 0, 1};
    std::shared_ptr<CompressedCursor> cursor; // a compressed sample's place, made on first mix
};

struct ReverbRec
{
    uintptr_t handle = 0;
    FMOD_REVERB_PROPERTIES properties{};
    FMOD_VECTOR position{};
    float minDistance = 0, maxDistance = 0;
    bool active = true;
};

class Output
{
public:
    virtual ~Output() {}
    virtual int DriverCount() = 0;
    virtual std::string DriverName(int index) = 0;
    virtual FMOD_SPEAKERMODE DriverSpeakerMode(int index) = 0;
    // Starts delivering; the system is mixed from the output's own thread, if it has one.
    virtual FMOD_RESULT Start(SystemRec& system) = 0;
    // Called without the kit lock: a callback thread may be waiting for it.
    virtual void Stop() = 0;
    // Device-list changes seen since the last call (main thread).
    virtual bool TakeDeviceListChange() { return false; }
};
std::unique_ptr<Output> MakeNoSoundOutput();
std::unique_ptr<Output> MakeBufferOutput();
std::unique_ptr<Output> MakeSDLOutput();

struct SystemRec
{
    uintptr_t handle = 0;
    FMOD_OUTPUTTYPE outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    std::unique_ptr<Output> output;
    bool initialized = false;
    int driver = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned bufferLength = 1024;
    int bufferCount = 4;
    int sampleRate = 44100;
    unsigned streamBufferSize = 16384;
    FMOD_TIMEUNIT streamBufferUnit = FMOD_TIMEUNIT_RAWBYTES;
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloff = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPos{}, listenerVel{}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    uint64_t clock = 0;                // output frames mixed since init
    uint32_t nextGeneration = 1;
    GroupRec* master = nullptr;
    std::vector<GroupRec*> groups;
    std::vector<SoundRec*> sounds;
    std::vector<DSPRec*> dsps;
    std::vector<ReverbRec*> reverbs;
    std::vector<ChannelRec> channels;  // the virtual channels
    std::vector<float> scratch;
    // The stream thread.
    std::thread streamThread;
    std::condition_variable_any streamWake;
    bool streamStop = false;
    std::thread::id streamThreadID;
    // The handle of the sound whose read callback runs (unlocked) on the stream thread, 0 for
    // none; release waits for it, so the callback never outlives what its sound's user data
    // names.
    std::atomic<uintptr_t> readingSound{ 0 };
    // Held across one stream fill, read callback included, by whoever fills (the stream thread,
    // or a render-to-buffer mix on its caller's thread): a user read callback has a position of
    // its own and must never run twice at once. Taken before the kit lock, or tried while
    // holding it (the stream thread), never waited for while holding it.
    std::mutex streamFill;

    int OutputChannels() const;
    // Mixes frames into out (interleaved, OutputChannels() wide) and advances the clock.
    void Mix(float* out, unsigned frames);
    void StopChannel(ChannelRec& channel);
    void StartStreamThread();
    void StopStreamThread();
};

// Render-to-buffer: fills every playing stream's ring on the calling thread, which must not hold
// the kit lock (the read callbacks run without it).
void FillStreamsForRender(uintptr_t systemHandle);

// Handles: values that map to records in one table; a value is never given out twice.
uintptr_t NewHandle(HandleKind kind, void* record);
void DropHandle(uintptr_t handle);
void* Resolve(const void* handle, HandleKind kind);
template<class T> T* As(const void* handle, HandleKind kind) { return static_cast<T*>(Resolve(handle, kind)); }
template<class H> H* ToHandle(uintptr_t value) { return reinterpret_cast<H*>(value); }

FMOD_RESULT CallHook(const char* call);
// Bytes per sample of a PCM format; 0 for formats the kit does not take.
inline int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return 1;
        case FMOD_SOUND_FORMAT_PCM16: return 2;
        case FMOD_SOUND_FORMAT_PCM24: return 3;
        case FMOD_SOUND_FORMAT_PCM32: return 4;
        case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
        default: return 0;
    }
}
inline bool Finite(float v) { return std::isfinite(v); }
// An out-parameter the caller must give.
#define KIT_OUT(pointer) \
    if ((pointer) == nullptr) \
    return FMOD_ERR_INVALID_PARAM
void FillStreams(SystemRec& system);

// An encoded sound decoded whole: interleaved frames in format.
struct DecodedSound
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int frequency = 0;
    unsigned frames = 0;
    std::vector<uint8_t> data;
};
// Decodes size bytes at data through libsndfile (memory only, never past size). Raw PCM
// takes its layout from the record; suggested types libsndfile cannot decode answer
// FMOD_ERR_FORMAT. Output larger than maxBytes answers FMOD_ERR_MEMORY.
FMOD_RESULT DecodeMemory(const uint8_t* data, size_t size, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO& info,
                         size_t maxBytes, DecodedSound& out);
// Decodes encoded bytes in pieces, from any frame: forward by decoding, backward by opening
// again (or by seeking, for PCM files, where a seek is exact), so every piece holds exactly
// the samples a whole decode gives. One user at a time.
class PieceDecoder
{
public:
    static std::unique_ptr<PieceDecoder> Open(std::shared_ptr<const std::vector<uint8_t>> bytes, FMOD_MODE mode,
                                              const FMOD_CREATESOUNDEXINFO& info);
    ~PieceDecoder();
    // Replaces out.data with up to count frames from frame on, in the kept format; the frames
    // decoded (fewer at the end or on an error).
    unsigned Read(unsigned frame, unsigned count, DecodedSound& out);
    FMOD_SOUND_FORMAT Format() const { return m_Format; }
    int Channels() const { return m_Channels; }
private:
    PieceDecoder();
    bool Reopen();
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    FMOD_MODE m_Mode = 0;
    FMOD_CREATESOUNDEXINFO m_Info;
    struct State;
    std::unique_ptr<State> m_State;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_NONE;
    int m_Channels = 0;
    bool m_ExactSeek = false;
    unsigned m_At = 0;
};
FMOD_RESULT CreateDecodedSound(SystemRec& system, const char* name_or_data, FMOD_MODE mode,
                               const FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
} // namespace Kit
} // namespace FMOD
