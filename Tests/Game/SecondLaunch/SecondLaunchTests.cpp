// Two launches of the game in one home folder, played headless by input script on the player's own
// device: the first launch chooses in the menu the second model and the second skin on the model
// screen, switches the sound off, the music on and the interface language to the second one in
// the settings row of the main screen, and quits; the second launch shows those choices in the
// menu, opens world 1's records, where its finished levels show, and starts world 2, level 1
// through the level screen and the loading scene. A probe in the first scene
// (Probes/ChoicesProbe.cs) stays across the loads and logs the shared state, the menu's sprites
// and the model and skin on show, and the scenes; on quit it logs the state and stores a marker,
// so the saved file tells that the store was written after the quit message.
//
// Between the launches the test writes world 1's level states into the saved preferences, with
// the engine's own preference store, as a player who finished the timed run of each of its five
// levels would have them (each level completed and its time kept, the next level opened, the
// last one opening world 2, level 1): the ride to the finish is held by the level's own tests,
// and this play-through does not depend on it.
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Platform/PlayerPrefs.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/SecondLaunch/Probes/ChoicesProbe.cs", "ChoicesProbes", "Launch", "ChoicesProbe");
    return probe;
}

// Taps in view points (half the pixels of the 960 x 640 screen) from the top left, one unit of
// the interface a pixel from the middle of the screen. The first launch: the model screen's
// button on the main screen's left panel, the next model and the next skin on the model
// screen's panel, the back button, then the sound toggle, the music toggle and the language flag
// of the settings row; the run quits 70 frames later.
const char* const kFirstLaunch = "302 touch began 0 45 150\n303 touch ended 0 45 150\n"
                                 "402 touch began 0 175 235\n403 touch ended 0 175 235\n"
                                 "432 touch began 0 175 280\n433 touch ended 0 175 280\n"
                                 "522 touch began 0 90 60\n523 touch ended 0 90 60\n"
                                 "612 touch began 0 355 65\n613 touch ended 0 355 65\n"
                                 "632 touch began 0 390 65\n633 touch ended 0 390 65\n"
                                 "652 touch began 0 425 65\n653 touch ended 0 425 65\n"
                                 "722 terminate\n";
const int kFirstFrames = 800;   // beyond the terminate line: the script ends the run
// The second launch: the level button, world 1 and its records panel, the back button twice (to
// world 1's close-up, then to the level screen), world 2, its records panel and the timed start.
const char* const kSecondLaunch = "302 touch began 0 115 150\n303 touch ended 0 115 150\n"
                                  "402 touch began 0 165 160\n403 touch ended 0 165 160\n"
                                  "482 touch began 0 240 210\n483 touch ended 0 240 210\n"
                                  "562 touch began 0 90 60\n563 touch ended 0 90 60\n"
                                  "642 touch began 0 90 60\n643 touch ended 0 90 60\n"
                                  "742 touch began 0 240 160\n743 touch ended 0 240 160\n"
                                  "822 touch began 0 240 210\n823 touch ended 0 240 210\n"
                                  "962 touch began 0 202 260\n963 touch ended 0 202 260\n";
const int kSecondFrames = 1200;

typedef std::map<std::string, std::string> State;

struct LaunchRun
{
    PlayerProcessResult run;
    std::vector<std::pair<std::string, int>> scenes;   // name, first frame
    std::vector<std::pair<int, State>> states;         // frame, key -> value
    State quit;                                        // the state logged on quit; empty without one
    std::string capture;                               // the --capture folder
};

State ParseState(std::istringstream& words)
{
    State values;
    ReadProbePairs(words, values);
    return values;
}

