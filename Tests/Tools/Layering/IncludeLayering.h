#pragma once
// Holds every project #include of a source tree against a table of allowed area dependencies
// (Tools/Layering/AllowedIncludes.txt describes the table's lines).
#include <string>
#include <vector>

namespace IncludeLayering
{
struct Group
{
    std::string name;
    std::vector<std::string> patterns;
};

struct AllowRule
{
    std::string from;
    std::vector<std::string> targets;   // group names or area patterns
};

struct DenyRule
{
    std::vector<std::string> from;
    std::vector<std::string> includes;
    std::string reason;
};

struct ExceptRule
{
    std::string file;
    std::string include;
};

struct Table
{
    std::vector<Group> groups;
    std::vector<std::string> layers;   // group names, lowest first
    std::vector<AllowRule> allows;
    std::vector<DenyRule> denies;
    std::vector<ExceptRule> exceptions;
};

// False with "line N: ..." on a line that is not one of the table's forms.
bool ParseTable(const std::string& text, Table& table, std::string& error);
bool LoadTable(const std::string& path, Table& table, std::string& error);

struct Violation
{
    std::string file;   // relative to the tree's root
    int line = 0;
    std::string include;   // as written between the quotes
    std::string why;

    std::string ToString() const;
};

// The allow lines' targets that stand in a layer above their FROM, as "FROM -> TARGET", then the
// except lines whose include stands in a layer above their file's, as "FILE -> INCLUDE": a pattern
// or group counts in the first layer whose group matches it (an except line's by their areas).
// Empty when the table has no layers.
std::vector<std::string> UpwardEntries(const Table& table);

// Classes, or the first two folders of a path.
std::string AreaOf(const std::string& path);
// '*' matches any run of characters, '/' included.
bool Matches(const std::string& pattern, const std::string& text);

// The violations of one file's includes.
void CheckFile(const Table& table, const std::string& file, const std::string& contents, std::vector<Violation>& out);
// Every .h, .cpp and .inl file below root's Runtime, PlatformDependent, Classes, Kits, Tools and
// External, in path order.
std::vector<Violation> CheckTree(const Table& table, const std::string& root);
}
