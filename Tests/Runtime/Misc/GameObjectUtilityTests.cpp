// Adding and removing components: requirements, refusals, creation and destruction.
#include <gtest/gtest.h>
#include <functional>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Adds components to game objects and removes them again, checking which companions come along,
// which requests are refused and with what text. ClassIDs turns an object's components into a list
// of class IDs, so one comparison covers both content and order. For destruction, Probe components
// write their last steps into the list returned here, which SetUp empties before each test. Make
// notes the ID of each object, and TearDown destroys those still alive. Refusals reach the caller
// as an error string or as a report, and the tests tell the two apart.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// A component that records its end and may act from its destruction callback.
class Probe : public Velta::Component
{
public:
    explicit Probe(const char* label) : Velta::Component(kMemBaseObject, kCreateObjectDefault), m_Label(label) {}
    static Probe* AttachTo(Velta::GameObject& go, const char* label)
    {
        // Uses the engine's allocator with the label that the constructor also gets, because the
        // engine and not the test ends the probe's life.
        void* memory = AllocateWithLabel(sizeof(Probe), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        Probe* probe = new (memory) Probe(label);
        // The probe gets its ID before it joins the game object, which refers to its components by
        // ID.
        Object::AssignNewInstanceID(probe);
        go.AddComponentInternal(probe);
        return probe;
    }
    // Borrows the ID of MeshFilter, so the probe passes for a known class without a registration
    // of its own.
    virtual int32_t GetClassID() const override { return 33; }
    virtual void WillDestroyComponent() override
    {
        // Recorded before the callback runs, so whatever the callback sets off appears after it in
        // the list.
        Events().push_back(m_Label + ":willDestroy");
        if (onWillDestroy)
            onWillDestroy();
    }
    std::function<void()> onWillDestroy;

protected:
    // Protected, so that no test can delete a probe directly; it has to go through the engine's
    // destruction.
    virtual ~Probe() override { Events().push_back(m_Label + ":destroyed"); }

private:
    std::string m_Label;
};

std::vector<int32_t> ClassIDs(Velta::GameObject& go)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < go.GetComponentCount(); i++)
        ids.push_back(go.GetComponentClassIDAtIndex(i));
    return ids;
}

// For additions that must fail: an addition that succeeds fails the test, and the refusal text is
// returned for comparison.
std::string AddError(Velta::GameObject& go, const char* name)
{
    std::string error;
    EXPECT_EQ(nullptr, AddComponentByName(go, name, &error)) << name;
    return error;
}
}

class GameObjectUtilityTest : public ::testing::Test
{
protected:
    // The engine and the message handlers are set up once for the process, hence the static guard
    // even though this already runs once per suite.
    static void SetUpTestSuite()
    {
        static bool initialized = false;
        if (initialized)
            return;
        initialized = true;
        EnsureEngineCoreInitialized();
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override { Events().clear(); }
    void TearDown() override
    {
        // Works from IDs because tests destroy objects and a destroyed parent takes its children
        // along. The true lifts the refusals that would apply to a plain call.
        for (int32_t id : m_IDs)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object, true);
    }
    // Without a component name the list ends at once and the object starts with no component at
    // all, not even a Transform.
    Velta::GameObject& Make(const char* name, const char* component = nullptr)
    {
        Velta::GameObject* go = CreateGameObject(name, component, nullptr);
        m_IDs.push_back(go->GetInstanceID());
        return *go;
    }
    std::vector<int32_t> m_IDs;
};

