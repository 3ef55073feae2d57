// The layering check: the tree keeps to the table, planted bad includes fail, and the
// table's own lines are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "Tests/Tools/Layering/IncludeLayering.h"

namespace
{
// Climbs three folders from the directory the build passes in; the ".." parts are folded in the
// text of the path, without looking at the disk.
std::string RepositoryRoot() { return (std::filesystem::path(VELTA_TEST_SOURCE_DIR) / ".." / ".." / "..").lexically_normal().string(); }

IncludeLayering::Table RepositoryTable()
{
    IncludeLayering::Table table;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure the caller goes on with whatever was parsed, in a
    // test already marked failed.
    EXPECT_TRUE(IncludeLayering::LoadTable(RepositoryRoot() + "/Tools/Layering/AllowedIncludes.txt", table, error)) << error;
    return table;
}

std::string Describe(const std::vector<IncludeLayering::Violation>& violations)
{
    std::string text;
    for (const IncludeLayering::Violation& violation : violations)
        text += violation.ToString() + "\n";
    return text;
}

// A scratch tree of source files, removed again at the end of the test.
class PlantedTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's trees.
        m_Root = std::filesystem::temp_directory_path() / ("velta-layering-" + std::to_string(getpid()));
        // Clears what an aborted run with the same id may have left, since its files would be
        // scanned as well.
        std::filesystem::remove_all(m_Root);
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    void Plant(const std::string& file, const std::string& contents)
    {
        std::filesystem::path path = m_Root / file;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the contents are on disk
        // before CheckTree reads them.
        std::ofstream(path, std::ios::binary) << contents;
    }
    std::string Root() const { return m_Root.string(); }

private:
    std::filesystem::path m_Root;
};
}

TEST(IncludeLayering, EveryIncludeOfTheTreeKeepsToTheTable)
{
    // The real sources against the real table: a new include across areas fails here until the
    // table allows it or the include goes.
    std::vector<IncludeLayering::Violation> violations = IncludeLayering::CheckTree(RepositoryTable(), RepositoryRoot());
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST_F(PlantedTree, PlantedBadIncludesFailAndAllowedOnesPass)
{
    struct Case
    {
        const char* file;
        const char* include;
        const char* why;   // null: allowed
    };
    // Only the including files are planted. An include is judged by its path alone, so the headers
    // named need not exist. Whether a case is allowed is told by its why, not by its place in the
    // list. The two cases expecting "subsystems never include the player's headers" get a deny
    // line's reason, which Judge reaches only after an allow line has let the include through.
    const Case cases[] = {
        {"Runtime/Math/Planted.h", "Runtime/BaseClasses/GameObject.h", "Runtime/Math may not include Runtime/BaseClasses"},
        {"Runtime/Utilities/Planted.cpp", "Runtime/Serialize/SerializedFile.h", "Runtime/Utilities may not include Runtime/Serialize"},
        {"Runtime/Threads/Planted.cpp", "PlatformDependent/iPhonePlayer/MoviePlayer.h",
         "Runtime/Threads may not include PlatformDependent/iPhonePlayer"},
        {"Runtime/Misc/PlantedStream.cpp", "PlatformDependent/CommonWebPlugin/PlayerDataStreamFile.h",
         "Runtime/Misc may not include PlatformDependent/CommonWebPlugin"},
        {"Kits/Host/Planted.cpp", "Runtime/Misc/PreloadManager.h", "Kits/Host may not include Runtime/Misc"},
        {"Kits/Host/Planted.h", "Classes/AppController.h", "Kits/Host may not include Classes"},
        {"Runtime/Camera/Planted.cpp", "Classes/EAGLView.h", "Runtime/Camera may not include Classes"},
        {"Runtime/Misc/Planted.cpp", "Tools/VeltaData/DumpCommand.h", "Runtime/Misc may not include Tools/VeltaData"},
        {"Runtime/Camera/Player.cpp", "Runtime/Misc/Player.h", "subsystems never include the player's headers"},
        {"Runtime/Audio/Planted.h", "Runtime/Misc/PlayerStartup.h", "subsystems never include the player's headers"},
        // Allowed: within an area, across object-level areas, the listed exceptions, libraries.
        {"Runtime/Unlisted/Fine.cpp", "Runtime/Unknown/Thing.h", nullptr},
        {"Runtime/Math/Fine.h", "Runtime/Math/Vector3.h", nullptr},
        {"Runtime/Math/Fine.cpp", "Runtime/Allocator/MemoryManager.h", nullptr},
        {"Runtime/Camera/Fine.cpp", "Runtime/BaseClasses/GameObject.h", nullptr},
        {"Runtime/Misc/Fine.cpp", "Runtime/Misc/Player.h", nullptr},
        {"Runtime/ExportGenerated/Fine.cpp", "Runtime/Misc/PlayerStartup.h", nullptr},
        {"Runtime/Threads/JobScheduler.cpp", "Runtime/Platform/PlatformInfo.h",
         "Runtime/Threads may not include Runtime/Platform"},
        {"Runtime/Misc/FinePlatform.cpp", "Runtime/Platform/PlatformInfo.h", nullptr},
        {"PlatformDependent/iPhonePlayer/Fine.cpp", "Runtime/Platform/ScreenManager.h", nullptr},
        {"Kits/Host/Fine.cpp", "Runtime/Utilities/LogAssert.h", nullptr},
        {"Classes/Fine.cpp", "Runtime/Misc/Player.h", nullptr},
        {"Runtime/Math/Fine.inl", "gtest/gtest.h", nullptr},
    };
    // Allowed cases add nothing here, so an include wrongly reported shows up as an extra entry in
    // found and fails the comparison.
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        // Each include on line 3, after a comment and a library include.
        Plant(c.file, std::string("// planted\n#include <vector>\n#include \"") + c.include + "\"\n");
        if (c.why != nullptr)
            expected.push_back(IncludeLayering::Violation{c.file, 3, c.include, c.why}.ToString());
    }
    // Cases stand in the order they were written and CheckTree reports in path order; sorting both
    // lists of texts makes the comparison independent of either.
    std::sort(expected.begin(), expected.end());

    std::vector<IncludeLayering::Violation> violations = IncludeLayering::CheckTree(RepositoryTable(), Root());
    std::vector<std::string> found;
    for (const IncludeLayering::Violation& violation : violations)
        found.push_back(violation.ToString());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found);
}

