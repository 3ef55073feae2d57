// AudioClip: its serialized form, the kit sound made from it and sample access for scripts.
//
// The sound comes from the serialized bytes (decoded by the kit; the bytes are dropped once a
// sound that is not a stream exists, since the kit keeps its own copy) or from a range of the
// streamed companion file, which the kit reads itself. Ranges read from files are checked
// against the companion image before they are kept.
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const int kClipVersion = 4;
// Bit in the awake mode of an object loaded on the loading thread, where AwakeAfterLoadThreaded
// has already made the sound.
const int kAwakeFromThreadedLoad = 2;
// Creation mode words: custom roll-off, MPEG search, loop normal and 3D or 2D.
const unsigned kBaseMode3D = FMOD_3D_CUSTOMROLLOFF | FMOD_MPEGSEARCH | FMOD_3D | FMOD_LOOP_NORMAL;
const unsigned kBaseMode2D = FMOD_3D_CUSTOMROLLOFF | FMOD_MPEGSEARCH | FMOD_2D | FMOD_LOOP_NORMAL;

// Types that the kit keeps compressed in memory when asked to; the others stream from memory.
bool KeepsCompressedSample(int type)
{
    switch (type)
    {
        case FMOD_SOUND_TYPE_XMA: case FMOD_SOUND_TYPE_MPEG: case FMOD_SOUND_TYPE_GCADPCM: case FMOD_SOUND_TYPE_WAV:
        case FMOD_SOUND_TYPE_AIFF: case FMOD_SOUND_TYPE_IT: case FMOD_SOUND_TYPE_XM: case FMOD_SOUND_TYPE_S3M:
        case FMOD_SOUND_TYPE_MOD: return true;
        default: return false;
    }
}
}

// Load state 3 means that no sound has been made yet; Reload sets it to 0 when one exists.
AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Frequency(0), m_Type(0), m_Format(0), m_Channels(0), m_3D(true), m_UseHardware(false),
      m_BitsPerSample(0), m_SampleFormat(0), m_AudioData(kMemAudioData), m_Stream(kDecompressOnLoad), m_StreamOffset(0), m_StreamSize(0),
      m_Sound(nullptr), m_LoadState(3)
{
}

AudioClip::~AudioClip()
{
    // The sounds go before the download, because a streamed one reads its bytes from it.
    ReleaseSounds();
    if (m_WWW != nullptr)
    {
        // Takes back the pointer set in CreateFromWWW, which the seek callback reads, then gives
        // up the reference retained there.
        m_WWW->SetAudioClip(nullptr);
        m_WWW->Release();
        m_WWW = nullptr;
    }
}

template<class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kClipVersion);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_Type, "m_Type", 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    transfer.TransferWithTypeString(m_Stream, "m_Stream", "int", 16);
    // Only the binary reader has resource images; for the other transfer types this block is not
    // compiled at all.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        CachedStreamReader& reader = transfer.GetCachedReader();
        ResourceImage* image = reader.GetResourceImage(kResourceImageStreamed);
        if (m_Stream == kStreamFromDisk && image != nullptr)
        {
            // The kit streams the sound from the companion file itself: keep only where it is.
            reader.SetActiveResourceImage(image);
            UInt32 size = 0, offset = 0;
            transfer.Transfer(size, "ri_size");
            transfer.Transfer(offset, "ri_offset");
            // Switches back to the main data, where the following fields of the file are read.
            reader.SetActiveResourceImage(nullptr);
            // Cleared before the range is checked, so a rejected range leaves neither path nor
            // bytes and CreateSound returns null.
            m_AudioData.clear();
            m_StreamPath.clear();
            m_StreamOffset = m_StreamSize = 0;
            // Added in 64 bits because the sum can wrap in 32: offset 0xFFFFFFF0 plus size 0x20
            // would come out as 0x10 and pass.
            if ((UInt64)offset + (UInt64)size > (UInt64)image->GetSize())
            {
                ErrorStringObject(Format("AudioClip '%s': bytes %u to %llu lie outside '%s' (%llu bytes); the clip has "
                                         "no sound",
                                         GetName(), offset, (unsigned long long)offset + size, image->GetPath().c_str(),
                                         (unsigned long long)image->GetSize()),
                                  GetInstanceID());
                return;
            }
            m_StreamOffset = offset;
            m_StreamSize = size;
            m_StreamPath = image->GetPath();
            return;
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A threaded load has already run Reload; doing it again would release that sound and open it
    // a second time.
    if ((mode & kAwakeFromThreadedLoad) == 0)
        Reload();
}

