// The Transform: reparenting, change masks and their listeners, and the world pose.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// Builds small hierarchies and checks what the Transform does to them: poses kept across
// reparenting, change messages, path searches, matrix caching, and the serialized form with its
// repair after a load. The fixture's scope makes the objects and destroys them after each test,
// while listeners write their masks into one shared list that has to be cleared before the step
// under test. The load tests feed hand-built bytes to existing transforms, which leaves links that
// disagree with each other, and then call CheckConsistency to mend them. Float results are
// compared with a tolerance through the helpers here.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float epsilon = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, epsilon);
    EXPECT_NEAR(expected.y, actual.y, epsilon);
    EXPECT_NEAR(expected.z, actual.z, epsilon);
}

// Equal rotations up to the sign of the quaternion.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual)
{
    // A quaternion and its negative turn the same way, so the dot product of two equal unit
    // rotations may be 1 or -1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, actual)), 1e-4f);
}

// Keeps the order of the child list, so comparing the result checks the order as well. Each entry
// must resolve to a transform, because the result of GetChild is used without a null test.
std::vector<std::string> ChildNames(Transform& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.GetChildrenCount(); i++)
        names.push_back(t.GetChild(i)->GetName());
    return names;
}
}

class TransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTransformEngineInitialized(); }
    // The recorded masks live in a static list that outlives a test, so leftovers of an earlier
    // test would show up in this one.
    void SetUp() override { TransformChanges().clear(); }
    // Remembers instance IDs, not pointers, so an object that already went with its father is
    // simply not found at the end.
    HierarchyScope scope;
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPose)
{
    Transform* father = scope.Make("Father");
    father->SetLocalPosition(Vector3f(1, 2, 3));
    father->SetLocalEulerAngles(Vector3f(0, 90, 0));
    father->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = scope.Make("Child");
    child->SetLocalPosition(Vector3f(5, -1, 2));
    child->SetLocalEulerAngles(Vector3f(30, 10, 0));
    // The world pose is taken while the child is still a root; both moves below have to reproduce
    // it.
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();

    ASSERT_TRUE(child->SetParent(father));
    EXPECT_EQ(father, child->GetParent());
    ExpectNear(position, child->GetPosition());
    ExpectSameRotation(rotation, child->GetRotation());
    // The father doubles the size, so the child has to halve its own scale to stay 1 in the world.
    ExpectNear(Vector3f(0.5f, 0.5f, 0.5f), child->GetLocalScale());
    ExpectNear(Vector3f(1, 1, 1), child->GetWorldScaleLossy());

    // And back to a root.
    ASSERT_TRUE(child->SetParent(nullptr));
    ExpectNear(position, child->GetPosition());
    ExpectNear(Vector3f(1, 1, 1), child->GetLocalScale());
    EXPECT_EQ(0, father->GetChildrenCount());
}

TEST_F(TransformTest, ATransformCannotBecomeTheChildOfItsOwnDescendant)
{
    Transform* a = scope.Make("A");
    Transform* b = scope.Make("B", a);
    Transform* c = scope.Make("C", b);
    TransformChanges().clear();
    // C lies below A, so accepting it would close a loop. A refused call returns false and leaves
    // father and child lists as they were.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(std::vector<std::string>{"C"}, ChildNames(*b));
    EXPECT_EQ(2, c->CountParents());
    EXPECT_EQ(a, c->GetRoot());
    // The possible descendant comes first and the possible ancestor second; swapped, the answer is
    // false.
    EXPECT_TRUE(IsChildOrSameTransform(*c, *a));
    EXPECT_FALSE(IsChildOrSameTransform(*a, *c));
}

TEST_F(TransformTest, ParentingSendsItsMasksAndSettingTheSameFatherMovesTheChildLast)
{
    Transform* father = scope.Make("Father");
    Transform* first = scope.Make("First", father);
    scope.Make("Second", father);
    // Only First gets a listener, so messages to Father or Second would leave no trace in the
    // list.
    ChangeListener::AttachTo(first->GetGameObject());
    TransformChanges().clear();

    // Setting the father it already has is not skipped: the child leaves the list and is added
    // again at the end, with the same four messages as a real change.
    ASSERT_TRUE(first->SetParent(father));
    EXPECT_EQ((std::vector<std::string>{"Second", "First"}), ChildNames(*father));
    EXPECT_EQ((std::vector<std::string>{"First:2", "First:1", "First:11", "First:32"}), TransformChanges());

    TransformChanges().clear();
    ASSERT_TRUE(first->SetParent(nullptr));
    EXPECT_EQ((std::vector<std::string>{"First:2", "First:1", "First:11", "First:32"}), TransformChanges());
}

