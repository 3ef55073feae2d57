// The terrain objects' test scene of the game's content, run by the built player headless. From
// the fixed camera the master has switched every decoration object to its band (the layer-26 one
// culled by the camera's layer distance), turned the billboards and hidden the one beyond 30; the
// last frame is held against the reference image (text, next to this file). On other emulated
// screens the device-class elements show their class: the marker's colour and height, the
// tablet-only badge and the spawned prefab.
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

struct Pixel
{
    int r, g, b;
};

struct Frame
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Pixel At(double u, double v) const
    {
        const size_t x = (size_t)(u * width), y = (size_t)(v * height);
        const uint8_t* p = &rgba[(y * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

int Distance(const Pixel& a, const Pixel& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

bool Near(const Pixel& seen, const Pixel& want)
{
    return std::abs(seen.r - want.r) <= kTolerance && std::abs(seen.g - want.g) <= kTolerance && std::abs(seen.b - want.b) <= kTolerance;
}

std::string Describe(const Pixel& p) { return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b); }

// The last frame of a run of the terrain scene on a screen of that size.
void PlayTerrainScene(const std::string& size, int frames, Frame& frame)
{
    HostTest::TempFolder folder;
    const std::string capture = folder.path + "/frames";
    const PlayerProcessResult run = PlayGameScene("TerrainTest", frames, size, folder.path);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> captured = CapturedFrames(capture);
    ASSERT_FALSE(captured.empty());
    ASSERT_TRUE(HostTest::DecodePNG(captured.back(), frame.width, frame.height, frame.rgba)) << captured.back();
}

const Pixel kSky = {140, 178, 231};
const Pixel kGround = {189, 219, 99};
}   // namespace

TEST(TerrainScene, FromTheFixedViewerEachObjectShowsItsBandAndTheBillboardsFaceTheCamera)
{
    Frame frame;
    // Long enough for the first level-of-detail check (within 0.5 s of 30-frame seconds).
    ASSERT_NO_FATAL_FAILURE(PlayTerrainScene("240x160", 30, frame));
    // The label's glyphs come through the font atlas's filtering, which is the rasteriser's own:
    // the device-class test holds their colour; here the label's corner is left out.
    FrameComparison how;
    how.tolerance = kTolerance;
    how.skip = [&](size_t i) {
        const double u = (double)(i % frame.width) / frame.width, v = (double)(i / frame.width) / frame.height;
        return u >= 0.13 && u <= 0.32 && v >= 0.08 && v <= 0.15;
    };
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Effects/terrain-scene.xpm", frame.width, frame.height, frame.rgba, how);

    // Where each object stands (in fractions of the picture): its band's colour, or what lies behind.
    struct Spot
    {
        double u, v;
        Pixel want;
        const char* what;
    };
    const Spot spots[] = {
        {0.309, 0.48, {24, 178, 33}, "the near object shows its green near look"},
        {0.5, 0.402, {247, 219, 24}, "the middle object shows its yellow middle look"},
        {0.365, 0.374, {222, 36, 24}, "the far layer-29 object shows its red far look"},
        {0.5, 0.355, kSky, "nothing beyond 60 (the object at 75)"},
        {0.324, 0.4, kGround, "the layer-26 object beyond its cull distance of 30"},
        {0.59, 0.44, {33, 77, 231}, "the near billboard is shown"},
        {0.734, 0.361, kSky, "the billboard beyond 30 is hidden"},
        {0.76, 0.444, {140, 65, 189}, "the area marker in its outside tint"},
        {0.5, 0.9, kGround, "the ground in the terrain shaders' fixed global colour"},
    };
    for (const Spot& spot : spots)
    {
        const Pixel seen = frame.At(spot.u, spot.v);
        EXPECT_TRUE(Near(seen, spot.want)) << spot.what << ": " << Describe(seen) << ", expected " << Describe(spot.want);
    }
}

// 480, 1024 and 960 wide screens are classes 1, 3 and 4; 2048 is class 1 again.
TEST(TerrainScene, TheDeviceClassOfTheScreenPicksTheElementsLookPlaceAndPresence)
{
    const Pixel white = {255, 255, 255}, cyan = {0, 229, 229}, magenta = {229, 25, 204};
    const Pixel badge = {255, 127, 0}, smallPrefab = {255, 153, 51}, defaultPrefab = {127, 51, 153};
    // The marker's height for classes 1, 3 and 4, in fractions of the picture from the top.
    const double heights[] = {0.185, 0.3475, 0.5};
    struct Case
    {
        const char* size;
        int markerAt;
        Pixel marker;
        bool badgeShown;
        Pixel spawned;
    };
    const Case cases[] = {
        {"480x320", 0, white, false, smallPrefab},
        {"1024x768", 1, cyan, true, defaultPrefab},
        {"960x640", 2, magenta, false, defaultPrefab},
        {"2048x1536", 0, white, false, smallPrefab},
    };
    for (const Case& run : cases)
    {
        SCOPED_TRACE(run.size);
        Frame frame;
        ASSERT_NO_FATAL_FAILURE(PlayTerrainScene(run.size, 3, frame));
        for (int at = 0; at < 3; ++at)
        {
            const Pixel seen = frame.At(0.5, heights[at]);
            if (at == run.markerAt)
                EXPECT_TRUE(Near(seen, run.marker)) << "the marker at its class's height: " << Describe(seen);
            else
                EXPECT_FALSE(Near(seen, white) || Near(seen, cyan) || Near(seen, magenta)) << "no marker at height " << at;
        }
        const double aspect = (double)frame.width / frame.height;
        const double badgeU = 0.5 + 0.5 * 0.375 / (aspect * 0.57735);
        EXPECT_EQ(run.badgeShown, Near(frame.At(badgeU, 0.243), badge)) << "the tablet badge: " << Describe(frame.At(badgeU, 0.243));
        const double spawnU = 0.5 - 0.5 * (2.5 / 7.0) / (aspect * 0.57735);
        EXPECT_TRUE(Near(frame.At(spawnU, 0.526), run.spawned)) << "the spawned prefab: " << Describe(frame.At(spawnU, 0.526));
        // The label's glyphs in the class's text colour, never in the class-4 material record's
        // yellow, which the font record's material replaces.
        const double labelU = 0.5 - 0.5174 / aspect;
        int inClassColour = 0, inYellow = 0;
        for (double v = 0.09; v <= 0.16; v += 0.5 / frame.height)
            for (double u = labelU - 0.01; u <= labelU + 0.35; u += 0.5 / frame.width)
            {
                const Pixel seen = frame.At(u, v);
                inClassColour += Distance(seen, run.marker) < 40;
                inYellow += Distance(seen, {242, 217, 25}) < 120;
            }
        EXPECT_GT(inClassColour, 0) << "the label's text colour";
        EXPECT_EQ(0, inYellow) << "the material record's colour";
    }
}
