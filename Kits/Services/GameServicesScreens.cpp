// The services' own screens are the platform's views over the application; this simulator has no
// views, so it says in words what they list and the host draws those words as it draws an alert.
// A screen never lists more entries than fit a small phone's screen: the rest are counted on
// one line.
#include "Kits/Services/GameServicesKit.h"
#include <algorithm>
#include <ctime>

namespace GameServicesKit
{
namespace
{
// Puts the simulator's state into the words of the leaderboard or achievements screen, in German
// or English. DescribeScreen picks the word table, writes the title and the sign-in line, then
// hands the same ScreenText to one of two helpers. Each helper collects parallel lists of names
// and values for AddEntries, which shortens the names and caps how many are listed. The state is
// only read and nothing is kept between calls, so the result depends on the arguments and, when
// the state sets no time of its own, on the real clock.
const size_t kScreenEntries = 8;

// Both tables below fill this by position, so a field added or moved here has to be added or moved
// in each of them. Two neighbouring texts swapped would still compile.
struct ScreenWords
{
    const char* leaderboards;
    const char* scopes[3];
    const char* achievements;
    const char* signedIn;   // followed by the player's alias
    const char* signedInNoAlias;
    const char* signedOut;
    const char* noScores;
    const char* noAchievements;
    const char* rank;   // between the rank and the count
    const char* rankOf;
    const char* completed;
    const char* more;
    const char* close;
};

const ScreenWords kEnglish = {"Leaderboards", {"today", "this week", "all time"}, "Achievements", "Signed in as ", "Signed in", "Not signed in",
                              "No scores yet: finish a level to post its time and points.", "No achievements yet.", "rank ", " of ",
                              "done", " more", "Done"};
const ScreenWords kGerman = {"Bestenlisten", {"heute", "diese Woche", "gesamt"}, "Erfolge", "Angemeldet als ", "Angemeldet", "Nicht angemeldet",
                             "Noch keine Punkte: schaffe ein Level, um Zeit und Punkte einzutragen.", "Noch keine Erfolge.", "Rang ",
                             " von ", "erreicht", " weitere", "Fertig"};

double ScreenNow(const State& state) { return state.now != 0.0 ? state.now : static_cast<double>(std::time(nullptr)); }

// Scopes are spans back from now, not calendar days: a score 80000 seconds old is within scope 0,
// one 90000 seconds old is not but is within scope 1. Other values, -1 included, let every score
// through.
bool InTimeScope(const State& state, int32_t timeScope, const Score& score)
{
    const double age = ScreenNow(state) - score.date;
    return timeScope == 0 ? age < 86400.0 : timeScope == 1 ? age < 7 * 86400.0 : true;
}

// The dotted segments that the names of a list share ("velta.game." of "velta.game.World1-1.time"
// and "velta.game.World1-1.points"), dropped from each line so that what tells them apart fits the
// screen's width; every name keeps its last two segments.
size_t SharedPrefix(const std::vector<std::string>& names)
{
    if (names.size() < 2)
        return 0;
    size_t length = names[0].size();
    for (const std::string& name : names)
    {
        size_t i = 0;
        while (i < length && i < name.size() && name[i] == names[0][i])
            i++;
        length = i;
    }
    // The cut has to fall just after a dot. With nothing shared, length - 1 would wrap round and
    // the search would cover the whole name.
    size_t dot = length == 0 ? std::string::npos : names[0].rfind('.', length - 1);
    const auto keepsTwo = [&](size_t at) {
        for (const std::string& name : names)
            if (name.find('.', at + 1) == std::string::npos)
                return false;
        return true;
    };
    // For the two names above 20 characters match and the last shared dot is at 19, but only one
    // segment follows it. The dot at 10 passes, so 11 characters go and "World1-1.time" is left. A
    // dot at 0 ends the search, since dot - 1 would wrap round and start it again from the end.
    while (dot != std::string::npos && !keepsTwo(dot))
        dot = dot == 0 ? std::string::npos : names[0].rfind('.', dot - 1);
    return dot == std::string::npos ? 0 : dot + 1;
}

void AddEntries(ScreenText& text, const std::vector<std::string>& names, const std::vector<std::string>& values, const ScreenWords& words)
{
    // Worked out over all the names, also those past the limit: 11 names give eight lines and "+3
    // more".
    const size_t shared = SharedPrefix(names);
    for (size_t i = 0; i < names.size() && i < kScreenEntries; i++)
        text.lines.push_back(names[i].substr(shared) + ": " + values[i]);
    if (names.size() > kScreenEntries)
        text.lines.push_back("+" + std::to_string(names.size() - kScreenEntries) + words.more);
}

void DescribeLeaderboards(const State& state, int32_t timeScope, const ScreenWords& words, ScreenText& text)
{
    std::vector<std::string> names, values;
    for (const Leaderboard& board : state.leaderboards)
    {
        int32_t rank = 0, count = 0;
        const Score* own = nullptr;
        for (const Score& score : board.scores)
        {
            // Skipped before counting, so ranks close up: with the first of three scores out of
            // scope, the second becomes rank 1 of 2.
            if (!InTimeScope(state, timeScope, score))
                continue;
            count++;
            // The first own score is the best one because the list is in rank order. The loop goes
            // on after it to complete the count.
            if (score.playerID == state.localPlayer.playerID && own == nullptr)
            {
                own = &score;
                rank = count;
            }
        }
        if (own == nullptr)
            continue;
        names.push_back(board.title.empty() ? board.category : board.title);
        values.push_back(own->formattedValue + ", " + words.rank + std::to_string(rank) + words.rankOf + std::to_string(count));
    }
    // AddEntries adds nothing for empty lists, so this stays the only line below the sign-in line.
    if (names.empty())
        text.lines.push_back(words.noScores);
    AddEntries(text, names, values, words);
}

void DescribeAchievements(const State& state, const ScreenWords& words, ScreenText& text)
{
    std::vector<std::string> names, values;
    for (const Achievement& achievement : state.achievements)
    {
        if (achievement.percentComplete <= 0.0 && !achievement.completed)
            continue;
        std::string name = achievement.identifier;
        // The identifier stands in when no description has a title; with several matches the last
        // one wins.
        for (const AchievementDescription& description : state.descriptions)
            if (description.identifier == achievement.identifier && !description.title.empty())
                name = description.title;
        names.push_back(name);
        const bool done = achievement.completed || achievement.percentComplete >= 100.0;
        // The cast drops the fraction, so 99.9 reads "99 %" and not as completed.
        values.push_back(done ? words.completed : std::to_string(static_cast<int>(achievement.percentComplete)) + " %");
    }
    if (names.empty())
        text.lines.push_back(words.noAchievements);
    AddEntries(text, names, values, words);
}
}

ScreenText DescribeScreen(const State& state, Screen screen, int32_t timeScope, const std::string& language)
{
    // Tests the start of the text only, so "de-AT" is German too, and an empty language gives
    // English.
    const ScreenWords& words = language.rfind("de", 0) == 0 ? kGerman : kEnglish;
    ScreenText text;
    text.closeButton = words.close;
    if (screen == kLeaderboardScreen)
    {
        text.title = words.leaderboards;
        // The check also keeps the index inside the three scope words; -1 leaves the bare title.
        if (timeScope >= 0 && timeScope <= 2)
            text.title += std::string(" (") + words.scopes[timeScope] + ")";
    }
    else
        text.title = words.achievements;
    if (!state.authenticated)
        text.lines.push_back(words.signedOut);
    else
        text.lines.push_back(state.localPlayer.alias.empty() ? std::string(words.signedInNoAlias) : words.signedIn + state.localPlayer.alias);
    if (screen == kLeaderboardScreen)
        DescribeLeaderboards(state, timeScope, words, text);
    else
        DescribeAchievements(state, words, text);
    return text;
}
}
