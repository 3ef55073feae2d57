#pragma once
// The reverb presets the reverb zones choose from.
#include "Kits/Audio/AudioKit.h"

// The 27 reverb presets (0 to 26) and the block a reverb zone's own values start from (equal
// to preset 0).
constexpr int kReverbPresetCount = 27;
extern const FMOD_REVERB_PROPERTIES kReverbPresets[kReverbPresetCount];
extern const FMOD_REVERB_PROPERTIES kReverbUserBase;
