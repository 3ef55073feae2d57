// The particle store and the script's particle record.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // A store of n particles whose every attribute carries its index.
    struct IndexedStore : ::testing::Test
    {
        // gtest builds a new fixture for each test, so a test starts from a default-constructed
        // store and can change it freely.
        ParticleSystemParticles particles;

        void Fill(size_t n, bool optional)
        {
            // The optional arrays have to be there before the loop below writes to them; enabled
            // ahead of Resize, they are sized together with the rest.
            if (optional)
            {
                particles.EnableAxisOfRotation();
                particles.EnableEmitFraction();
            }
            particles.Resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                const float f = (float)i;
                // The three vector arrays carry the index in different components: particle 2 gets
                // (2, 0, 0), (0, 2, 0) and (0, 0, 2). Mixing up two of them therefore shows for
                // any index but 0.
                particles.position[i] = Vector3f(f, 0, 0);
                particles.velocity[i] = Vector3f(0, f, 0);
                particles.animatedVelocity[i] = Vector3f(0, 0, f);
                particles.rotation[i] = f;
                particles.angularVelocity[i] = f;
                particles.size[i] = f;
                // One byte holds the index here, so the stores in these tests have to stay below
                // 256 particles to keep their identities apart.
                particles.color[i] = ColorRGBA32((uint8_t)i, 0, 0, 255);
                particles.randomValue[i] = f;
                particles.remainingLifetime[i] = f;
                particles.initialLifetime[i] = f;
                if (optional)
                {
                    particles.axisOfRotation[i] = Vector3f(f, f, f);
                    particles.emitFraction[i] = f;
                }
            }
        }

        // The index every attribute of slot i carries; -1 when they disagree.
        float IndexOf(size_t i) const
        {
            // Position is the reference the other attributes are compared with, so a slot whose
            // position alone was moved also reads as -1.
            const float f = particles.position[i].x;
            // An optional array is indexed only when its flag is set; without the flag it may be
            // empty, and the short circuit keeps the check from reading past its end.
            const bool same = particles.velocity[i].y == f && particles.animatedVelocity[i].z == f && particles.rotation[i] == f &&
                              particles.angularVelocity[i] == f && particles.size[i] == f && particles.color[i].r == (uint8_t)f &&
                              particles.randomValue[i] == f && particles.remainingLifetime[i] == f && particles.initialLifetime[i] == f &&
                              (!particles.usesAxisOfRotation || particles.axisOfRotation[i].y == f) &&
                              (!particles.usesEmitFraction || particles.emitFraction[i] == f);
            // Fill writes indices from 0 up, so -1 can't be mistaken for a real one.
            return same ? f : -1.0f;
        }
    };
}

TEST_F(IndexedStore, NewStoreIsEmptyWithoutOptionalArrays)
{
    EXPECT_EQ(0u, particles.array_size());
    EXPECT_FALSE(particles.usesAxisOfRotation);
    EXPECT_FALSE(particles.usesEmitFraction);
    // Without the flags a Resize leaves the optional arrays at length 0 while the others grow.
    particles.Resize(3);
    EXPECT_EQ(3u, particles.initialLifetime.size());
    EXPECT_EQ(0u, particles.axisOfRotation.size());
    EXPECT_EQ(0u, particles.emitFraction.size());
}

TEST_F(IndexedStore, ResizeGrowsToExactlyTheCount)
{
    Fill(5, true);
    // Growing from 5 to 7 must reserve exactly 7; a store that grew by doubling would report a
    // capacity of 10.
    particles.Resize(7);
    EXPECT_EQ(7u, particles.position.capacity());
    EXPECT_EQ(7u, particles.axisOfRotation.size());
    EXPECT_EQ(7u, particles.emitFraction.capacity());
}

TEST_F(IndexedStore, RemoveBySwapMovesTheLastIntoTheHole)
{
    for (bool optional : { false, true })
    {
        // The second pass needs a store that is empty again and has neither optional array yet.
        particles = ParticleSystemParticles();
        Fill(5, optional);
        // The second argument is the index of the last particle, not the count: with 5 particles
        // slot 4 lands in slot 2, and the Resize below cuts off the tail. The order becomes 0, 1,
        // 4, 3, so removal does not keep the order.
        particles.RemoveBySwap(2, 4);
        particles.Resize(4);
        ASSERT_EQ(4u, particles.array_size());
        EXPECT_EQ(0.0f, IndexOf(0));
        EXPECT_EQ(1.0f, IndexOf(1));
        EXPECT_EQ(4.0f, IndexOf(2));
        EXPECT_EQ(3.0f, IndexOf(3));
    }
}

TEST_F(IndexedStore, SwapExchangesEveryAttribute)
{
    Fill(4, true);
    // IndexOf gives 3 for slot 0 only if all twelve arrays took part in the exchange; slot 1 shows
    // that a neighbour is left alone.
    particles.Swap(0, 3);
    EXPECT_EQ(3.0f, IndexOf(0));
    EXPECT_EQ(0.0f, IndexOf(3));
    EXPECT_EQ(1.0f, IndexOf(1));
}

