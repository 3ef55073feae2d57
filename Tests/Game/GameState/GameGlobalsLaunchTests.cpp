// The shared game state filled at launch, seen from outside: the built player runs the game's
// first scene headless with a preference store seeded under its --home folder, a chosen --device
// and --size and a system language from the environment. A probe added to a copy of the game's
// content logs every class-wide variable of GameGlobals once the scene is awake; the store the
// player wrote at exit is read back here. One row per rule.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Game/GameState/GameTestSupport.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"

namespace fs = std::filesystem;

namespace
{
// The probe logs every variable and the quality level from the first scene.
GameProbeData& Probe()
{
    // Built at the first call and then shared by the tests of this process, so the content is
    // prepared once. Its error text has to be checked before its data is used, which RunRows and
    // the tests that launch on their own do first.
    static GameProbeData probe("Tests/Game/GameState/Probes/GlobalsProbe.cs", "GameProbes", GameLiteral("firstSceneName"), "GlobalsProbe");
    return probe;
}

// A stored value: a float, or a text where text is set.
struct Stored
{
    // The real key, already looked up. F and S take a role name and pass it through GameLiteral,
    // while availability keys are composed and put in directly.
    std::string key;
    float number = 0;
    bool isText = false;
    std::string text;
};
Stored F(const std::string& role, float value) { return {GameLiteral(role), value, false, ""}; }
Stored S(const std::string& role, const std::string& value) { return {GameLiteral(role), 0, true, value}; }
// An item's availability key ("modelAvailabilityPrefix", 5 -> the key that locks model 5).
std::string AvailabilityKey(const std::string& prefixRole, int item)
{
    // The number goes between the two looked-up parts without padding, so item 5 gives prefix,
    // "5", suffix.
    return GameLiteral(prefixRole) + std::to_string(item) + GameLiteral("availabilitySuffix");
}

// The defaults describe a first launch with no store file at all. A test sets just the fields that
// differ from that.
struct Launch
{
    std::string device = "iPhone3,1";   // a generation of neither high-detail kind
    std::string size;                   // the device's own when empty
    // The system language given to the player. "fr" leads to the game's default language, "de" to
    // the alternative one.
    std::string language = "fr";
    std::vector<Stored> store;
    // Takes precedence over store when both are set.
    std::string storeFile;   // raw bytes of the store file in place of a seeded store
    // Turns on the probe's second phase, whose lines are logged under "reentry" beside those of
    // "launch".
    bool reenter = false;
};

// What one run leaves behind. The store file lies in the caller's folder, so that folder has to
// outlive the reading of it.
struct LaunchResult
{
    PlayerProcessResult run;
    std::string storePath;
    // The probe's lines by phase, then variable.
    std::map<std::string, std::map<std::string, std::string>> phases;
    // A missing phase or variable comes back as a readable text instead of an empty one. A
    // comparison then fails and shows which line the probe did not log.
    std::string Var(const std::string& name, const std::string& phase = "launch") const
    {
        auto in = phases.find(phase);
        if (in == phases.end())
            return "<no " + phase + " lines>";
        auto it = in->second.find(name);
        return it != in->second.end() ? it->second : "<no line for " + name + ">";
    }
};

// Seeding, the player's --home and reading back have to agree on this place below the home folder.
std::string StorePath(const std::string& home) { return home + "/Library/Preferences/prefs"; }

// Works on the static PlayerPrefs of the test process, so the order matters: choose the file,
// clear it, set the values, write them out, then let go of the file.
void WriteStore(const std::string& path, const std::vector<Stored>& values)
{
    // Has to come before DeleteAll, which would otherwise clear whichever store was in use until
    // now.
    PlayerPrefs::Reload(path);
    PlayerPrefs::DeleteAll();
    for (const Stored& value : values)
    {
        if (value.isText)
            PlayerPrefs::SetString(value.key, value.text);
        else
            PlayerPrefs::SetFloat(value.key, value.number);
    }
    // The values have to reach the file before the next call leaves this store, since the player
    // is another process and sees just the file.
    PlayerPrefs::Sync();
    PlayerPrefs::Reload();
}

// Prepares the home folder, starts the player and sorts the probe's lines into result.phases. It
// asserts nothing itself: the caller has to check run.status before relying on the variables.
LaunchResult RunLaunch(HostTest::TempFolder& folder, const Launch& launch)
{
    LaunchResult result;
    const std::string home = folder.path + "/home";
    result.storePath = StorePath(home);
    // Does nothing when the folders exist already, so a test may create them and place a store
    // there before calling RunLaunch.
    fs::create_directories(fs::path(result.storePath).parent_path());
    // With neither raw bytes nor values given, no file is touched. That means a first launch in a
    // new folder, and a launch on the existing store where the caller has put one.
    if (!launch.storeFile.empty())
        HostTest::WriteFile(result.storePath, launch.storeFile);
    else if (!launch.store.empty())
        WriteStore(result.storePath, launch.store);
    // The paths and the device name are quoted as they become part of one command line. The size
    // is added unquoted below, so it has to stay a plain text such as 1024x768.
    std::string arguments = "--data " + QuoteArgument(Probe().data) + " --frames 12 --home " + QuoteArgument(home) +
                            " --device " + QuoteArgument(launch.device);
    // Without --size the player takes the screen of the chosen device.
    if (!launch.size.empty())
        arguments += " --size " + launch.size;
    // Each assignment ends with a space to keep it apart from what follows, as in "LANGUAGE=fr
    // GLOBALS_PROBE_REENTER=1 ".
    const std::string prefix = "LANGUAGE=" + launch.language + " " + (launch.reenter ? "GLOBALS_PROBE_REENTER=1 " : "");
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH, arguments, prefix);
    std::istringstream lines(result.run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        // The marker may stand anywhere in the line, so text printed in front of it does no harm.
        // Other output of the player is skipped.
        const size_t at = line.find("GlobalsProbe ");
        if (at == std::string::npos)
            continue;
        // 13 is the length of "GlobalsProbe " with its space and has to change with the marker.
        // "GlobalsProbe launch tiltCalibration 2.2" leaves the phase "launch", the name
        // "tiltCalibration" and the value "2.2".
        std::istringstream fields(line.substr(at + 13));
        std::string phase, name, value;
        fields >> phase >> name;
        // Takes the rest of the line rather than one word, so a value with spaces stays whole. The
        // separating space is still in front and is removed next; an empty value stays empty.
        std::getline(fields, value);
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        // If the probe logs a variable twice in one phase, the later line wins.
        result.phases[phase][name] = value;
    }
    return result;
}

