// The Bullet backend's behaviour: the kit against a real simulation, without the engine.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

TEST_F(BulletKitTest, ABoxComesToRestOnAStaticBox)
{
    // The top of this ground is at y = 0, so a box of half height 0.5 rests with its centre at y =
    // 0.5.
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f);
    PhysicsActor* box = Box(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Run(3.0f);
    EXPECT_NEAR(0.5f, box->GetGlobalPosition().y, 0.06f);
    EXPECT_NEAR(0.0f, box->GetLinearVelocity().y, 0.05f);
    // Both boxes count as actors, but just the massless one adds a static shape.
    EXPECT_EQ(2u, scene->GetActorCount());
    EXPECT_EQ(1u, scene->GetStaticShapeCount());
}

// More touching pairs than a scene's pools hold: the pairs past the pools' end still collide,
// and their blocks go back through the kit allocator (the fixture's tear-down counts them).
TEST_F(BulletKitTest, MoreTouchingPairsThanThePoolsHoldAllComeToRest)
{
    // The 400 boxes stand 2.5 apart and are 1 wide, so they touch the ground but not each other.
    // Their centres run from -25 to 22.5, inside the ground's 30 to either side.
    const int kSide = 20;
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(30.0f, 0.5f, 30.0f), 0.0f);
    std::vector<PhysicsActor*> boxes;
    for (int x = 0; x < kSide; x++)
        for (int z = 0; z < kSide; z++)
            boxes.push_back(Box(Vector3f(2.5f * (float)(x - kSide / 2), 1.0f, 2.5f * (float)(z - kSide / 2)),
                                Vector3f(0.5f, 0.5f, 0.5f), 1.0f));
    Run(2.0f);
    // Counting the boxes at rest gives one failure with a total, instead of up to 400 separate
    // ones.
    int resting = 0;
    for (PhysicsActor* box : boxes)
        if (std::fabs(box->GetGlobalPosition().y - 0.5f) < 0.06f)
            resting++;
    EXPECT_EQ(kSide * kSide, resting);
}

TEST_F(BulletKitTest, LayersTheCollisionTableKeepsApartPassThroughEachOther)
{
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f, 8);
    PhysicsActor* through = Box(Vector3f(-2.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 9);
    PhysicsActor* held = Box(Vector3f(2.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 10);
    // The flag is set with the actors already in the scene but before the first step, so no
    // contact between layers 8 and 9 has been made yet. It is set as (8, 9) and read as (9, 8) to
    // check that the order does not matter.
    scene->SetGroupCollisionFlag(8, 9, false);
    EXPECT_FALSE(scene->GetGroupCollisionFlag(9, 8)) << "the flag is symmetric";
    Run(2.0f);
    // Free fall for 2 seconds covers about 19.6 units, so a box that passes through ends far below
    // -2. The box on layer 10 shows that the same ground still holds other layers.
    EXPECT_LT(through->GetGlobalPosition().y, -2.0f);
    EXPECT_NEAR(0.5f, held->GetGlobalPosition().y, 0.06f);
}

TEST_F(BulletKitTest, RayCastsHitTheNearestShapeOfTheMask)
{
    // The distances in the table are to the front faces, not the centres: 5 - 0.5 = 4.5 for the
    // near box and 10 - 0.5 = 9.5 for the far one. A mask has bit n set for layer n, so 1u << 4
    // leaves just the far box.
    PhysicsActor* near = Box(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.5f, 0.5f, 0.5f), 0.0f, 2);
    PhysicsActor* far = Box(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f), 0.0f, 4);
    const PhysicsRay ray{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};

    struct Case
    {
        uint32_t mask;
        float maxDistance;
        PhysicsActor* actor;
        float distance;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 100.0f, near, 4.5f},       {1u << 4, 100.0f, far, 9.5f},   // the nearer box is outside the mask
        {1u << 2, 4.0f, nullptr, 0.0f},                                         // beyond the maximum distance
        {1u << 4, INFINITY, far, 9.5f},                                         // an endless ray
        {1u << 4, kPhysicsMaxFloat, far, 9.5f}, {1u << 7, INFINITY, nullptr, 0.0f},
    };
    for (const Case& c : cases)
    {
        PhysicsRaycastHit hit;
        // No hit can have a negative distance, so -1 still being there after a miss proves that
        // the query wrote nothing to it.
        hit.distance = -1.0f;
        PhysicsShape* shape = scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, c.mask, c.maxDistance, 0xFFFFFFFF);
        // The any-shape query must agree with the closest-shape query on whether there is a hit,
        // for the same mask and distance.
        EXPECT_EQ(c.actor != nullptr, scene->RaycastAnyShape(ray, kPhysicsAllShapes, c.mask, c.maxDistance)) << c.mask;
        if (c.actor == nullptr)
        {
            EXPECT_EQ(nullptr, shape) << c.mask;
            EXPECT_EQ(-1.0f, hit.distance) << "a miss leaves the hit as it was";
            continue;
        }
        ASSERT_NE(nullptr, shape) << c.mask;
        EXPECT_EQ(c.actor, &shape->GetActor());
        EXPECT_NEAR(c.distance, hit.distance, 1e-3f) << c.mask;
        // With an infinite length, products such as infinity times zero give NaN, so the impact
        // point of an endless ray has to come out finite. The ray starts at the origin and runs
        // along z, which makes the impact's z equal to the distance.
        EXPECT_FALSE(std::isnan(hit.worldImpact.z));
        EXPECT_NEAR(c.distance, hit.worldImpact.z, 1e-3f);
        // The normal points out of the face that was hit, back towards the start of the ray.
        EXPECT_NEAR(-1.0f, hit.worldNormal.z, 1e-3f);
    }
    PhysicsRaycastHit hit;
    // The mask lets both boxes through and both are in reach, so it is the shape type alone that
    // rules them out.
    EXPECT_EQ(nullptr, scene->RaycastClosestShape(ray, kPhysicsDynamicShapes, hit, 0xFFFFFFFF, 100.0f, 0)) << "only static shapes here";
}

