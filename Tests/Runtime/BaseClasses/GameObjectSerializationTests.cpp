// Game objects stored and read against bytes written by hand, and the repairs of their
// component lists.
#include <gtest/gtest.h>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Compares game objects and their components with byte images spelled out as hex text, in both
// directions, and checks the repairs made after reading damaged component lists. The small
// builders put the text together from little-endian words; Hex turns it into the raw bytes that
// WriteObjectBytes returns, while ReadObjectBytes takes the text itself. Objects refer to each
// other by instance ID, so a test first produces them and then reads bytes holding those IDs into
// them. CheckConsistency is a separate step after the reading. The last two tests cover the type
// trees that describe the same fields.
std::string LE32(int32_t value)
{
    const uint32_t v = (uint32_t)value;
    return Format(" %02x %02x %02x %02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
}

// A persistent pointer outside a file: the instance ID, path ID 0.
std::string PPtrBytes(int32_t instanceID) { return LE32(instanceID) + " 00 00 00 00"; }
// A Rigidbody with its default settings after the owner.
std::string RigidbodyBytes(int32_t owner)
{
    // The owner pointer takes 8 bytes and the settings 24. An owner of 0 gives a component without
    // a game object, which the repair test needs.
    return PPtrBytes(owner) + " 00 00 80 3F  00 00 00 00  CD CC 4C 3D  01 00 00 00  00 00 00 00  00 00 00 00";
}

// A game object named "Arm", layer 0, untagged, with the given (class ID, instance ID) entries.
std::string GameObjectBytes(const std::vector<std::pair<int32_t, int32_t>>& entries, bool active)
{
    // The count comes first, then 12 bytes for each entry, 4 for the class ID and 8 for the
    // pointer. The fixed fields after the list take 15 bytes, so an object with one component has
    // 4 + 12 + 15 = 31.
    std::string bytes = LE32((int32_t)entries.size());
    for (const auto& entry : entries)
        bytes += LE32(entry.first) + PPtrBytes(entry.second);
    bytes += " 00 00 00 00";                 // m_Layer
    bytes += " 03 00 00 00  41 72 6D 00";    // m_Name "Arm", aligned
    bytes += " 00 00";                       // m_Tag
    bytes += active ? " 01" : " 00";         // m_IsActive
    return bytes;
}

// Identity pose, no children, no father.
std::string TransformBytes(int32_t owner)
{
    // Rotation comes first with its w last, then position, scale, the child count and the father:
    // 8 + 16 + 12 + 12 + 4 + 8 = 60 bytes. The bytes carry no names, so this order has to follow
    // the field order that the type tree test lists.
    return PPtrBytes(owner) +
           " 00 00 00 00  00 00 00 00  00 00 00 00  00 00 80 3F"
           " 00 00 00 00  00 00 00 00  00 00 00 00"
           " 00 00 80 3F  00 00 80 3F  00 00 80 3F"
           " 00 00 00 00" + PPtrBytes(0);
}
}

class GameObjectSerializationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    // A plain member, so every test has a scope of its own: gtest builds a new fixture object for
    // each test, while the engine is set up once for the suite.
    ObjectScope objects;
};

TEST_F(GameObjectSerializationTest, AGameObjectWithOneTransformMatchesItsBytesAndReadsBack)
{
    Velta::GameObject* go = CreateGameObject("Arm", "Transform", nullptr);
    Transform* transform = GetTransformOf(*go);
    // Instance IDs are handed out at run time, so the expected bytes can be built only after the
    // objects exist.
    const int32_t goID = go->GetInstanceID(), transformID = transform->GetInstanceID();
    EXPECT_EQ(Hex(GameObjectBytes({{4, transformID}}, true).c_str()), WriteObjectBytes(*go));
    EXPECT_EQ(Hex(TransformBytes(goID).c_str()), WriteObjectBytes(*transform));

    // The copy is read from bytes that name the Transform of go, so from here on two game objects
    // list the same component, while the Transform's own owner pointer still names go.
    Velta::GameObject* copy = static_cast<Velta::GameObject*>(objects.Produce(1));
    const std::string bytes = GameObjectBytes({{4, transformID}}, true);
    // The number of bytes read has to equal the whole image; a field read too short or too long
    // shows up here even if the values happen to look right.
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(*copy, bytes));
    // Read links stay tagged until first use; reading activates nothing.
    EXPECT_TRUE(copy->GetComponentContainer()[0].component.IsTagged());
    EXPECT_TRUE(copy->IsActive());
    EXPECT_FALSE(copy->GetActiveListNode().IsInList());
    EXPECT_EQ(Hex(bytes.c_str()), WriteObjectBytes(*copy));
    // This follows the link, so it has to come after the tag check above. The instance ID in the
    // bytes leads to the very Transform that go owns, not to a new one.
    EXPECT_EQ(transform, copy->GetComponentAtIndex(0));
    EXPECT_STREQ("Arm", copy->GetName());

    // Clones leave the links out.
    EXPECT_EQ(Hex(" 00 00 00 00  03 00 00 00 41 72 6D 00  00 00 01"), WriteObjectBytes(*go, kPerformCloneTransfer));
    // The game object's clone image lost its count and entry, 16 of 31 bytes, so its first four
    // zero bytes are the layer and not an empty list. The Transform loses owner, children and
    // father, 20 of 60 bytes, and keeps its 40 bytes of pose.
    EXPECT_TRUE(WriteObjectBytes(*transform, kPerformCloneTransfer).size() == 40u);
    // The list is emptied first, so that the shared Transform is left to go alone when go is
    // destroyed.
    copy->GetComponentContainerInternal().clear();
    DestroyObjectImmediate(go);
}

