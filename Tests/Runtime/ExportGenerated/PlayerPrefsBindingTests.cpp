// VeltaEngine.PlayerPrefs seen from scripts: the fixtures of Managed/PlayerPrefsTests.cs, each on
// a store file of its own.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs preference fixtures against temporary files that the scripts switch between. UseFreshStore
// moves to a new, empty file, and Restart loads the current one again, so that what a script reads
// afterwards comes from the file. The path is shared state that the fixture's TearDown also uses,
// to delete the file.
struct PrefsFile
{
    std::string path;
    int serial = 0;
};
PrefsFile g_File;

// static void PrefsNative.UseFreshStore()
void PrefsNative_UseFreshStore()
{
    // The process ID keeps parallel runs apart and the serial keeps stores within one run apart:
    // the first path ends in -1, the next in -2.
    g_File.path = "/tmp/velta-prefs-bindings-" + std::to_string(getpid()) + "-" + std::to_string(++g_File.serial);
    // Removes a leftover of an earlier process with the same ID; with no such file the call simply
    // fails.
    unlink(g_File.path.c_str());
    PlayerPrefs::Reload(g_File.path);
}

// static void PrefsNative.Restart()
void PrefsNative_Restart() { PlayerPrefs::Reload(g_File.path); }

void RegisterPlayerPrefsNatives()
{
    mono_add_internal_call("BindingTests.PrefsNative::UseFreshStore", reinterpret_cast<const void*>(&PrefsNative_UseFreshStore));
    mono_add_internal_call("BindingTests.PrefsNative::Restart", reinterpret_cast<const void*>(&PrefsNative_Restart));
}
BindingTestNatives g_PlayerPrefsNatives(&RegisterPlayerPrefsNatives);

class PlayerPrefsBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        unlink(g_File.path.c_str());
        // Without a path this leaves the temporary store, so later tests do not go on using the
        // deleted file.
        PlayerPrefs::Reload();
    }
};
}

TEST_F(PlayerPrefsBindings, ValuesKeepTheirType) { EXPECT_MANAGED_PASS("PlayerPrefsTests", "ValuesKeepTheirType"); }
TEST_F(PlayerPrefsBindings, DeleteAllRemovesTheEnginesKeysToo) { EXPECT_MANAGED_PASS("PlayerPrefsTests", "DeleteAllRemovesTheEnginesKeysToo"); }
TEST_F(PlayerPrefsBindings, SavedValuesSurviveARestart) { EXPECT_MANAGED_PASS("PlayerPrefsTests", "SavedValuesSurviveARestart"); }
TEST_F(PlayerPrefsBindings, TextsWithoutUTF8FormAreRefused) { EXPECT_MANAGED_PASS("PlayerPrefsTests", "TextsWithoutUTF8FormAreRefused"); }
