// Every text a player meets is in the language chosen: a first launch from an empty home folder on
// the default phone, whose device speaks one language, switched to the other by a tap on the main
// screen's flag, then played by taps through the menu's screens, the first level's start, the
// introduction, the ride, the pause screen, the flow's panels and options, and on to the result
// (language-everywhere.txt). The ride probe (Tests/Game/Whole/Probes/RideProbe.cs) lists each text
// the screen draws, the first time a scene shows it. Each word of a listed text must be a word of
// the chosen language's tables (the interface's language files and the level's two sets of
// texts): a text of the other language, or one written in no table, fails and names its scene and
// frame. Each run also shows the texts that say it reached every screen. The run draws only the
// four frames held against their references: the pause screen, the flow's panel, its options and
// the result, in the chosen language.
#include <gtest/gtest.h>
#include <regex>
#include "Tests/Game/Whole/GameRun.h"

namespace
{
// The game with the ride probe (the play-throughs' probe: it only watches).
const GameProbeData& RideProbe()
{
    static GameProbeData probe("Tests/Game/Whole/Probes/RideProbe.cs", "RideProbes", "Launch", "RideProbe");
    return probe;
}

// The words of a text: runs of two letters or more (ASCII and the Latin letters of two-byte
// UTF-8 from U+00C0 on), lower case; a single letter is a sign (the multiplier's x).
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalpha(c))
            word.push_back(static_cast<char>(std::tolower(c)));
        else if (c >= 0xc3 && c <= 0xc5 && i + 1 < text.size())
        {
            unsigned char next = static_cast<unsigned char>(text[++i]);
            if (c == 0xc3 && next >= 0x80 && next <= 0x9e && next != 0x97)
                next += 0x20;   // À..Þ to à..þ (not ×)
            word.push_back(static_cast<char>(c));
            word.push_back(static_cast<char>(next));
        }
        else
        {
            if (word.size() > 1)
                words.push_back(word);
            word.clear();
        }
    }
    if (word.size() > 1)
        words.push_back(word);
    return words;
}

typedef std::map<std::string, std::set<std::string>> Vocabulary;   // language -> words

