// The state file of the game-services simulator: one record a line, fields separated by tabs,
// texts escaped (backslash, tab, line break), images as hexadecimal PNG bytes. The file is outside
// input: every line is checked for its field count and every number for its range before the
// state is touched.
#include <map>
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/StateFileText.h"

namespace GameServicesKit
{
using namespace StateFileText;

namespace
{
// Converts the whole simulator state to its text form and back. WriteStateText emits the header
// and then one record after another; ReadStateText gives the same header and a LineReader to
// ReadRecords, and the reader matches each record by its key and field count. The two directions
// share no table of fields, so a change to a record has to be made in both. Order matters for
// boards and scores, because a score line does not name its board. Reading fills a separate State
// that replaces the caller's only after the whole text has been accepted.
const char* const kHeader = "velta-game-services 1";

std::string Hex(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: a plain char may be negative from 0x80 up, and the shift below
    // would then give a negative index.
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Accepts lower case only, which is what Hex writes; -1 marks any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Two digits make one byte: "4a" gives 4 * 16 + 10 = 74. Empty text is valid and gives no bytes,
// which is how a missing image is stored. After a bad digit out holds the bytes read so far, so
// callers must go by the result.
bool Unhex(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Reads one line's fields into the state; false for a line that does not fit its record.
class LineReader
{
public:
    explicit LineReader(State& state) : m_State(state) {}

    // Needs at least the key in f[0]. A known key with the wrong number of fields falls through to
    // the final false, just like an unknown key. A repeated single record overwrites the earlier
    // one, while list records add up.
    bool Read(const std::vector<std::string>& f)
    {
        const std::string& key = f[0];
        if (key == "supported" && f.size() == 2)
            return Bool(f[1], m_State.supported);
        if (key == "os" && f.size() == 2)
            return Text(f[1], m_State.osVersion);
        if (key == "authentication" && f.size() == 2)
            return Bool(f[1], m_State.authenticationSucceeds);
        if (key == "authenticated" && f.size() == 2)
            return Bool(f[1], m_State.authenticated);
        // The value is stored before its range is checked, which is acceptable only because a
        // false result discards the whole state being read. A NaN would fail the comparisons as
        // well.
        if (key == "latency" && f.size() == 2)
            return ParseDouble(f[1], m_State.latencySeconds) && m_State.latencySeconds >= 0.0 && m_State.latencySeconds <= 60.0;
        if (key == "failing" && f.size() == 2)
        {
            int64_t bits = 0;
            // The upper bound has one bit for each request kind: 11 kinds give 2047. A value of 40
            // is 8 + 32, bits 3 and 5, so photo and score loading fail.
            const bool ok = ParseInt(f[1], 0, (1 << kRequestKindCount) - 1, bits);
            m_State.failingRequests = static_cast<uint32_t>(bits);
            return ok;
        }
        if (key == "now" && f.size() == 2)
            return ParseDouble(f[1], m_State.now);
        if (key == "local" && f.size() == 5)
            return ReadPlayer(f, m_State.localPlayer);
        if (key == "player" && f.size() == 5)
        {
            // Added first and filled in place, so a bad line leaves a partly filled entry behind
            // in the state being read. The friend and board records work the same way.
            m_State.players.emplace_back();
            return ReadPlayer(f, m_State.players.back());
        }
        if (key == "friend" && f.size() == 2)
        {
            m_State.friendIDs.emplace_back();
            return Text(f[1], m_State.friendIDs.back());
        }
        if (key == "board" && f.size() == 3)
        {
            m_State.leaderboards.emplace_back();
            return Text(f[1], m_State.leaderboards.back().category) && Text(f[2], m_State.leaderboards.back().title);
        }
        if (key == "score" && f.size() == 6)
            return ReadScore(f);
        if (key == "achievement" && f.size() == 6)
            return ReadAchievement(f);
        if (key == "description" && f.size() == 8)
            return ReadDescription(f);
        return false;
    }

private:
    static bool Bool(const std::string& text, bool& value) { return ParseFlag(text, value); }
    static bool Text(const std::string& text, std::string& value) { return Unescape(text, value); }
    // Parses in 64 bits with the 32-bit limits as bounds, so that the cast does not cut a larger
    // number short.
    static bool Int32(const std::string& text, int32_t& value)
    {
        int64_t parsed = 0;
        const bool ok = ParseInt(text, INT32_MIN, INT32_MAX, parsed);
        value = static_cast<int32_t>(parsed);
        return ok;
    }

    bool ReadPlayer(const std::vector<std::string>& f, Player& player)
    {
        return Text(f[1], player.alias) && Text(f[2], player.playerID) && Bool(f[3], player.underage) && Unhex(f[4], player.photoPNG);
    }

    // A score belongs to the last board line before it.
    bool ReadScore(const std::vector<std::string>& f)
    {
        // Without a board there is nothing to attach to, and back() on an empty vector is
        // undefined.
        if (m_State.leaderboards.empty())
            return false;
        Score score;
        // The category is not in the score's record; it is taken from the board, so a score read
        // back always carries its board's category.
        score.category = m_State.leaderboards.back().category;
        int64_t value = 0;
        if (!Text(f[1], score.playerID) || !Text(f[2], score.formattedValue) || !ParseInt(f[3], INT64_MIN, INT64_MAX, value) ||
            !ParseDouble(f[4], score.date) || !Int32(f[5], score.rank))
            return false;
        score.value = value;
        // Lines are appended as they come and nothing sorts them, so the file has to list scores
        // in rank order.
        m_State.leaderboards.back().scores.push_back(score);
        return true;
    }

    // Filled in a local first, so only a complete achievement joins the list. The banner wish
    // belongs to a report and has no field here.
    bool ReadAchievement(const std::vector<std::string>& f)
    {
        Achievement a;
        if (!Text(f[1], a.identifier) || !ParseDouble(f[2], a.percentComplete) || !Bool(f[3], a.completed) || !Bool(f[4], a.hidden) ||
            !ParseDouble(f[5], a.lastReportedDate))
            return false;
        m_State.achievements.push_back(a);
        return true;
    }

    bool ReadDescription(const std::vector<std::string>& f)
    {
        AchievementDescription d;
        if (!Text(f[1], d.identifier) || !Text(f[2], d.title) || !Text(f[3], d.achievedDescription) ||
            !Text(f[4], d.unachievedDescription) || !Bool(f[5], d.hidden) || !Int32(f[6], d.maximumPoints) || !Unhex(f[7], d.imagePNG))
            return false;
        m_State.descriptions.push_back(d);
        return true;
    }

    State& m_State;
};
}

// The fields of each record must stand in the order in which LineReader indexes them, the key
// being f[0].
std::string WriteStateText(const State& s)
{
    std::string out = std::string(kHeader) + "\n";
    Line(out, {"supported", Flag(s.supported)});
    Line(out, {"os", Escape(s.osVersion)});
    Line(out, {"authentication", Flag(s.authenticationSucceeds)});
    Line(out, {"authenticated", Flag(s.authenticated)});
    Line(out, {"latency", Number(s.latencySeconds)});
    Line(out, {"failing", std::to_string(s.failingRequests)});
    Line(out, {"now", Number(s.now)});
    const Player& l = s.localPlayer;
    Line(out, {"local", Escape(l.alias), Escape(l.playerID), Flag(l.underage), Hex(l.photoPNG)});
    for (const std::string& id : s.friendIDs)
        Line(out, {"friend", Escape(id)});
    for (const Player& p : s.players)
        Line(out, {"player", Escape(p.alias), Escape(p.playerID), Flag(p.underage), Hex(p.photoPNG)});
    for (const Leaderboard& board : s.leaderboards)
    {
        // The board's line goes out before its scores, and the scores before the next board,
        // because the reader attaches each score to the latest board.
        Line(out, {"board", Escape(board.category), Escape(board.title)});
        for (const Score& score : board.scores)
            Line(out, {"score", Escape(score.playerID), Escape(score.formattedValue), std::to_string(score.value), Number(score.date),
                       std::to_string(score.rank)});
    }
    for (const Achievement& a : s.achievements)
        Line(out, {"achievement", Escape(a.identifier), Number(a.percentComplete), Flag(a.completed), Flag(a.hidden),
                   Number(a.lastReportedDate)});
    for (const AchievementDescription& d : s.descriptions)
        Line(out, {"description", Escape(d.identifier), Escape(d.title), Escape(d.achievedDescription), Escape(d.unachievedDescription),
                   Flag(d.hidden), std::to_string(d.maximumPoints), Hex(d.imagePNG)});
    return out;
}

bool ReadStateText(const std::string& text, State& state, std::string& error)
{
    // Starts from the defaults, not from the caller's state, so a record absent from the text
    // yields its default value, such as "5.1" for the system version.
    State read;
    LineReader reader(read);
    auto readLine = [&](const std::vector<std::string>& fields) { return reader.Read(fields); };
    if (!ReadRecords(text, kHeader, readLine, error))
        return false;
    state = read;
    return true;
}
}
