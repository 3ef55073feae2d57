#pragma once
// The tag and layer vocabulary: process-wide tables filled with the built-in defaults at start-up
// and extended by the project's TagManager read from the main data file.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"

enum
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000
};

enum
{
    kDefaultLayer = 0,
    kTransparentFXLayer = 1,
    kIgnoreRaycastLayer = 2,
    kWaterLayer = 4,
    kNumLayers = 32,
    kFirstUserLayer = 8
};

// Empties the tables and registers the built-in tags and layers.
void RegisterDefaultTagsAndLayerMasks();
// Existing entries are never replaced; duplicates are reported and ignored.
void RegisterTag(uint32_t tag, const std::string& name);
void RegisterLayer(uint32_t layer, const std::string& name);

// "" when no tag has the number.
std::string TagToString(uint32_t tag);
// -1 when no tag has the name.
int32_t StringToTag(const std::string& name);
// -1 when no layer has the name.
int32_t StringToLayer(const std::string& name);
// The layer's name ("" for an unnamed layer); an index of 32 or more is reported and gives "".
std::string LayerToString(uint32_t layer);
inline uint32_t GetDefaultLayer() { return kDefaultLayer; }

// The serialized content of a TagManager: the project's tag list and the 32 layer names.
struct TagManagerData
{
    std::vector<std::string> tags;
    std::string layers[kNumLayers];
};

// The global manager that reads and writes the tag and layer tables (manager table slot 2).
class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78)
public:
    TagManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // What a read does with the data: the defaults, then the project's tags from 20000 up and the
    // user layers 8 to 31. Built-in layer names in the data are ignored.
    static void ApplyReadData(const TagManagerData& data);
    // What a write writes: the tags numbered 20000 to 30000 in number order, ending with an empty
    // name, and the 32 layer names.
    static void CollectWriteData(TagManagerData& data);

    // The serialized form: "tags" (meta flags 2048), then "Builtin Layer %d" (meta flags 16) for
    // layers 0 to 7 and "User Layer %d" for 8 to 31, aligned to 4 after each name. The fields
    // live in the process-wide tables, not in the object.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~TagManager() override {}
};

inline TagManager* GetTagManager() { return static_cast<TagManager*>(GetManagerFromContext(kTagManagerSlot)); }

// The field name of a layer in the serialized form.
std::string GetLayerFieldName(int layer);

template<class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TagManagerData data;
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        CollectWriteData(data);
    transfer.Transfer(data.tags, "tags", 2048);
    for (int i = 0; i < kNumLayers; i++)
    {
        const std::string fieldName = GetLayerFieldName(i);
        transfer.Transfer(data.layers[i], fieldName.c_str(), i < kFirstUserLayer ? 16 : 0);
        transfer.Align();
    }
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        ApplyReadData(data);
}