TEST_F(BulletKitTest, EachShapeOfOneActorKeepsItsOwnLayerForRays)
{
    PhysicsActorDesc desc;
    desc.shapeCount = 2;
    desc.shapes[0].localPosition = Vector3f(0.0f, 0.0f, 3.0f);
    desc.shapes[0].group = 1;
    desc.shapes[1].localPosition = Vector3f(0.0f, 0.0f, 6.0f);
    desc.shapes[1].group = 5;
    desc.shapes[1].flags = 0;
    PhysicsActor* actor = scene->CreateActor(desc);
    ASSERT_NE(nullptr, actor);
    PhysicsRaycastHit hit;
    const PhysicsRay ray{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    // Shape 0 is nearer, but its layer 1 is not in the mask. The ray has to test the layer of each
    // shape, not one layer for the whole actor, and reach shape 1 at 6 - 0.5 = 5.5.
    EXPECT_EQ(actor->GetShape(1), scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, 1u << 5, INFINITY, 0));
    EXPECT_NEAR(5.5f, hit.distance, 1e-3f);
    // From here the mask takes every layer, so without this flag the nearer shape 0 would be the
    // one hit.
    actor->GetShape(0)->SetFlags(kPhysicsShapeFlagDisableRaycast);
    EXPECT_EQ(actor->GetShape(1), scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, 0xFFFFFFFF, INFINITY, 0));
}