TEST(IncludeLayering, NoAllowOrExceptLineReachesALayerAboveItsOwn)
{
    IncludeLayering::Table repository = RepositoryTable();
    // Without layers UpwardEntries returns nothing, and the check after it would pass without
    // having tested anything.
    EXPECT_FALSE(repository.layers.empty());
    std::vector<std::string> upward = IncludeLayering::UpwardEntries(repository);
    EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);

    // The same table with the runtime allowed back into the device layer, by group and by pattern,
    // and a file of the base let up into the runtime (a file of the runtime let into another
    // runtime area is no upward entry).
    const char* const text = "group base Runtime/Math\ngroup runtime Runtime/*\ngroup device PlatformDependent/*\n"
                             "layers base runtime device\n"
                             "allow Runtime/Math -> base\nallow Runtime/* -> runtime device PlatformDependent/iPhonePlayer\n"
                             "allow PlatformDependent/* -> runtime base\n"
                             "except Runtime/Math/Planted.cpp -> Runtime/Shaders/Shader.h : planted\n"
                             "except Runtime/Graphics/* -> Runtime/Misc/Player.h : planted\n";
    IncludeLayering::Table table;
    std::string error;
    ASSERT_TRUE(IncludeLayering::ParseTable(text, table, error)) << error;
    EXPECT_EQ((std::vector<std::string>{"Runtime/* -> device", "Runtime/* -> PlatformDependent/iPhonePlayer",
                                        "Runtime/Math/Planted.cpp -> Runtime/Shaders/Shader.h"}),
              IncludeLayering::UpwardEntries(table));
}

TEST(IncludeLayering, AnAreaWithoutAnAllowLineIsReported)
{
    IncludeLayering::Table table;
    std::string error;
    ASSERT_TRUE(IncludeLayering::ParseTable("group base Runtime/Utilities\nallow Runtime/Utilities -> base\n", table, error)) << error;
    std::vector<IncludeLayering::Violation> violations;
    // CheckFile takes the contents directly, so no file is needed. The area Tools/New matches no
    // allow line, and Judge says so before it looks at any target.
    IncludeLayering::CheckFile(table, "Tools/New/Main.cpp", "#include \"Runtime/Utilities/File.h\"\n", violations);
    ASSERT_EQ(1u, violations.size());
    EXPECT_EQ("Tools/New/Main.cpp:1: #include \"Runtime/Utilities/File.h\": Tools/New has no allow line in the table",
              violations[0].ToString());
}

TEST(IncludeLayering, MalformedTableLinesAreRefusedWithTheirNumber)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"allow Runtime/Math foundation\n",
         "line 1: not a group, layers, allow, deny or except line (with its reason): allow Runtime/Math foundation"},
        {"# comment\n\ndeny Runtime/* -> Classes/*\n",
         "line 3: not a group, layers, allow, deny or except line (with its reason): deny Runtime/* -> Classes/*"},
        {"group lonely\n", "line 1: not a group, layers, allow, deny or except line (with its reason): group lonely"},
        {"except A -> B\n", "line 1: not a group, layers, allow, deny or except line (with its reason): except A -> B"},
        {"permit A -> B\n", "line 1: not a group, layers, allow, deny or except line (with its reason): permit A -> B"},
    };
    for (const auto& c : cases)
    {
        // A fresh table and error for each case, so nothing parsed or reported earlier can carry
        // over.
        IncludeLayering::Table table;
        std::string error;
        EXPECT_FALSE(IncludeLayering::ParseTable(c.text, table, error)) << c.text;
        EXPECT_EQ(c.error, error);
    }
}
