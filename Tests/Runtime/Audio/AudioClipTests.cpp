// Clips over the real kit with the render-to-buffer output. Every sound is made in the test:
// WAV and AIFF headers written by hand, Ogg Vorbis and MP3 encoded by libsndfile.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <sndfile.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// RIFF/WAVE, PCM, 2 channels, 8000 Hz, 16 bits, 1000 frames (4000 data bytes) follow.
const char* const kStereoWavHeader =
    "52 49 46 46 C4 0F 00 00 57 41 56 45"                   // "RIFF", 36 + 4000, "WAVE"
    "66 6D 74 20 10 00 00 00 01 00 02 00"                   // "fmt ", 16, PCM, 2 channels
    "40 1F 00 00 00 7D 00 00 04 00 10 00"                   // 8000 Hz, 32000 bytes/s, 4, 16 bits
    "64 61 74 61 A0 0F 00 00";                              // "data", 4000

// Mono 24-bit WAV at 8000 Hz with three frames: 0.5, -0.5 and 0.
const char* const kMono24Wav =
    "52 49 46 46 2D 00 00 00 57 41 56 45"
    "66 6D 74 20 10 00 00 00 01 00 01 00"
    "40 1F 00 00 C0 5D 00 00 03 00 18 00"
    "64 61 74 61 09 00 00 00 00 00 40 00 00 C0 00 00 00";

// AIFF, mono, two 16-bit frames (big-endian 0x4000 and 0xC000) at 8000 Hz.
const char* const kMonoAiff =
    "46 4F 52 4D 00 00 00 32 41 49 46 46"                   // "FORM", 50, "AIFF"
    "43 4F 4D 4D 00 00 00 12 00 01 00 00 00 02 00 10"       // "COMM", 18, 1 channel, 2 frames, 16 bits
    "40 0B FA 00 00 00 00 00 00 00"                         // 8000 as 80-bit extended
    "53 53 4E 44 00 00 00 0C 00 00 00 00 00 00 00 00"       // "SSND", 12, offset 0, block 0
    "40 00 C0 00";

// Frame f of the stereo clip: left f, right -f (in 16-bit units).
std::vector<UInt8> StereoWav()
{
    // The header promises 4000 data bytes in two fields, the RIFF size (36 + 4000) and the data
    // size, so the loop must append exactly 1000 frames of 4 bytes. A different frame count needs
    // both fields changed as well.
    std::vector<UInt8> bytes = Hex(kStereoWavHeader);
    for (int f = 0; f < 1000; f++)
    {
        // The counter ends at 999, so both values fit 16 bits, and a sample identifies its frame:
        // frame 950 holds 950 and -950, which reads back as 950 / 32768 on the left and the
        // negative on the right.
        const int16_t frame[2] = { (int16_t)f, (int16_t)-f };
        const UInt8* p = reinterpret_cast<const UInt8*>(frame);
        // The samples go in with the host's byte order, so the clip is a correct WAV on
        // little-endian machines, which is what the format stores.
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

// A one-second 440 Hz mono tone at 44100 Hz encoded by libsndfile into memory.
struct MemoryOut { std::vector<UInt8> bytes; sf_count_t position = 0; };
// These five functions are the virtual file libsndfile writes to; the user pointer it passes back
// is the MemoryOut given to sf_open_virtual.
sf_count_t OutLength(void* u) { return (sf_count_t)static_cast<MemoryOut*>(u)->bytes.size(); }
sf_count_t OutSeek(sf_count_t offset, int whence, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    // The base is 0, the current position or the end, and the result is not limited to the bytes
    // present. A position past the end is allowed: a write there first grows the vector, and a
    // read there gets a count of 0.
    m.position = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : (sf_count_t)m.bytes.size()) + offset;
    return m.position;
}
sf_count_t OutRead(void* p, sf_count_t n, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    // The count is cut to what lies between the position and the end, and held at 0 when the
    // position is past the end, where the difference would be negative.
    const sf_count_t left = std::max<sf_count_t>(0, std::min(n, (sf_count_t)m.bytes.size() - m.position));
    memcpy(p, m.bytes.data() + m.position, (size_t)left);
    m.position += left;
    return left;
}
sf_count_t OutWrite(const void* p, sf_count_t n, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    // The vector grows only when the write runs past its end, so a seek back followed by a write,
    // as for a header completed late, replaces bytes in place and keeps everything after them.
    if ((size_t)(m.position + n) > m.bytes.size())
        m.bytes.resize((size_t)(m.position + n));
    memcpy(m.bytes.data() + m.position, p, (size_t)n);
    m.position += n;
    return n;
}
sf_count_t OutTell(void* u) { return static_cast<MemoryOut*>(u)->position; }

// Gives back an empty vector when libsndfile refuses the format, for example in a build without
// that encoder. Tests that need the sound check for an empty result before using it.
std::vector<UInt8> Encode(int format)
{
    MemoryOut out;
    SF_VIRTUAL_IO io{ OutLength, OutSeek, OutRead, OutWrite, OutTell };
    SF_INFO info{};
    // When writing, libsndfile takes rate, channels and format from this structure, so all three
    // are set before the open.
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (file == nullptr)
        return {};
    std::vector<float> tone(44100);
    // The amplitude is 0.5, the peak the decoding tests look for. One cycle takes about 100
    // samples, so a window of 4096 samples covers some 40 cycles and is sure to meet the peak.
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = 0.5f * (float)std::sin(2.0 * M_PI * 440.0 * (double)i / 44100.0);
    // The count is in frames; with one channel that equals the number of floats.
    sf_writef_float(file, tone.data(), (sf_count_t)tone.size());
    // Closing makes the encoder write out what it still holds through OutWrite, so the bytes are
    // complete only after this call.
    sf_close(file);
    return out.bytes;
}

class AudioClipTest : public ::testing::Test
{
protected:
    // The kit settings go in before the manager wakes, because the FMOD system exists by the end
    // of AwakeAfterLoad and has to come up with the buffer output. With that output no sound
    // device is needed, and audio advances only when a test asks for a mix.
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        manager = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, manager);
        // The manager is put in its slot before it wakes, so code that looks it up there finds
        // this one from the start.
        SetManagerInContext(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }
    // The clips go first, while the manager and its FMOD system still exist, since their sounds
    // belong to that system. Then the slot is cleared before the manager is destroyed, so it never
    // points at a dead object, and default settings are put back for later tests.
    void TearDown() override
    {
        for (Object* object : owned)
            DestroySingleObject(object);
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(manager);
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    // Clips holding a download the test owns go before it does.
    void DestroyClips()
    {
        for (Object* object : owned)
            DestroySingleObject(object);
        // Without this, TearDown would destroy the same clips a second time.
        owned.clear();
    }
    // The clip is empty and belongs to the fixture: TearDown destroys it unless the test takes it
    // out of the owned list first.
    AudioClip* NewClip()
    {
        AudioClip* clip = ObjectCast<AudioClip>(ProduceObject(83, 0, kMemBaseObject, kCreateObjectDefault));
        owned.push_back(clip);
        return clip;
    }
    // Only hands the bytes over. No sound exists until the test calls Reload or one of the
    // AwakeAfterLoad steps.
    AudioClip* Clip(const std::vector<UInt8>& bytes, int loadType = AudioClip::kDecompressOnLoad, bool threeD = true)
    {
        AudioClip* clip = NewClip();
        clip->SetAudioData(bytes.data(), bytes.size(), loadType, threeD);
        return clip;
    }
    AudioManager* manager = nullptr;
    std::vector<Object*> owned;
};

// Name "C", m_Format 2, m_Type 20, 3D, no hardware, m_Stream as given, then the data.
const char* const kClipFieldsHex =
    "01 00 00 00 43 00 00 00"      // m_Name "C"
    "02 00 00 00 14 00 00 00"      // m_Format 2, m_Type 20
    "01 00 00 00";                 // m_3D, m_UseHardware, align

TEST_F(AudioClipTest, TransfersItsFieldsInOrder)
{
    AudioClip* read = NewClip();
    // After the shared fields come the load type 0, the byte count 5, the five bytes and three
    // bytes of padding up to a multiple of four. The whole image is 8 + 8 + 4 + 4 + 12 = 36 bytes,
    // and the read must consume all of it.
    const std::string hex = std::string(kClipFieldsHex) + "00 00 00 00" + "05 00 00 00 01 02 03 04 05 00 00 00";
    EXPECT_EQ(Hex(hex.c_str()).size(), ReadObjectBytes(*read, hex));
    EXPECT_STREQ("C", read->GetName());
    EXPECT_EQ(2, read->GetFormat());
    EXPECT_EQ(20, read->GetType());
    EXPECT_TRUE(read->Is3D());
    EXPECT_EQ(0, read->GetLoadType());
    ASSERT_EQ(5u, read->GetAudioData().size());
    EXPECT_EQ(5, read->GetAudioData()[4]);
    // Writing must give back the same image byte for byte, padding included, so reading and
    // writing cannot drift apart in order or alignment.
    EXPECT_EQ(Hex(hex.c_str()), WriteObjectBytes(*read));
}

// m_Stream 2 with a streamed companion image: ri_size and ri_offset take the place of the data.
TEST_F(AudioClipTest, StreamedClipsKeepOnlyTheirCompanionRange)
{
    const std::vector<UInt8> image(16, 0xEE);
    ResourceImage companion("level0.resS", image.data(), image.size());
    // Each range is a size, then an offset, both little-endian, against an image of 16 bytes. 8 at
    // 4 ends at 12 and 16 at 0 fills the image exactly. 8 at 9 ends at 17. 0xFFFFFFFF at 2 would
    // end at 1 in 32-bit arithmetic and seem to fit, so the sum has to be checked without
    // wrapping.
    struct Case { const char* range; bool kept; } cases[] = {
        { "08 00 00 00 04 00 00 00", true },
        { "10 00 00 00 00 00 00 00", true },
        { "08 00 00 00 09 00 00 00", false },   // one byte past the end
        { "FF FF FF FF 02 00 00 00", false },   // wraps 32 bits
    };
    for (const Case& c : cases)
    {
        // Held by pointer so that only the refused rows expect a report. It is made before the
        // read that triggers it and lasts to the end of the iteration.
        std::unique_ptr<ExpectReport> refused;
        if (!c.kept)
            refused = std::make_unique<ExpectReport>("lie outside 'level0.resS'");
        AudioClip* clip = NewClip();
        const std::string hex = std::string(kClipFieldsHex) + "02 00 00 00" + c.range;
        const std::vector<UInt8> bytes = Hex(hex.c_str());
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        // The companion image has to be attached before the transfer, because the clip checks its
        // range against it while reading.
        transfer.GetCachedReader().SetResourceImage(kResourceImageStreamed, &companion);
        clip->VirtualTransferRead(transfer);
        // Holds for the refused rows too: a bad range is still read in full, so whatever follows
        // in the same data would start at the right place.
        EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End()) << c.range;
        EXPECT_TRUE(clip->GetAudioData().empty());
        EXPECT_EQ(c.kept ? "level0.resS" : "", clip->GetStreamPath()) << c.range;
        if (c.kept)
        {
            const std::vector<UInt8> range = Hex(c.range);
            // One byte is enough for the comparison, since the size and offset of every kept row
            // are below 256; range[4] is the low byte of the offset.
            EXPECT_EQ(range[0], clip->GetStreamSize());
            EXPECT_EQ(range[4], clip->GetStreamOffset());
        }
    }
}