// What a row expects: variables by the probe's text, stored values afterwards (a float, a
// text, or nothing under the key).
struct StoredAfter
{
    std::string key;
    float number = 0;
    bool isText = false;
    std::string text;
    // Checked first by ExpectStored; the number and the text are ignored when it is set.
    bool absent = false;
};
// The number is later compared exactly, without a tolerance, so it has to be the same float the
// game stores.
StoredAfter Has(const std::string& role, float value) { return {GameLiteral(role), value, false, "", false}; }
StoredAfter HasText(const std::string& role, const std::string& value) { return {GameLiteral(role), 0, true, value, false}; }
StoredAfter Lacks(const std::string& role) { return {GameLiteral(role), 0, false, "", true}; }

// One launch and what it must lead to. Only the variables and keys listed are compared, so an
// empty list checks nothing.
struct Row
{
    // A bare pointer that is not copied, so it has to point to text that outlives the row, such as
    // a literal.
    const char* rule;
    Launch launch;
    std::vector<std::pair<std::string, std::string>> vars;
    std::vector<StoredAfter> stored;
};

// Reads the store in the test process after the player has ended. The rule goes into each failure
// message to tell the rows apart.
void ExpectStored(const std::string& path, const std::vector<StoredAfter>& expected, const std::string& rule)
{
    // The file was written by another process, so it has to be loaded anew; values held from the
    // seeding would show the state before the launch.
    PlayerPrefs::Reload(path);
    for (const StoredAfter& after : expected)
    {
        // The fallback values are chosen to fail: NAN equals no number, so a missing key cannot
        // pass as an expected 0, and "<not a text>" matches no expected text.
        if (after.absent)
            EXPECT_FALSE(PlayerPrefs::HasKey(after.key)) << rule << ": " << after.key;
        else if (after.isText)
            EXPECT_EQ(after.text, PlayerPrefs::GetString(after.key, "<not a text>")) << rule << ": " << after.key;
        else
            EXPECT_EQ(after.number, PlayerPrefs::GetFloat(after.key, NAN)) << rule << ": " << after.key;
    }
    PlayerPrefs::Reload();
}

