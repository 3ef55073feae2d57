// The game's own interface test scene played in the player headless: the rider's granted sword
// shows in the weapon slot; a tap picks it up, a tap on the first storage slot puts it down, and
// a tap on the colour button tints its swatch cyan, with the cursor left where the last touch
// was; the chat panel shows the last six of its sample lines. Touches come from an input script
// in the view's points (half the pixels of the 480 x 320 screen, origin top left). The frames
// before and after are compared with reference images; VELTA_TEST_FRAMES=<folder> writes the
// frames seen as text images.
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
const int kTolerance = 8;

// The weapon slot, the first storage slot and the colour button, in points.
const char* const kInput = "33 touch began 0 145 25\n34 touch ended 0 145 25\n"
                           "37 touch began 0 19 29\n38 touch ended 0 19 29\n"
                           "41 touch began 0 175 127\n42 touch ended 0 175 127\n";

void ExpectFrameMatches(const std::string& frame, const std::string& referenceName)
{
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(HostTest::DecodePNG(frame, w, h, rgba)) << frame;
    FrameComparison how;
    how.tolerance = kTolerance;
    ExpectPixelsMatchReference(std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/WidgetToolkit/" + referenceName + ".xpm", w, h, rgba, how);
}
}   // namespace

TEST(GameInterfaceScene, TheGrantedSwordMovesFromTheWeaponSlotToStorageAndTheButtonTintsItsSwatch)
{
    HostTest::TempFolder home;
    HostTest::WriteFile(home.path + "/input.txt", kInput);
    // Present 30 and those about the run's end: the range reaches past it, so the last one
    // captured is the run's last (seen from runs capturing every present).
    const int last = 46;
    const PlayerProcessResult run = PlayGameScene("GameInterfaceTest", last, "480x320", home.path,
                                                  "--input " + QuoteArgument(home.path + "/input.txt") + " --capture-frames 30," +
                                                      std::to_string(last - 2) + "-" + std::to_string(last + 14));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    const std::string frames = home.path + "/frames";
    ASSERT_EQ(last, LastCapturedPresent(frames)) << "the run ended elsewhere";
    ASSERT_GE(last, 44);
    // Before the first touch, and once the last one has been served; the spinner is caught at
    // the same turn in both runs of the virtual clock.
    ExpectFrameMatches(CapturedFrame(frames, 30), "game-interface-start");
    ExpectFrameMatches(CapturedFrame(frames, last), "game-interface-moved");
}
