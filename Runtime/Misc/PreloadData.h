#pragma once
// The preload list of a shared-assets file.
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

// The list of assets a shared-assets file wants loaded with its level (local ID 1 of the file).
// The unused-asset collection never follows its references.
class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150)
    DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    virtual bool IsBulkDataAsset() const override { return true; }

    std::vector<PPtr<Object>> m_Assets;

protected:
    virtual ~PreloadData() override {}
};
