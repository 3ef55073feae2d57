// The menu's controls whose effect lay outside the picture, tapped from a first launch in one run
// of the menu: each tap is seen to change the picture. The web site says it opens in the browser;
// the level screen's crown and star open the game services' boards, drawn over the game as the
// platform's own screens, each closed by its button (the later taps reach the menu again); a
// locked suit shows its lock and what opens it, and the item button then refuses the item
// screen with a line that says why, the model screen staying as it was; a tap on a locked item
// says which wins open it.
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
    const Shot shots[] = {{430, "menu-controls-website"},      {675, "menu-controls-leaderboards"},   {730, "menu-controls-achievements"},
                          {1120, "menu-controls-locked-suit"}, {1165, "menu-controls-items-refused"}, {1440, "menu-controls-locked-item"}};
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.device = "iPhone4,1";   // the default phone
    options.throughLaunch = true;
    options.entry = true;
    options.frames = 1452;
    options.capture = true;
    std::vector<int> presents;
    for (const Shot& shot : shots)
        presents.push_back(shot.frame);
    options.captureFrames = CaptureFramesArgument(presents);
    // In view points: the main screen's web site button; the level button; the toolbar's crown,
    // the board's button, the star, its board's button; back; the riders button; the previous
    // suit (the last suit, locked on a first launch); the item button, which refuses the item
    // screen while a locked suit is on show, says why and leaves the model screen as it was; the
    // next suit (the first again); the item button; item button 1 (locked).
    options.input = Tap(402, 193, 122) + Tap(522, 115, 150) + Tap(652, 145, 60) + Tap(692, 240, 207) + Tap(712, 178, 60) +
                    Tap(752, 240, 190) + Tap(772, 90, 60) + Tap(902, 61, 150) + Tap(1032, 55, 280) + Tap(1127, 365, 140) +
                    Tap(1172, 175, 280) + Tap(1322, 365, 140) + Tap(1422, 65, 265);
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.reference);
        ExpectFrameMatches(CapturedFrame(folder.path + "/frames", shot.frame), 4, std::string("../MenuTouch/") + shot.reference);
    }
    // The refusal changes nothing but its line under the item button: the frames before and
    // after the tap agree elsewhere (in samples of 4 pixels).
    std::vector<uint8_t> before, after;
    for (const auto& [frame, samples] : {std::pair<int, std::vector<uint8_t>*>{1120, &before}, {1165, &after}})
    {
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(HostTest::DecodePNG(CapturedFrame(folder.path + "/frames", frame), width, height, rgba)) << frame;
        *samples = SamplePixels(rgba, width, height, 4);
    }
    ASSERT_EQ(before.size(), after.size());
    int changed = 0, changedElsewhere = 0;
    for (size_t i = 0; i < before.size() / 4; ++i)
    {
        bool same = true;
        for (int c = 0; c < 3; ++c)
            same = same && std::abs((int)before[i * 4 + c] - (int)after[i * 4 + c]) <= 8;
        const int x = (int)(i % 240), y = (int)(i / 240);
        const bool line = x >= 150 && x < 216 && y >= 84 && y < 94;
        changed += !same;
        changedElsewhere += !same && !line;
    }
    EXPECT_GT(changed, 0) << "the refusal shows no line";
    EXPECT_EQ(0, changedElsewhere) << "the refusal changed the model screen";
}
