// The menu hub in the headless player: the game's content with a probe in the menu scene
// (Probes/MenuProbe.cs), played on emulated devices and screen sizes, through the start-up scene
// (so that the shared state is filled at launch) or straight into the menu. The probe logs the
// start-up's results, one line a frame with the touch state, and the settings on request; touches
// and holds come from the input script.
#include <gtest/gtest.h>
#include "Tests/Game/Menu/MenuRun.h"

// Each device and screen through the start-up scene: the quality level, frame rate and shadow
// switches, the touch area in whole steps of 960 x 640, the interface atlas, the small-device
// objects, the 4:3 layout and the reduced-detail model, and the backdrop camera's clear (the colour
// only where the background picture leaves the screen bare: 2048 x 1536 until its own picture).
TEST(MenuHub, TheStartUpLaysTheMenuOutForEachDeviceAndScreen)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* device;
        const char* size;
        std::vector<std::pair<std::string, std::string>> want;
    };
    const std::vector<std::pair<std::string, std::string>> standard43 = {};
    const Row rows[] = {
        {"a standard device at 960 x 640", "iPhone3,1", "960x640",
         {{"quality", "6"}, {"rate", "60"}, {"shadows", "True"}, {"alt", "False"}, {"area", "20,40,920,600"},
          {"offscreen", "-1056,1056,-704,704"}, {"atlas", "MenuAtlasStandard"}, {"generation-badge", "True"},
          {"model", "MenuModelAnchor/5"}, {"skin", "MenuSkinAnchor/3"}, {"fov", "60,60"}, {"ortho", "1"}, {"group1", "1,1,282"},
          {"group4", "1,1"}, {"titlebar", "0,282"}, {"badge", "400,282"}, {"texture", "1024"}, {"backdrop-clear", "3"}}},
        {"the top generation: quality 9, 30 frames, no shadows, the first atlas without its badge, the small-device layout",
         "iPhone4,1", "960x640",
         {{"quality", "9"}, {"rate", "30"}, {"shadows", "False"}, {"alt", "False"}, {"atlas", "MenuAtlasTop"},
          {"generation-badge", "False"}, {"model", "MenuModelAnchor/2"}, {"skin", "MenuSkinAnchor/3"}, {"titlebar", "0,-500"},
          {"badge", "0,282"}, {"fov", "60,60"}}},
        {"the other reduced-detail generation on a 3:2 screen: quality 8", "iPad3,1", "960x640",
         {{"quality", "8"}, {"rate", "30"}, {"shadows", "False"}, {"atlas", "MenuAtlasStandard"}, {"generation-badge", "True"},
          {"model", "MenuModelAnchor/2"}, {"titlebar", "0,-500"}, {"badge", "0,282"}}},
        {"a reduced-detail device on a 4:3 screen: quality 6 and the 4:3 layout, small-device objects kept", "iPad3,1", "1024x768",
         {{"quality", "6"}, {"rate", "30"}, {"area", "20,40,920,600"}, {"fov", "72,72"}, {"ortho", "1.181"}, {"group1", "0.9,0.9,170"},
          {"group4", "0.75,0.75"}, {"titlebar", "0,282"}, {"badge", "400,282"}, {"model", "MenuModelAnchor/2"}}},
        {"2048 x 1536: the touch area doubled", "iPad3,1", "2048x1536",
         {{"quality", "6"}, {"area", "40,80,1840,1200"}, {"offscreen", "-2252.8,2252.8,-1689.6,1689.6"}, {"fov", "72,72"},
          {"backdrop-clear", "2"}}},
        {"480 x 320: an empty touch area", "iPhone3,1", "480x320",
         {{"quality", "6"}, {"area", "0,0,0,0"}, {"fov", "60,60"}, {"backdrop-clear", "3"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.device = row.device;
        options.size = row.size;
        options.throughLaunch = true;
        options.frames = 50;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        for (const auto& want : row.want)
            EXPECT_EQ(want.second, Field(run.start, want.first)) << want.first << " in " << run.start;
        // Every device: the launch's model 1 and skin 1 (their names set, so the menu stores
        // nothing more); the derived flags, the tween times, the panels parked, the hidden groups off, the
        // splash's camera object kept, the persistent camera found, the constructor's values.
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "selected"));
        EXPECT_EQ(",1,,1", Field(run.start, "stored"));
        EXPECT_EQ("False,True,False,False", Field(run.start, "flags"));
        EXPECT_EQ("1,1", Field(run.start, "tweens"));
        EXPECT_EQ("0000000", Field(run.start, "hidden"));
        EXPECT_EQ("True", Field(run.start, "splash"));
        EXPECT_EQ("PersistentCamera", Field(run.start, "persistent"));
        EXPECT_EQ("True", Field(run.start, "sync"));
        EXPECT_EQ("1", Field(run.start, "timescale"));
        EXPECT_EQ("8,14", Field(run.start, "counts"));
        EXPECT_EQ("0.1,0.1", Field(run.start, "deadzone"));
        EXPECT_EQ("1.065,1.065", Field(run.start, "factors")) << "the launch stores upgrade level 1";
    }
}