void AudioClip::AwakeAfterLoadThreaded(int mode)
{
    Super::AwakeAfterLoadThreaded(mode);
    Reload();
}

// Replaces the sound data by a copy of the given bytes. The old sounds are released, but no new
// one is made here: that takes a Reload.
void AudioClip::SetAudioData(const UInt8* data, size_t size, int loadType, bool threeD)
{
    ReleaseSounds();
    m_AudioData.assign(data, data + size);
    m_Stream = loadType;
    m_3D = threeD;
    // A leftover path would win over the bytes in GetMode and CreateSound.
    m_StreamPath.clear();
}

// Picks the kit's creation flags by where the sound comes from: download, script, companion file,
// then bytes in memory. CreateSound tests the sources in its own order and relies on these flags
// to fit, so a new kind of source has to be added to both.
unsigned AudioClip::GetMode() const
{
    const unsigned base = m_3D ? kBaseMode3D : kBaseMode2D;
    if (m_FromDownload)
        return base | FMOD_SOFTWARE | FMOD_CREATESTREAM;
    if (m_ScriptClip)
        return base | FMOD_OPENUSER | (m_ScriptStream ? FMOD_CREATESTREAM : 0u);
    if (HasStreamPath())
        return base | FMOD_SOFTWARE | FMOD_CREATESTREAM;
    unsigned mode = base | FMOD_SOFTWARE | FMOD_OPENMEMORY;
    // Ogg Vorbis, for example, is not among the types kept as compressed samples, so such a clip
    // becomes a stream, and GetData and SetData refuse it.
    if (m_Stream == kCompressedInMemory)
        mode |= KeepsCompressedSample(m_Type) ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESTREAM;
    return mode;
}

bool AudioClip::IsStreamed() const
{
    return (GetMode() & FMOD_CREATESTREAM) != 0;
}

void AudioClip::FillCreationInfo(FMOD_CREATESOUNDEXINFO& info) const
{
    info = FMOD_CREATESOUNDEXINFO();
    info.length = HasStreamPath() ? m_StreamSize : m_AudioData.size();
    info.fileoffset = HasStreamPath() ? m_StreamOffset : 0;
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = static_cast<FMOD_SOUND_FORMAT>(m_Format);
    // Lets the kit's callbacks find their way from a sound back to its clip.
    info.userdata = const_cast<AudioClip*>(this);
    info.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(m_Type);
    if (m_ScriptClip)
    {
        // The kit wants bytes: 44100 samples in 2 channels of 4-byte floats are 352800. A negative
        // channel count is taken as 0, since the cast would make it huge, and the result is capped
        // at what 32 bits hold.
        info.length = (unsigned)std::min<UInt64>((UInt64)m_ScriptLengthSamples * (UInt64)std::max(m_Channels, 0) * sizeof(float), 0xFFFFFFFFull);
        info.suggestedsoundtype = FMOD_SOUND_TYPE_USER;
        info.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
        info.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    }
}

// Makes a sound from the clip's source and stores it in m_Sound without releasing the one before.
// Callers must have released that one or hold it in m_StreamInstances.
FMOD::Sound* AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info;
    FillCreationInfo(info);
    const unsigned mode = GetMode();
    if (m_FromDownload)
    {
        if (m_WWW == nullptr)
            return m_Sound;
        // A download that is not streamed needs all its bytes first. Null here means "not yet",
        // and IsReadyToPlay tries again.
        if (!m_DownloadStream && m_WWW->GetProgress() != 1.0f)
            return nullptr;
        m_Sound = manager->CreateSoundFromDownload(m_WWW, m_3D, m_Type, m_Format, m_Frequency, m_Channels, m_DownloadStream);
        return m_Sound;
    }
    if (HasStreamPath())
    {
        m_Sound = manager->CreateSound(m_StreamPath.c_str(), info, mode, m_UseHardware);
        return m_Sound;
    }
    if (m_ScriptClip)
    {
        m_Sound = manager->CreateSound(nullptr, info, mode, m_UseHardware);
        return m_Sound;
    }
    if (m_AudioData.empty())
        return nullptr;
    m_Sound = manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), info, mode, m_UseHardware);
    // Streams keep the bytes, because CreateChannel may open further instances from them. After a
    // failure they stay as well, so a later try is possible.
    if (m_Sound != nullptr && (mode & FMOD_CREATESTREAM) == 0)
        m_AudioData.clear_dealloc();
    return m_Sound;
}

