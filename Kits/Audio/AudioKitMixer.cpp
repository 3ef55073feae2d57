// The software mixer and the stream thread.
//
// A block (at most the DSP buffer length) is mixed under the kit lock: every live channel adds
// its samples into its group's buffer, starting on the exact frame its start clock names; then
// the group tree is folded bottom-up, each group running its DSP chain head first and scaling
// by its volume, into the master group's buffer, which is the output. 3D channels compute their
// gain, pan and doppler once per block against listener 0. The clock counts the frames mixed.
//
// The stream thread keeps each playing stream sound's ring filled from its read callback; the
// callback runs without the kit lock (it may be engine code that takes locks of its own), and
// what it delivered is dropped when the sound was seeked meanwhile; releasing the sound waits
// for a callback in flight.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
namespace Kit
{
namespace
{
const float kSpeedOfSound = 340.0f;

struct BlockParams
{
    float gain = 1.0f, pan = 0.0f, step = 1.0f;
};

FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float Attenuation(SystemRec& s, ChannelRec& c, float distance)
{
    if ((c.mode & FMOD_3D_CUSTOMROLLOFF) != 0)
    {
        if (s.rolloff == nullptr)
            return 1.0f;
        const float value = s.rolloff(ToHandle<Channel>(c.handle), distance);
        return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    }
    const float d = std::min(distance, c.maxDistance);
    if (d <= c.minDistance)
        return 1.0f;
    if ((c.mode & FMOD_3D_LINEARROLLOFF) != 0)
        return c.maxDistance > c.minDistance ? (c.maxDistance - d) / (c.maxDistance - c.minDistance) : 1.0f;
    return c.minDistance / (c.minDistance + s.rolloffScale * (d - c.minDistance));
}

BlockParams Params(SystemRec& s, ChannelRec& c)
{
    BlockParams p;
    p.gain = c.mute ? 0.0f : c.volume;
    p.pan = c.pan;
    const float rate = c.sound != nullptr ? c.frequency : 0.0f;
    p.step = rate / static_cast<float>(s.sampleRate);
    if ((c.mode & FMOD_3D) == 0)
        return p;
    const FMOD_VECTOR offset = Sub(c.pos, s.listenerPos);
    const float distance = std::sqrt(Dot(offset, offset));
    const float level = c.panLevel;
    const float attenuation = Attenuation(s, c, distance);
    float pan3D = 0.0f, doppler = 1.0f;
    if (distance > 1e-6f)
    {
        const FMOD_VECTOR dir = { offset.x / distance, offset.y / distance, offset.z / distance };
        const FMOD_VECTOR right = Cross(s.listenerUp, s.listenerForward);
        const float rightLength = std::sqrt(Dot(right, right));
        if (rightLength > 1e-6f)
            pan3D = std::clamp(Dot(dir, right) / rightLength, -1.0f, 1.0f);
        pan3D *= std::clamp(1.0f - c.spread / 180.0f, -1.0f, 1.0f);
        // Source speed away from the listener, listener speed toward the source.
        const float scale = c.dopplerLevel * s.dopplerScale;
        const float c0 = kSpeedOfSound * s.distanceFactor;
        const float away = Dot(c.vel, dir) * scale, toward = Dot(s.listenerVel, dir) * scale;
        doppler = std::clamp((c0 + toward) / std::max(c0 + away, c0 * 0.1f), 0.1f, 10.0f);
    }
    p.gain *= 1.0f + (attenuation - 1.0f) * level;
    p.pan = p.pan * (1.0f - level) + pan3D * level;
    p.step *= 1.0f + (doppler - 1.0f) * level;
    return p;
}

// Gain of source channel k into output channel o.
float Route(int sourceChannels, int outputChannels, int k, int o, const BlockParams& p)
{
    if (outputChannels == 1)
        return p.gain / static_cast<float>(sourceChannels);
    const float left = std::min(1.0f, 1.0f - p.pan), right = std::min(1.0f, 1.0f + p.pan);
    if (sourceChannels == 1)
        return o == 0 ? p.gain * left : o == 1 ? p.gain * right : 0.0f;
    if (k == 0 && o == 0)
        return p.gain * left;
    if (k == 1 && o == 1)
        return p.gain * right;
    return k == o && k >= 2 ? p.gain : 0.0f;
}

// The sample of a sound at frame index (whole frames); false when a stream has not got it yet.
// A compressed sample's window moves to the frame: decoded from the channel's own decoder, so
// channels at different places never decode over each other.
const unsigned kWindowFrames = 4096;

bool FetchCompressed(const SoundRec& sound, ChannelRec& c, int64_t frame, int channel, float& value)
{
    if (frame < 0 || static_cast<uint64_t>(frame) >= sound.frames)
        return false;
    const unsigned at = static_cast<unsigned>(frame);
    if (at < sound.headFrames)
    {
        value = SampleOf(sound.format, sound.head.data(), sound.channels, at, channel);
        return true;
    }
    if (c.cursor == nullptr)
        c.cursor = std::make_shared<CompressedCursor>();
    CompressedCursor& cursor = *c.cursor;
    if (at < cursor.windowStart || at >= cursor.windowStart + cursor.windowFrames)
    {
        if (cursor.decoder == nullptr)
            cursor.decoder = PieceDecoder::Open(sound.encoded, sound.mode, sound.encodedInfo);
        const size_t frameBytes = static_cast<size_t>(BytesPerSample(sound.format)) * static_cast<size_t>(sound.channels);
        std::vector<uint8_t> last;
        if (cursor.windowFrames != 0 && at == cursor.windowStart + cursor.windowFrames && cursor.window.size() >= frameBytes)
            last.assign(cursor.window.end() - static_cast<std::ptrdiff_t>(frameBytes), cursor.window.end());
        cursor.windowStart = at;
        cursor.windowFrames = 0;
        cursor.window.clear();
        if (cursor.decoder == nullptr || cursor.decoder->Format() != sound.format || cursor.decoder->Channels() != sound.channels)
            return false;
        DecodedSound piece;
        cursor.windowFrames = cursor.decoder->Read(at, kWindowFrames, piece);
        cursor.window.swap(piece.data);
        if (cursor.windowFrames == 0)
            return false;
        // Moving on past the end keeps the old window's last frame in front: interpolation reads
        // frame and frame + 1 for each channel in turn, and going back one frame would make the
        // decoder start the file again.
        if (!last.empty())
        {
            cursor.window.insert(cursor.window.begin(), last.begin(), last.end());
            cursor.windowStart = at - 1;
            cursor.windowFrames += 1;
        }
    }
    value = SampleOf(sound.format, cursor.window.data(), sound.channels, at - cursor.windowStart, channel);
    return true;
}

bool Fetch(const SoundRec& sound, ChannelRec& c, int64_t frame, int channel, float& value)
{
    if (sound.compressed)
        return FetchCompressed(sound, c, frame, channel, value);
    if (sound.stream)
    {
        if (frame < 0 || static_cast<uint64_t>(frame) >= sound.ringWritten)
            return false;
        const size_t at = static_cast<size_t>(static_cast<uint64_t>(frame) % sound.ringFrames);
        value = sound.ring[at * static_cast<size_t>(sound.channels) + static_cast<size_t>(channel)];
        return true;
    }
    value = sound.Sample(static_cast<unsigned>(frame), channel);
    return true;
}

// The samples of a decoded sound in the formats sounds are mostly made of, read as SampleOf reads
// them, so the mixing loop below needs no call per sample.
struct ReadPcm8
{
    static float Read(const uint8_t* data, size_t index) { return static_cast<float>(static_cast<int8_t>(data[index])) / 128.0f; }
};
struct ReadPcm16
{
    static float Read(const uint8_t* data, size_t index)
    {
        int16_t v;
        memcpy(&v, &data[index * 2], 2);
        return static_cast<float>(v) / 32768.0f;
    }
};
struct ReadFloat
{
    static float Read(const uint8_t* data, size_t index)
    {
        float v;
        memcpy(&v, &data[index * 4], 4);
        return v;
    }
};

// A sample's play position past either end after a step: a looping sample wraps into
// [0, frames); one that does not loop ends (false).
inline bool WrapSamplePosition(double& position, double frames, bool loop)
{
    if (position >= frames)
    {
        if (!loop)
            return false;
        position = std::fmod(position, frames);
    }
    else if (position < 0.0)
    {
        if (!loop)
            return false;
        position = std::fmod(position, frames) + frames;
        if (position >= frames)
            position = 0.0;
    }
    return true;
}

// MixChannel's loop for a decoded sample (neither a stream nor compressed), whose every frame is
// at hand: the same steps and arithmetic, the samples read in place.
template<class Reader>
bool MixDecodedSample(const SoundRec& sound, ChannelRec& c, float* buffer, unsigned from, unsigned n, int outCh, uint64_t blockStart,
                      const float (&gains)[kFMODMaxOutputChannels][kFMODMaxOutputChannels], double step, bool loop)
{
    const uint8_t* data = sound.data.data();
    const size_t channels = static_cast<size_t>(sound.channels);
    const double frames = static_cast<double>(sound.frames);
    for (unsigned i = from; i < n; i++)
    {
        if (c.endClock != 0 && blockStart + i >= c.endClock)
            return false;
        const int64_t i0 = static_cast<int64_t>(std::floor(c.position));
        const float frac = static_cast<float>(c.position - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        if (i1 >= static_cast<int64_t>(sound.frames))
            i1 = loop ? 0 : i0;
        const size_t first = static_cast<size_t>(static_cast<unsigned>(i0)) * channels;
        const size_t second = static_cast<size_t>(static_cast<unsigned>(i1)) * channels;
        for (size_t k = 0; k < channels; k++)
        {
            const float a = Reader::Read(data, first + k);
            const float b = Reader::Read(data, second + k);
            const float v = a + (b - a) * frac;
            for (int o = 0; o < outCh; o++)
                buffer[i * outCh + o] += v * gains[k][o];
        }
        c.position += step;
        if (!WrapSamplePosition(c.position, frames, loop))
            return false;
    }
    return true;
}

// Mixes one channel into its group's buffer for frames [from, n) of the block; false when it ended.
bool MixChannel(SystemRec& s, ChannelRec& c, float* buffer, unsigned from, unsigned n, int outCh, uint64_t blockStart)
{
    const BlockParams p = Params(s, c);
    if (c.dsp != nullptr)
    {
        std::vector<float>& scratch = s.scratch;
        scratch.assign(static_cast<size_t>(n) * static_cast<size_t>(outCh), 0.0f);
        std::vector<float> silence(scratch.size(), 0.0f);
        if (!c.dsp->bypass)
            c.dsp->description.read(&c.dsp->state, silence.data(), scratch.data(), n - from, outCh, outCh);
        // The unit writes as many channels as the output has; each goes to its own output
        // channel, with the block's gain and pan (left and right) like a stereo sound.
        float gains[kFMODMaxOutputChannels];
        for (int o = 0; o < outCh; o++)
            gains[o] = Route(outCh, outCh, o, o, p);
        for (unsigned i = 0; i + from < n; i++)
            for (int o = 0; o < outCh; o++)
                buffer[(from + i) * outCh + o] += scratch[i * outCh + o] * gains[o];
        return true;
    }
    SoundRec& sound = *c.sound;
    if (sound.frames == 0 && !sound.stream)
        return false;
    const bool loop = (c.mode & FMOD_LOOP_NORMAL) != 0 || (c.mode & FMOD_LOOP_BIDI) != 0;
    const double frames = static_cast<double>(sound.frames);
    float gains[kFMODMaxOutputChannels][kFMODMaxOutputChannels];
    for (int k = 0; k < sound.channels; k++)
        for (int o = 0; o < outCh; o++)
            gains[k][o] = Route(sound.channels, outCh, k, o, p);
    const double step = sound.stream ? std::max(0.0f, p.step) : p.step;
    if (!sound.stream && !sound.compressed)
    {
        switch (sound.format)
        {
            case FMOD_SOUND_FORMAT_PCM8: return MixDecodedSample<ReadPcm8>(sound, c, buffer, from, n, outCh, blockStart, gains, step, loop);
            case FMOD_SOUND_FORMAT_PCM16: return MixDecodedSample<ReadPcm16>(sound, c, buffer, from, n, outCh, blockStart, gains, step, loop);
            case FMOD_SOUND_FORMAT_PCMFLOAT: return MixDecodedSample<ReadFloat>(sound, c, buffer, from, n, outCh, blockStart, gains, step, loop);
            default: break;
        }
    }
    for (unsigned i = from; i < n; i++)
    {
        if (c.endClock != 0 && blockStart + i >= c.endClock)
            return false;
        const int64_t i0 = static_cast<int64_t>(std::floor(c.position));
        const float frac = static_cast<float>(c.position - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        if (!sound.stream && i1 >= static_cast<int64_t>(sound.frames))
            i1 = loop ? 0 : i0;
        for (int k = 0; k < sound.channels; k++)
        {
            float a = 0.0f, b = 0.0f;
            if (!Fetch(sound, c, i0, k, a))
            {
                // A compressed sample whose bytes stop decoding ends like a sample at its end.
                if (sound.streamEnded || !sound.stream)
                    return false;
                return true; // starved: silence until the stream thread catches up
            }
            if (!Fetch(sound, c, i1, k, b))
                b = a;
            const float v = a + (b - a) * frac;
            for (int o = 0; o < outCh; o++)
                buffer[i * outCh + o] += v * gains[k][o];
        }
        c.position += step;
        if (sound.stream)
        {
            if (sound.frames > 0 && !loop && c.position >= frames)
                return false;
            continue;
        }
        if (!WrapSamplePosition(c.position, frames, loop))
            return false;
    }
    return true;
}

// Millibels to a linear gain; -10000 and below is silence.
float Millibels(float mB) { return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f); }

// The SFX reverb: the dry signal, one early reflection tap and a late tail of four damped
// feedback combs through one diffusing all-pass, per channel. Parameters by index as in
// AudioKit.h. The lines are sized for the longest settings, so no block allocates after the
// first.
void RunReverb(SystemRec& s, DSPRec& dsp, float* buffer, unsigned n, int outCh)
{
    static const unsigned kCombBase[4] = { 1116, 1188, 1277, 1356 };
    const float* p = dsp.parameters;
    const double rate = static_cast<double>(s.sampleRate);
    const unsigned pre = static_cast<unsigned>(0.45 * rate) + 2;
    unsigned combMax[4];
    for (int k = 0; k < 4; k++)
        combMax[k] = static_cast<unsigned>(kCombBase[k] * rate / 44100.0) + 1;
    const unsigned allpass = static_cast<unsigned>(556 * rate / 44100.0) + 1;
    const size_t perChannel = static_cast<size_t>(pre) + combMax[0] + combMax[1] + combMax[2] + combMax[3] + allpass + 4;
    if (dsp.reverbChannels != outCh)
    {
        dsp.reverbLines.assign(perChannel * static_cast<size_t>(outCh), 0.0f);
        dsp.reverbAt.assign(static_cast<size_t>(outCh) * 6, 0);
        dsp.reverbChannels = outCh;
    }
    const float dry = Millibels(p[0]);
    const float early = Millibels(p[1] + p[5]);
    const float late = Millibels(p[1] + p[7]) * 0.25f;
    const float decay = std::clamp(p[3], 0.1f, 20.0f);
    const float damping = p[4] < 1.0f ? (1.0f - std::clamp(p[4], 0.1f, 1.0f)) * 0.5f : 0.0f;
    const float diffusion = std::clamp(p[9], 0.0f, 100.0f) * 0.005f;
    const float density = 0.5f + 0.5f * std::clamp(p[10], 0.0f, 100.0f) / 100.0f;
    const unsigned earlyDelay = std::min(pre - 1, static_cast<unsigned>(std::clamp(p[6], 0.0f, 0.3f) * rate));
    const unsigned lateDelay = std::min(pre - 1, static_cast<unsigned>((std::clamp(p[6], 0.0f, 0.3f) + std::clamp(p[8], 0.0f, 0.1f)) * rate));
    unsigned combLength[4];
    float feedback[4];
    for (int k = 0; k < 4; k++)
    {
        combLength[k] = std::max(1u, static_cast<unsigned>(static_cast<float>(combMax[k] - 1) * density));
        feedback[k] = std::pow(10.0f, -3.0f * static_cast<float>(combLength[k]) / (decay * static_cast<float>(rate)));
    }
    for (int ch = 0; ch < outCh; ch++)
    {
        float* base = dsp.reverbLines.data() + perChannel * static_cast<size_t>(ch);
        unsigned* at = dsp.reverbAt.data() + static_cast<size_t>(ch) * 6;
        float* preLine = base;
        float* combs[4];
        combs[0] = preLine + pre;
        for (int k = 1; k < 4; k++)
            combs[k] = combs[k - 1] + combMax[k - 1];
        float* allpassLine = combs[3] + combMax[3];
        float* lowpass = allpassLine + allpass;
        for (unsigned i = 0; i < n; i++)
        {
            float& sample = buffer[static_cast<size_t>(i) * static_cast<size_t>(outCh) + static_cast<size_t>(ch)];
            const float in = sample;
            preLine[at[0]] = in;
            const float reflection = preLine[(at[0] + pre - earlyDelay) % pre];
            const float tailIn = preLine[(at[0] + pre - lateDelay) % pre];
            at[0] = (at[0] + 1) % pre;
            float tail = 0.0f;
            for (int k = 0; k < 4; k++)
            {
                unsigned& w = at[1 + k];
                if (w >= combLength[k])
                    w = 0;
                const float out = combs[k][w];
                lowpass[k] = out * (1.0f - damping) + lowpass[k] * damping;
                combs[k][w] = tailIn + lowpass[k] * feedback[k];
                w++;
                tail += out;
            }
            unsigned& a = at[5];
            const float delayed = allpassLine[a];
            const float diffused = delayed - diffusion * tail;
            allpassLine[a] = tail + diffusion * diffused;
            a = (a + 1) % allpass;
            sample = in * dry + reflection * early + diffused * late;
        }
    }
}

void RunChain(SystemRec& s, GroupRec& g, unsigned n, int outCh)
{
    for (DSPRec* dsp : g.chain)
    {
        if (dsp->bypass)
            continue;
        if (dsp->type == FMOD_DSP_TYPE_GAIN)
        {
            for (unsigned i = 0; i < n * static_cast<unsigned>(outCh); i++)
                g.buffer[i] *= dsp->parameters[0];
        }
        else if (dsp->type == FMOD_DSP_TYPE_SFXREVERB)
            RunReverb(s, *dsp, g.buffer.data(), n, outCh);
        else if (dsp->description.read != nullptr)
        {
            s.scratch.assign(g.buffer.size(), 0.0f);
            dsp->description.read(&dsp->state, g.buffer.data(), s.scratch.data(), n, outCh, outCh);
            g.buffer.swap(s.scratch);
        }
    }
}

void FoldGroup(SystemRec& s, GroupRec& g, unsigned n, int outCh, int depth)
{
    // Depth is bounded by addGroup refusing cycles; the guard only protects the stack.
    if (depth > 64)
        return;
    for (GroupRec* child : g.children)
    {
        FoldGroup(s, *child, n, outCh, depth + 1);
        for (size_t i = 0; i < child->buffer.size(); i++)
            g.buffer[i] += child->buffer[i];
    }
    RunChain(s, g, n, outCh);
    for (float& v : g.buffer)
        v *= g.volume;
}
} // namespace

void SystemRec::Mix(float* out, unsigned frames)
{
    const int outCh = OutputChannels();
    while (frames > 0)
    {
        const unsigned n = std::min(frames, bufferLength);
        for (GroupRec* g : groups)
            g->buffer.assign(static_cast<size_t>(n) * static_cast<size_t>(outCh), 0.0f);
        for (ChannelRec& c : channels)
        {
            if (c.handle == 0 || c.paused || c.group == nullptr)
                continue;
            if (c.startClock >= clock + n)
                continue;
            const unsigned from = c.startClock > clock ? static_cast<unsigned>(c.startClock - clock) : 0;
            if (!MixChannel(*this, c, c.group->buffer.data(), from, n, outCh, clock))
                StopChannel(c);
        }
        if (master != nullptr)
        {
            FoldGroup(*this, *master, n, outCh, 0);
            if (out != nullptr)
                memcpy(out, master->buffer.data(), master->buffer.size() * sizeof(float));
        }
        else if (out != nullptr)
            memset(out, 0, static_cast<size_t>(n) * static_cast<size_t>(outCh) * sizeof(float));
        for (SoundRec* sound : sounds)
            if (sound->stream)
                for (const ChannelRec& c : channels)
                    if (c.handle != 0 && c.sound == sound)
                        sound->ringRead = static_cast<uint64_t>(std::max(0.0, std::floor(c.position)));
        clock += n;
        if (out != nullptr)
            out += static_cast<size_t>(n) * static_cast<size_t>(outCh);
        frames -= n;
    }
    streamWake.notify_all();
}

namespace
{
int BytesOf(FMOD_SOUND_FORMAT format) { return format == FMOD_SOUND_FORMAT_PCM8 ? 1 : format == FMOD_SOUND_FORMAT_PCM16 ? 2 : 4; }

float Convert(FMOD_SOUND_FORMAT format, const uint8_t* at)
{
    if (format == FMOD_SOUND_FORMAT_PCM8)
        return static_cast<float>(static_cast<int8_t>(*at)) / 128.0f;
    if (format == FMOD_SOUND_FORMAT_PCM16)
    {
        int16_t v;
        memcpy(&v, at, 2);
        return static_cast<float>(v) / 32768.0f;
    }
    float v;
    memcpy(&v, at, 4);
    return v;
}

bool Playing(const SystemRec& s, const SoundRec* sound)
{
    for (const ChannelRec& c : s.channels)
        if (c.handle != 0 && c.sound == sound)
            return true;
    return false;
}
} // namespace

// An encoded stream: the next frames are decoded without the kit lock (only this thread uses
// the decoder, and the shared pointer keeps it while the sound may go), then put in the ring
// unless the sound was seeked or restarted meanwhile.
static void FillFromDecoder(SystemRec& s, SoundRec& sound, uint64_t chunk, std::unique_lock<std::recursive_mutex>& lock)
{
    const uintptr_t handle = sound.handle;
    const uint64_t writtenBefore = sound.ringWritten;
    const unsigned from = static_cast<unsigned>(sound.frames > 0 ? writtenBefore % sound.frames : writtenBefore);
    std::shared_ptr<PieceDecoder> decoder = sound.streamDecoder;
    const FMOD_SOUND_FORMAT format = sound.format;
    const int channels = sound.channels;
    DecodedSound piece;
    std::atomic<uintptr_t>& reading = s.readingSound;
    reading.store(handle);
    lock.unlock();
    const unsigned got = decoder->Read(from, static_cast<unsigned>(chunk), piece);
    reading.store(0);
    lock.lock();
    SoundRec* again = As<SoundRec>(reinterpret_cast<void*>(handle), kKindSound);
    if (again == nullptr || again->ringWritten != writtenBefore)
        return;
    if (got == 0 || piece.format != format || piece.channels != channels)
    {
        again->streamEnded = true;
        return;
    }
    for (unsigned f = 0; f < got; f++)
    {
        const size_t at = static_cast<size_t>((writtenBefore + f) % again->ringFrames) * static_cast<size_t>(channels);
        for (int k = 0; k < channels; k++)
            again->ring[at + static_cast<size_t>(k)] = SampleOf(format, piece.data.data(), channels, f, k);
    }
    again->ringWritten += got;
}

// Called with the kit lock held exactly once (by the stream thread's unique_lock).
static void FillOneStream(SystemRec& s, SoundRec& sound, std::unique_lock<std::recursive_mutex>& lock)
{
    const bool loop = (sound.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0;
    const uint64_t buffered = sound.ringWritten - std::min(sound.ringRead, sound.ringWritten);
    if (sound.streamEnded || sound.releasing || (sound.read == nullptr && sound.streamDecoder == nullptr) ||
        buffered >= sound.ringFrames)
        return;
    uint64_t chunk = std::min<uint64_t>(sound.ringFrames - buffered, 1024);
    if (sound.frames > 0)
    {
        const uint64_t intoPass = sound.ringWritten % sound.frames;
        if (!loop && sound.ringWritten >= sound.frames)
        {
            sound.streamEnded = true;
            return;
        }
        if (loop && intoPass == 0 && sound.ringWritten > 0 && sound.setPosition != nullptr && sound.read != nullptr)
            sound.setPosition(ToHandle<Sound>(sound.handle), 0, 0, FMOD_TIMEUNIT_PCM);
        chunk = std::min<uint64_t>(chunk, sound.frames - intoPass);
    }
    const uintptr_t handle = sound.handle;
    const uint64_t writtenBefore = sound.ringWritten;
    if (sound.streamDecoder != nullptr)
    {
        FillFromDecoder(s, sound, chunk, lock);
        return;
    }
    const FMOD_SOUND_PCMREADCALLBACK read = sound.read;
    const FMOD_SOUND_FORMAT format = sound.format;
    const int channels = sound.channels;
    std::vector<uint8_t> bytes(static_cast<size_t>(chunk) * static_cast<size_t>(channels * BytesOf(format)), 0);
    std::atomic<uintptr_t>& reading = s.readingSound;
    reading.store(handle);
    lock.unlock();
    const FMOD_RESULT result = read(ToHandle<Sound>(handle), bytes.data(), static_cast<unsigned>(bytes.size()));
    // Cleared before the lock is taken again: a release waiting for it may hold the lock.
    reading.store(0);
    lock.lock();
    SoundRec* again = As<SoundRec>(reinterpret_cast<void*>(handle), kKindSound);
    if (again == nullptr || again->ringWritten != writtenBefore)
        return;
    if (result != FMOD_OK)
    {
        again->streamEnded = true;
        return;
    }
    const size_t frameBytes = static_cast<size_t>(channels * BytesOf(format));
    for (uint64_t f = 0; f < chunk; f++)
    {
        const size_t at = static_cast<size_t>((writtenBefore + f) % again->ringFrames) * static_cast<size_t>(channels);
        for (int k = 0; k < channels; k++)
            again->ring[at + static_cast<size_t>(k)] = Convert(format, &bytes[static_cast<size_t>(f) * frameBytes + static_cast<size_t>(k * BytesOf(format))]);
    }
    again->ringWritten += chunk;
}

void SystemRec::StartStreamThread()
{
    streamStop = false;
    const uintptr_t self = handle;
    streamThread = std::thread([self]() {
        pthread_setname_np(pthread_self(), "FMOD stream");
        std::unique_lock<std::recursive_mutex> lock(KitLock());
        if (SystemRec* s = As<SystemRec>(reinterpret_cast<void*>(self), kKindSystem))
            s->streamThreadID = std::this_thread::get_id();
        for (;;)
        {
            SystemRec* s = As<SystemRec>(reinterpret_cast<void*>(self), kKindSystem);
            if (s == nullptr || s->streamStop)
                return;
            // One sound at a time: the list may change while a callback runs unlocked.
            std::vector<uintptr_t> streams;
            for (SoundRec* sound : s->sounds)
                if (sound->stream && Playing(*s, sound))
                    streams.push_back(sound->handle);
            for (uintptr_t h : streams)
            {
                SoundRec* sound = As<SoundRec>(reinterpret_cast<void*>(h), kKindSound);
                s = As<SystemRec>(reinterpret_cast<void*>(self), kKindSystem);
                if (s == nullptr || s->streamStop)
                    return;
                // A render-to-buffer mix fills on its own thread just now: leave it to that.
                std::unique_lock<std::mutex> fill(s->streamFill, std::try_to_lock);
                if (sound != nullptr && fill.owns_lock())
                    FillOneStream(*s, *sound, lock);
            }
            s = As<SystemRec>(reinterpret_cast<void*>(self), kKindSystem);
            if (s == nullptr || s->streamStop)
                return;
            s->streamWake.wait_for(lock, std::chrono::milliseconds(5));
        }
    });
}

// Render-to-buffer mixes on the caller's thread; what a stream gives must not depend on how far
// the stream thread got meanwhile, or two runs of one script would sound different. So the
// caller tops every playing stream's ring up itself before each block, the read callbacks
// running unlocked as on the stream thread, never beside one of the stream thread's (the fill
// mutex).
void FillStreamsForRender(uintptr_t systemHandle)
{
    std::mutex* fillMutex = nullptr;
    {
        Guard guard(KitLock());
        SystemRec* system = As<SystemRec>(reinterpret_cast<void*>(systemHandle), kKindSystem);
        if (system == nullptr)
            return;
        fillMutex = &system->streamFill;
    }
    // The system is released only on this thread, so the mutex outlives the wait.
    std::lock_guard<std::mutex> fill(*fillMutex);
    std::unique_lock<std::recursive_mutex> lock(KitLock());
    SystemRec* s = As<SystemRec>(reinterpret_cast<void*>(systemHandle), kKindSystem);
    if (s == nullptr)
        return;
    std::vector<uintptr_t> streams;
    for (SoundRec* sound : s->sounds)
        if (sound->stream && Playing(*s, sound))
            streams.push_back(sound->handle);
    for (uintptr_t h : streams)
    {
        // Each fill adds at most one chunk: repeat until the ring is full or the stream ends.
        for (;;)
        {
            s = As<SystemRec>(reinterpret_cast<void*>(systemHandle), kKindSystem);
            SoundRec* sound = As<SoundRec>(reinterpret_cast<void*>(h), kKindSound);
            if (s == nullptr)
                return;
            if (sound == nullptr)
                break;
            const uint64_t before = sound->ringWritten;
            FillOneStream(*s, *sound, lock);
            sound = As<SoundRec>(reinterpret_cast<void*>(h), kKindSound);
            if (sound == nullptr || sound->ringWritten == before)
                break;
        }
    }
}

// The caller must not hold the kit lock: the thread needs it to see the stop.
void SystemRec::StopStreamThread()
{
    std::thread thread;
    {
        Guard guard(KitLock());
        streamStop = true;
        streamWake.notify_all();
        thread = std::move(streamThread);
    }
    if (thread.joinable())
        thread.join();
    // Thread ids are reused: a later thread must not pass for the stream thread.
    Guard guard(KitLock());
    streamThreadID = std::thread::id();
}
} // namespace Kit
} // namespace FMOD
