// Copying the script assemblies into a Data folder.
#include "Tools/VeltaData/ManagedAssemblies.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include "Runtime/Platform/BundlePath.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
bool HasSuffix(const std::string& name, const std::string& suffix)
{
    // The size test keeps the subtraction from wrapping below zero, and being strict it also
    // refuses a name that is nothing but the suffix, such as ".dll".
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A debug file ends in ".mdb", so the first test misses it; a plain "X.mdb" without ".dll" is not
// accepted.
bool IsAssemblyFile(const std::string& name) { return HasSuffix(name, ".dll") || HasSuffix(name, ".dll.mdb"); }

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    // Resolves links and relative parts so that two spellings of one folder compare equal. A path
    // that cannot be resolved is compared as given.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}
}

std::string GetBuiltManagedFolder() { return AppendPathName(AppendPathName(GetBundlePath(), "Data"), "Managed"); }

bool CopyManagedAssemblies(const std::string& sourceFolder, const std::string& dataFolder, std::string& error,
                           const std::vector<std::string>* only)
{
    // Checked before anything is created, so a wrong source leaves the Data folder untouched.
    if (!IsFileCreated(AppendPathName(sourceFolder, "VeltaEngine.dll")))
    {
        error = "The managed assemblies are not in " + sourceFolder + " (the build compiles them there)";
        return false;
    }
    const std::string target = AppendPathName(dataFolder, "Managed");
    if (!IsDirectoryCreated(target) && !CreateDirectoryRecursive(target))
    {
        error = "Could not create the folder " + target;
        return false;
    }
    // Compared only once the target exists, since realpath fails on a missing folder. Going on
    // would write each file over itself.
    if (RealPath(sourceFolder) == RealPath(target))
        return true;

    std::set<std::string> paths;
    if (!GetFolderContentsAtPath(sourceFolder, paths))
    {
        error = "Could not list " + sourceFolder;
        return false;
    }
    for (const std::string& path : paths)
    {
        const std::string name = GetLastPathNameComponent(path);
        if (!IsAssemblyFile(name))
            continue;
        // A debug file is looked up under its assembly's name: "Foo.dll.mdb" becomes "Foo.dll", so
        // the pair is copied or skipped together.
        const std::string assembly = HasSuffix(name, ".mdb") ? name.substr(0, name.size() - 4) : name;
        if (only != nullptr && std::find(only->begin(), only->end(), assembly) == only->end())
            continue;
        std::string bytes;
        const std::string copy = AppendPathName(target, name);
        // Stops at the first failure; files copied before it stay in the target.
        if (!ReadStringFromFile(&bytes, path) || !WriteBytesToFile(bytes.data(), (int64_t)bytes.size(), copy))
        {
            error = "Could not copy " + path + " to " + copy;
            return false;
        }
        // The copy keeps the assembly's time: the build's Data folder, rewritten whole, holds the
        // very files other build steps take as inputs, and a newer time would build them again.
        std::error_code ignored;
        // A failure to set the time does not fail the copy.
        std::filesystem::last_write_time(copy, std::filesystem::last_write_time(path, ignored), ignored);
    }
    return true;
}
