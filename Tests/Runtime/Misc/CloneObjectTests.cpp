#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/UnusedAssetTestSupport.h"

namespace
{
class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureUnusedAssetTestClasses(); }
    void TearDown() override
    {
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
    for (Object* target : std::vector<Object*>{first, Referencer(*second), rootTransform, asset, outside, nullptr})
        source->m_References.push_back(PPtr<Object>(target));
    root->Deactivate(kNormalDeactivate);
    root->SetHideFlags(1);
    ASSERT_FALSE(root->IsActive());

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
    EXPECT_STREQ(cloneFirst.GetName(), "First");
    EXPECT_STREQ(cloneSecond.GetName(), "Second");
    EXPECT_NE(&cloneFirst, first);
    EXPECT_EQ(cloneTransform->GetChild(0)->GetParent(), cloneTransform);
    EXPECT_EQ(cloneTransform->GetChild(0)->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rootTransform->GetChildrenCount(), 2);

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
    asset->m_References = {PPtr<Object>(asset), PPtr<Object>(other)};
    const int before = Object::FindAllDerivedObjects(0, nullptr, false);

    GCTestAsset* clone = ObjectCast<GCTestAsset>(Keep(InstantiateObject(*asset, Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1))));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Object::FindAllDerivedObjects(0, nullptr, false), before + 1);
    EXPECT_STREQ(clone->GetName(), "Material(Clone)");
    EXPECT_EQ(IDs(clone->m_References), (std::vector<int32_t>{clone->GetInstanceID(), other->GetInstanceID()}));

    GCTestAsset* again = ObjectCast<GCTestAsset>(Keep(CloneObject(*clone)));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "Material(Clone)(Clone)");
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCloneInWorldSpace)
{
    Velta::GameObject* root = NewObject("Root", nullptr);
    root->QueryComponent<Transform>()->SetLocalPosition(Vector3f(9, 9, 9));
    const Quaternionf quarterTurn(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    Velta::GameObject* clone = ObjectCast<Velta::GameObject>(Keep(InstantiateObject(*root, Vector3f(1, 0, -1), quarterTurn)));
    ASSERT_NE(clone, nullptr);
    Transform* transform = clone->QueryComponent<Transform>();
    EXPECT_EQ(transform->GetPosition(), Vector3f(1, 0, -1));
    const Quaternionf rotation = transform->GetRotation();
    EXPECT_NEAR(rotation.y, quarterTurn.y, 1e-6f);
    EXPECT_NEAR(rotation.w, quarterTurn.w, 1e-6f);
    EXPECT_EQ(root->QueryComponent<Transform>()->GetLocalPosition(), Vector3f(9, 9, 9));
}

TEST_F(CloneObjectTest, ComponentEntriesThatDoNotResolveAreLeftOut)
{
    Velta::GameObject* root = NewObject("Root", nullptr);
    Velta::GameObject::ComponentPair dangling;
    dangling.classID = 210;
    dangling.component.SetInstanceID(-999998);
    root->GetComponentContainerInternal().push_back(dangling);

    Velta::GameObject* clone = ObjectCast<Velta::GameObject>(Keep(CloneObject(*root)));
    root->GetComponentContainerInternal().resize_uninitialized(2);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetComponentCount(), 2);
    EXPECT_NE(clone->GetComponentAtIndex(1), nullptr);
}
}
