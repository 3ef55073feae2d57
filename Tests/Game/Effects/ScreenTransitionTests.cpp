// The screen transitions seen from outside: the built player runs the transitions' test scene
// headless at 30 frames a second on the virtual clock, with a probe (Probes/) added to a copy of
// the game's content that starts each scenario's transitions from its own coroutine and logs the
// cameras' and the controller's state of every frame. The frames the player captured are the
// pictures of those frames (frame n of the probe is the present after it, frame n + 1 of the
// capture): the red camera sees a green bar in the upper half, the blue camera only its clear
// colour.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace fs = std::filesystem;

namespace
{
const double kPi = 3.14159265358979323846;

// The probe runs the transitions on the test scene; the scene's level comes from the build settings.
GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/Effects/Probes/ScreenTransitionProbe.cs", "GameProbes", "ScreenTransitionTest", "ScreenTransitionProbe");
    return probe;
}

struct Picture
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // (x, y) in pixels from the top left.
    std::vector<int> At(int x, int y) const
    {
        const size_t i = ((size_t)y * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// One scenario's run: the probe's lines by frame, its marks and values, the captured frames.
struct ScenarioRun
{
    PlayerProcessResult process;
    std::string frames;
    std::map<int, std::map<std::string, std::string>> state;
    std::map<std::string, int> marks;
    std::map<std::string, std::string> values;

    std::string At(int frame, const std::string& key) const
    {
        auto f = state.find(frame);
        if (f == state.end())
            return "<no frame " + std::to_string(frame) + ">";
        auto k = f->second.find(key);
        return k != f->second.end() ? k->second : "<no " + key + ">";
    }
    double Number(int frame, const std::string& key) const { return std::atof(At(frame, key).c_str()); }
    std::vector<double> Numbers(int frame, const std::string& key) const
    {
        std::vector<double> numbers;
        std::istringstream in(At(frame, key));
        std::string part;
        while (std::getline(in, part, ','))
            numbers.push_back(std::atof(part.c_str()));
        return numbers;
    }
    int Mark(const std::string& name) const
    {
        auto it = marks.find(name);
        return it != marks.end() ? it->second : -1000;
    }
    std::string Value(const std::string& name) const
    {
        auto it = values.find(name);
        return it != values.end() ? it->second : "<no value " + name + ">";
    }
    Picture Frame(int frame) const
    {
        Picture picture;
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", frame + 1);
        EXPECT_TRUE(HostTest::DecodePNG(frames + name, picture.width, picture.height, picture.rgba)) << name;
        return picture;
    }
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

const ScenarioRun& Scenario(const std::string& name, int frames)
{
    static std::map<std::string, std::unique_ptr<ScenarioRun>> runs;
    std::unique_ptr<ScenarioRun>& run = runs[name];
    if (run)
        return *run;
    run.reset(new ScenarioRun);
    GameProbeData& probe = Probe();
    EXPECT_EQ("", probe.error) << probe.error;
    EXPECT_GE(GameLevelIndex("ScreenTransitionTest"), 1) << "the test scene is not in the build settings";
    run->frames = probe.folder.path + "/frames-" + name;
    const std::string home = probe.folder.path + "/home-" + name;
    run->process = RunPlayerProcess(VELTA_PLAYER_PATH,
                                    "--data " + QuoteArgument(probe.data) + " --backend headless --level " +
                                        std::to_string(GameLevelIndex("ScreenTransitionTest")) + " --frames " + std::to_string(frames) + " --home " +
                                        QuoteArgument(home) + " --capture " + QuoteArgument(run->frames),
                                    "SCREEN_TRANSITION_SCENARIO=" + name + " ");
    EXPECT_EQ(0, run->process.status) << run->process.output;
    std::istringstream lines(run->process.output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string tag, kind;
        int frame = 0;
        fields >> tag >> kind >> frame;
        if (tag != "STP")
            continue;
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (kind == "frame")
        {
            std::istringstream pairs(rest);
            std::string pair;
            while (pairs >> pair)
            {
                const size_t eq = pair.find('=');
                if (eq != std::string::npos)
                    run->state[frame][pair.substr(0, eq)] = pair.substr(eq + 1);
            }
        }
        else if (kind == "mark")
            run->marks[rest] = frame;
        else if (kind == "value")
        {
            const size_t space = rest.find(' ');
            run->values[rest.substr(0, space)] = space != std::string::npos ? rest.substr(space + 1) : "";
        }
    }
    EXPECT_NE(-1000, run->Mark("end")) << "the scenario did not finish:\n" << run->process.output;
    // Only the bad-input scenario may fail; no shader or other engine error anywhere (the GL
    // extension list holds "error" and "mirrored" of its own).
    if (name != "bad")
    {
        EXPECT_EQ(std::string::npos, run->process.output.find("Exception")) << run->process.output;
        EXPECT_EQ(Count(run->process.output, "no_error") + Count(run->process.output, "mirror"), Count(run->process.output, "rror"))
            << run->process.output;
    }
    return *run;
}

typedef std::vector<int> RGB;
const RGB kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255};

void ExpectNear(const RGB& want, const RGB& got, int tolerance, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(want[c], got[c], tolerance) << what << ": " << got[0] << " " << got[1] << " " << got[2];
}

// The red camera's picture: red, with the green bar in the upper half only (a picture turned
// upside down shows it in the lower half).
void ExpectRedPicture(const Picture& picture, const std::string& what)
{
    ASSERT_EQ(960u, picture.width);
    ExpectNear(kRed, picture.At(480, 320), 0, what + " centre");
    ExpectNear(kGreen, picture.At(480, 140), 0, what + " bar");
    ExpectNear(kRed, picture.At(480, 500), 0, what + " below");
}

void ExpectFlat(const RGB& colour, const Picture& picture, int tolerance, const std::string& what)
{
    ASSERT_EQ(960u, picture.width);
    for (const auto& p : std::vector<std::pair<int, int>>{{480, 320}, {480, 140}, {480, 500}, {10, 10}, {950, 630}})
        ExpectNear(colour, picture.At(p.first, p.second), tolerance, what);
}

// The white square the probe draws at GUI depth -9999998 (lower left) from the show frame on.
RGB Square(const Picture& picture) { return picture.At(60, 600); }

// The fade at 30 frames a second over 0.5 s: alpha 1 in the show frame, 1/15 less each frame,
// the overlay off in the first frame whose alpha is 0 or less (the fifteenth after the show
// frame, or the next when rounding leaves a trace above 0).
void ExpectLinearFade(const ScenarioRun& run, int show, int done, const std::string& what)
{
    EXPECT_TRUE(done == show + 15 || done == show + 16) << what << ": show " << show << ", done " << done;
    for (int frame = show; frame < done; ++frame)
    {
        EXPECT_NEAR(1.0 - (frame - show) / 15.0, run.Number(frame, "alpha"), 1e-5) << what << " frame " << frame;
        EXPECT_GT(run.Number(frame, "alpha"), 0.0) << what << " frame " << frame;
        EXPECT_EQ("True", run.At(frame, "on")) << what << " frame " << frame;
    }
    EXPECT_LE(run.Number(done, "alpha"), 0.0) << what;
    EXPECT_GT(run.Number(done, "alpha"), -1.0 / 15.0 - 1e-5) << what;
}

// None of the public transitions touches a camera's depth, viewport or clear flags.
void ExpectCamerasUntouched(const ScenarioRun& run, int from, int to)
{
    for (int frame = from; frame <= to; ++frame)
    {
        EXPECT_EQ("0,0,1,1", run.At(frame, "redRect")) << frame;
        EXPECT_EQ("0,0,1,1", run.At(frame, "blueRect")) << frame;
        EXPECT_EQ("0", run.At(frame, "redDepth")) << frame;
        EXPECT_EQ("1", run.At(frame, "blueDepth")) << frame;
        EXPECT_EQ("2", run.At(frame, "redClear")) << frame;
        EXPECT_EQ("2", run.At(frame, "blueClear")) << frame;
    }
}
}   // namespace

TEST(ScreenTransitions, ACaptureReadsTheScreenAtTheRequestAndFadesItOutOverTheIncomingCamera)
{
    const ScenarioRun& run = Scenario("capture", 50);
    EXPECT_EQ("True", run.Value("registered"));
    EXPECT_EQ("False", run.Value("startEnabled"));   // disabled until a show step
    const int request = run.Mark("request first"), done = run.Mark("done first");
    const int show = request + 1;
    EXPECT_FLOAT_EQ(1.0f / 30.0f, (float)run.Number(show, "dt"));
    // The request frame still shows the outgoing camera, without overlay.
    EXPECT_EQ("False", run.At(request, "on"));
    EXPECT_EQ("True", run.At(request, "red"));
    EXPECT_EQ("False", run.At(request, "blue"));
    ExpectRedPicture(run.Frame(request), "request frame");
    // One frame later the incoming camera is live under the still image at full opacity, which
    // also covers the probe's square of a higher GUI depth.
    EXPECT_EQ("False", run.At(show, "red"));
    EXPECT_EQ("True", run.At(show, "blue"));
    EXPECT_EQ("capture", run.At(show, "overlay"));
    ExpectRedPicture(run.Frame(show), "show frame");
    ExpectNear(kRed, Square(run.Frame(show)), 0, "square under the overlay");
    ExpectLinearFade(run, show, done, "first");
    // Half way the two pictures mix by the alpha.
    const double alpha = run.Number(show + 7, "alpha");
    ExpectNear({(int)std::lround(255 * alpha), 0, (int)std::lround(255 * (1 - alpha))}, run.Frame(show + 7).At(480, 320), 6, "half way");
    ExpectNear({0, (int)std::lround(255 * alpha), (int)std::lround(255 * (1 - alpha))}, run.Frame(show + 7).At(480, 140), 6,
               "bar half way");
    // Ended: the incoming camera alone, the overlay off, the outgoing camera inactive.
    EXPECT_EQ("False", run.At(done, "on"));
    EXPECT_EQ("False", run.At(done, "red"));
    EXPECT_EQ("True", run.At(done, "blue"));
    ExpectFlat(kBlue, run.Frame(done), 0, "done frame");
    ExpectNear(kWhite, Square(run.Frame(done)), 0, "square after the fade");
    EXPECT_EQ("960x640", run.Value("captureSize"));

    // The second capture reuses the texture and shows the new screen; the red camera's listener
    // is silenced while it comes in and enabled again afterwards.
    const int request2 = run.Mark("request second"), done2 = run.Mark("done second");
    EXPECT_EQ("True", run.Value("sameCaptureTexture"));
    ExpectFlat(kBlue, run.Frame(request2 + 1), 0, "second show frame");
    ExpectLinearFade(run, request2 + 1, done2, "second");
    EXPECT_EQ("False", run.At(request2 + 1, "ears"));
    EXPECT_EQ("True", run.At(request2 + 1, "was"));
    EXPECT_EQ("True", run.At(done2, "ears"));
    ExpectRedPicture(run.Frame(done2), "second done frame");
    ExpectCamerasUntouched(run, request, done2);
}

TEST(ScreenTransitions, ARenderTextureTransitionShowsTheOutgoingLivePictureFromTheRequestFrame)
{
    const ScenarioRun& run = Scenario("rendertexture", 50);
    const int request = run.Mark("request first"), done = run.Mark("done first");
    EXPECT_EQ("True", run.At(request, "on"));
    EXPECT_EQ("True", run.At(request, "red"));
    EXPECT_EQ("True", run.At(request, "blue"));
    EXPECT_EQ("some", run.At(request, "redTarget"));
    EXPECT_EQ("renderTarget", run.At(request, "overlay"));
    ExpectLinearFade(run, request, done, "render texture");
    ExpectRedPicture(run.Frame(request), "live picture");
    EXPECT_EQ("False", run.At(done, "on"));
    EXPECT_EQ("False", run.At(done, "red"));
    EXPECT_EQ("none", run.At(done, "redTarget"));
    ExpectFlat(kBlue, run.Frame(done), 0, "done");
    EXPECT_EQ("960x640", run.Value("renderTargetSize"));
    EXPECT_EQ("True", run.Value("sameRenderTarget"));

    // Without the hide step: the outgoing camera draws to the screen again and stays active,
    // the incoming listener stays silenced, the overlay stays on with nothing to show.
    const int request2 = run.Mark("request second"), done2 = run.Mark("done second");
    ExpectLinearFade(run, request2, done2, "suffix 2");
    EXPECT_EQ("True", run.At(done2, "blue"));
    EXPECT_EQ("True", run.At(done2, "red"));
    EXPECT_EQ("none", run.At(done2, "blueTarget"));
    EXPECT_EQ("True", run.At(done2, "on"));
    EXPECT_EQ("False", run.At(done2, "ears"));
    EXPECT_EQ("True", run.At(done2, "was"));
    // The blue camera's higher depth puts it over the red one; the invisible overlay adds nothing.
    ExpectFlat(kBlue, run.Frame(done2 + 1), 0, "after suffix 2");
    ExpectCamerasUntouched(run, request, done2);
}

TEST(ScreenTransitions, TheSuffixTwoPairIsUndoneByARenderTextureTransitionTheOtherWay)
{
    const ScenarioRun& run = Scenario("capture2", 90);
    const int done = run.Mark("done capture2");
    EXPECT_EQ("True", run.At(done, "red"));
    EXPECT_EQ("True", run.At(done, "blue"));
    EXPECT_EQ("True", run.At(done, "on"));
    EXPECT_LE(run.Number(done, "alpha"), 0.0);
    EXPECT_EQ("True", run.At(done, "ears"));   // the blue camera has no listener
    ExpectFlat(kBlue, run.Frame(done), 0, "second camera over the first");

    const int back = run.Mark("request back"), backDone = run.Mark("done back");
    EXPECT_EQ("False", run.At(back, "ears"));
    EXPECT_EQ("True", run.At(backDone, "ears"));
    EXPECT_EQ("False", run.At(backDone, "blue"));
    EXPECT_EQ("True", run.At(backDone, "red"));
    EXPECT_EQ("False", run.At(backDone, "on"));
    EXPECT_EQ("none", run.At(backDone, "blueTarget"));
    ExpectRedPicture(run.Frame(backDone), "back");

    // A suffix-2 capture whose incoming camera has the listener leaves it silenced.
    const int over = run.Mark("done over");
    EXPECT_EQ("False", run.At(over, "ears"));
    EXPECT_EQ("True", run.At(over, "red"));
    EXPECT_EQ("True", run.At(over, "blue"));
    EXPECT_EQ("True", run.At(over, "on"));
    ExpectCamerasUntouched(run, run.Mark("request capture2"), over);
}

TEST(ScreenTransitions, AnIncomingCameraWithoutListenerLeavesTheListenerFlagAsItWas)
{
    const ScenarioRun& run = Scenario("listener", 85);
    EXPECT_EQ("True", run.At(run.Mark("done toBlueKeepsTrue"), "was"));
    EXPECT_EQ("False", run.At(run.Mark("done toRedReadsOff"), "was"));
    EXPECT_EQ("False", run.At(run.Mark("done toRedReadsOff"), "ears"));   // it was off: not restored
    EXPECT_EQ("False", run.At(run.Mark("done toBlueKeepsFalse"), "was"));
    EXPECT_EQ("True", run.At(run.Mark("done toRedReadsOn"), "was"));
    EXPECT_EQ("True", run.At(run.Mark("done toRedReadsOn"), "ears"));
}

TEST(ScreenTransitions, BadInputWarnsOrStopsTheCoroutineAndLaterTransitionsStillWork)
{
    const ScenarioRun& run = Scenario("bad", 60);
    EXPECT_EQ(1u, Count(run.process.output, "A screen transition controller is registered already; this one stays unregistered.\n"))
        << run.process.output;
    EXPECT_EQ("True", run.Value("secondEnabled"));
    EXPECT_EQ("True", run.Value("instanceKept"));
    // No incoming camera: the show step fails with the null-reference error after switching the
    // overlay on and the outgoing camera off; those stay so.
    const int missing = run.Mark("request missing");
    EXPECT_EQ(1u, Count(run.process.output, "NullReferenceException")) << run.process.output;
    EXPECT_NE(std::string::npos, run.process.output.find("at ScreenTransitionController.ShowTransitionCamera"));
    EXPECT_EQ("True", run.At(missing + 1, "on"));
    EXPECT_EQ("False", run.At(missing + 1, "red"));
    EXPECT_EQ("True", run.At(missing + 2, "on"));
    const int after = run.Mark("done after");
    EXPECT_EQ("False", run.At(after, "red"));
    EXPECT_EQ("True", run.At(after, "blue"));
    EXPECT_EQ("False", run.At(after, "on"));
    // Zero seconds: the overlay for one frame.
    const int instant = run.Mark("request instant");
    EXPECT_EQ("True", run.At(instant + 1, "on"));
    EXPECT_EQ("1", run.At(instant + 1, "alpha"));
    EXPECT_EQ(instant + 2, run.Mark("done instant"));
    EXPECT_EQ("False", run.At(instant + 2, "on"));
    ExpectRedPicture(run.Frame(instant + 2), "after zero seconds");
}

TEST(ScreenTransitions, TheQuadIsBuiltOnceWithClampedRowsAndSwaysBetweenTheTwoPictures)
{
    const ScenarioRun& run = Scenario("quad", 50);
    EXPECT_EQ("1", run.Value("clampedLow"));
    EXPECT_EQ("8", run.Value("lowVertices"));
    EXPECT_EQ("16380", run.Value("clampedHigh"));
    EXPECT_EQ("65524", run.Value("highVertices"));
    EXPECT_EQ("294840", run.Value("highIndices"));
    EXPECT_EQ("364", run.Value("vertices"));
    EXPECT_EQ("1620", run.Value("indices"));
    EXPECT_EQ("True", run.Value("rendererOff"));
    const int request = run.Mark("request quad"), done = run.Mark("done quad");
    const double step = 0.25 * 25 / 90;   // the phase per vertex
    auto smooth = [](double t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return -2 * t * t * t + 3 * t * t;
    };
    double previous = 0;
    for (int frame = request; frame < done; ++frame)
    {
        const double progress = run.Number(frame, "progress");
        EXPECT_EQ("0.5,1,2", run.At(frame, "clone")) << frame;   // clips 0.5 to 1, over both cameras
        EXPECT_NEAR(0.5 + 0.00005, run.Number(frame, "quadZ"), 1e-6);
        EXPECT_EQ("True", run.At(frame, "quadOn"));
        if (progress <= 0.15)
        {
            EXPECT_EQ("1", run.At(frame, "quadAlpha")) << frame;
        }
        if (progress >= 0.75)
        {
            EXPECT_EQ("0", run.At(frame, "quadAlpha")) << frame;
        }
        const double amplitude = frame == request ? 0 : std::sin(kPi * smooth(previous)) * 0.07;
        EXPECT_NEAR(std::sin(100 * step + progress * 0.5) * amplitude, run.Number(frame, "sway100"), 2e-6) << frame;
        EXPECT_NEAR(std::sin(363 * step + progress * 0.5) * amplitude, run.Number(frame, "swayLast"), 2e-6) << frame;
        previous = progress;
    }
    // The middle column covers the clone's view at its near distance: 0.5 x tan(30 degrees) x 2
    // high, 1.5 times that wide.
    const std::vector<double> scale = run.Numbers(request, "quadScale");
    ASSERT_EQ(2u, scale.size());
    EXPECT_NEAR(std::tan(kPi / 6), scale[1], 1e-4);
    EXPECT_NEAR(1.5 * std::tan(kPi / 6), scale[0], 1e-4);
    ExpectRedPicture(run.Frame(request), "quad at the start");
    ExpectFlat(kBlue, run.Frame(done - 1), 0, "quad at the end");
    EXPECT_EQ("True", run.Value("builtOnce"));
    EXPECT_EQ("none", run.Value("quadParent"));
    EXPECT_EQ("False", run.Value("quadRendererOn"));
    EXPECT_EQ("True", run.Value("cloneGone"));
    EXPECT_EQ("none", run.At(done, "redTarget"));
    EXPECT_EQ("none", run.At(done, "blueTarget"));
    EXPECT_EQ("False", run.At(done, "red"));

    // A bend of 0.8 is held to 0.5; the rows field changed to 5 now only changes the phase step.
    EXPECT_EQ("5 364", run.Value("segmentsAfter"));
    const int bent = run.Mark("request bent"), bentDone = run.Mark("done bent");
    const double bentStep = 0.25 * 25 / 5;
    previous = 0;
    for (int frame = bent + 1; frame < bentDone; ++frame)
    {
        const double progress = run.Number(frame, "progress");
        previous = run.Number(frame - 1, "progress");
        EXPECT_NEAR(std::sin(100 * bentStep + progress * 0.5) * std::sin(kPi * smooth(previous)) * 0.5, run.Number(frame, "sway100"), 2e-6);
    }
}

TEST(ScreenTransitions, TheZoomShrinksTheOutgoingViewportToTheCentreOrGrowsTheIncomingOne)
{
    const ScenarioRun& run = Scenario("zoom", 50);
    const int request = run.Mark("request zoom"), done = run.Mark("done zoom");
    EXPECT_EQ(request + 15, done);
    for (int frame = request; frame < done; ++frame)
    {
        const double progress = run.Number(frame, "progress");
        EXPECT_NEAR((frame - request) / 30.0, progress, 1e-5);
        const double v = 0.5 * std::sin(kPi * progress);
        const std::vector<double> rect = run.Numbers(frame, "redRect");
        ASSERT_EQ(4u, rect.size());
        EXPECT_NEAR(v, rect[0], 1e-5);
        EXPECT_NEAR(v, rect[1], 1e-5);
        EXPECT_NEAR(1 - 2 * v, rect[2], 1e-5);
        EXPECT_NEAR(1 - 2 * v, rect[3], 1e-5);
        EXPECT_EQ("2", run.At(frame, "redDepth"));
        EXPECT_EQ("True", run.At(frame, "blue"));
        EXPECT_EQ("False", run.At(frame, "on"));
    }
    EXPECT_EQ("0,0,1,1", run.At(done, "redRect"));
    EXPECT_EQ("0", run.At(done, "redDepth"));
    EXPECT_EQ("False", run.At(done, "red"));

    const int grow = run.Mark("request grow"), grown = run.Mark("done grow");
    for (int frame = grow; frame < grown; ++frame)
    {
        const double v = 0.5 - 0.5 * std::cos(kPi * run.Number(frame, "progress"));
        const std::vector<double> rect = run.Numbers(frame, "redRect");
        ASSERT_EQ(4u, rect.size());
        EXPECT_NEAR(0.5 - v, rect[0], 1e-5);
        EXPECT_NEAR(2 * v, rect[2], 1e-5);
        EXPECT_EQ("2", run.At(frame, "redDepth"));   // the blue camera's depth + 1
    }
    EXPECT_EQ("0,0,1,1", run.At(grown, "redRect"));
    EXPECT_EQ("0", run.At(grown, "redDepth"));
    EXPECT_EQ("False", run.At(grown, "blue"));
}

TEST(ScreenTransitions, TheSlideMovesBothViewportsByDirectionAndKeepsTheSavedProjections)
{
    const ScenarioRun& run = Scenario("slide", 100);
    for (int direction = 0; direction <= 4; ++direction)
    {
        const std::string name = "slide" + std::to_string(direction);
        const int request = run.Mark("request " + name), done = run.Mark("done " + name);
        // Red goes out in the even directions' runs, blue in the odd ones.
        const std::string from = direction % 2 == 0 ? "redRect" : "blueRect", to = direction % 2 == 0 ? "blueRect" : "redRect";
        EXPECT_EQ(request + 15, done) << name;
        for (int frame = request; frame < done; ++frame)
        {
            const double v = (frame - request + 1) / 15.0;
            const std::vector<double> f = run.Numbers(frame, from), t = run.Numbers(frame, to);
            ASSERT_EQ(4u, f.size());
            ASSERT_EQ(4u, t.size());
            const double want[5][8] = {{0, 0, 1 - v, 1, 1 - v, 0, 1, 1},
                                       {v, 0, 1, 1, 0, 0, v, 1},
                                       {0, v, 1, 1, 0, 0, 1, v},
                                       {0, 0, 1, 1 - v, 0, 1 - v, 1, 1},
                                       {0, 0, 1, 1, 0, 0, 1, 1}};
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(want[direction][i], f[i], 1e-5) << name << " frame " << frame;
                EXPECT_NEAR(want[direction][4 + i], t[i], 1e-5) << name << " frame " << frame;
            }
        }
        EXPECT_EQ("0,0,1,1", run.At(done, from)) << name;
        EXPECT_EQ("0,0,1,1", run.At(done, to)) << name;
        EXPECT_EQ("True", run.Value("projectionKept" + std::to_string(direction))) << name;
    }
}