TEST_F(AudioClipTest, CreationModesFollowTheLoadTypeAndSoundType)
{
    // The 3D and 2D rows differ only in 0x10 against 0x08. The load type and sound type decide the
    // rest: decompress on load adds nothing, while compressed in memory adds 0x200 for types 13,
    // 20 and 2 and 0x80 for types 14 and 0.
    struct Case { bool threeD; int loadType; int type; unsigned mode; } cases[] = {
        { true, AudioClip::kDecompressOnLoad, 20, 0x4008012u | 0x40 | 0x800 },
        { false, AudioClip::kDecompressOnLoad, 20, 0x400800Au | 0x40 | 0x800 },
        { true, AudioClip::kCompressedInMemory, 13, 0x4008012u | 0x40 | 0x800 | 0x200 },
        { true, AudioClip::kCompressedInMemory, 20, 0x4008012u | 0x40 | 0x800 | 0x200 },
        { true, AudioClip::kCompressedInMemory, 2, 0x4008012u | 0x40 | 0x800 | 0x200 },
        { true, AudioClip::kCompressedInMemory, 14, 0x4008012u | 0x40 | 0x800 | 0x80 },
        { true, AudioClip::kCompressedInMemory, 0, 0x4008012u | 0x40 | 0x800 | 0x80 },
    };
    for (const Case& c : cases)
    {
        // Builds a 28-byte image: the name, format 0, then type, 3D flag and load type as one
        // varying byte each with three zero bytes, and a data count of 0. The mode comes from
        // these fields alone; the clip has no bytes and no sound is made.
        const std::string hex = Format("01 00 00 00 43 00 00 00 00 00 00 00 %02X 00 00 00 %02X 00 00 00 %02X 00 00 00 "
                                       "00 00 00 00", c.type, c.threeD ? 1 : 0, c.loadType);
        AudioClip* clip = NewClip();
        ReadObjectBytes(*clip, hex);
        EXPECT_EQ(c.mode, clip->GetMode()) << hex;
    }
}