TEST_F(GameObjectUtilityTest, RequirementsAreInheritedAndMultipleInclusionIsByExactClass)
{
    EXPECT_EQ(std::vector<int32_t>{54}, FindRequiredComponents(59));    // HingeJoint through Joint
    EXPECT_EQ(std::vector<int32_t>{4}, FindRequiredComponents(23));     // MeshRenderer through Renderer
    EXPECT_EQ(std::vector<int32_t>{4}, FindRequiredComponents(143));    // CharacterController through Collider
    // A Transform and a script behaviour ask for no companion.
    EXPECT_TRUE(FindRequiredComponents(4).empty());
    EXPECT_TRUE(FindRequiredComponents(114).empty());
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(82));               // AudioSource
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(114));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(81));              // AudioListener
    // SpringJoint is refused a second time although HingeJoint, another joint, may be added twice:
    // the permission belongs to the exact class and is not shared through Joint.
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(145));             // SpringJoint
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(65));              // BoxCollider
}

TEST_F(GameObjectUtilityTest, AddingAddsTheRequiredCompanionsFirst)
{
    Velta::GameObject& go = Make("Thing");
    // The renderer needs class 4 and the object has none, so the Transform is added first and
    // takes index 0.
    ASSERT_NE(nullptr, AddComponent(go, 23, nullptr, nullptr));
    EXPECT_EQ((std::vector<int32_t>{4, 23}), ClassIDs(go));

    Velta::GameObject& joints = Make("Joints");
    ASSERT_NE(nullptr, AddComponentByName(joints, "HingeJoint", nullptr));
    // The first joint brings the Rigidbody, which brings the Transform: 4, 54, 59. The second
    // finds the Rigidbody there and adds only itself, as does the SpringJoint after it.
    ASSERT_NE(nullptr, AddComponentByName(joints, "HingeJoint", nullptr));
    ASSERT_NE(nullptr, AddComponentByName(joints, "SpringJoint", nullptr));
    EXPECT_EQ((std::vector<int32_t>{4, 54, 59, 59, 145}), ClassIDs(joints));
    EXPECT_EQ("Can't add component 'SpringJoint' to Joints because such a component is already added to the game object!", AddError(joints, "SpringJoint"));
    // No Rigidbody through its derived classes either.
    EXPECT_EQ("Can't add component 'Rigidbody' to Joints because such a component is already added to the game object!", AddError(joints, "VeltaEngine.Rigidbody"));

    Velta::GameObject& colliders = Make("Colliders", "SphereCollider");
    // A second collider is accepted because it is of another exact class, and the Transform that
    // is there already is not added again.
    EXPECT_NE(nullptr, AddComponentByName(colliders, "BoxCollider", nullptr));
    EXPECT_EQ((std::vector<int32_t>{4, 135, 65}), ClassIDs(colliders));
}

TEST_F(GameObjectUtilityTest, RefusalTextsOfAdding)
{
    Velta::GameObject& go = Make("Holder", "Transform");
    EXPECT_EQ("Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead.", AddError(go, "Collider"));
    // The namespace prefix is dropped before the lookup, so the text names 'Wheel' alone.
    EXPECT_EQ("Can't add component because class 'Wheel' doesn't exist!", AddError(go, "VeltaEngine.Wheel"));
    EXPECT_EQ("Can't add component because 'Mesh' is not derived from Component.", AddError(go, "Mesh"));
    std::string error;
    // Asking by class ID gives the same refusal as asking by name.
    EXPECT_EQ(nullptr, AddComponent(go, 43, nullptr, &error));
    EXPECT_EQ("Can't add component because 'Mesh' is not derived from Component.", error);
    // A script behaviour cannot be made from its class ID alone; with a null script it is refused.
    EXPECT_EQ(nullptr, AddComponent(go, 114, nullptr, &error));
    EXPECT_EQ("Can't add script behaviour because the script couldn't be found.", error);
    // None of the refused additions left anything on the object.
    EXPECT_EQ(std::vector<int32_t>{4}, ClassIDs(go));
}

