// Files and folders: base-folder paths, failures and retries, reads, writes and deletes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Text from the console sink piles up here. SetUp empties it, and tests clear it midway when a
// check must see only what follows.
std::string g_Console;
void CaptureConsole(const char* text) { g_Console += text; }

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so compare
// two results and never read one as an exact number. It is 0 if the folder cannot be opened.
int CountOpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            count++;
        closedir(dir);
    }
    return count;
}

// The search restarts one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

// A scratch folder that is the base folder for the test.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velta-file-XXXXXX";
        // mkdtemp replaces the X's in place. The pattern must therefore be a writable array, and
        // it holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Read before SetBaseFolder replaces it, since the setting outlives the fixture and
        // TearDown has to put it back.
        m_OldBase = GetBaseFolder();
        SetBaseFolder(m_Root);
        g_Console.clear();
        SetConsoleSink(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleSink(nullptr);
        SetBaseFolder(m_OldBase);
        // m_Root is absolute, so the removal does not depend on the base folder restored just
        // above. The quotes keep the path one shell word.
        std::string command = "rm -rf '" + m_Root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    // The name resolves against the base folder, and the folder it sits in must already exist. A
    // failed assertion leaves only this helper: the test is marked as failed but its body carries
    // on.
    void MakeFile(const std::string& relative, const std::string& contents)
    {
        ASSERT_TRUE(WriteBytesToFile(contents.data(), (int64_t)contents.size(), relative));
    }

    std::string m_Root;
    std::string m_OldBase;
};
}

TEST_F(FileTest, PathsResolveAgainstTheBaseFolder)
{
    SetBaseFolder("/app");
    EXPECT_EQ(PathToAbsolutePath("Data/x"), "/app/Data/x");
    EXPECT_EQ(PathToAbsolutePath("/tmp/x"), "/tmp/x");
    EXPECT_EQ(PathToAbsolutePath(""), "/app");
    // A base that already ends in a slash must not give a double one: "/app/" and "Data" still
    // join to "/app/Data".
    SetBaseFolder("/app/");
    EXPECT_EQ(PathToAbsolutePath("Data"), "/app/Data");
    EXPECT_FALSE(IsAbsoluteFilePath(""));
    EXPECT_TRUE(IsAbsoluteFilePath("/"));
    SetBaseFolder(m_Root);
}

TEST_F(FileTest, OpenFailureIsReportedWithThePath)
{
    // The expected count of 1 belongs to the first Open. The silent one further down must add
    // nothing to it.
    ExpectReport failed("Failed to open file at path: missing/file.bin", 1);
    File file;
    EXPECT_FALSE(file.Open("missing/file.bin", kReadPermission));
    EXPECT_NE(g_Console.find("Failed to open file at path: missing/file.bin"), std::string::npos);

    g_Console.clear();
    EXPECT_FALSE(file.Open("missing/file.bin", kReadPermission, kSilentReturnOnOpenFail));
    EXPECT_EQ(g_Console, "");
}

TEST_F(FileTest, OpenRetriesFiveTimesOverPointEightSeconds)
{
    ExpectReport failed("Failed to open file at path: missing", 1);
    File file;
    // The steady clock cannot be set back or forward during the wait, as the wall clock can.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("missing", kReadPermission, kRetryOnOpenFail | kSilentReturnOnOpenFail));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the time is checked, not the number of tries. The limit sits just under 0.8 to allow
    // for rounding, and there is no upper limit, so a busy machine does not fail the test.
    EXPECT_GE(elapsed, 0.79);
    EXPECT_EQ(g_Console, "");

    // Without the silent flag the message comes once for the whole call, not once for each try.
    EXPECT_FALSE(file.Open("missing", kReadPermission, kRetryOnOpenFail));
    EXPECT_EQ(CountOccurrences(g_Console, "Failed to open file at path: missing"), 1);
}