// A failed comparison lets the remaining rows run, while a player that ends with another status
// than 0 stops the list at that row. The assertions leave this function only, so code after a call
// to it would still run.
void RunRows(const std::vector<Row>& rows)
{
    ASSERT_EQ("", Probe().error);
    for (const Row& row : rows)
    {
        // A new folder for each row, so no store written by one launch is found by the next.
        HostTest::TempFolder folder;
        const LaunchResult result = RunLaunch(folder, row.launch);
        ASSERT_EQ(0, result.run.status) << row.rule << "\n" << result.run.output;
        for (const auto& var : row.vars)
            EXPECT_EQ(var.second, result.Var(var.first)) << row.rule << ": " << var.first << "\n" << result.run.output;
        ExpectStored(result.storePath, row.stored, row.rule);
    }
}

// Every variable and stored value of a first launch on an ordinary device.
std::vector<std::pair<std::string, std::string>> FirstLaunchVars()
{
    // The values are the probe's texts and are compared as such: "True" with a capital, "1" and
    // not "1.0", "null" for a text that is not set. Of the values from 98 on only a few are
    // listed; FirstLaunchStore covers the whole range through the stored keys.
    return {{"languageName", GameLiteral("defaultLanguageName")},
            {"servicesIdPrefix", GameLiteral("servicesIdPrefixText")},
            {"extraForceFactor", "1.065"},
            {"thrustFactor", "1.065"},
            {"value16", "5.5"},
            {"value17", "75"},
            {"value18", "75"},
            {"value19", "65"},
            {"deviceLayoutValue", "1"},
            {"highDetailDevice", "False"},
            {"largeScreenDevice", "False"},
            {"qualityLevel", "6"},
            {"soundSetting", "1"},
            {"musicSetting", "1"},
            {"musicSourceSetting", "2"},
            {"controlSetting", "1"},
            {"controlSettingFlag", "True"},
            {"controlSetting2", "1"},
            {"tiltCalibration", "2.2"},
            {"tiltCalibrationDefault", "0.6"},
            {"optionValue1", "1"},
            {"optionOn1", "True"},
            {"optionValue2", "1"},
            {"optionOn2", "True"},
            {"optionValue3", "1"},
            {"optionOn3", "True"},
            {"optionValue4", "1"},
            {"optionOn4", "True"},
            {"selectedModelIndex", "1"},
            {"selectedModelName", GameLiteral("modelNamePrefix") + "1"},
            {"selectedSkinIndex", "1"},
            {"selectedSkinName", GameLiteral("skinNamePrefix") + "1"},
            {"selectedPage", "1"},
            {"paused", "False"},
            {"flag40", "False"},
            {"flag79", "False"},
            {"savedValue90", "13"},
            {"savedValue91", "12"},
            {"savedValue92", "1"},
            {"savedValue93", "5"},
            {"savedValue94", "7"},
            {"savedValue95", "8"},
            {"savedValue96", "2"},
            {"savedValue97", "14"},
            {"savedValue98", "1"},
            {"savedValue107", "1"},
            {"savedValue108", "1"},
            {"savedValue121", "1"},
            {"nextSceneName", "null"},
            {"runEnded", "False"}};
}

std::vector<StoredAfter> FirstLaunchStore()
{
    // The indexes of the chosen model and skin are written at a first launch, but not their names.
    // The name keys appear once a locked choice has been replaced.
    std::vector<StoredAfter> stored = {HasText("languageKey", GameLiteral("defaultLanguageName")),
                                       Has("progressLevelKey", 1),
                                       Has("soundKey", 1),
                                       Has("musicKey", 1),
                                       Has("controlKey", 1),
                                       Has("control2Key", 1),
                                       Has("tiltKey", 2.2f),
                                       Has("option1Key", 1),
                                       Has("option2Key", 1),
                                       Has("option3Key", 1),
                                       Has("option4Key", 1),
                                       Has("modelIndexKey", 1),
                                       Has("skinIndexKey", 1),
                                       Lacks("modelNameKey"),
                                       Lacks("skinNameKey")};
    // Defaults of the slots 90 to 97, in order: slot 91 takes slots[1], which is 12. The 98 in the
    // loop has to match the eight entries, or the array would be read past its end; from 98 to 121
    // the expected value is 1.
    const float slots[] = {13, 12, 1, 5, 7, 8, 2, 14};
    for (int slot = 90; slot <= 121; slot++)
        stored.push_back(Has("savedValue" + std::to_string(slot) + "Key", slot < 98 ? slots[slot - 90] : 1));
    return stored;
}

