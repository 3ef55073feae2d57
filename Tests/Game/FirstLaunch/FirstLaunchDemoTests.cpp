// A new player's first launch, played by the built player from an empty home folder with a probe
// that only watches (Probes/DemoProbe.cs): the menu's timed start of world 1's first level goes
// through the loading scene to the demo scene of the interface language, a level whose
// introduction teaches the controls on five panels stepped by taps before the ride; its end
// stores the demo as seen, its ride goes on to the finish and the result, whose menu button leads
// back to the menu, and the next launch's level start goes straight to the level. The main
// screen's start button leads to the language scene, whose automatic run plays the same
// introduction after the start tap; the scenes only a button reaches show at once what to do.
// Frames at named moments, each at its distance from the step that begins it (the demo comes from
// the loading thread, so the frame it arrives in varies), against their references.
#include <gtest/gtest.h>
#include <functional>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
const GameProbeData& DemoProbe()
{
    static GameProbeData probe("Tests/Game/FirstLaunch/Probes/DemoProbe.cs", "FirstLaunchProbes", "Launch", "DemoProbe");
    return probe;
}

struct DemoLog
{
    std::vector<std::pair<std::string, int>> scenes;   // name, first frame
    std::map<int, int> steps;                          // the introduction's step -> the frame it was taken in
    int play = -1;                                     // the frame play began in, -1 for none
    int end = -1, result = -1;                         // the frames the run ended and the result view opened in
    std::vector<std::pair<int, std::map<std::string, std::string>>> rides;   // frame -> key -> value
    int start = -1;                                    // the frame the menu's start panel last opened in, -1 for none
    std::map<std::string, std::string> startPanel;     // its world, level and title
};

DemoLog ReadDemoLog(const std::string& output)
{
    DemoLog log;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("DemoProbe ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 10));
        std::string kind, name, word;
        int frame = 0, step = 0;
        words >> kind;
        if (kind == "scene" && words >> name >> word >> frame)
            log.scenes.emplace_back(name, frame);
        else if (kind == "step" && words >> step >> word >> frame && log.steps.count(step) == 0)
            log.steps[step] = frame;
        else if (kind == "play" && words >> word >> frame && log.play < 0)
            log.play = frame;
        else if (kind == "end" && words >> word >> frame && log.end < 0)
            log.end = frame;
        else if (kind == "result" && words >> word >> frame && log.result < 0)
            log.result = frame;
        else if (kind == "start" && words >> word >> frame)
        {
            log.start = frame;
            log.startPanel.clear();
            ReadProbePairs(words, log.startPanel);
        }
        else if (kind == "ride" && words >> frame)
        {
            std::map<std::string, std::string> values;
            ReadProbePairs(words, values);
            log.rides.emplace_back(frame, values);
        }
    }
    return log;
}

std::string SceneNames(const DemoLog& log)
{
    std::string names;
    for (const auto& scene : log.scenes)
        names += scene.first + " ";
    return names;
}

int SceneFrame(const DemoLog& log, const std::string& name)
{
    for (const auto& scene : log.scenes)
        if (scene.first == name)
            return scene.second;
    return -1;
}

// The value logged under key at the first ride line at or after frame, or "".
std::string RideAt(const DemoLog& log, int frame, const std::string& key)
{
    for (const auto& [at, values] : log.rides)
        if (at >= frame)
        {
            const auto found = values.find(key);
            return found != values.end() ? found->second : "";
        }
    return "";
}

int StepFrame(const DemoLog& log, int step)
{
    const auto found = log.steps.find(step);
    return found == log.steps.end() ? -1 : found->second;
}

