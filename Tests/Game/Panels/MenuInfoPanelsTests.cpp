// The information panels as a new player meets them in the menu: a first launch from an empty
// home folder on the phone's own screen, played by the built player with the menu's probe
// (Tests/Game/Menu/Probes/MenuProbe.cs) logging the panels every ten frames. A tap on the main
// screen's tips button, a tap on the tips screen's guide button, one tap on the pages' next button
// for each page; the panels end, their finish message takes their copy away and the tips screen is
// back; a second tap on the guide button plays them again. Each page's title is the interface
// language's.
#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include "Tests/TestSupport/ReferenceFrame.h"
#include "Tests/Game/Menu/MenuRun.h"

namespace
{
std::string Tap(int frame, const char* point)
{
    return std::to_string(frame) + " touch began 0 " + point + "\n" + std::to_string(frame + 1) + " touch ended 0 " + point + "\n";
}

// View points on the 960 x 640 screen (two pixels a point): the main screen's tips button, the
// tips screen's guide button, the pages' next button (the pages show 320 units over the height).
const char* const kTipsButton = "193 150";
const char* const kGuideButton = "240 222";
const char* const kNextButton = "420 285";
// The input's frames count from the launch; the guide opens at 562, its pages are stepped at
// kSteps (each after the page before has come in), and it opens again at kReopen.
const int kGuideTap = 562;
const int kSteps[] = {762, 862, 962, 1062, 1162};
const int kReopen = 1402;
const int kFrames = 1560;
// The presents captured: the frame after the guide button's tap, page 1 and page 5 at rest, the
// tips screen again.
const std::vector<int> kCaptured = {562, 750, 1150, 1380};

struct PanelsLine
{
    int frame = 0;
    std::string step, root, scene, sequence, tips, page1, title;
};

std::vector<PanelsLine> PanelsLines(const std::string& output)
{
    std::vector<PanelsLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        const size_t at = line.find("MenuProbe panels ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 17));
        PanelsLine p;
        std::string word;
        fields >> p.frame >> word >> p.step >> word >> p.root >> word >> p.scene >> word >> p.sequence >> word >> p.tips >> word >> p.page1 >>
            word >> p.title;
        lines.push_back(p);
    }
    return lines;
}

// The value of a key of one interface language's file, spaces as '_' (as the probe writes them).
std::string LanguageText(const std::string& language, const std::string& key)
{
    std::ifstream in(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/Languages.yaml");
    bool inside = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("m_Name: ") != std::string::npos)
            inside = line.find("m_Name: " + language) != std::string::npos;
        const std::string marker = "      " + key + " = ";
        if (inside && line.rfind(marker, 0) == 0)
        {
            std::string value = line.substr(marker.size());
            std::replace(value.begin(), value.end(), ' ', '_');
            return value;
        }
    }
    return "<no " + key + " in " + language + ">";
}

class MenuInfoPanels : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MenuInfoPanels, TheGuideButtonPlaysThePagesToTheirFinishAndBackAndAgain)
{
    ASSERT_EQ("", Probe().error);
    const std::string language = GetParam();
    std::string actions;
    for (int frame = 300; frame < kFrames; frame += 10)
        actions += std::to_string(frame) + ":panels;";
    std::string input = Tap(402, kTipsButton) + Tap(kGuideTap, kGuideButton);
    for (int step : kSteps)
        input += Tap(step, kNextButton);
    input += Tap(kReopen, kGuideButton);

    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.throughLaunch = true;
    options.entry = true;
    options.frames = kFrames;
    options.actions = actions;
    options.input = input;
    options.environment = language == "German" ? "LANGUAGE=de " : "LANGUAGE=en ";
    options.capture = true;
    options.captureFrames = CaptureFramesArgument(kCaptured);
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    const std::vector<PanelsLine> lines = PanelsLines(run.run.output);
    ASSERT_FALSE(lines.empty()) << run.run.output;

    // Before the guide button: the tips screen is open, and no copy of the panels exists.
    // Between its tap and the closing: the sequencer's steps, one a tap, each page's title in the
    // language; at the end the copy is gone (what the sequencer leaves, its cameras, goes with the
    // finish message) and the tips screen shows again; the second tap plays the pages again.
    std::map<std::string, int> firstStep;
    int gone = 0, reopened = 0;
    for (const PanelsLine& p : lines)
    {
        SCOPED_TRACE("probe frame " + std::to_string(p.frame));
        if (p.step != "-" && firstStep.count(p.step) == 0)
            firstStep[p.step] = p.frame;
        if (p.step != "-" && p.step != "0" && p.step != "6")
            EXPECT_EQ(LanguageText(language, "Guide" + p.step + "Title"), p.title);
        if (!firstStep.empty() && p.step == "-" && gone == 0)
            gone = p.frame;
        if (gone != 0 && p.step != "-" && reopened == 0)
            reopened = p.frame;
        if (p.step == "-" && reopened == 0)
        {
            EXPECT_EQ("0", p.root);
            EXPECT_EQ("0", p.sequence);
        }
    }
    for (const char* step : {"1", "2", "3", "4", "5", "6"})
        EXPECT_EQ(1u, firstStep.count(step)) << "step " << step << " never shown\n" << run.run.output;
    ASSERT_GT(gone, 0) << run.run.output;
    ASSERT_GT(reopened, gone) << run.run.output;
    // Each step comes with its tap (probe frames lag the launch's by the boot splash's frames).
    EXPECT_LT(firstStep["1"], firstStep["2"]);
    EXPECT_LT(firstStep["2"], firstStep["3"]);
    EXPECT_LT(firstStep["3"], firstStep["4"]);
    EXPECT_LT(firstStep["4"], firstStep["5"]);
    EXPECT_LT(firstStep["5"], firstStep["6"]);
    EXPECT_LT(firstStep["6"], gone);
    for (const PanelsLine& p : lines)
        if (p.frame >= gone && p.frame < reopened)
        {
            EXPECT_EQ("1", p.tips) << p.frame;
            EXPECT_EQ("0/0", p.scene) << p.frame;
        }
    // The frames against their references (VELTA_TEST_FRAMES=<dir> writes what they showed): the
    // tips screen still shows in the frame after the guide button's tap (the pages' camera comes on
    // under the opening transition's picture of it), page 1 and page 5 at rest, and the tips screen
    // as it was once the panels have ended.
    const std::vector<std::pair<int, std::string>> frames = {
        {562, "tips"}, {750, "page1"}, {1150, "page5"}, {1380, "tips"}};
    for (const auto& [frame, picture] : frames)
    {
        SCOPED_TRACE("present " + std::to_string(frame));
        const std::string png = CapturedFrame(folder.path + "/frames", frame);
        ASSERT_TRUE(std::filesystem::exists(png)) << "no present " << frame;
        FrameComparison how;
        how.opaque = false;
        ExpectFrameMatchesReference(png, 4,
                                    std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/menu-guide-" + picture + "-" + language + ".xpm", how);
    }
}
INSTANTIATE_TEST_SUITE_P(MenuInfoPanels, MenuInfoPanels, ::testing::Values("English", "German"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}   // namespace
