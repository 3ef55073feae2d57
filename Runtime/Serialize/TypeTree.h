#pragma once
// The type tree, the description of an object's serialized layout, and its registries.
#include <list>
#include <map>
#include <set>
#include <string>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/SerializationTypes.h"

// One node of the description of an object's serialized layout; a tree is its root node.
class TypeTree
{
public:
    typedef std::list<TypeTree, STLAllocator<TypeTree, kMemTypeTree>> TypeTreeList;

    TypeTree() = default;
    // Copies the whole subtree; every copied node's parent is the copy of its parent.
    TypeTree(const TypeTree& other);
    // Replaces children, names, size, index, array mark, version and flags; byte offset and
    // data address stay.
    TypeTree& operator=(const TypeTree& other);

    TypeTreeList m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    SInt32 m_ByteSize = -1;
    SInt32 m_Index = -1;
    SInt32 m_IsArray = 0;
    SInt32 m_Version = 1;
    UInt32 m_MetaFlag = 0;
    SInt32 m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;

private:
    void AdoptChildren();
};

// Path of field names joined by "."; the first segment is looked up among the root's children.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const std::string& path);

// Start-up registries of layout changes. Nothing here consults them.
struct TypeNameLess
{
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
};
typedef std::multimap<std::string, std::string, TypeNameLess> AllowedTypeNameConversions;
typedef std::map<std::pair<std::string, std::string>, std::set<std::string>> RenamedFields;

void RegisterAllowedTypeNameConversion(const char* oldTypeName, const char* newTypeName);
void RegisterRenamedField(const char* className, const char* oldFieldName, const char* newFieldName);
// The conversions registered when the persistent manager is created.
void RegisterDefaultTypeNameConversions();
const AllowedTypeNameConversions& GetAllowedTypeNameConversions();
const RenamedFields& GetRenamedFields();
void ClearTypeTreeRegistries();
