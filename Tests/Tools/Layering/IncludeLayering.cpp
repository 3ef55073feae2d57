// The layering check. Only includes that name a file of the repository (their first folder is
// one of the project's top folders) are judged; system and library headers are not. An include
// is allowed when it stays in its area, or the first allow line of its area names the target
// area, and no deny line forbids the included file; an except line lifts both for one file.
#include "Tests/Tools/Layering/IncludeLayering.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace IncludeLayering
{
namespace
{
// Folders that CheckTree walks. The next list decides which includes are judged instead. Both hold
// the same names but can change apart: a name added here only brings in more files, one added
// there only brings in more includes.
const char* const kScannedRoots[] = {"Runtime", "PlatformDependent", "Classes", "Kits", "Tools", "External"};
const char* const kProjectRoots[] = {"Runtime", "PlatformDependent", "Classes", "Kits", "Tools", "External"};

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// LoadTable reads in binary, so a table with CRLF line ends hands over lines that still end in
// "\r"; dropping it here keeps it out of the last pattern or reason.
std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// "left -> right : reason" into its three parts; false without the arrow.
bool SplitRule(const std::string& body, std::vector<std::string>& left, std::vector<std::string>& right, std::string& reason)
{
    // The colon is looked for only after the arrow, and the first one ends the targets: "a b -> c
    // : why: x" gives {a, b}, {c} and the reason "why: x". Without a colon the reason is empty and
    // the caller decides whether that is allowed.
    size_t arrow = body.find("->");
    if (arrow == std::string::npos)
        return false;
    std::string rest = body.substr(arrow + 2);
    size_t colon = rest.find(':');
    reason = colon == std::string::npos ? std::string() : Trim(rest.substr(colon + 1));
    left = Words(body.substr(0, arrow));
    right = Words(colon == std::string::npos ? rest : rest.substr(0, colon));
    return !left.empty() && !right.empty();
}

bool IsProjectPath(const std::string& include)
{
    // Without a slash top is the whole text, so the size test below turns down a bare "Runtime"
    // while "Runtime/Math/Vector3.h" passes.
    std::string top = include.substr(0, include.find('/'));
    for (const char* root : kProjectRoots)
        if (top == root && include.size() > top.size())
            return true;
    return false;
}

bool TargetAllows(const Table& table, const std::string& target, const std::string& area)
{
    // A group name wins over a pattern, and the first group of that name settles the answer even
    // when none of its patterns match. A target that names no group is matched as an area pattern
    // itself.
    for (const Group& group : table.groups)
        if (group.name == target)
            return std::any_of(group.patterns.begin(), group.patterns.end(),
                               [&](const std::string& pattern) { return Matches(pattern, area); });
    return Matches(target, area);
}

// Empty when the table allows it.
std::string Judge(const Table& table, const std::string& file, const std::string& include)
{
    std::string from = AreaOf(file);
    std::string to = AreaOf(include);
    // The table is not consulted within an area, so even an area without an allow line may include
    // its own files.
    if (from == to)
        return std::string();
    for (const ExceptRule& rule : table.exceptions)
        if (Matches(rule.file, file) && Matches(rule.include, include))
            return std::string();

    auto allow = std::find_if(table.allows.begin(), table.allows.end(), [&](const AllowRule& rule) { return Matches(rule.from, from); });
    if (allow == table.allows.end())
        return from + " has no allow line in the table";
    if (std::none_of(allow->targets.begin(), allow->targets.end(),
                     [&](const std::string& target) { return TargetAllows(table, target, to); }))
        return from + " may not include " + to;

    // Deny lines can only narrow what an allow line has let through. Their left side is matched
    // against the area but their right side against the whole include path, so a single header can
    // be forbidden.
    for (const DenyRule& rule : table.denies)
    {
        bool fromMatches = std::any_of(rule.from.begin(), rule.from.end(), [&](const std::string& p) { return Matches(p, from); });
        bool includeMatches =
            std::any_of(rule.includes.begin(), rule.includes.end(), [&](const std::string& p) { return Matches(p, include); });
        if (fromMatches && includeMatches)
            return rule.reason;
    }
    return std::string();
}
}

std::vector<std::string> UpwardEntries(const Table& table)
{
    // A pattern's layer: the first layer with a group pattern that matches it ("Runtime/*" is
    // matched by the group pattern "Runtime/*", not by "Runtime/Math"); a group's: its own place.
    auto layerOf = [&](const std::string& patternOrGroup) {
        for (size_t i = 0; i < table.layers.size(); i++)
        {
            if (table.layers[i] == patternOrGroup)
                return static_cast<int>(i);
            for (const Group& group : table.groups)
                if (group.name == table.layers[i])
                    for (const std::string& pattern : group.patterns)
                        if (Matches(pattern, patternOrGroup))
                            return static_cast<int>(i);
        }
        // Outside the layers. As a target this is above nothing; as the left side it makes a
        // target in any layer count as upward.
        return -1;
    };
    std::vector<std::string> upward;
    for (const AllowRule& rule : table.allows)
    {
        // The comparison below is strict, so targets in the rule's own layer or a lower one are
        // not reported.
        int from = layerOf(rule.from);
        for (const std::string& target : rule.targets)
            if (layerOf(target) > from)
                upward.push_back(rule.from + " -> " + target);
    }
    // An except line lets one file past the allow lines: it may not reach up either.
    for (const ExceptRule& rule : table.exceptions)
        if (layerOf(AreaOf(rule.include)) > layerOf(AreaOf(rule.file)))
            upward.push_back(rule.file + " -> " + rule.include);
    return upward;
}

bool Matches(const std::string& pattern, const std::string& text)
{
    // Greedy glob with back-tracking to the last star.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    // star is the last star seen and mark the text position where its run currently ends. For
    // "*ab" on "aab", the first 'a' matches, 'b' fails on the second 'a', the star takes one
    // character more and "ab" then matches from position 1.
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            mark = t;
        }
        else if (p < pattern.size() && pattern[p] == text[t])
        {
            p++;
            t++;
        }
        else if (star != std::string::npos)
        {
            // The last star swallows one more character and the pattern resumes right after it.
            // Earlier stars need no retry, since the last one can absorb whatever they would have
            // taken.
            p = star + 1;
            t = ++mark;
        }
        else
            return false;
    }
    // Stars left over match an empty run; any other character left over means the text was too
    // short.
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

