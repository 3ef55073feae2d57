// The WAV writer over libsndfile.
#include "Kits/Audio/AudioWavWriter.h"

#include <sndfile.h>

bool AudioWavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error)
{
    Close();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        error = sf_strerror(nullptr);
        return false;
    }
    // No PEAK chunk: it carries the time of writing, and a capture must be the same file for
    // the same sound.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    m_File = file;
    return true;
}

bool AudioWavWriter::Write(const float* frames, uint64_t count)
{
    if (m_File == nullptr)
        return false;
    return sf_writef_float(static_cast<SNDFILE*>(m_File), frames, static_cast<sf_count_t>(count)) == static_cast<sf_count_t>(count);
}

void AudioWavWriter::Close()
{
    if (m_File != nullptr)
        sf_close(static_cast<SNDFILE*>(m_File));
    m_File = nullptr;
}
