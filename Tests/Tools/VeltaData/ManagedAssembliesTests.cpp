// Copying the script assemblies into a Data folder.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tools/VeltaData/ManagedAssemblies.h"

namespace
{
// A failed read gives a marker text instead of an empty string, so comparing a missing copy with
// its expected contents fails with a readable reason.
std::string Contents(const std::string& path)
{
    std::string text;
    return ReadStringFromFile(&text, path) ? text : std::string("<unreadable>");
}
}

TEST(ManagedAssemblies, TheBuildCommandPutsTheBuiltAssembliesIntoManaged)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    // The path is quoted for the shell and the tool's output is thrown away; only the exit status
    // is judged, and it must be 0.
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " build '" + data + "' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    // The tool finds them in the build's Data/Managed, beside itself.
    const std::string built = std::string(VELTA_DATA_EXECUTABLE).substr(0, std::string(VELTA_DATA_EXECUTABLE).rfind('/')) + "/Data/Managed";
    for (const char* name : {"VeltaEngine.dll", "VeltaEngine.dll.mdb"})
    {
        // The existence check comes first, because two unreadable files would both give the marker
        // text and compare equal.
        ASSERT_TRUE(IsFileCreated(data + "/Managed/" + name)) << name;
        EXPECT_EQ(Contents(built + "/" + name), Contents(data + "/Managed/" + name)) << name;
    }
}

TEST(ManagedAssemblies, OnlyAssembliesAreCopiedAndAMissingEngineAssemblyIsRefused)
{
    TemporaryFolder folder;
    const std::string source = folder.Path() + "/built";
    const std::string data = folder.Path() + "/Data";
    ASSERT_TRUE(CreateDirectoryRecursive(source));
    // Only Game.dll is in the source so far, so the first copy has an assembly to take but lacks
    // VeltaEngine.dll.
    ASSERT_TRUE(WriteBytesToFile("game", 4, source + "/Game.dll"));

    std::string error;
    EXPECT_FALSE(CopyManagedAssemblies(source, data, error));
    EXPECT_EQ("The managed assemblies are not in " + source + " (the build compiles them there)", error);
    // A refused call must leave nothing half done: Game.dll was there to copy, yet it may not
    // appear in Managed.
    EXPECT_FALSE(IsFileCreated(data + "/Managed/Game.dll"));

    // The sizes leave out the literals' terminating null, so the files hold exactly the text
    // compared below.
    ASSERT_TRUE(WriteBytesToFile("engine", 6, source + "/VeltaEngine.dll"));
    ASSERT_TRUE(WriteBytesToFile("symbols", 7, source + "/VeltaEngine.dll.mdb"));
    ASSERT_TRUE(WriteBytesToFile("notes", 5, source + "/notes.txt"));
    // An older copy in the Data folder is replaced.
    ASSERT_TRUE(CreateDirectoryRecursive(data + "/Managed"));
    ASSERT_TRUE(WriteBytesToFile("old", 3, data + "/Managed/VeltaEngine.dll"));
    EXPECT_TRUE(CopyManagedAssemblies(source, data, error)) << error;
    EXPECT_EQ("engine", Contents(data + "/Managed/VeltaEngine.dll"));
    EXPECT_EQ("symbols", Contents(data + "/Managed/VeltaEngine.dll.mdb"));
    EXPECT_EQ("game", Contents(data + "/Managed/Game.dll"));
    EXPECT_FALSE(IsFileCreated(data + "/Managed/notes.txt"));
    // A copy keeps its source's time, so that steps reading the copy see nothing new.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(30);
    // Thirty hours back cannot be mistaken for the time of the copying itself. Game.dll was
    // already copied above, so this also covers a repeated copy.
    std::filesystem::last_write_time(source + "/Game.dll", past);
    EXPECT_TRUE(CopyManagedAssemblies(source, data, error)) << error;
    EXPECT_EQ(past, std::filesystem::last_write_time(data + "/Managed/Game.dll"));

    // With a list, only the assemblies it names (and their debug files).
    const std::string listed = folder.Path() + "/Listed";
    // Unused.dll is not in the source: a listed name without a file is passed over without an
    // error. The .mdb file comes along although the list does not name it.
    const std::vector<std::string> names = {"VeltaEngine.dll", "Unused.dll"};
    EXPECT_TRUE(CopyManagedAssemblies(source, listed, error, &names)) << error;
    EXPECT_EQ("engine", Contents(listed + "/Managed/VeltaEngine.dll"));
    EXPECT_EQ("symbols", Contents(listed + "/Managed/VeltaEngine.dll.mdb"));
    EXPECT_FALSE(IsFileCreated(listed + "/Managed/Game.dll"));
    EXPECT_FALSE(IsFileCreated(listed + "/Managed/Unused.dll"));

    // Copying a folder onto itself leaves it as it is.
    EXPECT_TRUE(CopyManagedAssemblies(data + "/Managed", data, error)) << error;
    // Source and destination are the same folder here, so emptying the destination before reading
    // would lose the text.
    EXPECT_EQ("engine", Contents(data + "/Managed/VeltaEngine.dll"));
}