TEST_F(AudioClipTest, DecodesAWavFromItsBytesAndDropsThem)
{
    AudioClip* clip = Clip(StereoWav());
    // Format, type and the counts are all read after this call, since they come from the decoded
    // sound: 1000 frames at 8000 Hz last 0.125 seconds.
    ASSERT_TRUE(clip->Reload());
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(8000, clip->GetFrequency());
    EXPECT_EQ(16, clip->GetBitsPerSample());
    EXPECT_EQ(FMOD_SOUND_FORMAT_PCM16, clip->GetFormat());
    EXPECT_EQ(FMOD_SOUND_TYPE_WAV, clip->GetType());
    EXPECT_EQ(1000u, clip->GetSampleCount());
    EXPECT_FLOAT_EQ(0.125f, clip->GetLength());
    // A fully decoded sound has its own samples, so the encoded bytes are released. A streamed
    // clip has to keep them, as a later test checks.
    EXPECT_TRUE(clip->GetAudioData().empty());
    unsigned kitBytes = 0;
    ASSERT_EQ(FMOD_OK, clip->GetSound()->getMemoryInfo(&kitBytes));
    EXPECT_EQ((int)kitBytes, clip->GetRuntimeMemoryBytes());
    // The decoded samples alone take 1000 frames times 4 bytes; the kit may add its own overhead
    // on top.
    EXPECT_GE(kitBytes, 4000u);
}

// The threaded part of loading already made the sound when the mode has bit 2.
TEST_F(AudioClipTest, AfterLoadMakesTheSoundUnlessTheLoadingThreadDid)
{
    AudioClip* clip = Clip(StereoWav());
    clip->AwakeAfterLoad(2);
    EXPECT_EQ(nullptr, clip->GetSound());
    // The threaded step makes the sound that AwakeAfterLoad(2) left out. With mode 0, as for the
    // second clip, AwakeAfterLoad makes it by itself.
    clip->AwakeAfterLoadThreaded(0);
    FMOD::Sound* threaded = clip->GetSound();
    EXPECT_NE(nullptr, threaded);
    AudioClip* other = Clip(StereoWav());
    other->AwakeAfterLoad(0);
    EXPECT_EQ(1000u, other->GetSampleCount());
}

TEST_F(AudioClipTest, ReadsWrapPastTheEndToTheStart)
{
    AudioClip* clip = Clip(StereoWav());
    ASSERT_TRUE(clip->Reload());
    // 100 frames of two channels. The fill value 9 lies outside the range of decoded samples, so a
    // value left unwritten fails the comparison.
    std::vector<float> data(200, 9.0f);
    clip->GetData(data.data(), 100, 950);
    for (int i = 0; i < 100; i++)
    {
        // Starting at frame 950, the first 50 frames run to 999 and the read then goes on at frame
        // 0: i = 49 gives 999, i = 50 gives 0 and i = 99 gives 49.
        const int frame = i < 50 ? 950 + i : i - 50;
        EXPECT_FLOAT_EQ(frame / 32768.0f, data[i * 2]) << i;
        EXPECT_FLOAT_EQ(-frame / 32768.0f, data[i * 2 + 1]) << i;
    }
}

TEST_F(AudioClipTest, WritesTruncateWithoutClampingAndSkip24Bits)
{
    AudioClip* clip = Clip(StereoWav());
    ASSERT_TRUE(clip->Reload());
    const float in[4] = { 1.0f, 0.5f, -1.0f, 0.0f };
    // The count and the offset are in frames, so the four floats are two stereo frames, put at
    // frames 10 and 11.
    clip->SetData(in, 2, 10);
    float out[4] = {};
    clip->GetData(out, 2, 10);
    EXPECT_FLOAT_EQ(-1.0f, out[0]);   // 32768 kept in 16 bits is -32768
    EXPECT_FLOAT_EQ(0.5f, out[1]);
    EXPECT_FLOAT_EQ(-1.0f, out[2]);
    EXPECT_FLOAT_EQ(0.0f, out[3]);

    // The 24-bit samples are little-endian: 00 00 40 is 0x400000, and divided by 0x800000 that is
    // 0.5; 00 00 C0 is the same value negative.
    AudioClip* deep = Clip(Hex(kMono24Wav));
    ASSERT_TRUE(deep->Reload());
    EXPECT_EQ(24, deep->GetBitsPerSample());
    float samples[3] = { 7, 7, 7 };
    deep->GetData(samples, 3, 0);
    EXPECT_FLOAT_EQ(0.5f, samples[0]);
    EXPECT_FLOAT_EQ(-0.5f, samples[1]);
    EXPECT_FLOAT_EQ(0.0f, samples[2]);
    const float ones[3] = { 0.25f, 0.25f, 0.25f };
    // The write is ignored for 24-bit sounds, so the next read still gives the original 0.5 and
    // not 0.25.
    deep->SetData(ones, 3, 0);
    deep->GetData(samples, 3, 0);
    EXPECT_FLOAT_EQ(0.5f, samples[0]);
}

TEST_F(AudioClipTest, DecodesAiffOggAndMp3)
{
    // AIFF stores its samples big-endian. If the bytes were not swapped on a little-endian
    // machine, 40 00 would be read as 0x0040 = 64, close to silence, instead of 16384, which is
    // 0.5.
    AudioClip* aiff = Clip(Hex(kMonoAiff));
    ASSERT_TRUE(aiff->Reload());
    EXPECT_EQ(FMOD_SOUND_TYPE_AIFF, aiff->GetType());
    float samples[2] = {};
    aiff->GetData(samples, 2, 0);
    EXPECT_FLOAT_EQ(0.5f, samples[0]);
    EXPECT_FLOAT_EQ(-0.5f, samples[1]);

    struct Case { int format; FMOD_SOUND_TYPE type; } cases[] = {
        { SF_FORMAT_OGG | SF_FORMAT_VORBIS, FMOD_SOUND_TYPE_OGGVORBIS },
        { SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, FMOD_SOUND_TYPE_MPEG },
    };
    for (const Case& c : cases)
    {
        const std::vector<UInt8> encoded = Encode(c.format);
        // An empty result means the encoder was not available; stopping here keeps that apart from
        // a failure of the decoder under test.
        ASSERT_FALSE(encoded.empty()) << c.type;
        AudioClip* clip = Clip(encoded);
        ASSERT_TRUE(clip->Reload()) << c.type;
        EXPECT_EQ(c.type, clip->GetType());
        // The lossy formats decode to floats, where the 16-bit WAV gave PCM16.
        EXPECT_EQ(FMOD_SOUND_FORMAT_PCMFLOAT, clip->GetFormat());
        EXPECT_EQ(1, clip->GetChannelCount());
        EXPECT_EQ(44100, clip->GetFrequency());
        // Encoders pad by up to a frame or two; the tone must be all there.
        EXPECT_NEAR(44100.0, (double)clip->GetSampleCount(), 3000.0) << c.type;
        std::vector<float> tone(4096);
        // The window starts 10000 samples in, well past any padding the encoder put at the front,
        // and lies fully inside the steady tone.
        clip->GetData(tone.data(), 4096, 10000);
        float peak = 0.0f;
        for (float v : tone)
            peak = std::max(peak, std::fabs(v));
        // Lossy coding changes the samples slightly, so the peak is compared with a tolerance and
        // not exactly.
        EXPECT_NEAR(0.5f, peak, 0.1f) << c.type;
    }
}

