// The preference store's file: read from bytes written out by hand, written back as the same
// bytes, damaged files refused, and texts without a UTF-8 form refused by the setters.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Utilities/File.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
    // "a" = 5 (integer), "b" = 0.25 (float), "c" = "hi" (text).
    const char* kThreeValues =
        "56 50 52 46 | 01 00 00 00 | 03 00 00 00\n"
        "01 | 01 00 00 00 | 61 | 05 00 00 00\n"
        "02 | 01 00 00 00 | 62 | 00 00 80 3e\n"
        "03 | 01 00 00 00 | 63 | 02 00 00 00 | 68 69";

    // Holds the store to a file of the test's own. PlayerPrefs is one static store for the
    // process, so each test has to point it at its file first and let go of it afterwards.
    class PlayerPrefsTest : public ::testing::Test
    {
    protected:
        // Process id and test name together keep test processes that run side by side, and tests
        // within one process, off each other's file.
        std::string m_Path = "/tmp/velta-prefs-" + std::to_string(getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();

        // A file left by an earlier process with the same id is removed before Reload, which would
        // otherwise read its values into a test that expects an empty store.
        void SetUp() override { unlink(m_Path.c_str()); PlayerPrefs::Reload(m_Path); }
        void TearDown() override
        {
            unlink(m_Path.c_str());
            PlayerPrefs::Reload();
            SetPlatformHomeFolder("");
        }

        // The Reload makes the store take these bytes in place of what it holds in memory. A
        // failed ASSERT_TRUE leaves only this helper, not the test that called it.
        void WriteFile(const std::vector<uint8_t>& bytes)
        {
            ASSERT_TRUE(WriteBytesToFile(bytes.data(), (int64_t)bytes.size(), m_Path));
            PlayerPrefs::Reload(m_Path);
        }

        // A file that cannot be read gives an empty vector, so the comparison with the expected
        // bytes fails like any other mismatch.
        std::vector<uint8_t> ReadFile()
        {
            std::string text;
            if (!ReadStringFromFile(&text, m_Path))
                return {};
            return std::vector<uint8_t>(text.begin(), text.end());
        }
    };
}

TEST_F(PlayerPrefsTest, ReadsTheValuesOfAHandWrittenFileWithTheirTypes)
{
    WriteFile(Hex(kThreeValues));
    EXPECT_EQ(5, PlayerPrefs::GetInt("a", -1));
    EXPECT_EQ(0.25f, PlayerPrefs::GetFloat("b", -1.0f));
    EXPECT_EQ("hi", PlayerPrefs::GetString("c", "default"));
    // Asking for a value under another type gives the caller's default. Nothing is converted: the
    // 0.25 under "b" does not become 0, nor the 5 under "a" the text "5".
    EXPECT_EQ(-1, PlayerPrefs::GetInt("b", -1));
    EXPECT_EQ(-1.0f, PlayerPrefs::GetFloat("a", -1.0f));
    EXPECT_EQ(-1, PlayerPrefs::GetInt("c", -1));
    EXPECT_EQ("default", PlayerPrefs::GetString("a", "default"));
    EXPECT_FALSE(PlayerPrefs::HasKey("d"));
}

TEST_F(PlayerPrefsTest, SyncWritesTheFileAtomicallyAndOnlyWhenChanged)
{
    // A Sync with nothing to write still counts as a success.
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_FALSE(IsFileCreated(m_Path)) << "nothing changed, nothing written";

    // The keys are set in the order c, a, b, yet the file must hold a, b, c, so its order does not
    // depend on the order of the calls. "d" is set and deleted again and must leave neither an
    // entry nor a higher count.
    EXPECT_TRUE(PlayerPrefs::SetString("c", "hi"));
    EXPECT_TRUE(PlayerPrefs::SetInt("a", 5));
    EXPECT_TRUE(PlayerPrefs::SetFloat("b", 0.25f));
    EXPECT_TRUE(PlayerPrefs::SetInt("d", 1));
    PlayerPrefs::DeleteKey("d");
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(Hex(kThreeValues), ReadFile());
    // Sync writes to this neighbouring name first; after a successful Sync it must be gone.
    EXPECT_FALSE(IsFileCreated(m_Path + ".tmp"));

    // The values come back from the file after a restart; DeleteAll reaches it at the next Sync.
    PlayerPrefs::Reload(m_Path);
    EXPECT_EQ(5, PlayerPrefs::GetInt("a", 0));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Sync());
    // DeleteAll does not remove the file: the next Sync writes the 12-byte header with a count of
    // zero.
    EXPECT_EQ(Hex("56 50 52 46 | 01 00 00 00 | 00 00 00 00"), ReadFile());
}

