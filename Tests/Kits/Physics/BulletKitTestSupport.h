/*
 * Gives each test its own SDK and scene, built on an allocator that counts live blocks and a
 * stream that keeps reported errors as text. SetUp creates both before the test body, which adds
 * actors through Box and Material and advances time with Run. TearDown releases the SDK first and
 * then expects the block count to be back at zero, so a leak in a test body or in the backend
 * shows up there. The allocator and stream are passed by pointer and must outlive the SDK.
 */
#pragma once
// The Bullet backend's test fixture: a fresh SDK and scene with gravity, stepped in fixed steps.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"

class BulletKitCountingAllocator : public PhysicsKitAllocator
{
public:
    void* Allocate(size_t size, const char*, int) override
    {
        live++;
        // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 35 /
        // 16 * 16 = 32.
        return aligned_alloc(16, (size + 15) / 16 * 16);
    }
    // A resized block is still one block, so the count stays as it is.
    void* Reallocate(void* memory, size_t size) override { return realloc(memory, size); }
    void Free(void* memory) override
    {
        live--;
        free(memory);
    }
    int live = 0;
};

class BulletKitRecordingStream : public PhysicsKitOutputStream
{
public:
    void ReportError(int code, const char* message, const char*, int) override { errors.push_back(std::to_string(code) + " " + message); }
    PhysicsAssertResponse ReportAssertViolation(const char*, const char*, int) override { return kPhysicsAssertContinue; }
    void Print(const char*) override {}
    std::vector<std::string> errors;
};

inline constexpr float kStep = 0.02f;

class BulletKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = GetBulletPhysicsKitBackend().CreatePhysicsSDK(kPhysicsKitVersion, &allocator, &stream, PhysicsSDKDesc());
        ASSERT_NE(nullptr, sdk);
        PhysicsSceneDesc desc;
        desc.flags = 0;
        scene = sdk->CreateScene(desc);
        scene->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
        scene->SetTiming(1.0f, 8, 1);
    }
    void TearDown() override
    {
        // TearDown also runs after the assertion in SetUp has failed, and then there is no SDK to
        // release.
        if (sdk != nullptr)
            sdk->Release();
        EXPECT_EQ(0, allocator.live) << "every block of the kit goes back through the kit allocator";
    }

    // The position is the centre and the extents are half sizes: a ground at y = -0.5 with half
    // height 0.5 has its top at y = 0. The tests pass a mass of 0 for a static box.
    PhysicsActor* Box(const Vector3f& position, const Vector3f& halfExtents, float mass, uint16_t layer = 0, uint16_t material = 0)
    {
        PhysicsActorDesc desc;
        desc.mass = mass;
        desc.position = position;
        desc.shapeCount = 1;
        desc.shapes[0].type = kPhysicsShapeBox;
        desc.shapes[0].dimensions = halfExtents;
        desc.shapes[0].group = layer;
        desc.shapes[0].materialIndex = material;
        return scene->CreateActor(desc);
    }
    void Run(float seconds)
    {
        // Any positive time, however short, gives at least one whole step: Run(kStep / 2) makes
        // exactly one.
        for (float t = 0.0f; t < seconds; t += kStep)
        {
            scene->Simulate(kStep);
            scene->FlushStream();
            scene->FetchResults(1, true);
        }
    }
    uint16_t Material(float friction)
    {
        PhysicsMaterialDesc desc;
        desc.dynamicFriction = friction;
        desc.staticFriction = friction;
        return scene->CreateMaterial(desc)->GetMaterialIndex();
    }

    BulletKitCountingAllocator allocator;
    BulletKitRecordingStream stream;
    PhysicsSDK* sdk = nullptr;
    PhysicsScene* scene = nullptr;
};
