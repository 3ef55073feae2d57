#pragma once

class Object;
class MonoBehaviour;

// Class-checked casts the audio code shares with the rest of the engine.
constexpr int kAudioFilterClassID = 181;

// The object when it is not null and derives from MonoBehaviour (114), else null.
MonoBehaviour* CastToMonoBehaviour(Object* object);
// The object when it is not null and derives from AudioFilter (181), else null. The filter
// classes are not in the class registry, so registry-made objects never pass; the result stays
// an Object until the filter class exists.
Object* CastToAudioFilter(Object* object);
