// The Audio classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"

IMPLEMENT_OBJECT_CLASS(AudioManager)
IMPLEMENT_OBJECT_CLASS_FULL(AudioListener, AudioListener, &AudioListener::InitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(AudioSource, AudioSource, &AudioSource::InitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_CLASS(AudioReverbZone)

void RegisterAudioClasses()
{
    RegisterClass_AudioManager();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
    // AudioFilter, AudioReverbFilter and AudioReverbZone stay out of the registry: no scene data,
    // script or component rule makes one, and the sources', listeners' and manager's searches
    // for filters and zones find none. Their registration functions exist for code that makes
    // them on purpose (their tests).
}