// Straight into the menu (no start-up scene): no splash camera object, and the start-up ends
// normally; a missing scene object ends it with the logged null-reference error at that step.
TEST(MenuHub, AMissingSceneObjectEndsTheStartUpAtItsStep)
{
    ASSERT_EQ("", Probe().error);
    {
        HostTest::TempFolder folder;
        const MenuRun run = RunMenu(folder, MenuRunOptions());
        ExpectCleanRun(run);
        EXPECT_EQ("False", Field(run.start, "splash"));
        // An empty store and no launch: model 1 and skin 1 under the default names, stored.
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "selected"));
        EXPECT_EQ("Model1,1,Skin1,1", Field(run.start, "stored"));
        EXPECT_EQ("-1056", Field(run.start, "panelLeftA")) << "parked 1.1 screen widths to the left";
        EXPECT_EQ("704", Field(run.start, "panelTopA")) << "parked 1.1 screen heights up";
        EXPECT_EQ("MenuModelAnchor/5", Field(run.start, "model"));
        EXPECT_EQ("1,1", Field(run.start, "factors")) << "no upgrade level stored: 1 + 0";
    }
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.remove = "MenuLookTarget";
    const MenuRun run = RunMenu(folder, options);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_NE(std::string::npos, run.run.output.find("NullReferenceException")) << run.run.output;
    ASSERT_FALSE(run.start.empty()) << run.run.output;
    // The steps after the look target did not run: no model, no tween times, nothing stored.
    EXPECT_EQ("none", Field(run.start, "model"));
    EXPECT_EQ("0,0", Field(run.start, "tweens"));
    EXPECT_EQ(",0,,0", Field(run.start, "stored"));
}

// On the model screen: a 240-pixel drag to the right on a 960-wide screen turns the model by
// about 3.33 degrees a frame while the finger stays; after the release the spin falls by 2 a
// frame to 0 and the followed finger is -3.
TEST(MenuHub, ADragTurnsTheModelAndTheSpinSettlesAfterTheRelease)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.actions = "2:open1";
    options.frames = 90;
    options.input = "7 touch began 0 200 160\n8 touch moved 0 320 160\n14 touch ended 0 320 160\n";
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    const float dragged = (240 - 0.1f) / 0.9f / 2;
    int held = 0, released = -1;
    for (size_t i = 1; i < run.frames.size(); i++)
    {
        const MenuFrame& f = run.frames[i];
        const MenuFrame& before = run.frames[i - 1];
        if (f.dragging == "True" && f.spin != 0)
        {
            held++;
            EXPECT_NEAR(dragged, f.spin, 0.01) << f.frame;
            EXPECT_NEAR(3.332, f.yaw - before.yaw, 0.01) << f.frame;
            EXPECT_EQ(0, f.finger);
        }
        else if (held > 0 && f.dragging == "False")
        {
            if (released < 0)
                released = f.frame;
            EXPECT_EQ(-3, f.finger);
            if (before.spin > 2)
                EXPECT_NEAR(before.spin - 2, f.spin, 1e-3) << f.frame;
            else
                EXPECT_EQ(0, f.spin) << f.frame;
        }
    }
    EXPECT_GE(held, 5);
    ASSERT_GT(released, 0);
    EXPECT_EQ(0, run.frames.back().spin) << "settled by the end";
}

// The touch rules by input script, each with the spin it leaves while the fingers stay.
TEST(MenuHub, OnlyAFingerThatBeginsInsideTheAreaTurnsTheModelAndTheLatestTakesOver)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* size;
        const char* input;
        float spin;   // at the last frame, the fingers still down
    };
    const Row rows[] = {
        // The area's left edge is at 20 pixels (10 points): a finger at 5 points is outside.
        {"a finger beginning outside the area", "960x640", "7 touch began 0 5 160\n8 touch moved 0 125 160\n", 0},
        {"a second finger beginning inside takes over: its own displacement counts", "960x640",
         "7 touch began 0 200 160\n8 touch moved 0 260 160\n10 touch began 1 100 100\n11 touch moved 0 400 160\n", 0},
        {"the second finger's drag, whatever the first does", "960x640",
         "7 touch began 0 200 160\n10 touch began 1 100 100\n11 touch moved 1 160 100\n12 touch moved 0 400 160\n",
         (120 - 0.1f) / 0.9f / 2},
        {"480 x 320: the empty area never turns the model", "480x320", "7 touch began 0 100 100\n8 touch moved 0 200 100\n", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.size = row.size;
        options.actions = "2:open1";
        options.frames = 16;
        options.input = row.input;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        ASSERT_FALSE(run.frames.empty());
        EXPECT_NEAR(row.spin, run.frames.back().spin, 0.01);
    }
}

