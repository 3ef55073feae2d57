#pragma once
// The class registry, which records every engine class by ID and name.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Allocator/MemoryLabels.h"

class Object;

// How ProduceObject registers what it creates.
enum ObjectCreationMode
{
    // Entered into the instance-ID map under the object-map mutex.
    kCreateObjectDefault = 0,
    // With a given instance ID the caller enters the object later; without one it gets a new ID.
    kCreateObjectFromNonMainThread = 1,
    // The caller already holds the object-map mutex.
    kCreateObjectDefaultNoLock = 2
};

typedef Object* (*ObjectFactory)(MemoryLabel label, ObjectCreationMode mode);
typedef void (*ClassRegistrationFunction)();

// One registered engine class.
struct ClassRecord
{
    const ClassRecord* base = nullptr;   // null for Object
    ObjectFactory factory = nullptr;     // null for Object
    int32_t classID = 0;
    std::string name;                    // registered name, without namespace
    int size = 0;                        // allocation size of one instance
    bool isAbstract = false;
};

// The number of class IDs the engine reserves (IDs 0 .. 220).
constexpr int32_t kPredefinedClassCount = 221;

// Start-up, main thread only.
void RegisterMaximumClassID(int32_t count);
void RegisterClassID(int32_t classID, ClassRegistrationFunction registerFunction,
                     ClassRegistrationFunction postInitializeFunction, ClassRegistrationFunction cleanupFunction);
void RegisterAllClasses();
void AddClassRecord(int32_t classID, int32_t baseClassID, const char* name, int size, ObjectFactory factory, bool isAbstract);
void InitializeAllClasses();
void CallPostInitializeClassFunctions();
void CallCleanupClassFunctions();

// Queries; any thread once start-up is over.
const ClassRecord* FindClassRecord(int32_t classID);
int32_t GetSuperClassID(int32_t classID);
// The registered name, "" for a class ID that is not registered.
const char* ClassIDToString(int32_t classID);
// -1 for a name that is not registered (and for null).
int32_t StringToClassID(const char* name);
inline int32_t StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& output, bool onlyNonAbstract);

// The number of class IDs the derivation matrix covers.
int32_t GetClassCount();
// True when derived is base or one of its descendants. Either ID may come from data: IDs outside
// the matrix are never derived from anything.
bool IsDerivedFromClassID(int32_t derivedClassID, int32_t baseClassID);
