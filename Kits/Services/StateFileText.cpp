// Escaping, splitting and checking the fields of the service simulators' state files.
#include "Kits/Services/StateFileText.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace StateFileText
{
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // The backslash must be escaped too, or a text holding a backslash followed by "t" would
        // read back as a tab.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool Unescape(const std::string& text, std::string& out)
{
    // On failure this holds the part decoded so far, so callers must discard it.
    out.clear();
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none and is
        // refused.
        if (++i == text.size())
            return false;
        if (text[i] == '\\')
            out += '\\';
        else if (text[i] == 't')
            out += '\t';
        else if (text[i] == 'n')
            out += '\n';
        else
            return false;
    }
    return true;
}

std::string Number(double value)
{
    // The longest result, such as -1.7976931348623157e+308, takes 24 characters and the
    // terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The number forms the writers make: an optional minus, then a digit (no white space, no plus,
// no hexadecimal form, which the C parsers would also take).
static bool StartsAsDecimal(const std::string& text)
{
    // For "-5" the digit is expected at index 1. An empty text and a lone "-" fail because that
    // index equals the size.
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    return first < text.size() && text[first] >= '0' && text[first] <= '9' && text.find_first_of("xX") == std::string::npos;
}

bool ParseDouble(const std::string& text, double& value)
{
    if (!StartsAsDecimal(text))
        return false;
    char* end = nullptr;
    // Cleared first because strtod reports an overflow such as "1e999" through errno and never
    // resets it.
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseInt(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (!StartsAsDecimal(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing characters, as in "12a". The errno check catches values
    // beyond 64 bits, which strtoll clamps to its limits.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

std::string Flag(bool value) { return value ? "1" : "0"; }

bool ParseFlag(const std::string& text, bool& value)
{
    if (text != "0" && text != "1")
        return false;
    value = text == "1";
    return true;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true)
    {
        const size_t tab = line.find('\t', start);
        // An empty line gives one empty field and "a", tab, tab, "b" gives three, so the result
        // always has a first field for readers to test.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

void Line(std::string& out, std::initializer_list<std::string> fields)
{
    bool first = true;
    for (const std::string& field : fields)
    {
        // Fields are joined as given: texts must already be escaped, or their tabs would count as
        // separators.
        if (!first)
            out += '\t';
        out += field;
        first = false;
    }
    out += '\n';
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream contents;
    // An empty file leaves the text empty and still returns true; ReadRecords then refuses it,
    // unlike a missing file.
    contents << in.rdbuf();
    text = contents.str();
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    // Beside the target, so the rename stays within one file system.
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the file before the rename. A failed write returns early and
        // leaves the file at the path as it was.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
}
