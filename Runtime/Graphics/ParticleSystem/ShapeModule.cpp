// The shape module: new particles placed on or in a primitive or on a mesh's triangles.
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"
#include <algorithm>
#include <cmath>

namespace
{
const float kTwoPi = 6.28318530718f;
const float kDegToRad = 0.0174532925f;
const float kMinRadius = 0.01f;
const float kMinAxisSqrLength = 0.01f;
}


// Height z is drawn evenly between 1 and -1, which spreads points evenly over the surface, since
// bands of equal height on a sphere have equal area. The max keeps rounding from passing a
// negative number to sqrt.
Vector3f RandomOnUnitSphere(Rand& rand)
{
    const float u = RandomFloat01(rand);
    const float v = RandomFloat01(rand);
    const float z = 1.0f - 2.0f * u;
    const float a = (1.0f - v) * kTwoPi;
    const float r = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(r * std::cos(a), r * std::sin(a), z);
}

// The cube root makes the density even through the volume: a draw of 0.125 gives radius 0.5, and
// the inner half-radius ball holds just an eighth of the volume. The direction is drawn first, in
// its own statement, which fixes the order of the draws.
Vector3f RandomInsideUnitSphere(Rand& rand)
{
    const Vector3f on = RandomOnUnitSphere(rand);
    return on * std::pow(RandomFloat01(rand), 0.33333334f);
}

// The square root evens out the area: a draw of 0.75 leaves 0.25 and so a distance of 0.5.
// Subtracting from 1 turns [0, 1) into (0, 1], so the rim can be reached and the exact centre
// cannot.
Vector3f RandomInsideUnitCircle(Rand& rand)
{
    const float a = (1.0f - RandomFloat01(rand)) * kTwoPi;
    const float s = std::sqrt(1.0f - RandomFloat01(rand));
    return Vector3f(std::cos(a) * s, std::sin(a) * s, 0.0f);
}

void ShapeModule::ValidateAfterTransfer()
{
    // Must come first, as the branches below rely on a known type; the last else then means the
    // box and nothing else.
    type = std::clamp(type, (int)kSphere, (int)kMesh);
    if (type == kMesh)
        placementMode = std::clamp(placementMode, 0, 2);
    else if (type <= kHemiSphereShell)
    {
        // Written as a negated comparison so that a NaN radius is replaced too. The cone and box
        // tests reach the same end by falling to zero when the comparison fails.
        if (!(radius > kMinRadius))
            radius = kMinRadius;
    }
    else if (type == kCone)
    {
        angle = angle > 0.0f ? std::min(angle, 90.0f) : 0.0f;
        radius = radius > 0.0f ? radius : 0.0f;
    }
    else
    {
        boxX = boxX > 0.0f ? boxX : 0.0f;
        boxY = boxY > 0.0f ? boxY : 0.0f;
        boxZ = boxZ > 0.0f ? boxZ : 0.0f;
    }
}

void ShapeModule::EmitPrimitive(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start)
{
    for (size_t i = start; i < particles.array_size(); ++i)
    {
        Vector3f p, d;
        switch (type)
        {
            case kSphere:
            case kSphereShell:
            case kHemiSphere:
            case kHemiSphereShell:
                p = (type == kSphere || type == kHemiSphere ? RandomInsideUnitSphere(rand) : RandomOnUnitSphere(rand)) * radius;
                // Folds the lower half up instead of drawing again, so a hemisphere uses as many
                // draws as a sphere.
                if (type >= kHemiSphere)
                    p.z = std::fabs(p.z);
                d = p;
                break;
            case kCone:
            {
                const Vector3f c = RandomInsideUnitCircle(rand);
                const Vector3f e = RandomInsideUnitCircle(rand);
                const float a = angle * kDegToRad;
                p = Vector3f(radius * c.x, radius * c.y, 0.0f);
                // The second circle point sets the tilt. On its rim the direction leans from z by
                // the full angle, at its centre hardly at all; at angle 0 every particle flies
                // along z.
                d = Vector3f(std::sin(a) * e.x, std::sin(a) * e.y, std::cos(a));
                break;
            }
            default:
                p = rand.GetSignedVector(Vector3f(boxX, boxY, boxZ) * 0.5f);
                d = Vector3f(0.0f, 0.0f, 1.0f);
                break;
        }
        ApplyToParticle(matrix, particles, i, p, d);
    }
}

void ShapeModule::ApplyToParticle(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t i, const Vector3f& p,
                                  const Vector3f& d)
{
    // d can have zero length, as for a mesh without normals, hence the guarded normalisation.
    Vector3f direction = NormalizeSafe(randomDirection ? RandomOnUnitSphere(rand) : d);
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = matrix.MultiplyVector3(direction * speed);
    // Subtracting the matrix's position leaves only its rotation and scale in the offset, which is
    // added to the position the particle already has.
    const Vector3f offset = matrix.MultiplyPoint3(p) - matrix.GetPosition();
    particles.position[i] += offset;
    if (particles.usesAxisOfRotation)
    {
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        Vector3f axis = Cross(-direction, forward);
        // Both lengths are squared: for the unit direction, 0.01 means within about 6 degrees of
        // z. A box's direction is z itself, so its axis comes from the offset, or from y when that
        // fails too.
        if (SqrMagnitude(axis) <= kMinAxisSqrLength)
            axis = Cross(-offset, forward);
        if (SqrMagnitude(axis) <= kMinAxisSqrLength)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

void ShapeModule::SetTriangles(const Triangle* first, const Triangle* last)
{
    triangles.assign(first, last);
    // Large areas first lets PickTriangle stop early. The stable sort keeps equal areas in table
    // order, so the same seed picks the same triangles.
    std::stable_sort(triangles.begin(), triangles.end(), [](const Triangle& a, const Triangle& b) { return a.area > b.area; });
    totalArea = 0.0f;
    for (const Triangle& t : triangles)
        totalArea += t.area;
}

int ShapeModule::PickTriangle()
{
    if (triangles.empty())
        return -1;
    // The target lies in (0, totalArea]. With areas 5, 3 and 2 and a draw of 0.25 it is 7.5: the
    // sum goes 5, then 8, and index 1 is picked. Triangles of no area sort last and are not
    // reached while the total is positive.
    const float target = totalArea * (1.0f - RandomFloat01(rand));
    float sum = 0.0f;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        sum += triangles[i].area;
        if (sum >= target)
            return (int)i;
    }
    // The table is not empty here, so index 0 is a valid answer should no comparison hold.
    return 0;
}
