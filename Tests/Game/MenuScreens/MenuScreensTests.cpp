// The menu's screens in the headless player, each changed by the controller's operations, with
// the probe of Tests/Game/Menu/Probes/MenuProbe.cs reading the rig, the panels and the groups.
#include <gtest/gtest.h>
#include "Tests/Game/Menu/MenuRun.h"

// The screen changes by the controller's operations, pressed by name at fixed frames (60 a
// second), with the rig, the flags, the panels and the groups read at later frames. The probe's
// "rig" line: busy flag, screen flags 1 to 9, the two tween times, holder place and angles,
// pivot angles and place, camera place, the panels (leftA, leftB, rightA x, bottomA y, rightB,
// leftC x, topA, bottomB y), the hidden groups 1 to 7, the four main sprites, the page mark,
// the cloud-sync and background flags, the focused item and the item table's request.
namespace
{
// A run of the menu with actions at fixed frames and the probe's "rig" line at each check's
// frame, each line holding the check's parts ("!" before a part: it must be absent); the clicks
// heard, in order, when the row names them. The extra action runs at the last check's frame.
struct RigCheck
{
    int frame;
    std::vector<std::string> want;
};

struct RigRow
{
    const char* what;
    const char* actions;
    std::vector<RigCheck> checks;
    const char* clicks = nullptr;   // e.g. "Click5 Click4"; null: not checked
};

MenuRun RunRigRow(const RigRow& row, const std::string& extra = "", MenuRunOptions options = MenuRunOptions())
{
    HostTest::TempFolder folder;
    std::string actions = "1:sound:1;" + std::string(row.actions) + ";";
    int last = 0;
    for (const RigCheck& check : row.checks)
    {
        actions += std::to_string(check.frame) + ":rig;";
        last = std::max(last, check.frame);
    }
    options.frames = std::max(options.frames, last + 2);
    options.actions = actions + (extra.empty() ? "" : std::to_string(last) + ":" + extra);
    MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    EXPECT_EQ(row.checks.size(), run.rig.size()) << run.run.output;
    for (size_t i = 0; i < row.checks.size() && i < run.rig.size(); i++)
        for (const std::string& want : row.checks[i].want)
        {
            if (want[0] == '!')
                EXPECT_EQ(std::string::npos, run.rig[i].find(want.substr(1))) << "frame " << row.checks[i].frame << ": " << run.rig[i];
            else
                EXPECT_NE(std::string::npos, run.rig[i].find(want)) << "frame " << row.checks[i].frame << ": " << run.rig[i];
        }
    if (row.clicks != nullptr)
    {
        std::string heard;
        for (const std::string& click : run.clicks)
            heard += (heard.empty() ? "" : " ") + click.substr(click.find(' ') + 1);
        EXPECT_EQ(row.clicks, heard) << run.run.output;
    }
    return run;
}
}