TEST_F(TransformTest, AChildListenerSeesThePositionBitWhenOnlyTheFatherRotates)
{
    Transform* father = scope.Make("Father");
    Transform* child = scope.Make("Child", father);
    ChangeListener::AttachTo(father->GetGameObject());
    ChangeListener::AttachTo(child->GetGameObject());
    TransformChanges().clear();
    // A quarter turn about y. The father hears 2 alone, while the child hears 3, that is 2 plus
    // the position bit 1, since turning the father can carry the child along. The father is told
    // first.
    father->SetLocalRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    EXPECT_EQ((std::vector<std::string>{"Father:2", "Child:3"}), TransformChanges());
}

TEST_F(TransformTest, WorldQueriesAndInverseWithAZeroScaleAxis)
{
    Transform* father = scope.Make("Father");
    father->SetLocalPosition(Vector3f(10, 0, 0));
    // A quarter turn about z takes x to y, so the child's local (1, 0, 0) lands at (10, 0, 0) +
    // (0, 1, 0).
    father->SetLocalEulerAngles(Vector3f(0, 0, 90));
    Transform* child = scope.Make("Child", father);
    child->SetLocalPosition(Vector3f(1, 0, 0));
    ExpectNear(Vector3f(10, 1, 0), child->GetPosition());
    ExpectNear(Vector3f(10, 1, 0), child->GetLocalToWorldMatrix().GetPosition());
    ExpectNear(Vector3f(1, 0, 0), father->InverseTransformPoint(Vector3f(10, 1, 0)));
    // Directions are turned but not moved: the father's offset of 10 must not appear in the
    // result.
    ExpectNear(Vector3f(0, 1, 0), father->TransformDirection(Vector3f(1, 0, 0)));
    ExpectNear(Vector3f(1, 0, 0), father->InverseTransformDirection(Vector3f(0, 1, 0)));

    // Less the father's position this is (0, 0, 5), and a turn about z leaves the z axis alone.
    child->SetPosition(Vector3f(10, 0, 5));
    ExpectNear(Vector3f(0, 0, 5), child->GetLocalPosition());

    Transform* flat = scope.Make("Flat");
    // The y axis cannot be inverted. Its result has to be 0 and not infinite or NaN, while the
    // other axes still divide as usual: 4 / 2 = 2 and 1 / 1 = 1.
    flat->SetLocalScale(Vector3f(2, 0, 1));
    const Vector3f local = flat->InverseTransformPoint(Vector3f(4, 7, 1));
    EXPECT_FLOAT_EQ(2.0f, local.x);
    EXPECT_EQ(0.0f, local.y);
    EXPECT_FLOAT_EQ(1.0f, local.z);
}

TEST_F(TransformTest, FindChildFollowsItsPathRules)
{
    Transform* root = scope.Make("Root");
    Transform* a1 = scope.Make("a", root);
    scope.Make("a", root);
    scope.Make("..x", root);
    // The b hangs under the second "a", where a search that takes the first match does not reach
    // it.
    Transform* b2 = scope.Make("b", root->GetChild(1));

    EXPECT_EQ(a1, root->FindChild("a"));
    // Only the first "a" is searched.
    EXPECT_EQ(nullptr, root->FindChild("a/b"));
    EXPECT_EQ(root, a1->FindChild(".."));
    EXPECT_EQ(nullptr, root->FindChild(".."));
    // Goes up to the second "a" and down again to b itself.
    EXPECT_EQ(b2, b2->FindChild("../b"));
    // Two steps up lead to Root, where the name "a" finds the first of the two.
    EXPECT_EQ(a1, b2->FindChild("../../a"));
    // A name that merely starts with two dots is an ordinary name; only ".." on its own means the
    // father.
    EXPECT_EQ(root->GetChild(2), a1->FindChild("../..x"));
    EXPECT_EQ(nullptr, root->FindChild("A"));
    // The slash leaves an empty name to look for below "a", and no child matches it.
    EXPECT_EQ(nullptr, root->FindChild("a/"));
}

TEST_F(TransformTest, FindChildGivesUpBeyondTwoThousandLevels)
{
    Transform* root = scope.Make("Root");
    Transform* c = scope.Make("c", root);
    std::string hops;
    // Each round goes down to c and back up to Root, so it adds two levels of recursion without
    // needing a deep hierarchy.
    for (int i = 0; i < 999; i++)
        hops += "c/../";
    // The last call runs at depth 2 * 999 + 1, then 2000, then 2001.
    EXPECT_EQ(c, root->FindChild((hops + "c").c_str()));
    EXPECT_EQ(root, root->FindChild((hops + "c/..").c_str()));
    // The path names a child that exists; only the depth makes it fail.
    EXPECT_EQ(nullptr, root->FindChild((hops + "c/../c").c_str()));
    // The counter is back at zero afterwards.
    EXPECT_EQ(c, root->FindChild("c"));
}

