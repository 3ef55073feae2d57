// The nogfx backend held against the headless one: the same small bundle and input script played
// on each must give the scripts the same screen, touches, GUI hits and saved values, the same
// rotation to portrait, and screenshots and pixel reads that do not fail. The first scene's
// script (Managed/ScreenProbe.cs) prints what it saw.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tools/VeltaData/MainDataBuilder.h"

namespace
{
// A bundle whose first scene holds a camera and the screen probe, with the sample Data's built-in
// resources (the GUI's skin and font).
struct ScreenProbeBundle
{
    HostTest::TempFolder folder;
    std::string data = folder.path + "/Data";
    ScreenProbeBundle()
    {
        MainDataOptions options;
        options.assemblyNames = {"VeltaEngine.dll", "Unused.dll", "PlayerProbes.dll"};
        options.firstObjectScript = "ScreenProbe";
        options.firstObjectScriptAssembly = "PlayerProbes.dll";
        options.firstSceneCamera = true;
        std::filesystem::create_directories(data + "/Managed");
        std::string error;
        EXPECT_TRUE(BuildMainData(data, options, error)) << error;
        std::filesystem::copy_file(std::string(VELTA_MANAGED_PATH) + "/VeltaEngine.dll", data + "/Managed/VeltaEngine.dll");
        std::filesystem::copy_file(VELTA_PLAYER_PROBES_PATH, data + "/Managed/PlayerProbes.dll");
        const std::filesystem::path sample = std::filesystem::path(VELTA_MANAGED_PATH).parent_path();
        std::filesystem::copy_file(sample / "velta default resources", data + "/velta default resources");
    }
};

struct BackendRun
{
    PlayerProcessResult run;
    std::string home;
};

BackendRun Play(const ScreenProbeBundle& bundle, const char* backend, const std::string& device, const std::string& input)
{
    BackendRun result;
    result.home = bundle.folder.path + "/home-" + backend;
    const std::string arguments = "--data " + QuoteArgument(bundle.data) + " --backend " + backend + " " + device +
                                  " --clock virtual --frames 28 --home " + QuoteArgument(result.home) + " --input " + QuoteArgument(input);
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments);
    return result;
}

// The output without what only tells the runs apart: the address the process was loaded at and
// the GL extension string (the null table leaves out two that Mesa advertises but refuses).
std::string WithoutRunLines(const std::string& output)
{
    std::istringstream lines(output);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.rfind("-> registered mono modules", 0) != 0 && line.rfind("GL_", 0) != 0)
            kept += line + "\n";
    return kept;
}

bool Has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

