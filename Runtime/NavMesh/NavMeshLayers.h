#pragma once
// The navigation layers manager: layer names and costs.
#include <string>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One navigation layer: its name and traversal cost, and which of the two may be edited.
struct NavMeshLayerData
{
    enum { kEditName = 1, kEditCost = 2 };

    std::string name;
    float cost = 1.0f;
    SInt32 editType = 0;

    DECLARE_SERIALIZE(NavMeshLayerData)
};

// Fields that may not be edited carry meta flag 16; editType itself is never edited.
template<class TransferFunction> void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name", (editType & kEditName) != 0 ? 0 : 16);
    transfer.Transfer(cost, "cost", (editType & kEditCost) != 0 ? 0 : 16);
    transfer.TransferWithTypeString(editType, "editType", "int", 17);
}

// The 32 navigation layers (global manager slot 17, read from "mainData").
class NavMeshLayers : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126)
public:
    enum { kLayerCount = 32, kBuiltinLayerCount = 3 };

    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    virtual void Reset() override;

    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

protected:
    virtual ~NavMeshLayers() override {}

    NavMeshLayerData m_Layers[kLayerCount];
};
