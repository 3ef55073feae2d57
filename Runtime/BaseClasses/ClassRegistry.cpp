// The class registry: class IDs, names, base classes and their initialisation hooks.
#include "Runtime/BaseClasses/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/InstanceIDMapStorage.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Collects the engine's classes in two stages and then answers questions about them by ID, name
// and ancestry. RegisterClassID first stores hooks per class ID; InitializeAllClasses runs the
// register hooks, which add the class records, and then flattens the base chains into a bit
// matrix. Ancestry queries read only that matrix, so they return false until it is built, while ID
// and name lookups work as soon as a record is added. CallCleanupClassFunctions ends the cycle by
// running the cleanup hooks and dropping the hook table and the instance-ID map.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

struct RegistrationEntry
{
    ClassRegistrationFunction registerFunction = nullptr;
    ClassRegistrationFunction postInitializeFunction = nullptr;
    ClassRegistrationFunction cleanupFunction = nullptr;
    bool IsEmpty() const { return !registerFunction && !postInitializeFunction && !cleanupFunction; }
};

typedef std::map<int32_t, ClassRecord, std::less<int32_t>, STLAllocator<std::pair<const int32_t, ClassRecord>, kMemPermanent> > ClassMap;
// The keys point into the name strings of the records in ClassMap, so a record must not be renamed
// or erased while its entry is here. CStringLess compares the text, not the pointers.
typedef std::map<const char*, int32_t, CStringLess, STLAllocator<std::pair<const char* const, int32_t>, kMemPermanent> > NameMap;
typedef std::vector<RegistrationEntry, STLAllocator<RegistrationEntry, kMemPermanent> > RegistrationTable;

// The registry is filled at start-up on the main thread and only read afterwards. Function-local
// statics, so that registration works whatever order the static initialisers run in.
struct Registry
{
    ClassMap classes;
    NameMap names;
    RegistrationTable registrations;
    int32_t classCount = 0;
    DynamicBitSet derivation;   // bit (base + derived * classCount)
};

Registry& GetRegistry()
{
    // Held through a plain pointer, so no destructor runs at exit and late static destructors can
    // still query classes.
    static Registry* registry = new (AllocateWithLabel(sizeof(Registry), 16, kMemPermanent, 0, __FILE__, __LINE__)) Registry();
    return *registry;
}
}

void RegisterMaximumClassID(int32_t count)
{
    GetRegistry().classCount = count < 0 ? 0 : count;
}

void RegisterClassID(int32_t classID, ClassRegistrationFunction registerFunction,
                     ClassRegistrationFunction postInitializeFunction, ClassRegistrationFunction cleanupFunction)
{
    if (classID < 0)
        return;
    RegistrationTable& table = GetRegistry().registrations;
    // The table is indexed by class ID, so unused IDs below the highest one remain as empty
    // entries and the loops over the table test each hook.
    if ((size_t)classID >= table.size())
        table.resize((size_t)classID + 1);
    RegistrationEntry& entry = table[(size_t)classID];
    if (!entry.IsEmpty())
    {
        char message[128];
        snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique", (int)classID);
        FatalErrorString(message);
    }
    entry.registerFunction = registerFunction;
    entry.postInitializeFunction = postInitializeFunction;
    entry.cleanupFunction = cleanupFunction;
}

void AddClassRecord(int32_t classID, int32_t baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract)
{
    Registry& registry = GetRegistry();
    // A class can arrive here twice: a subclass adds its missing base first, and the base's own
    // hook runs later. The first record stays, which keeps pointers to it valid.
    if (registry.classes.count(classID) != 0)
        return;
    ClassRecord& record = registry.classes[classID];
    record.classID = classID;
    record.name = name ? name : "";
    record.size = size;
    record.factory = factory;
    record.isAbstract = isAbstract;
    ClassMap::const_iterator base = registry.classes.find(baseClassID);
    // The base must already be recorded, otherwise the chain ends here. Object passes -1, which
    // finds nothing and gives null. Pointers to map elements survive later insertions, so the link
    // stays good.
    record.base = base != registry.classes.end() && baseClassID != classID ? &base->second : nullptr;
    // For a repeated name insert changes nothing, so the name keeps leading to the class that was
    // added first.
    registry.names.insert(std::make_pair(record.name.c_str(), classID));
}

