// The touch areas of every menu screen on each device's screen, as the headless player shows
// them: each area that a player can reach says what it does (a text of the interface language
// inside it, or a picture that carries its word or pictogram), sends a message its receiver
// has, lies wholly on the screen and overlaps no other area of the same screen, on each screen
// as a first launch shows it in either interface language. The menu scene starts without the
// launch's scenes but with what they give it (the shared state, which sorts the device into its
// class), so each device lays it out as a player sees it. Frames of the main, model, item,
// world and start panel screens are held against their references on each layout, in both
// languages but on the large tablet (the small phone's and the tablet's second language play only
// the tours that show those).
#include <gtest/gtest.h>
#include <map>
#include "Tests/Game/MenuTouch/MenuScreenAreas.h"

namespace
{
// The screens of the menu, each reached by its operation (the item screen by a tap on its
// button, which also brings in the item strip) and listed once it has opened (its flag among the
// nine screen flags), in three runs of the menu.
struct Visit
{
    const char* what;
    const char* open;
    int frame;                         // the frame it is listed at
    const char* reference = nullptr;   // its frame's reference, by layout and language
};

struct Tour
{
    const char* actions;
    int itemsTap;   // the frame the model screen's item button is tapped at, 0 for none
    int frames;
    std::vector<Visit> visits;
    // The hidden four-finger hold on the controls screen (every item usable afterwards), and the
    // tap on item button 9 once the item screen is listed.
    bool allOpen = false;
};

const std::vector<Tour>& Tours()
{
    // Each listing waits for the screen's arrival and for its panels' slides (up to a second).
    static const std::vector<Tour> tours = {
        {"2:AnimateMenuGroups1;270:areas;275:AnimateMenuGroups2;410:areas;490:areas",
         417,
         492,
         {{"main screen", "000000001", 270, "menu-main"}, {"model screen", "100000000", 410, "menu-model"},
          {"item screen", "110000000", 490, "menu-items"}}},
        {"4:AnimateMenuGroups4;270:areas;275:FocusItem2;340:areas;345:FocusItems;420:areas",
         0,
         422,
         {{"level screen", "000100000", 270}, {"world 2", "000110000", 340, "menu-world2"}, {"world 2's records", "000101000", 420, "menu-start"}}},
        {"2:AnimateMenuGroups5;270:areas;275:AnimateMenuGroups1;380:AnimateMenuGroups6;510:areas;515:AnimateMenuGroups1;620:AnimateMenuGroups3;"
         "750:areas",
         0,
         752,
         {{"controls screen", "000000100", 270}, {"records screen", "000000010", 510}, {"tips screen", "001000000", 750}}},
        // Four fingers held on the controls screen open everything: the item screen's ten buttons
        // take touches, each with its item's picture.
        {"2:AnimateMenuGroups5;660:AnimateMenuGroups1;770:AnimateMenuGroups2;985:areas;995:items;1060:items",
         912,
         1062,
         {{"item screen, all items usable", "110000000", 985, "menu-items-open"}},
         true},
    };
    return tours;
}

struct Layout
{
    const char* device;
    const char* size;
    const char* itemsButton;   // the middle of the model screen's item button, in view points
    const char* itemButton9;   // the middle of the item screen's button 9, in view points
    const char* references;    // the suffix of its frames' references ("" the default phone's)
    int step;                  // its frames sampled every step pixels, about 240 x 160 samples
};

const Layout kLayouts[] = {{"iPhone2,1", "480x320", "365 140", "65 297", "-small-phone", 2},
                           {"iPhone4,1", "960x640", "365 140", "65 297", "", 4},
                           {"iPad2,1", "1024x768", "766 343", "192 634", "-tablet", 4},
                           {"iPad3,1", "2048x1536", "766 343", "192 634", "-large-tablet", 8}};

// The four fingers of the hidden hold, in the screen's empty top left corner, from frame 280
// for six seconds.
std::string FourFingerHold()
{
    std::string input;
    const char* points[] = {"20 20", "40 20", "20 40", "40 40"};
    for (int finger = 0; finger < 4; finger++)
        input += std::string("282 touch began ") + std::to_string(finger) + " " + points[finger] + "\n";
    for (int finger = 0; finger < 4; finger++)
        input += std::string("642 touch ended ") + std::to_string(finger) + " " + points[finger] + "\n";
    return input;
}

// "MenuProbe items slots <8 items> stored <8 values> holders <item>:<parent>,...", in order.
std::vector<std::string> ItemLines(const std::string& output)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("MenuProbe items ");
        if (at != std::string::npos)
            found.push_back(line.substr(at + 16));
    }
    return found;
}