TEST_F(BulletKitTest, AFrictionlessBoxSlidesWhereAFrictionOfOneHolds)
{
    const uint16_t ice = Material(0.0f);
    const uint16_t rubber = Material(1.0f);
    // A ground tilted by gravity instead of geometry: 20 degrees off the vertical.
    const float angle = 20.0f / 180.0f * 3.1415927f;
    // The pull along x is 9.81 * sin(20 degrees), about 3.36, so without friction a box covers
    // about 1.7 units in one second, well past the 1.0 expected below.
    scene->SetGravity(Vector3f(9.81f * std::sin(angle), -9.81f * std::cos(angle), 0.0f));
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(50.0f, 0.5f, 50.0f), 0.0f, 0, rubber);
    // The two boxes start in contact with the ground and 10 apart in z, while gravity pulls along
    // x, so they do not disturb each other.
    PhysicsActor* sliding = Box(Vector3f(0.0f, 0.5f, -5.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 0, ice);
    PhysicsActor* holding = Box(Vector3f(0.0f, 0.5f, 5.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 0, rubber);
    // Average combine: ice on rubber gives 0.5, still above tan(20 degrees); minimum gives 0.
    PhysicsMaterialDesc iceDesc;
    // Saving first and loading the same descriptor back changes the combine mode and keeps the
    // friction of 0. The ground's material keeps its own mode, so the test also needs the ice's
    // minimum to win for the pair. The box already exists, so the change has to reach it through
    // its material index.
    scene->GetMaterialFromIndex(ice)->SaveToDesc(iceDesc);
    iceDesc.frictionCombineMode = kPhysicsCombineMin;
    scene->GetMaterialFromIndex(ice)->LoadFromDesc(iceDesc);
    Run(1.0f);
    EXPECT_GT(sliding->GetGlobalPosition().x, 1.0f);
    EXPECT_NEAR(0.0f, holding->GetGlobalPosition().x, 0.1f);
}

TEST_F(BulletKitTest, InvalidDescriptorsAreReportedAndRefused)
{
    PhysicsMaterialDesc bad;
    bad.restitution = 1.5f;
    EXPECT_EQ(nullptr, scene->CreateMaterial(bad));
    PhysicsMaterial* material = scene->CreateMaterial(PhysicsMaterialDesc());
    ASSERT_NE(nullptr, material);
    // The restitution goes back to a valid value so that the combine mode is the one reason for
    // the second refusal.
    bad.restitution = 0.0f;
    bad.frictionCombineMode = 4;
    material->LoadFromDesc(bad);
    PhysicsMaterialDesc kept;
    material->SaveToDesc(kept);
    EXPECT_EQ(0, kept.frictionCombineMode) << "a refused descriptor leaves the material as it was";
    PhysicsActorDesc empty;
    EXPECT_EQ(nullptr, scene->CreateActor(empty));
    // One error for each refused call: the material, the reload and the actor without shapes. The
    // recording stream writes the code, a space and the message, so finding "201 " at position 0
    // checks the code; the space keeps a longer number such as 2010 from matching.
    EXPECT_EQ(3u, stream.errors.size());
    for (const std::string& error : stream.errors)
        EXPECT_EQ(0u, error.find("201 ")) << error;
}

TEST_F(BulletKitTest, ParametersAreKeptAndReadBack)
{
    EXPECT_TRUE(sdk->SetParameter(kPhysicsParamBounceThreshold, -3.0f));
    EXPECT_EQ(-3.0f, sdk->GetParameter(kPhysicsParamBounceThreshold));
    // An unknown parameter is refused on writing and reads as 0.
    EXPECT_FALSE(sdk->SetParameter(500, 1.0f));
    EXPECT_EQ(0.0f, sdk->GetParameter(500));
}

TEST_F(BulletKitTest, ImpactsSlowerThanTheBounceThresholdDoNotBounce)
{
    PhysicsMaterialDesc bouncy;
    bouncy.restitution = 1.0f;
    // Ground and box share this material, so both sides of the contact have a restitution of 1 and
    // the threshold alone decides whether the box bounces.
    const uint16_t material = scene->CreateMaterial(bouncy)->GetMaterialIndex();
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f, 0, material);
    // Dropped from 0.2 above the ground: it lands at about 2 units per second.
    struct Case
    {
        float threshold;
        bool bounces;
    };
    for (const Case c : {Case{4.0f, false}, Case{0.5f, true}})
    {
        // The parameter takes the threshold as a negative number, hence the sign. About 2 units
        // per second is below 4 and above 0.5, so the first box must stay down and the second must
        // bounce.
        ASSERT_TRUE(sdk->SetParameter(kPhysicsParamBounceThreshold, -c.threshold));
        PhysicsActor* box = Box(Vector3f(0.0f, 0.7f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 0, material);
        float highestAfterLanding = 0.0f;
        bool landed = false;
        for (int step = 0; step < 60; step++)
        {
            // Half a step as the time makes Run take a single step, so the height is sampled after
            // each one.
            Run(kStep / 2);
            const float y = box->GetGlobalPosition().y;
            // The box starts at 0.7, higher than the 0.6 that counts as a bounce, so heights are
            // recorded only once it has come down near its resting height of 0.5.
            landed = landed || y < 0.56f;
            if (landed && y > highestAfterLanding)
                highestAfterLanding = y;
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(c.bounces, highestAfterLanding > 0.6f) << c.threshold << " " << highestAfterLanding;
        // The next box starts at the same place and would otherwise meet this one.
        scene->ReleaseActor(*box);
    }
}

TEST_F(BulletKitTest, TriggerShapesMakeNoContacts)
{
    PhysicsActorDesc ground;
    ground.position = Vector3f(0.0f, -0.5f, 0.0f);
    ground.shapeCount = 1;
    ground.shapes[0].dimensions = Vector3f(5.0f, 0.5f, 5.0f);
    // The box below would rest at y = 0.5 on a solid ground of this size; as a trigger the ground
    // lets it fall past -2.
    ground.shapes[0].flags = kPhysicsShapeFlagTrigger;
    ASSERT_NE(nullptr, scene->CreateActor(ground));
    PhysicsActor* box = Box(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Run(2.0f);
    EXPECT_LT(box->GetGlobalPosition().y, -2.0f);
}

TEST_F(BulletKitTest, RayHitsOnAMeshGiveTheTriangleAndItsBarycentricCoordinates)
{
    // A floor of two triangles in the plane y = 0, from (0, 0) to (4, 4), lifted to y = 1.
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4, 0, 4), Vector3f(0, 0, 4)};
    // Both triangles are wound so that the cross product of their edges points up, towards the ray
    // and the falling box. Triangle 0 covers the half where x > z and triangle 1 the half where z
    // > x.
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    PhysicsTriangleMeshDesc meshDesc;
    meshDesc.points = points;
    meshDesc.pointCount = 4;
    meshDesc.triangles = triangles;
    // This counts triangles, not indices: six indices make 2.
    meshDesc.triangleCount = 2;
    PhysicsTriangleMesh* mesh = sdk->CreateTriangleMesh(meshDesc);
    ASSERT_NE(nullptr, mesh);
    PhysicsActorDesc desc;
    desc.position = Vector3f(0.0f, 1.0f, 0.0f);
    desc.shapeCount = 1;
    desc.shapes[0].type = kPhysicsShapeTriangleMesh;
    desc.shapes[0].mesh = mesh;
    ASSERT_NE(nullptr, scene->CreateActor(desc));

    PhysicsRaycastHit hit;
    const PhysicsRay ray{Vector3f(1.0f, 5.0f, 3.0f), Vector3f(0.0f, -1.0f, 0.0f)};
    ASSERT_NE(nullptr, scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, 0xFFFFFFFF, INFINITY, 0));
    // The ray comes down at x = 1, z = 3, which lies in the half where z > x, so it hits triangle
    // 1. It starts at y = 5 and meets the lifted floor at y = 1, a distance of 4.
    EXPECT_EQ(1u, hit.faceID);
    EXPECT_NEAR(4.0f, hit.distance, 1e-3f);
    // (1, 3) = (1 - u - v) (0, 0) + u (0, 4) + v (4, 4): v = 0.25, u = 0.5.
    EXPECT_NEAR(0.5f, hit.u, 1e-4f);
    EXPECT_NEAR(0.25f, hit.v, 1e-4f);

    // A box lands on the mesh; a dynamic actor cannot carry one.
    PhysicsActor* box = Box(Vector3f(2.0f, 3.0f, 2.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Run(2.0f);
    EXPECT_NEAR(1.5f, box->GetGlobalPosition().y, 0.06f);
    // The descriptor is the one accepted above except for the mass, so the mass is what gets it
    // refused.
    desc.mass = 1.0f;
    EXPECT_EQ(nullptr, scene->CreateActor(desc));
    // Drops whatever was reported so far, so that the count below belongs to the mesh alone.
    stream.errors.clear();
    // The mesh still has four points, so the valid indices are 0 to 3 and 9 is out of range.
    const uint32_t outside[] = {0, 1, 9};
    meshDesc.triangles = outside;
    meshDesc.triangleCount = 1;
    EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(meshDesc));
    EXPECT_EQ(1u, stream.errors.size());
}