std::string AreaOf(const std::string& path)
{
    size_t first = path.find('/');
    // The length passed to compare is that of the first folder, so only exactly "Classes"
    // collapses to one area, however deep the path.
    if (first == std::string::npos || path.compare(0, first, "Classes") == 0)
        return path.substr(0, first);
    size_t second = path.find('/', first + 1);
    // "Runtime/Math/Vector3.h" gives "Runtime/Math". With no second slash the path is returned
    // whole, so an area passed in comes back unchanged.
    return second == std::string::npos ? path : path.substr(0, second);
}

bool ParseTable(const std::string& text, Table& table, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are skipped, so the number in the error is the
        // line's place in the text.
        number++;
        std::string body = Trim(line.substr(0, line.find('#')));
        if (body.empty())
            continue;
        std::string keyword = body.substr(0, body.find(' '));
        // A keyword standing alone has nothing after it, and substr one past its end plus one
        // would throw.
        std::string rest = body.size() > keyword.size() ? body.substr(keyword.size() + 1) : std::string();
        std::vector<std::string> left, right;
        std::string reason;
        // Stays false for an unknown keyword and for a rule SplitRule turns down, so both end in
        // the same error as an incomplete line.
        bool ok = false;
        if (keyword == "group")
        {
            std::vector<std::string> words = Words(rest);
            ok = words.size() >= 2;
            if (ok)
                table.groups.push_back({words[0], std::vector<std::string>(words.begin() + 1, words.end())});
        }
        else if (keyword == "layers")
        {
            // Assigned, not appended: a second layers line replaces the first.
            table.layers = Words(rest);
            ok = !table.layers.empty();
        }
        else if (keyword == "allow" && SplitRule(rest, left, right, reason))
        {
            ok = left.size() == 1;
            if (ok)
                table.allows.push_back({left[0], right});
        }
        else if (keyword == "deny" && SplitRule(rest, left, right, reason))
        {
            // Judge returns this reason as its verdict and an empty verdict means allowed, so a
            // deny line without one would forbid nothing.
            ok = !reason.empty();
            if (ok)
                table.denies.push_back({left, right, reason});
        }
        else if (keyword == "except" && SplitRule(rest, left, right, reason))
        {
            ok = left.size() == 1 && right.size() == 1 && !reason.empty();
            if (ok)
                table.exceptions.push_back({left[0], right[0]});
        }
        if (!ok)
        {
            // Parsing stops at the first bad line, and the table keeps the lines before it;
            // callers should not use it after false.
            error = "line " + std::to_string(number) + ": not a group, layers, allow, deny or except line (with its reason): " + body;
            return false;
        }
    }
    return true;
}

bool LoadTable(const std::string& path, Table& table, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseTable(text.str(), table, error);
}

std::string Violation::ToString() const { return file + ":" + std::to_string(line) + ": #include \"" + include + "\": " + why; }

void CheckFile(const Table& table, const std::string& file, const std::string& contents, std::vector<Violation>& out)
{
    // Anchored at the line's start and limited to quotes, so includes in angle brackets or behind
    // "//" are passed over. Conditionals are not evaluated: an include inside an inactive #if is
    // judged too. Static, so it is built once for all files.
    static const std::regex includeLine("^\\s*#\\s*include\\s*\"([^\"]+)\"");
    std::istringstream in(contents);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        number++;
        std::smatch match;
        if (!std::regex_search(line, match, includeLine) || !IsProjectPath(match[1].str()))
            continue;
        std::string why = Judge(table, file, match[1].str());
        // Appended, never cleared, which lets CheckTree gather all files into one list.
        if (!why.empty())
            out.push_back({file, number, match[1].str(), why});
    }
}

std::vector<Violation> CheckTree(const Table& table, const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* top : kScannedRoots)
    {
        fs::path folder = fs::path(root) / top;
        // A tree need not have every top folder, which lets the tests plant just a few files.
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".inl"))
                files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // The directory iterator gives no set order; sorting makes the report the same on every run.
    std::sort(files.begin(), files.end());

    std::vector<Violation> violations;
    for (const std::string& file : files)
    {
        std::ifstream in(fs::path(root) / file, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        CheckFile(table, file, contents.str(), violations);
    }
    return violations;
}
}
