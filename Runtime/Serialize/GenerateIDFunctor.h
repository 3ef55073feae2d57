#pragma once
// The callback a pointer-remapping transfer asks for each persistent pointer's new ID.
#include "Runtime/Serialize/SerializationTypes.h"

// Handed every persistent pointer that a remap transfer visits; answers the replacement ID.
class GenerateIDFunctor
{
public:
    virtual SInt32 GenerateInstanceID(SInt32 oldInstanceID, UInt32 metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};
