#pragma once
// Engine objects filled from content text, as the content builder fills them: the YAML map's
// fields by their type-tree names over the object's current encoding, read back into the
// object. For tests whose fixtures (clips, materials) read best as the content's own text. The
// text may not hold references. Needs the VeltaData library and yaml-cpp.
#include <yaml-cpp/yaml.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Tools/VeltaData/TypeTreeFill.h"

// False with "FILE:LINE: reason" (the file named "text") when the text does not fit the object.
inline bool FillObjectFromContentText(Object& object, const std::string& text, std::string& error)
{
    const UInt32 flags = kReadWriteFromSerializedFile | kSerializedFileObject;
    SerializedFileWriter writer;
    std::vector<UInt8> current;
    if (!writer.EncodeObject(object, current))
    {
        error = "the object could not be encoded";
        return false;
    }
    TypeTree tree;
    GenerateTypeTree(object, tree, flags);
    const ReferenceResolver noReferences = [](const std::string& name, const std::string&, SInt32&, SInt32&, std::string& reason) {
        reason = "no references here: \"" + name + "\"";
        return false;
    };
    std::vector<UInt8> filled;
    if (!FillThroughTypeTree(tree, current, YAML::Load(text), "text", {}, noReferences, filled, error))
        return false;
    CacheByteArray bytes(filled.begin(), filled.end());
    ReadObjectFromVector(&object, bytes, flags);
    object.AwakeAfterLoad(kAwakeFromDataCopy);
    return true;
}
