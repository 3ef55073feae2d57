// The random generator: seeding, first values, floats and ranges.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Math/Random.h"

// Pins the generator to exact outputs, so a changed seeding or draw order fails at once. A seed
// fills the four state words, Get steps that state, and the float, range and vector helpers draw
// from it. Several helpers are checked against a second Rand with the same seed, which must make
// the same draws in the same order.
TEST(Rand, SeedingAndFirstValues)
{
    // Each state word is the previous one times 1812433253 plus 1, modulo 2³²; seed 1 therefore
    // starts one step along seed 0's chain.
    struct Case
    {
        uint32_t seed;
        uint32_t state[4];
        uint32_t first;
    } cases[] = {
        {0, {0, 1, 1812433254u, 1900727103u}, 1900725526u},
        {1, {1, 1812433254u, 1900727103u, 3690981084u}, 3690984874u},
    };
    for (const Case& c : cases)
    {
        Rand r(c.seed);
        EXPECT_EQ(r.x, c.state[0]);
        EXPECT_EQ(r.y, c.state[1]);
        EXPECT_EQ(r.z, c.state[2]);
        EXPECT_EQ(r.w, c.state[3]);
        EXPECT_EQ(r.Get(), c.first) << c.seed;
    }
    Rand r0(0);
    EXPECT_EQ(r0.Get(), 1900725526u);
    EXPECT_EQ(r0.Get(), 1900725046u);
    EXPECT_EQ(r0.Get(), 559298752u);
    EXPECT_EQ(Rand(12345).Get(), 692788716u);

    // Copies continue the same sequence; reseeding restarts it.
    Rand a(77);
    a.Get();
    Rand b = a;
    EXPECT_EQ(a.Get(), b.Get());
    b.SetSeed(0);
    EXPECT_EQ(b.Get(), 1900725526u);
}

TEST(Rand, SeedingNeverGivesTheZeroState)
{
    // y = seed·1812433253 + 1 is 0 for exactly one seed; z is then 1.
    const uint32_t seed = 0x69C77F93u; // −1 / 1812433253 mod 2³²
    ASSERT_EQ(seed * 1812433253u + 1u, 0u);
    Rand r(seed);
    EXPECT_EQ(r.y, 0u);
    EXPECT_EQ(r.z, 1u);
    EXPECT_NE(r.Get() | r.Get() | r.Get() | r.Get(), 0u);
}

TEST(Rand, FloatsAndRanges)
{
    float scale = 1.0f / 8388607.0f;
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    // Plain 2⁻²³ is 0x34000000; the extra bit makes 0x7FFFFF map to exactly 1, so 1 is a possible
    // result.
    EXPECT_EQ(bits, 0x34000001u);

    EXPECT_EQ(Rand::GetFloatFromInt(0xFF800000u), 0.0f) << "upper 9 bits are dropped";
    EXPECT_EQ(Rand::GetFloatFromInt(0x007FFFFFu), 1.0f);
    EXPECT_EQ(Rand::GetFloatFromInt(0xFFFFFFFFu), 1.0f);

    Rand r(0);
    EXPECT_FLOAT_EQ(r.GetFloat(), 0.58413965f);

    Rand a(0), b(0);
    float t = b.GetFloat();
    // The draw weights the lower bound: 0.584 gives about 5.33, and 0 would give 10.
    EXPECT_EQ(RangedRandom(a, 2.0f, 10.0f), (1.0f - t) * 10.0f + t * 2.0f);

    // (1 − t)·a + t·a in float is a to within rounding of the two products.
    Rand same(5);
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(RangedRandom(same, 3.5f, 3.5f), 3.5f);

    Rand v(9), ref(9);
    EXPECT_EQ(v.GetSignedVector(Vector3f(0, 0, 0)), Vector3f(0, 0, 0));
    ref.Get();
    ref.Get();
    ref.Get();
    EXPECT_EQ(v.Get(), ref.Get()) << "three draws for the three components";

    Rand s(3), sref(3);
    Vector3f sv = s.GetSignedVector(Vector3f(1, 2, 4));
    // Declarators are evaluated left to right, unlike function arguments, so the draws stay in x,
    // y, z order.
    float x = RangedRandom(sref, -1, 1), y = RangedRandom(sref, -2, 2), z = RangedRandom(sref, -4, 4);
    EXPECT_EQ(sv, Vector3f(x, y, z));
}

TEST(Rand, RandomRangeInt)
{
    Rand r(0);
    // First value 1900725526.
    EXPECT_EQ(RandomRangeInt(r, 10, 20), 10 + int32_t(1900725526u % 10u));
    Rand r2(0);
    // 20 - 6 = 14: the first bound is included, the second excluded.
    EXPECT_EQ(RandomRangeInt(r2, 20, 10), 20 - int32_t(1900725526u % 10u));
    Rand r3(0);
    EXPECT_EQ(RandomRangeInt(r3, 7, 7), 7);
    Rand r4(0);
    // This span overflows int32_t, so the arithmetic must be unsigned.
    int32_t wide = RandomRangeInt(r4, INT32_MIN, INT32_MAX);
    EXPECT_EQ(uint32_t(wide), uint32_t(INT32_MIN) + 1900725526u % 0xFFFFFFFFu);
}
