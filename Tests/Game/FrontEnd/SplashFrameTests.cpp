// The boot splash seen from outside: the built player runs a copy of the game's content headless
// from its start-up scene, as a chosen device at a chosen size, with a probe that logs every frame's
// time and scene and the splash camera. The splash frame, sampled on a grid (one pixel in the
// middle of every 16 x 16 block at 2048 wide, every 8 x 8 at 960), is held against its reference
// image; the quality level the player stored is read back from its preference store.
// VELTA_TEST_FRAMES=<folder> writes the sampled frames seen as text images.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Platform/PlayerPrefs.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
// Flat colours of the 5-6-5 surface within one step of the reference.
const int kTolerance = 8;
const int kFrames = 32;
// The run's last present, seen from runs capturing every present.
const int kLastPresent = 32;

GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/SplashProbe.cs", "FrontEndProbes", "Launch", "SplashProbe");
    return probe;
}

struct ProbeFrame
{
    int frame = 0;
    double time = 0;
    std::string level, splash;
};

struct SplashRun
{
    PlayerProcessResult run;
    double start = -1;
    std::vector<ProbeFrame> frames;
    std::string capture;   // the --capture folder: present 4 and those about the run's end
    int last = 0;          // the last present captured
    int quality = -1;   // the stored quality level; -1 when none
};

SplashRun RunSplash(HostTest::TempFolder& folder, const std::string& device, const std::string& size,
                    const std::string& data = Probe().data)
{
    SplashRun result;
    const std::string home = folder.path + "/home", capture = folder.path + "/frames";
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(data) + " --backend headless --clock virtual --frames " +
                                                         std::to_string(kFrames) + " --size " + size + " --device " +
                                                         QuoteArgument(device) + " --home " + QuoteArgument(home) + " --capture " +
                                                         QuoteArgument(capture) + " --capture-frames 4," +
                                                         std::to_string(kLastPresent - 2) + "-" + std::to_string(kLastPresent + 10));
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("SplashProbe start ");
        if (at != std::string::npos)
            result.start = std::stod(line.substr(at + 18));
        at = line.find("SplashProbe frame ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 18));
        ProbeFrame frame;
        std::string word;
        fields >> frame.frame >> word >> frame.time >> word >> frame.level >> word >> frame.splash;
        result.frames.push_back(frame);
    }
    result.capture = capture;
    result.last = LastCapturedPresent(capture);
    PlayerPrefs::Reload(home + "/Library/Preferences/prefs");
    result.quality = PlayerPrefs::HasKey("VeltaGraphicsQuality") ? PlayerPrefs::GetInt("VeltaGraphicsQuality", -1) : -1;
    PlayerPrefs::Reload();
    return result;
}

void ExpectFrameMatches(const std::string& png, int step, const std::string& referenceName)
{
    FrameComparison how;
    how.tolerance = kTolerance;
    ExpectFrameMatchesReference(png, step, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FrontEnd/" + referenceName + ".xpm", how);
}

// One row per screen and device: the picture drawn (its cells tell the picture and its inset),
// the quality level stored at exit, and the menu half a second of game time after the splash
// was shown, with the splash root and its camera alive in it.
TEST(SplashFrames, EachScreenAndDeviceShowsItsPictureThenTheMenuArrivesWithTheSplashStillUp)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* device;
        const char* size;
        int step;
        const char* reference;
        int quality;
        // The picture is filtered as the quality level of the moment filters textures: the top
        // generation's 9 with anisotropy until the menu's 6 takes over, without it from then on.
        const char* splashReference = nullptr;
    };
    // The launch picks 6 on a 4:3 screen and elsewhere 6, or 9 and 8 for the two high-detail
    // generations; the splash raises the top generation (iPhone4,1) to 9, and the menu, whose
    // level is the one stored at exit, gives every 4:3 screen 6 again.
    const Row rows[] = {
        {"2048 wide, another generation: the large picture, quality as launched", "iPad3,1", "2048x1536", 16, "splash-large", 6},
        {"2048 wide, the top generation: the large picture, quality 6 from the menu", "iPhone4,1", "2048x1536", 16, "splash-large", 6, "splash-large-anisotropic"},
        {"the top generation at 960 x 640: its own picture", "iPhone4,1", "960x640", 8, "splash-top-device", 9},
        {"a standard device: the standard picture", "iPhone3,1", "960x640", 8, "splash-standard", 6},
        {"the other high-detail generation: standard picture, quality as launched", "iPad3,1", "960x640", 8, "splash-standard", 8},
        {"2046 wide, the top generation: its own picture", "iPhone4,1", "2046x1536", 16, "splash-top-device-2046", 9},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        const SplashRun run = RunSplash(folder, row.device, row.size);
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Boot splash:")) << run.run.output;
        EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
        ASSERT_GE(run.start, 0) << run.run.output;
        EXPECT_EQ(row.quality, run.quality);
        // The first scene's frames, then the menu's; the menu arrives in the frame after the one
        // that reached half a second past the splash.
        auto menu = std::find_if(run.frames.begin(), run.frames.end(), [](const ProbeFrame& f) { return f.level == "Menu"; });
        ASSERT_NE(menu, run.frames.end()) << run.run.output;
        ASSERT_NE(menu, run.frames.begin());
        EXPECT_GE((menu - 1)->time - run.start, 0.5 - 1e-3);
        if (menu - 1 != run.frames.begin())
            EXPECT_LT((menu - 2)->time - run.start, 0.5 - 1e-3) << "asked for one frame late";
        for (auto f = run.frames.begin(); f != menu; ++f)
            EXPECT_EQ("Launch", f->level) << f->frame;
        for (auto f = menu; f != run.frames.end(); ++f)
        {
            EXPECT_EQ("Menu", f->level) << f->frame;
            EXPECT_EQ("on", f->splash) << f->frame;
        }
        // The fourth present is well inside the splash; the last one shows the menu's frame with the
        // splash still drawn over it.
        // The range captured reaches past the run's end, so its last frame is the run's last present.
        ASSERT_EQ(kLastPresent, run.last) << "the run ended elsewhere";
        ASSERT_GE(run.last, kFrames);
        ExpectFrameMatches(CapturedFrame(run.capture, 4), row.step, row.splashReference ? row.splashReference : row.reference);
        ExpectFrameMatches(CapturedFrame(run.capture, run.last), row.step, row.reference);
    }
}

// A project with only three quality levels: the top generation's level 9 is stored as the last
// of them.
TEST(SplashFrames, WithFewerQualityLevelsTheTopGenerationGetsTheLastOne)
{
    // The build's variant of the probe's data: the project settings keep Minimal, Low and Simple.
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/SplashProbe.cs", "FrontEndProbes", "Launch", "SplashProbe",
                               "SplashProbeThreeQualities");
    ASSERT_EQ("", probe.error);
    HostTest::TempFolder folder;
    const SplashRun run = RunSplash(folder, "iPhone4,1", "960x640", probe.data);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(2, run.quality);
}
}
