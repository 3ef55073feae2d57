// VeltaEngine.AudioClip seen from scripts: Managed/AudioClipTests.cs.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// RIFF/WAVE, PCM, 2 channels, 8000 Hz, 16 bits, 1000 frames: frame f is left f, right -f.
const char* const kStereoWavHeader =
    "52 49 46 46 C4 0F 00 00 57 41 56 45"                   // "RIFF", 36 + 4000, "WAVE"
    "66 6D 74 20 10 00 00 00 01 00 02 00"                   // "fmt ", 16, PCM, 2 channels
    "40 1F 00 00 00 7D 00 00 04 00 10 00"                   // 8000 Hz, 32000 bytes/s, 4, 16 bits
    "64 61 74 61 A0 0F 00 00";                              // "data", 4000

// Instance IDs, so clips a script destroyed are not destroyed again.
struct Made
{
    // An ID can be looked up safely after its object is gone, which a pointer could not.
    std::vector<int> ids;
};
Made g_Made;

// Every clip the natives below create comes from here, so TearDown finds them all in the list.
AudioClip* NewClip()
{
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Made.ids.push_back(clip->GetInstanceID());
    return clip;
}

// static AudioClip AudioClipNative.MakeStereo()
MonoObject* AudioClipNative_MakeStereo()
{
    // The header is 44 bytes and the loop adds 1000 frames of 4 bytes, which makes the 4000 data
    // bytes the header promises. A change to the frame count must be made in both sizes there as
    // well.
    std::vector<uint8_t> bytes = Hex(kStereoWavHeader);
    for (int f = 0; f < 1000; f++)
    {
        // Opposite signs let a test tell the channels apart and see which frame it got: frame 5 is
        // 5 and -5, stored as 05 00 FB FF. The bytes are copied in host order, which matches WAV
        // on a little-endian machine.
        const int16_t frame[2] = { (int16_t)f, (int16_t)-f };
        const uint8_t* p = reinterpret_cast<const uint8_t*>(frame);
        bytes.insert(bytes.end(), p, p + 4);
    }
    AudioClip* clip = NewClip();
    clip->SetAudioData(bytes.data(), bytes.size(), AudioClip::kDecompressOnLoad, false);
    // After SetAudioData, so the reload works from the new bytes.
    clip->Reload();
    return ObjectToScriptingObject(clip);
}

// libsndfile writing into memory, for the Ogg Vorbis stream.
struct MemoryOut { std::vector<uint8_t> bytes; sf_count_t position = 0; };
sf_count_t OutLength(void* u) { return (sf_count_t)static_cast<MemoryOut*>(u)->bytes.size(); }
// Moves the position as fseek would, without limiting it to the data: with 100 bytes, SEEK_END and
// -10 give 90.
sf_count_t OutSeek(sf_count_t offset, int whence, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    m.position = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : (sf_count_t)m.bytes.size()) + offset;
    return m.position;
}
// Returns fewer bytes than asked for near the end: with 100 bytes and position 90, a request for
// 20 gives 10. At the end or beyond it gives 0.
sf_count_t OutRead(void* p, sf_count_t n, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    const sf_count_t left = std::max<sf_count_t>(0, std::min(n, (sf_count_t)m.bytes.size() - m.position));
    std::memcpy(p, m.bytes.data() + m.position, (size_t)left);
    m.position += left;
    return left;
}
// Overwrites in place and grows the buffer only when the write passes its end: with 100 bytes and
// position 90, writing 20 makes it 110. Data behind a write in the middle is kept.
sf_count_t OutWrite(const void* p, sf_count_t n, void* u)
{
    MemoryOut& m = *static_cast<MemoryOut*>(u);
    if ((size_t)(m.position + n) > m.bytes.size())
        m.bytes.resize((size_t)(m.position + n));
    std::memcpy(m.bytes.data() + m.position, p, (size_t)n);
    m.position += n;
    return n;
}
sf_count_t OutTell(void* u) { return static_cast<MemoryOut*>(u)->position; }

// static AudioClip AudioClipNative.MakeStreamed(): a quiet mono Ogg Vorbis kept as a stream
MonoObject* AudioClipNative_MakeStreamed()
{
    MemoryOut out;
    // The callbacks are matched by position, so they must stay in the order libsndfile declares:
    // length, seek, read, write, tell.
    SF_VIRTUAL_IO io{ OutLength, OutSeek, OutRead, OutWrite, OutTell };
    SF_INFO info{};
    // For writing, libsndfile takes rate, channels and format from the caller, so all three are
    // filled in before opening.
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // The last argument comes back to each callback as its user pointer, here the memory buffer.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    // Opening fails, for example, when the library was built without Vorbis; the script then
    // receives null.
    if (file == nullptr)
        return nullptr;
    // One second of a constant level: 8000 samples at 8000 Hz.
    std::vector<float> tone(8000, 0.25f);
    sf_writef_float(file, tone.data(), (sf_count_t)tone.size());
    // Closing flushes the encoder's remaining pages, so the bytes are complete only from here on.
    sf_close(file);
    AudioClip* clip = NewClip();
    // Stays compressed, unlike the stereo clip, and that is what makes GetData and SetData refuse
    // it.
    clip->SetAudioData(out.bytes.data(), out.bytes.size(), AudioClip::kCompressedInMemory, false);
    clip->Reload();
    return ObjectToScriptingObject(clip);
}