void InitializeAllClasses()
{
    EnsureInstanceIDMap();
    Registry& registry = GetRegistry();
    if (registry.registrations.empty())
        return;

    for (size_t i = 0; i < registry.registrations.size(); i++)
        if (registry.registrations[i].registerFunction)
            registry.registrations[i].registerFunction();
    if (registry.classes.empty())
        return;

    // The map is ordered by ID, so its last element has the highest. Against a count of 221, ID
    // 220 passes (221 > 221 is false) and ID 221 fails.
    int32_t highest = registry.classes.rbegin()->first;
    if (registry.classCount != 0 && highest + 1 > registry.classCount)
        FatalErrorString("Predefined maximum classID is too low. Please change RegisterMaximumClassID in RegisterAllClasses to the highest possible classID used in a player + 1.");
    if (registry.classCount == 0)
        registry.classCount = highest + 1;

    const size_t count = (size_t)registry.classCount;
    registry.derivation = DynamicBitSet();
    // One row of count bits per derived class: 221 classes take 48841 bits, or 1527 words.
    registry.derivation.resize(count * count, false);
    for (ClassMap::const_iterator d = registry.classes.begin(); d != registry.classes.end() && (size_t)d->first < count; ++d)
    {
        if (d->first < 0)
            continue;
        // Starts at the class itself, so a class counts as derived from itself. EditorExtension
        // (18) with base Object (0) and count 221 sets bits 18 + 18 * 221 = 3996 and 0 + 18 * 221
        // = 3978.
        for (const ClassRecord* b = &d->second; b != nullptr; b = b->base)
            if (b->classID >= 0 && (size_t)b->classID < count)
                registry.derivation.set((size_t)b->classID + (size_t)d->first * count);
    }
}

void CallPostInitializeClassFunctions()
{
    RegistrationTable& table = GetRegistry().registrations;
    for (size_t i = 0; i < table.size(); i++)
        if (table[i].postInitializeFunction)
            table[i].postInitializeFunction();
}

void CallCleanupClassFunctions()
{
    RegistrationTable& table = GetRegistry().registrations;
    for (size_t i = 0; i < table.size(); i++)
        if (table[i].cleanupFunction)
            table[i].cleanupFunction();
    // The swap releases the table's storage, so a second call finds no hooks to run. The class
    // records stay available.
    RegistrationTable().swap(table);
    DestroyInstanceIDMap();
}

const ClassRecord* FindClassRecord(int32_t classID)
{
    const ClassMap& classes = GetRegistry().classes;
    ClassMap::const_iterator i = classes.find(classID);
    return i != classes.end() ? &i->second : nullptr;
}

int32_t GetSuperClassID(int32_t classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    // 0 is also Object's class ID, so the result alone does not tell a direct child of Object from
    // Object itself or an unregistered ID.
    return record && record->base ? record->base->classID : 0;
}

const char* ClassIDToString(int32_t classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record ? record->name.c_str() : "";
}

int32_t StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    const NameMap& names = GetRegistry().names;
    NameMap::const_iterator i = names.find(name);
    return i != names.end() ? i->second : -1;
}

void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& output, bool onlyNonAbstract)
{
    const ClassMap& classes = GetRegistry().classes;
    for (ClassMap::const_iterator i = classes.begin(); i != classes.end(); ++i)
    {
        if (onlyNonAbstract && i->second.isAbstract)
            continue;
        // The base class is part of its own result, unless it is abstract and onlyNonAbstract is
        // set.
        if (IsDerivedFromClassID(i->first, baseClassID))
            output.push_back(i->first);
    }
}

int32_t GetClassCount()
{
    return GetRegistry().classCount;
}

bool IsDerivedFromClassID(int32_t derivedClassID, int32_t baseClassID)
{
    const Registry& registry = GetRegistry();
    const int64_t count = registry.classCount;
    // Both IDs need the check, not just the final index: base 221 with derived 0 would give bit
    // 221, which belongs to base 0 of derived class 1.
    if (derivedClassID < 0 || baseClassID < 0 || derivedClassID >= count || baseClassID >= count)
        return false;
    return registry.derivation.test((size_t)baseClassID + (size_t)derivedClassID * (size_t)count);
}
