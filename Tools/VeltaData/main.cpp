#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tools/VeltaData/DumpCommand.h"
#include "Tools/VeltaData/MainDataBuilder.h"
#include "Tools/VeltaData/ManagedAssemblies.h"

namespace
{
int Usage()
{
    fputs("Usage: VeltaData dump FILE\n       VeltaData build DATA_FOLDER\n", stderr);
    return 2;
}

std::string AbsolutePath(const std::string& path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    char folder[4096];
    if (getcwd(folder, sizeof(folder)) == nullptr)
        return path;
    return std::string(folder) + "/" + path;
}

// The sample Data folder: "mainData" with the global managers and the first scene with its
// sample behaviour, the built-in resources and, in "Managed", the assemblies the build compiled.
int BuildDataFolderWithDevice(const std::string& folder)
{
    std::string error;
    if (!BuildMainData(folder, SampleMainDataOptions(), error))
    {
        PrintConsole("VeltaData build: %s\n", error.c_str());
        return 1;
    }
    PrintConsole("Wrote %s/mainData\n", folder.c_str());
    if (!BuildBuiltinResources(folder, error))
    {
        PrintConsole("VeltaData build: %s\n", error.c_str());
        return 1;
    }
    PrintConsole("Wrote %s/velta default resources\n", folder.c_str());
    if (!CopyManagedAssemblies(GetBuiltManagedFolder(), folder, error))
    {
        PrintConsole("VeltaData build: %s\n", error.c_str());
        return 1;
    }
    PrintConsole("Wrote %s/Managed\n", folder.c_str());
    return 0;
}

// Assets read the graphics capabilities; the tool has no GL, so the device runs on the null
// table, which answers like the player's headless context.
int BuildDataFolder(const std::string& folder)
{
    UseNullGLESDispatch();
    GfxDeviceGLES* device = CreateGLESDevice();
    SetGfxDevice(device);
    const int result = BuildDataFolderWithDevice(folder);
    SetGfxDevice(nullptr);
    VELTA_DELETE(device, kMemDefault);
    return result;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterAllClasses();
    InitializeAllClasses();

    int result = 2;
    if (strcmp(argv[1], "dump") == 0 && argc == 3)
        result = DumpSerializedFile(AbsolutePath(argv[2]));
    else if (strcmp(argv[1], "build") == 0 && argc == 3)
        result = BuildDataFolder(AbsolutePath(argv[2]));
    else
        result = Usage();
    fflush(stdout);
    return result;
}