// Every screen of one layout in one language (of the first tours only, with tours): its touch
// areas listed and checked, and its frames held against their references.
void CheckTours(const Layout& layout, const char* language, size_t tours = 0)
{
    for (size_t t = 0; t < Tours().size() && (tours == 0 || t < tours); t++)
    {
        const Tour& tour = Tours()[t];
        SCOPED_TRACE(std::string(layout.size) + " " + language);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.device = layout.device;
        options.size = layout.size;
        options.frames = tour.frames;
        // The menu as a first launch on a device of that language lays it out; the labels are
        // written as the entry (stopped here) writes them, and the background is the device's,
        // which a player's first arrival at the main screen sets before any other screen.
        options.launchState = true;
        options.environment = std::string("LANGUAGE=") + (std::string(language) == "German" ? "de" : "en") + " ";
        options.actions = std::string("1:RefreshMenuLabels;1:textures;") + tour.actions;
        if (tour.allOpen)
            options.input = FourFingerHold();
        if (tour.itemsTap != 0)
            options.input += std::to_string(tour.itemsTap) + " touch began 0 " + layout.itemsButton + "\n" + std::to_string(tour.itemsTap + 1) +
                             " touch ended 0 " + layout.itemsButton + "\n";
        if (tour.allOpen)
            options.input += std::string("1002 touch began 0 ") + layout.itemButton9 + "\n1003 touch ended 0 " + layout.itemButton9 + "\n";
        std::vector<int> presents;
        for (const Visit& visit : tour.visits)
            if (visit.reference != nullptr)
                presents.push_back(visit.frame);
        options.capture = !presents.empty();
        options.captureFrames = CaptureFramesArgument(presents);
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        const std::vector<Screen> screens = ReadScreens(run.run.output);
        ASSERT_EQ(tour.visits.size(), screens.size()) << run.run.output;
        for (size_t i = 0; i < screens.size(); i++)
        {
            EXPECT_EQ(tour.visits[i].open, screens[i].open) << tour.visits[i].what;
            EXPECT_EQ(layout.size, screens[i].size);
            EXPECT_EQ(language, screens[i].language);
            CheckScreen(screens[i], std::string(tour.visits[i].what) + " at " + layout.size + " in " + language, true);
            if (tour.visits[i].reference != nullptr)
                ExpectFrameMatches(CapturedFrame(folder.path + "/frames", tour.visits[i].frame), layout.step,
                                   std::string("../MenuTouch/") + tour.visits[i].reference + layout.references + "-" + language);
            if (tour.allOpen)
                for (int button = 1; button <= 10; button++)
                {
                    const std::string name = "MenuItemButton" + std::to_string(button);
                    bool listed = false;
                    for (const Area& area : screens[i].areas)
                        listed = listed || (area.name == name && area.target == name + ".ChooseItem:live");
                    EXPECT_TRUE(listed) << name << " takes no touch after the hold" << run.run.output;
                }
        }
        // Button 9 holds trick 17 and stands under slot 1, which held 13: the slot takes 17 (kept
        // in the store), item 17 hangs in slot 1 and item 13 goes back below the screen.
        if (tour.allOpen)
        {
            const std::vector<std::string> items = ItemLines(run.run.output);
            ASSERT_EQ(2u, items.size()) << run.run.output;
            EXPECT_NE(std::string::npos, items[0].find("slots 13,12,1,5,7,8,2,14 ")) << items[0];
            EXPECT_NE(std::string::npos, items[0].find(",13:MenuItemSlot1,")) << items[0];
            EXPECT_NE(std::string::npos, items[1].find("slots 17,12,1,5,7,8,2,14 stored 17,")) << items[1];
            EXPECT_NE(std::string::npos, items[1].find(",13:MenuGroup3,")) << items[1];
            EXPECT_NE(std::string::npos, items[1].find(",17:MenuItemSlot1,")) << items[1];
        }
    }
}
}   // namespace

// The touch areas do not depend on the language: the other three layouts in the first one, each
// layout a test of its own (a layout's tours are several player runs).
class MenuTouchAreasOnLayout : public ::testing::TestWithParam<int>
{
};
TEST_P(MenuTouchAreasOnLayout, EveryScreenSaysWhatEachAreaDoesAndNoneOverlaps)
{
    ASSERT_EQ("", Probe().error);
    CheckTours(kLayouts[GetParam()], "English");
}
INSTANTIATE_TEST_SUITE_P(MenuTouchAreas, MenuTouchAreasOnLayout, ::testing::Values(0, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string("at") + kLayouts[info.param].size; });

// The default phone's own screen in both languages: every text in the language shown, and the frames.
class MenuTouchAreasInLanguage : public ::testing::TestWithParam<const char*>
{
};
TEST_P(MenuTouchAreasInLanguage, TheScreensSpeakTheInterfaceLanguageAndLookAsTheirFrames)
{
    ASSERT_EQ("", Probe().error);
    CheckTours(kLayouts[1], GetParam());
}
INSTANTIATE_TEST_SUITE_P(MenuTouchAreas, MenuTouchAreasInLanguage, ::testing::Values("English", "German"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The small phone and the tablet in the second language: the tours that show the framed screens
// (the large tablet's are left out for the suite's time).
class MenuTouchAreasInSecondLanguage : public ::testing::TestWithParam<int>
{
};
TEST_P(MenuTouchAreasInSecondLanguage, TheFramedScreensLookAsTheirFrames)
{
    ASSERT_EQ("", Probe().error);
    CheckTours(kLayouts[GetParam()], "German", 2);
}
INSTANTIATE_TEST_SUITE_P(MenuTouchAreas, MenuTouchAreasInSecondLanguage, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string("at") + kLayouts[info.param].size; });