TEST(MenuScreens, TheScreensFlyTheRigSlideThePanelsAndOpenOnArrival)
{
    ASSERT_EQ("", Probe().error);
    const RigRow rows[] = {
        {"every change flies and turns in 1 s, the first too; the cloud and the pictures once",
         "2:displace;2:AnimateMenuGroups1;20:AnimateMenuGroups2;258:upgrade:3;260:AnimateMenuGroups2;262:AnimateMenuGroups3;"
         "330:texturesUnset;330:AnimateMenuGroups1",
         {{30, {"busy 1 open 000000000 times 1,1", "!angles 0,0,0", "!holder 0,0,-20", "sync 1 textures 0"}},
          {70, {"busy 0 open 000000001 times 1,1 holder 0,0,-20 angles 0,0,0 pivot 10,0,0 at 0,0,0", "sync 0 textures 1"}},
          {250, {"panels 0,-1056,1056,-704,1056,-1056,704,-704", "sprites 1111"}},
          {300, {"busy 1 open 000000000", "mark Upgrade3", "panels -1056,"}},
          {323, {"busy 0 open 100000000 times 1,1 holder -1.2,0,-20 angles 0,0,0", "at 0,0.3,0", "hidden 0000000 sprites 0000"}},
          {372, {"busy 1 open 000000000 times 1,1", "sprites 1111", "panels -1056,-1056,1056,-704,1056,-1056,"}},
          {393, {"busy 0 open 000000001 times 1,1 holder 0,0,-20", "at 0,0,0", "sync 0 textures 0"}}}},
        {"the page mark on page 2", "2:page:2;2:upgrade:3;2:AnimateMenuGroups2", {{70, {"open 100000000", "mark PageTwo"}}}},
        {"the item screen: click 3, the rig up by 6 in 0.85 s; back down and the model screen again",
         "2:AnimateMenuGroups2;70:AnimateMenuGroups7;100:AnimateMenuGroups7;130:busy:1;130:AnimateMenuGroups8;285:MoveMenuGroup4",
         {{110, {"busy 1 open 100000000 times 0.85,0.85", "panels -1056,-1056,1056,"}},
          {123, {"busy 0 open 110000000 times 0.85,0.85 holder -1.2,6,-20"}},
          {165, {"busy 1 open 110000000", "!holder -1.2,6,-20", "!holder -1.2,0,-20"}},
          {169, {"busy 0 open 100000000", "panels -1056,-1056,1056,704,"}},
          {185, {"busy 1 open 000000000 times 1,1"}},
          {245, {"busy 0 open 100000000 times 1,1 holder -1.2,0,-20"}},
          {282, {"panels -1056,0,0,704,"}},
          {325, {"panels -1056,0,0,0,"}}}},
        {"the item screen refused with a locked model: nothing moves, the times stay",
         "2:AnimateMenuGroups2;70:modelLocked:1;70:AnimateMenuGroups7;75:modelLocked:0;75:skinLocked:1;75:AnimateMenuGroups7",
         {{130, {"busy 0 open 100000000 times 1,1 holder -1.2,0,-20", "panels -1056,0,0,-704,"}}}},
        {"the level screen, a focus move refused while busy, the focus and the short way back",
         "2:busy:1;2:targetUp:2;2:MoveMenuGroup1;3:busy:0;4:AnimateMenuGroups4;70:focus:2;70:targetUp:2;70:MoveMenuGroup1;"
         "72:MoveMenuGroup1;120:AnimateMenuGroups4",
         {{3, {"busy 0 open 000000000 times 0.65,0.65 holder 0,0,-20"}},
          {67, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "pivot 20,0,0", "hidden 1000010"}},
          {111, {"busy 0 open 000110000 times 0.65,0.65 holder 0,2,-18", "hidden 0010010", "focus 010"}},
          {140, {"busy 1 open 000000000 times 1,1", "focus 000", "pivot 20,0,0"}},
          {183, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "hidden 1000010", "focus 000"}}}},
        {"poses E and F, pose C, and each left for the main screen",
         "2:AnimateMenuGroups5;3:AnimateMenuGroups6;130:AnimateMenuGroups1;240:AnimateMenuGroups6;370:AnimateMenuGroups1;"
         "480:AnimateMenuGroups3;550:AnimateMenuGroups1",
         {{65, {"busy 0 open 000000100 times 1,1 holder 0,0,-21", "pivot 5,0,0"}},
          {126, {"panels -1056,-1056,1056,-704,1056,0,0,-704"}},
          {193, {"busy 0 open 000000001"}},
          {230, {"panels 0,-1056,1056,-704,1056,-1056,704,-704"}},
          {303, {"busy 0 open 000000010 times 1,1 holder 0,-3,-20", "pivot 30,0,0"}},
          {365, {"panels -1056,-1056,1056,-704,0,-1056,0,-704"}},
          {433, {"busy 0 open 000000001"}},
          {470, {"panels 0,-1056,1056,-704,1056,-1056,704,-704"}},
          {543, {"busy 0 open 001000000 times 1,1 holder 1.2,0,-20", "hidden 0000101"}},
          {613, {"busy 0 open 000000001", "hidden 0000000"}}}},
    };
    for (const RigRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        const MenuRun run = RunRigRow(row, "arrivals");
        // The completions call the controller's handlers by these names.
        EXPECT_NE(std::string::npos, run.run.output.find("MenuProbe arrivals OpenMainScreen:True OpenModelScreen:True OpenPlainScreen:True "
                                                         "CloseGroupAndHide:True SwitchGroupA:True SwitchGroupB:True FindMenuWidget:True "
                                                         "AnimateGroups2Again:True HideGroup:True HideGroupAndMove:True ClearTwoFlags:True"));
    }
}