// Without touches: the release step runs once, a spin of 50 falls by 2 a frame to 2 and then
// 0, -50 rises to -2 and then 0, and the height target steps by 0.05 into [-0.03, 0.03].
TEST(MenuHub, WithoutTouchesTheSpinAndTheHeightSettle)
{
    ASSERT_EQ("", Probe().error);
    for (float start : {50.0f, -50.0f})
    {
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.actions = std::string("2:open1;3:spin:") + (start > 0 ? "50" : "-50") + ";3:height:" + (start > 0 ? "0.2" : "-0.2");
        options.frames = 40;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        std::vector<float> spins, heights;
        for (const MenuFrame& f : run.frames)
            if (f.frame > 3)
            {
                spins.push_back(f.spin);
                heights.push_back(f.height);
                EXPECT_EQ(-3, f.finger);
            }
        ASSERT_GT(spins.size(), 30u);
        // The values set in frame 3 are stepped from frame 4 on.
        const float sign = start > 0 ? 1 : -1;
        for (size_t i = 0; i < 24; i++)
            EXPECT_NEAR(sign * (48 - 2 * (float)i), spins[i], 1e-3) << i;
        EXPECT_EQ(0, spins[24]);
        EXPECT_EQ(0, spins.back());
        EXPECT_NEAR(sign * 0.15f, heights[0], 1e-4);
        EXPECT_NEAR(sign * 0.1f, heights[1], 1e-4);
        EXPECT_NEAR(sign * 0.05f, heights[2], 1e-4);
        EXPECT_NEAR(0, heights[3], 1e-4);
        EXPECT_NEAR(0, heights.back(), 1e-4);
    }
}

// On the screen of the hidden gestures: four fingers held call the start routine after a bit
// more than 5 s (page 2, the forces 1.65, its log line) and again every 5 s; two fingers down
// briefly, lifted and down again more than 5 s after the first show the alert at once.
TEST(MenuHub, HoldsOfFourAndOfTwoFingersOnTheGestureScreen)
{
    ASSERT_EQ("", Probe().error);
    {
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.actions = "2:open7";
        options.frames = 700;
        options.input = "7 touch began 0 100 100\n7 touch began 1 150 100\n7 touch began 2 200 100\n7 touch began 3 250 100\n";
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        double down = -1, first = -1;
        for (const MenuFrame& f : run.frames)
        {
            if (down < 0 && f.touches == 4)
                down = f.time;
            if (first < 0 && f.page == 2)
            {
                first = f.time;
                EXPECT_NEAR(1.65f, f.thrust, 1e-4);
            }
        }
        ASSERT_GE(down, 0);
        ASSERT_GE(first, 0) << run.run.output;
        // The log keeps milliseconds: the first frame past 5 s may read as 5 s exactly.
        EXPECT_GE(first, down + 5 - 1e-3);
        EXPECT_LT(first, down + 5.02);
        ASSERT_GT(run.frames.back().time, down + 10.1);
        EXPECT_EQ(2, Count(run.run.output, "Menu: every page, model and skin open"));
        EXPECT_EQ("none", run.frames.back().titles) << "four fingers are no two-finger hold";
    }
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.actions = "2:open7";
    options.frames = 420;
    options.input = "7 touch began 0 100 100\n7 touch began 1 150 100\n12 touch ended 0 100 100\n12 touch ended 1 150 100\n"
                    "402 touch began 0 100 100\n402 touch began 1 150 100\n";
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    int shown = -1;
    for (const MenuFrame& f : run.frames)
        if (shown < 0 && f.titles != "none")
            shown = f.frame;
    ASSERT_GT(shown, 0) << run.run.output;
    // The button list split at the separator (the probe writes spaces as "_").
    EXPECT_EQ("Cancel|Reset_progress|Clear_cloud", run.frames.back().titles);
    EXPECT_EQ(2, run.frames[shown - 1].touches) << "shown in the frame the two fingers came down again";
    EXPECT_NE(2, run.frames.back().page) << "no start routine";
}

