// The introductory slide panels seen from outside: the built player plays their stage
// (IntroPanelsTest) headless at 960 x 640; one tap advances the director by a step, so the first
// card has slid in, the side strip with it and the depth object has moved back, and a second tap
// while the card is still sliding changes nothing. The frame two seconds on, sampled every 4
// pixels, is held against the reference image next to this file.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/ReferenceFrame.h"

TEST(IntroPanelFrame, OneTapSlidesTheFirstCardAndTheSideStripIn)
{
    HostTest::TempFolder folder;
    HostTest::WriteFile(folder.path + "/input.txt",
                        "5 touch began 0 300 200\n6 touch ended 0 300 200\n12 touch began 0 300 200\n13 touch ended 0 300 200\n");
    // Only the presents about the run's end: the range reaches past it, so the last one captured
    // is the run's last (seen from runs capturing every present).
    const int last = 62;
    const PlayerProcessResult run =
        PlayGameScene("IntroPanelsTest", last, "960x640", folder.path,
                      "--input " + QuoteArgument(folder.path + "/input.txt") + CaptureRangeArgument(last - 2, last + 20));
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_EQ(last, LastCapturedPresent(folder.path + "/frames")) << "the run ended elsewhere";
    EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
    const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
    ASSERT_FALSE(frames.empty());
    ExpectFrameMatchesReference(frames.back(), 4, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Panels/intro-panels.xpm");
}
