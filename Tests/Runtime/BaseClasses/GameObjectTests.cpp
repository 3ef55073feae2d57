// Game objects: component queries, adding and removing components, activation and messages.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include "Runtime/Misc/NotificationManager.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

using Velta::GameObject;
using Velta::Component;

namespace
{
// Comparing a whole Events list with TestEvents() checks the order and the number of calls
// together, so an extra or repeated call fails as well.
typedef std::vector<std::string> Events;

// The children of each game object, standing in for the transform hierarchy.
std::map<GameObject*, std::vector<GameObject*> >& FakeHierarchy()
{
    // Keyed by raw pointers, so the fixture empties it after each test, before the game objects
    // behind the keys are destroyed.
    static std::map<GameObject*, std::vector<GameObject*> > hierarchy;
    return hierarchy;
}

void FakeChildren(GameObject& parent, dynamic_array<GameObject*>& children)
{
    // Indexing the map adds an empty entry for a parent it does not know, so a leaf simply
    // contributes no children.
    for (GameObject* child : FakeHierarchy()[&parent])
        children.push_back(child);
}

// Copies the linked list into a vector in list order, so that a test can use back() for the newest
// entry and std::count for membership.
std::vector<GameObject*> ListContents(List<GameObject>& list)
{
    std::vector<GameObject*> out;
    for (List<GameObject>::iterator i = list.begin(); i != list.end(); ++i)
        out.push_back(i->GetData());
    return out;
}
}

// Owns what the tests create. Members are destroyed in reverse order of declaration, so "objects"
// releases the game objects first and "owned" the components after them; keep "owned" declared
// before "objects". TearDown runs before either of them.
class GameObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void SetUp() override { TestEvents().clear(); }
    void TearDown() override
    {
        // The children function is shared by the whole process, so it is taken back here;
        // otherwise later tests would still walk the fake hierarchy.
        Velta::SetGameObjectChildrenFunction(nullptr);
        FakeHierarchy().clear();
    }

    GameObject* NewGameObject(const char* name)
    {
        GameObject* go = static_cast<GameObject*>(objects.Produce(1));
        go->Reset();
        go->SetName(name);
        return go;
    }
    FakeComponent* NewComponent(int32_t classID, const char* label)
    {
        // The component is handed to "owned", so a test must not destroy it itself, or it would be
        // destroyed twice. A test that needs to destroy a component calls FakeComponent::Create
        // directly.
        FakeComponent* component = FakeComponent::Create(classID, label);
        owned.push_back(component);
        return component;
    }
    // Destroyed after the game objects of the test.
    struct Owned
    {
        std::vector<Object*> list;
        ~Owned() { for (Object* o : list) DestroySingleObject(o); }
        void push_back(Object* o) { list.push_back(o); }
    } owned;
    ObjectScope objects;
};

