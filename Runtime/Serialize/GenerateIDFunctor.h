#pragma once
#include "Runtime/Serialize/SerializationTypes.h"

// Handed every persistent pointer that a remap transfer visits; answers the replacement ID.
class GenerateIDFunctor
{
public:
    virtual SInt32 GenerateInstanceID(SInt32 oldInstanceID, UInt32 metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};
