// The loading scene seen from outside: the built player plays it headless as the first scene of a
// run; until its second has passed it shows the dusk road of the boot splash at the picture's own
// size in the middle of the screen and the word LOADING in the sky, on a 3:2 and a 4:3 screen.
// The fourth present, sampled every 4 pixels, is held against the reference image next to this
// file.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/ReferenceFrame.h"

TEST(LoadingFrame, TheLoadingSceneShowsItsPictureAndWordOnEachScreenShape)
{
    struct Row
    {
        const char* size;
        const char* reference;
    };
    for (const Row& row : {Row{"960x640", "loading-screen"}, Row{"1024x768", "loading-screen-4-3"}})
    {
        SCOPED_TRACE(row.size);
        HostTest::TempFolder folder;
        const PlayerProcessResult run = PlayGameScene("Loading", 6, row.size, folder.path, "--backend headless --clock virtual");
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("(Filename: ")) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
        const std::vector<std::string> frames = CapturedFrames(folder.path + "/frames");
        ASSERT_GE(frames.size(), 4u);
        ExpectFrameMatchesReference(frames[3], 4, std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/FrontEnd/" + row.reference + ".xpm");
    }
}
