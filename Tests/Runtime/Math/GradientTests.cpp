// Colour gradients and colour-space conversion.
#include <gtest/gtest.h>
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Gradient.h"

// Checks gradient evaluation, the conversion between float times and 16-bit key times, and
// gamma-to-linear conversion, mostly against literal expected values. Each gradient test builds
// its own GradientNEW, overwrites keys, times or counts, then calls Evaluate, so those tests share
// no state. The active colour space is different: it is program-wide, so its test depends on
// nobody having set it earlier and puts -1 back when done.
TEST(Gradient, DefaultIsWhiteEverywhere)
{
    GradientNEW g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[2], ColorRGBA32(0, 0, 0, 0));
    const float ts[] = {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f};
    for (float t : ts)
        EXPECT_EQ(g.Evaluate(t), ColorRGBA32(255, 255, 255, 255)) << t;
}

TEST(Gradient, Evaluate)
{
    GradientNEW ramp;
    ramp.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    ramp.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);

    GradientNEW threeKeys;
    threeKeys.m_NumColorKeys = 3;
    // Colour and alpha share the slots of m_Keys but have separate times and counts. Alpha uses
    // slots 0 and 1 (0 at time 0, 100 at time 1), so t = 0.4 gives alpha 40 while the colour is
    // half way from 0.2 to 0.6. The alpha in slot 2 is never used.
    threeKeys.m_Keys[0] = ColorRGBA32(200, 0, 0, 0);
    threeKeys.m_Keys[1] = ColorRGBA32(0, 200, 0, 100);
    threeKeys.m_Keys[2] = ColorRGBA32(0, 0, 200, 0);
    threeKeys.m_ColorTimes[0] = NormalizedToWord(0.2f);
    threeKeys.m_ColorTimes[1] = NormalizedToWord(0.6f);
    threeKeys.m_ColorTimes[2] = NormalizedToWord(0.8f);
    threeKeys.m_AlphaTimes[0] = 0;
    threeKeys.m_AlphaTimes[1] = 65535;

    GradientNEW noKeys;
    // A distinctive colour in slot 0 shows up if Evaluate falls back to a slot although both
    // counts are 0.
    noKeys.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    noKeys.m_NumColorKeys = 0;
    noKeys.m_NumAlphaKeys = 0;

    struct Case
    {
        const GradientNEW* g;
        float t;
        ColorRGBA32 expected;
        const char* what;
    } cases[] = {
        {&ramp, 0.25f, {64, 64, 64, 255}, "0.25·255 + 0.5 truncated"},
        {&ramp, 0.0f, {0, 0, 0, 255}, "first key"},
        {&ramp, 1.0f, {255, 255, 255, 255}, "t = 1 is the last key"},
        {&ramp, -3.0f, {0, 0, 0, 255}, "negative t"},
        {&ramp, 7.0f, {255, 255, 255, 255}, "t above 1"},
        {&threeKeys, 0.1f, {200, 0, 0, 10}, "before the first key: the first key"},
        {&threeKeys, 0.4f, {100, 100, 0, 40}, "half way between keys 0 and 1; alpha from the alpha keys"},
        {&threeKeys, 0.7f, {0, 100, 100, 70}, "half way between keys 1 and 2"},
        {&threeKeys, 0.9f, {0, 0, 200, 90}, "after the last key"},
        {&noKeys, 0.5f, {255, 255, 255, 255}, "no keys: white and opaque"},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 r = c.g->Evaluate(c.t);
        EXPECT_EQ(r, c.expected) << c.what << ": " << int(r.r) << " " << int(r.g) << " " << int(r.b) << " " << int(r.a);
    }
}

TEST(Gradient, CorruptKeyCountsStayInsideTheSlots)
{
    // Counts come from data files; keys past the eighth slot do not exist.
    GradientNEW g;
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 255;
    // The default second key sits at 65535; at 0 it can no longer stop the search before the last
    // slot.
    g.m_ColorTimes[1] = g.m_AlphaTimes[1] = 0;
    g.m_Keys[7] = ColorRGBA32(1, 2, 3, 4);
    // Every key time is 0, so every key is passed and the last slot read must be slot 7.
    EXPECT_EQ(g.Evaluate(0.5f), ColorRGBA32(1, 2, 3, 4));
}

TEST(Gradient, TimeConversions)
{
    // Conversion clamps, then rounds to nearest: 0.5·65535 = 32767.5 becomes 32768, and 0.25·65535
    // = 16383.75 becomes 16384.
    struct Case
    {
        float t;
        uint16_t word;
    } cases[] = {{0.0f, 0}, {1.0f, 65535}, {-0.5f, 0}, {1.5f, 65535}, {0.5f, 32768}, {0.25f, 16384}};
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedToWord(c.t), c.word) << c.t;
    EXPECT_EQ(WordToNormalized(65535), 1.0f);
    EXPECT_EQ(WordToNormalized(0), 0.0f);

    EXPECT_EQ(KeyFraction(0.2f, 0.6f, 0.4f), clamp01(0.4f - 0.2f) / (0.6f - 0.2f));
    EXPECT_EQ(KeyFraction(0.5f, 0.5f, 0.50005f), (0.50005f - 0.5f) / 0.0001f) << "short spans count as 0.0001";
    EXPECT_EQ(KeyFraction(0.5f, 0.6f, 0.1f), 0.0f) << "the difference is clamped first";
}

TEST(ColorSpace, GammaToLinearSpace)
{
    // Input 2 gives 2^2.4 = 5.278; the formula used between 0.04045 and 1 would give about 4.95.
    // Negative input stays in the linear range: -0.5 / 12.92 = -0.0387.
    struct Case
    {
        float x, linear;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.04045f, 0.0031308f}, {0.5f, 0.21404f}, {2.0f, 5.2780f}, {-0.5f, -0.0387f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GammaToLinearSpace(c.x), c.linear, 0.00005f) << c.x;
    EXPECT_EQ(GammaToLinearSpace(0.04045f), 0.04045f / 12.92f) << "0.04045 takes the first range";
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);

    ColorRGBAf c = GammaToLinearSpace(ColorRGBAf(0.5f, 0.0f, 1.0f, 0.5f));
    EXPECT_NEAR(c.r, 0.21404f, 0.00005f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 0.5f);
}

TEST(ColorSpace, ActiveColorSpace)
{
    // Nothing in this test program sets the colour space before this test.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    const ColorRGBAf grey(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(GammaToActiveColorSpace(grey), grey) << "still -1";

    SetActiveColorSpace(1);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    ColorRGBAf linear = GammaToActiveColorSpace(grey);
    EXPECT_NEAR(linear.r, 0.21404f, 0.00005f);
    EXPECT_NEAR(linear.b, 0.21404f, 0.00005f);
    EXPECT_EQ(linear.a, 0.5f);

    SetActiveColorSpace(0);
    EXPECT_EQ(GammaToActiveColorSpace(grey), grey);
    // The setting outlives the test, so without this a repeated run in the same process would fail
    // the first check above.
    SetActiveColorSpace(-1);
}