TEST_F(IndexedStore, AxisOfRotationIsUpForExistingParticles)
{
    // The arrays are enabled late on purpose: they must take the length of the five particles
    // already there and be filled with defaults, an axis of (0, 1, 0) and a fraction of 0.
    Fill(5, false);
    particles.EnableAxisOfRotation();
    particles.EnableEmitFraction();
    ASSERT_EQ(5u, particles.axisOfRotation.size());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(0.0f, particles.axisOfRotation[i].x);
        EXPECT_EQ(1.0f, particles.axisOfRotation[i].y);
        EXPECT_EQ(0.0f, particles.axisOfRotation[i].z);
        EXPECT_EQ(0.0f, particles.emitFraction[i]);
    }
}

TEST_F(IndexedStore, CopyFromPlacesTheOtherStoreAtAnOffset)
{
    Fill(3, true);
    ParticleSystemParticles target;
    target.EnableAxisOfRotation();
    // The target is sized for the offset plus the source, 2 + 3 = 5, before the copy; source
    // particles 0 to 2 then land in slots 2 to 4.
    target.Resize(5);
    target.CopyFrom(particles, 2);
    // IndexOf reads the fixture's own store, so the result is copied back into it.
    particles = target;
    // The target never enabled the emit fraction itself, so the flag is cleared to make IndexOf
    // leave that array out.
    particles.usesEmitFraction = false;
    EXPECT_EQ(0.0f, IndexOf(2));
    EXPECT_EQ(1.0f, IndexOf(3));
    EXPECT_EQ(2.0f, IndexOf(4));
}

TEST_F(IndexedStore, AssignExternalLaysOutArraysInOrder)
{
    // Both arrays are enabled first so that the layout has a place for them.
    particles.EnableAxisOfRotation();
    particles.EnableEmitFraction();
    const size_t n = 2;
    std::vector<uint8_t> buffer(n * ParticleSystemParticles::kMaxParticleSize);
    particles.AssignExternal(buffer.data(), n);
    uint8_t* base = buffer.data();
    EXPECT_EQ(base, (uint8_t*)particles.position.data());
    // Each array holds all n values before the next one starts. Per particle, position and
    // velocity take 12 bytes each, hence 24; with n = 2 the animated velocity starts at byte 48,
    // the rotation at 72, the colour at 96, the axis at 128 and the emit fraction at 152.
    EXPECT_EQ(base + 24 * n, (uint8_t*)particles.animatedVelocity.data());
    EXPECT_EQ(base + 36 * n, (uint8_t*)particles.rotation.data());
    EXPECT_EQ(base + 48 * n, (uint8_t*)particles.color.data());
    EXPECT_EQ(base + 64 * n, (uint8_t*)particles.axisOfRotation.data());
    EXPECT_EQ(base + 76 * n, (uint8_t*)particles.emitFraction.data());
    // The arrays point into the caller's buffer, which must stay alive as long as they are used.
    EXPECT_FALSE(particles.position.owns_data());
    EXPECT_EQ(n, particles.array_size());
}

TEST(ParticleSystemParticle, RecordBytesFillTheStoreInOrder)
{
    // One record by hand: position (1, 2, 3), velocity (4, 5, 6), animated (7, 8, 9),
    // axis (0, 0, 1), rotation 0.5, angular 0.25, size 2, colour 10 20 30 40, random 0.75,
    // remaining 3, initial 4, fraction 0.125.
    const uint8_t bytes[80] = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,
        0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40,
        0x00, 0x00, 0xE0, 0x40, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x10, 0x41,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x40,
        0x0A, 0x14, 0x1E, 0x28, 0x00, 0x00, 0x40, 0x3F, 0x00, 0x00, 0x40, 0x40,
        0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x3E,
    };
    ParticleSystemParticle record;
    // The bytes are little-endian floats, so 00 00 80 3F is 1. The record's size must not exceed
    // the 80 bytes of the array.
    memcpy(&record, bytes, sizeof(record));
    ParticleSystemParticles particles;
    // The record always has an axis and a fraction; the store needs both arrays enabled to take
    // them in. In the record the axis precedes the rotation, whereas AssignExternal places it
    // behind the colours.
    particles.EnableAxisOfRotation();
    particles.EnableEmitFraction();
    particles.Resize(1);
    particles.CopyFromScript(&record, 1);
    EXPECT_EQ(3.0f, particles.position[0].z);
    EXPECT_EQ(4.0f, particles.velocity[0].x);
    EXPECT_EQ(9.0f, particles.animatedVelocity[0].z);
    EXPECT_EQ(1.0f, particles.axisOfRotation[0].z);
    EXPECT_EQ(0.5f, particles.rotation[0]);
    EXPECT_EQ(0.25f, particles.angularVelocity[0]);
    EXPECT_EQ(2.0f, particles.size[0]);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), particles.color[0]);
    EXPECT_EQ(0.75f, particles.randomValue[0]);
    EXPECT_EQ(3.0f, particles.remainingLifetime[0]);
    EXPECT_EQ(4.0f, particles.initialLifetime[0]);
    EXPECT_EQ(0.125f, particles.emitFraction[0]);

    ParticleSystemParticle back;
    particles.CopyToScript(&back, 1);
    // Comparing raw bytes covers the order of the fields as well as their values, so a field lost
    // or moved in either direction fails here.
    EXPECT_EQ(0, memcmp(bytes, &back, sizeof(back)));
}