// Both rows share the same expected lists: a store file that cannot be read has to end exactly
// like no store, with the defaults written over it.
TEST(GameGlobalsLaunch, AFirstLaunchFillsEveryVariableAndWritesTheDefaults)
{
    Launch damaged;
    // Given as raw bytes because WriteStore would produce a well-formed store.
    damaged.storeFile = "VPRF, but not a preference store";
    RunRows({{"empty store", Launch(), FirstLaunchVars(), FirstLaunchStore()},
             {"unreadable store file", damaged, FirstLaunchVars(), FirstLaunchStore()}});
}

TEST(GameGlobalsLaunch, TheLanguageIsTheAlternativeOneOrTheDefault)
{
    const std::string other = GameLiteral("defaultLanguageName"), alternative = GameLiteral("alternativeLanguageName");
    Launch germanSystem;
    germanSystem.language = "de";
    // The system language is still "fr" here, so the alternative language can come only from the
    // store.
    Launch storedAlternative;
    storedAlternative.store = {S("languageKey", alternative)};
    Launch storedOther;
    // The system language would give the alternative one, yet the default is expected: a stored
    // text that is not the alternative decides the outcome, and the system language is not asked.
    storedOther.language = "de";
    storedOther.store = {S("languageKey", "Klingon")};
    RunRows({{"another system language", Launch(), {{"languageName", other}}, {HasText("languageKey", other)}},
             {"the alternative system language", germanSystem, {{"languageName", alternative}}, {HasText("languageKey", alternative)}},
             {"a stored alternative stays", storedAlternative, {{"languageName", alternative}}, {HasText("languageKey", alternative)}},
             {"another stored text is replaced", storedOther, {{"languageName", other}}, {HasText("languageKey", other)}}});
}

TEST(GameGlobalsLaunch, ProgressHasAFloorOfOneAndScalesTheForces)
{
    std::vector<Row> rows;
    // Each entry is the stored progress, the factor as text and the progress stored afterwards.
    // Both factors fit 1 + 0.065 * progress: 0.5 is raised to 1 and gives 1.065, 10 gives 1.65.
    for (const auto& c : std::vector<std::pair<float, std::pair<const char*, float>>>{{0.5f, {"1.065", 1}}, {10, {"1.65", 10}}})
    {
        Launch launch;
        launch.store = {F("progressLevelKey", c.first)};
        rows.push_back({"stored progress",
                        launch,
                        {{"extraForceFactor", c.second.first}, {"thrustFactor", c.second.first}},
                        {Has("progressLevelKey", c.second.second)}});
    }
    RunRows(rows);
}

// One stored setting per row and what it becomes, on the device given.
struct SettingCase
{
    const char* device;
    // 0 stands for no stored value, see SettingRows.
    float stored;
    std::vector<std::pair<std::string, std::string>> vars;
    // Expected under the same key that was seeded, so a corrected value has to reach the store as
    // well as the variable.
    float storedAfter;
};

// Turns the cases of one setting into rows for RunRows. The rows share the rule text, so the
// variable, the key and the player's output in a failure message tell which case it was.
std::vector<Row> SettingRows(const char* rule, const std::string& keyRole, const std::vector<SettingCase>& cases)
{
    std::vector<Row> rows;
    for (const SettingCase& c : cases)
    {
        Launch launch;
        launch.device = c.device;
        // A case with 0 leaves the store empty and so shows the default. A key that really holds 0
        // cannot be expressed this way.
        if (c.stored != 0)
            launch.store = {F(keyRole, c.stored)};
        rows.push_back({rule, launch, c.vars, {Has(keyRole, c.storedAfter)}});
    }
    return rows;
}

// The same device as the default of Launch. The two below are the high-detail kinds, which differ
// from each other in the quality level.
const char* const kOrdinary = "iPhone3,1";
const char* const kGenerationA = "iPhone4,1";
const char* const kGenerationB = "iPad3,1";

