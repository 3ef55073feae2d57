#pragma once
// Helpers built on the transfers: object to bytes and back, copies, and pointer collection.
#include <set>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Object;

typedef std::set<SInt32, std::less<SInt32>, STLAllocator<SInt32, kMemSerializationTemp>> InstanceIDSet;

// The object's binary encoding replaces the array's contents.
void WriteObjectToVector(Object& object, CacheByteArray* data, UInt32 flags = 0);
// Reads the object's fields from the whole array.
void ReadObjectFromVector(Object* object, const CacheByteArray& data, UInt32 flags = 0);
// The destination's serialized state becomes the source's (references included), then the
// destination is reset and awakened as a data copy.
void CopySerialized(Object& source, Object& destination);
// Adds the object and everything it reaches through pointers whose meta flags hold 0x40.
void CollectPPtrs(Object& object, InstanceIDSet& collected);

// Follows strong pointers depth first, in field order; the set both collects and stops cycles.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet* collected) : m_Collected(collected) {}
    ~IDCollectorFunctor() override {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    InstanceIDSet* m_Collected;
};
