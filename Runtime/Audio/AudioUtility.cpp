// The class-checked casts to script behaviours and audio filters.
#include "Runtime/Audio/AudioUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoBehaviour.h"

// Both casts test for null before asking for the class, so static_cast runs only on a proven
// MonoBehaviour; filters come back as plain Object.
MonoBehaviour* CastToMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) ? static_cast<MonoBehaviour*>(object) : nullptr;
}

Object* CastToAudioFilter(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kAudioFilterClassID) ? object : nullptr;
}
