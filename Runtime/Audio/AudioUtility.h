#pragma once
// Class-checked casts of components for the audio code.

class Object;
class MonoBehaviour;

// Class-checked casts the audio code shares with the rest of the engine.
constexpr int kAudioFilterClassID = 181;
constexpr int kAudioReverbZoneClassID = 167;

// The object when it is not null and derives from MonoBehaviour (114), else null.
MonoBehaviour* CastToMonoBehaviour(Object* object);
// The object when it is not null and derives from AudioFilter (181), else null.
Object* CastToAudioFilter(Object* object);
