#pragma once
// An object's stored fields read through its type tree, as text.
#include <string>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

class TypeTree;

// What an object's stored bytes say, read through its class's type tree without making the
// object: each field a line "name: value" indented by its depth (structures of plain values on
// one line, arrays of plain values as their first kShownValues values and their count, texts
// quoted, references as their (file, object) pair). Reading from the stored bytes rather than
// from a loaded object keeps the dump from running what a load runs (a behaviour's script, a
// game object's components).
struct StoredFields
{
    enum
    {
        kShownValues = 16,
        kShownElements = 32
    };
    std::vector<std::string> lines;
    std::string name;   // the root's m_Name, when it has a text of that name
    bool hasName = false;
    SInt32 gameObjectFile = 0;   // the root's m_GameObject reference, when it has one
    SInt32 gameObjectPath = 0;
    SInt32 scriptFile = 0;   // the root's m_Script reference, when it has one
    SInt32 scriptPath = 0;
    size_t consumed = 0;   // bytes the tree read
    bool ok = false;       // the tree read the bytes without running past them
};

// Reads bytes (big-endian when the file is) as tree lays them out, the lines indented by
// `indent` spaces and two more per level.
StoredFields ReadStoredFields(const TypeTree& tree, const std::vector<UInt8>& bytes, bool bigEndian, int indent);
