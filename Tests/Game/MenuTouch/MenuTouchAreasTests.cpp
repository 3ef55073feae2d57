// The touch areas of every menu screen on each device's screen, as the headless player shows
// them: each area that a player can reach says what it does (a text of the interface language
// inside it, or a picture that carries its word or pictogram), sends a message its receiver
// has, lies wholly on the screen and overlaps no other area of the same screen, on each screen
// as a first launch shows it in either interface language. Frames of the main, model, item and
// level screens in both languages are held against their references.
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
    const char* reference = nullptr;   // its frame's reference at 960 x 640, by language
};

struct Tour
{
    const char* actions;
    bool itemsTap;   // the model screen's item button is tapped at frame 415
    int frames;
    std::vector<Visit> visits;
};

const std::vector<Tour>& Tours()
{
    // Each listing waits for the screen's arrival and for its panels' slides (up to a second).
    static const std::vector<Tour> tours = {
        {"2:AnimateMenuGroups1;270:areas;275:AnimateMenuGroups2;410:areas;490:areas",
         true,
         492,
         {{"main screen", "000000001", 270, "menu-main"}, {"model screen", "100000000", 410, "menu-model"},
          {"item screen", "110000000", 490, "menu-items"}}},
        {"4:AnimateMenuGroups4;270:areas;275:FocusItem2;340:areas;345:FocusItems;420:areas",
         false,
         422,
         {{"level screen", "000100000", 270}, {"world 2", "000110000", 340, "menu-world2"}, {"world 2's records", "000101000", 420}}},
        {"2:AnimateMenuGroups5;270:areas;275:AnimateMenuGroups1;380:AnimateMenuGroups6;510:areas;515:AnimateMenuGroups1;620:AnimateMenuGroups3;"
         "750:areas",
         false,
         752,
         {{"controls screen", "000000100", 270}, {"records screen", "000000010", 510}, {"tips screen", "001000000", 750}}},
    };
    return tours;
}

struct Layout
{
    const char* device;
    const char* size;
    const char* itemsButton;   // the middle of the model screen's item button, in view points
};

const Layout kLayouts[] = {{"iPhone1,2", "480x320", "365 140"},
                           {"iPhone3,1", "960x640", "365 140"},
                           {"iPad2,1", "1024x768", "766 343"},
                           {"iPad3,1", "2048x1536", "766 343"}};

// Every screen of one layout in one language: its touch areas listed and checked, and at 960 x 640
// its frames held against their references.
void CheckTours(const Layout& layout, const char* language)
{
    for (const Tour& tour : Tours())
    {
        SCOPED_TRACE(std::string(layout.size) + " " + language);
        HostTest::TempFolder folder;
        MenuRunOptions options;
        options.device = layout.device;
        options.size = layout.size;
        options.frames = tour.frames;
        options.actions = std::string("1:storedLanguage:") + language + ";1:launchValues;1:RefreshMenuLabels;" + tour.actions;
        if (tour.itemsTap)
            options.input = std::string("415 touch began 0 ") + layout.itemsButton + "\n416 touch ended 0 " + layout.itemsButton + "\n";
        const bool framed = std::string(layout.size) == "960x640";
        if (framed)
        {
            std::vector<int> presents;
            for (const Visit& visit : tour.visits)
                if (visit.reference != nullptr)
                    presents.push_back(visit.frame);
            options.capture = !presents.empty();
            options.captureFrames = CaptureFramesArgument(presents);
        }
        const MenuRun run = RunMenu(folder, options);
        ExpectCleanRun(run);
        const std::vector<Screen> screens = ReadScreens(run.run.output);
        ASSERT_EQ(tour.visits.size(), screens.size()) << run.run.output;
        for (size_t i = 0; i < screens.size(); i++)
        {
            EXPECT_EQ(tour.visits[i].open, screens[i].open) << tour.visits[i].what;
            EXPECT_EQ(layout.size, screens[i].size);
            EXPECT_EQ(language, screens[i].language);
            CheckScreen(screens[i], std::string(tour.visits[i].what) + " at " + layout.size + " in " + language);
            if (framed && tour.visits[i].reference != nullptr)
                ExpectFrameMatches(CapturedFrame(folder.path + "/frames", tour.visits[i].frame), 4,
                                   std::string("../MenuTouch/") + tour.visits[i].reference + "-" + language);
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

// The phone's own screen in both languages: every text in the language shown, and the frames.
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
