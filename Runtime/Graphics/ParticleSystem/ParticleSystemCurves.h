#pragma once
// The values modules are given as: constants, curves, gradients or random picks between two, and
// the polynomial form of a short curve.
#include <cstdint>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A curve of at most three keys over 0..1 as two cubics split at the middle key; cheaper per
// particle than the key search of the curve. Beyond the ends the cubics extrapolate.
struct PolynomialCurve
{
    float segments[2][4];   // coefficients of x^3, x^2, x, 1
    float splitTime;

    PolynomialCurve();

    // Not buildable: false and the polynomial keeps its content.
    bool BuildFromCurve(const AnimationCurve& curve, float scale);
    static bool IsBuildable(const AnimationCurve& curve);
    float Evaluate(float t) const;
};

// Minimum/maximum states of a particle curve.
enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3
};

// A module value: a constant, a curve over a normalised time, or a random pick between two
// constants or two curves by the random factor r in [0, 1).
struct MinMaxCurve
{
    // Reading rebuilds the polynomial forms.
    DECLARE_SERIALIZE(MinMaxCurve)
    PolynomialCurve maxPolynomial;
    PolynomialCurve minPolynomial;
    float scalar;
    int16_t minMaxState;
    bool isOptimized;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();

    float Evaluate(float t, float r) const;
    float EvaluateCurves(float t, float r) const;
    float EvaluatePolynomials(float t, float r) const { return maxPolynomial.Evaluate(t) * r + minPolynomial.Evaluate(t) * (1.0f - r); }
    // After any change of the scalar, the state or the curves.
    void RebuildPolynomials();
};

// Keys (0, value) and (1, value).
void SetCurveToConstant(AnimationCurve& curve, float value);

enum MinMaxGradientState : int16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

struct MinMaxGradient
{
    DECLARE_SERIALIZE(MinMaxGradient)
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;

    MinMaxGradient();

    ColorRGBAf Evaluate(float t, float r) const;
    ColorRGBA32 EvaluateBytes(float t, float r) const { return ColorRGBAfToColorRGBA32(Evaluate(t, r)); }
};

// Each channel min + floor((max - min) * k / 256), k in 0..255.
ColorRGBA32 LerpColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b, int k);
ColorRGBAf LerpColorRGBAf(const ColorRGBAf& a, const ColorRGBAf& b, float r);

// The gradient's stored form: the eight key colours, the colour and alpha times, the two counts.
// Counts above eight are kept as read; evaluation never uses more than the eight slots.
template<> struct SerializeTraits<GradientNEW>
{
    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 66;
    template<class TransferFunction> static void Transfer(GradientNEW& data, TransferFunction& transfer);
};