// The settings operations as the buttons reach them by name, each followed by the probe's report
// of the settings, the stored keys and the sprites.
TEST(MenuHub, TheSettingsTogglesTheLanguageAndTheSlotsAreSavedAndShown)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    MenuRunOptions options;
    options.frames = 14;
    options.actions =
        "3:sound:1;3:ToggleSoundSetting;3:report;4:ToggleSoundSetting;4:report;"
        "5:music:3;5:source:1;5:ToggleMusic;5:report;6:ToggleMusic;6:report;"
        "7:music:3;7:source:2;7:RefreshMenuLabels;7:report;"
        "8:language:Klingon;8:ToggleLanguage;8:report;"
        "9:language:German;9:ToggleLanguage;9:report;"
        "10:save3:4;10:save3:0;10:save8:9;10:report";
    const MenuRun run = RunMenu(folder, options);
    ExpectCleanRun(run);
    ASSERT_EQ(8u, run.settings.size()) << run.run.output;
    const std::vector<std::string>& s = run.settings;
    const std::string picturesA = "LanguageButton1A@124x46 LanguageButton2A@124x46 LanguageButton3A@124x46 LanguageButton4A@124x46 "
                                  "LanguageButton5A@124x46 LanguageButton6A@124x46";
    const std::string picturesB = "LanguageButton1B@124x46 LanguageButton2B@124x46 LanguageButton3B@124x46 LanguageButton4B@124x46 "
                                  "LanguageButton5B@124x46 LanguageButton6B@124x46";
    // Sound 1 toggled twice: 2, then 1, stored each time.
    EXPECT_NE(std::string::npos, s[0].find("sound 2/2 ToggleOff@40x40")) << s[0];
    EXPECT_NE(std::string::npos, s[1].find("sound 1/1 ToggleOn@40x40")) << s[1];
    // Music 3 from the library: off (2) with the game's source; then on is the game's own music (1).
    EXPECT_NE(std::string::npos, s[2].find("music 2/2 source 2 ToggleOff@40x40")) << s[2];
    EXPECT_NE(std::string::npos, s[3].find("music 1/1 source 2 ToggleOn@40x40")) << s[3];
    // Music 3 with the game's source: the refresh leaves the music sprite as it was. No stored
    // language: it becomes the second, stored under both keys, and the buttons show language B
    // at their pixel sizes.
    EXPECT_NE(std::string::npos, s[4].find("music 3/1 source 2 ToggleOn@40x40")) << s[4];
    EXPECT_NE(std::string::npos, s[4].find("language German/German/German flag FlagGerman@48x32 buttons " + picturesB)) << s[4];
    // A language that is neither literal: nothing re-skinned, the value stored under both keys.
    EXPECT_NE(std::string::npos, s[5].find("language Klingon/Klingon/Klingon flag FlagGerman@48x32 buttons " + picturesB)) << s[5];
    EXPECT_NE(std::string::npos, s[6].find("language English/English/English flag FlagEnglish@48x32 buttons " + picturesA)) << s[6];
    // Each button's sprite swap shows the language's picture, hovered too, and its pressed picture.
    const auto swaps = [](char letter) {
        std::string text = "swaps";
        for (int i = 1; i <= 6; i++)
        {
            const std::string picture = "LanguageButton" + std::to_string(i) + letter;
            text += " LanguageButton" + std::to_string(i) + "Picture:" + picture + "/" + picture + "/" + picture + "Pressed";
        }
        return text;
    };
    EXPECT_NE(std::string::npos, s[4].find(swaps('B'))) << s[4];
    EXPECT_NE(std::string::npos, s[5].find(swaps('B'))) << s[5];
    EXPECT_NE(std::string::npos, s[6].find(swaps('A'))) << s[6];
    // A slot of 0 keeps the field at 0 and the stored value as it was.
    EXPECT_NE(std::string::npos, s[7].find("slot3 0/4 slot8 9/9")) << s[7];
}

// The force factors from the stored upgrade level, read by the start-up (1 + level x 0.065).
TEST(MenuHub, TheStoredUpgradeLevelSetsTheForceFactors)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* input;
        const char* factors;
    };
    const Row rows[] = {
        {"upgrade level 10: 1.65", "10", "1.65,1.65"},
        {"upgrade level 0: 1", "0", "1,1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        const std::string prefs = folder.path + "/home/Library/Preferences/prefs";
        PlayerPrefs::Reload(prefs);
        PlayerPrefs::SetFloat("ProgressLevel", std::stof(row.input));
        PlayerPrefs::Sync();
        PlayerPrefs::Reload();
        const MenuRun run = RunMenu(folder, MenuRunOptions());
        ExpectCleanRun(run);
        EXPECT_EQ(row.factors, Field(run.start, "factors"));
    }
}

// The menu as it comes up, straight into its scene: the standard device's atlas and background;
// the top generation's atlas without the generation badge; on a 2048-wide screen the large
// background once the screen textures are set. The splash is not part of these runs.
TEST(MenuHub, TheMenuFramesForTheDeviceAndTheScreen)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* device;
        const char* size;
        int step;
        const char* actions;
        const char* reference;
    };
    const Row rows[] = {
        {"a standard device at 960 x 640", "iPhone3,1", "960x640", 8, "", "menu-standard"},
        {"the top generation at 960 x 640", "iPhone4,1", "960x640", 8, "", "menu-top-device"},
        {"2048 x 1536 with the screen textures set", "iPad3,1", "2048x1536", 16, "2:textures", "menu-large-textures"},
    };
    // The runs' last present, seen from runs capturing every present.
    const int kLastMenuPresent = 10;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.device = row.device;
        options.size = row.size;
        options.actions = row.actions;
        options.frames = kLastMenuPresent;
        options.capture = true;
        // Only the presents about the run's end: the range reaches past it, so the last one
        // captured is the run's last.
        options.captureFrames = CaptureRangeArgument(8, 20);
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        ASSERT_EQ(kLastMenuPresent, run.last) << "the run ended elsewhere";
        ASSERT_GE(run.last, 6);
        ExpectFrameMatches(run.captures.back(), row.step, row.reference);
    }
}

