#pragma once
// The store of the engine's built-in assets, found by name and class.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"

class Object;

// The table of the built-in assets (shaders, the default font, primitive meshes, default
// materials and textures, the default GUI skin, a few scripts): engine code finds them by
// name and class, never by their local IDs in the built-in resources file.
class BuiltinResourceStore
{
public:
    struct Entry
    {
        const char* name;    // owned by the program
        int32_t classID;
        int32_t localID;     // the object's path ID in the built-in file
        int32_t instanceID;  // obtained at registration
    };
    typedef std::vector<Entry, STLAllocator<Entry, kMemResource>> Entries;

    // One row of the fixed table: local ID, name, registered class name, and the name the
    // object itself carries in the file (a shader's own name; the row's name otherwise).
    struct Row
    {
        int32_t localID;
        const char* name;
        const char* className;
        const char* objectName;
    };

    // Registers every row of the fixed table under "Library/velta default resources", then sorts
    // the entries by (name, class ID). Runs once, after the class registry is complete; a second
    // call does nothing.
    void RegisterBuiltinResources();
    // Appends one entry; its instance ID comes from the persistent manager's mapping of
    // (path, local ID) (0 while there is no persistent manager).
    int32_t RegisterResource(int32_t localID, const char* name, const char* className);

    // The object of exactly that class and name, loaded from the built-in file when needed;
    // null without a message for names or classes not in the table (and before the table is
    // built); null with an error when the entry's object cannot be loaded or has another class.
    Object* FindResource(int32_t classID, const std::string& name);
    template<class T> T* GetResource(const std::string& name) { return static_cast<T*>(FindResource(T::GetClassIDStatic(), name)); }

    bool IsBuilt() const { return m_Built; }
    const std::string& GetPath() const { return m_Path; }
    const Entries& GetEntries() const { return m_Entries; }

    // The fixed table, in the order rows are registered.
    static const Row* GetBuiltinRows(size_t& count);

    // For tests: back to the unbuilt, empty state.
    void ClearForTests();

private:
    Entries m_Entries;
    std::string m_Path;
    bool m_Built = false;
};

BuiltinResourceStore& GetBuiltinResourceStore();

// The name under which the persistent manager knows the built-in resources file.
extern const char* const kBuiltinResourcesFileName;
// The file name inside the data folder ("velta default resources").
extern const char* const kBuiltinResourcesDataFileName;