TEST_F(TransformTest, ActivePathSearchTellsRootedFromUnrootedAndComparesTheNamePrefix)
{
    Transform* holder = scope.Make("Holder");
    Transform* inner = scope.Make("Target", holder);
    Transform* cam = scope.Make("Cam");
    Transform* era = scope.Make("era", cam);
    Transform* x = scope.Make("x", era);
    Transform* rootTarget = scope.Make("Target");

    // A leading slash ties the path to a root, so the Target inside Holder is passed over although
    // it was made earlier.
    EXPECT_EQ(rootTarget, FindActiveTransformWithPath("/Target"));
    EXPECT_EQ(inner, FindActiveTransformWithPath("Target"));
    EXPECT_EQ(inner, FindActiveTransformWithPath("Holder/Target"));
    // Names are matched against the start of what is left of the path, and no slash is needed
    // between them: "Cam" is used up first, then "era" by its child, then "/x".
    EXPECT_EQ(x, FindActiveTransformWithPath("Camera/x"));
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("/"));
    // The reverse does not hold: a path that ends inside a name finds nothing.
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("Hold"));

    // Inactive objects are left out of the search, so the plain name now falls through to the
    // Target at the root.
    inner->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("Holder/Target"));
    EXPECT_EQ(rootTarget, FindActiveTransformWithPath("Target"));
}

TEST_F(TransformTest, ScaleKindsAndWorldTransformTypes)
{
    struct Case
    {
        Vector3f scale;
        int kind;
        int worldType;
    };
    // The kind looks at each axis, the world type at the whole matrix. A zero or negative axis
    // makes the kind 12, but the type is 12 only if an odd number of axes is mirrored: (-1, -1, 1)
    // amounts to a rotation and gives 4. A scale that differs from 1 by 0.00005 still counts as
    // unscaled, one that differs by 0.0002 does not.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 1, 1},
        {Vector3f(1.00005f, 1, 1), 1, 1},
        {Vector3f(1.0002f, 1, 1), 4, 4},
        {Vector3f(2, 2, 2), 2, 2},
        {Vector3f(2, 3, 4), 4, 4},
        {Vector3f(0, 0, 0), 12, 4},
        {Vector3f(-1, -1, -1), 12, 12},
        {Vector3f(-1, -1, 1), 12, 4},
        {Vector3f(2, -3, 4), 12, 12},
    };
    for (const Case& c : cases)
    {
        Transform* t = scope.Make("Scaled");
        t->SetLocalScale(c.scale);
        Matrix4x4f m;
        EXPECT_EQ(c.kind, t->GetScaleKind()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        EXPECT_EQ(c.worldType, t->CalculateTransformMatrix(m)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, AFortyDeepChainComputesTheProductAndCachesThirtyTwoLevels)
{
    std::vector<Transform*> chain;
    for (int i = 0; i < 40; i++)
    {
        // Parenting rewrites the local pose to keep the world pose, so the local values can be set
        // only after it.
        Transform* t = scope.Make("Level", chain.empty() ? nullptr : chain.back());
        t->SetLocalPosition(Vector3f(0.5f, (float)i * 0.1f, -0.25f));
        t->SetLocalEulerAngles(Vector3f((float)i, 3.0f, (float)(i % 7)));
        if (i % 5 == 0)
            t->SetLocalScale(Vector3f(1.01f, 1.01f, 1.01f));
        chain.push_back(t);
    }
    // Building the chain may already have filled some caches. They are emptied so that the check
    // at the end sees only what the single call below stores.
    for (Transform* t : chain)
        t->ClearCachedMatrixRecursive();

    // The reference is multiplied from the root down, father on the left, from local matrices
    // alone, so it does not depend on the cached path it is compared with.
    Matrix4x4f expected = Matrix4x4f::identity;
    for (Transform* t : chain)
    {
        Matrix4x4f local, product;
        t->ComputeLocalMatrix(local);
        MultiplyMatrices4x4(&expected, &local, &product);
        expected = product;
    }
    Matrix4x4f world;
    // Unscaled and uniformly scaled levels: the bits gather, they are never reset.
    EXPECT_EQ(kNoScaleTransform | kUniformScaleTransform, chain.back()->CalculateTransformMatrix(world));
    // Wider than the usual tolerance, because rounding errors add up over forty products.
    EXPECT_TRUE(CompareApproximately(expected, world, 1e-3f));
    // Levels 9 to 39 (31 transforms) and level 8, the 31st ancestor; nothing above.
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(i >= 8, chain[(size_t)i]->HasCachedMatrix()) << i;
}

TEST_F(TransformTest, AChangeInvalidatesOnlyTheChangedSubtree)
{
    Transform* root = scope.Make("Root");
    Transform* father = scope.Make("Father", root);
    Transform* child = scope.Make("Child", father);
    Transform* sibling = scope.Make("Sibling", root);
    Matrix4x4f m;
    // Asking for the matrix of Child also fills the caches of Father and Root on the way, which is
    // what the checks below rely on.
    child->CalculateTransformMatrix(m);
    sibling->CalculateTransformMatrix(m);
    father->SetLocalPosition(Vector3f(0, 3, 0));
    EXPECT_FALSE(child->HasCachedMatrix());
    EXPECT_TRUE(sibling->HasCachedMatrix());
    EXPECT_TRUE(root->HasCachedMatrix());
    // The new position proves that the matrix was computed again and not taken from the old cache.
    child->CalculateTransformMatrix(m);
    ExpectNear(Vector3f(0, 3, 0), m.GetPosition());

    // Physics-style silent moves leave the caches alone.
    sibling->SetPositionAndRotationSilently(Vector3f(1, 1, 1), Quaternionf::identity());
    EXPECT_TRUE(sibling->HasCachedMatrix());
}

TEST_F(TransformTest, CheckConsistencyZeroesNonFiniteValuesAndRepairsTheChildren)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Transform* t = scope.Make("Broken");
    t->SetLocalTRS(Vector3f(nan, 2, -inf), Quaternionf(0, 0, 0, 1), Vector3f(1, inf, 1));
    // Set without normalizing, so the NaN and the length of 2 both reach the check as they are.
    t->SetLocalRotationNoNormalize(Quaternionf(nan, 0, 0, 2));
    {
        // The repair of bad numbers is silent, unlike that of broken links, so the captured text
        // stays empty.
        ReportCapture capture;
        t->CheckConsistency();
        EXPECT_EQ("", capture.GetText());
    }
    // Only the bad components become 0; the finite 2 between them survives.
    EXPECT_EQ(Vector3f(0, 2, 0), t->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 0, 1), t->GetLocalScale());
    // With the NaN zeroed the rotation is (0, 0, 0, 2), which is then brought to unit length.
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t->GetLocalRotation());
    // The repaired scale has a zero axis, so the kind has to be worked out again from (1, 0, 1).
    EXPECT_EQ(12, t->GetScaleKind());
}