// The sign-in asks for a review whether or not the services are there, with 6 launches and 2
// hours: a player on the sixth launch 3 hours after the first is prompted; on the fifth, or
// only 1.5 hours after the first, not (the prompt's own state file tells).
TEST(MenuHub, TheSignInAsksForAReviewAfterSixLaunchesAndTwoHours)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        int32_t launchesBefore;
        double hoursSinceFirst;
        bool prompted;
    };
    const Row rows[] = {
        {"the sixth launch, 3 hours on: prompted", 5, 3, true},
        {"the fifth launch: not yet", 4, 3, false},
        {"the sixth launch, 1.5 hours on: not yet", 5, 1.5, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        const std::string stateFile = folder.path + "/home/Library/ReviewPrompt";
        std::filesystem::create_directories(folder.path + "/home/Library");
        ReviewPrompt::State state;
        state.launches = row.launchesBefore;
        state.firstLaunch = (double)std::time(nullptr) - row.hoursSinceFirst * 3600;
        ReviewPrompt(stateFile).SetState(state);
        MenuRunOptions options;
        options.actions = "3:SignInGameServices";
        options.frames = 6;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        const ReviewPrompt::State after = ReviewPrompt(stateFile).GetState();
        EXPECT_EQ(row.launchesBefore + 1, after.launches) << "one launch counted";
        EXPECT_EQ(row.prompted, after.lastPrompt > 0);
    }
}

// The flags derived from the saved choice, through the start-up scene (which reads the stored
// numbers): model 4 sets flag74; skin 6 sets flag73 and clears flag20 and flag21, skin 2 the
// opposite. The chosen prefabs are the ones shown.
TEST(MenuHub, TheSavedModelAndSkinSetTheLevelFlags)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        float model, skin;
        const char* selected;
        const char* flags;   // flag74, flag73, flag20, flag21
    };
    const Row rows[] = {
        {4, 6, "Model4,4,Skin6,6", "True,True,False,False"},
        {3, 2, "Model3,3,Skin2,2", "False,False,True,True"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.selected);
        HostTest::TempFolder folder;
        PlayerPrefs::Reload(folder.path + "/home/Library/Preferences/prefs");
        PlayerPrefs::SetFloat("ModelIndex", row.model);
        PlayerPrefs::SetFloat("SkinIndex", row.skin);
        // Skins from 5 on stay chosen only once open.
        PlayerPrefs::SetFloat("SkinItem" + std::to_string((int)row.skin) + "Locked", 2);
        PlayerPrefs::Sync();
        PlayerPrefs::Reload();
        MenuRunOptions options;
        options.throughLaunch = true;
        options.frames = 50;
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        EXPECT_EQ(row.selected, Field(run.start, "selected"));
        EXPECT_EQ(row.flags, Field(run.start, "flags"));
        EXPECT_EQ("MenuModelAnchor/5", Field(run.start, "model"));
    }
}

