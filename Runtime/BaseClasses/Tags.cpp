// The tag and layer tables, their defaults, and the tag manager's read and write.
#include "Runtime/BaseClasses/Tags.h"

#include <map>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The two maps are kept apart because a name and a number can each be taken independently. Both
// allocate their nodes under the permanent label, like the registry that holds them.
typedef std::map<std::string, uint32_t, std::less<std::string>, STLAllocator<std::pair<const std::string, uint32_t>, kMemPermanent> > NameToNumberMap;
typedef std::map<uint32_t, std::string, std::less<uint32_t>, STLAllocator<std::pair<const uint32_t, std::string>, kMemPermanent> > NumberToNameMap;

// All functions here work on this one shared state. Registration fills the maps and the layer
// array, the lookups only read them, and the tag manager rebuilds them on a read and copies them
// out on a write.
struct TagRegistry
{
    // Holds the first number registered for a name, so a repeated name keeps resolving to its
    // earlier number.
    NameToNumberMap tagNames;
    NumberToNameMap tagNumbers;
    NameToNumberMap layerNames;
    // Indexed by layer number; an empty string marks a layer that has no name yet.
    std::string layers[kNumLayers];
};

// Created on first use, so that lookups work whatever order the static initialisers run in.
TagRegistry& GetTagRegistry()
{
    // Only a pointer is static and the registry is never deleted here, so the tables stay usable
    // while static destructors run.
    static TagRegistry* registry = new (AllocateWithLabel(sizeof(TagRegistry), 16, kMemPermanent, 0, __FILE__, __LINE__)) TagRegistry();
    return *registry;
}

// The reports of this file name the tag manager in the table as their context.
void ReportTags(const std::string& message, int line, uint32_t mode)
{
    // Registration needs only the registry, so the manager may still be absent; the report then
    // carries context 0.
    TagManager* manager = GetTagManager();
    LogReportString(message, 0, "Runtime/BaseClasses/Tags", line, mode, manager ? manager->GetInstanceID() : 0);
}
}

void RegisterDefaultTagsAndLayerMasks()
{
    TagRegistry& registry = GetTagRegistry();
    // Without the clearing, a second call would report each default as a duplicate and leave the
    // previous project's tags in place.
    registry.tagNames.clear();
    registry.tagNumbers.clear();
    registry.layerNames.clear();
    for (std::string& layer : registry.layers)
        layer.clear();

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    // Layers 3, 5, 6 and 7 get no name here, and ApplyReadData does not fill them either, as it
    // starts at layer 8.
    RegisterLayer(kDefaultLayer, "Default");
    RegisterLayer(kTransparentFXLayer, "TransparentFX");
    RegisterLayer(kIgnoreRaycastLayer, "Ignore Raycast");
    RegisterLayer(kWaterLayer, "Water");
}

// The two inserts succeed or fail separately. RegisterTag(20001, "Player") after the defaults
// reports the name, which stays with 6, yet still records the number: StringToTag("Player") gives
// 6 and TagToString(20001) gives "Player".
void RegisterTag(uint32_t tag, const std::string& name)
{
    TagRegistry& registry = GetTagRegistry();
    // A repeated empty name is not reported, since a tag list may hold several and
    // CollectWriteData ends its list with one.
    if (!registry.tagNames.insert(std::make_pair(name, tag)).second && !name.empty())
        ReportTags("Default GameObject Tag: " + name + " already registered", 55, kLogModeLog);
    if (!registry.tagNumbers.insert(std::make_pair(tag, name)).second)
        ReportTags("Default GameObject Tag for name: " + name + " already registered", 58, kLogModeLog);
}

void RegisterLayer(uint32_t layer, const std::string& name)
{
    TagRegistry& registry = GetTagRegistry();
    // Unnamed user layers all arrive with an empty name, so only repeated real names are worth a
    // report.
    if (!registry.layerNames.insert(std::make_pair(name, layer)).second && !name.empty())
        ReportTags("Default GameObject BitMask: " + name + " already registered", 157, kLogModeLog);
    // The table has 32 entries; callers pass layer indices, which are checked here all the same.
    if (layer >= (uint32_t)kNumLayers)
        return;
    // An empty slot counts as free, so registering an empty name does not reserve the layer
    // against a later one.
    if (!registry.layers[layer].empty())
        ReportTags("Default GameObject BitMask for name: " + name + " already registered", 162, kLogModeLog);
    else
        registry.layers[layer] = name;
}

std::string TagToString(uint32_t tag)
{
    const NumberToNameMap& numbers = GetTagRegistry().tagNumbers;
    // Uses find and not the index operator, which would add an empty entry for each unknown
    // number.
    NumberToNameMap::const_iterator i = numbers.find(tag);
    return i != numbers.end() ? i->second : std::string();
}

int32_t StringToTag(const std::string& name)
{
    const NameToNumberMap& names = GetTagRegistry().tagNames;
    NameToNumberMap::const_iterator i = names.find(name);
    return i != names.end() ? (int32_t)i->second : -1;
}

int32_t StringToLayer(const std::string& name)
{
    const NameToNumberMap& names = GetTagRegistry().layerNames;
    NameToNumberMap::const_iterator i = names.find(name);
    return i != names.end() ? (int32_t)i->second : -1;
}

std::string LayerToString(uint32_t layer)
{
    // The unsigned comparison also catches negative indices converted by the caller: -1 arrives as
    // 4294967295 and is rejected.
    if (layer >= (uint32_t)kNumLayers)
    {
        ReportTags("Layer index out of bounds", 138, kLogModeError);
        return std::string();
    }
    return GetTagRegistry().layers[layer];
}

std::string GetLayerFieldName(int layer)
{
    // The number is the layer index and does not restart for user layers: 7 gives "Builtin Layer
    // 7" and 8 gives "User Layer 8". Transfer uses these as field names, so changing the text
    // changes the serialized form.
    return layer < kFirstUserLayer ? Format("Builtin Layer %d", layer) : Format("User Layer %d", layer);
}

void TagManager::ApplyReadData(const TagManagerData& data)
{
    // Must come first: it empties the tables, and it lets the built-in names win over equal names
    // in the data.
    RegisterDefaultTagsAndLayerMasks();
    // A tag's number is its position in the list, so tags[0] becomes 20000 and tags[2] becomes
    // 20002. Empty entries are registered too, which keeps the positions after them unchanged.
    for (size_t j = 0; j < data.tags.size(); j++)
        RegisterTag((uint32_t)(kFirstUserTag + j), data.tags[j]);
    for (int i = kFirstUserLayer; i < kNumLayers; i++)
        RegisterLayer((uint32_t)i, data.layers[i]);
}

void TagManager::CollectWriteData(TagManagerData& data)
{
    const TagRegistry& registry = GetTagRegistry();
    data.tags.clear();
    // The map is sorted by number, so starting at the lower bound skips the built-in tags and
    // yields list order.
    for (NumberToNameMap::const_iterator i = registry.tagNumbers.lower_bound(kFirstUserTag);
         i != registry.tagNumbers.end() && i->first <= (uint32_t)kLastUserTag; ++i)
        data.tags.push_back(i->second);
    // Adds the closing empty name only when it is missing. A list of "Enemy" and "" is read as
    // 20000 and 20001 and written back as the same two entries, so repeated saves do not lengthen
    // it.
    if (data.tags.empty() || !data.tags.back().empty())
        data.tags.push_back(std::string());
    for (int i = 0; i < kNumLayers; i++)
        data.layers[i] = registry.layers[i];
}

IMPLEMENT_OBJECT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)