TEST_F(AudioClipTest, StreamedClipsRefuseSampleAccessAndReuseEndedInstances)
{
    AudioClip* clip = Clip(Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS), AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip->Reload());
    ASSERT_TRUE(clip->IsStreamed());
    EXPECT_FALSE(clip->GetAudioData().empty());   // a stream keeps the bytes it plays from
    {
        // The inner scope keeps both expected reports to the two calls they belong to.
        ExpectReport getError("Cannot get data from streamed sample");
        ExpectReport setError("Cannot set data on streamed sample");
        float data[2] = {};
        clip->GetData(data, 1, 0);
        clip->SetData(data, 1, 0);
    }
    // A stream has a single play position, so each channel playing at the same time needs a sound
    // of its own; three channels make three instances.
    FMOD::Channel* first = clip->CreateChannel();
    FMOD::Channel* second = clip->CreateChannel();
    FMOD::Channel* third = clip->CreateChannel();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(3u, clip->GetStreamInstanceCount());
    FMOD::Sound* firstSound = nullptr;
    // The sound has to be asked for before the stop, because a stopped channel's handle is no
    // longer good for queries.
    ASSERT_EQ(FMOD_OK, first->getCurrentSound(&firstSound));
    ASSERT_EQ(FMOD_OK, first->stop());
    FMOD::Channel* again = clip->CreateChannel();
    ASSERT_NE(nullptr, again);
    // The count stays at 3: the instance whose channel ended is taken again instead of a fourth
    // being made. The pointer comparison below shows it is the first one.
    EXPECT_EQ(3u, clip->GetStreamInstanceCount());
    FMOD::Sound* playing = nullptr;
    ASSERT_EQ(FMOD_OK, again->getCurrentSound(&playing));
    EXPECT_EQ(firstSound, playing);
}

TEST_F(AudioClipTest, CompanionFileClipsStreamTheirRange)
{
    // The companion file holds 12 bytes of something else, then the WAV.
    std::vector<UInt8> file(12, 0xAB);
    const std::vector<UInt8> wav = StereoWav();
    file.insert(file.end(), wav.begin(), wav.end());
    // A writable array, because mkstemp puts the generated name in place of the X characters.
    char path[] = "/tmp/velta-clip-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ((ssize_t)file.size(), write(fd, file.data(), file.size()));
    close(fd);
    // The image carries the path of the real file, which the clip keeps as its stream path and
    // plays from later.
    ResourceImage companion(path, file.data(), file.size());
    // The WAV has 44 + 4000 = 4044 bytes, 0x0FCC, so the size is written as CC 0F 00 00, followed
    // by the offset 12 that skips the foreign bytes. Only two bytes of the size vary, so the WAV
    // must stay below 65536 bytes.
    const std::string hex = std::string(kClipFieldsHex) + "02 00 00 00" + Format("%02X %02X 00 00 0C 00 00 00",
                                                                                 (unsigned)(wav.size() & 0xFF),
                                                                                 (unsigned)(wav.size() >> 8));
    const std::vector<UInt8> bytes = Hex(hex.c_str());
    AudioClip* clip = NewClip();
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.GetCachedReader().SetResourceImage(kResourceImageStreamed, &companion);
    clip->VirtualTransferRead(transfer);
    ASSERT_EQ(path, clip->GetStreamPath());
    // The mode has 0x80 but not the 0x800 that clips playing from their own bytes carry, as the
    // data comes from a file.
    EXPECT_EQ(0x4008012u | 0x40 | 0x80, clip->GetMode());
    ASSERT_TRUE(clip->Reload());
    // A full 1000 frames shows that the offset was honoured: from the start of the file, the first
    // 12 bytes would be no WAV header.
    EXPECT_EQ(1000u, clip->GetSampleCount());
    EXPECT_EQ(2, clip->GetChannelCount());
    {
        ExpectReport getError("Cannot get data from streamed sample");
        float data[2] = {};
        clip->GetData(data, 1, 0);
    }
    unlink(path);
    // The file is gone: the next sound cannot be made, and the kit's error is kept.
    EXPECT_FALSE(clip->Reload());
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, manager->GetLastErrorCode());
}

// Outside input: every prefix of a WAV, flipped header bytes and absurd header values end in no
// sound or a sound no longer than the bytes, with the kit's error kept.
TEST_F(AudioClipTest, DamagedBytesMakeNoSoundAndKeepTheKitsError)
{
    const std::vector<UInt8> wav = Hex(kMono24Wav);
    // The file is 53 bytes, so the cuts run from 1 to 52 and end at each point of the header and
    // inside each sample.
    for (size_t cut = 1; cut < wav.size(); cut++)
    {
        AudioClip* clip = Clip(std::vector<UInt8>(wav.begin(), wav.begin() + cut));
        // Either outcome is accepted, since a cut inside the samples may still leave something to
        // play. What must hold is that a failure leaves an error code and a success gives no more
        // than the three frames of the full file.
        if (!clip->Reload())
            EXPECT_NE(0, manager->GetLastErrorCode()) << cut;
        else
            EXPECT_LE(clip->GetSampleCount(), 3u) << cut;
    }
    // The offsets hit, in order, the RIFF and WAVE marks, the format tag, both channel bytes, the
    // lowest and highest byte of the rate, the block size, the bits per sample and the lowest and
    // highest byte of the data size. With 0xFF at 43, for example, the header claims 0xFF000009
    // data bytes.
    struct Flip { size_t at; UInt8 value; } flips[] = {
        { 0, 'X' }, { 8, 'X' }, { 20, 0x55 }, { 22, 0xFF }, { 23, 0xFF }, { 24, 0xFF }, { 27, 0xFF },
        { 32, 0 }, { 34, 0 }, { 34, 0x7F }, { 40, 0xFF }, { 43, 0xFF },
    };
    for (const Flip& f : flips)
    {
        // Each row damages a fresh copy, so just one byte is wrong at a time.
        std::vector<UInt8> bad = wav;
        bad[f.at] = f.value;
        AudioClip* clip = Clip(bad);
        if (!clip->Reload())
            EXPECT_NE(0, manager->GetLastErrorCode()) << f.at;
        else
        {
            EXPECT_LE(clip->GetChannelCount(), kFMODMaxOutputChannels) << f.at;
            // A sample takes at least one byte, so more samples than the file has bytes would mean
            // reading outside it. The cast keeps the product from overflowing 32 bits when a
            // damaged header gives large counts.
            EXPECT_LE((size_t)clip->GetSampleCount() * clip->GetChannelCount(), wav.size()) << f.at;
        }
    }
    for (int format : { SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III })
    {
        const std::vector<UInt8> encoded = Encode(format);
        // The cuts leave nothing, a bare mark, part of the headers, and a little over half the
        // stream, which ends in the middle of the audio.
        for (size_t cut : { (size_t)0, (size_t)4, (size_t)40, encoded.size() / 2 + 7 })
        {
            // The cut is limited to the encoded size, so the iterator stays in range even if the
            // encoder gave nothing.
            AudioClip* clip = Clip(std::vector<UInt8>(encoded.begin(), encoded.begin() + std::min(cut, encoded.size())));
            if (clip->Reload())
                EXPECT_LT(clip->GetSampleCount(), 44100u) << cut;
        }
    }
}

