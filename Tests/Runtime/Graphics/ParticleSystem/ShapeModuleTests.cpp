// The shape module: validation and where new particles start in each shape.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

namespace
{
    // n particles at the origin flying along z at speed 2, as the start values leave them.
    struct NewParticles : ::testing::Test
    {
        ParticleSystemParticles particles;
        ShapeModule shape;
        Matrix4x4f identity;

        // Puts all 200 particles back at the origin with velocity (0, 0, 2) and reseeds the random
        // source, so a test can call it again between shapes.
        void SetUp() override
        {
            identity.SetIdentity();
            shape.rand.SetSeed(4920);
            particles.Resize(200);
            for (size_t i = 0; i < particles.array_size(); ++i)
            {
                particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
                particles.velocity[i] = Vector3f(0.0f, 0.0f, 2.0f);
            }
        }
    };
}

TEST_F(NewParticles, ConeOfAngleZeroFliesAlongZ)
{
    shape.type = ShapeModule::kCone;
    shape.angle = 0.0f;
    shape.EmitPrimitive(identity, particles, 0);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        EXPECT_NEAR(0.0f, particles.velocity[i].x, 1e-6f);
        EXPECT_NEAR(2.0f, particles.velocity[i].z, 1e-5f);
        // The particles start on a flat disc at z 0. The radius is left at its default, so the
        // bound of 1 below relies on that default being at most 1.
        EXPECT_EQ(0.0f, particles.position[i].z);
        EXPECT_LE(std::hypot(particles.position[i].x, particles.position[i].y), 1.0f + 1e-5f);
    }
}

TEST_F(NewParticles, BoxKeepsOffsetsWithinHalfItsSize)
{
    shape.type = ShapeModule::kBox;
    shape.boxX = 2.0f;
    shape.boxY = 4.0f;
    shape.boxZ = 6.0f;
    // The last argument is the first particle to place: 0 to 9 stay at the origin, which the check
    // on particle 5 samples.
    shape.EmitPrimitive(identity, particles, 10);
    float largest[3] = {};
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f& p = particles.position[i];
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.y), 2.0f);
        EXPECT_LE(std::fabs(p.z), 3.0f);
        largest[2] = std::max(largest[2], std::fabs(p.z));
        EXPECT_NEAR(2.0f, particles.velocity[i].z, 1e-6f);
    }
    EXPECT_EQ(0.0f, particles.position[5].x);
    // Catches offsets that are too small: halving boxZ twice would give at most 1.5 and still pass
    // the upper bounds.
    EXPECT_GT(largest[2], 2.0f);
}

TEST_F(NewParticles, SpheresAndHemispheres)
{
    struct Case { int type; bool shell; bool upper; };
    for (Case c : { Case{ ShapeModule::kSphere, false, false }, Case{ ShapeModule::kSphereShell, true, false },
                    Case{ ShapeModule::kHemiSphere, false, true }, Case{ ShapeModule::kHemiSphereShell, true, true } })
    {
        // Each shape must start from the origin, since the lengths below are measured from there.
        SetUp();
        shape.type = c.type;
        shape.radius = 3.0f;
        shape.EmitPrimitive(identity, particles, 0);
        for (size_t i = 0; i < particles.array_size(); ++i)
        {
            const float length = Magnitude(particles.position[i]);
            if (c.shell)
                EXPECT_NEAR(3.0f, length, 1e-4f);
            else
                EXPECT_LE(length, 3.0f + 1e-4f);
            if (c.upper)
                EXPECT_GE(particles.position[i].z, 0.0f);
            // Just the length is compared: a shape may turn the velocity but has to keep the speed
            // of 2.
            EXPECT_NEAR(2.0f, Magnitude(particles.velocity[i]), 1e-4f);
        }
    }
}

TEST_F(NewParticles, TrianglesPickedByArea)
{
    const ShapeModule::Triangle table[2] = { { 1.0f, { 0, 1, 2 } }, { 3.0f, { 3, 4, 5 } } };
    shape.SetTriangles(table, table + 2);
    // The larger triangle comes first although it was given second, and the areas add up to 1 + 3
    // = 4.
    EXPECT_EQ(3.0f, shape.triangles[0].area);
    EXPECT_EQ(4.0f, shape.totalArea);
    int picks[2] = {};
    for (int i = 0; i < 40000; ++i)
        ++picks[shape.PickTriangle()];
    // Areas 3 and 1 of 4 give about 30000 and 10000 picks, a ratio of 3. The tolerance is roughly
    // four standard deviations at 40000 picks, so fewer picks would need a wider one.
    EXPECT_NEAR(3.0, (double)picks[0] / picks[1], 0.15);

    // An empty range clears the table, and -1 then says there is nothing to pick; it must not be
    // used as an index.
    shape.SetTriangles(nullptr, nullptr);
    EXPECT_EQ(-1, shape.PickTriangle());
}

TEST(ShapeModule, ValidationClampsLoadedValues)
{
    ShapeModule shape;
    // Values out of range go to the nearest end: 9 to kMesh, -2 to 0 and, further down, -1 to
    // kSphere.
    shape.type = 9;
    shape.placementMode = -2;
    shape.ValidateAfterTransfer();
    EXPECT_EQ(ShapeModule::kMesh, shape.type);
    EXPECT_EQ(0, shape.placementMode);

    shape.type = ShapeModule::kCone;
    shape.angle = 120.0f;
    shape.radius = NAN;
    shape.ValidateAfterTransfer();
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(0.0f, shape.radius);

    shape.type = -1;
    // The least radius depends on the type: the cone above may have 0, while a sphere raises it to
    // 0.01.
    shape.radius = 0.0f;
    shape.ValidateAfterTransfer();
    EXPECT_EQ(ShapeModule::kSphere, shape.type);
    EXPECT_EQ(0.01f, shape.radius);
}