std::string Tap(int frame, int x = 240, int y = 160)
{
    return std::to_string(frame) + " touch began 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(frame + 1) +
           " touch ended 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The menu as a new player finds it: the level button on the main screen, world 1, its records
// panel, the timed start of its first level (the loading scene, then the level or the demo).
std::string MenuToFirstLevel() { return Tap(302, 115, 150) + Tap(402, 165, 160) + Tap(482, 240, 210) + Tap(622, 202, 260); }

// Taps in the middle of the screen every two seconds, each after the last step's slide.
std::string TapsFrom(int first, int count)
{
    std::string taps;
    for (int i = 0; i < count; ++i)
        taps += Tap(first + 120 * i);
    return taps;
}

struct Moment
{
    const char* reference;
    int frame;
};
typedef std::function<std::vector<Moment>(const DemoLog&)> MomentsOf;

struct DemoRun
{
    HostTest::TempFolder folder;
    GameRun game;
    DemoLog log;
    std::vector<Moment> moments;
};

// One launch in the run's folder (its home kept from an earlier launch when there is one), the
// presents of its moments captured where the run's own log puts them.
void PlayDemoRun(DemoRun& run, const std::string& input, int frames, std::vector<int> guess, const MomentsOf& momentsOf,
                 bool freshHome = true)
{
    ASSERT_EQ("", DemoProbe().error);
    const std::string kept = run.folder.path + "/kept-home";
    if (!freshHome)
        std::filesystem::copy(run.folder.path + "/home", kept, std::filesystem::copy_options::recursive);
    PlayCapturing(
        guess,
        [&](const std::vector<int>& presents) {
            std::filesystem::remove_all(run.folder.path + "/home");
            std::filesystem::remove_all(run.folder.path + "/frames");
            if (!freshHome)
                std::filesystem::copy(kept, run.folder.path + "/home", std::filesystem::copy_options::recursive);
            // The interface language comes from the device's (a first launch has none saved).
            const std::string prefix = "LANGUAGE=en ";
            GameRun& game = run.game;
            game.home = run.folder.path + "/home";
            game.frames = run.folder.path + "/frames";
            std::filesystem::create_directories(game.home + "/Library/Preferences");
            // A run whose checks read no frame draws none.
            std::string arguments = "--data " + QuoteArgument(DemoProbe().data) + " --clock virtual --frames " + std::to_string(frames) +
                                    " --home " + QuoteArgument(game.home);
            if (presents.empty())
                arguments += " --backend nogfx";
            else
                arguments += " --backend headless --capture " + QuoteArgument(game.frames) + CaptureFramesArgument(presents);
            HostTest::WriteFile(run.folder.path + "/input.txt", input);
            arguments += " --input " + QuoteArgument(run.folder.path + "/input.txt");
            game.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, prefix);
            run.log = ReadDemoLog(game.run.output);
            run.moments = momentsOf(run.log);
            return 0;
        },
        [&](int) {
            std::vector<int> wanted;
            for (const Moment& moment : run.moments)
                wanted.push_back(moment.frame);
            return wanted;
        });
    ExpectCleanRun(run.game.run);
    // Nothing reported but the probe's own lines.
    const std::string& output = run.game.run.output;
    size_t reports = 0, probeLines = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    for (size_t at = output.find("DemoProbe "); at != std::string::npos; at = output.find("DemoProbe ", at + 1))
        ++probeLines;
    EXPECT_EQ(probeLines, reports) << output;
}