TEST_F(FileTest, ReadsFollowThePositionAndStopShortAtTheEnd)
{
    // Each byte holds its own index, so the value read back tells which offset it came from. With
    // 140 bytes and a buffer of 100, the first read is full and the second gets the remaining 40.
    std::string data(140, 'a');
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)i;
    MakeFile("data.bin", data);

    File file;
    ASSERT_TRUE(file.Open("data.bin", kReadPermission));
    EXPECT_EQ(file.GetPath(), "data.bin");
    char buffer[100];
    EXPECT_EQ(file.Read(0, buffer, 100), 100);
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_EQ(file.Read(100, buffer, 100), 40);   // short read at the end is not a failure
    EXPECT_EQ(buffer[0], (char)100);
    EXPECT_EQ(file.GetPosition(), 140);
    EXPECT_EQ(file.Read(10, buffer, 1), 1);        // a different offset seeks
    EXPECT_EQ(buffer[0], (char)10);
    EXPECT_EQ(file.Read(-5, buffer, 1), 0);        // a failed seek marks the position
    EXPECT_EQ(file.GetPosition(), -1);
    // The position is -1 after the failed seek and matches no real offset, so this read has to
    // seek again. Getting byte 20 shows that the file is still usable.
    EXPECT_EQ(file.Read(20, buffer, 1), 1);
    EXPECT_EQ(buffer[0], (char)20);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetPath(), "");
}

TEST_F(FileTest, FailedPositionedWriteForcesTheNextSeek)
{
    MakeFile("w.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("w.bin", kReadPermission));
    EXPECT_FALSE(file.WriteAt(0, "xy", 2));    // the stream is read-only
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();

    ASSERT_TRUE(file.Open("w.bin", kReadWritePermission));
    // Traced on "0123456789": "AB" at offset 4 replaces "45" and leaves the position at 6, then
    // Write continues there and "C" replaces "6". The result is "0123ABC789", of unchanged length.
    EXPECT_TRUE(file.WriteAt(4, "AB", 2));
    EXPECT_EQ(file.GetPosition(), 6);
    EXPECT_TRUE(file.Write("C", 1));
    EXPECT_EQ(file.GetPosition(), 7);
    // Closed before the file is read back by name, so that the check sees what really reached it.
    file.Close();
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, "w.bin"));
    EXPECT_EQ(text, "0123ABC789");

    // Append mode reports the end of the file as its position at once, before anything is written.
    // That is 10, because the writes above only replaced bytes.
    ASSERT_TRUE(file.Open("w.bin", kAppendPermission));
    EXPECT_EQ(file.GetPosition(), 10);
    file.Close();
}

