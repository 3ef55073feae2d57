// The optional modules' per-particle arithmetic, and sorting particles.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/SortParticles.h"

namespace
{
// n particles at rest, halfway through a life of 2 s.
ParticleSystemParticles Store(size_t n)
{
    // Every field the modules read is written here, so results do not depend on what Resize leaves
    // behind. Random values run from 0.25 up to below 0.75 and differ between particles; a single
    // particle gets 0.25.
    ParticleSystemParticles ps;
    ps.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        ps.position[i] = ps.velocity[i] = ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.rotation[i] = ps.angularVelocity[i] = 0.0f;
        ps.size[i] = 1.0f;
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        ps.randomValue[i] = 0.25f + 0.5f * (float)i / (float)n;
        ps.initialLifetime[i] = 2.0f;
        ps.remainingLifetime[i] = 1.0f;
    }
    return ps;
}

void Constant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    // The polynomials are derived from the fields above, so they are rebuilt after the last
    // change.
    curve.RebuildPolynomials();
}

// A curve through (0, value) and (1, value), drawn by the curve form.
void ConstantCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCCurve;
    curve.scalar = 1.0f;
    SetCurveToConstant(curve.maxCurve, value);
    curve.RebuildPolynomials();
}
}

// The triple is a pure function of one stored value: the first output is that value unchanged and
// the other two are derived from it. A module can therefore recompute them in every sub-step
// without storing them, and a particle keeps its numbers.
TEST(ParticleModules, TheRandomTripleIsTheParticlesOwnAndStable)
{
    float a[3], b[3], c[3];
    ParticleRandomTriple(0.3f, a[0], a[1], a[2]);
    ParticleRandomTriple(0.3f, b[0], b[1], b[2]);
    ParticleRandomTriple(0.7f, c[0], c[1], c[2]);
    EXPECT_EQ(0.3f, a[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
    EXPECT_NE(a[1], c[1]);
    EXPECT_NE(a[1], a[2]);
}

TEST(ParticleModules, ForceOverOneSecondOfSubStepsAddsItsAcceleration)
{
    ParticleSystemParticles ps = Store(3);
    ForceModule force;
    Constant(force.x, 0.0f);
    Constant(force.y, -10.0f);
    Constant(force.z, 0.0f);
    // Each step adds -10 * 0.02 = -0.2, and fifty of them make one second. The default space
    // applies no conversion.
    for (int step = 0; step < 50; ++step)
        force.Update(ParticleModuleSpace(), ps, 0, 3, 0.02f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(-10.0f, ps.velocity[i].y, 1e-4f);
}

TEST(ParticleModules, ClampingTheSpeedTakesItsShareOfTheExcessEverySubStep)
{
    ParticleSystemParticles ps = Store(1);
    ps.velocity[0] = Vector3f(0.0f, 5.0f, 0.0f);
    ps.animatedVelocity[0] = Vector3f(0.0f, 4.0f, 0.0f);   // counted in the speed, kept apart
    ClampVelocityModule clamp;
    clamp.dampen = 0.5f;
    ConstantCurve(clamp.magnitude, 5.0f);
    // The total speed is 9 against a limit of 5, so half of the excess of 4 goes and 7 remains.
    // The next call takes half of 2, leaving 6. The whole cut falls on the particle's own
    // velocity, which goes from 5 to 3 to 2.
    clamp.Update(ps, 0, 1);
    EXPECT_NEAR(7.0f, Magnitude(ps.velocity[0] + ps.animatedVelocity[0]), 1e-5f);
    clamp.Update(ps, 0, 1);
    EXPECT_NEAR(6.0f, Magnitude(ps.velocity[0] + ps.animatedVelocity[0]), 1e-5f);
    EXPECT_EQ(4.0f, ps.animatedVelocity[0].y);

    ParticleSystemParticles axes = Store(1);
    axes.velocity[0] = Vector3f(-3.0f, 1.0f, 0.0f);
    ClampVelocityModule perAxis;
    perAxis.separateAxis = true;
    // Full dampen removes the excess in one update. Each axis is limited by magnitude and keeps
    // its sign, so -3 becomes -2, while 1 is within its limit and stays.
    perAxis.dampen = 1.0f;
    Constant(perAxis.x, 2.0f);
    Constant(perAxis.y, 2.0f);
    Constant(perAxis.z, 2.0f);
    perAxis.Update(axes, 0, 1);
    EXPECT_EQ(Vector3f(-2.0f, 1.0f, 0.0f), axes.velocity[0]);
}

TEST(ParticleModules, RotationModulesAddAngularVelocityByAgeAndBySpeed)
{
    ParticleSystemParticles ps = Store(2);
    ps.velocity[1] = Vector3f(3.0f, 0.0f, 0.0f);
    RotationModule rotation;
    ConstantCurve(rotation.curve, 2.0f);
    // Gives both particles 2; the by-speed module below adds to that rather than replacing it.
    rotation.Update(ps, 0, 2);
    EXPECT_FLOAT_EQ(2.0f, ps.angularVelocity[0]);

    RotationBySpeedModule bySpeed;
    // Speed is mapped from this range to 0..1 and clamped: 3 gives (3 - 1) / (5 - 1) = 0.5, where
    // the curve yields 2.
    bySpeed.range = Vector2f(1.0f, 5.0f);
    bySpeed.curve.minMaxState = kMMCCurve;
    bySpeed.curve.scalar = 1.0f;
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)};   // y = 4x
    // Both tangents equal the rise between the keys, which makes the cubic segment a straight
    // line.
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 4.0f;
    bySpeed.curve.maxCurve.Assign(keys, keys + 2);
    bySpeed.curve.RebuildPolynomials();
    bySpeed.Update(ps, 0, 2);
    EXPECT_FLOAT_EQ(2.0f, ps.angularVelocity[0]);          // speed 0 maps to 0
    EXPECT_NEAR(2.0f + 2.0f, ps.angularVelocity[1], 1e-5f);   // speed 3 maps to 0.5
}

TEST(ParticleModules, ValidationOfTheSpeedRangesAndTheSheet)
{
    RotationBySpeedModule rotation;
    // An empty range would make the speed mapping divide by zero, so validation lifts the upper
    // end by 0.001.
    rotation.range = Vector2f(5.0f, 5.0f);
    rotation.ValidateAfterTransfer();
    EXPECT_FLOAT_EQ(5.001f, rotation.range.y);
    UVModule sheet;
    // Cycles are cut to a whole number, not rounded: 2.7 becomes 2.
    sheet.cycles = 2.7f;
    sheet.ValidateAfterTransfer();
    EXPECT_EQ(2.0f, sheet.cycles);
}

TEST(ParticleModules, RenderValuesMultiplyColoursAndSizesAndPlaceTheSheet)
{
    ParticleSystemParticles ps = Store(1);
    ps.color[0] = ColorRGBA32(255, 128, 0, 255);
    ColorModule color;
    color.gradient.maxColor = ColorRGBA32(128, 128, 128, 128);
    // Works on a copy, as Apply multiplies into the output value it is given and takes the
    // particle's age from the store.
    ColorRGBA32 out = ps.color[0];
    color.Apply(ps, &out);
    EXPECT_EQ(ColorRGBA32(128, 64, 0, 128), out);   // (a * b) / 255, truncated

    SizeModule size;
    // A factor of -1 would draw the size 3 as -3; the result is held at 0 instead.
    ConstantCurve(size.curve, -1.0f);
    float drawn = 3.0f;
    size.Apply(ps, &drawn);
    EXPECT_EQ(0.0f, drawn);

    UVModule sheet;
    sheet.tilesX = sheet.tilesY = 4;
    sheet.animationType = 1;
    sheet.randomRow = false;
    // Row 2 of 4 starts at 2 / 4 = 0.5 of the sheet. Half of that row's quarter adds 0.125, giving
    // 0.625.
    sheet.rowIndex = 2;
    Constant(sheet.frameOverTime, 0.5f);
    float position = -1.0f;
    sheet.Apply(ps, &position);
    EXPECT_FLOAT_EQ(0.625f, position);
    // In this mode the animation runs over the whole sheet, so the row no longer matters.
    sheet.animationType = 0;
    sheet.cycles = 3.0f;   // 1.5 repeats to 0.5
    sheet.Apply(ps, &position);
    EXPECT_FLOAT_EQ(0.5f, position);
}

TEST(SortParticles, OrdersByDepthOrLifetimeAndIgnoresUnknownModes)
{
    ParticleSystemParticles ps = Store(5);
    const float z[5] = {-3.0f, -9.0f, -1.0f, -7.0f, -5.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        ps.position[i] = Vector3f(0.0f, 0.0f, z[i]);
        ps.remainingLifetime[i] = (float)i;
        ps.size[i] = z[i];   // rides along with the particle
    }
    // Mode 7 is not a known order, so the particles must stay as they were filled in.
    SortParticles(Matrix4x4f::identity, ps, 7);
    EXPECT_EQ(-3.0f, ps.position[0].z);

    // With the identity matrix the depth is simply the position's z.
    SortParticles(Matrix4x4f::identity, ps, 1);   // farthest (smallest z) first
    const float depth[5] = {-9.0f, -7.0f, -5.0f, -3.0f, -1.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(depth[i], ps.position[i].z) << i;
        EXPECT_EQ(depth[i], ps.size[i]) << i;
    }
    SortParticles(Matrix4x4f::identity, ps, 2);   // most remaining lifetime first
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(4.0f - (float)i, ps.remainingLifetime[i]) << i;
    SortParticles(Matrix4x4f::identity, ps, 3);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ((float)i, ps.remainingLifetime[i]) << i;
    // Lifetimes were handed out by original index, so ascending order restores the first
    // arrangement. Finding -3 in front again shows that the sizes moved with their particles
    // through all three sorts.
    EXPECT_EQ(-3.0f, ps.size[0]);
}

TEST(ParticleModules, AModuleInTheOtherSpaceIsTurnedIntoTheSimulations)
{
    Matrix4x4f quarterTurn = Matrix4x4f::identity;   // 90 degrees about z, moved by (5, 0, 0)
    // The matrix is stored by columns: x turns to +y, and y turns to -x.
    quarterTurn.m_Data[0] = 0.0f;
    quarterTurn.m_Data[1] = 1.0f;
    quarterTurn.m_Data[4] = -1.0f;
    quarterTurn.m_Data[5] = 0.0f;
    quarterTurn.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // When module and simulation share a space, no conversion is needed, whatever the matrix
    // holds.
    EXPECT_FALSE(ParticleModuleSpace::Make(quarterTurn, true, true).convert);
    EXPECT_FALSE(ParticleModuleSpace::Make(quarterTurn, false, false).convert);

    ParticleSystemParticles ps = Store(1);
    VelocityModule velocity;
    Constant(velocity.x, 0.0f);
    Constant(velocity.y, 1.0f);
    Constant(velocity.z, 0.0f);
    // A world-space module on a local simulation: the inverse turn, directions only.
    velocity.Update(ParticleModuleSpace::Make(quarterTurn, false, true), ps, 0, 1);
    // The inverse turn takes world +y to local +x. The offset of 5 must not appear, because
    // velocities are directions and ignore translation.
    EXPECT_NEAR(1.0f, ps.animatedVelocity[0].x, 1e-6f);
    EXPECT_NEAR(0.0f, ps.animatedVelocity[0].y, 1e-6f);
    EXPECT_NEAR(0.0f, ps.animatedVelocity[0].z, 1e-6f);
}
