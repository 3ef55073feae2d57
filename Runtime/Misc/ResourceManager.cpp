// The resource manager: its path table, dependencies and their preloading.
#include "Runtime/Misc/ResourceManager.h"
#include <algorithm>
#include <set>
#include <type_traits>
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/Word.h"

// The path table is an ordered multimap serialized as "map"; reading inserts each pair after
// the entries of an equal key, so entries sharing a path keep their data order.
template<>
struct SerializeTraits<ResourceManager::Container>
{
    typedef ResourceManager::Container value_type;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    // Elements go through the transfer's STL map routine, so one definition serves each kind of
    // transfer that reaches it.
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

template<class TransferFunction> void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

IMPLEMENT_OBJECT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

ResourceManager::~ResourceManager() {}

// Base fields come first, then the path table, then the dependency lists. A binary read has to
// meet them in the order they were written, so reordering these calls breaks existing data.
template<class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Entries are shown to the functor on a copy: the stored paths' targets stay as read.
        for (const auto& entry : m_Container)
        {
            // The functor gets this local copy, so an ID it rewrites is dropped at the end of the
            // pass and the table keeps its own.
            PPtr<Object> copy = entry.second;
            transfer.Transfer(copy, "second");
        }
    }
    else
        transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Only a binary read sorts here, because FindDependencies searches by bisection and the data
    // may list assets in another order. The other transfers leave the order as it is.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        SortDependencies();
}

void ResourceManager::SortDependencies()
{
    // The sort is stable, so lists of the same asset keep their data order: IDs 30, 10, 30 become
    // 10, 30, 30 with the first 30 still ahead of the second. FindDependencies then answers with
    // that first one.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    });
}

// Lower-cases a copy of the path and looks that up, so "UI/Icon" finds the key "ui/icon". An
// unknown path gives an empty range, whose two iterators are equal; callers loop from first to
// second and need no separate test.
ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    std::string key = path;
    for (char& c : key)
        c = ToLower(c);
    return m_Container.equal_range(key);
}

// Bisects by instance ID, which is correct only while m_DependentAssets is sorted. The pointer
// returned points into that vector, so adding or sorting entries makes it stale.
const ResourceManager_Dependency* ResourceManager::FindDependencies(int32_t instanceID) const
{
    DependencyContainer::const_iterator found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
        [](const ResourceManager_Dependency& entry, int32_t id) { return entry.m_Object.GetInstanceID() < id; });
    // lower_bound stops at the first ID not below the one asked for. With IDs 10 and 30, asking
    // for 20 stops at 30 and must answer null; asking for 40 runs to the end.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

// Walks the lists with a stack of pairs: an entry and the index of its next dependency. If A lists
// B and C, and B lists A, then B is loaded, A is found already visited, B is popped and C is
// loaded. The starting asset is not loaded up front; it is only marked as visited. The entries are
// held by pointer, so the dependency table must not change during the walk.
void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    // Depth first, each object loaded before its own list is visited. The visited set makes
    // cycles harmless; an explicit stack keeps long chains in data off the call stack.
    std::set<int32_t, std::less<int32_t>, STLAllocator<int32_t, kMemResource>> visited;
    std::vector<std::pair<const ResourceManager_Dependency*, size_t>, STLAllocator<std::pair<const ResourceManager_Dependency*, size_t>, kMemResource>> stack;
    const ResourceManager_Dependency* first = FindDependencies(instanceID);
    if (first == nullptr)
        return;
    visited.insert(instanceID);
    stack.push_back(std::make_pair(first, (size_t)0));
    while (!stack.empty())
    {
        const ResourceManager_Dependency* entry = stack.back().first;
        const size_t index = stack.back().second;
        if (index >= entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The index moves on before any push, so when the nested list is popped this entry resumes
        // at its next dependency instead of repeating the same one.
        stack.back().second++;
        const int32_t dependency = entry->m_Dependencies[index].GetInstanceID();
        // Loading comes before the visited test because a dependency without a list of its own
        // never enters the visited set, yet must still be loaded. Objects already in memory are
        // left alone.
        if (LookupObjectByInstanceID(dependency) == nullptr)
            LoadPersistentObject(dependency);
        if (visited.count(dependency) != 0)
            continue;
        if (const ResourceManager_Dependency* next = FindDependencies(dependency))
        {
            visited.insert(dependency);
            stack.push_back(std::make_pair(next, (size_t)0));
        }
    }
}

// The key is not lower-cased here, while GetPathRange searches in lower case, so callers must pass
// a lower-case path for it to be found. A repeated path adds another entry and replaces none.
void ResourceManager::AddResource(const std::string& path, Object* object)
{
    m_Container.insert(std::make_pair(path, PPtr<Object>(object)));
}

// Appends without sorting. After the last call SortDependencies must run before
// PreloadDependencies can find the new entries reliably.
void ResourceManager::AddDependencies(int32_t instanceID, const std::vector<int32_t>& dependencies)
{
    ResourceManager_Dependency entry;
    entry.m_Object.SetInstanceID(instanceID);
    for (int32_t dependency : dependencies)
        entry.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(dependency));
    m_DependentAssets.push_back(entry);
}

ResourceManager* GetResourceManager() { return ObjectCast<ResourceManager>(GetManagerFromContext(kResourceManagerSlot)); }