// The model and skin carousels as the arrow buttons reach them by name: the step wraps at the
// ends, a second press while the carousel turns changes nothing, and the apply routine shows the
// new model or skin, marks a locked one and saves only an open one. Each run sets the state at
// frame 2, steps at frame 3, presses again at frames 10 and 60 (0.15 s and 0.98 s, both within
// the cycle of 0.3 + 0.2 + 0.2 + 0.3 s) and reports at frame 10 and once the cycle is over
// (frame 70, 1.15 s). Models 5 to 8 open with an unlock value of 2, skins 5 to 14 lock with 1;
// page 2 opens everything.
TEST(MenuHub, TheCarouselsStepWrapAndSaveOnlyAnOpenChoice)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* setup;    // actions at frame 2
        const char* step;     // the operations pressed at frames 3 and 10
        const char* during;   // expected in the report of frame 10
        const char* after;    // expected in the report of frame 70
        const char* marks;    // the lock marks then: model display, skin displays 1, 7 and 8
    };
    const Row rows[] = {
        {"8 -> 1 and 14 -> 1", "modelIndex:8;skinIndex:14", "NextModel;NextSkin",
         "model 1 Model1 stored Model1,1 locked False switching True",
         "model 1 Model1 stored Model1,1 locked False switching False group 0 shown MenuModelAnchor/5 skin 1 Skin1 stored Skin1,1 "
         "locked False switching False group 0 shown MenuSkinAnchor/", "none,none,none,none"},
        {"1 -> 8 (locked without its unlock value) and 1 -> 14", "modelIndex:1;skinIndex:1", "PreviousModel;PreviousSkin",
         "model 8 Model1 stored Model1,1 locked False switching True",
         "model 8 Model8 stored Model1,1 locked True switching False group 0 shown MenuModelAnchor/5 skin 14 Skin14 stored Skin14,14 "
         "locked False switching False group 0 shown MenuSkinAnchor/", "MenuModelLockMark,none,none,none"},
        {"model 5 open with 2, skin 5 locked with 1", "modelIndex:4;skinIndex:4;unlock108:2;skinLock5:1", "NextModel;NextSkin", "",
         "model 5 Model5 stored Model5,5 locked False switching False group 0 shown MenuModelAnchor/5 skin 5 Skin5 stored Skin1,1 "
         "locked True switching False group 0 shown MenuSkinAnchor/", "none,MenuSkinLockMark,MenuSkinLockMark,MenuSkinLockMark"},
        {"model 5 locked with 1, skin 5 open with 2", "modelIndex:4;skinIndex:4;unlock108:1;skinLock5:2", "NextModel;NextSkin", "",
         "model 5 Model5 stored Model1,1 locked True switching False group 0 shown MenuModelAnchor/5 skin 5 Skin5 stored Skin5,5 "
         "locked False switching False", "MenuModelLockMark,none,none,none"},
        {"page 2 opens both", "page:2;modelIndex:6;skinIndex:6;unlock108:1;skinLock5:1", "PreviousModel;PreviousSkin", "",
         "model 5 Model5 stored Model5,5 locked False switching False group 0 shown MenuModelAnchor/5 skin 5 Skin5 stored Skin5,5 "
         "locked False switching False", "none,none,none,none"},
        {"models and skins 1 to 4 never locked", "modelIndex:3;skinIndex:2;unlock108:1;skinLock5:1", "PreviousModel;NextSkin", "",
         "model 2 Model2 stored Model2,2 locked False switching False group 0 shown MenuModelAnchor/5 skin 3 Skin3 stored Skin3,3 "
         "locked False switching False", "none,none,none,none"},
        // A locked plain skin leaves skin displays 7 and 8 unmarked.
        {"skin 6 locked, plain", "modelIndex:1;skinIndex:5;skinLock6:1", "NextSkin", "",
         "model 1 Model1 stored Model1,1 locked False switching False group 0 shown MenuModelAnchor/5 skin 6 Skin6 stored Skin1,1 "
         "locked True switching False group 0 shown MenuSkinAnchor/3 marks none,MenuSkinLockMark,none,none flags False,True,False,False",
         "none,MenuSkinLockMark,none,none"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.frames = 72;
        std::string actions;
        const auto at = [&actions](const std::string& frame, const std::string& list) {
            std::istringstream items(list);
            for (std::string action; std::getline(items, action, ';');)
                actions += frame + ":" + action + ";";
        };
        at("2", row.setup);
        at("3", row.step);
        at("10", row.step);
        at("60", row.step);
        options.actions = actions + "10:carousel;70:carousel;70:messages";
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        ASSERT_EQ(2u, run.carousel.size()) << run.run.output;
        EXPECT_NE(std::string::npos, run.carousel[0].find(row.during)) << run.carousel[0];
        EXPECT_NE(std::string::npos, run.carousel[1].find(row.after)) << run.carousel[1];
        EXPECT_NE(std::string::npos, run.carousel[1].find(std::string(" marks ") + row.marks + " ")) << run.carousel[1];
        // The completions call the controller's handlers by these names.
        EXPECT_NE(std::string::npos, run.run.output.find("MenuProbe messages ApplySelectedModelRoutine:True ClearFlagA:True "
                                                         "ApplySelectedSkinRoutine:True ClearFlagB:True"));
    }
}


