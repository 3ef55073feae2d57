#pragma once
// Filling an object's fields from content values through its type tree.
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

class TypeTree;
namespace YAML
{
class Node;
}

// Where a content value came from, for "FILE:LINE: reason" messages.
struct ContentLocation
{
    std::string file;
    int line = 0;
};
std::string DescribeAt(const std::string& file, const YAML::Node& node, const std::string& reason);

// Resolves a reference field: the named object (or asset) as the pointer type names it
// ("Transform" for PPtr<Transform>) to the (m_FileID, m_PathID) the file stores. False with a
// reason when there is no such object.
typedef std::function<bool(const std::string& name, const std::string& pointedClass, SInt32& fileID, SInt32& pathID, std::string& reason)>
    ReferenceResolver;

// Encodes an object's fields in the binary layout its type tree describes, walking the tree and
// the object's current encoding side by side: fields the YAML map names take its values, the
// others keep their current bytes. Scalars convert by the node's type, strings are scalars,
// references are names, a sequence fills a structure's fields in order (vectors, colours,
// quaternions, pairs) or an array's elements, an m_Tag or m_Layer takes a name of the process's tag and layer tables, a map fills fields by name or, for an array of
// pairs, one (key, value) element per entry; a structure of one field takes that field's value. Keys in skipKeys are not fields (the builder's own
// directives). False with "FILE:LINE: reason" for an unknown field, a value of the wrong type or
// an unresolved reference, and when the current bytes do not follow the tree.
bool FillThroughTypeTree(const TypeTree& tree, const std::vector<UInt8>& current, const YAML::Node& fields, const std::string& file,
                         const std::vector<std::string>& skipKeys, const ReferenceResolver& resolve, std::vector<UInt8>& out,
                         std::string& error);
// The same with fields added to the map's own without writing them into it (its nodes may be
// shared): each added field takes the place of the map's field of its name, or follows the map's
// fields when the map has none.
bool FillThroughTypeTree(const TypeTree& tree, const std::vector<UInt8>& current, const YAML::Node& fields,
                         const std::vector<std::pair<std::string, YAML::Node>>& added, const std::string& file,
                         const std::vector<std::string>& skipKeys, const ReferenceResolver& resolve, std::vector<UInt8>& out,
                         std::string& error);
