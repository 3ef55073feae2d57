/*
 * Damages known shader texts at random and checks how the parser copes with each result. The
 * starting texts are first parsed unchanged to fix their expected results. Then one Mutator
 * supplies 3000 texts, each a starting text with one to four edits, and CheckParseOutcome judges
 * them. All rounds share the Mutator's random sequence, so an added or removed draw changes every
 * text after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "Tests/External/tinctor/ParseOutcome.h"
#include "Tests/External/tinctor/ShaderTexts.h"

namespace
{

// Seeded, so a failure reproduces; mt19937's raw output is the same everywhere.
class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_Random(seed) {}

    size_t Below(size_t n) { return n ? m_Random() % n : 0; }

    std::string Mutate(const std::vector<std::string>& texts)
    {
        std::string text = texts[Below(texts.size())];
        int edits = 1 + int(Below(4));
        for (int i = 0; i < edits; ++i)
            Edit(text, texts);
        return text;
    }

private:
    void Edit(std::string& text, const std::vector<std::string>& texts)
    {
        size_t at = Below(text.size() + 1);
        switch (Below(8))
        {
        case 0:   // byte flip
            if (!text.empty())
                text[Below(text.size())] ^= char(1 << Below(8));
            break;
        case 1:   // cut
            // Cuts anything from nothing to the whole rest of the text, so a later edit can meet
            // an empty string.
            text.erase(at, Below(text.size() - at + 1));
            break;
        case 2:   // splice from another text
        {
            const std::string& other = texts[Below(texts.size())];
            size_t from = Below(other.size());
            text.insert(at, other, from, Below(other.size() - from + 1));
            break;
        }
        case 3:
            // 300 nines overflow the integer types and float, which ends near 3.4e38, but still
            // fit a double.
            text.insert(at, std::string(300, '9'));
            break;
        case 4:
            // The leading newline puts the directive at the start of a line wherever it is
            // inserted.
            text.insert(at, "\n#line " + std::string(300, '7') + "\n");
            break;
        case 5:
            text.insert(at, Below(2) ? "\"unclosed" : "/* /* unclosed */");
            break;
        case 6:
            text.insert(at, Below(2) ? "#warning" : "#error x");
            break;
        default:
            // Any byte value can come up, zero included, so the length has to travel with the
            // text.
            text.insert(at, 1, char(Below(256)));
            break;
        }
    }

    std::mt19937 m_Random;
};

TEST(ShaderParserFuzz, MutatedShadersAreRefusedOrParsedAndFreed)
{
    std::string deep = "Shader \"Deep\" { ";
    // Opens 20000 nested blocks and closes none, so the parser has to give up on depth before it
    // reaches the end.
    for (int i = 0; i < 20000; ++i)
        deep += "Category { ";
    const std::vector<std::string> texts = {TinctorTestTexts::kSimpleShader, TinctorTestTexts::kProgramShader, deep};

    // The unmutated texts parse (the deep one runs out of stack).
    for (size_t i = 0; i < texts.size(); ++i)
    {
        Tinctor::ShaderErrors errors;
        int result = -1;
        std::unique_ptr<Tinctor::ParserShader> shader(
            Tinctor::ParseShader(texts[i].data(), texts[i].size(), 7, errors, &result));
        // Index 2 is the deep text, which must give result 2 and an error; the others give 0 and
        // none. Reordering the list breaks this check.
        EXPECT_EQ(result, i == 2 ? 2 : 0) << i;
        EXPECT_EQ(Tinctor::HasShaderErrors(errors), i == 2) << i;
    }

    Mutator mutator(0x7105u);
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = mutator.Mutate(texts);
        // Parse a copy of exactly the text's bytes, so reading past it shows under the sanitizer.
        std::unique_ptr<char[]> bytes(new char[text.size() ? text.size() : 1]);
        // No terminating zero is copied, so the parser has to go by the length alone. An empty
        // text still gets a one-byte block, passed with length 0.
        std::copy(text.begin(), text.end(), bytes.get());
        ASSERT_EQ(CheckParseOutcome(bytes.get(), text.size(), int(round % 11)), "") << round;
    }
}

}   // namespace
