#include "Runtime/Audio/AudioManager.h"

namespace
{
    AudioManagerInterface g_DefaultAudioManagerInterface;
    AudioManagerInterface* g_AudioManagerInterface = &g_DefaultAudioManagerInterface;
}

AudioManagerInterface& GetAudioManagerInterface() { return *g_AudioManagerInterface; }
void SetAudioManagerInterface(AudioManagerInterface* implementation) { g_AudioManagerInterface = implementation != nullptr ? implementation : &g_DefaultAudioManagerInterface; }
