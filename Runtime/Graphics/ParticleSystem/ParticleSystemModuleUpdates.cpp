// The per-particle arithmetic of the over-lifetime and by-speed modules. Curves in "curve form"
// pick between their polynomial and their key evaluation once per loop, never per particle.
#include <cmath>
#include <cstring>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

namespace
{
// A particle without a lifetime counts as at its end.
inline float NormalizedAge(const ParticleSystemParticles& ps, size_t i)
{
    // With an initial lifetime of 4 and 1 remaining the age is 0.75. The ratio is not clamped, so
    // a remaining lifetime below zero gives an age above 1.
    const float initial = ps.initialLifetime[i];
    return initial > 0.0f ? (initial - ps.remainingLifetime[i]) / initial : 1.0f;
}

// (s - lo) / (hi - lo) clamped to 0..1, as s * k + o; validation keeps hi above lo.
struct SpeedScale
{
    // For a range of 2 to 6, k is 0.25 and o is -0.5: speed 3 maps to 0.25, and speed 10 gives 2,
    // which is clamped to 1.
    float k, o;
    explicit SpeedScale(const Vector2f& range)
    {
        k = 1.0f / (range.y - range.x);
        o = -range.x * k;
    }
    float operator()(const ParticleSystemParticles& ps, size_t i) const
    {
        // The speed is that of the summed velocities, so whatever animatedVelocity holds at the
        // time of the call counts too.
        const float s = Magnitude(ps.velocity[i] + ps.animatedVelocity[i]) * k + o;
        return s > 0.0f ? (s < 1.0f ? s : 1.0f) : 0.0f;
    }
};

// PolynomialForm and KeyForm are empty tags: the generic lambda is compiled once for each, so the
// loop body calls its Eval directly without testing the curve.
struct PolynomialForm
{
    static float Eval(const MinMaxCurve& c, float t, float r) { return c.EvaluatePolynomials(t, r); }
};
struct KeyForm
{
    static float Eval(const MinMaxCurve& c, float t, float r) { return c.EvaluateCurves(t, r); }
};

// body<Form>() with the form chosen once for the curve.
template<class Body> void WithCurveForm(const MinMaxCurve& curve, Body body)
{
    if (curve.isOptimized)
        body(PolynomialForm());
    else
        body(KeyForm());
}

// Removes the share dampen of whatever exceeds limit and keeps the sign. With v -9, limit 5 and
// dampen 0.25, the excess 4 shrinks to 3 and the result is -8. A dampen of 1 cuts to the limit, 0
// changes nothing.
inline float DampTowardsLimit(float v, float limit, float dampen)
{
    const float a = std::fabs(v);
    const float damped = a > limit ? limit + (a - limit) * (1.0f - dampen) : a;
    return v < 0.0f ? -damped : damped;
}

// The product is formed in unsigned, where 255 * 255 fits, and the division truncates: 128 times
// 128 gives 64. A factor of 255 leaves the other channel unchanged.
inline uint8_t MultiplyChannel(uint8_t a, uint8_t b) { return (uint8_t)(((unsigned)a * (unsigned)b) / 255u); }
inline ColorRGBA32 MultiplyColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return ColorRGBA32(MultiplyChannel(a.r, b.r), MultiplyChannel(a.g, b.g), MultiplyChannel(a.b, b.b), MultiplyChannel(a.a, b.a));
}
}

// Equal spaces return the identity with convert false, so callers skip the multiplication. A local
// module in a world simulation uses localToWorld; a world module in a local simulation uses its
// inverse. If the matrix cannot be inverted, convert stays true with the identity.
ParticleModuleSpace ParticleModuleSpace::Make(const Matrix4x4f& localToWorld, bool simulationInWorldSpace, bool moduleInWorldSpace)
{
    ParticleModuleSpace space;
    if (simulationInWorldSpace == moduleInWorldSpace)
        return space;
    space.convert = true;
    if (simulationInWorldSpace)
        space.matrix = localToWorld;
    else if (!InvertMatrix4x4Affine(localToWorld, space.matrix))
        space.matrix = Matrix4x4f::identity;
    return space;
}

// Seeding from the bits gives three values per particle without storing more than one. The
// generator is local, so calls share no state. Modules that call this for one particle see the
// same triple, so their random choices are correlated.
void ParticleRandomTriple(float randomValue, float& rx, float& ry, float& rz)
{
    uint32_t bits;
    memcpy(&bits, &randomValue, sizeof(bits));
    Rand rand(bits);
    rx = randomValue;
    ry = RandomFloat01(rand);
    rz = RandomFloat01(rand);
}

