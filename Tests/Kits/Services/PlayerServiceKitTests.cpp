// The music-library and cloud-store simulators: their state files against hand-written text,
// damaged files, atomic saving, and the requests in call order.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Kits/Services/StateFileText.h"
#include "Tests/Kits/Host/HostTestSupport.h"

namespace
{
// A read that fails marks the test as failed but lets it go on with whatever text holds, because
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::string Read(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(StateFileText::ReadWholeFile(path, text)) << path;
    return text;
}

// The named type lets a braced list stand as the expected value. The checks wrap it in an extra
// pair of parentheses, since the preprocessor would otherwise split the macro's arguments at the
// commas in the braces.
typedef std::vector<std::string> Lines;
}

TEST(MusicLibraryKit, AHandWrittenFileGivesItsItemsAndPlayState)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/MusicLibrary";
    // A real tab separates the fields, while a tab inside a title is stored as a backslash and a
    // t. The C++ literal doubles the backslashes again, so B\\\\C here is two backslashes in the
    // file and one in the artist's name.
    HostTest::WriteFile(file, "velta-music-library 1\n"
                              "state\t2\n"
                              "current\t1\n"
                              "picker\t1\n"
                              "item\tOne\\tTab\tA\n"
                              "item\tTwo\tB\\\\C\n");
    MusicLibraryKit::Simulator music(file);
    const MusicLibraryKit::State s = music.GetState();
    EXPECT_EQ(MusicLibraryKit::kPaused, s.playbackState);
    EXPECT_EQ(1, s.currentItem);
    EXPECT_TRUE(s.pickerShown);
    ASSERT_EQ(2u, s.items.size());
    EXPECT_EQ("One\tTab", s.items[0].title);
    EXPECT_EQ("B\\C", s.items[1].artist);
    // Written back in the same form.
    EXPECT_TRUE(music.Save());
    EXPECT_EQ(Read(file), MusicLibraryKit::WriteStateText(s));
    // The comparison above would still pass if the writer's form changed, because both sides come
    // from the same writer. This literal pins the bytes themselves.
    EXPECT_EQ("velta-music-library 1\nstate\t2\ncurrent\t1\npicker\t1\nitem\tOne\\tTab\tA\nitem\tTwo\tB\\\\C\n", Read(file));
}

TEST(MusicLibraryKit, RequestsChangeTheSavedStateAndAreLoggedInCallOrder)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/MusicLibrary";
    // The folder is new, so there is no state file to read and the simulator starts from its
    // defaults. The skips below depend on those defaults having three items.
    MusicLibraryKit::Simulator music(file);
    music.ShowMediaPicker();
    music.Play();
    // The current item goes 0, 1, 2 and then back to 0.
    music.SkipToNextItem();
    music.SkipToNextItem();
    music.SkipToNextItem();
    music.Pause();
    EXPECT_EQ((Lines{"ShowMediaPicker", "Play", "SkipToNextItem", "SkipToNextItem", "SkipToNextItem", "Pause"}), music.TakeRequestLog());
    // Taking the log also empties it, which is why the later check expects Stop alone.
    EXPECT_TRUE(music.TakeRequestLog().empty());

    // The state is in the file after every request, with no temporary file left beside it.
    MusicLibraryKit::State saved;
    std::string error;
    ASSERT_TRUE(MusicLibraryKit::ReadStateText(Read(file), saved, error)) << error;
    EXPECT_EQ(MusicLibraryKit::kPaused, saved.playbackState);
    EXPECT_EQ(0, saved.currentItem) << "three skips in three items come back to the first";
    EXPECT_TRUE(saved.pickerShown);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    music.ClosePicker();
    music.Stop();
    EXPECT_FALSE(music.GetState().pickerShown);
    EXPECT_EQ(MusicLibraryKit::kStopped, music.GetState().playbackState);
    EXPECT_EQ((Lines{"Stop"}), music.TakeRequestLog()) << "closing the picker is the person's, not a request";

    // An empty library plays nothing.
    MusicLibraryKit::State empty;
    // The list is cleared by hand so that the case does not depend on what a new State contains.
    empty.items.clear();
    music.SetState(empty);
    music.Play();
    // With no items there is no count to wrap around, so the index has to stay at 0 and Play has
    // to leave the state stopped.
    music.SkipToNextItem();
    EXPECT_EQ(MusicLibraryKit::kStopped, music.GetState().playbackState);
    EXPECT_EQ(0, music.GetState().currentItem);
}

TEST(CloudStoreKit, AHandWrittenFileGivesItsValuesExactly)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/CloudStore";
    HostTest::WriteFile(file, "velta-cloud-store 1\n"
                              "available\t0\n"
                              "value\tlevel 1\\t2\t0.10000000000000001\n"
                              "value\tcount\t-40\n");
    CloudStoreKit::Simulator cloud(file);
    EXPECT_FALSE(cloud.IsAvailable());
    // Seventeen significant digits are enough to bring a double back exactly, so
    // 0.10000000000000001 parses to the same value as the literal 0.1 and needs no tolerance.
    EXPECT_EQ(0.1, cloud.DoubleForKey("level 1\t2"));
    EXPECT_EQ(-40.0, cloud.DoubleForKey("count"));
    EXPECT_TRUE(cloud.Save());
    // The input lists "level 1" first and the output lists "count" first: saving does not keep the
    // order of the lines read. Whole numbers are written without a decimal part.
    EXPECT_EQ("velta-cloud-store 1\navailable\t0\nvalue\tcount\t-40\nvalue\tlevel 1\\t2\t0.10000000000000001\n", Read(file));
}

