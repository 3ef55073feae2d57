// The menu's controls whose effect lay outside the picture, tapped from a first launch in one run
// of the menu: each tap is seen to change the picture. The web site says it opens in the browser;
// the level screen's crown and star open the game services' boards, drawn over the game as the
// platform's own screens, each closed by its button (the later taps reach the menu again); a
// locked suit shows its lock and what opens it; a tap on a locked item says which wins open it.
// The level screen's rows of cubes say what they count. Frames against their references.
#include <gtest/gtest.h>
#include "Tests/Game/Menu/MenuRun.h"

namespace
{
std::string Tap(int frame, int x, int y)
{
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " touch began" + at + std::to_string(frame + 1) + " touch ended" + at;
}
}

TEST(MenuControls, EachTapOfTheControlsWithoutAPictureOfTheirOwnChangesWhatThePlayerSees)
{
    ASSERT_EQ("", Probe().error);
    struct Shot
    {
        int frame;
        const char* reference;
    };
    const Shot shots[] = {{430, "menu-controls-website"},
                          {675, "menu-controls-leaderboards"},
                          {730, "menu-controls-achievements"},
                          {1120, "menu-controls-locked-suit"},
                          {1400, "menu-controls-locked-item"}};
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.throughLaunch = true;
    options.entry = true;
    options.frames = 1410;
    options.capture = true;
    std::vector<int> presents;
    for (const Shot& shot : shots)
        presents.push_back(shot.frame);
    options.captureFrames = CaptureFramesArgument(presents);
    // In view points: the main screen's web site button; the level button; the toolbar's crown,
    // the board's button, the star, its board's button; back; the riders button; the previous
    // suit (the last suit, locked on a first launch) and the next (the first again, since the
    // item screen opens only with an open suit); the item button; item button 1 (locked).
    options.input = Tap(402, 193, 122) + Tap(522, 115, 150) + Tap(652, 145, 60) + Tap(692, 240, 207) + Tap(712, 178, 60) +
                    Tap(752, 240, 190) + Tap(772, 90, 60) + Tap(902, 61, 150) + Tap(1032, 55, 280) + Tap(1132, 175, 280) +
                    Tap(1282, 365, 140) + Tap(1382, 65, 265);
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.reference);
        ExpectFrameMatches(CapturedFrame(folder.path + "/frames", shot.frame), 4, std::string("../MenuTouch/") + shot.reference);
    }
}
