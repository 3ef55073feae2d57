// The navigation layers' serialized form and defaults.
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>
#include "Runtime/Serialize/SerializeUtility.h"

// Transfers each layer under a name made from its index, and Reset fills in the defaults. Indices
// 0 to 2 become "Built-in Layer 0" to "Built-in Layer 2", and numbering then restarts, so index 3
// is "User Layer 0" and 31 is "User Layer 28".
template<class TransferFunction> void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; i++)
    {
        char name[64];
        if (i < kBuiltinLayerCount)
            snprintf(name, sizeof(name), "Built-in Layer %d", i);
        else
            snprintf(name, sizeof(name), "User Layer %d", i - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[i], name);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

void NavMeshLayers::Reset()
{
    Super::Reset();
    struct Builtin { const char* name; float cost; SInt32 editType; };
    // The last value is a mask of editable fields: 2 allows only the cost, 0 neither.
    static const Builtin kBuiltins[kBuiltinLayerCount] = {
        {"Default", 1.0f, 2}, {"Not Walkable", 1.0f, 0}, {"Jump", 2.0f, 2}};
    for (int i = 0; i < kBuiltinLayerCount; i++)
    {
        m_Layers[i].name = kBuiltins[i].name;
        m_Layers[i].cost = kBuiltins[i].cost;
        m_Layers[i].editType = kBuiltins[i].editType;
    }
    // User layers keep their names.
    for (int i = kBuiltinLayerCount; i < kLayerCount; i++)
    {
        m_Layers[i].cost = 1.0f;
        // 1 | 2 = 3, so both fields are editable.
        m_Layers[i].editType = NavMeshLayerData::kEditName | NavMeshLayerData::kEditCost;
    }
}
