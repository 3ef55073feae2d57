// Continuous collision on the Bullet backend: skeletons, and what a fast body's sweep meets.
#include <gtest/gtest.h>
#include <cmath>
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// The six-point skeleton of a sphere of radius a about the origin.
const Vector3f kOctahedron[6] = {Vector3f(0, -0.025f, 0), Vector3f(-0.025f, 0, 0), Vector3f(0, 0, -0.025f),
                                 Vector3f(0.025f, 0, 0),  Vector3f(0, 0, 0.025f),  Vector3f(0, 0.025f, 0)};
const uint32_t kOctahedronTriangles[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};

PhysicsCookMeshDesc SkeletonMesh(const Vector3f* points, uint32_t pointCount, const uint32_t* triangles, uint32_t triangleCount)
{
    PhysicsCookMeshDesc mesh;
    mesh.pointCount = pointCount;
    mesh.triangleCount = triangleCount;
    mesh.pointStride = 12;
    mesh.triangleStride = 12;
    mesh.points = points;
    mesh.triangles = triangles;
    return mesh;
}

class BulletKitContinuousTest : public BulletKitTest
{
protected:
    // A 0.1 m ball at 100 m/s along x, without gravity, towards whatever the test puts at x = 1.
    PhysicsActor* Ball(PhysicsCCDSkeleton* skeleton, uint32_t flags)
    {
        scene->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
        PhysicsActorDesc desc;
        desc.mass = 1.0f;
        desc.shapeCount = 1;
        desc.shapes[0].type = kPhysicsShapeSphere;
        desc.shapes[0].dimensions = Vector3f(0.05f, 0.0f, 0.0f);
        desc.shapes[0].ccdSkeleton = skeleton;
        desc.shapes[0].flags = flags;
        PhysicsActor* ball = scene->CreateActor(desc);
        ball->SetLinearVelocity(Vector3f(100.0f, 0.0f, 0.0f));
        return ball;
    }
};
}

TEST_F(BulletKitContinuousTest, MeshesThatMakeNoSkeletonAreRefused)
{
    const uint32_t outside[3] = {0, 1, 6};
    const Vector3f same[3] = {Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
    const uint32_t flat[3] = {0, 1, 2};
    PhysicsCookMeshDesc wideIndices = SkeletonMesh(kOctahedron, 6, kOctahedronTriangles, 8);
    wideIndices.triangleStride = 6;
    for (const PhysicsCookMeshDesc& mesh : {SkeletonMesh(kOctahedron, 6, outside, 1), SkeletonMesh(same, 3, flat, 1),
                                            SkeletonMesh(kOctahedron, 6, kOctahedronTriangles, 0), wideIndices})
        EXPECT_EQ(nullptr, sdk->CreateCCDSkeleton(mesh));
    EXPECT_EQ(4u, stream.errors.size());
    PhysicsCCDSkeleton* skeleton = sdk->CreateCCDSkeleton(SkeletonMesh(kOctahedron, 6, kOctahedronTriangles, 8));
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(8u, skeleton->GetTriangleCount());
    sdk->ReleaseCCDSkeleton(*skeleton);
}

TEST_F(BulletKitContinuousTest, AFastBallStopsAtAThinBodyOnlyWhenItsShapeAsksForDynamicBodies)
{
    const struct
    {
        bool skeleton;
        uint32_t flags;
        bool wallIsBody, stops;
    } cases[] = {
        {false, 0, false, false},                          // discrete: through a static wall between two steps
        {true, 0, false, true},                            // swept: stopped by it
        {true, 0, true, false},                            // swept, but a body is not looked at
        {true, kPhysicsShapeFlagDynamicCCD, true, true},   // unless the shape asks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.skeleton << " " << c.flags << " " << c.wallIsBody);
        PhysicsCCDSkeleton* skeleton = c.skeleton ? sdk->CreateCCDSkeleton(SkeletonMesh(kOctahedron, 6, kOctahedronTriangles, 8)) : nullptr;
        PhysicsActor* wall = Box(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.025f, 1.0f, 1.0f), c.wallIsBody ? 1000.0f : 0.0f);
        PhysicsActor* ball = Ball(skeleton, c.flags);
        EXPECT_EQ(skeleton, ball->GetShape(0)->GetCCDSkeleton());
        Run(0.2f);
        const float x = ball->GetGlobalPosition().x;
        if (c.stops)
        {
            EXPECT_LT(x, wall->GetGlobalPosition().x) << "in front of the wall";
            EXPECT_GT(x, 0.8f);
        }
        else
            EXPECT_GT(x, 5.0f);
        scene->ReleaseActor(*ball);
        scene->ReleaseActor(*wall);
    }
}

// The swept body stops the CCD epsilon short of where its sphere meets the wall: one step moves
// the ball 2 m, the sweep meets the wall's face (x = 0.975) with the skeleton's inner sphere
// (radius 0.025 / sqrt 3), and the stop moves back by the epsilon.
TEST_F(BulletKitContinuousTest, ASweptBodyStopsTheCCDEpsilonShortOfTheSurface)
{
    const float inner = 0.025f / std::sqrt(3.0f);
    for (float epsilon : {0.0f, 0.01f, 0.1f})
    {
        SCOPED_TRACE(epsilon);
        ASSERT_TRUE(sdk->SetParameter(kPhysicsParamCCDEpsilon, epsilon));
        PhysicsCCDSkeleton* skeleton = sdk->CreateCCDSkeleton(SkeletonMesh(kOctahedron, 6, kOctahedronTriangles, 8));
        PhysicsActor* wall = Box(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.025f, 1.0f, 1.0f), 0.0f);
        PhysicsActor* ball = Ball(skeleton, 0);
        scene->Simulate(kStep);
        scene->FlushStream();
        scene->FetchResults(1, true);
        EXPECT_NEAR(0.975f - inner - epsilon, ball->GetGlobalPosition().x, 1e-3f);
        scene->ReleaseActor(*ball);
        scene->ReleaseActor(*wall);
    }
}