// Only a stored 2 keeps the sound off. No value, 1 and the out-of-range 3 all end as 1, in the
// variable and in the store.
TEST(GameGlobalsLaunch, SoundIsOnUnlessStoredOffAndIsWrittenEveryLaunch)
{
    RunRows(SettingRows("sound", "soundKey",
                        {{kOrdinary, 2, {{"soundSetting", "2"}}, 2},
                         {kOrdinary, 0, {{"soundSetting", "1"}}, 1},
                         {kOrdinary, 1, {{"soundSetting", "1"}}, 1},
                         {kOrdinary, 3, {{"soundSetting", "1"}}, 1}}));
}

// A stored 3 is never kept: it becomes 1 on the ordinary device and 2 on generation A. Generation
// A also turns a stored 1 into 2, so a value that is valid on one device is rewritten on the
// other.
TEST(GameGlobalsLaunch, MusicNeverRestoresTheDeviceLibraryAndDefaultsByGeneration)
{
    RunRows(SettingRows("music", "musicKey",
                        {{kOrdinary, 2, {{"musicSetting", "2"}, {"musicSourceSetting", "2"}}, 2},
                         {kOrdinary, 3, {{"musicSetting", "1"}}, 1},
                         {kOrdinary, 0, {{"musicSetting", "1"}}, 1},
                         {kOrdinary, 1, {{"musicSetting", "1"}}, 1},
                         {kGenerationA, 1, {{"musicSetting", "2"}}, 2},
                         {kGenerationA, 3, {{"musicSetting", "2"}}, 2},
                         {kGenerationA, 0, {{"musicSetting", "2"}}, 2},
                         {kGenerationA, 2, {{"musicSetting", "2"}, {"musicSourceSetting", "2"}}, 2}}));
}

TEST(GameGlobalsLaunch, ControlSchemesAreKeptOrResetToOne)
{
    // 1, 2 and 3 are kept, and the flag is True for scheme 1 alone. No value, 4 and -1 fall back
    // to 1, which sets the flag again.
    std::vector<Row> rows = SettingRows("control", "controlKey",
                                        {{kOrdinary, 1, {{"controlSetting", "1"}, {"controlSettingFlag", "True"}}, 1},
                                         {kOrdinary, 2, {{"controlSetting", "2"}, {"controlSettingFlag", "False"}}, 2},
                                         {kOrdinary, 3, {{"controlSetting", "3"}, {"controlSettingFlag", "False"}}, 3},
                                         {kOrdinary, 0, {{"controlSetting", "1"}, {"controlSettingFlag", "True"}}, 1},
                                         {kOrdinary, 4, {{"controlSetting", "1"}, {"controlSettingFlag", "True"}}, 1},
                                         {kOrdinary, -1, {{"controlSetting", "1"}, {"controlSettingFlag", "True"}}, 1}});
    // The second control accepts just 1 and 2, so the 3 that the first one keeps is reset here.
    // The rows are joined to the first list and run with it.
    for (Row& row : SettingRows("second control", "control2Key",
                                {{kOrdinary, 1, {{"controlSetting2", "1"}}, 1},
                                 {kOrdinary, 2, {{"controlSetting2", "2"}}, 2},
                                 {kOrdinary, 3, {{"controlSetting2", "1"}}, 1},
                                 {kOrdinary, 0, {{"controlSetting2", "1"}}, 1}}))
        rows.push_back(row);
    RunRows(rows);
}

TEST(GameGlobalsLaunch, TiltOutsideItsRangeBecomesTheDefaultAndInsideStaysInTheStore)
{
    // 0.5 and 4.0 lie outside and are replaced by 2.2 in both places. 0.6 and 3.8 lie inside: the
    // store keeps them, while the variable is expected to read 0 after the launch. The cases
    // bracket the limits between 0.5 and 0.6 and between 3.8 and 4.0.
    RunRows(SettingRows("tilt", "tiltKey",
                        {{kOrdinary, 0.5f, {{"tiltCalibration", "2.2"}}, 2.2f},
                         {kOrdinary, 4.0f, {{"tiltCalibration", "2.2"}}, 2.2f},
                         {kOrdinary, 0.6f, {{"tiltCalibration", "0"}}, 0.6f},
                         {kOrdinary, 3.8f, {{"tiltCalibration", "0"}}, 3.8f}}));
}

