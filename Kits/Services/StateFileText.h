#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The text form shared by the service simulators' state files: a header line, then one record a
// line, fields separated by tabs, texts escaped (backslash, tab, line break). The files are
// outside input: the readers check every field before they use it.
namespace StateFileText
{
std::string Escape(const std::string& text);
// False for a backslash that starts no known escape.
bool Unescape(const std::string& text, std::string& out);

// Doubles round-trip ("%.17g"); only finite numbers parse.
std::string Number(double value);
bool ParseDouble(const std::string& text, double& value);
// A whole decimal number within [minimum, maximum].
bool ParseInt(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value);
std::string Flag(bool value);
bool ParseFlag(const std::string& text, bool& value);

std::vector<std::string> SplitFields(const std::string& line);
// Appends the fields joined by tabs and a line break.
void Line(std::string& out, std::initializer_list<std::string> fields);

// Calls readLine with each record's fields after the header line; false with the reason when the
// header differs, a line has no line break, or readLine refuses a line (by its number).
template<class ReadLine> bool ReadRecords(const std::string& text, const char* header, ReadLine readLine, std::string& error)
{
    size_t start = 0;
    int number = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            error = "the last line has no line break";
            return false;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (++number == 1)
        {
            if (line != header)
            {
                error = std::string("the first line is not \"") + header + "\"";
                return false;
            }
            continue;
        }
        if (!readLine(SplitFields(line)))
        {
            error = "line " + std::to_string(number) + " is damaged";
            return false;
        }
    }
    if (number == 0)
    {
        error = "the file is empty";
        return false;
    }
    return true;
}

// The whole file; false when it cannot be opened (a missing file).
bool ReadWholeFile(const std::string& path, std::string& text);
// Writes a temporary file beside the path and renames it into place, so a reader never sees a
// half-written file; false on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text);
}