// --- Serialized form and load repair -----------------------------------------------------------

#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// A persistent pointer as the transfers without a file write it: the instance ID, path ID 0.
std::string PPtrBytes(int32_t instanceID)
{
    // Unsigned, so that the shifts of a negative ID bring in no sign bits. The lowest byte goes
    // first: 999998 is 0F423E in hex and becomes 3e 42 0f 00.
    const uint32_t v = (uint32_t)instanceID;
    return Format(" %02x %02x %02x %02x 00 00 00 00", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
}

// Identity rotation, position (1, 2, 3), unit scale.
const char* const kPoseBytes =
    " 00 00 00 00  00 00 00 00  00 00 00 00  00 00 80 3F"
    " 00 00 80 3F  00 00 00 40  00 00 40 40"
    " 00 00 80 3F  00 00 80 3F  00 00 80 3F";

// The order is game object, rotation, position, scale, child count, children, father. A father of
// 0 stands for none.
std::string TransformBytes(Transform& t, const std::vector<int32_t>& children, int32_t father)
{
    std::string bytes = PPtrBytes(t.GetGameObject().GetInstanceID()) + kPoseBytes;
    // Only the lowest byte of the count is filled in, so a list may hold at most 255 children.
    bytes += Format(" %02x 00 00 00", (unsigned)children.size());
    for (int32_t child : children)
        bytes += PPtrBytes(child);
    return bytes + PPtrBytes(father);
}
}

TEST_F(TransformTest, WritesItsFieldsInTheirOrderAndLeavesTheLinksOutOfClones)
{
    Transform* father = scope.Make("Father");
    Transform* t = scope.Make("T", father);
    Transform* child = scope.Make("Child", t);
    // Done after parenting, so that the local position is the one in kPoseBytes; rotation and
    // scale keep their starting values.
    t->SetLocalPosition(Vector3f(1, 2, 3));

    EXPECT_EQ(Hex(TransformBytes(*t, {child->GetInstanceID()}, father->GetInstanceID()).c_str()), WriteObjectBytes(*t));
    // A clone gets the pose alone: no game object, no children and no father.
    EXPECT_EQ(Hex(kPoseBytes), WriteObjectBytes(*t, kPerformCloneTransfer));
    // Writing keeps the links in their resolved form.
    EXPECT_FALSE(t->GetChildrenInternal()[0].IsTagged());
}