// Adds to animatedVelocity rather than setting it, so contributions sum and anything already in
// the array is kept.
void VelocityModule::Update(const ParticleModuleSpace& space, ParticleSystemParticles& ps, size_t from, size_t to) const
{
    if (x.minMaxState == kMMCScalar && y.minMaxState == kMMCScalar && z.minMaxState == kMMCScalar)
    {
        // Three constants: neither the age nor the random values change the velocity.
        Vector3f v(x.scalar, y.scalar, z.scalar);
        // The converted constant is the same for the whole range, so one multiplication before the
        // loop is enough.
        if (space.convert)
            v = space.matrix.MultiplyVector3(v);
        for (size_t i = from; i < to; ++i)
            ps.animatedVelocity[i] += v;
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = NormalizedAge(ps, i);
        float rx, ry, rz;
        ParticleRandomTriple(ps.randomValue[i], rx, ry, rz);
        Vector3f v(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        if (space.convert)
            v = space.matrix.MultiplyVector3(v);
        ps.animatedVelocity[i] += v;
    }
}

// Changes velocity itself, scaled by the step: a force of 10 over a dt of 0.02 adds 0.2.
void ForceModule::Update(const ParticleModuleSpace& space, ParticleSystemParticles& ps, size_t from, size_t to, float dt)
{
    for (size_t i = from; i < to; ++i)
    {
        const float t = NormalizedAge(ps, i);
        float rx, ry, rz;
        // Each particle takes three draws from the shared generator, so its values depend on the
        // particles handled before it, and two ranges of one module must not run at the same time.
        // The other branch gives a particle the same triple on every call.
        if (randomizePerFrame)
        {
            rx = RandomFloat01(rand);
            ry = RandomFloat01(rand);
            rz = RandomFloat01(rand);
        }
        else
            ParticleRandomTriple(ps.randomValue[i], rx, ry, rz);
        Vector3f f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
        if (space.convert)
            f = space.matrix.MultiplyVector3(f);
        ps.velocity[i] += f * dt;
    }
}

// Limits the total velocity but stores only the part without animatedVelocity. With velocity 7,
// animated 2, limit 5 and dampen 1, the total 9 becomes 5 and 3 is stored. Animated velocity added
// after this call is not limited.
void ClampVelocityModule::Update(ParticleSystemParticles& ps, size_t from, size_t to) const
{
    if (separateAxis)
    {
        for (size_t i = from; i < to; ++i)
        {
            const float t = NormalizedAge(ps, i);
            float rx, ry, rz;
            ParticleRandomTriple(ps.randomValue[i], rx, ry, rz);
            const Vector3f a = ps.animatedVelocity[i];
            const Vector3f v = ps.velocity[i] + a;
            // Each axis is limited on its own, so the direction of travel can change; the
            // magnitude branch below scales the whole vector and keeps it.
            const Vector3f clamped(DampTowardsLimit(v.x, x.Evaluate(t, rx), dampen), DampTowardsLimit(v.y, y.Evaluate(t, ry), dampen),
                                   DampTowardsLimit(v.z, z.Evaluate(t, rz), dampen));
            ps.velocity[i] = clamped - a;
        }
        return;
    }
    WithCurveForm(magnitude, [&](auto form) {
        for (size_t i = from; i < to; ++i)
        {
            const float limit = form.Eval(magnitude, NormalizedAge(ps, i), ps.randomValue[i]);
            const Vector3f a = ps.animatedVelocity[i];
            const Vector3f v = ps.velocity[i] + a;
            const float speed = DampTowardsLimit(Magnitude(v), limit, dampen);
            ps.velocity[i] = NormalizeSafe(v) * speed - a;
        }
    });
}

// Adds to angularVelocity, so this module and the by-speed one sum when both run.
void RotationModule::Update(ParticleSystemParticles& ps, size_t from, size_t to) const
{
    WithCurveForm(curve, [&](auto form) {
        for (size_t i = from; i < to; ++i)
            ps.angularVelocity[i] += form.Eval(curve, NormalizedAge(ps, i), ps.randomValue[i]);
    });
}

void RotationBySpeedModule::Update(ParticleSystemParticles& ps, size_t from, size_t to) const
{
    // Built before the loop, so the range's division is done once and not per particle.
    const SpeedScale speed(range);
    WithCurveForm(curve, [&](auto form) {
        for (size_t i = from; i < to; ++i)
            ps.angularVelocity[i] += form.Eval(curve, speed(ps, i), ps.randomValue[i]);
    });
}

// Multiplies in place, alpha included, so the caller must have filled color for the range first.
void ColorModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* color, size_t from, size_t to) const
{
    if (gradient.minMaxState == kMMGColor)
    {
        // One colour for every particle, converted once.
        const ColorRGBA32 c = gradient.EvaluateBytes(0.0f, 0.0f);
        for (size_t i = from; i < to; ++i)
            color[i] = MultiplyColor(color[i], c);
        return;
    }
    for (size_t i = from; i < to; ++i)
        color[i] = MultiplyColor(color[i], gradient.EvaluateBytes(NormalizedAge(ps, i), ps.randomValue[i]));
}

void ColorBySpeedModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* color, size_t from, size_t to) const
{
    const SpeedScale speed(range);
    for (size_t i = from; i < to; ++i)
        color[i] = MultiplyColor(color[i], gradient.EvaluateBytes(speed(ps, i), ps.randomValue[i]));
}

// A curve below zero draws nothing rather than a mirrored particle.
void SizeModule::Apply(const ParticleSystemParticles& ps, float* size, size_t from, size_t to) const
{
    // The factor scales the size already in the array, which must be filled beforehand. A NaN
    // factor fails the comparison and gives 0, as a negative one does.
    WithCurveForm(curve, [&](auto form) {
        for (size_t i = from; i < to; ++i)
        {
            const float f = form.Eval(curve, NormalizedAge(ps, i), ps.randomValue[i]);
            size[i] *= f > 0.0f ? f : 0.0f;
        }
    });
}

void SizeBySpeedModule::Apply(const ParticleSystemParticles& ps, float* size, size_t from, size_t to) const
{
    const SpeedScale speed(range);
    WithCurveForm(curve, [&](auto form) {
        for (size_t i = from; i < to; ++i)
        {
            const float f = form.Eval(curve, speed(ps, i), ps.randomValue[i]);
            size[i] *= f > 0.0f ? f : 0.0f;
        }
    });
}

void UVModule::Apply(const ParticleSystemParticles& ps, float* sheetPosition, size_t from, size_t to) const
{
    // The share of the whole sequence that one row takes, 1 / tilesY: a 4 x 2 sheet gives 0.5.
    // Both tile counts must be at least 1, which validation ensures.
    const float rowWidth = animationType == 1 ? (float)tilesX / ((float)tilesX * (float)tilesY) : 1.0f;
    for (size_t i = from; i < to; ++i)
    {
        const float r = ps.randomValue[i];
        const float c = cycles * frameOverTime.Evaluate(NormalizedAge(ps, i), r);
        // Keeps the fraction, so the sequence repeats: 3 cycles at a curve value of 0.75 give
        // 2.25, hence 0.25.
        const float f = c - std::floor(c);
        if (animationType == 1)
        {
            // The r that feeds the curve also picks the row, so a particle keeps its row for as
            // long as its randomValue stays. With two rows, r 0.7 picks row 1; f 0.25 then gives
            // 0.5 + 0.125 = 0.625.
            const float row = randomRow ? std::floor((float)tilesY * r) : (float)rowIndex;
            sheetPosition[i] = row * rowWidth + f * rowWidth;
        }
        else
            sheetPosition[i] = f;
    }
}

// The overloads without a range cover the whole store, so the caller's array needs array_size()
// entries.
void ColorModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* color) const { Apply(ps, color, 0, ps.array_size()); }
void ColorBySpeedModule::Apply(const ParticleSystemParticles& ps, ColorRGBA32* color) const { Apply(ps, color, 0, ps.array_size()); }
void SizeModule::Apply(const ParticleSystemParticles& ps, float* size) const { Apply(ps, size, 0, ps.array_size()); }
void SizeBySpeedModule::Apply(const ParticleSystemParticles& ps, float* size) const { Apply(ps, size, 0, ps.array_size()); }
void UVModule::Apply(const ParticleSystemParticles& ps, float* sheetPosition) const { Apply(ps, sheetPosition, 0, ps.array_size()); }
