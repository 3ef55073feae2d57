// The VeltaData command: building a Data folder from content, and dumping files.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tools/VeltaData/ContentBuilder.h"
#include "Tools/VeltaData/DumpCommand.h"

namespace
{
const char* const kUsage = "Usage: VeltaData dump FILE\n       VeltaData build [--content DIR] DATA_FOLDER\n"
                           "       (--verbose first adds the device's details to the output)\n";

int Usage()
{
    fputs(kUsage, stderr);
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

// The process ends with the build: outside the sanitizer build, whose leak check holds the
// teardown to account, what the build made (its objects, the script runtime, the device) is left
// to the process's end, which takes it at once.
#if defined(VELTA_SANITIZE)
const bool kLeaveToExit = false;
#else
const bool kLeaveToExit = true;
#endif

// The Data folder from the text sources of the content folder, written into place whole.
int BuildDataFolderWithDevice(const std::string& content, const std::string& folder)
{
    std::string error;
    if (BuildContent(content, folder, error, kLeaveToExit) != 0)
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    PrintConsole("Wrote %s\n", folder.c_str());
    return 0;
}

// Assets read the graphics capabilities; the tool has no GL, so the device runs on the null
// table, which answers like the player's headless context.
int BuildDataFolder(const std::string& content, const std::string& folder)
{
    UseNullGLESDispatch();
    GfxDeviceGLES* device = CreateGLESDevice();
    SetGfxDevice(device);
    const int result = BuildDataFolderWithDevice(content, folder);
    if (kLeaveToExit)
    {
        // Nothing is destroyed: static destructors and the script runtime's threads would meet
        // objects still alive.
        fflush(stdout);
        fflush(stderr);
        _exit(result);
    }
    // The script runtime started for the behaviours' fields ends with the objects it served.
    CleanupMono();
    SetGfxDevice(nullptr);
    VELTA_DELETE(device, kMemDefault);
    return result;
}
}

int main(int argc, char** argv)
{
    // The device's details (the GL strings, the script runtime's notice) are for --verbose.
    SetConsoleShowsDeviceDetails(false);
    if (argc >= 2 && strcmp(argv[1], "--verbose") == 0)
    {
        SetConsoleShowsDeviceDetails(true);
        argv[1] = argv[0];
        argv++;
        argc--;
    }
    if (argc < 2)
        return Usage();
    // Asked for, the usage goes to standard output and is no failure.
    if (argc == 2 && strcmp(argv[1], "--help") == 0)
    {
        fputs(kUsage, stdout);
        return 0;
    }
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterAllClasses();
    InitializeAllClasses();
    // Behaviours are made with their scripts' classes, as a player makes them.
    InitializeGlobalMessageHandler();
    InitializeManagerContext();
    RegisterDefaultTagsAndLayerMasks();
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();

    int result = 2;
    if (strcmp(argv[1], "dump") == 0 && argc == 3)
        result = DumpSerializedFile(AbsolutePath(argv[2]));
    else if (strcmp(argv[1], "build") == 0 && argc == 3)
        result = BuildDataFolder(GetContentFolder(), AbsolutePath(argv[2]));
    else if (strcmp(argv[1], "build") == 0 && argc == 5 && strcmp(argv[2], "--content") == 0)
        result = BuildDataFolder(AbsolutePath(argv[3]), AbsolutePath(argv[4]));
    else
        result = Usage();
    fflush(stdout);
    return result;
}