// The focus on a world, its records and the back button, by the controller's operations at fixed
// frames; the records open by their own move to the records spot.
TEST(MenuScreens, TheFocusOpensAWorldAndItsRecordsAndBackStepsOutAgain)
{
    ASSERT_EQ("", Probe().error);
    const RigRow rows[] = {
        {"world 2 from the level screen; world 3 asked on its close-up is refused; back to the level screen",
         "4:AnimateMenuGroups4;70:FocusItem2;120:FocusItem3;125:NavigateBack",
         {{111, {"busy 0 open 000110000 times 0.65,0.65 holder 0,0,-16.5", "hidden 0010010", "focus 010", "item 2"}},
          {122, {"busy 0 open 000110000 times 0.65,0.65 holder 0,0,-16.5", "focus 001", "item 3"}},
          {150, {"busy 1 open 000000000 times 1,1", "pivot 20,0,0", "focus 000"}},
          {190, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "hidden 1000010", "focus 000"}}},
         "Click5"},
        {"back from the records of world 2: the records panel leaves at once and the rig flies to the close-up",
         "4:AnimateMenuGroups4;70:FocusItem2;115:FocusItems;205:NavigateBack",
         {{158, {"busy 0 open 000101000 times 0.65,0.65 holder 0,1,-15.5", "page 1"}},
          {200, {"busy 0 open 000101000", "holder 0,1,-15.5", ",0 hidden 0000010"}},
          {212, {"busy 1 open 000100000 times 0.65,0.65", "!,0 hidden", "!,-704 hidden"}},
          {250, {"busy 0 open 000110000 times 0.65,0.65 holder 0,0,-16.5", ",-704 hidden 0010010", "focus 010"}}},
         "Click5"},
        {"the item screen is left only with an item in all eight slots",
         "2:AnimateMenuGroups2;70:AnimateMenuGroups7;130:slots:1;130:slot95:0;130:NavigateBack;180:slot95:4;180:NavigateBack",
         {{175, {"busy 0 open 110000000 times 0.85,0.85 holder -1.2,6,-20"}},
          {185, {"busy 1 open 110000000"}},
          {300, {"busy 0 open 100000000 times 1,1 holder -1.2,0,-20"}}},
         "Click3 Click5 Click5"},
        {"a locked skin or model on display: click 4 and the screen stays",
         "2:AnimateMenuGroups2;70:skinLocked:1;70:NavigateBack;80:skinLocked:0;80:modelLocked:1;80:NavigateBack",
         {{140, {"busy 0 open 100000000 times 1,1 holder -1.2,0,-20"}}},
         "Click4 Click4"},
        {"back while busy does nothing and is silent; back on the main screen flies to it again",
         "2:AnimateMenuGroups1;30:NavigateBack;260:NavigateBack",
         {{40, {"busy 1 open 000000000"}},
          {100, {"busy 0 open 000000001"}},
          {265, {"busy 1 open 000000000 times 1,1"}},
          {330, {"busy 0 open 000000001"}}},
         "Click5"},
    };
    for (const RigRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        RunRigRow(row);
    }
    // The same by the menu's buttons, tapped through the input script (view points): the main
    // screen's level button, world 2's button, then the back button on the top panel. A screen
    // of 480 x 320 pixels at scale 1 has the points of 960 x 640 at scale 2; at scale 2 it has
    // half of them.
    struct ButtonRow
    {
        const char* what;
        const char* device;
        const char* size;
        int divisor;   // of the taps' points
    };
    const ButtonRow buttonRows[] = {
        {"the buttons at 960 x 640, scale 2", "iPhone3,1", "960x640", 1},
        {"the buttons at 480 x 320, scale 1", "iPhone2,1", "480x320", 1},
        {"the buttons at 480 x 320, scale 2", "iPhone3,1", "480x320", 2},
    };
    for (const ButtonRow& buttons : buttonRows)
    {
        auto tap = [&](int frame, int x, int y) {
            const std::string at = " 0 " + std::to_string(x / buttons.divisor) + " " + std::to_string(y / buttons.divisor) + "\n";
            return std::to_string(frame) + " touch began" + at + std::to_string(frame + 1) + " touch ended" + at;
        };
        MenuRunOptions options;
        options.device = buttons.device;
        options.size = buttons.size;
        options.input = tap(242, 115, 150) + tap(322, 240, 160) + tap(382, 90, 60);
        RunRigRow({buttons.what, "2:AnimateMenuGroups1",
                   {{235, {"busy 0 open 000000001"}},
                    {310, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "hidden 1000010"}},
                    {370, {"busy 0 open 000110000 times 0.65,0.65 holder 0,0,-16.5", "focus 010", "item 2"}},
                    {450, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "hidden 1000010", "focus 000"}}},
                   "Click5"},
                  "", options);
    }
    // The whole road on the small screen: the launch, the menu's own entry (its first flight
    // takes 1 s, which a 60-frame device plays in about 60 frames), then the level button.
    // Probe frames count from the menu's arrival, the input's from the launch.
    MenuRunOptions launch;
    launch.device = "iPhone2,1";
    launch.size = "480x320";
    launch.throughLaunch = true;
    launch.entry = true;
    launch.frames = 540;
    launch.input = "402 touch began 0 115 150\n403 touch ended 0 115 150\n";
    RunRigRow({"the level button after the entry at 480 x 320", "",
               {{330, {"busy 0 open 000000001"}}, {480, {"busy 0 open 000100000 times 1,1 holder 0,0,-18", "hidden 1000010"}}}},
              "", launch);
}

