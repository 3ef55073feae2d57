// Built-in audio filters: the unit's life cycle and bypass, and the reverb filter's settings,
// presets and format.
#include "Runtime/Audio/AudioFilter.h"

#include <algorithm>
#include <cmath>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Ties one FMOD effect unit to a component: the unit is made on request, fed the component's
// settings and released with the component. Enabling makes the unit when needed, sends the
// settings and lifts the bypass, while disabling only bypasses it, so the same unit serves the
// next enabling. The reverb filter plugs into this by setting m_DSPType in its constructor and by
// overriding ApplySettings, which runs its Update. Update copies the chosen preset into the
// members and then sends the members to the unit.
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

template<class TransferFunction> void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::CreateDSP()
{
    // A second call keeps the existing unit, so callers may ask freely. The base class keeps
    // kNoDSPType and so never gets a unit.
    if (m_DSP != nullptr || m_DSPType == kNoDSPType)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    FMOD::DSP* unit = nullptr;
    if (system->createDSPByType(static_cast<FMOD_DSP_TYPE>(m_DSPType), &unit) != FMOD_OK)
        unit = nullptr;
    m_DSP = unit;
    // Creation sends no settings; it only matches the bypass to the enabled state. Callers that
    // need the settings applied follow it with ApplySettings, as AddToManager does.
    if (m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

FMOD::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    // Clearing the pointer lets the next CreateDSP make a new unit, since it returns early while
    // one is recorded.
    m_DSP = nullptr;
}

void AudioFilter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ApplySettings();
}

void AudioFilter::AddToManager()
{
    CreateDSP();
    // The settings go out before the bypass is lifted, so the unit is not heard with the kit's
    // defaults first.
    ApplySettings();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

// ---- The reverb filter ----------------------------------------------------------------------

namespace
{
// A value from data limited to its range; NaN takes the default.
float Limit(float value, float low, float high, float fallback)
{
    // NaN is tested first because its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}
}

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    // CreateDSP reads this type. SetDefaults must follow because the setting members have no
    // initialisers of their own.
    m_DSPType = FMOD_DSP_TYPE_SFXREVERB;
    SetDefaults();
}

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReverbPreset = kUserPreset;
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

template<class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reflections delay follows the LF reference in the file, unlike the member order.
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

// Keeps loaded or edited values inside the range each setting accepts. A decay time of 50 becomes
// 20, one of 0 becomes 0.1, and NaN becomes 1.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = Limit(m_DryLevel, -10000.0f, 0.0f, 0.0f);
    m_Room = Limit(m_Room, -10000.0f, 0.0f, 0.0f);
    m_RoomHF = Limit(m_RoomHF, -10000.0f, 0.0f, 0.0f);
    // Reaches no unit parameter; limited like the other room levels although its default is 10.
    m_RoomRolloff = Limit(m_RoomRolloff, -10000.0f, 0.0f, 0.0f);
    m_DecayTime = Limit(m_DecayTime, 0.1f, 20.0f, 1.0f);
    m_DecayHFRatio = Limit(m_DecayHFRatio, 0.1f, 2.0f, 0.5f);
    m_ReflectionsLevel = Limit(m_ReflectionsLevel, -10000.0f, 1000.0f, -10000.0f);
    m_ReverbLevel = Limit(m_ReverbLevel, -10000.0f, 2000.0f, 0.0f);
    m_ReverbDelay = Limit(m_ReverbDelay, 0.0f, 0.1f, 0.04f);
    m_Diffusion = Limit(m_Diffusion, 0.0f, 100.0f, 100.0f);
    m_Density = Limit(m_Density, 0.0f, 100.0f, 100.0f);
    m_HFReference = Limit(m_HFReference, 20.0f, 20000.0f, 5000.0f);
    m_RoomLF = Limit(m_RoomLF, -10000.0f, 0.0f, 0.0f);
    m_LFReference = Limit(m_LFReference, 20.0f, 10000.0f, 250.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    // Outside 0..26 (27 and above, and negative values from data) the user's own values stay.
    if (m_ReverbPreset < 0 || m_ReverbPreset >= kReverbPresetCount)
        return;
    // The row overwrites the user's values in the members themselves, so they are not there to
    // return to when the preset goes back to 27. The dry level, room roll-off and reflections
    // delay are not taken from the row and stay as set.
    const FMOD_REVERB_PROPERTIES& row = kReverbPresets[m_ReverbPreset];
    m_Room = static_cast<float>(row.Room);
    m_RoomHF = static_cast<float>(row.RoomHF);
    m_RoomLF = static_cast<float>(row.RoomLF);
    m_ReflectionsLevel = static_cast<float>(row.Reflections);
    m_ReverbLevel = static_cast<float>(row.Reverb);
    m_DecayTime = row.DecayTime;
    m_DecayHFRatio = row.DecayHFRatio;
    m_ReverbDelay = row.ReverbDelay;
    m_HFReference = row.HFReference;
    m_LFReference = row.LFReference;
    m_Diffusion = row.Diffusion;
    m_Density = row.Density;
}

void AudioReverbFilter::Update()
{
    // Runs even without a unit, so the members already show the preset before one exists.
    ApplyPreset();
    if (m_DSP == nullptr)
        return;
    // The position in this array is the kit's parameter index, so the order must follow FMOD's SFX
    // reverb parameters and not the member order. Entry 3, for example, is the decay time, because
    // the room roll-off is left out.
    const float parameters[14] = { m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                                   m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference };
    for (int i = 0; i < 14; i++)
        m_DSP->setParameter(i, parameters[i]);
}
