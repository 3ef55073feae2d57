#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "TinctorGrammar.hpp"

// Returns the kind of the next token and leaves its value in the global tinctor_lval; 0 means the
// input has ended.
int tinctor_lex();

namespace
{

struct Token
{
    // Decides which of the other fields is meaningful; the rest keep their zero or empty defaults.
    int kind;
    int ival;
    float fval;
    std::string text;
};

class ShaderScanner : public ::testing::Test
{
protected:
    Tinctor::ShaderErrors errors;

    // The context still points at this fixture's errors, which die with the test, so it is reset
    // to a fresh one.
    void TearDown() override { Tinctor::GetParseContext() = Tinctor::ParseContext(); }

    std::vector<Token> Scan(const char* text, size_t length)
    {
        Tinctor::GetParseContext().errors = &errors;
        Tinctor::StartShaderScanner(text, length);
        std::vector<Token> tokens;
        for (int kind = tinctor_lex(); kind != 0; kind = tinctor_lex())
        {
            // Kinds up to 255 are single characters standing for themselves and carry no value;
            // the grammar's named tokens lie above that.
            Token token{kind, 0, 0.0f, ""};
            if (kind == T_NUMBER)
                token.fval = tinctor_lval.fval;
            else if (kind == T_IDENTIFIER || kind == T_STRING || kind == T_BRACKETEDNAME)
            {
                // The scanner hands over a new[] buffer for names and strings, so the text is
                // copied and the buffer freed here, once per token.
                token.text = tinctor_lval.str;
                delete[] tinctor_lval.str;
            }
            else if (kind > 255)
                token.ival = tinctor_lval.ival;
            tokens.push_back(token);
        }
        Tinctor::EndShaderScanner();
        return tokens;
    }
    // Measures with strlen, so a text holding a NUL has to go through the overload that takes a
    // length.
    std::vector<Token> Scan(const char* text) { return Scan(text, std::strlen(text)); }