// Only the presents listed are captured.
LaunchRun Launch(const std::string& home, const std::string& folder, const std::string& script, int frames,
                 const std::vector<int>& presents)
{
    HostTest::WriteFile(folder + "/input.txt", script);
    LaunchRun launch;
    launch.run =
        RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(Probe().data) + " --backend headless --clock virtual --frames " +
                                                std::to_string(frames) + " --home " + QuoteArgument(home) + " --input " +
                                                QuoteArgument(folder + "/input.txt") + " --capture " + QuoteArgument(folder + "/frames") +
                                                CaptureFramesArgument(presents));
    std::istringstream lines(launch.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("ChoicesProbe scene ");
        if (at != std::string::npos)
        {
            std::istringstream words(line.substr(at + 19));
            std::string name, word;
            int frame = 0;
            words >> name >> word >> frame;
            launch.scenes.emplace_back(name, frame);
        }
        at = line.find("ChoicesProbe state ");
        if (at != std::string::npos)
        {
            std::istringstream words(line.substr(at + 19));
            int frame = 0;
            words >> frame;
            launch.states.emplace_back(frame, ParseState(words));
        }
        at = line.find("ChoicesProbe quit ");
        if (at != std::string::npos && launch.quit.empty())
        {
            std::istringstream words(line.substr(at + 18));
            int frame = 0;
            words >> frame;
            launch.quit = ParseState(words);
            launch.quit["frame"] = std::to_string(frame);
        }
    }
    launch.capture = folder + "/frames";
    return launch;
}

// "" when every "key=value" of want matches the state, else the first mismatch.
std::string Mismatch(const State& state, const std::string& want)
{
    return ProbePairsMismatch(state, want);
}

// The state logged at frame (the probe logs every 30th frame and at each scene change).
std::string StateMismatch(const LaunchRun& launch, int frame, const std::string& want)
{
    for (const auto& state : launch.states)
        if (state.first == frame)
            return Mismatch(state.second, want);
    return "no state at frame " + std::to_string(frame);
}

std::string SceneList(const LaunchRun& launch)
{
    std::string text;
    for (const auto& scene : launch.scenes)
        text += scene.first + " ";
    return text;
}

int SceneFrame(const LaunchRun& launch, const std::string& name)
{
    for (const auto& scene : launch.scenes)
        if (scene.first == name)
            return scene.second;
    return -1;
}

void ExpectCleanLaunch(const LaunchRun& launch)
{
    EXPECT_EQ(0, launch.run.status) << launch.run.output;
    EXPECT_EQ(std::string::npos, launch.run.output.find("Exception")) << launch.run.output;
    EXPECT_EQ(std::string::npos, launch.run.output.find("couldn't be loaded")) << launch.run.output;
}

std::string Reference(const char* name) { return std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/SecondLaunch/" + name + ".xpm"; }

void ExpectFrame(const LaunchRun& launch, int index, const char* reference)
{
    SCOPED_TRACE(reference);
    const std::string png = CapturedFrame(launch.capture, index);
    ASSERT_TRUE(std::filesystem::exists(png)) << "no present " << index;
    ExpectFrameMatchesReference(png, 4, Reference(reference));
}

std::string StorePath(const std::string& home) { return home + "/Library/Preferences/prefs"; }

// The saved preferences read through the engine's store, as "key=value" with numbers in the
// shortest form; keys absent from the file read as "-".
State Saved(const std::string& home, const std::vector<std::string>& textKeys, const std::vector<std::string>& numberKeys)
{
    State values;
    PlayerPrefs::Reload(StorePath(home));
    for (const std::string& key : textKeys)
        values[key] = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetString(key, "") : "-";
    for (const std::string& key : numberKeys)
    {
        std::ostringstream number;
        number << PlayerPrefs::GetFloat(key, 0);
        values[key] = PlayerPrefs::HasKey(key) ? number.str() : "-";
    }
    PlayerPrefs::Reload();
    return values;
}

// A finished timed run of World1-1 to World1-5, as the level's result writes it: the level
// completed (its unlock state 2, its timed goal done, its best time), the next level open
// (state 1, the fifth level's next being World2-1), the counters of opened levels and of first
// timed successes at 5 with the timed successes' rewards 5 to 9 open.
void SeedFinishedWorld1(const std::string& home)
{
    PlayerPrefs::Reload(StorePath(home));
    for (int level = 1; level <= 5; level++)
    {
        const std::string name = "World1-" + std::to_string(level);
        PlayerPrefs::SetFloat(name + "Unlocked", 2);
        PlayerPrefs::SetFloat(name + "TimedDone", 2);
        PlayerPrefs::SetFloat(name + "TimeRecord", 60.5f + level);
        PlayerPrefs::SetFloat("SkinItem" + std::to_string(4 + level) + "Locked", 2);
    }
    PlayerPrefs::SetFloat("World2-1Unlocked", 1);
    PlayerPrefs::SetFloat("UnlockedLevels", 5);
    PlayerPrefs::SetFloat("TimedRunsDone", 5);
    // The player has seen the demo that the first level start of a new player shows.
    PlayerPrefs::SetFloat("DemoSeen", 1);
    PlayerPrefs::Sync();
    PlayerPrefs::Reload();
}
}   // namespace

