// Colliders over the recording kit: scaled sizes, stored form, materials, fitting and actors.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include <cmath>

namespace
{
// A collider on a game object of its own whose Transform has the given scale.
template<class T> T& MakeScaledCollider(HierarchyScope& hierarchy, const Vector3f& scale)
{
    // The scale is set before the component is added, because adding a collider to an active game
    // object wakes it and makes its shape at once, from the transform as it then stands.
    Transform* transform = hierarchy.Make("collider");
    transform->SetLocalScale(scale);
    std::string error;
    // The class ID comes from T itself, so the object made matches the cast. When adding fails,
    // the reason is in error, which the next line prints.
    T* collider = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void.
    EXPECT_NE(nullptr, collider) << error;
    collider->Reset();
    return *collider;
}

// Twenty bytes that start the stored form of a collider straight after Reset: two null references
// of eight bytes, then the trigger flag 00 and the enabled flag 01, padded with two zero bytes up
// to a multiple of four.
const char* const kColliderHead = "00 00 00 00  00 00 00 00"   // m_GameObject: none
                                  " 00 00 00 00  00 00 00 00"  // m_Material: none
                                  " 00 01 00 00";              // m_IsTrigger, m_Enabled, aligned
}

TEST_F(PhysicsManagerTest, PrimitiveSizesAreScaledByTheWorldScale)
{
    StartKit();
    HierarchyScope hierarchy;
    BoxCollider& box = MakeScaledCollider<BoxCollider>(hierarchy, Vector3f(2.0f, -1.0f, 1.0f));
    // Reset left the size at (1, 1, 1). Each axis is size times scale, made positive and halved: y
    // is 1 * -1, so 0.5.
    EXPECT_EQ(Vector3f(1.0f, 0.5f, 0.5f), box.GetScaledHalfExtents());
    // Times the scale (2, -1, 1) this is (-4, -4, 0), whose positive halves are (2, 2, 0). The
    // zero stays zero, unlike the radii and the capsule height below, which have a floor of 1e-5.
    box.SetSize(Vector3f(-2.0f, 4.0f, 0.0f));
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 0.0f), box.GetScaledHalfExtents()) << "negative sizes give positive extents, no lower bound";

    SphereCollider& sphere = MakeScaledCollider<SphereCollider>(hierarchy, Vector3f(1.0f, 3.0f, 2.0f));
    // A sphere takes the largest axis of the scale: the radius 0.5 times 3 is 1.5.
    EXPECT_FLOAT_EQ(1.5f, sphere.GetScaledRadius());
    sphere.SetRadius(0.0f);
    EXPECT_FLOAT_EQ(1e-5f, sphere.GetScaledRadius());

    struct CapsuleCase
    {
        Vector3f scale;
        float radius, height, kitRadius, kitHeight;
    };
    // The radius grows with X and the height with Y, though the direction is set to 0. The kit
    // height is what lies between the caps: scaled height less twice the scaled radius, at least
    // 1e-5. Row one gives 2 * 1 - 2 * 1 = 0 and so the floor, row two 2 * 2 - 2 * 0.5 = 3, row
    // three 1 - 2 = -1 and so the floor again.
    const CapsuleCase capsules[] = {
        {Vector3f(2.0f, 1.0f, 1.0f), 0.5f, 2.0f, 1.0f, 1e-5f},   // X widens it, whatever the axis
        {Vector3f(1.0f, 2.0f, 1.0f), 0.5f, 2.0f, 0.5f, 3.0f},
        {Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 1.0f, 1.0f, 1e-5f},   // shorter than its caps
        {Vector3f(0.0f, 0.0f, 0.0f), 0.5f, 1.0f, 1e-5f, 1e-5f},
    };
    for (const CapsuleCase& c : capsules)
    {
        // A new game object for each row, since the helper sets the scale when it makes the
        // object.
        CapsuleCollider& capsule = MakeScaledCollider<CapsuleCollider>(hierarchy, c.scale);
        capsule.SetDirection(0);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        EXPECT_FLOAT_EQ(c.kitRadius, capsule.GetScaledRadius()) << c.radius << " " << c.height;
        EXPECT_FLOAT_EQ(c.kitHeight, capsule.GetScaledHeight()) << c.radius << " " << c.height;
    }
}

