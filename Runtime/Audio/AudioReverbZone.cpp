// Reverb zones: their kit reverb, its properties from a preset or the zone, and updates.
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

// Keeps one kit reverb in step with the zone's fields. InitReverb creates the reverb if there is
// none, activates it and calls UpdateReverb, which sends the position, the range and the
// properties. The fields are plain values, so a change to one reaches the kit only at the next
// UpdateReverb or InitReverb. A null m_ReverbObject means there is no reverb: UpdateReverb then
// does nothing, and ReleaseReverb restores that state, after which InitReverb can start again.
AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
}

FMOD_REVERB_PROPERTIES AudioReverbZone::GetReverbProperties(int preset) const
{
    // Negative presets have no row either: they take the zone's own values, like 27 and above.
    if (preset >= 0 && preset < kReverbPresetCount)
        return kReverbPresets[preset];
    FMOD_REVERB_PROPERTIES properties = kReverbUserBase;
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

void AudioReverbZone::UpdateReverb()
{
    if (m_ReverbObject == nullptr)
        return;
    // Without a game object or a transform the reverb stays at the world origin.
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = GetTransformOf(*gameObject))
            position = transform->GetPosition();
    const FMOD_VECTOR at = { position.x, position.y, position.z };
    m_ReverbObject->set3DAttributes(&at, m_MinDistance, m_MaxDistance);
    const FMOD_REVERB_PROPERTIES properties = GetReverbProperties(m_ReverbPreset);
    m_ReverbObject->setProperties(&properties);
}

void AudioReverbZone::InitReverb()
{
    // A second call with a live reverb creates nothing and only activates and updates it again.
    if (m_ReverbObject == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
        if (system == nullptr)
            return;
        const FMOD_RESULT result = system->createReverb(&m_ReverbObject);
        if (result != FMOD_OK)
        {
            // Null after a failure, so UpdateReverb skips the zone and a later InitReverb tries
            // again.
            m_ReverbObject = nullptr;
            ErrorString(FMOD_ErrorString(result));
            return;
        }
    }
    m_ReverbObject->setActive(true);
    UpdateReverb();
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_ReverbObject != nullptr)
        m_ReverbObject->release();
    // Cleared so that the destructor does not release the reverb a second time.
    m_ReverbObject = nullptr;
}
