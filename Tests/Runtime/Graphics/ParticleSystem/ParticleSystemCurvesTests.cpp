// Particle curves and gradients: constants, random picks and polynomial forms.
#include <gtest/gtest.h>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

namespace
{
    // Checks how particle curves and gradients turn a time and a random factor into a value or a
    // colour. A MinMaxCurve is evaluated from its keyed curves until RebuildPolynomials succeeds
    // in turning them into polynomials of two segments; both ways have to agree within the curve's
    // range. Curves with an unsuitable set of keys stay on the keyed path. Key gives both sides of
    // a keyframe the same slope, so the expected values can be worked out by hand.
    Keyframe Key(float time, float value, float slope)
    {
        Keyframe key(time, value);
        key.inSlope = key.outSlope = slope;
        return key;
    }

    void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys) { curve.Assign(keys.begin(), keys.end()); }
}

TEST(MinMaxCurve, DefaultIsOneEverywhere)
{
    MinMaxCurve curve;
    // The time of 3 lies past the end of the curve and must still give the constant.
    for (float t : { 0.0f, 0.5f, 1.0f, 3.0f })
        for (float r : { 0.0f, 0.5f, 0.99f })
            EXPECT_EQ(1.0f, curve.Evaluate(t, r));
    EXPECT_FALSE(curve.isOptimized);
    curve.RebuildPolynomials();
    EXPECT_TRUE(curve.isOptimized);
    EXPECT_EQ(1.0f, curve.Evaluate(0.5f, 0.5f));
}

TEST(MinMaxCurve, TwoConstantsPickByRandomFactor)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoConstants;
    // The scalar multiplies the picked value: 2 x (1 + r x (3 - 1)) gives 2 at r = 0, 4 at r = 0.5
    // and nearly 6 at r = 0.9999.
    curve.scalar = 2.0f;
    SetCurveToConstant(curve.minCurve, 1.0f);
    SetCurveToConstant(curve.maxCurve, 3.0f);
    curve.RebuildPolynomials();
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(0.7f, 0.0f));
    EXPECT_FLOAT_EQ(4.0f, curve.Evaluate(0.7f, 0.5f));
    EXPECT_NEAR(6.0f, curve.Evaluate(0.7f, 0.9999f), 1e-3f);
}

TEST(MinMaxCurve, CurveStatesThroughPolynomialsMatchTheCurves)
{
    struct Case { int16_t state; float r; };
    for (Case c : { Case{ kMMCCurve, 0.0f }, Case{ kMMCCurve, 0.8f }, Case{ kMMCTwoCurves, 0.25f } })
    {
        MinMaxCurve curve;
        curve.minMaxState = c.state;
        curve.scalar = 3.0f;
        SetKeys(curve.maxCurve, { Key(0.0f, 0.0f, 1.0f), Key(1.0f, 1.0f, 1.0f) });
        // The middle key puts the split at 0.4. The times below fall before, on and after it, so
        // both segments and the joint are compared.
        SetKeys(curve.minCurve, { Key(0.0f, 1.0f, 0.0f), Key(0.4f, 2.0f, 0.0f), Key(1.0f, 0.0f, 0.0f) });
        curve.RebuildPolynomials();
        ASSERT_TRUE(curve.isOptimized);
        for (float t : { 0.0f, 0.2f, 0.4f, 0.55f, 1.0f })
            EXPECT_NEAR(curve.EvaluateCurves(t, c.r), curve.Evaluate(t, c.r), 1e-4f) << c.state << " at " << t;
    }
}

TEST(PolynomialCurve, ExtrapolatesWhereTheCurveWraps)
{
    AnimationCurve curve;
    SetKeys(curve, { Key(0.0f, 0.0f, 1.0f), Key(1.0f, 1.0f, 1.0f) });
    PolynomialCurve polynomial;
    ASSERT_TRUE(polynomial.BuildFromCurve(curve, 1.0f));
    EXPECT_NEAR(0.25f, polynomial.Evaluate(0.25f), 1e-5f);
    // Beyond the split the second segment runs from the split time again (here a copy of the
    // first), while the curve clamps.
    EXPECT_NEAR(0.5f, polynomial.Evaluate(1.5f), 1e-5f);
    // Before 0 the first segment's straight line simply runs on downwards.
    EXPECT_NEAR(-0.5f, polynomial.Evaluate(-0.5f), 1e-5f);
    EXPECT_NEAR(1.0f, curve.Evaluate(1.5f), 1e-5f);
}