std::string Text(const std::string& path)
{
    const std::vector<uint8_t> bytes = HostTest::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Pixel(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Whether every pixel of RGBA rows is black (the PNG is stored without alpha).
bool Black(const std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if ((rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0)
            return false;
    return true;
}
}

// Touches are given in points; the scripts see pixels from the bottom left, the screen in pixels
// turned with the interface, and lay out a button by it.
TEST(BackendParity, NoGraphicsGivesTheScriptsTheScreenTouchesAndSavedValuesOfAHeadlessRun)
{
    struct Case
    {
        const char* device;
        int width, height;   // pixels, landscape
        int scale;
    };
    const Case cases[] = {
        {"--device iPhone3,1 --size 480x320", 480, 320, 2},
        {"--device iPhone2,1", 480, 320, 1},
        {"--device iPad2,1 --size 512x384", 512, 384, 1},
    };
    ScreenProbeBundle bundle;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        const int w = c.width, h = c.height, s = c.scale;
        // Landscape: a drag from (3/4, 1/4) to (1/4, 1/4) of the screen from the top left, then a
        // tap on the button. The probe turns to portrait in between (at frame 14); then a tap on the
        // button and one at (1/4, 1/4) of the portrait screen.
        std::string script;
        auto touch = [&](int frame, const char* phase, int finger, int x, int y) {
            script += std::to_string(frame) + " touch " + phase + " " + std::to_string(finger) + " " + std::to_string(x / s) + " " +
                      std::to_string(y / s) + "\n";
        };
        touch(6, "began", 0, 3 * w / 4, h / 4);
        touch(7, "moved", 0, w / 4, h / 4);
        touch(8, "ended", 0, w / 4, h / 4);
        touch(10, "began", 1, w / 2, h / 2);
        touch(11, "ended", 1, w / 2, h / 2);
        touch(18, "began", 0, h / 2, w / 2);
        touch(19, "ended", 0, h / 2, w / 2);
        touch(20, "began", 2, h / 4, w / 4);
        touch(21, "ended", 2, h / 4, w / 4);
        const std::string input = bundle.folder.path + "/input.txt";
        HostTest::WriteFile(input, script);
        std::filesystem::remove_all(bundle.folder.path + "/home-headless");
        std::filesystem::remove_all(bundle.folder.path + "/home-nogfx");
        const BackendRun headless = Play(bundle, "headless", c.device, input);
        const BackendRun nogfx = Play(bundle, "nogfx", c.device, input);
        ASSERT_EQ(0, headless.run.status) << headless.run.output;
        ASSERT_EQ(0, nogfx.run.status) << nogfx.run.output;

        // What the headless run saw, so that two runs wrong alike do not pass.
        const std::string& seen = headless.run.output;
        const std::string landscape = std::to_string(w) + "x" + std::to_string(h);
        const std::string portrait = std::to_string(h) + "x" + std::to_string(w);
        EXPECT_TRUE(Has(seen, "screen: awake " + landscape + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " " + landscape + " camera 0,0 " + landscape + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " touch Began " + Pixel(3 * w / 4, 3 * h / 4) + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " touch Moved " + Pixel(w / 4, 3 * h / 4) + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " gui down " + Pixel(3 * w / 4, h / 4) + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " " + portrait + " camera 0,0 " + portrait + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " touch Began " + Pixel(h / 4, 3 * w / 4) + "\n")) << seen;
        EXPECT_TRUE(Has(seen, " pressed 2\n")) << seen;
        EXPECT_TRUE(Has(seen, " read " + portrait + "\n")) << seen;

        EXPECT_EQ(WithoutRunLines(seen), WithoutRunLines(nogfx.run.output));
        const std::string prefs = "/Library/Preferences/prefs";
        EXPECT_TRUE(Has(Text(headless.home + prefs), "pressed in")) << "the probe saved its presses";
        EXPECT_EQ(Text(headless.home + prefs), Text(nogfx.home + prefs));

        // The screenshot has the screen's size either way; the null GL table reads zeros.
        for (const BackendRun* run : {&headless, &nogfx})
        {
            uint32_t shotWidth = 0, shotHeight = 0;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(HostTest::DecodePNG(run->home + "/Documents/probe.png", shotWidth, shotHeight, rgba)) << run->run.output;
            EXPECT_EQ(Pixel(h, w), Pixel((int)shotWidth, (int)shotHeight));
            if (run == &nogfx)
            {
                EXPECT_TRUE(Black(rgba));
            }
        }
    }
}

// An input line's event is first seen by the update its frame names (updates count from 1, as
// --frames does), or, where no input reaches that update (the launch's two frames come before the
// first display-link callback, a turn's surface rebuild runs two frames inside one callback), by
// the first one after it that can: lines at frames 1, 6, 15 and 20 are seen by updates 3, 6, 17
// and 20 (the probe turns to portrait at frame 14, so 15 and 16 are the rebuild's).
TEST(BackendParity, AnInputLinesEventIsFirstSeenByTheUpdateItsFrameNames)
{
    ScreenProbeBundle bundle;
    const std::string input = bundle.folder.path + "/input.txt";
    HostTest::WriteFile(input, "1 touch began 0 10 10\n6 touch began 1 20 20\n15 touch began 2 30 30\n20 touch began 3 40 40\n");
    const BackendRun run = Play(bundle, "nogfx", "--device iPhone3,1 --size 480x320", input);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    std::vector<int> began;
    std::istringstream lines(run.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        int frame = 0;
        char phase[16] = {};
        if (std::sscanf(line.c_str(), "screen: frame %d touch %15s", &frame, phase) == 2 && std::string(phase) == "Began")
            began.push_back(frame);
    }
    EXPECT_EQ((std::vector<int>{3, 6, 17, 20}), began) << run.run.output;
}