TEST_F(PlayerPrefsTest, DamagedFilesAreReportedAndReadAsEmpty)
{
    const std::vector<uint8_t> good = Hex(kThreeValues);
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    // In "more entries than bytes" a sound entry for "a" comes before the missing ones. The HasKey
    // check below therefore shows that entries read before the damage was found are dropped too.
    std::vector<Case> cases = {
        { "no header", Hex("56 50 52") },
        { "another magic", Hex("56 50 52 47 | 01 00 00 00 | 00 00 00 00") },
        { "another version", Hex("56 50 52 46 | 02 00 00 00 | 00 00 00 00") },
        { "more entries than bytes", Hex("56 50 52 46 | 01 00 00 00 | ff ff ff ff | 01 01 00 00 00 61 05 00 00 00") },
        { "a key longer than the file", Hex("56 50 52 46 | 01 00 00 00 | 01 00 00 00 | 01 | ff ff ff 7f | 61") },
        { "a text longer than the file", Hex("56 50 52 46 | 01 00 00 00 | 01 00 00 00 | 03 | 01 00 00 00 | 63 | 10 00 00 00 | 68 69") },
        { "an unknown type", Hex("56 50 52 46 | 01 00 00 00 | 01 00 00 00 | 04 | 01 00 00 00 | 61 | 05 00 00 00") },
        { "a key that is not UTF-8", Hex("56 50 52 46 | 01 00 00 00 | 01 00 00 00 | 01 | 01 00 00 00 | ff | 05 00 00 00") },
        { "bytes after the last entry", Hex("56 50 52 46 | 01 00 00 00 | 00 00 00 00 | 00") },
    };
    // The cuts run from 12, the bare header that still promises three entries, to 43, one byte
    // short of the whole 44. Cuts at 22 and 32 fall exactly between two entries, where only the
    // count gives the loss away.
    for (size_t cut = 12; cut < good.size(); ++cut)
        cases.push_back({ "cut short", std::vector<uint8_t>(good.begin(), good.begin() + cut) });

    for (const Case& c : cases)
    {
        // The expectation has to exist before WriteFile, whose Reload may already report. With a
        // count of 1, the two queries after it must not report the same file again.
        ExpectReport expected("The preference file is damaged and was not read: " + m_Path, 1);
        WriteFile(c.bytes);
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << c.what;
        EXPECT_EQ(7, PlayerPrefs::GetInt("a", 7)) << c.what;
    }
}

TEST_F(PlayerPrefsTest, SettersRefuseTextsThatAreNotUTF8)
{
    // In order: a byte that UTF-8 never uses, a three-byte sequence without its last byte, an
    // encoded surrogate half, and a two-byte form of a character that fits in one byte.
    const std::string bad[] = { "\xff", "ab\xe6\x97", "\xed\xa0\x80", "\xc0\xaf" };
    for (const std::string& text : bad)
    {
        EXPECT_FALSE(PlayerPrefs::SetInt(text, 1));
        EXPECT_FALSE(PlayerPrefs::SetFloat(text, 1.0f));
        EXPECT_FALSE(PlayerPrefs::SetString(text, "x"));
        EXPECT_FALSE(PlayerPrefs::SetString("key", text));
        EXPECT_FALSE(PlayerPrefs::HasKey(text));
    }
    // A refused text must not leave its valid key behind with an empty value.
    EXPECT_FALSE(PlayerPrefs::HasKey("key"));
    // The length is given because the literal would otherwise end at its zero byte. That byte is
    // valid UTF-8 and must come back as part of the text.
    EXPECT_TRUE(PlayerPrefs::SetString("\xe6\x97\xa5", std::string("a\0b", 3)));
    EXPECT_EQ(std::string("a\0b", 3), PlayerPrefs::GetString("\xe6\x97\xa5"));
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeWrittenIsReported)
{
    // An ordinary file stands where the path below needs a folder, so opening fails whatever
    // rights the test runs with.
    ASSERT_TRUE(WriteBytesToFile("x", 1, m_Path));
    const std::string below = m_Path + "/prefs";
    PlayerPrefs::Reload(below);
    // The setter changes memory only, so it succeeds; the failure appears at Sync.
    EXPECT_TRUE(PlayerPrefs::SetInt("a", 1));
    {
        ExpectReport expected("The preference file could not be written: " + below, 1);
        // The file layer may add a report of its own for the temporary file, and the test does not
        // depend on it.
        ExpectReport opening("Failed to open file at path: " + below + ".tmp", ExpectReport::kAnyTimes);
        EXPECT_FALSE(PlayerPrefs::Sync());
    }
    EXPECT_EQ(1, PlayerPrefs::GetInt("a", 0)) << "the values stay in memory";
}

TEST_F(PlayerPrefsTest, TheDefaultFileIsUnderTheHomeFolderAndThePlayerSeamUsesIt)
{
    // The home folder is set before Reload, which without a path builds the default one from it.
    // The test only asks for this path and writes nothing there.
    SetPlatformHomeFolder("/tmp/velta-home");
    PlayerPrefs::Reload();
    EXPECT_EQ("/tmp/velta-home/Library/Preferences/prefs", PlayerPrefs::GetStorePath());

    // The store goes back to the test's own file before a value is set, so the Sync below writes
    // there.
    PlayerPrefs::Reload(m_Path);
    // The value goes in through the interface and is read back both ways, which shows one store
    // behind the two.
    EXPECT_TRUE(GetPlayerPrefsInterface().SetInt("VeltaGraphicsQuality", 3));
    EXPECT_EQ(3, PlayerPrefs::GetInt("VeltaGraphicsQuality", 0));
    EXPECT_EQ(3, GetPlayerPrefsInterface().GetInt("VeltaGraphicsQuality", 0));
    GetPlayerPrefsInterface().Sync();
    EXPECT_TRUE(IsFileCreated(m_Path));
}