TEST(PolynomialCurve, BuildabilityAndSplit)
{
    AnimationCurve curve;
    PolynomialCurve polynomial;
    // A curve without keys can be built and gives 0, whatever the scale.
    EXPECT_TRUE(polynomial.BuildFromCurve(curve, 2.0f));
    EXPECT_EQ(0.0f, polynomial.Evaluate(0.5f));

    SetKeys(curve, { Key(0.5f, 3.0f, 0.0f) });
    EXPECT_TRUE(polynomial.BuildFromCurve(curve, 2.0f));
    // A single key holds at every time, also before its own: 3 x the scale of 2 = 6.
    EXPECT_EQ(6.0f, polynomial.Evaluate(0.1f));

    SetKeys(curve, { Key(0.0f, 0.0f, 0.0f), Key(0.3f, 1.0f, 0.0f), Key(1.0f, 0.0f, 0.0f) });
    EXPECT_TRUE(polynomial.BuildFromCurve(curve, 1.0f));
    // With three keys, the time of the middle one becomes the split between the two segments.
    EXPECT_FLOAT_EQ(0.3f, polynomial.splitTime);

    PolynomialCurve before = polynomial;
    SetKeys(curve, { Key(0.0f, 0.0f, 0.0f), Key(0.3f, 1.0f, 0.0f), Key(0.6f, 1.0f, 0.0f), Key(1.0f, 0.0f, 0.0f) });
    // Four keys need three segments and there are only two. The refused build must leave the
    // earlier polynomial as it was, which the copy taken above proves.
    EXPECT_FALSE(polynomial.BuildFromCurve(curve, 1.0f));
    EXPECT_EQ(before.splitTime, polynomial.splitTime);
    EXPECT_EQ(before.segments[1][3], polynomial.segments[1][3]);

    // Two keys would be few enough, but the first is at 0.1 and not at 0.
    SetKeys(curve, { Key(0.1f, 0.0f, 0.0f), Key(1.0f, 1.0f, 0.0f) });
    EXPECT_FALSE(PolynomialCurve::IsBuildable(curve));

    MinMaxCurve fourKeys;
    fourKeys.minMaxState = kMMCCurve;
    SetKeys(fourKeys.maxCurve, { Key(0.0f, 0.0f, 0.0f), Key(0.3f, 1.0f, 0.0f), Key(0.6f, 1.0f, 0.0f), Key(1.0f, 0.0f, 0.0f) });
    fourKeys.RebuildPolynomials();
    EXPECT_FALSE(fourKeys.isOptimized);
    // Evaluation falls back to the keyed curve. Between the keys at 0.3 and 0.6, both of value 1
    // with flat slopes, it stays at 1.
    EXPECT_NEAR(1.0f, fourKeys.Evaluate(0.45f, 0.5f), 1e-4f);
}

TEST(MinMaxGradient, StatesAndRandomColours)
{
    MinMaxGradient gradient;
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), gradient.EvaluateBytes(0.3f, 0.3f));

    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBA32(0, 100, 200, 255);
    gradient.maxColor = ColorRGBA32(255, 0, 200, 0);
    EXPECT_EQ(gradient.minColor, gradient.EvaluateBytes(0.0f, 0.0f));
    // k = 255 of 256: one step short of the upper colour, rounding down.
    EXPECT_EQ(ColorRGBA32(254, 0, 200, 0), gradient.EvaluateBytes(0.0f, 0.9999f));

    GradientNEW redToBlue;
    redToBlue.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    redToBlue.m_Keys[1] = ColorRGBA32(0, 0, 255, 255);
    redToBlue.m_ColorTimes[0] = NormalizedToWord(0.2f);
    redToBlue.m_ColorTimes[1] = NormalizedToWord(0.8f);
    gradient.maxGradient = redToBlue;
    gradient.minMaxState = kMMGGradient;
    // Before the first key, at 0.2, the first colour holds, and after the last, at 0.8, the last
    // one does.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), gradient.EvaluateBytes(0.1f, 0.0f));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), gradient.EvaluateBytes(0.9f, 0.0f));
    // 0.5 is halfway between the keys, so red and blue are both near 127.5; the tolerance takes up
    // the rounding of times and bytes.
    const ColorRGBA32 middle = gradient.EvaluateBytes(0.5f, 0.0f);
    EXPECT_NEAR(128, middle.r, 1);
    EXPECT_NEAR(128, middle.b, 1);

    gradient.minMaxState = kMMGRandomBetweenTwoGradients;
    // A default gradient is white. Halfway between it and the red that the other gradient gives at
    // 0.1 lies (1, 0.5, 0.5).
    gradient.minGradient = GradientNEW();
    const ColorRGBAf mixed = gradient.Evaluate(0.1f, 0.5f);
    EXPECT_NEAR(1.0f, mixed.r, 1e-5f);
    EXPECT_NEAR(0.5f, mixed.g, 1e-5f);
    EXPECT_NEAR(0.5f, mixed.b, 1e-5f);
}
