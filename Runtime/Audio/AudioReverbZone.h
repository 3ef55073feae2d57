#pragma once
// The AudioReverbZone component.
#include "Kits/Audio/AudioKit.h"
#include "Runtime/BaseClasses/GameObject.h"

// One 3D reverb of the audio kit at the game object's position, between a minimum and a
// maximum distance, with a preset (0 to 26) or the zone's own property values. The zone has no
// serialized form, construction defaults or per-frame update of its own: the manager creates
// its reverb after (re)starting the sound system and releases it before closing. Main thread.
class AudioReverbZone : public Velta::Component
{
    DECLARE_OBJECT_CLASS(AudioReverbZone, Velta::Component, 167)
public:
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // The preset's row for 0..26; otherwise the block equal to preset 0 with the zone's own
    // thirteen values written over it.
    FMOD_REVERB_PROPERTIES GetReverbProperties(int preset) const;
    void InitReverb();
    void UpdateReverb();
    void ReleaseReverb();
    FMOD::Reverb* GetReverbObject() const { return m_ReverbObject; }

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    int m_ReverbPreset = 0;
    // The zone's own values in the kit's units.
    int m_Room = 0, m_RoomHF = 0, m_RoomLF = 0;
    float m_DecayTime = 0.0f, m_DecayHFRatio = 0.0f;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int m_Reverb = 0;
    float m_ReverbDelay = 0.0f, m_HFReference = 0.0f, m_LFReference = 0.0f, m_Diffusion = 0.0f, m_Density = 0.0f;

protected:
    virtual ~AudioReverbZone() override;

private:
    FMOD::Reverb* m_ReverbObject = nullptr;
};
