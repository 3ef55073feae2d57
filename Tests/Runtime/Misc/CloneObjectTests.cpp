// Instantiate: cloned hierarchies, remapped references, placement and broken entries.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Misc/UnusedAssetTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Builds small hierarchies of game objects, clones them and compares the clone with its source.
// Every object made by NewObject carries a Transform and a component of class 210, whose reference
// list shows which references were redirected into the clone; NewAsset makes an object that
// belongs to no game object. Clones pass through Keep, which notes their instance IDs beside those
// of the sources. TearDown works from these IDs and not from pointers, so a test may lose objects
// on the way. One test feeds raw bytes to transforms to get links that SetParent would not be
// asked to make.
class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureUnusedAssetTestClasses(); }
    void TearDown() override
    {
        // Only roots are destroyed here, because a root takes its children with it. A child listed
        // before its root is passed over, and one listed after it is no longer found by its ID.
        for (int32_t id : m_GameObjects)
            if (Velta::GameObject* go = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(id)))
                if (Transform* t = go->QueryComponent<Transform>(); t == nullptr || t->GetParent() == nullptr)
                    DestroyGameObjectHierarchy(*go);
        for (int32_t id : m_Objects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
    }

    Velta::GameObject* NewObject(const char* name, Transform* parent)
    {
        // The null ends the list of component names, so the object starts with a Transform only
        // and the class 210 component follows at index 1.
        Velta::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        std::string error;
        EXPECT_NE(AddComponent(*go, 210, nullptr, &error), nullptr) << error;
        if (parent != nullptr)
            go->QueryComponent<Transform>()->SetParent(parent);
        m_GameObjects.push_back(go->GetInstanceID());
        return go;
    }
    GCTestAsset* NewAsset(const char* name)
    {
        GCTestAsset* asset = static_cast<GCTestAsset*>(ProduceObject(211, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        m_Objects.push_back(asset->GetInstanceID());
        return asset;
    }
    // Call this on each fresh clone before any ASSERT can leave the test, or TearDown will not
    // know of it. A cloned component is noted through its game object, since the whole hierarchy
    // was cloned with it. Null is returned unchanged for the caller to check.
    Object* Keep(Object* clone)
    {
        if (Velta::GameObject* go = ObjectCast<Velta::GameObject>(clone))
            m_GameObjects.push_back(go->GetInstanceID());
        else if (Velta::Component* c = ObjectCast<Velta::Component>(clone))
            m_GameObjects.push_back(c->GetGameObject().GetInstanceID());
        else if (clone != nullptr)
            m_Objects.push_back(clone->GetInstanceID());
        return clone;
    }
    static GCTestReferencer* Referencer(Velta::GameObject& go) { return static_cast<GCTestReferencer*>(go.GetComponentExactClass(210)); }
    // Reduces references to instance IDs, keeping their order, so that a whole list compares in
    // one step; a null reference gives 0.
    static std::vector<int32_t> IDs(const std::vector<PPtr<Object>>& references)
    {
        std::vector<int32_t> ids;
        for (const PPtr<Object>& r : references)
            ids.push_back(r.GetInstanceID());
        return ids;
    }

    std::vector<int32_t> m_GameObjects;
    std::vector<int32_t> m_Objects;
};

TEST_F(CloneObjectTest, ComponentClonesItsHierarchyRemappingInnerReferencesOnly)
{
    Velta::GameObject* root = NewObject("Root", nullptr);
    Transform* rootTransform = root->QueryComponent<Transform>();
    Velta::GameObject* first = NewObject("First", rootTransform);
    Velta::GameObject* second = NewObject("Second", rootTransform);
    first->QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 2, 3));
    Velta::GameObject* outside = NewObject("Outside", nullptr);
    GCTestAsset* asset = NewAsset("Asset");
    GCTestReferencer* source = Referencer(*root);
    // Three targets lie inside the hierarchy (a game object, a component of another child, the
    // root's own transform), two lie outside it, and the last is null.
    for (Object* target : std::vector<Object*>{first, Referencer(*second), rootTransform, asset, outside, nullptr})
        source->m_References.push_back(PPtr<Object>(target));
    // The source is made inactive and given a hide flag so that the checks below can tell a reset
    // from a plain copy: the clone must be active with flags 0.
    root->Deactivate(kNormalDeactivate);
    root->SetHideFlags(1);
    ASSERT_FALSE(root->IsActive());

    // Cloning the component clones its whole game object with the children, and the result is the
    // matching component, not the game object.
    GCTestReferencer* clone = ObjectCast<GCTestReferencer>(Keep(CloneObject(*source)));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, source);
    Velta::GameObject& cloneRoot = clone->GetGameObject();
    EXPECT_STREQ(cloneRoot.GetName(), "Root(Clone)");
    EXPECT_STREQ(root->GetName(), "Root");
    EXPECT_TRUE(cloneRoot.IsActive());
    EXPECT_EQ(cloneRoot.GetHideFlags(), 0);
    ASSERT_EQ(cloneRoot.GetComponentCount(), 2);
    EXPECT_EQ(cloneRoot.GetComponentClassIDAtIndex(0), 4);
    EXPECT_EQ(cloneRoot.GetComponentAtIndex(1), clone);

    Transform* cloneTransform = cloneRoot.QueryComponent<Transform>();
    ASSERT_EQ(cloneTransform->GetChildrenCount(), 2);
    Velta::GameObject& cloneFirst = cloneTransform->GetChild(0)->GetGameObject();
    Velta::GameObject& cloneSecond = cloneTransform->GetChild(1)->GetGameObject();
    // Only the cloned root gets the "(Clone)" suffix; children keep their names and their order.
    EXPECT_STREQ(cloneFirst.GetName(), "First");
    EXPECT_STREQ(cloneSecond.GetName(), "Second");
    EXPECT_NE(&cloneFirst, first);
    EXPECT_EQ(cloneTransform->GetChild(0)->GetParent(), cloneTransform);
    EXPECT_EQ(cloneTransform->GetChild(0)->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rootTransform->GetChildrenCount(), 2);

    // Same order as the references were pushed: the first three now point at the clone's own
    // objects, while the asset, the outside object and null are as in the source.
    const std::vector<int32_t> expected = {cloneFirst.GetInstanceID(), Referencer(cloneSecond)->GetInstanceID(), cloneTransform->GetInstanceID(),
                                           asset->GetInstanceID(), outside->GetInstanceID(), 0};
    EXPECT_EQ(IDs(clone->m_References), expected);
    // The source keeps its own references.
    EXPECT_EQ(source->m_References[0].GetInstanceID(), first->GetInstanceID());
}

