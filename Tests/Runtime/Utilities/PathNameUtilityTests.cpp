// Path-name surgery.
#include <gtest/gtest.h>
#include "Runtime/Utilities/PathNameUtility.h"

TEST(PathNameUtility, Extensions)
{
    struct Case { const char* path; const char* extension; const char* without; };
    // Only the last dot after the last slash starts an extension. "Data.old/level1" therefore has
    // none, "a/b.tar.gz" loses just ".gz", and "dir/.hidden" is all extension, which leaves
    // "dir/".
    const Case cases[] = {
        { "Data/level1.assets", "assets", "Data/level1" },
        { "Data.old/level1", "", "Data.old/level1" },
        { "a/b.tar.gz", "gz", "a/b.tar" },
        { "file.txt", "txt", "file" },
        { "noext", "", "noext" },
        { "dir/", "", "dir/" },
        { "dir/.hidden", "hidden", "dir/" },
        { "", "", "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.extension, GetPathNameExtension(c.path)) << c.path;
        EXPECT_EQ(c.without, DeletePathNameExtension(c.path)) << c.path;
    }
    EXPECT_EQ("Data/level1.assets", AppendPathNameExtension("Data/level1", "assets"));
    // An empty extension adds no dot either, so the path comes back unchanged.
    EXPECT_EQ("Data/level1", AppendPathNameExtension("Data/level1", ""));
}

TEST(PathNameUtility, Components)
{
    struct Case { const char* path; const char* last; const char* rest; };
    // The path is split at the last slash, and that slash goes to neither part. "Data/" therefore
    // has an empty last component, and "/root" leaves an empty rest, not "/".
    const Case cases[] = {
        { "Data/Managed/Game.dll", "Game.dll", "Data/Managed" },
        { "Game.dll", "Game.dll", "" },
        { "Data/", "", "Data" },
        { "/root", "root", "" },
        { "", "", "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.last, GetLastPathNameComponent(c.path)) << c.path;
        EXPECT_EQ(c.rest, DeleteLastPathNameComponent(c.path)) << c.path;
    }
}

TEST(PathNameUtility, AppendPathNameKeepsOneSlash)
{
    struct Case { const char* path; const char* component; const char* joined; };
    // A slash is added only when both parts have text and neither brings one. An empty path
    // returns the component as it is, so "/mainData" stays absolute, and an empty component adds
    // no slash at the end.
    const Case cases[] = {
        { "Data/", "/mainData", "Data/mainData" },
        { "Data", "mainData", "Data/mainData" },
        { "Data/", "mainData", "Data/mainData" },
        { "Data", "/mainData", "Data/mainData" },
        { "", "mainData", "mainData" },
        { "", "/mainData", "/mainData" },
        { "Data", "", "Data" },
        { "Data//", "//x", "Data///x" },   // only one slash of the pair is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.joined, AppendPathName(c.path, c.component)) << c.path << " + " << c.component;
}

TEST(PathNameUtility, BackslashesBecomeSlashes)
{
    // Changed in place. The drive letter and colon are left as they are.
    std::string path = "C:\\Data\\level0";
    ConvertBackslashesToSlashes(path);
    EXPECT_EQ("C:/Data/level0", path);
}
