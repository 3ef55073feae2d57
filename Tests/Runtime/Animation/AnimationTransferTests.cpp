// The Animation component's stored form, written out by hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Checks the stored form of an Animation component in both directions. The hex text is read into a
// fresh component, the getters are compared with the values noted beside the bytes, and writing
// the component must give the same bytes again. The type tree is then checked for the same fields
// in the same order, so a field that is added, moved or resized has to be changed in all of these
// places.
const char* const kAnimationBytes =
    "00 00 00 00 00 00 00 00 |"             // m_GameObject: none
    "01 00 00 00 |"                         // m_Enabled, align
    "00 00 00 00 00 00 00 00 |"             // m_Animation: none
    "02 00 00 00 |"                         // m_Animations: 2
    "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 |"
    "02 00 00 00 |"                         // m_WrapMode loop
    "00 01 00 00 |"                         // m_PlayAutomatically false, m_AnimatePhysics true, align
    "03 00 00 00 |"                         // m_CullingType: user bounds
    "00 00 80 3F 00 00 00 40 00 00 40 40 | 00 00 00 3F 00 00 00 3F 00 00 00 3F"; // m_UserAABB
}

TEST(AnimationTransferTest, StoredLayoutAndTypeTree)
{
    // Declared before objects so that the engine core and the managers exist when the component is
    // produced, and outlive it.
    AnimationWorld world;
    ObjectScope objects;
    Animation& animation = *static_cast<Animation*>(objects.Produce(Animation::GetClassIDStatic()));
    const std::vector<UInt8> bytes = Hex(kAnimationBytes);
    // The read has to use up every byte. A shorter or longer read means the fields are out of
    // step, and the checks below would then compare shifted data.
    ASSERT_EQ(ReadObjectBytes(animation, bytes), bytes.size());
    EXPECT_EQ(animation.GetWrapMode(), kWrapModeLoop);
    EXPECT_FALSE(animation.GetPlayAutomatically());
    EXPECT_TRUE(animation.GetAnimatePhysics());
    EXPECT_EQ(animation.GetCullingType(), Animation::kCulling_BasedOnUserBounds);
    EXPECT_EQ(animation.GetUserAABB(), AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)));
    // Both stored references are none, but empty entries still count and are not dropped on
    // reading.
    ASSERT_EQ(animation.GetClips().size(), 2u);
    // The comparison covers the padding after the bools as well, so alignment has to match on
    // writing too.
    EXPECT_EQ(WriteObjectBytes(animation), bytes);

    const TypeTree tree = ObjectTypeTree(animation);
    EXPECT_EQ(tree.m_Type, "Animation");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Animation", "m_Animations", "m_WrapMode",
                                               "m_PlayAutomatically", "m_AnimatePhysics", "m_CullingType", "m_UserAABB"}));
    struct Case
    {
        const char* path;
        const char* type;
        UInt32 flags;
    } cases[] = {
        {"m_Animation", "PPtr<AnimationClip>", 2048},
        {"m_Animations", "vector", 2048},
        {"m_Animations.Array.size", "SInt32", 2048},
        {"m_Animations.Array.data", "PPtr<AnimationClip>", 2048},
        {"m_WrapMode", "int", 0},
        {"m_PlayAutomatically", "bool", 2048},
        {"m_AnimatePhysics", "bool", kAlignBytesFlag},
        {"m_CullingType", "int", 0},
        {"m_UserAABB", "AABB", 0},
    };
    for (const Case& c : cases)
    {
        // The path goes through the child names with dots, down to the size and data nodes inside
        // the array.
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        // An assertion rather than an expectation, because the next lines dereference the node.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        // The flag that only tells of an aligned child is masked out, which leaves the node's own
        // flags. Of the two bools only the second aligns, since they share one padded group of
        // four bytes.
        EXPECT_EQ(node->m_MetaFlag & ~(UInt32)kAnyChildUsesAlignBytesFlag, c.flags) << c.path;
    }
}
