// The first level of the game's content, made from the level template, run by the built player
// headless: the player's rider on its vehicle in the middle of the course, and four opponents whose
// riders and vehicles were loaded from the resources and mounted on their rigs. The last frame is
// held against the reference image (text, next to this file); the opponents' torso colours show
// which models were loaded, and no model stays where its stored copy lies. Until the start tap
// the level flow shows the course from the intro camera (after its opening transition, which has
// ended by the last frame), with the heads-up display over it.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/ReferenceFrame.h"

namespace
{
const int kTolerance = 8;   // one red or blue step of the 5-6-5 surface

// Pixels within the tolerance of a colour given in 0..1.
int CountNear(const std::vector<uint8_t>& rgba, float r, float g, float b)
{
    const int want[3] = {(int)(r * 255 + 0.5f), (int)(g * 255 + 0.5f), (int)(b * 255 + 0.5f)};
    int count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        bool near = true;
        for (int c = 0; c < 3; c++)
            near = near && std::abs((int)rgba[i + c] - want[c]) <= kTolerance;
        count += near ? 1 : 0;
    }
    return count;
}
// The last present of a level's run.
const int kLastPresent = 122;
}   // namespace

TEST(LevelScene, TheRiderAndTheFourOpponentsStandOnTheCourseWithTheirModels)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    // Only the presents about the run's end: the range reaches past it, so the last one captured
    // is the run's last (seen from runs capturing every present).
    const PlayerProcessResult run =
        PlayGameScene("Level1", kLastPresent, "240x160", folder.path, CaptureRangeArgument(kLastPresent - 2, kLastPresent + 20));
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_EQ(kLastPresent, LastCapturedPresent(capture)) << "the run ended elsewhere";
    // No report: every name the level's scripts look up was there, and no stored model drew.
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> frames = CapturedFrames(capture);
    ASSERT_FALSE(frames.empty());

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba)) << frames.back();
    FrameComparison how;
    how.tolerance = kTolerance;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/GameState/level-scene.xpm", width, height, rgba, how);

    // Opponent n took model n: 1 red, 2 blue, 3 yellow, 4 green; the other four never show.
    EXPECT_GT(CountNear(rgba, 0.85f, 0.2f, 0.15f), 6);
    // In the intro view nothing of the interface covers them (the trick pad shows only in the
    // air): blue (0.15, 0.45, 0.85), yellow (0.95, 0.75, 0.1) and green (0.2, 0.7, 0.3).
    EXPECT_GT(CountNear(rgba, 0.15f, 0.45f, 0.85f), 6);
    EXPECT_GT(CountNear(rgba, 0.95f, 0.75f, 0.1f), 6);
    EXPECT_GT(CountNear(rgba, 0.2f, 0.7f, 0.3f), 6);
    EXPECT_EQ(0, CountNear(rgba, 0.6f, 0.25f, 0.75f));
    EXPECT_EQ(0, CountNear(rgba, 0.1f, 0.7f, 0.7f));
}

// Levels of the second and third worlds, made from the same template with their own parameters:
// a desert under a warm sky and a snow field under a dusk sky, each with its own ramps ahead on
// the track, against their references; the skies of the intro view tell the worlds apart.
TEST(LevelScene, TheSecondAndThirdWorldsShowTheirOwnSkiesGroundsAndRamps)
{
    struct World
    {
        const char* scene;
        const char* reference;
        float sky[3];   // the intro view's sky, at the top left corner
    } worlds[] = {
        {"World2-3", "world2-level.xpm", {0.9f, 0.68f, 0.45f}},
        {"World3-5", "world3-level.xpm", {0.28f, 0.24f, 0.5f}},
    };
    for (const World& world : worlds)
    {
        HostTest::TempFolder folder;
        const PlayerProcessResult run =
            PlayGameScene(world.scene, kLastPresent, "240x160", folder.path, CaptureRangeArgument(kLastPresent - 2, kLastPresent + 20));
        ASSERT_EQ(0, run.status) << world.scene << run.output;
        ASSERT_EQ(kLastPresent, LastCapturedPresent(folder.path + "/frames")) << world.scene << ": the run ended elsewhere";
        EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << world.scene << run.output;
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_FALSE(frames.empty()) << world.scene;
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba)) << frames.back();
        FrameComparison how;
        how.tolerance = kTolerance;
        ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/GameState/" + world.reference, width, height, rgba, how);
        EXPECT_EQ(0, CountNear(rgba, 0.4f, 0.55f, 0.8f)) << world.scene << ": the first world's sky";
    }
}