void AudioClip::ReadSoundFormat()
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0, bits = 0;
    if (m_Sound->getFormat(&type, &format, &channels, &bits) == FMOD_OK)
    {
        // Type and format are filled in only where the clip has none, while channels, bits and
        // sample format are taken from the kit, since GetData and SetData compute with them.
        if (m_Type == 0)
            m_Type = type;
        if (m_Format == 0)
            m_Format = format;
        m_Channels = channels;
        m_BitsPerSample = bits;
        m_SampleFormat = format;
    }
    float frequency = 0.0f;
    if (m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr) == FMOD_OK)
        m_Frequency = static_cast<int>(frequency);
    FMOD_MODE mode = 0;
    if (m_Sound->getMode(&mode) == FMOD_OK)
        m_3D = (mode & FMOD_3D) != 0;
}

bool AudioClip::Reload()
{
    ReleaseSounds();
    if (CreateSound() == nullptr)
        return false;
    m_LoadState = 0;
    const bool streamed = (GetMode() & FMOD_CREATESTREAM) != 0;
    // The first instance of the pool that CreateChannel plays from, with no channel yet. From here
    // on the list owns the sound and m_Sound only points to one of its entries.
    if (streamed && !m_UseHardware && !m_DownloadStream)
        m_StreamInstances.push_back({ m_Sound, nullptr });
    ReadSoundFormat();
    // This sound was opened just to read its format; CreateChannel opens one for each play. Until
    // then m_Sound is null and the length reads as 0.
    if (streamed && m_UseHardware)
    {
        m_Sound->release();
        m_Sound = nullptr;
    }
    return true;
}