TEST_F(CloneObjectTest, AssetClonesAloneAndIsNeverPlaced)
{
    GCTestAsset* asset = NewAsset("Material");
    GCTestAsset* other = NewAsset("Other");
    // A reference to itself and one to a stranger: the first must follow the clone, the second
    // must stay.
    asset->m_References = {PPtr<Object>(asset), PPtr<Object>(other)};
    // Counts the live objects, so that before + 1 below proves that the clone brought no companion
    // object and that "Other" was not copied.
    const int before = Object::FindAllDerivedObjects(0, nullptr, false);

    // A position and rotation are passed on purpose although the asset has no transform to receive
    // them; the call must still return a plain clone.
    GCTestAsset* clone = ObjectCast<GCTestAsset>(Keep(InstantiateObject(*asset, Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1))));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Object::FindAllDerivedObjects(0, nullptr, false), before + 1);
    EXPECT_STREQ(clone->GetName(), "Material(Clone)");
    EXPECT_EQ(IDs(clone->m_References), (std::vector<int32_t>{clone->GetInstanceID(), other->GetInstanceID()}));

    GCTestAsset* again = ObjectCast<GCTestAsset>(Keep(CloneObject(*clone)));
    ASSERT_NE(again, nullptr);
    // The suffix is appended without a look at the name, so a clone of a clone carries it twice.
    EXPECT_STREQ(again->GetName(), "Material(Clone)(Clone)");
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCloneInWorldSpace)
{
    Velta::GameObject* root = NewObject("Root", nullptr);
    // The source stands away from the origin so that a position added to its own would show: the
    // clone must be at (1, 0, -1), not at (10, 9, 8).
    root->QueryComponent<Transform>()->SetLocalPosition(Vector3f(9, 9, 9));
    // 90 degrees about the y axis: y and w are the sine and cosine of 45 degrees, both about
    // 0.7071.
    const Quaternionf quarterTurn(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    Velta::GameObject* clone = ObjectCast<Velta::GameObject>(Keep(InstantiateObject(*root, Vector3f(1, 0, -1), quarterTurn)));
    ASSERT_NE(clone, nullptr);
    Transform* transform = clone->QueryComponent<Transform>();
    EXPECT_EQ(transform->GetPosition(), Vector3f(1, 0, -1));
    const Quaternionf rotation = transform->GetRotation();
    // The rotation gets a tolerance because its components are rounded values; the position is
    // compared by Vector3f's own equality.
    EXPECT_NEAR(rotation.y, quarterTurn.y, 1e-6f);
    EXPECT_NEAR(rotation.w, quarterTurn.w, 1e-6f);
    EXPECT_EQ(root->QueryComponent<Transform>()->GetLocalPosition(), Vector3f(9, 9, 9));
}

TEST_F(CloneObjectTest, ComponentEntriesThatDoNotResolveAreLeftOut)
{
    Velta::GameObject* root = NewObject("Root", nullptr);
    // A third entry with a believable class ID but an instance ID that belongs to no object,
    // placed after the Transform and the class 210 component.
    Velta::GameObject::ComponentPair dangling;
    dangling.classID = 210;
    dangling.component.SetInstanceID(-999998);
    root->GetComponentContainerInternal().push_back(dangling);

    Velta::GameObject* clone = ObjectCast<Velta::GameObject>(Keep(CloneObject(*root)));
    // Cuts the source back to its two real entries before the first ASSERT, so that TearDown never
    // destroys a game object that still holds the dangling one.
    root->GetComponentContainerInternal().resize_uninitialized(2);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetComponentCount(), 2);
    EXPECT_NE(clone->GetComponentAtIndex(1), nullptr);
}