// The course's surroundings in a level of each world that has them, seen from the intro view:
// the water beside the start with the shore's stones, the tunnel over the track with its lamp,
// the marker posts along both edges and the trees (near crowns beside the start, plain crowns
// further and boards far down the course). On a tablet's screen (device class 3) the first
// world's water is reflective water, which shows the trees at its far shore mirrored in it; on
// the small screens the mirror tiles show the sky; on the high-density phones (device class 4, a
// screen 640 wide here) the water is one flat colour, the intro view's own over the course
// camera's, as the reduced reflective water showed it. The third world's course lies in a cold mist
// (the course and intro cameras are fogged, the interface is not): the far track, the tunnel and
// the far trees fade to pale blue-grey. Every name the parts look up is there (no report), and
// the frames hold against their references.
TEST(LevelScene, EachWorldsCourseShowsItsWaterTunnelTreesAndMarkerPosts)
{
    struct World
    {
        const char* scene;
        const char* size;
        uint32_t step;   // the captured frame against its reference, sampled every step pixels
        const char* reference;
    } worlds[] = {
        {"World1-2", "1024x768", 4, "course-world1-tablet.xpm"},
        {"World2-2", "240x160", 1, "course-world2.xpm"},
        {"World3-2", "240x160", 1, "course-world3.xpm"},
        {"World2-2", "640x426", 2, "course-world2-high-density.xpm"},
    };
    for (const World& world : worlds)
    {
        HostTest::TempFolder folder;
        const PlayerProcessResult run =
            PlayGameScene(world.scene, kLastPresent, world.size, folder.path, CaptureRangeArgument(kLastPresent - 2, kLastPresent + 20));
        ASSERT_EQ(0, run.status) << world.scene << run.output;
        ASSERT_EQ(kLastPresent, LastCapturedPresent(folder.path + "/frames")) << world.scene << ": the run ended elsewhere";
        EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << world.scene << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("Exception")) << world.scene << run.output;
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_FALSE(frames.empty()) << world.scene;
        FrameComparison how;
        how.tolerance = kTolerance;
        ExpectFrameMatchesReference(frames.back(), world.step, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/GameState/" + world.reference,
                                    how);
    }
}

// On a device class that has shadows (iPhone3,1), the body in each world's first level casts its
// projected shadow: after the first tap the ride's view stands behind the waiting rider, whose
// shadow lies on the track behind and to the left of the vehicle, the track's colour darkened once
// by the shadow's strength (the plane beside the track takes no shadow, so the throw does not show
// through the track a second time). Each of the four opponents ahead casts its own shadow the same
// way, each its own silhouette, and none on another opponent. The frames hold against their
// references (on the top generation, the level's other frames, no opponent casts one); the second
// world's third level is there for its clouds, the legacy emitters' sprites cut from the cloud sheet.
TEST(LevelScene, OnADeviceWithShadowsTheRidersBodyCastsItsShadowOnTheTrack)
{
    struct World
    {
        const char* scene;
        const char* reference;
        float shadow[3];   // the track under the shadow, 0..255: about 0.3 of the track's colour
    } worlds[] = {
        {"World1-1", "level-shadow.xpm", {57, 48, 33}},          // the track (198, 170, 115)
        {"World2-1", "level-shadow-world2.xpm", {41, 28, 16}},   // (156, 93, 57)
        {"World2-3", "level-shadow-world2-emitter-clouds.xpm", {41, 28, 16}},
        {"World3-1", "level-shadow-world3.xpm", {16, 20, 24}},   // (66, 77, 107)
    };
    for (const World& world : worlds)
    {
        SCOPED_TRACE(world.scene);
        HostTest::TempFolder folder;
        HostTest::WriteFile(folder.path + "/input.txt", "202 touch began 0 120 80\n204 touch ended 0 120 80\n");
        const int lastPresent = 302;   // the run's last
        const PlayerProcessResult run = PlayGameScene(world.scene, lastPresent, "480x320", folder.path,
                                                      "--device iPhone3,1 --input " + QuoteArgument(folder.path + "/input.txt") +
                                                          CaptureRangeArgument(lastPresent, lastPresent + 20));
        ASSERT_EQ(0, run.status) << run.output;
        ASSERT_EQ(lastPresent, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
        EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_FALSE(frames.empty());
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(frames.back(), width, height, rgba)) << frames.back();
        // The shadow on the track; at 0.3 of it again (the throw through the track) only a few of
        // the vehicle's own dark pixels.
        const float* shadow = world.shadow;
        EXPECT_GT(CountNear(rgba, shadow[0] / 255, shadow[1] / 255, shadow[2] / 255), 500);
        EXPECT_GT(50, CountNear(rgba, shadow[0] * 0.3f / 255, shadow[1] * 0.3f / 255, shadow[2] * 0.3f / 255));
        FrameComparison how;
        how.tolerance = kTolerance;
        ExpectFrameMatchesReference(frames.back(), 2, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/GameState/" + world.reference, how);
    }
}