TEST_F(GameObjectSerializationTest, ACountThatCannotFitIsRefused)
{
    Velta::GameObject* go = static_cast<Velta::GameObject*>(objects.Produce(1));
    ExpectReport corrupted("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    ReportCapture capture;
    // The count reads as 0x0FFFFFFF, about 268 million entries of 12 bytes each, with only four
    // bytes behind it. It has to be refused before the list is sized by it, and the list stays
    // empty.
    ReadObjectBytes(*go, "FF FF FF 0F  04 00 00 00");
    EXPECT_EQ(0, go->GetComponentCount());
}

TEST_F(GameObjectSerializationTest, CheckConsistencyRepairsTheComponentList)
{
    Velta::GameObject* a = static_cast<Velta::GameObject*>(objects.Produce(1));
    Velta::GameObject* b = static_cast<Velta::GameObject*>(objects.Produce(1));
    Object* transform = objects.Produce(4);
    Object* ownedByB = objects.Produce(33);
    Object* ownerless = objects.Produce(54);
    // The owners are read in before the list of A, because the repair compares each listed
    // component's owner with A: this one names A, the next names B and the last names nobody.
    ReadObjectBytes(*transform, TransformBytes(a->GetInstanceID()));
    ReadObjectBytes(*ownedByB, PPtrBytes(b->GetInstanceID()) + " " + PPtrBytes(0));   // owner, no mesh
    ReadObjectBytes(*ownerless, RigidbodyBytes(0));
    // Entries: a missing object, a component of B, an ownerless Rigidbody, the Transform, and a
    // Transform entry that names a game object.
    ReadObjectBytes(*a, GameObjectBytes({{33, 999990}, {33, ownedByB->GetInstanceID()}, {54, ownerless->GetInstanceID()},
                                    {4, transform->GetInstanceID()}, {4, b->GetInstanceID()}}, false));

    // One report for each bad entry, in list order. The class in the text comes from the entry's
    // class ID where the object cannot supply it: 999990 does not exist but is called MeshFilter
    // for its 33, and game object B is called Transform for its 4. The sound Transform entry
    // causes no report.
    ExpectReport unloadable("Component MeshFilter could not be loaded when loading game object. Cleaning up!", 1);
    ExpectReport foreignFilter("Failed to load component (MeshFilter)! Removing it!", 1);
    ExpectReport givenBack("Component (Rigidbody) has a broken GameObject reference. Fixing!", 1);
    ExpectReport foreignTransform("Failed to load component (Transform)! Removing it!", 1);
    ReportCapture capture;
    a->CheckConsistency();
    const std::string& text = capture.GetText();
    EXPECT_NE(std::string::npos, text.find("Component MeshFilter could not be loaded when loading game object. Cleaning up!"));
    EXPECT_NE(std::string::npos, text.find("Failed to load component (MeshFilter)! Removing it!"));
    EXPECT_NE(std::string::npos, text.find("Component (Rigidbody) has a broken GameObject reference. Fixing!"));
    EXPECT_NE(std::string::npos, text.find("Failed to load component (Transform)! Removing it!"));
    // The sound entry of class 4 survives, so no second Transform may be added.
    EXPECT_EQ(std::string::npos, text.find("Transform component could not be found"));
    EXPECT_EQ(13, ownedByB->GetHideFlags());
    // The MeshFilter only leaves A's list and still belongs to B, whereas the Rigidbody without an
    // owner is adopted by A.
    EXPECT_EQ(b, static_cast<Velta::Component*>(ownedByB)->GetGameObjectPtr());
    EXPECT_EQ(a, static_cast<Velta::Component*>(ownerless)->GetGameObjectPtr());
    // Two of the five entries remain, and they keep their relative order.
    ASSERT_EQ(2, a->GetComponentCount());
    EXPECT_EQ(ownerless, a->GetComponentAtIndex(0));
    EXPECT_EQ(transform, a->GetComponentAtIndex(1));
}

TEST_F(GameObjectSerializationTest, AGameObjectWithoutTransformGetsOneAndAComponentIsRelisted)
{
    Velta::GameObject* go = static_cast<Velta::GameObject*>(objects.Produce(1));
    // A Rigidbody: the test program's MeshFilter handler expects its own fake components.
    Object* filter = objects.Produce(54);
    // The link is broken on one side only: the game object lists nothing, while the Rigidbody
    // names it as owner.
    ReadObjectBytes(*go, GameObjectBytes({}, false));
    ReadObjectBytes(*filter, RigidbodyBytes(go->GetInstanceID()));
    {
        ExpectReport relisted("CheckConsistency: GameObject does not reference component Rigidbody. Fixing.", 1);
        ExpectReport transformAdded("Transform component could not be found on game object. Adding one!", 1);
        ReportCapture capture;
        // The component's own check puts it back into its owner's list. It runs before the check
        // of go, and the indices below rest on that order: the Rigidbody at 0, the added Transform
        // at 1.
        filter->CheckConsistency();
        EXPECT_NE(std::string::npos, capture.GetText().find("CheckConsistency: GameObject does not reference component Rigidbody. Fixing."));
        go->CheckConsistency();
        EXPECT_NE(std::string::npos, capture.GetText().find("Transform component could not be found on game object. Adding one!"));
    }
    EXPECT_EQ(filter, go->GetComponentAtIndex(0));
    ASSERT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(4, go->GetComponentClassIDAtIndex(1));
    // The check created this Transform, not the scope, so the test destroys it itself.
    DestroyObjectImmediate(go->GetComponentAtIndex(1), true);
}

TEST_F(GameObjectSerializationTest, TheTypeTreesNameTheFieldsAndTheirFlags)
{
    Velta::GameObject* go = static_cast<Velta::GameObject*>(objects.Produce(1));
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, go, 0);
    go->VirtualTransferTypeTree(transfer);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    ASSERT_EQ(5u, tree.m_Children.size());
    const TypeTree& components = tree.m_Children.front();
    EXPECT_EQ("m_Component", components.m_Name);
    EXPECT_EQ("vector", components.m_Type);
    EXPECT_EQ(0x10041u, components.m_MetaFlag);
    // Under the vector comes an array node whose last child describes the element. The element is
    // a pair, and the pair's last child is the pointer, matching the class ID and pointer that
    // GameObjectBytes writes for each entry.
    const TypeTree& pair = components.m_Children.front().m_Children.back();
    EXPECT_EQ("pair", pair.m_Type);
    EXPECT_EQ("PPtr<Component>", pair.m_Children.back().m_Type);

    Object* transform = objects.Produce(4);
    TypeTree transformTree;
    TypeTreeTransfer transformTransfer(transformTree, 0, transform, 0);
    transform->VirtualTransferTypeTree(transformTransfer);
    EXPECT_EQ("Transform", transformTree.m_Type);
    // Name and type are joined, so one comparison covers names, types and order.
    std::vector<std::string> names;
    for (const TypeTree& child : transformTree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_LocalRotation:Quaternionf", "m_LocalPosition:Vector3f",
                                        "m_LocalScale:Vector3f", "m_Children:vector", "m_Father:PPtr<Transform>"}), names);
}

