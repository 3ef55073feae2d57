// The particle curves and gradients: polynomial forms built from curves and evaluated, and the
// constant, curve and random picks.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include <cmath>
#include <cstring>

namespace
{
// Evaluates module values that are a constant, a curve, a gradient or a random pick between two.
// RebuildPolynomials turns short curves into pairs of cubics with the scalar already multiplied
// in, and isOptimized records whether both could be built. Evaluate then uses the cubics, or falls
// back to the curves themselves and scales the result there. The cubics are stale after a change
// of scalar, state or curve until RebuildPolynomials runs again. Gradients have no such prepared
// form.
const float kEndTimeTolerance = 1e-4f;

float EvaluateCubic(const float* c, float x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }

void SegmentFromKeys(const AnimationCurve& curve, int lhs, int rhs, float* out)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}
}

PolynomialCurve::PolynomialCurve() : splitTime(1.0f) { memset(segments, 0, sizeof(segments)); }

bool PolynomialCurve::IsBuildable(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // Key times do not matter here: no key builds a constant 0, one key builds a constant of its
    // value.
    if (count <= 1)
        return true;
    // The first cubic is fed t itself, not t minus the first key's time, so that key has to sit at
    // 0.
    return std::fabs(curve.GetKey(0).time) < kEndTimeTolerance && std::fabs(curve.GetKey(count - 1).time - 1.0f) < kEndTimeTolerance;
}

bool PolynomialCurve::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    if (!IsBuildable(curve))
        return false;
    memset(segments, 0, sizeof(segments));
    splitTime = 1.0f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        // Only the constant term is set, so t has no effect: value 3 with scale 2 gives 6 in both
        // segments.
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    SegmentFromKeys(curve, 0, 1, segments[0]);
    if (count == 3)
    {
        SegmentFromKeys(curve, 1, 2, segments[1]);
        splitTime = curve.GetKey(1).time;
    }
    else
        memcpy(segments[1], segments[0], sizeof(segments[0]));
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 4; ++i)
            segments[s][i] *= scale;
    return true;
}

float PolynomialCurve::Evaluate(float t) const
{
    // The second cubic counts from the middle key: with keys at 0, 0.4 and 1, t = 0.7 evaluates
    // segments[1] at 0.3.
    return t <= splitTime ? EvaluateCubic(segments[0], t) : EvaluateCubic(segments[1], t - splitTime);
}

void SetCurveToConstant(AnimationCurve& curve, float value)
{
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMMCScalar), isOptimized(false)
{
    SetCurveToConstant(maxCurve, 1.0f);
    SetCurveToConstant(minCurve, 0.0f);
    maxPolynomial.BuildFromCurve(maxCurve, 1.0f);
    minPolynomial.BuildFromCurve(minCurve, 1.0f);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
        case kMMCScalar: return scalar;
        case kMMCTwoConstants:
        {
            const float lo = minCurve.GetKeyCount() != 0 ? scalar * minCurve.GetKey(0).value : 0.0f;
            const float hi = maxCurve.GetKeyCount() != 0 ? scalar * maxCurve.GetKey(0).value : 0.0f;
            return lo * (1.0f - r) + hi * r;
        }
        default: return isOptimized ? EvaluatePolynomials(t, r) : EvaluateCurves(t, r);
    }
}

float MinMaxCurve::EvaluateCurves(float t, float r) const
{
    const float hi = maxCurve.Evaluate(t) * scalar;
    if (minMaxState != kMMCTwoCurves)
        return hi;
    const float lo = minCurve.Evaluate(t) * scalar;
    return lo * (1.0f - r) + hi * r;
}

void MinMaxCurve::RebuildPolynomials()
{
    bool ok = maxPolynomial.BuildFromCurve(maxCurve, scalar);
    if (ok)
    {
        const bool twoCurves = minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants;
        // EvaluatePolynomials mixes both forms by r, so with a single curve the minimum is built
        // from maxCurve too and the mix gives that curve whatever r is.
        ok = minPolynomial.BuildFromCurve(twoCurves ? minCurve : maxCurve, scalar);
    }
    isOptimized = ok;
}

ColorRGBA32 LerpColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b, int k)
{
    // The shift rounds down for falling channels too: 255 to 0 with k = 128 gives -32640 >> 8 =
    // -128, so 127. With k = 255, 0 to 255 ends at 254.
    auto channel = [k](int lo, int hi) { return static_cast<uint8_t>(lo + (((hi - lo) * k) >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

ColorRGBAf LerpColorRGBAf(const ColorRGBAf& a, const ColorRGBAf& b, float r) { return a * (1.0f - r) + b * r; }

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor) {}

ColorRGBAf MinMaxGradient::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
        // r is rounded to a whole step of 0..255, so 0.5 becomes k = 128.
        case kMMGRandomBetweenTwoColors: return LerpColorRGBA32(minColor, maxColor, static_cast<int>(r * 255.0f + 0.5f)).ToColorRGBAf();
        case kMMGGradient: return maxGradient.Evaluate(t).ToColorRGBAf();
        case kMMGRandomBetweenTwoGradients:
            return LerpColorRGBAf(minGradient.Evaluate(t).ToColorRGBAf(), maxGradient.Evaluate(t).ToColorRGBAf(), r);
        default: return maxColor.ToColorRGBAf();
    }
}