TEST_F(AudioClipTest, TypesTheKitCannotDecodeAnswerFormatAndAudioQueueStreamsRetryAsMpeg)
{
    const std::vector<UInt8> wav = StereoWav();
    for (int type : { 9, 10, 12, 17, 21, 22, 24 })
    {
        FMOD_CREATESOUNDEXINFO info;
        // A sound opened from memory has no natural end, so the kit needs the length given here.
        info.length = (unsigned)wav.size();
        // The bytes are a valid WAV in every round; the suggested type alone has to make the kit
        // answer with a format error and leave the pointer null.
        info.suggestedsoundtype = (FMOD_SOUND_TYPE)type;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(FMOD_ERR_FORMAT, manager->GetFMODSystem()->createSound(reinterpret_cast<const char*>(wav.data()),
                                                                         FMOD_OPENMEMORY, &info, &sound)) << type;
        EXPECT_EQ(nullptr, sound);
    }
    // A streamed MPEG is offered to the platform decoder first (type 24); the kit refuses it and
    // the manager tries again as MPEG.
    const std::vector<UInt8> mp3 = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    // The fields say type 0x0D, which is 13, with 3D on, load type 1 and no data. The bytes are
    // given separately afterwards.
    const std::string hex = "01 00 00 00 43 00 00 00 00 00 00 00 0D 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00";
    AudioClip* clip = NewClip();
    ReadObjectBytes(*clip, hex);
    clip->SetAudioData(mp3.data(), mp3.size(), AudioClip::kCompressedInMemory, true);
    EXPECT_TRUE(clip->Reload());
    EXPECT_EQ(FMOD_SOUND_TYPE_MPEG, clip->GetType());
}

// A serialized float format over 16-bit bytes: access follows the decoded samples.
TEST_F(AudioClipTest, SampleAccessFollowsTheDecodedFormat)
{
    // The fields say format 5 with no data; the 16-bit WAV is set afterwards, so the stored format
    // and the real samples disagree.
    const std::string hex = "01 00 00 00 43 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00";
    AudioClip* clip = NewClip();
    ReadObjectBytes(*clip, hex);
    const std::vector<UInt8> wav = StereoWav();
    clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, true);
    ASSERT_TRUE(clip->Reload());
    // The stored format survives the reload, so sample access cannot rely on it to tell how wide a
    // sample is.
    EXPECT_EQ(5, clip->GetFormat());
    std::vector<float> data(4, 9.0f);
    // Two frames, 998 and 999: data[0] is the left value of the first and data[3] the right value
    // of the second. Reading the 16-bit samples as floats would give quite different numbers.
    clip->GetData(data.data(), 2, 998);
    EXPECT_FLOAT_EQ(998 / 32768.0f, data[0]);
    EXPECT_FLOAT_EQ(-999 / 32768.0f, data[3]);
}

TEST_F(AudioClipTest, ClipsWithoutASoundReadAndWriteNothing)
{
    AudioClip* clip = NewClip();
    float data[4] = { 3, 3, 3, 3 };
    // With no sound the call leaves the buffer as it was, so the 3.0 written by the test is still
    // there; a caller cannot tell this from the return, only from the untouched values.
    clip->GetData(data, 2, 0);
    clip->SetData(data, 2, 0);
    EXPECT_EQ(3.0f, data[0]);
    EXPECT_EQ(0.0f, clip->GetLength());
    EXPECT_EQ(0u, clip->GetSampleCount());
    // There are no bytes, no companion range and no download, so there is nothing to make a sound
    // from.
    EXPECT_FALSE(clip->Reload());
}

TEST(AudioClipTypes, FromTheUrlExtensionInAnyCase)
{
    // The result 0 means that the extension gives no type. That is the answer for .ogg as well as
    // for a missing extension, so an Ogg download has to be given its type by the caller.
    struct Case { const char* url; int type; } cases[] = {
        { "http://host/a/song.MP3", 13 }, { "http://host/a.mp2", 13 }, { "http://host/x.wav", 20 }, { "file:///t.It", 10 },
        { "http://host/t.xm", 21 }, { "http://host/t.s3m", 17 }, { "http://host/t.mod", 12 }, { "http://host/t.ogg", 0 },
        { "http://host/noextension", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, AudioClip::GetTypeFromExtension(c.url)) << c.url;
}
}

namespace
{
// A download the test feeds: the bytes that have arrived, the progress it reports and the
// address. It counts references and checks that the data lock is always released.
class FedWWW : public WWW
{
public:
    explicit FedWWW(const char* address) : WWW(false, 0), url(address) {}
    std::vector<UInt8> bytes;
    float progress = 0.0f;
    std::string url;
    // Starts at 1 for the test's own hold, so a clip that keeps the download brings it to 2.
    int references = 1;
    // Goes up on lock and down on unlock, so 0 after a call means that every path through it,
    // failures included, gave the lock back.
    int locks = 0;

    void Retain() override { references++; }
    // Only counts and never deletes, because the tests keep these objects on the stack.
    void Release() override { references--; }
    // The pointer is valid only until the test assigns new bytes, since that may move the vector's
    // storage.
    const UInt8* GetData() override { return bytes.data(); }
    const UInt8* GetPartialData() override { return bytes.data(); }
    size_t GetSize() override { return bytes.size(); }
    size_t GetPartialSize() override { return bytes.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { locks++; }
    void UnlockPartialData() override { locks--; }
    void Cancel() override {}
    // Done means exactly 1.0, so a download at 0.99 still counts as running.
    bool IsDone() override { return progress == 1.0f; }
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return url.c_str(); }
    bool IsDownloadingDone() override { return IsDone(); }
    void BlockUntilDone() override {}
    int GetType() override { return kWWWTypePlain; }
};
}

TEST_F(AudioClipTest, DownloadTypesComeFromTheAddressUnlessGiven)
{
    FedWWW mp3("http://host/Song.MP3");
    AudioClip* clip = NewClip();
    // Type 0 leaves the choice to the address, here an upper-case .MP3. On success the clip holds
    // a reference and the download knows its clip.
    EXPECT_TRUE(clip->CreateFromWWW(&mp3, false, 0));
    EXPECT_EQ(FMOD_SOUND_TYPE_MPEG, clip->GetType());
    EXPECT_EQ(2, mp3.references);
    EXPECT_EQ(clip, mp3.GetAudioClip());
    EXPECT_EQ(0x4008012u | 0x40u | 0x80u, clip->GetMode());
    EXPECT_FALSE(clip->IsReadyToPlay());   // nothing has arrived

    FedWWW ogg("http://host/loop.ogg");
    AudioClip* untyped = NewClip();
    {
        ExpectReport unknown("Unable to determine the audio type from the URL (http://host/loop.ogg) . Please specify the type.");
        EXPECT_FALSE(untyped->CreateFromWWW(&ogg, false, 0));
    }
    // A refused download is left as it was: no reference is taken, and the clip has no download to
    // wait for, which is why it then counts as ready.
    EXPECT_EQ(1, ogg.references);
    EXPECT_EQ(nullptr, untyped->GetDownload());
    EXPECT_TRUE(untyped->IsReadyToPlay());
    AudioClip* typed = NewClip();
    EXPECT_TRUE(typed->CreateFromWWW(&ogg, false, FMOD_SOUND_TYPE_OGGVORBIS));
    EXPECT_EQ(2, ogg.references);

    // The clip gives its reference back when it goes.
    owned.erase(std::find(owned.begin(), owned.end(), clip));
    // The clip was taken out of the owned list just before, so neither DestroyClips nor TearDown
    // destroys it again.
    DestroySingleObject(clip);
    EXPECT_EQ(1, mp3.references);
    EXPECT_EQ(nullptr, mp3.GetAudioClip());
    // The downloads are locals of this test and are gone before TearDown runs, so clips that still
    // point at them must be destroyed here.
    DestroyClips();
    EXPECT_EQ(1, ogg.references);
}

