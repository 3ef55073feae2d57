// The built-in resources file ("Data/velta default resources": shaders, the default font,
// primitive meshes, default materials and textures, the GUI skin) as the player meets it: the
// persistent manager knows it under the built-in path, mapped to the data folder's file, and the
// engine asks the built-in table for each of its entries by name and class, which opens the file
// (as built-in resources: no version check, every object hidden) and loads and wakes the object
// and what it refers to. Afterwards everything loaded from it is destroyed and the file closed,
// so the next input is read anew.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
PathNamePersistentManager* g_Manager = nullptr;
std::string g_File;

void UnloadEverythingOfTheFile()
{
    std::vector<SInt32> localIDs;
    if (SerializedFile* stream = g_Manager->GetStreamByPath(kBuiltinResourcesPath))
        stream->ListLoadableObjects(localIDs);
    for (const BuiltinResourceStore::Entry& entry : GetBuiltinResourceStore().GetEntries())
        localIDs.push_back(entry.localID);
    for (SInt32 localID : localIDs)
        if (Object* object = LookupObjectByInstanceID(g_Manager->GetInstanceIDForPathAndLocalID(kBuiltinResourcesPath, localID)))
            DestroyObjectImmediate(object, true);
    g_Manager->UnloadStream(kBuiltinResourcesPath);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    g_Manager = new PathNamePersistentManager();
    InstallPersistentManager(g_Manager);
    g_File = FuzzSupport::HomeFolder() + "/velta default resources";
    g_Manager->SetPathRemap(kBuiltinResourcesPath, g_File);
    GetBuiltinResourceStore().RegisterBuiltinResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_File.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    const std::vector<BuiltinResourceStore::Entry> entries(store.GetEntries().begin(), store.GetEntries().end());
    for (const BuiltinResourceStore::Entry& entry : entries)
        store.FindResource(entry.classID, entry.name);
    UnloadEverythingOfTheFile();
    return 0;
}
