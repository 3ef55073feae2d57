#pragma once
// The audio clip asset and the kit sound it makes from its data.
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Mono/MonoTypes.h"

namespace FMOD { class Sound; class Channel; }
enum FMOD_RESULT : int;
enum FMOD_TIMEUNIT : unsigned;
struct FMOD_CREATESOUNDEXINFO;
class WWW;

// One sound of the audio kit, from the clip's serialized bytes (decoded at load, kept
// compressed, or streamed from them), from a range of the streamed companion file, from a
// download or from a script's reader. Reload
// may run on the loading thread; everything else runs on the main thread.
class AudioClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Load types of m_Stream.
    enum { kDecompressOnLoad = 0, kCompressedInMemory = 1, kStreamFromDisk = 2 };

    AudioClip(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AwakeAfterLoadThreaded(int mode) override;
    virtual int GetRuntimeMemoryBytes() const override;

    unsigned GetMode() const;
    void FillCreationInfo(FMOD_CREATESOUNDEXINFO& info) const;
    FMOD::Sound* CreateSound();
    bool Reload();
    void ReleaseSounds();
    // A paused channel of the clip's sound, or null.
    FMOD::Channel* CreateChannel();
    // A download clip that has no sound yet tries to make it on every query.
    bool IsReadyToPlay();

    float GetLength() const;
    unsigned GetSampleCount() const;
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetFormat() const { return m_Format; }
    int GetType() const { return m_Type; }
    bool Is3D() const { return m_3D; }
    void Set3D(bool threeD) { m_3D = threeD; }
    bool IsStreamed() const;
    int GetLoadType() const { return m_Stream; }
    FMOD::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const dynamic_array<UInt8>& GetAudioData() const { return m_AudioData; }
    const std::string& GetStreamPath() const { return m_StreamPath; }
    UInt32 GetStreamOffset() const { return m_StreamOffset; }
    UInt32 GetStreamSize() const { return m_StreamSize; }

    // Set-up of a clip over its serialized fields (tools and tests build clips this way).
    void SetAudioData(const UInt8* data, size_t size, int loadType, bool threeD);

    // Samples as floats: frames x channels floats at frame offset (wrapping past the end).
    void GetData(float* data, int frames, int offset);
    void SetData(const float* data, int frames, int offset);

    // The kit sound type for a URL's extension (any letter case): mp2/mp3 13, wav 20, it 10,
    // xm 21, s3m 17, mod 12; 0 for anything else.
    static int GetTypeFromExtension(const std::string& url);

    // Makes the clip's sound from a download (type 0: from the URL's extension). A clip that is
    // not streamed waits for the whole download; a streamed one reads what has arrived.
    bool CreateFromWWW(WWW* download, bool stream, int type);
    WWW* GetDownload() const { return m_WWW; }
    bool IsDownloadStream() const { return m_DownloadStream; }
    // The kit's file callbacks over a download's bytes, read under the download's data lock.
    static FMOD_RESULT StreamOpenCallback(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
    static FMOD_RESULT StreamFileCloseCallback(void* handle, void* userData);
    static FMOD_RESULT StreamFileReadCallback(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
    static FMOD_RESULT StreamFileSeekCallback(void* handle, unsigned position, void* userData);

    // Created again after the sound system was re-opened.
    void ReloadFromDisk();

    // Makes the clip a user sound of 32-bit floats whose samples come from its managed object's
    // reader and position methods (a stream when streamed, else read whole at creation).
    bool InitWithCallbacks(const std::string& name, int lengthSamples, int channels, int frequency, bool threeD, bool stream);
    bool IsScriptClip() const { return m_ScriptClip; }
    static FMOD_RESULT ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned bytes);
    static FMOD_RESULT ScriptPCMSetPositionCallback(FMOD::Sound* sound, int subsound, unsigned position, FMOD_TIMEUNIT unit);

protected:
    virtual ~AudioClip() override;

private:
    void ReadSoundFormat();
    void CacheScriptCallbacks();
    bool HasStreamPath() const { return !m_StreamPath.empty(); }

    int m_Frequency;
    SInt32 m_Type;
    SInt32 m_Format;
    int m_Channels;
    bool m_3D;
    bool m_UseHardware;
    int m_BitsPerSample;
    // The format of the kit sound's samples; sample access converts in it, so a serialized
    // m_Format that disagrees with the decoded bytes never sizes a conversion.
    int m_SampleFormat;
    dynamic_array<UInt8> m_AudioData;
    int m_Stream;
    UInt32 m_StreamOffset;
    UInt32 m_StreamSize;
    std::string m_StreamPath;
    FMOD::Sound* m_Sound;
    int m_LoadState;
    // One (sound, channel) per concurrent playback of a streamed clip.
    std::vector<std::pair<FMOD::Sound*, FMOD::Channel*>> m_StreamInstances;
    // Download clips: the download (retained) and whether its sound is a stream.
    WWW* m_WWW = nullptr;
    bool m_FromDownload = false;
    bool m_DownloadStream = false;
    // Script clips: the shape given by the script and the managed methods that feed the sound.
    bool m_ScriptClip = false;
    bool m_ScriptStream = false;
    int m_ScriptLengthSamples = 0;
    MonoDomain* m_ScriptDomain = nullptr;
    MonoMethod* m_ScriptReadMethod = nullptr;
    MonoMethod* m_ScriptSetPositionMethod = nullptr;
};
