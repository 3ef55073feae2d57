// The stored form of the physics manager and materials.
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Pins the stored bytes of the physics manager and of a material, field by field. The expected
// data is spelled out as hex text in little-endian order, and Hex turns it into the form that
// WriteObjectBytes output is compared with; ReadObjectBytes takes the same text the other way.
// Several manager settings live in the kit, so the kit starts before a manager is made, and the
// reading test looks at the kit's parameters as well as the getters. This helper repeats one word
// for the layer matrix.
std::string Words(int count, const char* word)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += std::string(" ") + word;
    return text;
}

// The writing test never sets these two fields, so this is the state of a newly made manager. The
// eight zero bytes are an empty material reference.
const std::string kManagerHead = "00 00 00 00  C3 F5 1C C1  00 00 00 00"   // m_Gravity (0, -9.81, 0)
                                 " 00 00 00 00  00 00 00 00";              // m_DefaultMaterial: none
}

TEST_F(PhysicsManagerTest, TheManagerWritesItsFieldsAndTheKitHeldSettings)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    // These four go through setters into the kit, so finding them in the output shows that writing
    // fetches them back from there.
    manager.SetBounceThreshold(2.0f);
    manager.SetSleepVelocity(0.5f);
    manager.SetSleepAngularVelocity(0.25f);
    manager.SetMaxAngularVelocity(7.0f);
    // The fields after the angular velocity limit are not set by the test and show a new manager's
    // values. The bool takes one byte and three of padding; 0x20 is the length of the matrix, 32
    // words with all bits set. In all 180 bytes.
    const std::string expected = kManagerHead +
                                 " 00 00 00 40"   // m_BounceThreshold 2
                                 " 00 00 00 3F"   // m_SleepVelocity 0.5
                                 " 00 00 80 3E"   // m_SleepAngularVelocity 0.25
                                 " 00 00 E0 40"   // m_MaxAngularVelocity 7
                                 " 0A D7 23 3C"   // m_MinPenetrationForPenalty 0.01
                                 " 06 00 00 00"   // m_SolverIterationCount
                                 " 01 00 00 00"   // m_RaycastsHitTriggers, aligned
                                 " 20 00 00 00" +
                                 Words(32, "FF FF FF FF");
    // Compares the whole output, so an extra, missing or reordered field fails as well as a wrong
    // value.
    EXPECT_EQ(Hex(expected.c_str()), WriteObjectBytes(manager));
}

TEST_F(PhysicsManagerTest, ReadingAppliesTheKitHeldSettingsThroughTheirSetters)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    // The values differ from those a new manager writes, so a field that is skipped on reading
    // shows up.
    const std::string bytes = "00 00 00 00  00 00 20 C1  00 00 00 00"   // m_Gravity (0, -10, 0)
                              " 00 00 00 00  00 00 00 00"
                              " 00 00 80 3F"                              // m_BounceThreshold 1
                              " 9A 99 19 3E"                              // m_SleepVelocity 0.15
                              " 00 00 00 3F"                              // m_SleepAngularVelocity 0.5
                              " 00 00 20 41"                              // m_MaxAngularVelocity 10
                              " 00 00 00 3F"                              // m_MinPenetrationForPenalty 0.5
                              " FA 00 00 00"                              // m_SolverIterationCount 250
                              " 00 00 00 00"                              // m_RaycastsHitTriggers false
                              " 02 00 00 00  F7 FF FF FF  FF FF FF FF";   // two words only
    // The whole input must be consumed: a count that differs means a field was read with the wrong
    // size or not at all.
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(manager, bytes));
    EXPECT_EQ(Vector3f(0.0f, -10.0f, 0.0f), manager.GetGravity());
    // The kit keeps the bounce threshold negated, so a stored 1 becomes -1.
    EXPECT_FLOAT_EQ(-1.0f, Parameter(4));
    // Sleep velocities reach the kit squared: 0.15 x 0.15 = 0.0225, and below 0.5 x 0.5 = 0.25.
    // The getter gives the plain 0.15 back.
    EXPECT_FLOAT_EQ(0.0225f, Parameter(2));
    EXPECT_FLOAT_EQ(0.15f, manager.GetSleepVelocity());
    EXPECT_FLOAT_EQ(0.25f, Parameter(3));
    EXPECT_FLOAT_EQ(10.0f, Parameter(7));
    EXPECT_FLOAT_EQ(0.5f, Parameter(1));
    // The stored 250 (0xFA) is limited to 100 on the way in, so out-of-range data cannot pass the
    // setter's bound.
    EXPECT_EQ(100, manager.GetSolverIterationCount());
    EXPECT_FALSE(manager.GetRaycastsHitTriggers());
    // Words missing from the data collide with everything, so the matrix can be applied by index.
    std::vector<UInt32> words(32, 0xFFFFFFFFu);
    // The bytes F7 FF FF FF are the word 0xFFFFFFF7, with bit 3 clear. The second stored word is
    // all ones, as are the thirty that were filled in.
    words[0] = 0xFFFFFFF7u;
    EXPECT_EQ(words, manager.GetLayerCollisionMatrix());
}