TEST_F(FileTest, OperationsOnAClosedFileReport)
{
    ExpectReport readFailed("Reading failed because the file was not opened", 1);
    // Two reports, one from WriteAt and one from Write. The failing Lock below returns false
    // without adding to either count.
    ExpectReport writeFailed("Writing failed because the file was not opened", 2);
    File file;
    char c;
    EXPECT_EQ(file.Read(0, &c, 1), 0);
    EXPECT_FALSE(file.WriteAt(0, &c, 1));
    EXPECT_FALSE(file.Write(&c, 1));
    EXPECT_FALSE(file.Lock(kFileLockShared, false));
    EXPECT_EQ(CountOccurrences(g_Console, "Reading failed because the file was not opened"), 1);
    EXPECT_EQ(CountOccurrences(g_Console, "Writing failed because the file was not opened"), 2);
    // Closing a file that was never opened counts as success.
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTest, DestroyingAnOpenFileClosesItsHandle)
{
    MakeFile("d.bin", "x");
    // The baseline is taken after MakeFile, so that only the File in the block below can change
    // the count. That block ends without a Close, which leaves the work to the destructor.
    int before = CountOpenDescriptors();
    {
        File file;
        ASSERT_TRUE(file.Open("d.bin", kReadPermission));
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
    }
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST_F(FileTest, PositionsAndLengthsBeyondFourGigabytes)
{
    // The cast comes before the shift because 5 << 30 does not fit a 32-bit int. The result,
    // 5368709120, is also too large for an unsigned 32-bit offset.
    const int64_t big = (int64_t)5 << 30;
    std::string path = m_Root + "/sparse.bin";
    int fd = open(path.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    // Extending with ftruncate leaves a hole, so the file has its full length while taking hardly
    // any disk space. Only the last byte is then written.
    ASSERT_EQ(ftruncate(fd, big), 0);
    ASSERT_EQ(pwrite(fd, "Z", 1, big - 1), 1);
    close(fd);

    EXPECT_EQ(GetFileLength("sparse.bin"), big);
    File file;
    ASSERT_TRUE(file.Open("sparse.bin", kReadPermission));
    char c = 0;
    // Four bytes are asked for where one is left, so the short read must also work at this offset
    // and leave the position exactly at the length.
    EXPECT_EQ(file.Read(big - 1, &c, 4), 1);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(file.GetPosition(), big);
}

TEST_F(FileTest, WholeFileHelpers)
{
    MakeFile("t.txt", "hello");
    EXPECT_EQ(GetFileLength("t.txt"), 5);
    // A missing file and an empty one both give 0, so the length alone cannot tell them apart.
    EXPECT_EQ(GetFileLength("none.txt"), 0);

    std::string text = "old";
    EXPECT_TRUE(ReadStringFromFile(&text, "t.txt"));
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(ReadStringFromFile(&text, "none.txt"));

    char buffer[5] = {};
    // A file longer than the request is fine: the first 3 of 5 bytes are taken.
    EXPECT_TRUE(ReadFileIntoBuffer("t.txt", buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_FALSE(ReadFileIntoBuffer("t.txt", buffer, 6));   // shorter than asked

    ExpectReport failed("Failed to open file at path: no/such/folder/f", 1);
    // Writing does not create missing parent folders, so the open fails and is reported.
    EXPECT_FALSE(WriteBytesToFile("x", 1, "no/such/folder/f"));
    EXPECT_NE(g_Console.find("Failed to open file at path: no/such/folder/f"), std::string::npos);
}

TEST(FileNames, HiddenNames)
{
    struct Case { const char* name; bool hidden; };
    // "cvs" must be the whole name, while "tmp" counts only as an extension, both in either case.
    // A leading dot, a trailing tilde or an empty name also hides.
    const Case cases[] = {
        {"", true}, {".git", true}, {"CVS", true}, {"cvs", true}, {"a.TMP", true}, {"notes~", true},
        {".tmp", true}, {"cvsfile", false}, {"tmp", false}, {"x.tmp2", false}, {"file.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHiddenFileName(c.name, strlen(c.name)), c.hidden) << c.name;
}

TEST_F(FileTest, FoldersAreCreatedWith0755AndRecursively)
{
    // The umask takes bits away from every new folder, so it is fixed here: under 077 the folders
    // would come out as 0700. It belongs to the whole process and is put back afterwards.
    mode_t old = umask(022);
    ASSERT_TRUE(CreateDirectory("a"));
    // A folder that already exists is a success, which also lets the recursive call below pass
    // over "a" and add only "b" and "c".
    EXPECT_TRUE(CreateDirectory("a"));
    EXPECT_TRUE(CreateDirectoryRecursive("a/b/c"));
    umask(old);
    EXPECT_TRUE(IsDirectoryCreated("a/b"));
    EXPECT_TRUE(IsDirectoryCreated("a/b/c"));
    struct stat st;
    ASSERT_EQ(stat((m_Root + "/a/b/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    MakeFile("a/file", "x");
    // A plain file of that name is no substitute for the folder, so both calls must fail and leave
    // the file in place.
    EXPECT_FALSE(CreateDirectory("a/file"));
    EXPECT_FALSE(CreateDirectoryRecursive("a/file"));
    EXPECT_TRUE(IsFileCreated("a/file"));
    EXPECT_FALSE(IsDirectoryCreated("a/file"));
    EXPECT_FALSE(IsFileCreated("a/b"));
}

TEST_F(FileTest, FolderContentsAreSortedWithoutHiddenNames)
{
    ASSERT_TRUE(CreateDirectoryRecursive("f/sub"));
    MakeFile("f/b.txt", "");
    MakeFile("f/a.txt", "");
    MakeFile("f/.hidden", "");
    MakeFile("f/x.tmp", "");
    std::set<std::string> paths;
    ASSERT_TRUE(GetFolderContentsAtPath("f", paths));
    // Entries carry the folder that was asked for, "f/a.txt" and not "a.txt". Of the five entries,
    // ".hidden" and "x.tmp" are left out.
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()),
              (std::vector<std::string>{"f/a.txt", "f/b.txt", "f/sub"}));
    EXPECT_FALSE(GetFolderContentsAtPath("nothing", paths));
}

TEST_F(FileTest, DeleteRemovesTreesButNotWhatLinksPointTo)
{
    ASSERT_TRUE(CreateDirectoryRecursive("keep/inner"));
    MakeFile("keep/inner/k.txt", "k");
    ASSERT_TRUE(CreateDirectoryRecursive("gone/deep/er"));
    MakeFile("gone/deep/er/g.txt", "g");
    // The link sits inside the tree to be deleted. A delete that followed it would empty "keep" as
    // well.
    ASSERT_EQ(symlink((m_Root + "/keep").c_str(), (m_Root + "/gone/link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory("gone"));
    EXPECT_FALSE(IsDirectoryCreated("gone"));
    EXPECT_TRUE(IsFileCreated("keep/inner/k.txt"));

    ASSERT_EQ(symlink((m_Root + "/keep").c_str(), (m_Root + "/link2").c_str()), 0);
    EXPECT_TRUE(DeleteFileOrDirectory("link2"));
    EXPECT_TRUE(IsFileCreated("keep/inner/k.txt"));
    // The second delete finds nothing and fails, which also proves that the first one removed the
    // link itself.
    EXPECT_FALSE(DeleteFileOrDirectory("link2"));
}

TEST_F(FileTest, LockedFilesAreFoundInFolders)
{
    ASSERT_TRUE(CreateDirectoryRecursive("l/empty"));
    EXPECT_FALSE(IsFileLocked("l/empty"));
    ASSERT_TRUE(CreateDirectoryRecursive("l/sub"));
    MakeFile("l/sub/f.bin", "data");
    EXPECT_FALSE(IsFileLocked("l"));
    // A folder that links back to its parent must not send the walk round in circles.
    ASSERT_EQ(symlink((m_Root + "/l").c_str(), (m_Root + "/l/sub/loop").c_str()), 0);
    EXPECT_FALSE(IsFileLocked("l"));

    // flock locks belong to the open file description, so a lock taken through this descriptor
    // conflicts with a separate open of the same file, even within one process.
    int fd = open((m_Root + "/l/sub/f.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileLocked("l/sub/f.bin"));
    // The lock is one folder further down, so asking about "l" must look into its subfolders.
    EXPECT_TRUE(IsFileLocked("l"));
    flock(fd, LOCK_UN);
    close(fd);
    EXPECT_FALSE(IsFileLocked("l/sub/f.bin"));
    // A path that does not exist counts as not locked.
    EXPECT_FALSE(IsFileLocked("l/none"));

    File file;
    ASSERT_TRUE(file.Open("l/sub/f.bin", kReadPermission));
    EXPECT_TRUE(file.Lock(kFileLockShared, false));
    EXPECT_TRUE(IsFileLocked("l/sub/f.bin"));   // a shared lock already keeps the exclusive one out
}