void ExpectMoments(const DemoRun& run)
{
    for (const Moment& moment : run.moments)
    {
        SCOPED_TRACE(moment.reference);
        const std::string png = CapturedFrame(run.game.frames, moment.frame);
        ASSERT_TRUE(std::filesystem::exists(png)) << "no present " << moment.frame;
        ExpectFrameMatchesReference(png, 4, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FirstLaunch/" + moment.reference + ".xpm");
    }
}

SavedValues SavedValuesOf(const GameRun& game)
{
    SavedValues values;
    EXPECT_TRUE(ReadPreferenceFile(ReadText(PreferencePath(game.home)), values)) << game.home;
    return values;
}

// The first launch in the first language, played by its recorded input script (first-launch.txt):
// the menu's level start, the demo's nine steps taken by a tap every two seconds (a tenth in case
// the demo came late), the level's message tap (twice: the second falls into the countdown), play,
// a ride to the finish, the result view and its menu button back to the menu.
DemoRun& EnglishFirstLaunch()
{
    // A static object, not a leaked one, so that its folder (some 40 MB of frames) goes at exit.
    static DemoRun run;
    static const bool played = [] {
        const MomentsOf moments = [](const DemoLog& log) -> std::vector<Moment> {
            return {
                // Its first frames show the level under the heads-up display, not a dark screen.
                {"demo-opening", SceneFrame(log, "DemoEnglish") + 2},
                {"demo-arrival", SceneFrame(log, "DemoEnglish") + 100},
                {"demo-panel-1", StepFrame(log, 1) + 80},
                {"demo-panel-4", StepFrame(log, 5) + 110},
                {"demo-panel-5", StepFrame(log, 7) + 80},
                {"demo-level-start", StepFrame(log, 9) + 150},
                {"demo-result", log.result + 60},
                {"demo-return-start-panel", log.start + 60},
            };
        };
        PlayDemoRun(run, ReadText(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FirstLaunch/first-launch.txt"), 3700,
                    {674, 772, 983, 1493, 1703, 2013, 3163, 3538}, moments);
        return true;
    }();
    (void)played;
    return run;
}
}   // namespace

// The first level start of a first launch: the demo scene of the first language, whose
// introduction shows what to do from its arrival on, takes one step a tap, each of its five panels
// in turn, then hands over to the level, whose message tap starts the countdown and play; the
// demo is then stored as seen (1 under the demo-seen key, written by the game, not the test).
TEST(FirstLaunchDemo, TheFirstLevelStartPlaysTheIntroductionByTapsIntoPlayAndStoresTheDemoSeen)
{
    DemoRun& run = EnglishFirstLaunch();
    const DemoLog& log = run.log;
    const std::string& output = run.game.run.output;
    ASSERT_EQ("Launch Menu Loading DemoEnglish Loading Menu ", SceneNames(log)) << output;
    // The steps one by one, each taken by a tap (two seconds apart), from the first to the end.
    for (int step = 1; step <= 9; ++step)
    {
        SCOPED_TRACE(step);
        ASSERT_GT(StepFrame(log, step), 0) << output;
        EXPECT_GT(StepFrame(log, step), SceneFrame(log, "DemoEnglish"));
        if (step > 1)
        {
            EXPECT_EQ(120, StepFrame(log, step) - StepFrame(log, step - 1)) << "one step a tap";
        }
    }
    EXPECT_EQ(0u, log.steps.count(10));
    ASSERT_GT(log.play, StepFrame(log, 9)) << output;
    ExpectMoments(run);

    const SavedValues saved = SavedValuesOf(run.game);
    ASSERT_EQ(1u, saved.count("DemoSeen"));
    EXPECT_EQ((SavedValue{2, FloatBytes(1.0f)}), saved.at("DemoSeen"));
}

// The demo's ride after the introduction, in the same run: the finish line (370 down the demo's
// course) ends the run, the result view opens with the level's outcome, and its menu button leads
// through the loading scene back to the menu.
TEST(FirstLaunchDemo, TheDemosRideReachesTheFinishAndTheResultLeadsBackToTheMenu)
{
    DemoRun& run = EnglishFirstLaunch();
    const DemoLog& log = run.log;
    const std::string& output = run.game.run.output;
    ASSERT_GT(log.play, 0) << output;
    ASSERT_GT(log.end, log.play) << output;
    ASSERT_GE(log.result, log.end) << output;
    EXPECT_LE(369, std::atof(RideAt(log, log.end, "z").c_str())) << output;
    EXPECT_EQ("1", RideAt(log, log.result + 60, "success")) << output;
    EXPECT_EQ("Well_done!", RideAt(log, log.result + 60, "title")) << output;
    int menu = -1;
    for (size_t i = 1; i < log.scenes.size(); ++i)
        if (log.scenes[i].first == "Menu")
            menu = log.scenes[i].second;
    EXPECT_LT(log.result, menu) << output;
    // The menu lands where the level the demo stood in for starts: the level screen, world 1
    // focused and World1-1's start panel open, as the player's own taps there would leave it.
    ASSERT_GT(log.start, menu) << output;
    EXPECT_EQ("1", log.startPanel.at("world")) << output;
    EXPECT_EQ("1", log.startPanel.at("level")) << output;
    EXPECT_EQ("World_1_·_Level_1", log.startPanel.at("title")) << output;
}

// The launch after it, in the same home folder: the same level start goes straight to the level.
TEST(FirstLaunchDemo, TheNextLaunchsLevelStartGoesStraightToTheLevel)
{
    DemoRun& first = EnglishFirstLaunch();
    ASSERT_EQ(1u, SavedValuesOf(first.game).count("DemoSeen"));
    DemoRun next;
    std::filesystem::copy(first.game.home, next.folder.path + "/home", std::filesystem::copy_options::recursive);
    PlayDemoRun(next, MenuToFirstLevel(), 900, {}, [](const DemoLog&) { return std::vector<Moment>(); }, false);
    EXPECT_EQ("Launch Menu Loading World1-1 ", SceneNames(next.log)) << next.game.run.output;
    EXPECT_TRUE(next.log.steps.empty());
}

// A home whose saved interface language is the second: the language a player who reaches the
// second language's scenes has chosen.
static void SecondLanguageHome(const std::string& home)
{
    std::filesystem::create_directories(home + "/Library/Preferences");
    HostTest::WriteFile(PreferencePath(home), PreferenceFile({Entry(3, "InterfaceLanguage", "German")}));
}

// The second language's demo scene (the loading scene's choice of it is the loading tests'), played
// from its arrival in a home folder that holds only that language's choice: left alone it waits in a picture that says, in its
// language, what to do; its panels speak it; taken to the fourth panel's end and left alone again,
// the badge drops in after eight seconds and says it once more. The demo is not yet seen.
TEST(FirstLaunchDemo, TheSecondLanguagesDemoSpeaksItAndALeftAloneDemoSaysWhatToDo)
{
    HostTest::TempFolder folder;
    // Ten seconds alone, then a tap a step (two seconds apart) to the fourth panel's end (counter
    // 6), then alone again past the badge's eight seconds.
    const int firstTap = 660, lastTap = firstTap + 5 * 120;
    HostTest::WriteFile(folder.path + "/input.txt", TapsFrom(firstTap + 2, 6));
    const Moment moments[] = {
        {"demo-german-left-alone", firstTap - 60},
        {"demo-german-panel-1", firstTap + 80},
        {"demo-german-drop-in", lastTap + 540},
    };
    std::vector<int> presents;
    for (const Moment& moment : moments)
        presents.push_back(moment.frame);
    // Only a player of the second language reaches its scene: the interface speaks it.
    SecondLanguageHome(folder.path);
    const PlayerProcessResult run = PlayGameScene("DemoGerman", lastTap + 560, "960x640", folder.path,
                                                  "--backend headless --clock virtual --input " + QuoteArgument(folder.path + "/input.txt") +
                                                      CaptureFramesArgument(presents));
    ExpectCleanRun(run);
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.reference);
        ExpectFrameMatchesReference(CapturedFrame(folder.path + "/frames", moment.frame), 4,
                                    std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FirstLaunch/" + moment.reference + ".xpm");
    }
    SavedValues saved;
    ReadPreferenceFile(ReadText(PreferencePath(folder.path)), saved);
    EXPECT_EQ(0u, saved.count("DemoSeen")) << "the demo is seen only at its end";
}

