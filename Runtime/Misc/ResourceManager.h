#pragma once
// The resource manager: the assets Resources.Load finds by path, with their dependencies.
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

// The objects that must be loaded together with one asset.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>, STLAllocator<PPtr<Object>, kMemResource>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Lets scripts load assets by path at run time: a table from lower-case path to the assets
// stored under it (several may share a path, in data order), and the dependency lists of some
// assets, sorted by the asset's instance ID once read.
class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::multimap<std::string, PPtr<Object>, std::less<std::string>,
                          STLAllocator<std::pair<const std::string, PPtr<Object>>, kMemResource>> Container;
    typedef std::vector<ResourceManager_Dependency, STLAllocator<ResourceManager_Dependency, kMemResource>> DependencyContainer;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);

    // The table must not keep every resource alive: reference walks do not look inside.
    virtual bool IsBulkDataAsset() const override { return true; }

    // The entries stored under the path, compared after turning ASCII letters to lower case.
    Range GetPathRange(const std::string& path) const;
    // Loads every object listed for the instance ID, and theirs, each list visited once.
    void PreloadDependencies(int32_t instanceID);

    const Container& GetContainer() const { return m_Container; }
    const DependencyContainer& GetDependentAssets() const { return m_DependentAssets; }
    // For the build and tests; the player only reads these tables. Keys are stored as given.
    void AddResource(const std::string& path, Object* object);
    void AddDependencies(int32_t instanceID, const std::vector<int32_t>& dependencies);
    // Sorts the dependency lists by asset instance ID (done after reading).
    void SortDependencies();

protected:
    virtual ~ResourceManager() override;

private:
    // The dependency entry of the asset, or null.
    const ResourceManager_Dependency* FindDependencies(int32_t instanceID) const;

    DependencyContainer m_DependentAssets;
    Container m_Container;
};

// The manager of manager-table slot 14, or null.
ResourceManager* GetResourceManager();
