// Physic materials over the recording kit: defaults, clamping, anisotropy and release.
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"

TEST_F(PhysicsManagerTest, ANewMaterialHasTheDefaultFrictionsAndNoAnisotropy)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    EXPECT_EQ(-1, material.GetMaterialIndex());
    EXPECT_EQ(0.4f, material.dynamicFriction);
    EXPECT_EQ(0.4f, material.staticFriction);
    EXPECT_EQ(0.0f, material.bounciness);
    // The index stays -1 until this step, which makes the kit material and takes over its index.
    material.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, material.GetKitMaterial());
    EXPECT_EQ(material.GetKitMaterial()->GetMaterialIndex(), material.GetMaterialIndex());
    EXPECT_EQ(0u, material.GetKitMaterial()->GetFlags() & kPhysicsMaterialAnisotropic);
}

TEST_F(PhysicsManagerTest, BouncinessIsClampedOnItsWayToTheKit)
{
    StartKit();
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
    // Within the loop kit is the expected restitution and hides the fixture's kit. 1.5 is held to
    // 1 and -0.5 to 0 in the descriptor.
    for (const auto& [given, kit] : cases)
    {
        PhysicMaterial& material = MakeMaterial();
        material.bounciness = given;
        material.AwakeAfterLoad(0);
        PhysicsMaterialDesc desc;
        material.GetKitMaterial()->SaveToDesc(desc);
        EXPECT_EQ(kit, desc.restitution) << given;
        EXPECT_EQ(given, material.bounciness) << "the field keeps its value";
    }
}

TEST_F(PhysicsManagerTest, TheFrictionDirectionDecidesAnisotropy)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    // The direction is normalised on its way to the kit, (0, 2, 0) to (0, 1, 0), and its length
    // decides the flag: the 0.05 further down counts as no direction, is sent as zero and clears
    // the flag.
    material.frictionDirection2 = Vector3f(0.0f, 2.0f, 0.0f);
    material.AwakeAfterLoad(0);
    const std::string name = "material" + std::to_string(material.GetMaterialIndex());
    EXPECT_EQ(std::vector<std::string>{name + ".setDirOfAnisotropy 0 1 0"}, kit.Calls(name + ".setDirOfAnisotropy"));
    EXPECT_EQ(kPhysicsMaterialAnisotropic, material.GetKitMaterial()->GetFlags() & kPhysicsMaterialAnisotropic);

    kit.ClearLog();
    material.frictionDirection2 = Vector3f(0.0f, 0.05f, 0.0f);
    material.AwakeAfterLoad(0);
    EXPECT_EQ(std::vector<std::string>{name + ".setDirOfAnisotropy 0 0 0"}, kit.Calls(name + ".setDirOfAnisotropy"));
    EXPECT_EQ(0u, material.GetKitMaterial()->GetFlags() & kPhysicsMaterialAnisotropic);
    EXPECT_EQ(1u, kit.Calls(name + ".loadFromDesc").size()) << "a later after-load step reloads the same kit material";
    EXPECT_TRUE(kit.Calls("scene2.createMaterial").empty());
}

TEST_F(PhysicsManagerTest, AMaterialPassesItsFieldsInTheKitDescriptor)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    // The fields get different values so that two swapped ones would show in the call. Its order
    // is dynamic and static friction, bounciness, the second pair of frictions, the direction, the
    // flags, then the friction and bounce combine modes.
    material.dynamicFriction = 0.25f;
    material.staticFriction = 0.75f;
    material.bounciness = 0.5f;
    material.frictionCombine = 1;
    material.bounceCombine = 3;
    material.dynamicFriction2 = 0.125f;
    material.staticFriction2 = 2.0f;
    kit.ClearLog();
    material.AwakeAfterLoad(0);
    EXPECT_EQ(std::vector<std::string>{"scene2.createMaterial 0.25 0.75 0.5 0.125 2 1 0 0 0 1 3"}, kit.Calls("scene2.createMaterial"));
}

TEST_F(PhysicsManagerTest, AMaterialTheSceneRefusesKeepsIndexMinusOne)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    // The scene takes no combine mode of 9. The refusal comes back as a null material, which the
    // after-load step has to accept without storing an index.
    material.frictionCombine = 9;
    material.AwakeAfterLoad(0);
    EXPECT_EQ(-1, material.GetMaterialIndex());
    EXPECT_EQ(nullptr, material.GetKitMaterial());
}

TEST_F(PhysicsManagerTest, DestroyingAMaterialReleasesItsKitMaterial)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    material.AwakeAfterLoad(0);
    // Taken before the destruction, since the material is gone when the expected call is put
    // together.
    const SInt32 index = material.GetMaterialIndex();
    kit.ClearLog();
    objects.Destroy(&material);
    EXPECT_EQ(std::vector<std::string>{"scene2.releaseMaterial " + std::to_string(index)}, kit.log);
}