// A transform's data as the transfers without a file read it: its game object, the identity
// pose, the children and the father, each link as an instance ID and path ID 0.
std::string TransformLinks(Transform& t, const std::vector<int32_t>& children, int32_t father)
{
    // Writes the ID as four bytes, lowest first, then four zero bytes for the path ID: 258 becomes
    // 02 01 00 00 00 00 00 00. The cast to unsigned comes first so that the shifts of a negative
    // ID bring in zeros; -2 gives fe ff ff ff.
    const auto link = [](int32_t id) {
        const uint32_t v = (uint32_t)id;
        return Format(" %02x %02x %02x %02x 00 00 00 00", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    };
    // 00 00 80 3F is the float 1. After the game object's link come the rotation (0, 0, 0, 1), the
    // position (0, 0, 0) and the scale (1, 1, 1).
    std::string bytes = link(t.GetGameObject().GetInstanceID()) +
                        " 00 00 00 00  00 00 00 00  00 00 00 00  00 00 80 3F  00 00 00 00  00 00 00 00  00 00 00 00"
                        " 00 00 80 3F  00 00 80 3F  00 00 80 3F";
    // The child count is four bytes of which only the lowest is filled in, so the list must stay
    // below 256 children; the cases here use two at most.
    bytes += Format(" %02x 00 00 00", (unsigned)children.size());
    for (int32_t child : children)
        bytes += link(child);
    return bytes + link(father);
}

// Links read without their load-time repair: the clone takes each game object once and a
// child only from its father, instead of recursing without end.
TEST_F(CloneObjectTest, LoopingTransformLinksCloneEachGameObjectOnce)
{
    struct Case { const char* what; bool selfChild; };
    const Case cases[] = {{"each the other's father and only child", false}, {"a transform its own child", true}};
    for (const Case& c : cases)
    {
        Velta::GameObject* a = NewObject("A", nullptr);
        Velta::GameObject* b = NewObject("B", nullptr);
        Transform* ta = a->QueryComponent<Transform>();
        Transform* tb = b->QueryComponent<Transform>();
        const int32_t ia = ta->GetInstanceID(), ib = tb->GetInstanceID();
        // A lists itself and then B, yet has no father. Since A is not its own father, only B may
        // come along as a child.
        if (c.selfChild)
        {
            ReadObjectBytes(*ta, TransformLinks(*ta, {ia, ib}, 0));
            ReadObjectBytes(*tb, TransformLinks(*tb, {}, ia));
        }
        else
        {
            // A and B name each other as father and as child. From A the clone takes B, and B's
            // child A has been taken already, so the walk ends there.
            ReadObjectBytes(*ta, TransformLinks(*ta, {ib}, ib));
            ReadObjectBytes(*tb, TransformLinks(*tb, {ia}, ia));
        }
        // Confirms that the loop survived the reading; without it the rest would pass on an
        // ordinary hierarchy.
        ASSERT_EQ(ta->GetChild(0), c.selfChild ? ta : tb) << c.what;

        Velta::GameObject* clone = ObjectCast<Velta::GameObject>(Keep(CloneObject(*a)));
        ASSERT_NE(clone, nullptr) << c.what;
        Transform* cloned = clone->QueryComponent<Transform>();
        ASSERT_NE(cloned, nullptr) << c.what;
        // The clone is a root even in the case where A itself has B as father.
        EXPECT_EQ(cloned->GetParent(), nullptr) << c.what;
        ASSERT_EQ(cloned->GetChildrenCount(), 1) << c.what;
        Transform* clonedChild = cloned->GetChild(0);
        EXPECT_STREQ(clonedChild->GetGameObject().GetName(), "B") << c.what;
        EXPECT_NE(clonedChild, tb) << c.what;
        EXPECT_EQ(clonedChild->GetChildrenCount(), 0) << c.what;

        // Untangled again, so that the hierarchies destroy as roots.
        ReadObjectBytes(*ta, TransformLinks(*ta, {}, 0));
        // In the loop of two, each has a father, so TearDown would find no root and leave both
        // alive.
        ReadObjectBytes(*tb, TransformLinks(*tb, {}, 0));
    }
}
}
