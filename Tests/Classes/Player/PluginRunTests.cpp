// The native plug-ins in the built player, run headless as a child process: the first scene's
// script (Managed/PluginProbe.cs) shows an alert that the input script answers, and the music
// library and the cloud store keep their state under the home folder around the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Kits/Services/StateFileText.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tools/VeltaData/MainDataBuilder.h"

namespace
{
std::string Quote(const std::string& text) { return "'" + text + "'"; }

struct PluginBundle
{
    HostTest::TempFolder folder;
    std::string data = folder.path + "/Data";
    std::string home = folder.path + "/home";
    PluginBundle()
    {
        MainDataOptions options;
        options.assemblyNames = {"VeltaEngine.dll", "Unused.dll", "GamePlugins.dll", "PlayerProbes.dll"};
        options.firstObjectScript = "PluginProbe";
        options.firstObjectScriptAssembly = "PlayerProbes.dll";
        std::filesystem::create_directories(data + "/Managed");
        std::filesystem::create_directories(home + "/Library");
        std::string error;
        EXPECT_TRUE(BuildMainData(data, options, error)) << error;
        for (const char* assembly : {"VeltaEngine.dll", "GamePlugins.dll"})
            std::filesystem::copy_file(std::string(VELTA_MANAGED_PATH) + "/" + assembly, data + "/Managed/" + assembly);
        std::filesystem::copy_file(VELTA_PLAYER_PROBES_PATH, data + "/Managed/PlayerProbes.dll");
    }

    // The output, standard error included; status in exitStatus.
    std::string Run(const std::string& arguments, int& exitStatus)
    {
        const std::string command =
            "ulimit -c 0; " + Quote(VELTA_PLAYER_PATH) + " --data " + Quote(data) + " --home " + Quote(home) + " " + arguments + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return output;
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, read);
        const int status = pclose(pipe);
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }
};

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}
}

// The alert is shown in the script's second update; the input script first presses a button it
// does not have (a warning, nothing changes), then the second button before frame 7, whose message
// delivery raises the event right after that frame's update, the seventh.
TEST(PluginRun, AnInputScriptAnswersANativeAlertAndTheEventCarriesThePressedTitle)
{
    PluginBundle bundle;
    CloudStoreKit::State cloud;
    cloud.values["seeded"] = 0.5;
    HostTest::WriteFile(bundle.home + "/Library/CloudStore", CloudStoreKit::WriteStateText(cloud));
    HostTest::WriteFile(bundle.folder.path + "/input.txt", "6 alert 3\n7 alert 1\n");

    int status = -1;
    const std::string output = bundle.Run("--backend nogfx --frames 10 --input " + Quote(bundle.folder.path + "/input.txt"), status);
    EXPECT_EQ(0, status) << output;
    EXPECT_EQ(1, Count(output, "input line 1: no alert with that button is shown")) << output;
    EXPECT_EQ(1, Count(output, "probe: pressed ")) << output;
    EXPECT_EQ(1, Count(output, "probe: pressed Reset after update 7\n")) << output;
    EXPECT_EQ(1, Count(output, "probe: cloud seeded 0.5\n")) << output;

    // What the run left in the home folder.
    std::string text, error;
    ASSERT_TRUE(StateFileText::ReadWholeFile(bundle.home + "/Library/CloudStore", text));
    CloudStoreKit::State after;
    ASSERT_TRUE(CloudStoreKit::ReadStateText(text, after, error)) << error;
    EXPECT_EQ(40.0, after.values["written"]);
    EXPECT_EQ(0.5, after.values["seeded"]);
    ASSERT_TRUE(StateFileText::ReadWholeFile(bundle.home + "/Library/MusicLibrary", text));
    MusicLibraryKit::State music;
    ASSERT_TRUE(MusicLibraryKit::ReadStateText(text, music, error)) << error;
    EXPECT_TRUE(music.pickerShown);
}