void AudioClip::ReleaseSounds()
{
    // With a pool, m_Sound is one of its entries, so releasing both would free the same sound
    // twice. Each channel is stopped before the sound it plays.
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->release();
    }
    else
    {
        for (auto& instance : m_StreamInstances)
        {
            if (instance.second != nullptr)
                instance.second->stop();
            if (instance.first != nullptr)
                instance.first->release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
}

// Starts the clip on a new channel and returns it paused, so the caller can set it up before it is
// heard. Samples share one sound; streams need one sound per voice, because a kit stream plays
// only once at a time. Null when there is no manager or nothing could be played.
FMOD::Channel* AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const unsigned mode = GetMode();
    FMOD::Channel* channel = nullptr;
    if ((mode & FMOD_CREATESTREAM) == 0)
        channel = manager->PlaySound(m_Sound, true);
    else if (m_DownloadStream)
    {
        // Each play reads the download from its start again.
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Sound = nullptr;
        if (CreateSound() != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        // Each play of such a clip has a sound of its own.
        if (m_Sound != nullptr)
            m_Sound->release();
        FMOD_CREATESOUNDEXINFO info;
        FillCreationInfo(info);
        // The same choice as in GetMode and FillCreationInfo: a path for the companion file,
        // otherwise the address of the bytes.
        const char* source = HasStreamPath() ? m_StreamPath.c_str() : reinterpret_cast<const char*>(m_AudioData.data());
        m_Sound = manager->CreateSound(source, info, mode, m_UseHardware);
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        FMOD::System* system = manager->GetFMODSystem();
        // Looks for a pooled stream whose channel is neither playing nor paused. Paused ones count
        // as busy, since their source may resume them.
        for (auto& instance : m_StreamInstances)
        {
            m_Sound = instance.first;
            bool playing = false, paused = false;
            if (instance.second != nullptr)
            {
                instance.second->isPlaying(&playing);
                instance.second->getPaused(&paused);
                if (playing || paused)
                    continue;
                // The instance changes hands: the source that played it last lets go first.
                if (AudioSource* owner = AudioSource::FromChannel(instance.second))
                    owner->Stop();
            }
            FMOD::Channel* fresh = nullptr;
            if (system != nullptr && system->playSound(FMOD_CHANNEL_FREE, instance.first, true, &fresh) == FMOD_OK && fresh != nullptr)
            {
                instance.second = fresh;
                channel = fresh;
                break;
            }
        }
        // All instances are busy or failed to start, so the pool grows: with two voices sounding,
        // a third play adds a third entry.
        if (channel == nullptr && CreateSound() != nullptr)
        {
            channel = manager->PlaySound(m_Sound, true);
            // Stored even when the channel is null, so that ReleaseSounds frees the sound in any
            // case.
            m_StreamInstances.push_back({ m_Sound, channel });
        }
    }
    if (channel != nullptr)
        channel->setMode(m_3D ? FMOD_3D : FMOD_2D);
    return channel;
}

float AudioClip::GetLength() const
{
    unsigned ms = 0;
    if (m_Sound == nullptr || m_Sound->getLength(&ms, FMOD_TIMEUNIT_MS) != FMOD_OK)
        return 0.0f;
    // The kit counts in milliseconds: 1500 gives 1.5 seconds.
    return static_cast<float>(ms / 1000.0);
}

unsigned AudioClip::GetSampleCount() const
{
    unsigned samples = 0;
    if (m_Sound == nullptr || m_Sound->getLength(&samples, FMOD_TIMEUNIT_PCM) != FMOD_OK)
        return 0;
    return samples;
}

// Copies samples as floats into data, which must have room for frames times the channel count.
// Frames and offset count one sample per channel. Nothing is written when the request is invalid,
// too large or cannot be locked.
void AudioClip::GetData(float* data, int frames, int offset)
{
    if (IsStreamed())
    {
        ErrorStringObject("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    const int sampleBytes = m_BitsPerSample / 8;
    // With 16 bits and 2 channels a frame has 4 bytes, so 100 frames from offset 10 are 400 bytes
    // from byte 40. Fewer than 8 bits give 0 and return below, which also keeps the later
    // divisions by sampleBytes from dividing by zero.
    const UInt64 frameBytes = (UInt64)std::max(m_Channels, 0) * (UInt64)std::max(sampleBytes, 0);
    // No sound yet, or one without channels: there is nothing to read.
    if (m_Sound == nullptr || frameBytes == 0 || frames <= 0 || offset < 0)
        return;
    const UInt64 wanted = (UInt64)frames * frameBytes, start = (UInt64)offset * frameBytes;
    // The lock takes 32-bit values; a larger one would be cut and address the wrong place.
    if (wanted > 0xFFFFFFFFull || start > 0xFFFFFFFFull)
        return;
    void *ptr1 = nullptr, *ptr2 = nullptr;
    unsigned len1 = 0, len2 = 0;
    // A range that runs over the end of the sound goes on at its start, and the lock then returns
    // it in two parts.
    FMOD_RESULT result = m_Sound->lock((unsigned)start, (unsigned)wanted, &ptr1, &ptr2, &len1, &len2);
    if (result != FMOD_OK)
    {
        ErrorString(FMOD_ErrorString(result));
        return;
    }
    if (len2 == 0)
        ConvertSamplesToFloat(m_SampleFormat, ptr1, data, len1 / sampleBytes);
    else if (wanted < (UInt64)len1 + len2)
        WarningString(Format("Array can not hold the number of samples (%d)", (int)((UInt64)len1 + len2 - wanted)));
    else
    {
        ConvertSamplesToFloat(m_SampleFormat, ptr1, data, len1 / sampleBytes);
        // The second part follows the first in the caller's array, counted in floats and not in
        // bytes: 200 locked bytes of 16-bit samples move the target on by 100.
        ConvertSamplesToFloat(m_SampleFormat, ptr2, data + len1 / sampleBytes, len2 / sampleBytes);
    }
    m_Sound->unlock(ptr1, ptr2, len1, len2);
}

// The counterpart of GetData: writes frames times channels floats from data into the sound,
// starting at the given frame, with the same units and limits.
void AudioClip::SetData(const float* data, int frames, int offset)
{
    if (IsStreamed())
    {
        ErrorStringObject("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    const int sampleBytes = m_BitsPerSample / 8;
    const UInt64 frameBytes = (UInt64)std::max(m_Channels, 0) * (UInt64)std::max(sampleBytes, 0);
    if (m_Sound == nullptr || frameBytes == 0 || frames <= 0 || offset < 0)
        return;
    const UInt64 given = (UInt64)frames * frameBytes, start = (UInt64)offset * frameBytes;
    if (given > 0xFFFFFFFFull || start > 0xFFFFFFFFull)
        return;
    void *ptr1 = nullptr, *ptr2 = nullptr;
    unsigned len1 = 0, len2 = 0;
    FMOD_RESULT result = m_Sound->lock((unsigned)start, (unsigned)given, &ptr1, &ptr2, &len1, &len2);
    if (result != FMOD_OK)
    {
        ErrorString(FMOD_ErrorString(result));
        return;
    }
    const UInt64 floats = (UInt64)frames * (UInt64)m_Channels;
    // Takes the smaller of the caller's count and the locked room, so neither the array is read
    // nor the sound written past its end.
    if (len2 == 0)
        ConvertSamplesFromFloat(m_SampleFormat, data, ptr1, (uint32_t)std::min<UInt64>(floats, len1 / sampleBytes));
    else
    {
        ConvertSamplesFromFloat(m_SampleFormat, data, ptr1, len1 / sampleBytes);
        ConvertSamplesFromFloat(m_SampleFormat, data + len1 / sampleBytes, ptr2, len2 / sampleBytes);
        if (given > (UInt64)len1 + len2)
            WarningString(Format("Data too long to fit the audioclip. %i bytes discarded", (int)(given - len1 - len2)));
    }
    // The pointers are valid only up to here; the kit takes over the changed samples with this
    // call.
    m_Sound->unlock(ptr1, ptr2, len1, len2);
}

int AudioClip::GetRuntimeMemoryBytes() const
{
    unsigned kitBytes = 0;
    if (m_Sound != nullptr)
        m_Sound->getMemoryInfo(&kitBytes);
    switch (m_Stream)
    {
        case kDecompressOnLoad: return (int)kitBytes;
        case kCompressedInMemory:
            // Such a clip plays as a stream from memory and so keeps its bytes, which count on top
            // of what the kit uses.
            if (m_Type == FMOD_SOUND_TYPE_OGGVORBIS)
                return (int)(m_AudioData.capacity() + kitBytes);
            if (m_Type == FMOD_SOUND_TYPE_XMA || m_Type == FMOD_SOUND_TYPE_GCADPCM)
                return (int)m_AudioData.capacity();
            return (int)kitBytes;
        case kStreamFromDisk:
        {
            AudioManager* manager = GetAudioManagerPtr();
            unsigned size = 0;
            FMOD_TIMEUNIT unit = FMOD_TIMEUNIT_RAWBYTES;
            // A clip streamed from disk holds no sound data, so the kit's stream buffer stands for
            // its cost. Without a running system it is 0.
            if (manager != nullptr && manager->GetFMODSystem() != nullptr)
                manager->GetFMODSystem()->getStreamBufferSize(&size, &unit);
            return (int)size;
        }
        default: return 0;
    }
}

void AudioClip::ReloadFromDisk()
{
    // Download and script clips were never read from a file: they are made again from their
    // download or their reader.
    if (m_AudioData.empty() && !m_FromDownload && !m_ScriptClip && GetPersistentManagerPtr() != nullptr)
        GetPersistentManagerPtr()->RereadObjectFromFile(this);
    // Bytes still in memory are enough to make the sound again, so the reread above is only for
    // clips whose bytes were dropped or which stream from the companion file.
    Reload();
}

int AudioClip::GetTypeFromExtension(const std::string& url)
{
    // Lower case first, so "MP3" matches as well. An extension not listed gives 0, which
    // CreateFromWWW reports as an error.
    const std::string extension = StringToLower(GetPathNameExtension(url));
    if (extension == "mp2" || extension == "mp3")
        return FMOD_SOUND_TYPE_MPEG;
    if (extension == "wav")
        return FMOD_SOUND_TYPE_WAV;
    if (extension == "it")
        return FMOD_SOUND_TYPE_IT;
    if (extension == "xm")
        return FMOD_SOUND_TYPE_XM;
    if (extension == "s3m")
        return FMOD_SOUND_TYPE_S3M;
    if (extension == "mod")
        return FMOD_SOUND_TYPE_MOD;
    return 0;
}

// Meant to be asked repeatedly while a download runs: each call tries to make the sound until one
// exists, after which the load state is 0 and nothing is reloaded. Clips without a download count
// as ready at once, even if they have no sound.
bool AudioClip::IsReadyToPlay()
{
    if (m_WWW == nullptr || m_LoadState == 0)
        return true;
    Reload();
    m_LoadState = m_Sound != nullptr ? 0 : 3;
    return m_Sound != nullptr;
}

// Ties the clip to a download and tries to make its sound. False only when the type is neither
// given nor readable from the URL; a null download changes nothing and returns true.
bool AudioClip::CreateFromWWW(WWW* download, bool stream, int type)
{
    if (download == nullptr)
        return true;
    if (type == 0)
        type = GetTypeFromExtension(download->GetUrl());
    if (type == 0)
    {
        ErrorString(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", download->GetUrl()));
        return false;
    }
    m_Type = type;
    m_WWW = download;
    download->SetAudioClip(this);
    // This reference keeps the download alive for the callbacks below and is given back in the
    // destructor.
    download->Retain();
    // Both flags must be set before Reload, since GetMode and CreateSound choose the download path
    // by them.
    m_FromDownload = true;
    m_DownloadStream = stream;
    // The result is ignored on purpose: the data may not have arrived yet, and IsReadyToPlay
    // repeats the attempt.
    Reload();
    return true;
}

namespace
{
// Where the kit reads a download: the estimated total comes from the progress at open time.
struct DownloadPosition
{
    // Not retained by this record: the clip's own reference has to outlast the open file.
    WWW* download;
    UInt32 position;
    UInt32 size;
};

// Holds a download's data lock for a scope.
struct PartialDataLock
{
    // Size and data pointer are read under the same lock, so that they belong together while more
    // data arrives.
    explicit PartialDataLock(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~PartialDataLock() { m_Download.UnlockPartialData(); }
    WWW& m_Download;
};
}

FMOD_RESULT AudioClip::StreamOpenCallback(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    // The name is not text: it carries the address of the download.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr || fileSize == nullptr || handle == nullptr || userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    PartialDataLock lock(*download);
    const size_t received = download->GetSize();
    if (received == 0)
        return FMOD_ERR_NOTREADY;
    // Before any progress is known the total is unknown: report what has arrived, not an
    // estimate that divides by zero.
    const float progress = download->GetProgress();
    // 50000 bytes at a progress of 0.25 give an estimate of 200000.
    double estimate = progress > 0.0f ? (double)received * (1.0 / (double)progress) : (double)received;
    // Rounding must not report less than has already arrived, and the kit's size field holds 32
    // bits.
    estimate = std::min(std::max(estimate, (double)received), (double)0xFFFFFFFFu);
    // Belongs to the kit's open file from here on and is deleted in the close callback.
    DownloadPosition* record = new DownloadPosition{ download, 0, (UInt32)estimate };
    *fileSize = record->size;
    *handle = download;
    *userData = record;
    return FMOD_OK;
}

FMOD_RESULT AudioClip::StreamFileCloseCallback(void* handle, void* userData)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    delete static_cast<DownloadPosition*>(userData);
    return FMOD_OK;
}

FMOD_RESULT AudioClip::StreamFileReadCallback(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData)
{
    DownloadPosition* record = static_cast<DownloadPosition*>(userData);
    if (handle == nullptr || record == nullptr || bytesRead == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *bytesRead = 0;
    PartialDataLock lock(*record->download);
    const size_t received = record->download->GetSize();
    // Guards the subtraction below, which is unsigned and would turn a missing piece into a huge
    // count.
    if (received < record->position)
        return FMOD_ERR_NOTREADY;
    const size_t count = std::min<size_t>(received - record->position, bytes);
    if (count > 0)
        memcpy(buffer, record->download->GetData() + record->position, count);
    record->position += (UInt32)count;
    *bytesRead = (unsigned)count;
    // A short read reports the end of the file together with the bytes it did deliver: at position
    // 900 with 1000 received, a request for 256 copies 100. The same happens when the rest has
    // simply not arrived yet.
    return count < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioClip::StreamFileSeekCallback(void* handle, unsigned position, void* userData)
{
    DownloadPosition* record = static_cast<DownloadPosition*>(userData);
    if (handle == nullptr || record == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    PartialDataLock lock(*record->download);
    AudioClip* clip = record->download->GetAudioClip();
    // A streamed download is read only from front to back. Otherwise positions up to and including
    // the estimated size are accepted, even where the data has not arrived; the read callback then
    // answers "not ready".
    if ((clip != nullptr && clip->m_DownloadStream) || position > record->size)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    record->position = position;
    return FMOD_OK;
}