TEST_F(TransformTest, ReadLinksResolveOnFirstUseAndOnlyToTransforms)
{
    Transform* t = scope.Make("T");
    Transform* child = scope.Make("Child");
    // The bytes give only t's side of the link; Child itself is never told of a father.
    ReadObjectBytes(*t, TransformBytes(*t, {child->GetInstanceID(), t->GetGameObject().GetInstanceID()}, 0));
    ASSERT_EQ(2, t->GetChildrenCount());
    // Reading stores the ID and marks the entry as unresolved. The lookup waits for GetChild, so a
    // list can be read before its children exist.
    EXPECT_TRUE(t->GetChildrenInternal()[0].IsTagged());
    EXPECT_EQ(child, t->GetChild(0));
    // The second entry names a game object: it reads as no transform.
    EXPECT_EQ(nullptr, t->GetChild(1));
    EXPECT_EQ(Vector3f(1, 2, 3), t->GetLocalPosition());
}

TEST_F(TransformTest, CheckConsistencyRemovesBrokenChildEntriesAndRelinksTheFather)
{
    Transform* father = scope.Make("Father");
    Transform* t = scope.Make("T");
    Transform* own = scope.Make("Own");
    Transform* other = scope.Make("Other");
    Transform* elsewhere = scope.Make("Elsewhere");
    other->SetParent(elsewhere);
    // own's father is read as t; t lists a missing object, own twice and other.
    ReadObjectBytes(*own, TransformBytes(*own, {}, t->GetInstanceID()));
    ReadObjectBytes(*t, TransformBytes(*t, {999998, own->GetInstanceID(), other->GetInstanceID(), own->GetInstanceID()}, father->GetInstanceID()));

    // One report for each kind of bad entry: 999998 finds no object, Other belongs to Elsewhere,
    // and the second Own repeats the first.
    ExpectReport missing("CheckConsistency: Transform child can't be loaded", 1);
    ExpectReport foreign("CheckConsistency: Transform child has another parent", 1);
    ExpectReport twice("CheckConsistency: Transform child is listed more than once", 1);
    ReportCapture capture;
    t->CheckConsistency();
    EXPECT_NE(std::string::npos, capture.GetText().find("CheckConsistency: Transform child can't be loaded"));
    EXPECT_NE(std::string::npos, capture.GetText().find("CheckConsistency: Transform child has another parent"));
    EXPECT_NE(std::string::npos, capture.GetText().find("CheckConsistency: Transform child is listed more than once"));
    EXPECT_EQ(std::vector<std::string>{"Own"}, ChildNames(*t));
    // The father did not list t, so the check adds it there; Other stays with the father it had.
    EXPECT_EQ(std::vector<std::string>{"T"}, ChildNames(*father));
    EXPECT_EQ(std::vector<std::string>{"Other"}, ChildNames(*elsewhere));
}

TEST_F(TransformTest, ALoadedFatherCycleIsCutInsteadOfLooping)
{
    Transform* a = scope.Make("A");
    Transform* b = scope.Make("B");
    // Each names the other as both father and child, so a walk up to the root would never end.
    ReadObjectBytes(*a, TransformBytes(*a, {b->GetInstanceID()}, b->GetInstanceID()));
    ReadObjectBytes(*b, TransformBytes(*b, {a->GetInstanceID()}, a->GetInstanceID()));

    ExpectReport cycle("CheckConsistency: Transform parents form a cycle. Making the transform a root.", 1);
    ReportCapture capture;
    // The order decides the outcome: A is checked first and becomes the root. By the time B is
    // checked the loop is open, so B keeps its father and the report comes once.
    a->CheckConsistency();
    b->CheckConsistency();
    EXPECT_NE(std::string::npos, capture.GetText().find("CheckConsistency: Transform parents form a cycle. Making the transform a root."));
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(a, b->GetParent());
    EXPECT_EQ(std::vector<std::string>{"B"}, ChildNames(*a));
    EXPECT_EQ(0, b->GetChildrenCount());
    // Both carry (1, 2, 3) with no turn and unit scale, so the positions simply add up.
    ExpectNear(Vector3f(2, 4, 6), b->GetPosition());
    // The hierarchy destroys cleanly (the scope destroys both).
}
