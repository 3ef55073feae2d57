// The string helpers.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Utilities/Word.h"

TEST(Word, CaseHandlingAndComparison)
{
    EXPECT_EQ('a', ToLower('A'));
    // '[' follows 'Z' directly in ASCII, so an upper bound one too high would turn it into '{'.
    EXPECT_EQ('[', ToLower('['));
    EXPECT_EQ('Z', ToUpper('z'));
    // A byte outside ASCII has to come back unchanged, also where char is signed and the value is
    // negative.
    EXPECT_EQ('\xE4', ToLower('\xE4'));
    EXPECT_EQ(0, StrICmp("GL_Oes_Depth24", "gl_oES_dEPTH24"));
    EXPECT_LT(StrICmp("abc", "abd"), 0);
    EXPECT_GT(StrICmp("abcd", "ABC"), 0);
    // The value is pinned, not just its sign: after three equal letters 'd' meets the terminator,
    // and 'd' - 0 is 'd'.
    EXPECT_EQ('d', StrICmp("abcd", "abc"));
    EXPECT_TRUE(BeginsWith(std::string("Library/cache"), std::string("Library")));
    EXPECT_FALSE(BeginsWith(std::string("Lib"), std::string("Library")));
    EXPECT_TRUE(BeginsWith("Library/cache", ""));
}

TEST(Word, ContainsWholeWord)
{
    const char* word = "GL_OES_depth24";
    struct Case { const char* list; bool found; };
    const Case cases[] = {
        { "GL_OES_depth24 GL_OES_rgb8", true },
        { "GL_EXT_a GL_OES_depth24 GL_OES_rgb8", true },
        { "GL_EXT_a GL_OES_depth24", true },
        { "GL_OES_depth24", true },
        { "GL_OES_depth24x GL_OES_depth24 ", true },   // found on the second occurrence
        { "GL_OES_depth24_ext xGL_OES_depth24", false },
        { "GL_OES_depth24GL_OES_depth24", false },
        { "GL_OES_depth24\tGL_OES_rgb8", false },      // only blanks separate
        { "gl_oes_depth24", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, ContainsWholeWord(c.list, word)) << '"' << c.list << '"';
    EXPECT_FALSE(ContainsWholeWord("", ""));
    EXPECT_FALSE(ContainsWholeWord("a b", ""));
    // The word equals the whole list, yet it holds the separator itself and so cannot be one of
    // the blank-separated words.
    EXPECT_FALSE(ContainsWholeWord("a b", "a b"));
    EXPECT_FALSE(ContainsWholeWord(nullptr, "a"));
    EXPECT_FALSE(ContainsWholeWord("a", nullptr));
}

TEST(Word, FormatCutsLongOutput)
{
    EXPECT_EQ("7 items: x", Format("%d items: %s", 7, "x"));
    std::string big(20000, 'q');
    // Index 10238 is the last character that survives the cut, so the mark shows that 10239
    // characters are kept and the last is not lost to a terminator.
    big[10238] = 'e';
    std::string result = Format("%s", big.c_str());
    EXPECT_EQ(10239u, result.size());
    EXPECT_EQ(big.substr(0, 10239), result);
    EXPECT_EQ(std::string(10239, 'w'), Format("%s", std::string(10239, 'w').c_str()));
}

TEST(Word, NumbersToAndFromText)
{
    EXPECT_EQ("-42", IntToString(-42));
    EXPECT_EQ(123, StringToInt("123abc"));
    EXPECT_EQ(-8, StringToInt(std::string("  -8")));
    EXPECT_EQ("foobar", ConcatCStrings("foo", "bar"));

    struct Case { const char* text; float value; int consumed; };
    const Case cases[] = {
        { "1.5", 1.5f, 3 },
        { "-0.25x", -0.25f, 5 },
        { "+3", 3.0f, 2 },
        { "12.", 12.0f, 3 },
        { ".5", 0.5f, 2 },
        { "abc", 0.0f, 0 },
        { "0.1", (float)(0.1), 3 },
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves the count unwritten fails even
        // for "abc", where 0 is right.
        int consumed = -1;
        // Exact comparison is intended: the result must be the float nearest to the text, which
        // for "0.1" is the rounded double in the table.
        EXPECT_EQ(c.value, ParseFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_EQ(2.0f, ParseFloat("2"));
}

TEST(Word, GetNumericVersion)
{
    // Packed as hex digits: two for the major number, one each for the next two numbers, one for
    // the release letter and three for the release number. "3.5.5b12" gives 03, 5, 5, then 6 for
    // the b and 012, so 0x03556012.
    struct Case { const char* text; uint32_t packed; };
    const Case cases[] = {
        { "3.5.5f3", 0x03558003u },
        { "3", 0x03008000u },
        { "", 0u },
        { "3.5.5F3", 0x03558003u },
        { "3.5.5r1", 0x03558001u },
        { "3.5.5b12", 0x03556012u },
        { "3.5.5a123", 0x03554123u },
        { "3.5.5d1234", 0x03552123u },   // at most three release digits
        { "3.4", 0x03408000u },
        { "3.4.1", 0x03418000u },
        { "10.2.1f1", 0x10218001u },
        { "19", 0x01000000u },           // a second "9" is not a major digit but the letter
        { "2.6x", 0x02600000u },
        // Texts ending in the middle of a field: nothing is read past the end.
        { "3.", 0x03000000u },
        { "3.5.", 0x03500000u },
        { "3.5.5f", 0x03558000u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, GetNumericVersion(c.text)) << '"' << c.text << '"' << std::hex << " got 0x" << GetNumericVersion(c.text);
    EXPECT_EQ(0u, GetNumericVersion(nullptr));
}

TEST(Word, SplitStringKeepsOnlyNonEmptyParts)
{
    EXPECT_EQ((std::vector<std::string>{ "a", "bc", "d" }), SplitString(std::string("//a//bc/d//"), '/'));
    EXPECT_EQ((std::vector<std::string>{ "one" }), SplitString(std::string("one"), ','));
    EXPECT_TRUE(SplitString(std::string(",,,"), ',').empty());
    // The length ends the text before the comma, so "cd" must not appear.
    EXPECT_EQ((std::vector<std::string>{ "ab" }), SplitString("ab,cd", 2, ','));
}