// The nine starts, each sent by name: the flags and values they write and the scene they name,
// seen as the loading scene arrives after the half-second capture transition, with the camera
// kept across loads switched on.
TEST(MenuStarts, EachStartWritesItsChoiceAndGoesThroughTheLoadingScene)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* actions;   // before the start at frame 10
        int routine;
        std::string want;      // part of the loading scene's line
        float player = 0;      // routine 6: the player's model
    };
    const Row rows[] = {
        {"routine 1: choices C and E, variant 1, start scene 1", "", 1, "next FreeRide choices 00101 value22 1 "},
        {"routine 2: choice C, variant 1, start scene 2", "", 2, "next Practice1 choices 00100 value22 1 "},
        {"routine 3: variant 2, start scene 3", "", 3, "next Practice2 choices 00100 value22 2 "},
        {"routine 4: variant 3, start scene 4", "", 4, "next Practice3 choices 00100 value22 3 "},
        {"routine 5 in the first language: scene A, the variant kept, the forces of the run",
         "1:language:English;1:page:0;1:value22:7;1:forces:1", 5,
         "next IntroEnglish choices 00100 value22 7 flag37 1 thrust 1.5 extra 1.25 "},
        {"routine 5 in the other language on the all-open page: scene B, the forces kept",
         "1:language:German;1:page:2;1:value22:7;1:forces:1.65", 5,
         "next IntroGerman choices 00100 value22 7 flag37 1 thrust 1.65 extra 1.65 "},
        {"routine 6: world 2, level 3, the race", "1:item:2;1:focusedPage:3;1:modelIndex:3", 6,
         "next World2-3_Race choices 10000 value22 2 ", 3},
        {"routine 6 with the last model: four of the seven others", "1:item:1;1:focusedPage:5;1:modelIndex:8", 6,
         "next World1-5_Race choices 10000 value22 1 ", 8},
        {"routine 7: world 2, level 3", "1:item:2;1:focusedPage:3", 7, "next World2-3 choices 01000 value22 2 "},
        {"routine 8: world 3, level 5", "1:item:3;1:focusedPage:5", 8, "next World3-5 choices 00010 value22 3 "},
        {"routine 9: world 1, level 1", "1:item:1;1:focusedPage:1", 9, "next World1-1 choices 00100 value22 1 "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.follow = true;
        options.frames = 60;
        options.actions = std::string(row.actions) + ";10:ChooseAndStartRoutine" + std::to_string(row.routine);
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        ASSERT_EQ(1u, run.scenes.size()) << run.run.output;
        const std::string& line = run.scenes[0];
        EXPECT_EQ(0u, line.find("Loading ")) << line;
        EXPECT_NE(std::string::npos, line.find(row.want)) << line;
        EXPECT_NE(std::string::npos, line.find(" persistent 1")) << line;
        // The start at frame 10 (time 10/60 s), the transition half a second.
        EXPECT_GE(std::stod(Field(line, "time")), 10.0 / 60 + 0.5) << line;
        // The race's scene keeps its level's records.
        if (row.routine >= 6)
            EXPECT_EQ(Field(line, "next").substr(0, 8), Field(line, "records")) << line;
        if (row.routine == 6)
        {
            std::vector<int> drawn;
            std::istringstream values(Field(line, "random"));
            for (std::string value; std::getline(values, value, ',');)
                drawn.push_back(std::stoi(value));
            ASSERT_EQ(4u, drawn.size()) << line;
            for (size_t i = 0; i < drawn.size(); i++)
            {
                EXPECT_GE(drawn[i], 1) << line;
                EXPECT_LE(drawn[i], 7) << line;
                EXPECT_NE((int)row.player, drawn[i]) << line;
                for (size_t j = 0; j < i; j++)
                    EXPECT_NE(drawn[j], drawn[i]) << line;
            }
        }
    }
}