TEST_F(PhysicsManagerTest, PrimitiveCollidersWriteTheColliderPartThenTheirOwnFields)
{
    // Made without a game object, which is why the stored m_GameObject is a null reference. The
    // kit is not started here, as storing fields makes no shape.
    BoxCollider* box = static_cast<BoxCollider*>(objects.Produce(BoxCollider::GetClassIDStatic()));
    box->Reset();
    box->SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    // The size was not set here, so its three ones come from Reset. The order of fields is the
    // format: size before centre, after the twenty bytes of the head.
    EXPECT_EQ(Hex((std::string(kColliderHead) + " 00 00 80 3F  00 00 80 3F  00 00 80 3F"   // m_Size (1, 1, 1)
                                              " 00 00 00 00  00 00 80 3F  00 00 00 00")   // m_Center (0, 1, 0)
                      .c_str()),
              WriteObjectBytes(*box));

    CapsuleCollider* capsule = static_cast<CapsuleCollider*>(objects.Produce(CapsuleCollider::GetClassIDStatic()));
    // The values differ from those Reset gives, so a field the reader skipped would show. Floats
    // are little-endian: 00 00 40 40 is 0x40400000, which is 3.
    const std::string capsuleBytes = "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                                     " 01 01 00 00"                 // a trigger, enabled
                                     " 00 00 00 3F  00 00 40 40"    // m_Radius 0.5, m_Height 3
                                     " 02 00 00 00"                 // m_Direction Z
                                     " 00 00 80 3F  00 00 00 00  00 00 00 C0";   // m_Center (1, 0, -2)
    // The return value is the number of bytes read. It must be the whole 44, 20 for the head and
    // 24 for the capsule, or the reader has stopped early or run past the end.
    EXPECT_EQ(Hex(capsuleBytes.c_str()).size(), ReadObjectBytes(*capsule, capsuleBytes));
    EXPECT_TRUE(capsule->GetIsTrigger());
    EXPECT_TRUE(capsule->GetEnabled());
    EXPECT_EQ(0.5f, capsule->GetRadius());
    EXPECT_EQ(3.0f, capsule->GetHeight());
    EXPECT_EQ(2, capsule->GetDirection());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, -2.0f), capsule->GetCenter());
}

TEST_F(PhysicsManagerTest, AColliderWithoutMaterialUsesTheDefaultMaterialIndex)
{
    StartKit();
    SphereCollider* sphere = static_cast<SphereCollider*>(objects.Produce(SphereCollider::GetClassIDStatic()));
    sphere->Reset();
    EXPECT_EQ(0, sphere->GetMaterialIndex());
    PhysicMaterial& material = MakeMaterial();
    // The material is woken before its index is compared. The last expectation below matters too:
    // if the material's index were 0, the equality would hold even for a collider that ignored its
    // material.
    material.AwakeAfterLoad(0);
    sphere->SetMaterial(&material);
    EXPECT_EQ(material.GetMaterialIndex(), sphere->GetMaterialIndex());
    EXPECT_NE(0, sphere->GetMaterialIndex());
}

TEST_F(PhysicsManagerTest, FittingAColliderWithoutObjectBoundsGivesTheDefaultShapeAndKeepsTheAxis)
{
    BoxCollider* box = static_cast<BoxCollider*>(objects.Produce(BoxCollider::GetClassIDStatic()));
    // Size and centre are moved off their defaults first, so that the fit has something to
    // overwrite. These colliders have no game object, and so no bounds to take a shape from.
    box->SetSize(Vector3f(3.0f, 4.0f, 5.0f));
    box->SetCenter(Vector3f(1.0f, 1.0f, 1.0f));
    box->ResetFromAttachedData();
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box->GetSize());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), box->GetCenter());

    SphereCollider* sphere = static_cast<SphereCollider*>(objects.Produce(SphereCollider::GetClassIDStatic()));
    sphere->SetRadius(2.0f);
    sphere->SetCenter(Vector3f(0.0f, 2.0f, 0.0f));
    sphere->ResetFromAttachedData();
    EXPECT_EQ(0.5f, sphere->GetRadius());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), sphere->GetCenter());

    CapsuleCollider* capsule = static_cast<CapsuleCollider*>(objects.Produce(CapsuleCollider::GetClassIDStatic()));
    capsule->SetRadius(2.0f);
    capsule->SetHeight(6.0f);
    // Direction is the one field that must survive the fit, so it too is given a value that can be
    // told from 0.
    capsule->SetDirection(2);
    capsule->ResetFromAttachedData();
    EXPECT_EQ(0.5f, capsule->GetRadius());
    EXPECT_EQ(1.0f, capsule->GetHeight());
    EXPECT_EQ(2, capsule->GetDirection());
}

