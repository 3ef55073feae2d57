// Type-tree nodes, path lookups, and the registries of allowed type conversions and renames.
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

// Keeps the parent links of a by-value tree right, resolves dotted field paths, and holds two
// process-wide registries. Nodes live inside their parent's list, so copying a list copies whole
// subtrees, and each copied node then points its direct children back at itself. The registries
// are created on first access, filled by the Register functions, and stay usable after being
// cleared.
TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(nullptr), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    AdoptChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // After the swap this local holds the old children until return, so assigning a node from one
    // of its own descendants can still read the source's other fields below.
    TypeTreeList children(other.m_Children);
    m_Children.swap(children);
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    // The copy constructor left each copied child with a null parent, so they are linked here;
    // deeper levels were linked while their parents were copied.
    AdoptChildren();
    return *this;
}

void TypeTree::AdoptChildren()
{
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

// Each round matches one segment and the first sibling of that name wins. For "a.b" the first
// round compares 1 character from 0, then start becomes 2 and the last segment is "b". An empty
// path looks for a child with an empty name, not for the root.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const std::string& path)
{
    const TypeTree* node = &tree;
    size_t start = 0;
    while (true)
    {
        size_t dot = path.find('.', start);
        const size_t length = (dot == std::string::npos ? path.size() : dot) - start;
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            if (child.m_Name.size() == length && memcmp(child.m_Name.data(), path.data() + start, length) == 0)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        node = found;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
}

namespace
{
AllowedTypeNameConversions& Conversions()
{
    static AllowedTypeNameConversions conversions;
    return conversions;
}
RenamedFields& Renamed()
{
    static RenamedFields renamed;
    return renamed;
}
}

void RegisterAllowedTypeNameConversion(const char* oldTypeName, const char* newTypeName)
{
    // One old type may convert to several new ones, as PPtr<FileTexture> does below; registering a
    // pair twice stores it twice.
    Conversions().emplace(oldTypeName, newTypeName);
}

void RegisterRenamedField(const char* className, const char* oldFieldName, const char* newFieldName)
{
    // The key holds the new name, so several old names can gather under one field; the set drops
    // duplicates.
    Renamed()[std::make_pair(std::string(className), std::string(newFieldName))].insert(oldFieldName);
}

void RegisterDefaultTypeNameConversions()
{
    static const char* const kPairs[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"}, {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"}, {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"}, {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"}, {"Vector3f", "Vector2f"}, {"Vector3f", "Vector4f"},
        {"vector_set", "set"}, {"vector_map", "map"}, {"map", "vector"}, {"set", "vector"},
        {"list", "vector"}, {"deque", "vector"}, {"dynamic_array", "vector"}, {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"}, {"PPtr<DataTemplate>", "PPtr<Prefab>"}, {"PPtr<EditorExtension>", "PPtr<Object>"},
    };
    for (const auto& pair : kPairs)
        RegisterAllowedTypeNameConversion(pair[0], pair[1]);
}

const AllowedTypeNameConversions& GetAllowedTypeNameConversions() { return Conversions(); }
const RenamedFields& GetRenamedFields() { return Renamed(); }

void ClearTypeTreeRegistries()
{
    Conversions().clear();
    Renamed().clear();
}