TEST_F(GameObjectUtilityTest, ARequiredAbstractClassNamesEveryConcreteClassAndAbandonsTheAddition)
{
    Velta::GameObject& go = Make("Holder", "Transform");
    std::string error;
    // Class 56 is abstract, so nothing can be added on the caller's behalf and the text offers the
    // concrete classes instead. Finding it at position 0 means that the error starts with this
    // text.
    EXPECT_FALSE(CheckCanAddRequiredComponent(go, 56, error));
    EXPECT_EQ(0u, error.find("Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or 'SphereCollider' or 'CapsuleCollider' or "));
    EXPECT_NE(std::string::npos, error.find(" or 'CharacterController'"));
    EXPECT_NE(std::string::npos, error.find(" to the game object 'Holder' first."));
    std::string ignored;
    // The object has no Rigidbody either, but this class is concrete and could be added
    // automatically.
    EXPECT_TRUE(CheckCanAddRequiredComponent(go, 54, ignored));

    // Gives a concrete class an abstract requirement, so that the refusal above is met in the
    // middle of a real addition.
    RegisterRequiredComponent("TextMesh", "Collider");
    ExpectReport refused("Adding component failed. Add required component of type 'MeshCollider'", 1);
    ReportCapture capture;
    error.clear();
    EXPECT_EQ(nullptr, AddComponentByName(go, "TextMesh", &error));
    // This refusal goes out as a report only; the caller's error string stays empty, and null is
    // the only sign it gets.
    EXPECT_EQ("", error);
    EXPECT_NE(std::string::npos, capture.GetText().find("Adding component failed. Add required component of type 'MeshCollider'"));
    EXPECT_EQ(std::vector<int32_t>{4}, ClassIDs(go));
}

TEST_F(GameObjectUtilityTest, CreateGameObjectMakesAnActiveObjectWithItsListedComponents)
{
    Velta::GameObject& go = Make("Cube", "MeshFilter");
    const char* const names[] = {"BoxCollider", "MeshRenderer", nullptr};
    // The null ends the list. The names are added in order after the Transform and MeshFilter, and
    // the renderer's need for a Transform is already met.
    AddComponentsByNames(go, names);
    EXPECT_TRUE(go.IsActive());
    EXPECT_STREQ("Cube", go.GetName());
    EXPECT_EQ((std::vector<int32_t>{4, 33, 65, 23}), ClassIDs(go));
    Transform* t = GetTransformOf(go);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(Vector3f(0, 0, 0), t->GetPosition());
    EXPECT_EQ(Vector3f(1, 1, 1), t->GetLocalScale());
}

TEST_F(GameObjectUtilityTest, RemovalIsRefusedWhileAnotherComponentDependsOnIt)
{
    // Naming only the joint is enough to get the Rigidbody that it requires.
    Velta::GameObject& go = Make("Door", "HingeJoint");
    Velta::Component* rigidbody = go.GetComponentExactClass(54);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*rigidbody, &error));
    EXPECT_EQ("Can't remove Rigidbody because HingeJoint depends on it", error);

    // The Transform has a refusal of its own, which does not name a dependent component.
    EXPECT_FALSE(CanRemoveComponent(*GetTransformOf(go), &error));
    EXPECT_EQ("Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.", error);

    // Loaded data may hold a second one: then either may go.
    ASSERT_NE(nullptr, AddComponentUnchecked(go, 54, nullptr, nullptr));
    // With two Rigidbodies the joint keeps one whichever goes. The error still holds the
    // Transform's text from before, so the empty string shows that success clears it.
    EXPECT_TRUE(CanRemoveComponent(*rigidbody, &error));
    EXPECT_EQ("", error);
}