// The scenes that only a button of the menu reaches, each played from its arrival in an empty home
// folder (the second language's with that language chosen): within two seconds each shows the
// level with what to do (the heads-up display's message to tap, the language scene's introduction
// its own "tap to begin"); the second language's scene takes its first step by a tap, in its
// language, and the first language's on the small phone shows its first card whole.
TEST(FirstLaunchDemo, TheLanguageAndLoaderScenesAreLevelsThatSayWhatToDoOnArrival)
{
    struct Case
    {
        const char* scene;
        int taps;   // taps a step, two seconds apart from frame 200
        std::vector<Moment> moments;
        const char* device = nullptr;   // the player's device and size, the default phone's when none
    };
    const Case cases[] = {
        {"IntroGerman", 1, {{"intro-german-arrival", 110}, {"intro-german-panel-1", 280}}},
        {"IntroEnglish", 0, {{"intro-english-arrival", 110}}},
        {"Training1", 0, {{"training-arrival", 110}}},
        // The small phone's half the pixels: the first card whole on the screen, as on the others.
        {"IntroEnglish", 1, {{"intro-small-phone-panel-1", 280}}, "iPhone2,1"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.scene);
        HostTest::TempFolder folder;
        HostTest::WriteFile(folder.path + "/input.txt", TapsFrom(202, row.taps));
        if (std::string(row.scene) == "IntroGerman")
            SecondLanguageHome(folder.path);
        std::vector<int> presents;
        int frames = 0;
        for (const Moment& moment : row.moments)
        {
            presents.push_back(moment.frame);
            frames = std::max(frames, moment.frame + 2);
        }
        const std::string device = row.device != nullptr ? std::string(" --device ") + row.device : std::string();
        const PlayerProcessResult run = PlayGameScene(row.scene, frames, row.device != nullptr ? "480x320" : "960x640", folder.path,
                                                      "--backend headless --clock virtual --input " +
                                                          QuoteArgument(folder.path + "/input.txt") + CaptureFramesArgument(presents) + device);
        ExpectCleanRun(run);
        EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
        for (const Moment& moment : row.moments)
        {
            SCOPED_TRACE(moment.reference);
            ExpectFrameMatchesReference(CapturedFrame(folder.path + "/frames", moment.frame), 4,
                                        std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FirstLaunch/" + moment.reference + ".xpm");
        }
    }
}

// The main screen's start button of a first launch: the loading scene goes on to the first
// language's scene, never to the demo; its automatic run waits for the start tap in the level's
// picture, then the introduction takes a step a tap, each of its panels in turn, and its end
// leaves the level's message, whose tap starts play without a countdown; the introduction stores
// the demo as seen.
TEST(FirstLaunchDemo, TheMainScreensStartButtonRunsTheLanguageScenesIntroductionAfterTheStartTap)
{
    DemoRun run;
    const MomentsOf moments = [](const DemoLog& log) -> std::vector<Moment> {
        return {
            {"intro-run-arrival", SceneFrame(log, "IntroEnglish") + 100},
            {"intro-run-panel-4", StepFrame(log, 5) + 110},
        };
    };
    // The start button at the main screen's lower right, then the start tap, the nine steps and
    // the message tap, two seconds apart.
    PlayDemoRun(run, Tap(302, 185, 200) + TapsFrom(702, 11), 2000, {452, 1413}, moments);
    const DemoLog& log = run.log;
    const std::string& output = run.game.run.output;
    ASSERT_EQ("Launch Menu Loading IntroEnglish ", SceneNames(log)) << output;
    // Placed by the start tap's hand-over, then stepped (the director waits at step 9, not begun,
    // until then).
    ASSERT_GT(StepFrame(log, 0), 700) << output;
    for (int step = 1; step <= 8; ++step)
    {
        SCOPED_TRACE(step);
        ASSERT_GT(StepFrame(log, step), StepFrame(log, 0)) << output;
        if (step > 1)
        {
            EXPECT_EQ(120, StepFrame(log, step) - StepFrame(log, step - 1)) << "one step a tap";
        }
    }
    ASSERT_GT(log.play, StepFrame(log, 8)) << output;
    ExpectMoments(run);
    const SavedValues saved = SavedValuesOf(run.game);
    ASSERT_EQ(1u, saved.count("DemoSeen"));
    EXPECT_EQ((SavedValue{2, FloatBytes(1.0f)}), saved.at("DemoSeen"));
}