TEST(GameGlobalsLaunch, OptionsAreReadEachFromItsOwnKey)
{
    Launch twoOff;
    // 2 means off. Options 2 and 4 hold different values, so reading one from the other's key
    // would show. Options 1 and 3 are not stored and have to come up as 1.
    twoOff.store = {F("option4Key", 1), F("option2Key", 2)};
    Launch bothOff;
    // Here option 1 is the only one on, which tells its key apart from that of option 3.
    bothOff.store = {F("option4Key", 2), F("option2Key", 2), F("option1Key", 1), F("option3Key", 2)};
    RunRows({{"option 2 off, option 4 on",
              twoOff,
              {{"optionValue2", "2"}, {"optionOn2", "False"}, {"optionValue4", "1"}, {"optionOn4", "True"}, {"optionOn1", "True"}},
              {Has("option2Key", 2), Has("option4Key", 1), Has("option1Key", 1), Has("option3Key", 1)}},
             {"options 2 and 4 off",
              bothOff,
              {{"optionOn2", "False"}, {"optionOn4", "False"}, {"optionOn1", "True"}, {"optionValue3", "2"}, {"optionOn3", "False"}},
              {Has("option2Key", 2), Has("option4Key", 2), Has("option3Key", 2)}}});
}

TEST(GameGlobalsLaunch, UnlocksAndSlotsKeepValidValuesAndFallBackToTheirDefaults)
{
    Launch launch;
    // The neighbours 99 and 120 are left out of the store, so their 1 shows that the 2 of 98 and
    // 121 does not spill over. Slots 91 and 97 have the defaults 12 and 14, so reading 6 and 3
    // proves the stored items were kept.
    launch.store = {F("savedValue98Key", 2), F("savedValue108Key", 2), F("savedValue121Key", 2),
                    F("savedValue90Key", 4), F("savedValue91Key", 6),  F("savedValue97Key", 3)};
    // Locks item 4, the one stored in slot 90. That slot therefore returns to its default 13, and
    // the store is corrected with it.
    launch.store.push_back({AvailabilityKey("slotItemAvailabilityPrefix", 4), 1, false, ""});
    RunRows({{"unlocks and slots",
              launch,
              {{"savedValue98", "2"},
               {"savedValue99", "1"},
               {"savedValue108", "2"},
               {"savedValue121", "2"},
               {"savedValue120", "1"},
               {"savedValue90", "13"},
               {"savedValue91", "6"},
               {"savedValue92", "1"},
               {"savedValue97", "3"}},
              {Has("savedValue98Key", 2), Has("savedValue99Key", 1), Has("savedValue121Key", 2), Has("savedValue90Key", 13),
               Has("savedValue91Key", 6), Has("savedValue96Key", 2), Has("savedValue97Key", 3)}}});
}

