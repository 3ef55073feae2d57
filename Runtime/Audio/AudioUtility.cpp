#include "Runtime/Audio/AudioUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
// The narrowest header that declares MonoBehaviour for now.
#include "Runtime/BaseClasses/PlaceholderClasses.h"

MonoBehaviour* CastToMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()) ? static_cast<MonoBehaviour*>(object) : nullptr;
}

Object* CastToAudioFilter(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kAudioFilterClassID) ? object : nullptr;
}
