#pragma once
// The built-in audio filter components and the reverb filter.
#include "Runtime/GameCode/Behaviour.h"

namespace FMOD
{
class DSP;
}

// A component that owns one built-in effect unit of the audio kit and bypasses it while it is
// disabled. Others put the unit into a chain: a source of the same game object into its wet
// group, a listener into the master group. The filter joins no per-frame list. Main thread only.
class AudioFilter : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioFilter, Behaviour, 181)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The kit's DSP type that means "no built-in unit".
    static constexpr int kNoDSPType = 0x10000;

    AudioFilter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    // Creates the unit of the DSP type when there is none; it starts bypassed while the
    // behaviour is disabled. A failed creation leaves the filter without a unit.
    void CreateDSP();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();

protected:
    virtual ~AudioFilter() override;
    // The class's push of its settings to its unit; nothing in the base.
    virtual void ApplySettings() {}

    int m_DSPType = kNoDSPType;
    FMOD::DSP* m_DSP = nullptr;
};

// The kit's SFX reverb with fifteen settings (levels in millibels, times in seconds,
// references in hertz, diffusion and density in percent) and 27 presets; m_ReverbPreset 27
// (and every value outside 0..26) means the user's own values.
class AudioReverbFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kUserPreset = 27;

    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void CheckConsistency() override;
    // Applies the preset, then sends fourteen settings to the unit (not the room roll-off).
    virtual void Update() override;

    // Copies twelve members of the preset's row into the settings when the preset is 0..26.
    void ApplyPreset();

    float m_DryLevel, m_Room, m_RoomHF, m_RoomRolloff, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel,
        m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference;
    int m_ReverbPreset;

protected:
    virtual ~AudioReverbFilter() override {}
    virtual void ApplySettings() override { Update(); }

private:
    void SetDefaults();
};
