// A new player who switches the interface language in the menu: a first launch from an empty home
// folder on a device in the first language, played by the built player with the menu's probe
// (Tests/Game/Menu/Probes/MenuProbe.cs) only listing the touch areas and logging the scenes. A tap
// on the main screen's flag switches every label to the second language; the menu's way to the
// first level (the level button, world 1, its records panel, the timed start) then speaks it, and
// the level start reaches the second language's demo, played by taps to its end. Frames of the
// main screen before and after the tap and of the demo against their references; the saved
// language and the demo seen; a log with nothing in it but the probe's own lines.
#include <gtest/gtest.h>
#include "Tests/Game/MenuTouch/MenuScreenAreas.h"
#include "Tests/Game/Whole/GameRun.h"

namespace
{
std::string Tap(int frame, int x, int y)
{
    return std::to_string(frame) + " touch began 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(frame + 1) +
           " touch ended 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The frame of the scene's first arrival in the probe's scene lines ("<name> time <t> ..."), on
// the virtual clock's 60 frames a second, or -1.
int SceneArrival(const MenuRun& run, const std::string& scene)
{
    for (const std::string& line : run.scenes)
        if (line.rfind(scene + " ", 0) == 0)
            return static_cast<int>(std::lround(std::atof(Field(line, "time").c_str()) * 60));
    return -1;
}

std::string WorldsReference(const std::string& name) { return std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Worlds/" + name + ".xpm"; }
}   // namespace

TEST(WorldsLanguage, AFirstLaunchSwitchesToTheSecondLanguageByATapAndReachesItsDemo)
{
    ASSERT_EQ("", Probe().error);
    // The screens listed (menu frames, counted from the menu's arrival) and what shows then.
    struct Listing
    {
        const char* what;
        const char* open;
        const char* language;
    };
    const std::vector<Listing> listings = {{"main screen before the tap", "000000001", "English"},
                                           {"main screen after the tap", "000000001", "German"},
                                           {"level screen", "000100000", "German"},
                                           {"world 1", "000110000", "German"},
                                           {"world 1's records", "000101000", "German"}};
    const std::string actions = "340:areas;400:areas;570:areas;660:areas;780:areas";
    // The input's frames count from the launch: the flag, then the menu's way to the first level,
    // then a tap every two seconds through the demo's steps and the level's message.
    std::string input = Tap(402, 423, 66) + Tap(482, 115, 150) + Tap(602, 165, 160) + Tap(702, 240, 210) + Tap(842, 202, 260);
    for (int i = 0; i < 10; ++i)
        input += Tap(1122 + 120 * i, 240, 160);
    input += Tap(2322, 240, 160) + Tap(2402, 240, 160);

    HostTest::TempFolder folder;
    MenuRun run;
    const auto moments = [&](const MenuRun& played) -> std::vector<std::pair<std::string, int>> {
        const int demo = SceneArrival(played, "DemoGerman");
        return {{"language-main-English", 380}, {"language-main-German", 440}, {"language-demo-German", demo + 200}};
    };
    PlayCapturing(
        std::vector<int>{380, 440, 1152},
        [&](const std::vector<int>& presents) {
            std::filesystem::remove_all(folder.path + "/home");
            std::filesystem::remove_all(folder.path + "/frames");
            MenuRunOptions options;
            options.throughLaunch = true;
            options.entry = true;
            options.follow = true;
            options.frames = 2700;
            options.actions = actions;
            options.input = input;
            options.environment = "LANGUAGE=en ";
            options.capture = true;
            options.captureFrames = CaptureFramesArgument(presents);
            run = RunMenu(folder, options);
            return 0;
        },
        [&](int) {
            std::vector<int> frames;
            for (const auto& moment : moments(run))
                frames.push_back(moment.second);
            return frames;
        });
    ExpectCleanRun(run);
    const std::string& output = run.run.output;

    // The scenes after the menu (whose probe logs those it follows into): the loading scene, the
    // second language's demo.
    std::string scenes;
    for (const std::string& line : run.scenes)
        scenes += line.substr(0, line.find(' ')) + " ";
    ASSERT_EQ("Loading DemoGerman ", scenes) << output;

    // Each screen's areas in its language, German from the tap on.
    const std::vector<Screen> screens = ReadScreens(output);
    ASSERT_EQ(listings.size(), screens.size()) << output;
    for (size_t i = 0; i < screens.size(); i++)
    {
        EXPECT_EQ(listings[i].open, screens[i].open) << listings[i].what;
        EXPECT_EQ(listings[i].language, screens[i].language) << listings[i].what;
        CheckScreen(screens[i], std::string(listings[i].what) + " in " + screens[i].language);
    }

    // The saved language is the one tapped; the demo is stored as seen at its end.
    SavedValues saved;
    ASSERT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(folder.path + "/home")), saved)) << output;
    EXPECT_EQ((SavedValue{3, "German"}), saved["InterfaceLanguage"]);
    EXPECT_EQ((SavedValue{2, FloatBytes(1.0f)}), saved["DemoSeen"]);

    // Nothing reported but the probe's own lines.
    size_t reports = 0, probeLines = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    for (size_t at = output.find("MenuProbe "); at != std::string::npos; at = output.find("MenuProbe ", at + 1))
        ++probeLines;
    EXPECT_EQ(probeLines, reports) << output;

    for (const auto& [reference, frame] : moments(run))
    {
        SCOPED_TRACE(reference);
        const std::string png = CapturedFrame(folder.path + "/frames", frame);
        ASSERT_TRUE(std::filesystem::exists(png)) << "no present " << frame;
        ExpectFrameMatchesReference(png, 4, WorldsReference(reference));
    }
}