TEST_F(PhysicsManagerTest, AColliderWithoutABodyGetsAStaticActorOfItsOwnAtItsCentre)
{
    StartKit();
    HierarchyScope hierarchy;
    BoxCollider& trigger = MakeScaledCollider<BoxCollider>(hierarchy, Vector3f(2.0f, 1.0f, 1.0f));
    trigger.GetGameObject().SetLayer(5);
    trigger.GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    trigger.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    // The helper's collider already has a shape, and waking keeps a shape that exists. Cleanup
    // removes it, so that the wake below builds one with the new layer, position and centre.
    trigger.Cleanup();
    kit.ClearLog();
    trigger.AwakeAfterLoad(0);
    // The actor stands at the position plus the scaled centre: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    // The shape has the half extents (1, 0.5, 0.5) of a unit box scaled by (2, 1, 1), and the 5 is
    // the layer.
    EXPECT_EQ(std::vector<std::string>({"scene2.createActor 0 1 3 3 0 1", "scene2.createActor.shape 0 1 0.5 0.5 0 0 0 5 0 0"}),
              kit.Calls("scene2.createActor"));
    ASSERT_NE(nullptr, trigger.GetShape());
    // The shape's user data leads back to the collider, while the actor's stays null, as no body
    // owns it.
    EXPECT_EQ(&trigger, trigger.GetShape()->GetUserData());
    EXPECT_EQ(nullptr, trigger.GetShape()->GetActor().GetUserData()) << "a static actor of the collider's own";
    kit.ClearLog();
    trigger.AwakeAfterLoad(0);
    EXPECT_TRUE(kit.Calls("scene2.createActor").empty()) << "a shape that exists is kept";
    trigger.Cleanup();
    EXPECT_EQ(nullptr, trigger.GetShape());
    EXPECT_EQ(std::vector<std::string>{"scene2.releaseActor"}, kit.Calls("scene2.releaseActor"));
}

TEST_F(PhysicsManagerTest, ATriggerShapeReportsEnteringLeavingAndStaying)
{
    StartKit();
    HierarchyScope hierarchy;
    // Owned by its game object, which the hierarchy destroys.
    SphereCollider* trigger = static_cast<SphereCollider*>(ProduceObject(SphereCollider::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Loading the bytes sets the trigger flag before the object is added, so the first shape made
    // is already a trigger.
    ReadObjectBytes(*trigger, std::string("00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  01 01 00 00") +
                                  " 00 00 80 3F  00 00 00 00  00 00 00 00  00 00 00 00");   // radius 1, centre 0
    Velta::GameObject& gameObject = hierarchy.Make("trigger")->GetGameObject();
    kit.ClearLog();
    gameObject.AddComponentInternal(trigger);   // wakes it
    // The expected line ends in 7, where the box above, which is no trigger, ends in 0.
    EXPECT_EQ(std::vector<std::string>{"scene2.createActor.shape 1 1 0 0 0 0 0 0 0 7"}, kit.Calls("scene2.createActor.shape"));
    ASSERT_NE(nullptr, trigger->GetShape());
    // An exact comparison, so an extra flag on the shape would fail it.
    EXPECT_EQ(kPhysicsShapeFlagTrigger, trigger->GetShape()->GetFlags()) << "ray casts hit triggers by default";
}

TEST_F(PhysicsManagerTest, AColliderAtAnInfinitePositionMakesNoShape)
{
    StartKit();
    HierarchyScope hierarchy;
    BoxCollider& box = MakeScaledCollider<BoxCollider>(hierarchy, Vector3f(1.0f, 1.0f, 1.0f));
    // Without this the shape made on adding would be kept, and waking would not look at the
    // position again.
    box.Cleanup();
    box.GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(INFINITY, 0.0f, 0.0f));
    kit.ClearLog();
    {
        // The scope holds nothing but the wake, so the one expected report must come from there
        // and not from setting the position.
        ExpectReport invalid("Invalid parameter because it was infinity or nan.", 1);
        box.AwakeAfterLoad(0);
    }
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_TRUE(kit.Calls("scene2.createActor").empty());
}

TEST_F(PhysicsManagerTest, DisablingAColliderReleasesItsShapeAndEnablingMakesANewOne)
{
    StartKit();
    HierarchyScope hierarchy;
    SphereCollider& sphere = MakeScaledCollider<SphereCollider>(hierarchy, Vector3f(1.0f, 1.0f, 1.0f));
    ASSERT_NE(nullptr, sphere.GetShape()) << "adding it to an active game object wakes it";
    kit.ClearLog();
    sphere.SetEnabled(true);
    EXPECT_TRUE(kit.log.empty()) << "an unchanged value does nothing";
    sphere.SetEnabled(false);
    EXPECT_EQ(nullptr, sphere.GetShape());
    // The whole log is compared, so disabling may make this one call and no other.
    EXPECT_EQ(std::vector<std::string>{"scene2.releaseActor"}, kit.log);
    kit.ClearLog();
    sphere.SetEnabled(true);
    EXPECT_NE(nullptr, sphere.GetShape());
    // The trailing space leaves out the "scene2.createActor.shape" lines, so this counts actors.
    EXPECT_EQ(1u, kit.Calls("scene2.createActor ").size());
}