TEST_F(AudioClipTest, WholeDownloadsWaitForTheLastByteStreamedOnesStartAtOnce)
{
    const std::vector<UInt8> wav = StereoWav();
    FedWWW download("http://host/a.wav");
    // 99 percent of 4044 bytes is 4003, so the header and most frames are there; the clip must
    // still wait, because it was not created as a stream.
    download.bytes.assign(wav.begin(), wav.begin() + wav.size() * 99 / 100);
    download.progress = 0.99f;
    AudioClip* clip = NewClip();
    ASSERT_TRUE(clip->CreateFromWWW(&download, false, 0));
    EXPECT_FALSE(clip->IsReadyToPlay());
    EXPECT_EQ(nullptr, clip->GetSound());
    download.bytes = wav;
    download.progress = 1.0f;
    // This call makes the sound as soon as the download is complete; the test calls no Reload in
    // between.
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(1000u, clip->GetSampleCount());
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(8000, clip->GetFrequency());
    EXPECT_EQ(0, download.locks);
    {
        // Even a fully arrived download plays as a stream, so its samples cannot be read.
        ExpectReport getError("Cannot get data from streamed sample");
        float data[2] = {};
        clip->GetData(data, 1, 0);
    }

    // A streamed download plays what has arrived; each play reads it from the start again.
    FedWWW partial("http://host/b.wav");
    AudioClip* stream = NewClip();
    ASSERT_TRUE(stream->CreateFromWWW(&partial, true, 0));
    EXPECT_TRUE(stream->IsDownloadStream());
    EXPECT_FALSE(stream->IsReadyToPlay());   // no bytes yet
    // The kit's attempt to open the download fails while it has no bytes, and that answer is kept
    // as the last error.
    EXPECT_EQ(FMOD_ERR_NOTREADY, manager->GetLastErrorCode());
    // The 44 header bytes and 400 data bytes make 100 frames of 4 bytes, although the header
    // already claims 4000 data bytes. The sample count has to follow what arrived.
    partial.bytes.assign(wav.begin(), wav.begin() + 44 + 400);
    partial.progress = 0.1f;
    EXPECT_TRUE(stream->IsReadyToPlay());
    EXPECT_EQ(100u, stream->GetSampleCount());
    partial.bytes = wav;
    partial.progress = 1.0f;
    // Playing opens the download anew, so the count rises from 100 to the full 1000 frames without
    // a Reload.
    FMOD::Channel* channel = stream->CreateChannel();
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(1000u, stream->GetSampleCount());
    // A download stream does not go into the list of reusable instances that clips streaming from
    // memory keep.
    EXPECT_EQ(0u, stream->GetStreamInstanceCount());
    EXPECT_EQ(0, partial.locks);
    DestroyClips();
}

TEST_F(AudioClipTest, DownloadFileCallbacksReadInsideTheArrivedBytes)
{
    FedWWW download("http://host/a.wav");
    unsigned size = 0;
    void* handle = nullptr;
    void* record = nullptr;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::StreamOpenCallback(nullptr, 0, &size, &handle, &record));
    // The name is not text: it carries the address of the download through the kit's file name
    // parameter, and the callback turns it back.
    const char* name = reinterpret_cast<const char*>(&download);
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::StreamOpenCallback(name, 0, &size, &handle, &record));
    download.bytes = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // The file size is estimated as arrived bytes divided by progress: 10 / 0.5 = 20 and 10 / 0.25
    // = 40. At progress 0 the division is avoided and the 10 arrived bytes are used.
    struct Case { float progress; unsigned size; } estimates[] = { { 0.0f, 10 }, { 0.5f, 20 }, { 0.25f, 40 }, { 1.0f, 10 } };
    for (const Case& c : estimates)
    {
        download.progress = c.progress;
        ASSERT_EQ(FMOD_OK, AudioClip::StreamOpenCallback(name, 0, &size, &handle, &record));
        EXPECT_EQ(c.size, size) << c.progress;
        EXPECT_EQ(FMOD_OK, AudioClip::StreamFileCloseCallback(handle, record));
    }
    download.progress = 0.5f;
    ASSERT_EQ(FMOD_OK, AudioClip::StreamOpenCallback(name, 0, &size, &handle, &record));
    UInt8 buffer[16] = {};
    unsigned got = 0;
    EXPECT_EQ(FMOD_OK, AudioClip::StreamFileReadCallback(handle, buffer, 4, &got, record));
    EXPECT_EQ(4u, got);
    // The first read took 4 of the 10 bytes, so a request for 16 gets the last 6 and the
    // end-of-file answer together; buffer[5] is then the tenth byte.
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::StreamFileReadCallback(handle, buffer, 16, &got, record));
    EXPECT_EQ(6u, got);
    EXPECT_EQ(10, buffer[5]);
    // The limit for seeking is the estimated size, 20 at this progress, not the 10 bytes that
    // arrived: 21 is refused, while 12 is accepted and only the read there answers that the data
    // is not ready.
    EXPECT_EQ(FMOD_ERR_FILE_COULDNOTSEEK, AudioClip::StreamFileSeekCallback(handle, 21, record));
    EXPECT_EQ(FMOD_OK, AudioClip::StreamFileSeekCallback(handle, 12, record));
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::StreamFileReadCallback(handle, buffer, 1, &got, record));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::StreamFileReadCallback(nullptr, buffer, 1, &got, record));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::StreamFileSeekCallback(nullptr, 0, record));
    EXPECT_EQ(FMOD_OK, AudioClip::StreamFileCloseCallback(handle, record));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::StreamFileCloseCallback(nullptr, nullptr));
    EXPECT_EQ(0, download.locks);

    // A download-stream clip cannot seek.
    AudioClip* clip = NewClip();
    ASSERT_TRUE(clip->CreateFromWWW(&download, true, FMOD_SOUND_TYPE_RAW));
    ASSERT_EQ(FMOD_OK, AudioClip::StreamOpenCallback(name, 0, &size, &handle, &record));
    // Even a seek to 0 is refused now. The same seek callback accepted positions before, so the
    // difference comes from the stream clip that was created on the download.
    EXPECT_EQ(FMOD_ERR_FILE_COULDNOTSEEK, AudioClip::StreamFileSeekCallback(handle, 0, record));
    // The handle is closed before the clip and then the download go away.
    EXPECT_EQ(FMOD_OK, AudioClip::StreamFileCloseCallback(handle, record));
    DestroyClips();
}