// From the menu into a level by its start buttons, tapped through the input script on the
// records panel (slid in by the probe): the loading scene, then the level named by the focused
// world and level, the race under its own scene name.
TEST(MenuStarts, AStartButtonLeadsThroughTheLoadingSceneIntoTheLevel)
{
    ASSERT_EQ("", Probe().error);
    struct Row
    {
        const char* what;
        const char* tap;   // the button's middle in view points (half the pixels of the 960 x 640 screen), from the top left
        const char* level;
    };
    const Row rows[] = {
        {"the timed start of world 2, level 3", "202 260", "World2-3"},
        {"the race of world 2, level 3", "127 260", "World2-3_Race"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.follow = true;
        options.frames = 200;
        options.actions = "1:demoSeen:1;1:item:2;1:focusedPage:3;2:MoveMenuGroup12";
        options.input = std::string("62 touch began 0 ") + row.tap + "\n63 touch ended 0 " + row.tap + "\n";
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        ASSERT_EQ(2u, run.scenes.size()) << run.run.output;
        EXPECT_EQ(0u, run.scenes[0].find(std::string("Loading time "))) << run.scenes[0];
        EXPECT_NE(std::string::npos, run.scenes[0].find(std::string("next ") + row.level + " ")) << run.scenes[0];
        EXPECT_EQ(0u, run.scenes[1].find(std::string(row.level) + " time ")) << run.scenes[1];
        // The loading scene waits a second before it asks for the level.
        EXPECT_GE(std::stod(Field(run.scenes[1], "time")) - std::stod(Field(run.scenes[0], "time")), 1.0);
    }
}

// A missing anchor or transition controller: the operation ends with the runtime's logged
// null-reference error, the busy flag stays as it was, and the menu goes on.
TEST(MenuStarts, AMissingAnchorOrControllerEndsItsOperationAndTheMenuGoesOn)
{
    ASSERT_EQ("", Probe().error);
    {
        SCOPED_TRACE("no close-up spot of world 2");
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.remove = "MenuItemAnchor2";
        options.frames = 130;
        options.actions = "4:AnimateMenuGroups4;70:FocusItem2;75:rig;80:FocusItem1;125:rig";
        const MenuRun run = RunMenu(folder, options);
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_NE(std::string::npos, run.run.output.find("NullReferenceException")) << run.run.output;
        ASSERT_EQ(2u, run.rig.size()) << run.run.output;
        EXPECT_NE(std::string::npos, run.rig[0].find("busy 0 open 000100000 times 1,1 holder 0,0,-18")) << run.rig[0];
        EXPECT_NE(std::string::npos, run.rig[0].find("focus 000")) << run.rig[0];
        EXPECT_NE(std::string::npos, run.rig[1].find("busy 0 open 000110000 times 0.65,0.65 holder -2,0,-17")) << run.rig[1];
        EXPECT_NE(std::string::npos, run.rig[1].find("focus 100")) << run.rig[1];
    }
    {
        SCOPED_TRACE("no transition controller");
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.remove = "ScreenTransitionController";
        options.follow = true;
        options.frames = 80;
        options.actions = "10:ChooseAndStartRoutine7;70:rig";
        const MenuRun run = RunMenu(folder, options);
        ASSERT_EQ(0, run.run.status) << run.run.output;
        EXPECT_NE(std::string::npos, run.run.output.find("NullReferenceException")) << run.run.output;
        EXPECT_TRUE(run.scenes.empty()) << run.run.output;
        ASSERT_EQ(1u, run.rig.size()) << run.run.output;
        EXPECT_NE(std::string::npos, run.rig[0].find("busy 0")) << run.rig[0];
    }
}

// A menu visit with the cloud store seeded: the merge brings the cloud's progress down and takes
// the device's up, the item screen unlocks by the counter that came down, the level buttons show
// open or locked; the reset alert's button, answered by the input script, erases the device's
// progress (the language stays) and the cloud's copy comes back down.
TEST(MenuProgressRun, AVisitMergesWithTheCloudAndTheAlertsResetBringsTheCloudsProgressBack)
{
    HostTest::TempFolder folder;
    CloudStoreKit::State seeded;
    seeded.values = {{"World2-2TimeRecord", 40}, {"PointsRunsDone", 3}, {"World1-2Unlocked", 2}, {"World3-4Unlocked", 1}, {"World1-5PointsRecord", 7}};
    std::filesystem::create_directories(folder.path + "/home/Library");
    HostTest::WriteFile(folder.path + "/home/Library/CloudStore", CloudStoreKit::WriteStateText(seeded));
    MenuRunOptions options;
    options.frames = 130;
    options.actions = "2:lockItems:1;2:storedLanguage:German;2:prefWorld2-2TimeRecord:50;2:prefWorld1-3Unlocked:1;2:prefWorld2-1PointsRecord:900;"
                      "3:SyncProgressWithCloud;4:AnimateMenuGroups7;5:levelTextures;90:progress;92:ShowAlert";
    options.input = "97 alert 1\n";
    MenuRun run = RunMenu(folder, options);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    EXPECT_NE(std::string::npos, run.run.output.find("MenuProbe progress items OLLOLLLLOL levels LevelStartTex,LevelOpen2Tex,LevelOpen3Tex,"
                                                     "LevelLockedTex,LevelStartTex|LevelStartTex,LevelLockedTex,LevelLockedTex,LevelLockedTex,"
                                                     "LevelStartTex|LevelStartTex,LevelLockedTex,LevelLockedTex,LevelOpen4Tex,LevelStartTex"))
        << run.run.output;

    std::string text, error;
    ASSERT_TRUE(StateFileText::ReadWholeFile(folder.path + "/home/Library/CloudStore", text));
    CloudStoreKit::State cloud;
    ASSERT_TRUE(CloudStoreKit::ReadStateText(text, cloud, error)) << error;
    EXPECT_EQ(40.0, cloud.values["World2-2TimeRecord"]);
    EXPECT_EQ(900.0, cloud.values["World2-1PointsRecord"]) << "the device's record went up";
    EXPECT_EQ(1.0, cloud.values["World1-3Unlocked"]);
    EXPECT_EQ(1.0, cloud.values["ProgressLevel"]) << "the reset's upgrade level went up again";
    EXPECT_EQ(7.0, cloud.values["World1-5PointsRecord"]);

    // After the reset: the language kept, the device's own record gone, the cloud's values back.
    PlayerPrefs::Reload(folder.path + "/home/Library/Preferences/prefs");
    EXPECT_EQ("German", PlayerPrefs::GetString("InterfaceLanguage", ""));
    EXPECT_EQ(900.0f, PlayerPrefs::GetFloat("World2-1PointsRecord", 0)) << "it had gone up before the reset";
    EXPECT_EQ(40.0f, PlayerPrefs::GetFloat("World2-2TimeRecord", 0));
    EXPECT_EQ(3.0f, PlayerPrefs::GetFloat("PointsRunsDone", 0));
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat("SavedValue106", 0)) << "the third unlock came back with the counter";
    EXPECT_EQ(0.0f, PlayerPrefs::GetFloat("World1-5PointsRecord", 0)) << "level 5 is not mirrored";
    EXPECT_EQ(1.0f, PlayerPrefs::GetFloat("ProgressLevel", 0));
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedValue90"));
    PlayerPrefs::Reload();
}