TEST(GameGlobalsLaunch, TheSelectedModelAndSkinFallBackToItemOneWhenLockedOrNamingNoItem)
{
    const std::string model = GameLiteral("modelNamePrefix"), skin = GameLiteral("skinNamePrefix");
    // Model 8 is the last; skin 13 is one of the skins a level's reward unlocks: it stays chosen
    // once open (2 under its lock key, which the launch fills with 1, locked, while it is absent).
    Launch last;
    last.store = {F("modelIndexKey", 8), F("skinIndexKey", 13)};
    last.store.push_back({AvailabilityKey("skinAvailabilityPrefix", 13), 2, false, ""});
    Launch locked;
    // Both numbers name existing items; the 1 under their lock keys alone makes the launch reject
    // them. This is the row where the default names are also written to the name keys.
    locked.store = {F("modelIndexKey", 5), F("skinIndexKey", 7)};
    locked.store.push_back({AvailabilityKey("modelAvailabilityPrefix", 5), 1, false, ""});
    locked.store.push_back({AvailabilityKey("skinAvailabilityPrefix", 7), 1, false, ""});
    // Numbers past the last item (8 models, 14 skins) or between two name no resource.
    Launch pastTheLast;
    pastTheLast.store = {F("modelIndexKey", 9), F("skinIndexKey", 15)};
    Launch between;
    // Indexes are stored as floats, so a fraction is possible. 2.5 is not rounded to model 2 or 3
    // but falls back to item 1, as does 13.5 for the skin.
    between.store = {F("modelIndexKey", 2.5f), F("skinIndexKey", 13.5f)};
    const std::string defaultModel = GameLiteral("defaultModelName"), defaultSkin = GameLiteral("defaultSkinName");
    // Shared by the two rows whose number names no item. Unlike the locked row, the name is the
    // prefix with "1", and the name keys stay absent.
    const std::vector<std::pair<std::string, std::string>> itemOne = {
        {"selectedModelIndex", "1"}, {"selectedModelName", model + "1"}, {"selectedSkinIndex", "1"}, {"selectedSkinName", skin + "1"}};
    const std::vector<StoredAfter> itemOneStored = {Has("modelIndexKey", 1), Has("skinIndexKey", 1), Lacks("modelNameKey"), Lacks("skinNameKey")};
    RunRows(
        {{"model 8 and skin 13",
          last,
          {{"selectedModelIndex", "8"},
           {"selectedModelName", model + "8"},
           {"selectedSkinIndex", "13"},
           {"selectedSkinName", skin + "13"}},
          {Has("modelIndexKey", 8), Has("skinIndexKey", 13), Lacks("modelNameKey"), Lacks("skinNameKey")}},
         {"locked items",
          locked,
          {{"selectedModelIndex", "1"}, {"selectedModelName", defaultModel}, {"selectedSkinIndex", "1"}, {"selectedSkinName", defaultSkin}},
          {Has("modelIndexKey", 1), HasText("modelNameKey", defaultModel), Has("skinIndexKey", 1), HasText("skinNameKey", defaultSkin)}},
         {"past the last items", pastTheLast, itemOne, itemOneStored},
         {"between two items", between, itemOne, itemOneStored}});
}

