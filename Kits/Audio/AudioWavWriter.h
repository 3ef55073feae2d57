#pragma once
// A WAV file writer for captured mixer output.
#include <cstdint>
#include <string>

// Writes interleaved float frames into a WAV file (32-bit float samples), through libsndfile.
// No libsndfile type appears here.
class AudioWavWriter
{
public:
    AudioWavWriter() = default;
    ~AudioWavWriter() { Close(); }
    AudioWavWriter(const AudioWavWriter&) = delete;
    AudioWavWriter& operator=(const AudioWavWriter&) = delete;

    // False with the library's reason when the file cannot be made.
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
    bool IsOpen() const { return m_File != nullptr; }
    // False when the frames could not all be written.
    bool Write(const float* frames, uint64_t count);
    void Close();

private:
    void* m_File = nullptr;
};