TEST_F(GameObjectTest, ComponentQueriesUseTheStoredClassIDs)
{
    GameObject* go = NewGameObject("Crate");
    FakeComponent* transform = NewComponent(4, "t");
    FakeComponent* filter = NewComponent(33, "f");
    FakeComponent* box = NewComponent(65, "b");
    go->AddComponentInternal(transform);
    go->AddComponentInternal(filter);
    go->AddComponentInternal(box);

    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ(33, go->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(filter, go->GetComponentExactClass(33));
    // An exact query ignores inheritance: 65 derives from 56, so the box is found only by the
    // derived query that follows. Class 2 is a base of all three components, which is why it
    // counts 3.
    EXPECT_EQ(nullptr, go->GetComponentExactClass(56));
    EXPECT_EQ(box, go->GetComponentDerivedFrom(56));
    EXPECT_EQ(transform, go->GetComponentDerivedFrom(2));
    EXPECT_EQ(3, go->CountDerivedComponents(2));
    EXPECT_EQ(1, go->CountDerivedComponents(56));
    EXPECT_EQ(2, go->GetComponentIndex(box));
    EXPECT_EQ(-1, go->GetComponentIndex(nullptr));
    EXPECT_EQ(go, box->GetGameObjectPtr());

    // Removal closes the gap, so the box moves from index 2 to index 1. It also clears the back
    // pointer of the removed filter but does not destroy it; the fixture still does that.
    go->RemoveComponentAtIndex(1);
    ASSERT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(box, go->GetComponentAtIndex(1));
    EXPECT_EQ(nullptr, filter->GetGameObjectPtr());
    EXPECT_EQ(-1, go->GetComponentIndex(filter));
    // With two components left, only 0 and 1 are valid; an index outside that range, on either
    // side, changes nothing.
    go->RemoveComponentAtIndex(7);
    go->RemoveComponentAtIndex(-1);
    EXPECT_EQ(2, go->GetComponentCount());
}

TEST_F(GameObjectTest, ClassIDsFromDataOutsideTheTablesMatchNothingAndReceiveNothing)
{
    GameObject* go = NewGameObject("Loaded");
    FakeComponent* odd = NewComponent(4, "odd");
    go->AddComponentInternal(odd);
    FakeComponent* collider = NewComponent(65, "c");
    go->AddComponentInternal(collider);
    // As a reader would leave them: class IDs straight from a file.
    go->GetComponentContainerInternal()[0].classID = 100000;
    // Only the IDs stored in the container change; the components themselves still report 4 and
    // 65. The checks below therefore show that queries and message dispatch go by the stored ID.
    go->GetComponentContainerInternal()[1].classID = -7;
    go->Activate();
    TestEvents().clear();

    // With its stored ID intact, the 65 component would record OnLayersChanged here through the
    // handler of its base class 56.
    go->SetLayer(3);
    EXPECT_TRUE(TestEvents().empty());
    EXPECT_EQ(nullptr, go->GetComponentDerivedFrom(2));
    // Even asking for exactly the number stored in the entry finds nothing, because it lies
    // outside the class tables.
    EXPECT_EQ(nullptr, go->GetComponentDerivedFrom(100000));
    EXPECT_EQ(0, go->CountDerivedComponents(-7));
    EXPECT_FALSE(go->WillHandleMessage(kLayersChanged));
}

TEST_F(GameObjectTest, AddingToAnInactiveGameObjectWakesAsCreatedAndAnnouncesTheComponent)
{
    GameObject* go = NewGameObject("Box");
    go->SetHideFlags(5);
    FakeComponent* filter = NewComponent(33, "f");
    go->AddComponentInternal(filter);
    FakeComponent* other = NewComponent(33, "g");
    go->AddComponentInternal(other);

    // Each add first wakes the new component with mode 0, then sends OnDidAddComponent with it as
    // the data to every component with a handler. Adding "g" therefore reaches "f" too, which
    // records f:OnDidAddComponent(g).
    EXPECT_EQ((Events{"f:awake0", "f:OnDidAddComponent(f)", "g:awake0", "f:OnDidAddComponent(g)", "g:OnDidAddComponent(g)"}), TestEvents());
    // A component takes over the hide flags of its game object when it is added, here 5. Setting
    // them later passes the new value on to the components already attached.
    EXPECT_EQ(5, other->GetHideFlags());
    EXPECT_EQ(kSupportedMessagesAll, go->GetSupportedMessages());

    go->SetHideFlags(2);
    EXPECT_EQ(2, filter->GetHideFlags());
    EXPECT_EQ(2, other->GetHideFlags());
}

TEST_F(GameObjectTest, ActivationWakesEveryLiveComponentInOrderAndLinksTheObject)
{
    GameObject* go = NewGameObject("Hero");
    FakeComponent* a = NewComponent(4, "a");
    FakeComponent* b = NewComponent(33, "b");
    go->AddComponentInternal(a);
    go->AddComponentInternal(b);
    // An entry whose component cannot be found is skipped.
    GameObject::ComponentPair missing;
    missing.classID = 33;
    missing.component.SetInstanceID(-999998);
    go->GetComponentContainerInternal().push_back(missing);
    // The masks are set after the components were added and are not picked up until the game
    // object works out its own mask again, which AwakeAfterLoad does below.
    a->supported = kSupportsCollisionStay;
    b->supported = kSupportsWillRenderObject;
    TestEvents().clear();

    go->Activate();
    EXPECT_TRUE(go->IsActive());
    EXPECT_EQ((Events{"a:awake8", "b:awake8"}), TestEvents());
    std::vector<GameObject*> untagged = ListContents(GetActiveGameObjectLists().untagged);
    EXPECT_EQ(1, std::count(untagged.begin(), untagged.end(), go));
    // Activation links an object without a tag at the end of the untagged list.
    EXPECT_EQ(go, untagged.back());

    TestEvents().clear();
    // Activating an active object does nothing, unlike SetActiveRecursively(true), which wakes the
    // components again.
    go->Activate();
    EXPECT_TRUE(TestEvents().empty());

    go->AwakeAfterLoad(0);
    // The mask of an active object is the union of what its components support. Each component is
    // told the union, not its own part; the event prints it in hexadecimal, so mask11 is the value
    // 17. The components are not woken again.
    EXPECT_EQ((uint32_t)(kSupportsCollisionStay | kSupportsWillRenderObject), go->GetSupportedMessages());
    EXPECT_EQ((Events{"a:mask11", "b:mask11"}), TestEvents());
    TestEvents().clear();
    go->SetSupportedMessagesDirty();
    EXPECT_TRUE(TestEvents().empty()) << "an unchanged mask is not announced";

    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(go->IsActive());
    EXPECT_EQ((Events{"a:deactivate0", "b:deactivate0"}), TestEvents());
    EXPECT_FALSE(go->GetActiveListNode().IsInList());
    // Without being active the object does not collect masks from its components; working the mask
    // out again gives all bits, although "a" and "b" still support one message group each.
    go->SetSupportedMessagesDirty();
    EXPECT_EQ(kSupportedMessagesAll, go->GetSupportedMessages());
    TestEvents().clear();
    go->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(TestEvents().empty());
}

TEST_F(GameObjectTest, GameObjectsOfDataFilesAreNeverActivated)
{
    ExpectReport refused("GameObjects stored in assets can not be made active! (Stored)", 1);
    ReportCapture capture;
    GameObject* go = NewGameObject("Stored");
    go->AddComponentInternal(NewComponent(4, "a"));
    TestEvents().clear();
    go->SetPersistent(true);
    // Activation is refused as a whole: the flag stays off and the component is not woken.
    go->Activate();
    EXPECT_FALSE(go->IsActive());
    EXPECT_TRUE(TestEvents().empty());
    EXPECT_NE(std::string::npos, capture.GetText().find("GameObjects stored in assets can not be made active! (Stored)"));
    // Comparing the complete list of modes also proves that exactly one report was made.
    EXPECT_EQ(std::vector<uint32_t>{kLogModeError}, capture.GetModes());
    go->SetPersistent(false);
}

// A prefab's objects are read from an asset file with their flag set: copies made of them are
// active, the stored ones stay out of the world.
TEST_F(GameObjectTest, AStoredGameObjectKeepsItsFlagButStaysOutOfTheWorld)
{
    GameObject* go = NewGameObject("Prefab");
    FakeComponent* a = NewComponent(4, "a");
    go->AddComponentInternal(a);
    // The order matters: Activate refuses a persistent object, so the flag has to be set before
    // the object is marked as persistent.
    go->Activate();
    go->SetPersistent(true);
    // For a persistent object AwakeAfterLoad takes the node out of the active list but leaves the
    // flag alone. IsActive() on the game object reads just the flag, while the component's
    // IsGameObjectActive() is false.
    go->AwakeAfterLoad(0);
    EXPECT_TRUE(go->IsActive());
    EXPECT_FALSE(go->GetActiveListNode().IsInList());
    EXPECT_FALSE(a->IsGameObjectActive());
    go->SetPersistent(false);
    // The flag that was kept is enough to link the object again; no second call of Activate is
    // needed.
    go->AwakeAfterLoad(0);
    EXPECT_TRUE(go->GetActiveListNode().IsInList());
    EXPECT_TRUE(a->IsGameObjectActive());
}

TEST_F(GameObjectTest, DestructionDeactivatesWithCodeThreeAndFreezesTheMask)
{
    GameObject* go = NewGameObject("Doomed");
    FakeComponent* a = NewComponent(4, "a");
    FakeComponent* b = NewComponent(33, "b");
    go->AddComponentInternal(a);
    go->AddComponentInternal(b);
    go->Activate();
    TestEvents().clear();

    go->WillDestroyGameObject();
    EXPECT_TRUE(go->IsDestroying());
    EXPECT_FALSE(go->IsActive());
    // All components are deactivated, with code 3 instead of the 0 of a normal deactivation,
    // before the first of them hears that it will be destroyed.
    EXPECT_EQ((Events{"a:deactivate3", "b:deactivate3", "a:willDestroy", "b:willDestroy"}), TestEvents());
    go->SetSupportedMessagesDirty();
    EXPECT_EQ(kSupportedMessagesAll, go->GetSupportedMessages());
}

TEST_F(GameObjectTest, LayersOutsideTheMaskAreRefused)
{
    GameObject* go = NewGameObject("Layered");
    go->AddComponentInternal(NewComponent(65, "box"));
    // A layer other than the default is set first, so that the check after the refused call can
    // tell "unchanged" from "reset to 0".
    go->SetLayer(4);
    TestEvents().clear();
    {
        ExpectReport refused("A game object can only be in one layer. The layer needs to be in the range [0...31]", 1);
        ReportCapture capture;
        // 32 is the first value past the range and 31, used below, the last one inside it. The
        // refused call keeps layer 4 and sends no message.
        go->SetLayer(32);
        EXPECT_EQ(4u, go->GetLayer());
        EXPECT_NE(std::string::npos, capture.GetText().find("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
        EXPECT_EQ(std::vector<uint32_t>{kLogModeError}, capture.GetModes());
    }
    EXPECT_TRUE(TestEvents().empty());
    go->SetLayer(31);
    EXPECT_EQ(31u, go->GetLayer());
    // The box has class ID 65 and receives the message through the handler registered for its base
    // class 56.
    EXPECT_EQ((Events{"box:OnLayersChanged"}), TestEvents());
}

TEST_F(GameObjectTest, ChangingTheTagMovesAnActiveObjectToTheEndOfTheOtherList)
{
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    GameObject* first = NewGameObject("First");
    GameObject* second = NewGameObject("Second");
    // The tag decides which list activation uses: a nonzero tag puts the object in "tagged", tag 0
    // in "untagged".
    first->SetTag(3);
    first->Activate();
    second->Activate();
    EXPECT_EQ(first, ListContents(lists.tagged).back());
    EXPECT_EQ(second, ListContents(lists.untagged).back());

    // Changing the tag of an active object from 0 to 5 unlinks it from "untagged" and appends it
    // to "tagged", behind "first".
    second->SetTag(5);
    EXPECT_EQ(5, second->GetTag());
    EXPECT_EQ(second, ListContents(lists.tagged).back());
    std::vector<GameObject*> untagged = ListContents(lists.untagged);
    EXPECT_EQ(0, std::count(untagged.begin(), untagged.end(), second));

    GameObject* idle = NewGameObject("Idle");
    // The tag of an inactive object is stored without linking it anywhere; activation picks the
    // list later.
    idle->SetTag(5);
    EXPECT_FALSE(idle->GetActiveListNode().IsInList());
    idle->SetTag(0);
    EXPECT_FALSE(idle->GetActiveListNode().IsInList());
}

TEST_F(GameObjectTest, RecursiveActivationSetsEveryFlagBeforeCallingAnyComponent)
{
    Velta::SetGameObjectChildrenFunction(&FakeChildren);
    GameObject* root = NewGameObject("Root");
    GameObject* left = NewGameObject("Left");
    GameObject* right = NewGameObject("Right");
    GameObject* leaf = NewGameObject("Leaf");
    FakeHierarchy()[root] = {left, right};
    FakeHierarchy()[left] = {leaf};
    root->AddComponentInternal(NewComponent(4, "root"));
    left->AddComponentInternal(NewComponent(4, "left"));
    right->AddComponentInternal(NewComponent(4, "right"));
    leaf->AddComponentInternal(NewComponent(4, "leaf"));
    TestEvents().clear();

    // A component woken in the second pass sees the whole hierarchy active.
    struct Probe : public FakeComponent
    {
        Probe(GameObject* w) : FakeComponent(33, "probe"), watched(w) {}
        void AwakeAfterLoad(int mode) override
        {
            // Root's own component is the last to be woken, so "+root" can only appear if root's
            // flag was set in an earlier pass.
            TestEvents().push_back(std::string("probe:awake") + (watched->IsActive() ? "+root" : "-root"));
        }
        GameObject* watched;
    };
    // FakeComponent::Create can build only a plain FakeComponent, so its steps are repeated for
    // the derived type: labelled memory, construction in place, then an instance ID.
    void* memory = AllocateWithLabel(sizeof(Probe), 16, kMemBaseObject, 0, __FILE__, __LINE__);
    Probe* probe = new (memory) Probe(root);
    Object::AssignNewInstanceID(probe);
    owned.push_back(probe);
    // Putting the pair straight into the container avoids the wake-up and the message of
    // AddComponentInternal. The entry holds the instance ID, so it must come after
    // AssignNewInstanceID.
    leaf->GetComponentContainerInternal().push_back(GameObject::ComponentPair{33, TaggedObjectPtr<Component>(probe)});

    root->SetActiveRecursively(true);
    // Children come before their parent and siblings keep their order: leaf with its probe, then
    // left, right and finally root.
    EXPECT_EQ((Events{"leaf:awake8", "probe:awake+root", "left:awake8", "right:awake8", "root:awake8"}), TestEvents());
    for (GameObject* go : {root, left, right, leaf})
    {
        EXPECT_TRUE(go->IsActive());
        EXPECT_TRUE(go->GetActiveListNode().IsInList());
    }

    TestEvents().clear();
    root->SetActiveRecursively(true);
    EXPECT_EQ(5u, TestEvents().size()) << "already active components are woken again";

    TestEvents().clear();
    left->SetActiveRecursively(false);
    // Only the subtree under "left" is switched off, again children first. The probe overrides
    // just AwakeAfterLoad, so its deactivation is recorded by the base class.
    EXPECT_EQ((Events{"leaf:deactivate0", "probe:deactivate0", "left:deactivate0"}), TestEvents());
    EXPECT_FALSE(leaf->IsActive());
    EXPECT_FALSE(leaf->GetActiveListNode().IsInList());
    EXPECT_TRUE(root->IsActive());
}

TEST_F(GameObjectTest, AComponentWithoutOwnerIsNamedByItsClass)
{
    FakeComponent* filter = NewComponent(33, "f");
    EXPECT_STREQ("MeshFilter", filter->GetName());
    EXPECT_FALSE(filter->IsGameObjectActive());
    // Name and messages both go through the owning game object, so without one these two calls
    // have no effect. Once there is an owner, SetName renames the game object itself.
    filter->SetName("ignored");
    filter->SendMessage(kDidAddComponent);
    EXPECT_TRUE(TestEvents().empty());

    GameObject* go = NewGameObject("Owner");
    go->AddComponentInternal(filter);
    EXPECT_STREQ("Owner", filter->GetName());
    filter->SetName("Renamed");
    EXPECT_STREQ("Renamed", go->GetName());
    go->Activate();
    EXPECT_TRUE(filter->IsGameObjectActive());

    filter->ResetLinks();
    EXPECT_EQ(nullptr, filter->GetGameObjectPtr());
    go->ResetLinks();
    EXPECT_EQ(0, go->GetComponentCount());
}

TEST_F(GameObjectTest, ResetGivesTheDefaultLayerAndNoTag)
{
    // Produced directly because NewGameObject already calls Reset; the values 9 and 6 make sure
    // that Reset has something to undo.
    GameObject* go = static_cast<GameObject*>(objects.Produce(1));
    go->SetLayer(9);
    go->SetTag(6);
    go->Reset();
    EXPECT_EQ(0u, go->GetLayer());
    EXPECT_EQ(0, go->GetTag());
    EXPECT_FALSE(go->IsStatic());
}

namespace
{
// At namespace level because the observer is a plain function and has no access to the locals of
// the test.
std::vector<int32_t> g_DestroyedSeen;
void OnComponentDestroyed(Object* target, void* userData)
{
    // The component part is still alive while its observers run.
    g_DestroyedSeen.push_back(target->GetInstanceID());
    EXPECT_NE(nullptr, ObjectCast<Component>(target));
}
}

TEST_F(GameObjectTest, DestroyingAComponentTellsItsObservers)
{
    NotificationManager* manager = static_cast<NotificationManager*>(objects.Produce(52));
    ASSERT_NE(nullptr, manager);
    // The manager is put in its slot before any component is destroyed.
    SetManagerInContext(kNotificationManagerSlot, manager);
    // Created without NewComponent, because this test destroys both components itself.
    FakeComponent* watched = FakeComponent::Create(33, "w");
    FakeComponent* unwatched = FakeComponent::Create(33, "u");
    // Read now, since "watched" points to a destroyed object by the time the ID is compared.
    const int32_t id = watched->GetInstanceID();
    manager->AddObserver(kDestroyedComponent, &OnComponentDestroyed, this, watched);
    g_DestroyedSeen.clear();

    DestroySingleObject(unwatched);
    EXPECT_TRUE(g_DestroyedSeen.empty());
    DestroySingleObject(watched);
    EXPECT_EQ(std::vector<int32_t>{id}, g_DestroyedSeen);
    // The observer is identified by the same pointer it was added with. A result of true means the
    // registration outlived its target and still had to be removed.
    EXPECT_TRUE(manager->RemoveObserver(kDestroyedComponent, this));
    objects.Destroy(manager);
    // Destroying the manager empties its slot without a call to SetManagerInContext.
    EXPECT_EQ(nullptr, GetManagerFromContext(kNotificationManagerSlot));
}