// The player wakes the first scene in the game's landscape start orientation, so the screen is
// held wide: a 4:3 one (1024x768, the tablet's own 2048x1536) takes level 6 on every generation.
TEST(GameGlobalsLaunch, TheScreenAndTheDeviceGenerationChooseLayoutAndQuality)
{
    struct Case
    {
        const char* device;
        const char* size;
        // Kept as the texts the probe prints, in the order in which the rows below pair them with
        // the variables.
        const char *large, *highDetail, *layout, *quality;
    };
    // An empty size means the device's own screen. The large flag follows the screen, while high
    // detail and the layout value follow the device. Quality needs both: generation B gets 8 at
    // 1136x640 but 6 on its own large screen, and the ordinary device gets 6 either way.
    const Case cases[] = {
        {kOrdinary, "1024x768", "True", "False", "1", "6"},       {kOrdinary, "", "False", "False", "1", "6"},
        {kGenerationA, "", "False", "True", "0.75", "9"},         {kGenerationA, "1024x768", "True", "True", "0.75", "6"},
        {kGenerationB, "1136x640", "False", "True", "0.75", "8"}, {kGenerationB, "", "True", "True", "0.75", "6"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
    {
        Launch launch;
        launch.device = c.device;
        launch.size = c.size;
        // The device name serves as the rule text; it points to a literal and so stays valid after
        // the loop. The empty last list means that no stored value is checked.
        rows.push_back({c.device,
                        launch,
                        {{"largeScreenDevice", c.large},
                         {"highDetailDevice", c.highDetail},
                         {"deviceLayoutValue", c.layout},
                         {"qualityLevel", c.quality}},
                        {}});
    }
    RunRows(rows);
}

TEST(GameGlobalsLaunch, StoredValuesOfTheWrongKindOrRangeTakeTheInvalidValueRule)
{
    Launch launch;
    // Texts stand where numbers belong, and numbers lie outside their range. Each ends as the
    // default that a missing key would give, and is read back as a float, so the stored text has
    // to be replaced and not just ignored.
    launch.store = {S("soundKey", "loud"),  S("tiltKey", "steep"),     F("controlKey", -1),
                    F("modelIndexKey", -3), S("savedValue92Key", "x"), F("savedValue100Key", 5)};
    RunRows({{"wrong kinds and ranges",
              launch,
              {{"soundSetting", "1"},
               {"tiltCalibration", "2.2"},
               {"controlSetting", "1"},
               {"controlSettingFlag", "True"},
               {"selectedModelIndex", "1"},
               {"savedValue92", "1"},
               {"savedValue100", "1"}},
              {Has("soundKey", 1), Has("tiltKey", 2.2f), Has("controlKey", 1), Has("modelIndexKey", 1), Has("savedValue92Key", 1),
               Has("savedValue100Key", 1)}}});
}

// Seeds the store itself instead of through RunLaunch, because it needs the file's content from
// before the launch.
TEST(GameGlobalsLaunch, AStoreOfValidValuesIsUnchangedByTheLaunch)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    Launch launch;
    // Every value has to be one the launch accepts, and most differ from the default, so a reset
    // would show. The music value 1 is valid because the launch uses the ordinary device;
    // generation A would rewrite it to 2.
    launch.store = {S("languageKey", GameLiteral("alternativeLanguageName")),
                    F("progressLevelKey", 3),
                    F("soundKey", 2),
                    F("musicKey", 1),
                    F("controlKey", 3),
                    F("control2Key", 2),
                    F("tiltKey", 1.5f),
                    F("option1Key", 2),
                    F("option2Key", 1),
                    F("option3Key", 2),
                    F("option4Key", 1),
                    F("modelIndexKey", 4),
                    F("skinIndexKey", 6)};
    // 3 for the item slots 90 to 97 and 2 for the values from 98 on, none of them the first-launch
    // default.
    for (int slot = 90; slot <= 121; slot++)
        launch.store.push_back(F("savedValue" + std::to_string(slot) + "Key", slot < 98 ? 3 : 2));
    // Has to be the same "/home" below the folder that RunLaunch builds, or the player would start
    // with an empty store.
    const std::string path = StorePath(folder.path + "/home");
    fs::create_directories(fs::path(path).parent_path());
    WriteStore(path, launch.store);
    const std::string before = ReadWholeText(path);
    // With an empty list RunLaunch leaves the existing file alone, so the player starts on exactly
    // the content read above.
    launch.store.clear();
    const LaunchResult result = RunLaunch(folder, launch);
    ASSERT_EQ(0, result.run.status) << result.run.output;
    // Proves that the seeded store was really read, as the default would be 1. A player that never
    // opened the file would also leave it unchanged.
    EXPECT_EQ("2", result.Var("soundSetting")) << result.run.output;
    // The engine keeps its own values in the same store (quality level, screen); the game's are
    // as they were, and no other was added.
    PlayerPrefs::Reload(path);
    for (const char* engineKey : {QualitySettings::kPreferenceKey, "Screenmanager Is Fullscreen mode", "Screenmanager Resolution Height",
                                  "Screenmanager Resolution Width"})
        PlayerPrefs::DeleteKey(engineKey);
    // The removed keys have to be gone from the file itself, since the comparison below reads the
    // file and not PlayerPrefs.
    PlayerPrefs::Sync();
    PlayerPrefs::Reload();
    // Compares the whole content, so a changed value and an additional key are both found without
    // listing the keys. It relies on equal values being written in the same form each time.
    EXPECT_EQ(before, ReadWholeText(path));
}

// One run of the player covers both phases, the first launch and the return to the first scene. If
// the probe never gets to the second, Var answers "<no reentry lines>" and the comparisons fail.
TEST(GameGlobalsLaunch, ReenteringTheFirstSceneChangesAndWritesNothing)
{
    ASSERT_EQ("", Probe().error);
    HostTest::TempFolder folder;
    Launch launch;
    launch.reenter = true;
    const LaunchResult result = RunLaunch(folder, launch);
    ASSERT_EQ(0, result.run.status) << result.run.output;
    // The probe set every float to -7, flipped every flag and changed every text before the
    // reload, and emptied the store.
    EXPECT_EQ("none", result.Var("changedVariables", "reentry")) << result.run.output;
    EXPECT_EQ("True", result.Var("persistentObject", "reentry")) << result.run.output;
    EXPECT_EQ("False", result.Var("sceneObject", "reentry")) << result.run.output;
    // The store was emptied before the reload and the first launch always writes the sound key, so
    // its absence shows that the defaults were not written a second time.
    EXPECT_EQ("False", result.Var("storedSound", "reentry")) << result.run.output;
}
}