TEST_F(AudioClipTest, DamagedDownloadsMakeNoSoundAndKeepTheKitsError)
{
    const std::vector<UInt8> wav = Hex(kMono24Wav);
    for (size_t cut = 1; cut < wav.size(); cut++)
    {
        // The download lives for one round only, so the clip is destroyed at the end of the same
        // round and the reference count must be back at 1.
        FedWWW download("http://host/cut.wav");
        download.bytes.assign(wav.begin(), wav.begin() + cut);
        download.progress = 1.0f;
        AudioClip* clip = NewClip();
        ASSERT_TRUE(clip->CreateFromWWW(&download, false, 0));
        if (!clip->IsReadyToPlay())
            EXPECT_NE(0, manager->GetLastErrorCode()) << cut;
        else
            EXPECT_LE(clip->GetSampleCount(), 3u) << cut;
        // NewClip put this clip last in the list, so removing the last entry leaves its
        // destruction to the next line alone.
        owned.pop_back();
        DestroySingleObject(clip);
        EXPECT_EQ(1, download.references);
    }
    const std::vector<UInt8> mp3 = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    FedWWW download("http://host/cut.mp3");
    download.bytes.assign(mp3.begin(), mp3.begin() + mp3.size() / 2 + 7);
    download.progress = 0.5f;
    AudioClip* clip = NewClip();
    ASSERT_TRUE(clip->CreateFromWWW(&download, true, 0));
    // Half an MP3 may or may not open; if it does, the clip must not claim the full 44100 samples.
    if (clip->IsReadyToPlay())
        EXPECT_LT(clip->GetSampleCount(), 44100u);
    DestroyClips();
}

// Clips from a download or a script have no file to be read again from: re-made from their source.
TEST_F(AudioClipTest, ReloadingFromDiskRemakesADownloadClipFromItsDownload)
{
    FedWWW download("http://host/a.wav");
    download.bytes = StereoWav();
    download.progress = 1.0f;
    AudioClip* clip = NewClip();
    ASSERT_TRUE(clip->CreateFromWWW(&download, false, 0));
    ASSERT_TRUE(clip->IsReadyToPlay());
    // Drops the sound but not the download, so the sound found after the reload must have been
    // made again.
    clip->ReleaseSounds();
    PersistentManager files;
    // The manager is a local with no files loaded, installed only around the reload and taken out
    // again before it goes out of scope.
    SetPersistentManager(&files);
    clip->ReloadFromDisk();
    SetPersistentManager(nullptr);
    EXPECT_NE(nullptr, clip->GetSound());
    EXPECT_EQ(1000u, clip->GetSampleCount());
    DestroyClips();
}

// ---- Compressed samples and streams decoded as they play ------------------------------------