TEST_F(PhysicsManagerTest, TheManagerTypeTreeListsTheFieldsInOrder)
{
    StartKit();
    TypeTree tree = ObjectTypeTree(MakeManager());
    EXPECT_EQ("PhysicsManager", tree.m_Type);
    // The same order as the bytes in the tests above; swapping two fields changes the stored form
    // and must fail here too.
    const char* names[] = {"m_Gravity",
                           "m_DefaultMaterial",
                           "m_BounceThreshold",
                           "m_SleepVelocity",
                           "m_SleepAngularVelocity",
                           "m_MaxAngularVelocity",
                           "m_MinPenetrationForPenalty",
                           "m_SolverIterationCount",
                           "m_RaycastsHitTriggers",
                           "m_LayerCollisionMatrix"};
    // Must stop the test on a mismatch, because the loop indexes names once per child.
    ASSERT_EQ(10u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(names[i++], child.m_Name);
    const TypeTree& gravity = tree.m_Children.front();
    EXPECT_EQ("Vector3f", gravity.m_Type);
    // Tests this one bit and leaves the other flags free.
    EXPECT_EQ(2048u, gravity.m_MetaFlag & 2048u);
    EXPECT_EQ("PPtr<PhysicMaterial>", (++tree.m_Children.begin())->m_Type);
}

TEST_F(PhysicsManagerTest, AMaterialWritesAndReadsItsFields)
{
    StartKit();
    PhysicMaterial& material = MakeMaterial();
    // Three letters make the padding visible: four bytes of length, three of text and one to reach
    // the next multiple of four.
    material.SetName("Ice");
    material.frictionCombine = 2;
    material.bounceCombine = 3;
    material.frictionDirection2 = Vector3f(0.0f, 1.0f, 0.0f);
    material.dynamicFriction2 = 0.5f;
    material.staticFriction2 = 0.25f;
    // Both frictions of 0.4 and the zero bounciness are not set above; they are what Reset gives a
    // new material.
    const std::string bytes = "03 00 00 00  49 63 65 00"                 // m_Name "Ice", aligned
                              " CD CC CC 3E  CD CC CC 3E"                // dynamicFriction, staticFriction 0.4
                              " 00 00 00 00"                             // bounciness
                              " 02 00 00 00  03 00 00 00"                // frictionCombine, bounceCombine
                              " 00 00 00 00  00 00 80 3F  00 00 00 00"   // frictionDirection2
                              " 00 00 00 3F  00 00 80 3E";               // dynamicFriction2, staticFriction2
    EXPECT_EQ(Hex(bytes.c_str()), WriteObjectBytes(material));

    // Reads into a second material, so that values set on the first cannot stand in for a failed
    // read.
    PhysicMaterial& copy = MakeMaterial();
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(copy, bytes));
    EXPECT_STREQ("Ice", copy.GetName());
    // Exact equality is right here: the four bytes of the float are stored and loaded unchanged.
    EXPECT_EQ(0.4f, copy.staticFriction);
    EXPECT_EQ(2, copy.frictionCombine);
    EXPECT_EQ(3, copy.bounceCombine);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), copy.frictionDirection2);
    EXPECT_EQ(0.25f, copy.staticFriction2);

    TypeTree tree = ObjectTypeTree(material);
    EXPECT_EQ("PhysicMaterial", tree.m_Type);
    // The version belongs to the stored form, so a change to it should be deliberate.
    EXPECT_EQ(1, tree.m_Version);
}