    int Line() const { return Tinctor::GetParseContext().line; }
};

std::vector<int> Kinds(const std::vector<Token>& tokens)
{
    std::vector<int> kinds;
    for (const Token& token : tokens)
        kinds.push_back(token.kind);
    return kinds;
}

TEST_F(ShaderScanner, ModeValuesAndFallBack)
{
    struct Case
    {
        const char* text;
        std::vector<int> kinds;
        // Compared only when the text gives exactly two tokens and the second is neither a name
        // nor T_OFF; in the other rows the 0 is a filler.
        int secondValue;
    };
    // Mask letters may come in any order and case: AbGr gives 15 just as rgba does, and RB gives
    // 10. Off is no mask word, so it comes out as a name. After ColorMaterial everything up to the
    // mode word is skipped, even a Pass and an opening brace.
    const Case cases[] = {
        {"ZTest True", {T_ZTEST, T_COMPARE}, 4},
        {"ztest GEQUAL", {T_ZTEST, T_COMPARE}, 7},
        {"ZTest Off", {T_ZTEST, T_OFF}, 0},
        {"ZTest False", {T_ZTEST, T_OFF}, 0},
        {"AlphaTest Greater", {T_ALPHATEST, T_COMPARE}, 5},
        {"ColorMask rgba", {T_COLORMASK, T_COLORMASKBITS}, 15},
        {"ColorMask AbGr", {T_COLORMASK, T_COLORMASKBITS}, 15},
        {"ColorMask 0", {T_COLORMASK, T_COLORMASKBITS}, 0},
        {"ColorMask RB", {T_COLORMASK, T_COLORMASKBITS}, 10},
        {"ColorMask Off", {T_COLORMASK, T_IDENTIFIER}, 0},
        {"Cull Front", {T_CULL, T_CULLMODE}, 1},
        {"Fog { Mode Exp2 }", {T_FOG, '{', T_MODE, T_FOGMODE, '}'}, 0},
        {"ColorMaterial ; junk Pass { AmbientAndDiffuse", {T_COLORMATERIAL, T_COLORMATERIALMODE}, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<Token> tokens = Scan(c.text);
        EXPECT_EQ(Kinds(tokens), c.kinds) << c.text;
        if (tokens.size() == 2 && tokens[1].kind != T_IDENTIFIER && tokens[1].kind != T_OFF)
            EXPECT_EQ(tokens[1].ival, c.secondValue) << c.text;
    }
}

TEST_F(ShaderScanner, BlendFactorsOfConstantsReadAsOneAndZero)
{
    std::vector<Token> tokens = Scan("Blend ConstantColor OneMinusConstantAlpha");
    ASSERT_EQ(Kinds(tokens), (std::vector<int>{T_BLEND, T_BLENDFACTOR, T_BLENDFACTOR}));
    EXPECT_EQ(tokens[1].ival, 1);
    EXPECT_EQ(tokens[2].ival, 0);
}

TEST_F(ShaderScanner, TextureModeSourcesAndEnd)
{
    // One space between texture and alpha makes a single source token with value 5. Two spaces
    // break the pair, leaving source 1 and the name Alpha. The closing brace leaves texture mode,
    // so the last Color is a keyword again.
    std::vector<Token> tokens = Scan("SetTexture [_MainTex] { combine texture alpha * Texture  Alpha } Color");
    ASSERT_EQ(Kinds(tokens), (std::vector<int>{T_SETTEXTURE, T_BRACKETEDNAME, '{', T_COMBINE, T_COMBINERSOURCE, '*',
                                              T_COMBINERSOURCE, T_IDENTIFIER, '}', T_COLOR}));
    EXPECT_EQ(tokens[1].text, "_MainTex");
    EXPECT_EQ(tokens[4].ival, 5);
    EXPECT_EQ(tokens[6].ival, 1);
    EXPECT_EQ(tokens[7].text, "Alpha");

    // Bind in texture mode stays there: the channel word is a name.
    tokens = Scan("SetTexture [_A] Bind \"vertex\" Normal");
    EXPECT_EQ(Kinds(tokens), (std::vector<int>{T_SETTEXTURE, T_BRACKETEDNAME, T_BIND, T_STRING, T_IDENTIFIER}));
    // In main mode Bind enters binding mode; the target returns to main.
    tokens = Scan("Bind \"Vertex\", texcoord3 Attr15 Color");
    ASSERT_EQ(Kinds(tokens), (std::vector<int>{T_BIND, T_STRING, ',', T_CHANNELTARGET, T_IDENTIFIER, T_COLOR}));
    EXPECT_EQ(tokens[3].ival, 8);
}

TEST_F(ShaderScanner, TextureDimensionKeepsTextureModeOpenUntilBrace)
{
    // The dimension word opens texture mode, where the first Color is only a name; the brace
    // closes it and the second Color is a keyword.
    std::vector<Token> tokens = Scan("2D \"white\" Color } Color");
    EXPECT_EQ(Kinds(tokens), (std::vector<int>{T_TEXDIM, T_STRING, T_IDENTIFIER, '}', T_COLOR}));
    // Combine is still recognised after the TexGen mode word, so reading that word returns to
    // texture mode and not to main mode.
    tokens = Scan("SetTexture [_A] { TexGen CubeReflect Combine }");
    ASSERT_EQ(Kinds(tokens), (std::vector<int>{T_SETTEXTURE, T_BRACKETEDNAME, '{', T_TEXGEN, T_TEXGENMODE, T_COMBINE, '}'}));
    EXPECT_EQ(tokens[4].ival, 4);
}

TEST_F(ShaderScanner, Numbers)
{
    struct Case
    {
        const char* text;
        std::vector<int> kinds;
        float first;
    };
    // The longest match wins, so 2D is a dimension and not the number 2. A minus belongs to the
    // number but a plus is a character of its own. Exponents are not read: 1e-3 splits into 1, the
    // name e and -3.
    const Case cases[] = {
        {"2D", {T_TEXDIM}, 0.0f},
        {"2", {T_NUMBER}, 2.0f},
        {"2.", {T_NUMBER}, 2.0f},
        {".25", {T_NUMBER}, 0.25f},
        {"-.5", {T_NUMBER}, -0.5f},
        {"-12.75", {T_NUMBER}, -12.75f},
        {"1e-3", {T_NUMBER, T_IDENTIFIER, T_NUMBER}, 1.0f},
        {"+1", {'+', T_NUMBER}, 0.0f},
    };
    for (const Case& c : cases)
    {
        std::vector<Token> tokens = Scan(c.text);
        ASSERT_EQ(Kinds(tokens), c.kinds) << c.text;
        if (tokens[0].kind == T_NUMBER)
            EXPECT_FLOAT_EQ(tokens[0].fval, c.first) << c.text;
    }
}

TEST_F(ShaderScanner, NamesStringsAndCharacters)
{
    std::vector<Token> tokens = Scan("Passes Pass #foo \"a\nb\" \"");
    ASSERT_EQ(Kinds(tokens), (std::vector<int>{T_IDENTIFIER, T_PASS, T_IDENTIFIER, T_STRING, '"'}));
    EXPECT_EQ(tokens[0].text, "Passes");
    EXPECT_EQ(tokens[2].text, "#foo");
    EXPECT_EQ(tokens[3].text, "a\nb");
    EXPECT_EQ(Line(), 2);
}

TEST_F(ShaderScanner, LineCountingCommentsAndLineDirective)
{
    Scan("a\r\nb\n\rc\rd\ne");
    EXPECT_EQ(Line(), 5);
    std::vector<Token> tokens = Scan("/* x /* y */ still */ Pass // Shader\n");
    EXPECT_EQ(Kinds(tokens), (std::vector<int>{T_PASS}));
    EXPECT_EQ(Line(), 2);
    Scan("#line 40\n");
    EXPECT_EQ(Line(), 40);
    // The digits are joined across the space to 40, which is the number of the line after the
    // directive; the break after x makes it 41.
    Scan("#line 4 0\nx\n");
    EXPECT_EQ(Line(), 41);
    // Beyond the int range the line saturates.
    Scan("#line 99999999999999999999\n");
    EXPECT_EQ(Line(), 2147483647);
    // Breaks after it stay on the last line instead of overflowing.
    Scan("#line 2147483646\na\nb\n/* c\n */ \"d\ne\"\n");
    EXPECT_EQ(Line(), 2147483647);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ShaderScanner, DirectivesAndUnclosedComments)
{
    Scan("\n#warning   careful here\nPass");
    Scan("#error broken\n");
    Tinctor::ShaderErrors expected;
    Tinctor::AddShaderError(expected, "careful here", 2, true);
    Tinctor::AddShaderError(expected, "broken", 1, false);
    EXPECT_EQ(errors.size(), 2u);
    for (const Tinctor::ShaderError& error : expected)
    {
        auto found = errors.find(error);
        ASSERT_NE(found, errors.end()) << error.message;
        // The lookup matches line and text only, so the warning flag needs its own check.
        EXPECT_EQ(found->warning, error.warning);
    }

    errors.clear();
    std::vector<Token> tokens = Scan("Pass /* /* */\n\n");
    EXPECT_EQ(Kinds(tokens), (std::vector<int>{T_PASS}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.begin()->message, "Parse error: Block comment not closed (EOF in comment)");
    EXPECT_EQ(errors.begin()->line, 3);

    errors.clear();
    Scan("#warning at end");
    Scan("#error\n");
    ASSERT_EQ(errors.size(), 2u);
    // Errors on one line are ordered by text, so #error comes first although it was scanned
    // second.
    EXPECT_EQ(errors.begin()->message, "Parse error: #error not terminated");
    EXPECT_EQ(std::next(errors.begin())->message, "Parse error: #warning not terminated");
}

// A NUL is a character of its own, token 0, so it ends the input; the length
// bounds the text (the x after it is never read).
TEST_F(ShaderScanner, EmbeddedNulEndsTheInputAndTheLengthBoundsIt)
{
    const char text[] = {'P', 'a', 's', 's', '\0', 'L', 'O', 'D', 'x'};
    EXPECT_EQ(Kinds(Scan(text, 8)), (std::vector<int>{T_PASS}));
    EXPECT_EQ(Kinds(Scan(text + 5, 3)), (std::vector<int>{T_LOD}));
}

}   // namespace
