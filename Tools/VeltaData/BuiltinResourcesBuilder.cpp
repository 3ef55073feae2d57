#include "Tools/VeltaData/BuiltinResourcesBuilder.h"

#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

bool BuildBuiltinResources(const std::string& dataFolder, std::string& error)
{
    if (!IsDirectoryCreated(dataFolder) && !CreateDirectoryRecursive(dataFolder))
    {
        error = "Could not create the folder " + dataFolder;
        return false;
    }
    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    SerializedFileWriter writer;
    std::vector<Object*> made;
    bool ok = true;
    for (size_t i = 0; i < count && ok; i++)
    {
        const BuiltinResourceStore::Row& row = rows[i];
        const int32_t classID = StringToClassID(row.className);
        Object* object = classID != -1 ? ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault) : nullptr;
        if (object == nullptr)
        {
            error = Format("The class %s of the built-in resource %s can not be produced", row.className, row.name);
            ok = false;
            break;
        }
        made.push_back(object);
        object->Reset();
        object->SetName(row.objectName);
        // The shader language arrives with the graphics subsystem; until then a shader carries
        // only its name.
        if (Shader* shader = ObjectCast<Shader>(object))
            shader->SetScriptText(Format("Shader \"%s\" {\n}\n", row.objectName));
        if (!writer.AddObject(*object, row.localID))
        {
            error = Format("The local ID %d of %s is taken twice", (int)row.localID, row.name);
            ok = false;
        }
    }
    const std::string path = AppendPathName(dataFolder, kBuiltinResourcesDataFileName);
    if (ok && !writer.WriteToFile(path))
    {
        error = "Could not write " + path;
        ok = false;
    }
    for (Object* object : made)
        DestroySingleObject(object);
    return ok;
}