namespace
{
// The stereo WAV's frames at the output rate (44100 Hz), so a channel steps one frame at a time.
std::vector<UInt8> StereoWavAtOutputRate()
{
    std::vector<UInt8> bytes = Hex("52 49 46 46 C4 0F 00 00 57 41 56 45"
                                   "66 6D 74 20 10 00 00 00 01 00 02 00"
                                   "44 AC 00 00 10 B1 02 00 04 00 10 00"   // 44100 Hz, 176400 bytes/s
                                   "64 61 74 61 A0 0F 00 00");
    for (int f = 0; f < 1000; f++)
    {
        // The largest values are 999 * 31 = 30969 and 999 * 7 = 6993, both inside 16 bits. The two
        // channels rise at different rates, so a swapped channel or a shift by one frame changes
        // the output.
        const int16_t frame[2] = { (int16_t)(f * 31), (int16_t)(-f * 7) };
        const UInt8* p = reinterpret_cast<const UInt8*>(frame);
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

// The sounds loop, so rendering can run past the end of the data. On failure the result is null
// with the test marked as failed, and callers check for it.
FMOD::Sound* MakeSound(FMOD::System* system, const std::vector<UInt8>& bytes, FMOD_MODE extra)
{
    FMOD_CREATESOUNDEXINFO info;
    info.length = (unsigned)bytes.size();
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(bytes.data()),
                                           FMOD_OPENMEMORY | FMOD_2D | FMOD_LOOP_NORMAL | extra, &info, &sound));
    return sound;
}

// Waits for the stream thread to fill a stream's buffer, so the next block cannot starve.
void WaitUntilBuffered(FMOD::Sound* sound)
{
    unsigned percent = 0;
    // With a sleep of 1 ms per try this waits for at least five seconds before giving up.
    for (int tries = 0; tries < 5000; tries++)
    {
        // The assertion leaves only this helper, not its caller, and works here because the
        // function returns void.
        ASSERT_EQ(FMOD_OK, sound->getBufferState(&percent, nullptr));
        if (percent == 100)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the stream thread never filled the buffer";
}

// Renders blocks of a looped sound (seeking at two blocks, forward then back) into stereo frames.
std::vector<float> RenderSound(FMOD::System* system, FMOD::Sound* sound, bool stream, int blocks,
                               unsigned seekForward, unsigned seekBack)
{
    const unsigned kBlock = 1024;
    // Two floats per frame. The fill value -99 stands out from any mixed sample, so parts that
    // were not rendered show up as differences.
    std::vector<float> out(blocks * kBlock * 2, -99.0f);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    for (int b = 0; b < blocks; b++)
    {
        // With 12 blocks the seeks come before blocks 4 and 8, with 60 before blocks 20 and 40. In
        // the long case the sound jumps to frame 30000 after 20480 frames and wraps about 14100
        // frames later.
        if (b == blocks / 3)
        {
            EXPECT_EQ(FMOD_OK, channel->setPosition(seekForward, FMOD_TIMEUNIT_PCM));
        }
        if (b == 2 * blocks / 3)
        {
            EXPECT_EQ(FMOD_OK, channel->setPosition(seekBack, FMOD_TIMEUNIT_PCM));
        }
        // The wait comes after the seeks, since a seek makes the thread fill the buffer again from
        // the new position. Mixing earlier could put silence where the reference has samples.
        if (stream)
            WaitUntilBuffered(sound);
        // Each call advances the sound by exactly one block, so separate renders of the same sound
        // can be compared sample by sample.
        EXPECT_EQ(FMOD_OK, system->mixToBuffer(out.data() + b * kBlock * 2, kBlock));
    }
    bool playing = false;
    EXPECT_EQ(FMOD_OK, channel->isPlaying(&playing));
    EXPECT_TRUE(playing);
    channel->stop();
    return out;
}
}

// A compressed sample decodes in windows on the mixer and a stream on the stream thread; both
// play, loop and seek to exactly what the whole-decoded sample plays.
TEST_F(AudioClipTest, CompressedSamplesAndStreamsPlayWhatTheWholeDecodeGives)
{
    FMOD::System* system = manager->GetFMODSystem();
    struct Case { const char* name; std::vector<UInt8> bytes; int blocks; unsigned forward, back; } cases[] = {
        // 1000 frames: the loop wraps inside most blocks and the seeks stay in the head.
        { "wav", StereoWavAtOutputRate(), 12, 700, 100 },
        // 44100 frames: past the kept head, windows follow the channel, the loop wraps once and
        // the backward seek reopens the decoder.
        { "ogg", Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS), 60, 30000, 9000 },
    };
    for (const Case& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        // The fully decoded sound is the reference; the other two are made from the same bytes and
        // differ only in the creation flag.
        FMOD::Sound* whole = MakeSound(system, c.bytes, 0);
        FMOD::Sound* compressed = MakeSound(system, c.bytes, FMOD_CREATECOMPRESSEDSAMPLE);
        FMOD::Sound* stream = MakeSound(system, c.bytes, FMOD_CREATESTREAM);
        ASSERT_TRUE(whole && compressed && stream) << c.name;
        unsigned wholeLength = 0, compressedLength = 0, streamLength = 0;
        whole->getLength(&wholeLength, FMOD_TIMEUNIT_PCM);
        compressed->getLength(&compressedLength, FMOD_TIMEUNIT_PCM);
        stream->getLength(&streamLength, FMOD_TIMEUNIT_PCM);
        // The lengths must agree exactly, because one frame of difference would shift everything
        // after the loop point.
        EXPECT_EQ(wholeLength, compressedLength) << c.name;
        EXPECT_EQ(wholeLength, streamLength) << c.name;

        const std::vector<float> expected = RenderSound(system, whole, false, c.blocks, c.forward, c.back);
        float peak = 0.0f;
        for (float v : expected)
            peak = std::max(peak, std::fabs(v));
        // Guards against a silent reference, which any silent result would match.
        EXPECT_GT(peak, 0.05f) << c.name;
        for (FMOD::Sound* sound : { compressed, stream })
        {
            const std::vector<float> got = RenderSound(system, sound, sound == stream, c.blocks, c.forward, c.back);
            size_t differ = 0, first = got.size();
            // The comparison is exact, without a tolerance. The counter rises for every mismatch,
            // but only the first sets the index. An index of 5000 means frame 2500, in the third
            // block of 1024 frames.
            for (size_t i = 0; i < got.size(); i++)
                if (got[i] != expected[i] && differ++ == 0)
                    first = i;
            EXPECT_EQ(0u, differ) << c.name << (sound == stream ? " stream" : " compressed") << ", first at " << first;
        }
        // A stream cannot be locked; a compressed sample hands out its bytes decoded, also
        // across the end, as the whole sample does.
        void *p1 = nullptr, *p2 = nullptr, *q1 = nullptr, *q2 = nullptr;
        unsigned l1 = 0, l2 = 0, m1 = 0, m2 = 0;
        EXPECT_EQ(FMOD_ERR_UNSUPPORTED, stream->lock(0, 4, &p1, &p2, &l1, &l2));
        unsigned bytes = 0;
        whole->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES);
        // For the WAV, with 4000 decoded bytes, the second range starts at 2002, on the right
        // sample of a frame, and the third starts 40 bytes before the end, so the remaining 60
        // bytes come from the start as a second part.
        struct Range { unsigned offset, length; } ranges[] = { { 0, 64 }, { bytes / 2 + 2, 9000 }, { bytes - 40, 100 } };
        for (const Range& r : ranges)
        {
            ASSERT_EQ(FMOD_OK, whole->lock(r.offset, r.length, &p1, &p2, &l1, &l2)) << c.name;
            ASSERT_EQ(FMOD_OK, compressed->lock(r.offset, r.length, &q1, &q2, &m1, &m2)) << c.name;
            ASSERT_EQ(l1, m1);
            ASSERT_EQ(l2, m2);
            EXPECT_EQ(0, memcmp(p1, q1, l1)) << c.name << " at " << r.offset;
            // The second part exists only when the range runs past the end of the sound.
            if (l2 > 0)
            {
                EXPECT_EQ(0, memcmp(p2, q2, l2)) << c.name << " at " << r.offset;
            }
            whole->unlock(p1, p2, l1, l2);
            compressed->unlock(q1, q2, m1, m2);
        }
        EXPECT_EQ(FMOD_OK, whole->release());
        EXPECT_EQ(FMOD_OK, compressed->release());
        EXPECT_EQ(FMOD_OK, stream->release());
    }
}

// A compressed clip holds its encoded bytes, not the decoded samples, and reports them.
TEST_F(AudioClipTest, ACompressedClipHoldsItsEncodedBytes)
{
    const std::vector<UInt8> mp3 = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    ASSERT_FALSE(mp3.empty());
    const std::string hex = "01 00 00 00 43 00 00 00 00 00 00 00 0D 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00";
    AudioClip* clip = NewClip();
    ReadObjectBytes(*clip, hex);
    clip->SetAudioData(mp3.data(), mp3.size(), AudioClip::kCompressedInMemory, true);
    ASSERT_TRUE(clip->Reload());
    ASSERT_NE(0u, clip->GetMode() & FMOD_CREATECOMPRESSEDSAMPLE);
    EXPECT_FALSE(clip->IsStreamed());
    // The clip's own copy is released once the kit's sound holds the encoded bytes, so they are
    // not kept twice.
    EXPECT_TRUE(clip->GetAudioData().empty());
    // Mono float samples take 4 bytes each, so the second of tone is about 176400 bytes when
    // decoded.
    const unsigned decodedBytes = clip->GetSampleCount() * 4;
    EXPECT_GT(decodedBytes, 40000u * 4);
    const int memory = clip->GetRuntimeMemoryBytes();
    EXPECT_GE(memory, (int)mp3.size());
    // The limit leaves room for the encoded bytes and some decoding windows, but a complete
    // decoded copy kept beside them would break it.
    EXPECT_LT(memory, (int)(mp3.size() + decodedBytes / 2));
    // Sample access still reads the samples.
    std::vector<float> tone(4096);
    clip->GetData(tone.data(), 4096, 10000);
    float peak = 0.0f;
    for (float v : tone)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(0.5f, peak, 0.1f);
}

// Releasing an encoded stream while the stream thread decodes it: the release waits, and the
// decoder outlives the sound until the decode returns (the sanitizer build sees any use after).
TEST_F(AudioClipTest, ReleasingAStreamWhileItDecodes)
{
    FMOD::System* system = manager->GetFMODSystem();
    const std::vector<UInt8> ogg = Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // Even rounds release at once, odd ones after 200 microseconds times the round, from 200 up to
    // 7800 in round 39, so the release meets the stream thread at different points of its work.
    for (int round = 0; round < 40; round++)
    {
        FMOD::Sound* stream = MakeSound(system, ogg, FMOD_CREATESTREAM);
        ASSERT_NE(nullptr, stream);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel));
        if (round % 2 == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        ASSERT_EQ(FMOD_OK, stream->release());
        bool playing = true;
        // Releasing the sound also ends its channel, so the old handle has to be refused and not
        // answer that it is playing.
        EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
    }
}