TEST_F(GameObjectSerializationTest, GenerateTypeTreeStartsFromADefaultRootNamedBase)
{
    Velta::GameObject* go = static_cast<Velta::GameObject*>(objects.Produce(1));
    TypeTree tree;
    // Leftovers are planted in the tree to show that GenerateTypeTree discards what it is given:
    // neither the old name nor the old child may survive.
    tree.m_Name = "stale";
    tree.m_Children.emplace_back();
    tree.m_Children.back().m_Name = "left over";
    GenerateTypeTree(*go, tree, 0);

    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ(0, tree.m_Index);
    EXPECT_EQ(0, tree.m_ByteOffset);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}), names);

    // The same tree as the object's slot gives within its class size: fields stored in the
    // object get their offsets, fields transferred through a copy get none.
    TypeTree direct;
    TypeTreeTransfer transfer(direct, 0, go, (SInt32)FindClassRecord(1)->size);
    go->VirtualTransferTypeTree(transfer);
    // This has to be an assertion that stops the test, because the loop below steps through both
    // lists with one range and would run past the end of a shorter tree.
    ASSERT_EQ(direct.m_Children.size(), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const TypeTree& expected : direct.m_Children)
    {
        EXPECT_EQ(expected.m_ByteOffset, child->m_ByteOffset) << expected.m_Name;
        EXPECT_EQ(expected.m_Index, child->m_Index) << expected.m_Name;
        ++child;
    }
    // The second child is m_Layer, as the name list above fixes. It is stored in the object
    // itself, so its offset has to lie strictly between 0 and the class size.
    const TypeTree& layer = *std::next(tree.m_Children.begin());
    EXPECT_GT(layer.m_ByteOffset, 0);
    EXPECT_LT(layer.m_ByteOffset, FindClassRecord(1)->size);
}