// The words of the values of each language file in Assets/Languages.yaml ("m_Name: <language>",
// then its "key = value" lines) and of the level's two sets of texts in the literal table (the
// first English, the second German).
Vocabulary ReadVocabulary()
{
    Vocabulary words;
    std::istringstream languages(ReadWholeText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/Languages.yaml"));
    std::string language;
    for (std::string line; std::getline(languages, line);)
    {
        const size_t name = line.find("m_Name: ");
        const size_t equals = line.find(" = ");
        if (name != std::string::npos)
            language = line.substr(name + 8);
        else if (equals != std::string::npos && line.find('#') != line.find_first_not_of(' '))
            for (const std::string& word : Words(line.substr(equals + 3)))
                words[language].insert(word);
    }
    const std::string literals = ReadWholeText(std::string(VELTA_SOURCE_ROOT) + "/Managed/Game/GameState/GameLiterals.cs");
    for (const auto& [table, tableLanguage] : {std::pair<std::string, std::string>{"levelTextsFirst", "English"}, {"levelTextsSecond", "German"}})
    {
        const size_t start = literals.find(table + " = {"), end = literals.find("};", start);
        EXPECT_NE(std::string::npos, start) << table;
        if (start == std::string::npos)
            continue;
        const std::string texts = literals.substr(start, end - start);
        const std::regex quoted("\"([^\"]*)\"");
        for (auto at = std::sregex_iterator(texts.begin(), texts.end(), quoted); at != std::sregex_iterator(); ++at)
            for (const std::string& word : Words((*at)[1].str()))
                words[tableLanguage].insert(word);
    }
    return words;
}

// The words on each picture of the game's atlases: the sprite's name and its label's text, for
// the sprites the builder draws with a label ("name: <sprite>, ... label: { text: <text>, ...").
std::map<std::string, std::set<std::string>> ReadPictureWords()
{
    std::map<std::string, std::set<std::string>> labels;
    const std::regex sprite("name: (\\w+),[^{}]*label: \\{ text: (\"[^\"]*\"|[^,]*),");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets"))
    {
        if (entry.path().extension() != ".yaml")
            continue;
        const std::string text = ReadWholeText(entry.path().string());
        for (auto at = std::sregex_iterator(text.begin(), text.end(), sprite); at != std::sregex_iterator(); ++at)
            for (const std::string& word : Words((*at)[2].str()))
                labels[(*at)[1].str()].insert(word);
    }
    return labels;
}

// The keys of each language file in Assets/Languages.yaml.
std::map<std::string, std::set<std::string>> ReadKeys()
{
    std::map<std::string, std::set<std::string>> keys;
    std::istringstream languages(ReadWholeText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/Languages.yaml"));
    std::string language;
    for (std::string line; std::getline(languages, line);)
    {
        const size_t name = line.find("m_Name: ");
        const size_t equals = line.find(" = ");
        const size_t start = line.find_first_not_of(' ');
        if (name != std::string::npos)
            language = line.substr(name + 8);
        else if (equals != std::string::npos && line[start] != '#')
            keys[language].insert(line.substr(start, equals - start));
    }
    return keys;
}

// What the probe logged: the scenes and events in their order, and each text or picture shown.
struct LanguageLog
{
    std::string scenes, events, languages;   // the names, each followed by a space
    std::string language;                    // the interface's language at the end
    struct Shown
    {
        std::string kind;       // "text" or "picture"
        std::string language;   // the interface's language then
        int frame;
        std::string scene, shown;   // a text with its spaces back
    };
    std::vector<Shown> shown;
    size_t probeLines = 0;
};

LanguageLog ReadLanguageLog(const std::string& output)
{
    LanguageLog log;
    log.probeLines = ForEachProbeLine(output, "RideProbe", [&](const std::string& kind, std::istringstream& words) {
        std::string name;
        LanguageLog::Shown shown;
        shown.language = log.language;
        if (kind == "scene" && words >> name)
            log.scenes += name + " ";
        else if (kind == "event" && words >> name)
            log.events += name + " ";
        else if (kind == "language" && words >> name)
        {
            log.language = name;
            log.languages += name + " ";
        }
        else if ((kind == "text" || kind == "picture") && words >> shown.frame >> shown.scene >> shown.shown)
        {
            shown.kind = kind;
            std::replace(shown.shown.begin(), shown.shown.end(), '_', ' ');
            log.shown.push_back(shown);
        }
    });
    return log;
}

struct LanguageRun
{
    const char* deviceLanguage;   // the device's language, the game's first
    const char* chosen;           // the language the flag's tap chooses
    const char* other;
    std::vector<const char*> expected;   // "<scene> <text>": texts that show the run went everywhere
};

void PlayInLanguage(const LanguageRun& expected)
{
    ASSERT_EQ("", RideProbe().error);
    static const Vocabulary vocabulary = ReadVocabulary();
    static const std::map<std::string, std::set<std::string>> pictures = ReadPictureWords();
    const std::set<std::string>& own = vocabulary.at(expected.chosen);
    const std::set<std::string>& other = vocabulary.at(expected.other);

    HostTest::TempFolder folder;
    GameRunOptions options;
    options.data = RideProbe().data;
    options.frames = 5370;
    options.backend = "headless";
    options.capture = true;
    const std::vector<std::pair<int, std::string>> screens = {{4120, "pause"}, {4260, "paused-panel"}, {4380, "options"}, {5365, "result"}};
    for (const auto& screen : screens)
        options.captureFrames.push_back(screen.first);
    options.small = false;
    options.device = nullptr;
    options.inputPath = std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Worlds/language-everywhere.txt";
    options.environment = std::string("RIDE_FIRST_LAUNCH=1 RIDE_TEXTS=1 LANGUAGE=") + expected.deviceLanguage + " ";
    const GameRun game = PlayGame(folder.path, options);
    ExpectCleanRun(game.run);
    const std::string& output = game.run.output;
    const LanguageLog log = ReadLanguageLog(output);
    size_t reports = 0;
    for (size_t at = output.find("(Filename: "); at != std::string::npos; at = output.find("(Filename: ", at + 1))
        ++reports;
    EXPECT_EQ(log.probeLines, reports) << output;

    // The way the run went: the menu, the level's start through the loading scene into the
    // introduction, the ride with its pause and the flow's panels, the result.
    EXPECT_EQ("Launch Menu Loading DemoEnglish ", log.scenes) << output;
    EXPECT_EQ("play pause result end result ", log.events) << output;

    // Each word shown is one of the chosen language's; the game's name is the same in both.
    std::set<std::string> seen;
    EXPECT_EQ(std::string(expected.other) + " " + expected.chosen + " ", log.languages) << output;
    for (const LanguageLog::Shown& shown : log.shown)
    {
        if (shown.language != expected.chosen)
            continue;
        std::set<std::string> words;
        if (shown.kind == "text")
        {
            seen.insert(shown.scene + " " + shown.shown);
            for (const std::string& word : Words(shown.shown))
                words.insert(word);
        }
        else if (pictures.count(shown.shown) != 0)
            words = pictures.at(shown.shown);
        std::string foreign, unknown;
        for (const std::string& word : words)
            if (own.count(word) == 0 && word != "velta" && word != "racers")
                (other.count(word) != 0 ? foreign : unknown) += " " + word;
        const std::string where = shown.kind + " \"" + shown.shown + "\" in " + shown.scene + " at frame " + std::to_string(shown.frame);
        EXPECT_EQ("", foreign) << expected.other << " words on the " << where;
        // A picture's words are the builder's (the menu draws each language's buttons); a
        // text's come from the tables.
        if (shown.kind == "text")
        {
            EXPECT_EQ("", unknown) << "words of no language table on the " << where;
        }
    }
    for (const char* text : expected.expected)
        EXPECT_EQ(1u, seen.count(text)) << "not shown: " << text;
    // Sampled every 4 pixels.
    for (const auto& screen : screens)
        ExpectFrameMatchesReference(CapturedFrame(game.frames, screen.first), 4,
                                    std::string(VELTA_SOURCE_ROOT) + "/Tests/Game/Worlds/language-" + screen.second + "-" + expected.chosen + ".xpm");
}
}   // namespace

// On each screen a text of its own: the main screen, the riders and their items, the tips and
// their guide, the controls, the records, the levels, a locked level's note, the start panel; the
// loading scene; the introduction's cards, side tag and texts, the heads-up display; the pause
// screen, the flow's main panel, its options and tilt panel; the result.
TEST(LanguageEverywhere, AFirstLaunchSwitchedToGermanShowsNoEnglishOnAnyScreen)
{
    PlayInLanguage({"en", "German", "English",
                    {"Menu Schnellstart", "Menu Anzug", "Menu Trick 3", "Menu Anleitung", "Menu Tippe auf Weiter",
                     "Menu Neige das Gerät zum Lenken.", "Menu REKORDE", "Menu Level 5",
                     "Menu Level 3 öffnet sich, wenn du Level 2 schaffst.", "Menu Rennen", "Loading WIRD GELADEN",
                     "DemoEnglish Willkommen!", "DemoEnglish Halten", "DemoEnglish Tippe, um zu beginnen",
                     "DemoEnglish Tippe weiter! Kippen lenkt, Grün fährt, Blau springt.", "DemoEnglish Schlag die Uhr",
                     "DemoEnglish Bereit?", "DemoEnglish Fahrer: 5", "DemoEnglish Platz 5 / 5", "DemoEnglish Fortsetzen",
                     "DemoEnglish Menü", "DemoEnglish Pause", "DemoEnglish Nochmal", "DemoEnglish Geräusche", "DemoEnglish Fertig",
                     "DemoEnglish Gut gemacht"}});
}

TEST(LanguageEverywhere, AFirstLaunchSwitchedToEnglishShowsNoGermanOnAnyScreen)
{
    PlayInLanguage({"de", "English", "German",
                    {"Menu Quick start", "Menu Suit", "Menu Trick 3", "Menu Guide", "Menu Tap Next to go on",
                     "Menu Tilt the device to steer.", "Menu RECORDS", "Menu Level 5", "Menu Level 3 opens when you finish level 2.",
                     "Menu Race", "Loading LOADING", "DemoEnglish Welcome, rider!", "DemoEnglish Hold", "DemoEnglish Tap to begin",
                     "DemoEnglish Tap to go on! Tilt steers, green rides, blue jumps.", "DemoEnglish Beat the clock",
                     "DemoEnglish Ready?", "DemoEnglish Riders: 5", "DemoEnglish Place 5 / 5", "DemoEnglish Resume",
                     "DemoEnglish Menu", "DemoEnglish Paused", "DemoEnglish Restart", "DemoEnglish Sound effects",
                     "DemoEnglish Done", "DemoEnglish Well done"}});
}

// The ride's trick names (the scorer's spins, flips, rolls and counts, the tall buttons' flips,
// the pad's tricks) are joined into the trick text through the language tables under their
// English words: each has an entry in both tables, or it would show in English in German. The
// ride of the runs above does no trick, so the names are read from the literal table.
TEST(LanguageEverywhere, EveryTrickNameOfTheRideHasAnEntryInBothLanguages)
{
    const std::string literals = ReadWholeText(std::string(VELTA_SOURCE_ROOT) + "/Managed/Game/GameState/GameLiterals.cs");
    const std::regex name("const string (spinName|flipName|diagonalName|countPrefix|padFlipName|trickName)\\w* = \"([^\"]*)\";");
    const std::map<std::string, std::set<std::string>> keys = ReadKeys();
    int names = 0;
    for (auto at = std::sregex_iterator(literals.begin(), literals.end(), name); at != std::sregex_iterator(); ++at, ++names)
    {
        std::string words = (*at)[2].str();
        words.erase(words.find_last_not_of(' ') + 1);
        for (const char* language : {"English", "German"})
            EXPECT_EQ(1u, keys.at(language).count(words)) << "no " << language << " entry for the trick name \"" << words << "\"";
    }
    // 4 spins and flips, 4 rolls, 2 counts, 2 tall flips, 18 tricks and 4 variants.
    EXPECT_EQ(34, names);
}
