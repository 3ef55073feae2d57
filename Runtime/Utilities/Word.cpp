// String helpers: case-blind compares, formatting, number text, splitting, version numbers.
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Compares, searches, formats, parses and splits text byte by byte, with ASCII rules for letter
// case and digits. The functions share no state, and those that produce text return a new string.
// Format only gathers its arguments for VFormat, which does the printing. GetNumericVersion builds
// on ReleaseKind and Digit to pack a version into one integer whose numeric order is the order of
// the versions.
int StrICmp(const char* a, const char* b)
{
    // Running until both strings end lets the terminator of the shorter one take part as a 0, so
    // the loop returns at that difference and never steps past an end.
    while (*a != '\0' || *b != '\0')
    {
        // As signed values, bytes from 0x80 up sort before ASCII.
        signed char ca = (signed char)ToLower(*a);
        signed char cb = (signed char)ToLower(*b);
        if (ca != cb)
            return ca - cb;
        ++a;
        ++b;
    }
    return 0;
}

bool BeginsWith(const std::string& str, const std::string& prefix)
{
    return str.size() >= prefix.size() && str.compare(0, prefix.size(), prefix) == 0;
}

bool BeginsWith(const char* str, const char* prefix)
{
    return strncmp(str, prefix, strlen(prefix)) == 0;
}

bool ContainsWholeWord(const char* list, const char* word)
{
    // An empty word has to be refused: strstr would find it at once and the search would not move
    // on.
    if (list == nullptr || word == nullptr || *word == '\0' || strchr(word, ' ') != nullptr)
        return false;
    size_t wordLength = strlen(word);
    const char* from = list;
    while (const char* found = strstr(from, word))
    {
        const char* end = found + wordLength;
        bool startsWord = found == list || found[-1] == ' ';
        bool endsWord = *end == '\0' || *end == ' ';
        if (startsWord && endsWord)
            return true;
        // Skipping the whole match loses nothing: the word holds no blank, so no whole word can
        // begin inside it.
        from = end;
    }
    return false;
}

std::string VFormat(const char* format, va_list args)
{
    char buffer[10240];
    int n = vsnprintf(buffer, sizeof(buffer), format, args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the length the full text would have had, so a cut result must be limited
    // to what the buffer really holds.
    return std::string(buffer, (size_t)n < sizeof(buffer) ? (size_t)n : sizeof(buffer) - 1);
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

std::string IntToString(int value)
{
    char buffer[255];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

// Leading white space is skipped and reading stops at the first character that is no digit: "12px"
// gives 12, and text without a number gives 0.
long StringToInt(const char* text) { return strtol(text, nullptr, 10); }

std::string ConcatCStrings(const char* a, const char* b)
{
    size_t la = strlen(a), lb = strlen(b);
    std::string result;
    result.reserve(la + lb);
    result.append(a, la);
    result.append(b, lb);
    return result;
}

// Neither white space nor an exponent is accepted: "-1.25e3" gives -1.25 with 5 characters
// consumed. The point is a "." in any locale.
float ParseFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p++ - '0') * weight;
            weight *= 0.1;
        }
    }
    if (consumed)
        *consumed = (int)(p - text);
    float result = (float)value;
    return negative ? -result : result;
}

namespace
{
// The values rise from d through a and b to f, so "3.5b9" (0x03506009) stays below "3.5"
// (0x03508000). An unknown letter sorts lowest.
uint32_t ReleaseKind(char c)
{
    switch (ToLower(c))
    {
    case 'd': return 2;
    case 'a': return 4;
    case 'b': return 6;
    case 'f':
    case 'r': return 8;
    default: return 0;
    }
}
// Each digit field keeps only its units.
uint32_t Digit(char c) { return (uint32_t)(unsigned char)(c - '0') % 10u; }
}

uint32_t GetNumericVersion(const char* text)
{
    // Every read below stops at the terminator, so a short text never reads past its end.
    if (text == nullptr || text[0] == '\0')
        return 0;
    const char* p = text;
    uint32_t majorTens = 0, majorUnits = Digit(*p++);
    if (*p >= '0' && *p <= '8')
    {
        majorTens = majorUnits;
        majorUnits = Digit(*p++);
    }
    uint32_t minor = 0, patch = 0;
    if (*p == '.' && p[1] != '\0')
    {
        minor = Digit(p[1]);
        p += 2;
        if (*p == '.' && p[1] != '\0')
        {
            patch = Digit(p[1]);
            p += 2;
        }
    }
    // A version that ends after its numbers counts as kind r with release number 0, the same value
    // as "3.5f0" for "3.5".
    uint32_t kind = ReleaseKind('r');
    uint32_t release[3] = { 0, 0, 0 };
    if (*p != '\0')
    {
        kind = ReleaseKind(*p++);
        // One to three digits: a shorter number fills the lower digit fields.
        char digits[3];
        int count = 0;
        while (count < 3 && *p != '\0')
            digits[count++] = *p++;
        // Digits are placed from the right: with two of them, "12" fills release[1] and
        // release[2], so "10.2b12" packs to 0x10206012.
        for (int i = 0; i < count; ++i)
            release[3 - count + i] = Digit(digits[i]);
    }
    return (majorTens << 28) | (majorUnits << 24) | (minor << 20) | (patch << 16) | (kind << 12)
        | (release[0] << 8) | (release[1] << 4) | release[2];
}

std::vector<std::string> SplitString(const char* text, size_t length, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs one step past the text so that its end closes the last part; i == length is
    // tested first, which keeps text[length] unread.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            // Neighbouring, leading and trailing separators leave nothing between them and add no
            // part: ",a,,b" gives "a" and "b".
            if (i > start)
                parts.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return parts;
}

std::string StringToLower(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        c = ToLower(c);
    return lower;
}

std::string StringToUpper(const std::string& text)
{
    std::string upper(text);
    for (char& c : upper)
        c = ToUpper(c);
    return upper;
}