TEST(ScreenTransitions, TheSpinMaskSitsBeyondTheTopCamerasNearPlaneAndEndsDetached)
{
    const ScenarioRun& run = Scenario("spin", 50);
    const int request = run.Mark("request shrink"), done = run.Mark("done shrink");
    for (int frame = request; frame < done; ++frame)
    {
        // Direction 1: the incoming blue camera on top, drawing over the red one without clearing.
        EXPECT_EQ("1", run.At(frame, "blueDepth"));
        EXPECT_EQ("3", run.At(frame, "blueClear"));
        const std::string mask = run.At(frame, "mask");
        const double progress = run.Number(frame, "progress");
        std::istringstream in(mask);
        std::vector<std::string> parts;
        std::string part;
        while (std::getline(in, part, ','))
            parts.push_back(part);
        ASSERT_EQ(8u, parts.size()) << mask;
        EXPECT_EQ("True", parts[0]);
        EXPECT_EQ("TransitionCameraBlue", parts[1]);
        EXPECT_NEAR(0.3 + 0.01, std::atof(parts[4].c_str()), 1e-5);
        EXPECT_NEAR(1 - std::sin((1 - progress) * kPi / 2), std::atof(parts[5].c_str()), 1e-5);
        EXPECT_NEAR(progress * 90, std::atof(parts[6].c_str()), 1e-3);
    }
    EXPECT_NEAR(1.0, run.Number(request, "progress"), 0);
    EXPECT_EQ("2", run.At(done, "blueClear"));
    EXPECT_EQ("1", run.At(done, "blueDepth"));
    EXPECT_EQ("False", run.At(done, "red"));
    EXPECT_EQ(0u, run.Value("maskAfter").find("False,none,"));

    // Any other direction: the outgoing camera (blue here) on top at the incoming one's depth + 1,
    // with the red camera moved to depth 3 for this run.
    const int grow = run.Mark("request grow"), grown = run.Mark("done grow");
    for (int frame = grow; frame < grown; ++frame)
    {
        EXPECT_EQ("4", run.At(frame, "blueDepth"));   // the red camera's depth 3 + 1
        EXPECT_EQ("3", run.At(frame, "blueClear"));
        EXPECT_EQ("2", run.At(frame, "redClear"));
    }
    EXPECT_EQ("1", run.At(grown, "blueDepth"));
    EXPECT_EQ("2", run.At(grown, "blueClear"));
    EXPECT_EQ(0u, run.Value("maskAfterGrow").find("False,none,"));
}