// The first launch's choices, quit and saved; the second launch shows them and starts world 2,
// level 1. The player's own device is the singled-out generation whose music is off at every
// launch: the first launch's music switched on is saved, and the second launch starts with the
// music off again and saves that, as the launch's rule for that generation has it; the sound,
// the language, the model and the skin come back as chosen.
TEST(SecondLaunch, TheSecondLaunchShowsTheFirstLaunchsChoicesAndStartsALevelOfWorld2)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const std::string home = folder.path + "/home";
    std::filesystem::create_directories(folder.path + "/first");
    std::filesystem::create_directories(folder.path + "/second");

    // ---- The first launch: a fresh home folder, the defaults; then the choices, then the quit.
    const LaunchRun first = Launch(home, folder.path + "/first", kFirstLaunch, kFirstFrames, {250, 715});
    ExpectCleanLaunch(first);
    EXPECT_EQ("Launch Menu ", SceneList(first)) << first.run.output;
    EXPECT_EQ("", StateMismatch(first, 270, "scene=Menu sound=1 music=2 language=English model=1/Model1 skin=1/Skin1 soundSprite=ToggleOn "
                                            "musicSprite=ToggleOff flag=FlagEnglish shownModel=Model1LowBody shownSkin=Skin1Band"));
    // The carousels have shown the new model and skin, and the main screen is back before the toggles.
    EXPECT_EQ("", StateMismatch(first, 600, "model=2/Model2 skin=2/Skin2 shownModel=Model2LowBody shownSkin=Skin2Band sound=1 "
                                            "soundSprite=ToggleOn"));
    // The terminate line ends the run: the quit message reaches the scripts (the probe among
    // them) with every choice made.
    ASSERT_FALSE(first.quit.empty()) << first.run.output;
    EXPECT_EQ("", Mismatch(first.quit, "frame=722 scene=Menu sound=2 music=1 source=2 language=German model=2/Model2 skin=2/Skin2 "
                                       "soundSprite=ToggleOff musicSprite=ToggleOn flag=FlagGerman shownModel=Model2LowBody "
                                       "shownSkin=Skin2Band"));
    EXPECT_NE(std::string::npos, first.run.output.find("applicationWillTerminate")) << first.run.output;
    // The file holds the choices, and the marker the probe stored on quit: the store was
    // written after the quit message went round.
    const std::vector<std::string> texts = {"InterfaceLanguage", "InterfaceLanguageMirror", "ModelName", "SkinName"};
    const std::vector<std::string> numbers = {"ChoicesProbeQuit", "SoundSetting", "MusicSetting", "ModelIndex", "SkinIndex",
                                              "World1-5Unlocked", "World2-1Unlocked"};
    EXPECT_EQ("", Mismatch(Saved(home, texts, numbers),
                           "ChoicesProbeQuit=722 SoundSetting=2 MusicSetting=1 ModelIndex=2 SkinIndex=2 InterfaceLanguage=German "
                           "InterfaceLanguageMirror=German ModelName=Model2 SkinName=Skin2 World1-5Unlocked=- World2-1Unlocked=-"));
    // The main screen before and after the choices: the red model with the light band and
    // sound on, music off, the first language's flag and buttons; then the blue model with the
    // dark band, sound off, music on, the second language's flag and framed buttons.
    ExpectFrame(first, 250, "choices-first-menu");
    ExpectFrame(first, 715, "choices-chosen-menu");

    // ---- Between the launches: world 1 finished.
    SeedFinishedWorld1(home);

    // ---- The second launch: the shared state filled from the file in the first scene, the menu
    // showing it; then the level screen, world 1's records, world 2 and its first level.
    // Its level's frame is known from the run's log: the guess is where it fell when last seen,
    // and a run played again starts from the same home folder.
    const std::string seeded = folder.path + "/seeded-home";
    std::filesystem::copy(home, seeded, std::filesystem::copy_options::recursive);
    const LaunchRun second = PlayCapturing(
        {280, 550, 1102},
        [&](const std::vector<int>& presents) {
            std::filesystem::remove_all(home);
            std::filesystem::copy(seeded, home, std::filesystem::copy_options::recursive);
            std::filesystem::remove_all(folder.path + "/second/frames");
            return Launch(home, folder.path + "/second", kSecondLaunch, kSecondFrames, presents);
        },
        [](const LaunchRun& run) {
            return std::vector<int>{280, 550, SceneFrame(run, "World2-1") + 90};
        });
    ExpectCleanLaunch(second);
    EXPECT_EQ("", StateMismatch(second, 1, "scene=Launch sound=2 music=2 language=German model=2/Model2 skin=2/Skin2"));
    EXPECT_EQ("", StateMismatch(second, 270, "scene=Menu sound=2 music=2 language=German model=2/Model2 skin=2/Skin2 soundSprite=ToggleOff "
                                             "musicSprite=ToggleOff flag=FlagGerman shownModel=Model2LowBody shownSkin=Skin2Band"));
    // The restored main screen: as the first launch left it, but for the music toggle.
    ExpectFrame(second, 280, "choices-restored-menu");
    // World 1's records show its first level's timed goal reached (the goals' sprites: timed,
    // points, race), world 2's first level none yet.
    EXPECT_EQ("", StateMismatch(second, 540, "scene=Menu goals=ToggleOn,ToggleOff,ToggleOff"));
    ExpectFrame(second, 550, "choices-world1-records");
    EXPECT_EQ("", StateMismatch(second, 900, "scene=Menu goals=ToggleOff,ToggleOff,ToggleOff"));
    // World 2, level 1 through the loading scene, named by the timed start; the level's scene
    // arrives from the loading thread, at a frame that follows the machine's speed, so its
    // frame is taken counting from its arrival.
    EXPECT_EQ("Launch Menu Loading World2-1 ", SceneList(second)) << second.run.output;
    const int loading = SceneFrame(second, "Loading"), level = SceneFrame(second, "World2-1");
    ASSERT_GT(loading, 960) << second.run.output;
    ASSERT_GT(level, loading) << second.run.output;
    EXPECT_EQ("", StateMismatch(second, loading, "next=World2-1 model=2/Model2 skin=2/Skin2"));
    EXPECT_EQ("", StateMismatch(second, level, "scene=World2-1 sound=2 language=German model=2/Model2 skin=2/Skin2"));
    ASSERT_GT(kSecondFrames, level + 90) << "the level came too late to be seen";
    ExpectFrame(second, level + 90, "choices-world2-level");
    // The seeded states are kept; the music is saved off by the launch's rule.
    EXPECT_EQ("", Mismatch(Saved(home, texts, numbers), "SoundSetting=2 MusicSetting=2 ModelIndex=2 SkinIndex=2 InterfaceLanguage=German "
                                                        "ModelName=Model2 SkinName=Skin2 World1-5Unlocked=2 World2-1Unlocked=1"));
}
