#pragma once
// The package a procedural material was made from: its bytes, loaded and saved, never read.
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTraits.h"

class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AwakeAfterLoad(int mode) override {}

    std::vector<UInt8> m_PackageData;

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~SubstanceArchive() override {}
};