// static AudioClip AudioClipNative.MakeEmpty(): a clip with no sound and no channels
MonoObject* AudioClipNative_MakeEmpty()
{
    return ObjectToScriptingObject(NewClip());
}

// static int AudioClipNative.Mode(AudioClip clip)
int AudioClipNative_Mode(MonoObject* managed)
{
    AudioClip* clip = ManagedReferenceTo<AudioClip>(managed);
    // -1 stands for a managed clip with no native object behind it.
    return clip == nullptr ? -1 : (int)clip->GetMode();
}

// static void AudioClipNative.Play(AudioClip clip): a channel of the clip, unpaused
void AudioClipNative_Play(MonoObject* managed)
{
    AudioClip* clip = ManagedReferenceTo<AudioClip>(managed);
    // A missing clip and a failed channel both end up as null and are passed over silently.
    if (FMOD::Channel* channel = clip == nullptr ? nullptr : clip->CreateChannel())
        channel->setPaused(false);
}

// A finished download the test feeds; the engine's references are counted, not freed.
class FedWWW : public WWW
{
public:
    // The same flag goes to the base class and is kept here for GetType, so both agree on whether
    // the download is cached.
    FedWWW(const std::string& address, bool cached, std::vector<uint8_t> data)
        : WWW(cached, 0), url(address), cachedType(cached), bytes(std::move(data)) {}
    std::string url;
    bool cachedType;
    std::vector<uint8_t> bytes;
    // Starts at one for the managed WWW object that is given the pointer.
    int references = 1;
    void Retain() override { references++; }
    // Reaching zero deletes nothing; g_Downloads owns the object. The count can therefore still be
    // read after the last release.
    void Release() override { references--; }
    const UInt8* GetData() override { return bytes.data(); }
    // The download is complete from the start, so the partial data and size are the same as the
    // full ones.
    const UInt8* GetPartialData() override { return bytes.data(); }
    size_t GetSize() override { return bytes.size(); }
    size_t GetPartialSize() override { return bytes.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return url.c_str(); }
    bool IsDownloadingDone() override { return true; }
    void BlockUntilDone() override {}
    int GetType() override { return cachedType ? kWWWTypeCached : kWWWTypePlain; }
};
std::vector<std::unique_ptr<FedWWW>> g_Downloads;

// static void AudioClipNative.FeedDownload(WWW www, string url, bool cached): the download goes
// into the object's native-pointer field, with the reference the managed object holds
void AudioClipNative_FeedDownload(MonoObject* www, MonoString* url, ScriptingBool cached)
{
    std::vector<uint8_t> bytes = Hex(kStereoWavHeader);
    for (int f = 0; f < 1000; f++)
    {
        const int16_t frame[2] = { (int16_t)f, (int16_t)-f };
        const uint8_t* p = reinterpret_cast<const uint8_t*>(frame);
        bytes.insert(bytes.end(), p, p + 4);
    }
    // A Mono object begins with two pointers of its own, so the first field lies 16 bytes in on a
    // 64-bit build; the WWW class must keep its native pointer there. Growing the vector moves the
    // unique_ptrs but not the downloads, so the raw pointer stays valid until TearDown clears the
    // list.
    g_Downloads.push_back(std::make_unique<FedWWW>(ScriptingStringArgument(url), FromScriptingBool(cached), std::move(bytes)));
    *reinterpret_cast<WWW**>(reinterpret_cast<char*>(www) + sizeof(void*) * 2) = g_Downloads.back().get();
}

// As with any internal call, the names must equal the C# ones and the signatures are not checked.
void RegisterAudioClipNatives()
{
    mono_add_internal_call("BindingTests.AudioClipNative::FeedDownload", reinterpret_cast<const void*>(&AudioClipNative_FeedDownload));
    mono_add_internal_call("BindingTests.AudioClipNative::Play", reinterpret_cast<const void*>(&AudioClipNative_Play));
    mono_add_internal_call("BindingTests.AudioClipNative::Mode", reinterpret_cast<const void*>(&AudioClipNative_Mode));
    mono_add_internal_call("BindingTests.AudioClipNative::MakeStereo", reinterpret_cast<const void*>(&AudioClipNative_MakeStereo));
    mono_add_internal_call("BindingTests.AudioClipNative::MakeStreamed", reinterpret_cast<const void*>(&AudioClipNative_MakeStreamed));
    mono_add_internal_call("BindingTests.AudioClipNative::MakeEmpty", reinterpret_cast<const void*>(&AudioClipNative_MakeEmpty));
}
BindingTestNatives g_AudioClipNatives(&RegisterAudioClipNatives);