TEST_F(GameObjectUtilityTest, DestroyObjectImmediateReportsRefusalsAndRemovesComponents)
{
    Velta::GameObject& go = Make("Door", "HingeJoint");
    Transform* transform = GetTransformOf(go);
    {
        ExpectReport transformKept("Can't destroy Transform component.", 1);
        ExpectReport rigidbodyKept("Can't remove Rigidbody because HingeJoint depends on it", 1);
        ReportCapture capture;
        // A plain call reports the refusal and returns with the component still in place, as the
        // class list after this block confirms.
        DestroyObjectImmediate(transform);
        EXPECT_NE(std::string::npos, capture.GetText().find("Can't destroy Transform component."));
        DestroyObjectImmediate(go.GetComponentExactClass(54));
        EXPECT_NE(std::string::npos, capture.GetText().find("Can't remove Rigidbody because HingeJoint depends on it"));
    }
    EXPECT_EQ((std::vector<int32_t>{4, 54, 59}), ClassIDs(go));

    // The joint has to go first; once it is gone nothing depends on the Rigidbody, which may then
    // be removed.
    DestroyObjectImmediate(go.GetComponentExactClass(59));
    DestroyObjectImmediate(go.GetComponentExactClass(54));
    EXPECT_EQ(std::vector<int32_t>{4}, ClassIDs(go));

    ExpectReport notPermitted("Destroying object immediately is not permitted during physics trigger and contact callbacks.", 1);
    SetImmediateDestructionDisallowed(true);
    {
        ReportCapture capture;
        DestroyObjectImmediate(&go);
        EXPECT_NE(std::string::npos, capture.GetText().find("Destroying object immediately is not permitted during physics trigger and contact callbacks. You must use Destroy instead."));
    }
    // The ban is a global switch, so it is lifted at once and cannot reach later destructions.
    SetImmediateDestructionDisallowed(false);
    EXPECT_EQ(&go, LookupObjectByInstanceID(go.GetInstanceID()));

    // The same Transform was refused above; with true it is destroyed, and the game object remains
    // without components.
    DestroyObjectImmediate(transform, true);
    EXPECT_EQ(0, go.GetComponentCount());
}

TEST_F(GameObjectUtilityTest, DestroyingAHierarchyAnnouncesParentsFirstAndDestroysChildrenFirst)
{
    Velta::GameObject& top = Make("Top", "Transform");
    Velta::GameObject& middle = Make("Middle", "Transform");
    Velta::GameObject& leaf = Make("Leaf", "Transform");
    GetTransformOf(middle)->SetParent(GetTransformOf(top));
    GetTransformOf(leaf)->SetParent(GetTransformOf(middle));
    Probe::AttachTo(middle, "middle");
    Probe* leafProbe = Probe::AttachTo(leaf, "leaf");
    // A callback that destroys again is refused, and the hierarchy still goes.
    leafProbe->onWillDestroy = [&leaf]() { DestroyObjectImmediate(&leaf); };
    // Taken now, because both references are invalid after the destruction.
    const int32_t middleID = middle.GetInstanceID(), leafID = leaf.GetInstanceID();

    ExpectReport again("Destroying object multiple times.", 1);
    ReportCapture capture;
    // Destroys the middle of the chain: the leaf goes with it and the top must survive.
    DestroyObjectImmediate(&middle);
    EXPECT_NE(std::string::npos, capture.GetText().find("Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."));
    // The announcement runs down from parent to child before anything is destroyed, then
    // destruction runs back up. The leaf's nested call adds no second entry.
    EXPECT_EQ((std::vector<std::string>{"middle:willDestroy", "leaf:willDestroy", "leaf:destroyed", "middle:destroyed"}), Events());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(middleID));
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(leafID));
    // The surviving parent must no longer list the destroyed child.
    EXPECT_EQ(0, GetTransformOf(top)->GetChildrenCount());
}

TEST_F(GameObjectUtilityTest, AComponentWithoutGameObjectIsToldAndDestroyed)
{
    Velta::GameObject& go = Make("Holder", "Transform");
    Probe* probe = Probe::AttachTo(go, "loose");
    // Index 0 is the Transform and index 1 the probe. Removing the entry only detaches the probe,
    // which stays alive without a game object.
    go.RemoveComponentAtIndex(1);
    DestroyObjectImmediate(probe);
    // The callback still comes before the destructor even though there is no game object to pass
    // it on.
    EXPECT_EQ((std::vector<std::string>{"loose:willDestroy", "loose:destroyed"}), Events());
}