TEST(CloudStoreKit, ValuesAreSavedAtOnceAndRequestsLoggedInOrder)
{
    HostTest::TempFolder folder;
    const std::string file = folder.path + "/CloudStore";
    {
        // The inner scope destroys this simulator before the next one opens the file, so the
        // values found later can come from the file alone.
        CloudStoreKit::Simulator cloud(file);
        EXPECT_TRUE(cloud.IsAvailable());
        // An absent key reads as 0 rather than as an error, and the question is still logged.
        EXPECT_EQ(0.0, cloud.DoubleForKey("absent"));
        cloud.SetDouble("best", 40.0);
        cloud.SetDouble("rate", 0.1);
        cloud.RemoveObjectForKey("absent");
        cloud.RemoveObjectForKey("rate");
        // Queries and a removal that finds nothing are logged like the changes. Numbers appear
        // with up to 17 digits, so 40 stays short and 0.1 does not.
        EXPECT_EQ((Lines{"IsAvailable", "DoubleForKey absent", "SetDouble best 40", "SetDouble rate 0.10000000000000001",
                         "RemoveObjectForKey absent", "RemoveObjectForKey rate"}),
                  cloud.TakeRequestLog());
    }
    // A new simulator over the same file (the next run) reads what the last one left.
    CloudStoreKit::Simulator next(file);
    EXPECT_EQ(40.0, next.DoubleForKey("best"));
    // One value is left: "rate" was removed, and reading or removing "absent" did not create an
    // entry.
    EXPECT_EQ(1u, next.GetState().values.size());
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// Each damaged file is reported once on standard error and gives the default state.
TEST(PlayerServiceKits, ADamagedStateFileIsReportedOnceAndGivesTheDefaultState)
{
    // The kit name picks the simulator, with "music" taking the first branch below and other names
    // the cloud one. The text is the whole content of the file.
    struct Case
    {
        const char* kit;
        const char* text;
    };
    // Some texts are nearly right on purpose. The C library's number parsers accept a leading
    // space or plus sign, and strtod reads 0x1p3 as 8, so a reader that relied on them alone would
    // let these through. A file that exists but is empty counts as damaged too.
    const Case cases[] = {
        {"music", "velta-music-library 1\nstate\t3\n"},                 // no such play state
        {"music", "velta-music-library 1\ncurrent\t2\nitem\tA\tB\n"},   // the current item is not in the list
        {"music", "velta-music-library 1\nitem\tA\n"},                  // a field is missing
        {"music", "velta-music-library 1\npicker\t1"},                  // cut off in its last line
        {"music", "velta-cloud-store 1\n"},                             // another kit's file
        {"cloud", "velta-cloud-store 1\nvalue\tk\tnan\n"},              // not a finite number
        {"cloud", "velta-cloud-store 1\nvalue\tk\\x\t1\n"},             // an unknown escape
        {"cloud", "velta-cloud-store 1\navailable\tyes\n"},
        // Numbers only in the decimal forms the writer makes.
        {"music", "velta-music-library 1\nstate\t 1\n"},
        {"music", "velta-music-library 1\nstate\t+1\n"},
        {"cloud", "velta-cloud-store 1\nvalue\tk\t 1\n"},
        {"cloud", "velta-cloud-store 1\nvalue\tk\t0x1p3\n"},
        {"cloud", ""},
    };
    for (const Case& c : cases)
    {
        HostTest::TempFolder folder;
        const std::string file = folder.path + "/state";
        HostTest::WriteFile(file, c.text);
        // The capture starts before the simulator exists and ends after it is destroyed, so a
        // report from anywhere in its life is counted. The checks in between are EXPECTs, because
        // an early return from an ASSERT would leave the capture running.
        testing::internal::CaptureStderr();
        std::string kit = c.kit;
        if (kit == "music")
        {
            MusicLibraryKit::Simulator music(file);
            const MusicLibraryKit::State s = music.GetState();
            // Nothing from the valid lines may survive. The second case holds one good item line,
            // yet the three default items are expected, and the cut-off case sets the picker,
            // which must still be hidden.
            EXPECT_EQ(3u, s.items.size()) << c.text;
            EXPECT_EQ(MusicLibraryKit::kStopped, s.playbackState) << c.text;
            EXPECT_FALSE(s.pickerShown) << c.text;
        }
        else
        {
            CloudStoreKit::Simulator cloud(file);
            EXPECT_TRUE(cloud.GetState().available) << c.text;
            EXPECT_TRUE(cloud.GetState().values.empty()) << c.text;
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        size_t count = 0;
        // Counting the matches catches a report that is missing as well as one that is repeated.
        for (size_t at = printed.find("is refused"); at != std::string::npos; at = printed.find("is refused", at + 1))
            count++;
        EXPECT_EQ(1u, count) << c.text << "\n" << printed;
        EXPECT_NE(std::string::npos, printed.find(file)) << printed;
    }
}