// Clips over the real kit with the render-to-buffer output.
class AudioClipBindings : public ::testing::Test
{
protected:
    // The output type is set before the manager wakes and starts its sound system. With the buffer
    // output, sound is rendered to memory and the tests need no audio device. The manager is also
    // in its slot before AwakeAfterLoad, so code that looks it up during the wake finds it.
    void SetUp() override
    {
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        m_Manager = static_cast<AudioManager*>(ProduceObject(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        SetManagerInContext(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // No test here can do anything without a running system, so setup stops the test at this
        // point.
        ASSERT_NE(nullptr, m_Manager->GetFMODSystem());
    }
    void TearDown() override
    {
        // A clip the script has already destroyed is no longer found under its ID and is skipped.
        for (int id : g_Made.ids)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
        g_Made.ids.clear();
        // After the clips, since a clip made from a download may still refer to it, and before the
        // manager whose sound system they used.
        g_Downloads.clear();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        // The kit settings are global; default ones keep the buffer output away from other tests.
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    AudioManager* m_Manager = nullptr;
};
}

TEST_F(AudioClipBindings, PropertiesDescribeTheClip) { EXPECT_MANAGED_PASS("AudioClipTests", "PropertiesDescribeTheClip"); }
TEST_F(AudioClipBindings, GetDataCountsFramesByChannelsAndWraps) { EXPECT_MANAGED_PASS("AudioClipTests", "GetDataCountsFramesByChannelsAndWraps"); }
TEST_F(AudioClipBindings, SetDataStoresWhatGetDataReads) { EXPECT_MANAGED_PASS("AudioClipTests", "SetDataStoresWhatGetDataReads"); }
TEST_F(AudioClipBindings, AClipWithoutChannelsIgnoresData) { EXPECT_MANAGED_PASS("AudioClipTests", "AClipWithoutChannelsIgnoresData"); }
TEST_F(AudioClipBindings, AStreamedClipRefusesData)
{
    // One refused read and one refused write, each reported exactly once.
    ExpectReport get("Cannot get data from streamed sample", 1);
    ExpectReport set("Cannot set data on streamed sample", 1);
    EXPECT_MANAGED_PASS("AudioClipTests", "AStreamedClipRefusesData");
}
TEST_F(AudioClipBindings, ADestroyedClipRaisesNullReference) { EXPECT_MANAGED_PASS("AudioClipTests", "ADestroyedClipRaisesNullReference"); }
TEST_F(AudioClipBindings, AScriptClipReadsItsSamplesFromTheReaderInPieces) { EXPECT_MANAGED_PASS("AudioClipTests", "AScriptClipReadsItsSamplesFromTheReaderInPieces"); }
TEST_F(AudioClipBindings, AThrowingReaderLeavesTheSamplesAsTheyWere)
{
    // The reader's exception is reported once instead of failing the managed method that created
    // the clip.
    ExpectReport thrown("reader broke", 1);
    EXPECT_MANAGED_PASS("AudioClipTests", "AThrowingReaderLeavesTheSamplesAsTheyWere");
}
TEST_F(AudioClipBindings, CreateWithoutCallbacksLeavesTheFieldsNull) { EXPECT_MANAGED_PASS("AudioClipTests", "CreateWithoutCallbacksLeavesTheFieldsNull"); }
TEST_F(AudioClipBindings, AStreamedScriptClipIsReadOnTheStreamThread) { EXPECT_MANAGED_PASS("AudioClipTests", "AStreamedScriptClipIsReadOnTheStreamThread"); }

TEST_F(AudioClipBindings, ADownloadGivesAClipTypedByItsAddress)
{
    ExpectReport untyped("Unable to determine the audio type from the URL (http://host/loop.ogg) . Please specify the type.", 1);
    ExpectReport cached("WWWCached data can only be accessed using the assetBundle property!", 1);
    EXPECT_MANAGED_PASS("AudioClipTests", "ADownloadGivesAClipTypedByItsAddress");
    // Each count began at one for the managed object. Zero means that this reference was given
    // back and that every Retain made for a clip was matched by a Release. It is checked here
    // because TearDown deletes the downloads.
    for (const auto& download : g_Downloads)
        EXPECT_EQ(0, download->references) << download->url;
}
