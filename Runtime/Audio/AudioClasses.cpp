// The Audio classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"

IMPLEMENT_OBJECT_CLASS(AudioManager)
IMPLEMENT_OBJECT_CLASS(AudioListener)
IMPLEMENT_OBJECT_CLASS(AudioSource)
IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_CLASS(AudioBehaviour)

void RegisterAudioClasses()
{
    RegisterClass_AudioManager();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
}
