// The scene transition in a front-end scene of its own (Stages/SceneTransitionTest.yaml), played
// headless in the player: a probe added to the stage logs every frame's cameras and, half a
// second after the opening, closes the scene through the plain closing routine. The middle pixel of the captured
// frames shows the picture on screen: the transition camera's black, the scene camera's blue.
#include <gtest/gtest.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace
{
GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/IntroProbe.cs", "FrontEndProbes", "SceneTransitionTest", "IntroProbe");
    return probe;
}

struct IntroFrame
{
    double time = 0;
    std::string level, scene, transition;
};

struct IntroRun
{
    PlayerProcessResult run;
    std::vector<IntroFrame> frames;
    double closing = -1, closed = -1;
    std::vector<std::string> captures;
};

IntroRun RunIntro(HostTest::TempFolder& folder, const std::string& next)
{
    IntroRun result;
    const std::string capture = folder.path + "/frames";
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --backend headless --clock virtual --level " +
                                      std::to_string(GameLevelIndex("SceneTransitionTest")) + " --frames 110 --size 480x320 --home " +
                                      QuoteArgument(folder.path + "/home") + " --capture " + QuoteArgument(capture),
                                  "INTRO_NEXT=" + QuoteArgument(next) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("IntroProbe closing ");
        if (at != std::string::npos)
            result.closing = std::stod(line.substr(at + 19));
        at = line.find("IntroProbe closed ");
        if (at != std::string::npos)
            result.closed = std::stod(line.substr(at + 18));
        at = line.find("IntroProbe frame ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 17));
        IntroFrame frame;
        std::string word;
        int number = 0;
        fields >> number >> word >> frame.time >> word >> frame.level >> word >> frame.scene >> word >> frame.transition;
        result.frames.push_back(frame);
    }
    result.captures = CapturedFrames(capture);
    return result;
}

// The middle pixel of a captured frame.
std::vector<int> Middle(const std::string& png)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!HostTest::DecodePNG(png, w, h, rgba))
        return {};
    const uint8_t* p = &rgba[((size_t)(h / 2) * w + w / 2) * 4];
    return {p[0], p[1], p[2]};
}
}

bool Near(const std::vector<int>& got, const std::vector<int>& want)
{
    if (got.size() != 3)
        return false;
    for (int c = 0; c < 3; c++)
        if (std::abs(got[c] - want[c]) > 8)
            return false;
    return true;
}

const std::vector<int> kBlack = {0, 0, 0};
const std::vector<int> kSceneBlue = {41, 77, 132};   // (0.15, 0.3, 0.5) on the 5-6-5 surface

// Opening: the transition camera's black fades into the scene camera's picture over a second and
// the transition camera's object goes inactive. Closing: a second back to the transition camera,
// then the load; the scene changes a few frames later.
TEST(SceneTransitionFlow, TheSceneOpensFromTheTransitionCameraAndClosesBackBeforeItsLoad)
{
    ASSERT_EQ("", Probe().error);
    ASSERT_GE(GameLevelIndex("SceneTransitionTest"), 1);
    HostTest::TempFolder folder;
    const IntroRun run = RunIntro(folder, "Menu");
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Scene transition:")) << run.run.output;
    EXPECT_EQ(std::string::npos, run.run.output.find("Exception")) << run.run.output;
    ASSERT_GT(run.frames.size(), 100u) << run.run.output;
    ASSERT_GT(run.captures.size(), 100u);
    ASSERT_GT(run.closing, 1.4);
    EXPECT_GE(run.closed - run.closing, 1.0 - 1e-3);
    EXPECT_LT(run.closed - run.closing, 1.1);
    for (const IntroFrame& f : run.frames)
    {
        SCOPED_TRACE(f.time);
        if (f.time > 0.01 && f.time < run.closing - 1e-3)
        {
            EXPECT_EQ("SceneTransitionTest", f.level);
            EXPECT_EQ("True False", f.scene + " " + f.transition) << "the opening leaves the scene camera live";
        }
        else if (f.time > run.closing + 1e-3 && f.time <= run.closed + 1e-3)
            EXPECT_EQ("SceneTransitionTest True", f.level + " " + f.transition) << "the closing shows the transition camera";
        else if (f.time > run.closed + 0.2)
            EXPECT_EQ("Menu", f.level);
    }
    // The picture: black first, rising to the scene's blue within the second, black again once
    // the closing has ended.
    EXPECT_TRUE(Near(Middle(run.captures[0]), kBlack));
    int blue = 0;
    for (size_t i = 0; i < 30; i++)
    {
        const std::vector<int> m = Middle(run.captures[i]);
        ASSERT_EQ(3u, m.size());
        EXPECT_GE(m[2], blue) << "capture " << i;
        blue = m[2];
    }
    EXPECT_TRUE(Near(Middle(run.captures[40]), kSceneBlue));
    // The last two presents before the load are the transition camera's black; the menu that
    // follows draws its own picture.
    EXPECT_TRUE(Near(Middle(run.captures[78]), kBlack));
    EXPECT_TRUE(Near(Middle(run.captures[79]), kBlack));
    EXPECT_FALSE(Near(Middle(run.captures.back()), kBlack));
}

// A scene missing from the build: the engine's load error, the routine ends all the same and the
// scene stays, showing the transition camera's picture.
TEST(SceneTransitionFlow, AnUnknownNextSceneIsTheEnginesErrorAndTheRoutineStillEnds)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    const IntroRun run = RunIntro(folder, "Nowhere");
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_NE(std::string::npos, run.run.output.find("Level 'Nowhere' (-1) couldn't be loaded")) << run.run.output;
    EXPECT_GE(run.closed - run.closing, 1.0 - 1e-3);
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ("SceneTransitionTest", run.frames.back().level);
    EXPECT_EQ("False True", run.frames.back().scene + " " + run.frames.back().transition);
    ASSERT_FALSE(run.captures.empty());
    EXPECT_TRUE(Near(Middle(run.captures.back()), kBlack));
}