// The menu's own entry once the menu scene has started: the capture transition into the menu
// camera, then on the first entry of a run the splash removal and the main screen, on later
// entries the level screen when a level asked for it, else the main screen.
TEST(MenuScreens, TheEntryComesInFromTheSplashOrThePersistentCameraAndOpensItsScreen)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        RigRow rig;
        bool throughLaunch;
        std::vector<std::string> entries;   // parts of the entry lines at frames 20 and 100
    };
    const Row rows[] = {
        {{"the first entry without a splash: from the persistent camera, which then waits off at depth 99",
          "", {{90, {"busy 0 open 000000000"}}, {110, {"busy 1 open 000000000 times 1,1"}}, {300, {"busy 0 open 000000001"}}}},
         false,
         {"flag122 0 flag79 0 persistent 1/", "flag122 1 flag79 0 persistent 0/99 menu 1 splash 0/0 controller 1"}},
        {{"the first entry after the boot splash: its camera and picture are removed", "",
          {{110, {"busy 1 open 000000000 times 1,1"}}}},
         true,
         {"flag122 0 flag79 0 persistent 1/0 menu 1 splash 1/1", "flag122 1 flag79 0 persistent 0/99 menu 1 splash 0/0"}},
        {{"a later entry asked for the level screen: the flag is taken and the level screen opens", "1:flag122:1;1:flag79:1",
          {{110, {"busy 1 open 000000000 times 1,1"}}, {170, {"busy 0 open 000100000 times 1,1 holder 0,0,-18"}}}},
         false,
         {"flag122 1 flag79 1 persistent 1/0", "flag122 1 flag79 0 persistent 0/0 menu 1 splash 0/0"}},
        {{"a later entry otherwise opens the main screen with the start-up times", "1:flag122:1",
          {{110, {"busy 1 open 000000000 times 1,1"}}, {300, {"busy 0 open 000000001"}}}},
         false,
         {"flag122 1 flag79 0 persistent 1/0", "flag122 1 flag79 0 persistent 0/0 menu 1 splash 0/0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rig.what);
        MenuRunOptions options;
        options.entry = true;
        options.throughLaunch = row.throughLaunch;
        // The start-up scene's frames come first: the splash asks for the menu after half a second.
        if (row.throughLaunch)
            options.frames = 200;
        RigRow rig = row.rig;
        const std::string actions = std::string(rig.actions) + ";20:entry;100:entry";
        rig.actions = actions.c_str();
        const MenuRun run = RunRigRow(rig, "", options);
        ASSERT_EQ(2u, run.entry.size()) << run.run.output;
        for (size_t i = 0; i < 2; i++)
            EXPECT_NE(std::string::npos, run.entry[i].find(row.entries[i])) << run.entry[i];
    }
}
