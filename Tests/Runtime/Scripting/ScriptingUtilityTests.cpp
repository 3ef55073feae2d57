// The object operations behind the scripting API, in the runtime the binding-test harness
// starts. Script behaviours get their script class and instance from a fake of the script
// component seam.
#include <map>
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// The class table below expects this same ID for MonoBehaviour, ScriptableObject and the fixture
// classes derived from them.
const int32_t kMonoBehaviourClassID = 114;

// Script behaviours as the script component would answer for them: an instance of a fixture
// class, linked to the behaviour as its wrapper.
class FakeScriptComponents : public ScriptComponentSupport
{
public:
    // Constructing the fake installs it as the script component support, so the fixture needs no
    // setup step for it.
    FakeScriptComponents() { SetScriptComponentSupport(this); }
    ~FakeScriptComponents() override
    {
        // The support is uninstalled before the handles are freed, so nobody can ask for an
        // instance whose handle is already gone.
        SetScriptComponentSupport(nullptr);
        for (auto& [behaviour, entry] : m_Entries)
            ScriptingGCHandleFree(entry.handle);
    }

    // A null class, or a failed allocation, still records an entry, with no instance and handle 0.
    // Such a behaviour then answers as one whose script has no instance.
    void Attach(Velta::Component& behaviour, MonoClass* klass, MonoScript* script = nullptr)
    {
        MonoObject* instance = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
        if (instance != nullptr)
            LinkScriptingWrapper(instance, behaviour);
        // The map lives in native memory, where the collector does not look for references. The
        // pinned handle keeps the instance alive and at the same address for as long as the raw
        // pointer is stored here.
        m_Entries[&behaviour] = { instance, instance != nullptr ? ScriptingGCHandleNewPinned(instance) : 0u, script };
    }
    // Indexing the map adds an empty entry for an unknown behaviour, so call this only for
    // behaviours that were attached. GetScriptInstance uses find and leaves the map unchanged.
    MonoObject* InstanceOf(Velta::Component& behaviour) { return m_Entries[&behaviour].instance; }

    bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass) override
    {
        MonoObject* instance = GetScriptInstance(component);
        // The last argument makes Mono consider interfaces as well as base classes. Without it a
        // search for IHoverable would match neither Hover nor FastHover.
        return instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), managedClass, 1);
    }
    MonoObject* GetScriptInstance(Velta::Component& behaviour) override
    {
        auto found = m_Entries.find(&behaviour);
        return found != m_Entries.end() ? found->second.instance : nullptr;
    }
    Object* GetScript(Velta::Component& behaviour) override
    {
        auto found = m_Entries.find(&behaviour);
        return found != m_Entries.end() ? found->second.script : nullptr;
    }

private:
    struct Entry
    {
        MonoObject* instance;
        uint32_t handle;
        MonoScript* script;
    };
    // Keyed by the address of the behaviour. The map does not own the behaviours, only the handles
    // of their instances.
    std::map<Velta::Component*, Entry> m_Entries;
};

class ScriptingUtilityTest : public ::testing::Test
{
protected:
    // Objects go in reverse order of creation, so children made after their parent are destroyed
    // first. They are looked up by instance ID because a test may already have destroyed some, and
    // a stored pointer would then dangle.
    void TearDown() override
    {
        for (auto i = m_Objects.rbegin(); i != m_Objects.rend(); ++i)
        {
            if (Object* object = LookupObjectByInstanceID(*i))
                DestroyObjectImmediate(object, true);
        }
    }

    // The parent link is made between the two Transforms, so the parent must have one too, as
    // objects made here do. The new object is recorded for TearDown.
    Velta::GameObject* Make(const char* name, Velta::GameObject* parent = nullptr)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // The component is not recorded in m_Objects; only game objects and objects passed to Track
    // are.
    Velta::Component* Add(Velta::GameObject& gameObject, const char* className)
    {
        return AddComponentByName(gameObject, className, nullptr);
    }
    // A script behaviour whose instance is of the fixture class.
    Velta::Component* AddScript(Velta::GameObject& gameObject, const char* fixtureClass)
    {
        // The behaviour is produced directly from its class ID, so it starts without a script or
        // an instance. Attach below supplies the instance through the fake.
        Velta::Component* behaviour = static_cast<Velta::Component*>(ProduceObject(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(behaviour);
        scripts.Attach(*behaviour, FixtureClass(fixtureClass));
        return behaviour;
    }
    // Hands the same pointer back so that a creation call can be wrapped in place. The object must
    // not be null, because its instance ID is read at once.
    Object* Track(Object* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // Makes a MonoScript for the fixture class, records it for TearDown and registers it with the
    // script manager. The test that searches by name calls this just for the registration and
    // ignores the result.
    MonoScript* ScriptFor(const char* fixtureClass)
    {
        MonoScript* script = static_cast<MonoScript*>(Track(ProduceObject(MonoScript::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        script->InitFromClass(FixtureClass(fixtureClass));
        script->Rebuild(FixtureClass(fixtureClass));
        TestScriptManager().RegisterScript(script);
        return script;
    }
    // Resolves each managed element to its native object, keeping the array order. A null array
    // gives an empty list, so tests that care about the difference check for null first.
    static std::vector<Object*> Elements(MonoArray* array)
    {
        std::vector<Object*> objects;
        for (uintptr_t i = 0; array != nullptr && i < GetScriptingArraySize(array); i++)
            objects.push_back(ManagedReferenceToObject(mono_array_get(array, MonoObject*, i)));
        return objects;
    }
    // A managed array is itself an object, so the cast is valid; the element class is then read
    // from the array's class. The array must not be null.
    static MonoClass* ElementClass(MonoArray* array) { return mono_class_get_element_class(mono_object_get_class((MonoObject*)array)); }

    // As a member, the fake outlives TearDown, so the support is still installed while the tracked
    // objects are being destroyed.
    FakeScriptComponents scripts;
    std::vector<int32_t> m_Objects;
};
}

// ---- Wrappers

TEST_F(ScriptingUtilityTest, AnObjectGetsOneWrapperLinkedToIt)
{
    Velta::GameObject* gameObject = Make("Arm");
    MonoObject* wrapper = ObjectToScriptingObject(gameObject);
    ASSERT_NE(wrapper, nullptr);
    // A second request must give the same managed object, since scripts may compare or keep
    // references to it. The lines below check the link from both sides: the cached object on the
    // native side, the ID and pointer on the managed side.
    EXPECT_EQ(ObjectToScriptingObject(gameObject), wrapper);
    EXPECT_EQ(ScriptingWrapperFor(gameObject), wrapper);
    EXPECT_EQ(gameObject->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(GetScriptingObjectFields(wrapper).instanceID, gameObject->GetInstanceID());
    EXPECT_EQ(GetScriptingObjectFields(wrapper).nativeObject, gameObject);
    EXPECT_EQ(mono_object_get_class(wrapper), GetScriptingClassForClassID(1));
    EXPECT_EQ(ObjectToScriptingObject(nullptr), nullptr);

    // A wrapper made meanwhile on another path wins; the new one is dropped.
    MonoObject* late = mono_object_new(mono_domain_get(), EngineClass("Object"));
    EXPECT_EQ(LinkScriptingWrapper(late, *gameObject), wrapper);
    // The losing wrapper must stay without a native pointer, or two managed objects would claim
    // the same game object.
    EXPECT_EQ(GetScriptingObjectFields(late).nativeObject, nullptr);

    // Destroying the object here is compatible with TearDown, which finds nothing under the
    // recorded ID and skips it.
    DestroyObjectImmediate(gameObject);
    EXPECT_EQ(GetScriptingObjectFields(wrapper).nativeObject, nullptr) << "destruction cuts the link";
    // Only the native pointer is cleared. The instance ID stays, so the wrapper of a destroyed
    // object differs from one that was never linked.
    EXPECT_NE(GetScriptingObjectFields(wrapper).instanceID, 0);
}

TEST_F(ScriptingUtilityTest, AScriptBehaviourWithoutInstanceGetsNoWrapper)
{
    // Attach is deliberately not called, so the fake finds no entry and answers null for the
    // instance. A script behaviour's wrapper is its script instance, so there is nothing to
    // return.
    Object* behaviour = Track(ProduceObject(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ObjectToScriptingObject(behaviour), nullptr);
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    // Handle 0 means that no handle was made, so the failed request left nothing behind on the
    // behaviour.
    EXPECT_EQ(behaviour->GetScriptingGCHandle(), 0u);
}

TEST_F(ScriptingUtilityTest, InstanceIDsGiveTheWrapperOfTheirObject)
{
    Velta::GameObject* gameObject = Make("ByID");
    MonoObject* wrapper = ObjectToScriptingObject(gameObject);
    // Both values of the flag must give the same answers: the existing wrapper for a live object,
    // and null for ID 0 or for an ID that belongs to no object.
    for (bool threadSafe : { false, true })
    {
        EXPECT_EQ(InstanceIDToScriptingObject(gameObject->GetInstanceID(), threadSafe), wrapper);
        EXPECT_EQ(InstanceIDToScriptingObject(0, threadSafe), nullptr);
        EXPECT_EQ(InstanceIDToScriptingObject(-999999, threadSafe), nullptr);
    }
    EXPECT_EQ(PPtrToScriptingObject(PPtr<Velta::GameObject>(gameObject)), wrapper);
}

TEST_F(ScriptingUtilityTest, ManagedReferencesResolveThroughTheCacheOrTheInstanceIDWithTheClassChecked)
{
    Velta::GameObject* gameObject = Make("Target");
    Transform* transform = gameObject->QueryComponent<Transform>();
    MonoObject* linked = ObjectToScriptingObject(gameObject);
    MonoObject* byID = mono_object_new(mono_domain_get(), EngineClass("Object"));
    // This object carries only the ID and no native pointer, which forces the resolver to look the
    // object up instead of reading the cached pointer.
    GetScriptingObjectFields(byID).instanceID = gameObject->GetInstanceID();
    // A new managed object has zeroed fields, so this one has neither a pointer nor an ID and can
    // only resolve to null.
    MonoObject* unlinked = mono_object_new(mono_domain_get(), EngineClass("Object"));

    struct Case
    {
        MonoObject* reference;
        Object* asObject;
        Object* asGameObject;
        Object* asTransform;
    };
    // Each row gives a reference and what it resolves to as Object, GameObject and Transform. For
    // example, linked gives the game object for the first two and null as a Transform, because the
    // object exists but has the wrong class.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, nullptr },
        { unlinked, nullptr, nullptr, nullptr },
        { linked, gameObject, gameObject, nullptr },
        { byID, gameObject, gameObject, nullptr },
        { ObjectToScriptingObject(transform), transform, nullptr, transform },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ManagedReferenceToObject(c.reference), c.asObject);
        EXPECT_EQ(ManagedReferenceTo<Velta::GameObject>(c.reference), c.asGameObject);
        EXPECT_EQ(ManagedReferenceTo<Transform>(c.reference), c.asTransform);
    }
    // The lookup by ID must leave the reference as it was, since the game object already has its
    // one wrapper and byID is not it.
    EXPECT_EQ(GetScriptingObjectFields(byID).nativeObject, nullptr) << "resolving does not link";
}

TEST_F(ScriptingUtilityTest, ComparisonTreatsMissingAndDestroyedObjectsAsNull)
{
    MonoObject* a = ObjectToScriptingObject(Make("A"));
    MonoObject* b = ObjectToScriptingObject(Make("B"));
    // A different managed object with the ID of A. It must compare equal to A, which shows that
    // the comparison does not depend on the managed address.
    MonoObject* sameAsA = mono_object_new(mono_domain_get(), EngineClass("Object"));
    GetScriptingObjectFields(sameAsA).instanceID = GetScriptingObjectFields(a).instanceID;
    Velta::GameObject* doomed = Make("Doomed");
    Velta::GameObject* doomedToo = Make("Doomed too");
    // The wrappers have to be fetched while the objects are alive, because the native pointers are
    // invalid after the two destroy calls.
    MonoObject* destroyed = ObjectToScriptingObject(doomed);
    MonoObject* destroyedToo = ObjectToScriptingObject(doomedToo);
    DestroyObjectImmediate(doomed);
    DestroyObjectImmediate(doomedToo);
    MonoObject* unlinked = mono_object_new(mono_domain_get(), EngineClass("Object"));

    struct Case
    {
        MonoObject* left;
        MonoObject* right;
        bool equal;
    };
    // Destroyed and unlinked references count as null. So destroyed equals destroyedToo even
    // though they stood for different objects, and unlinked equals destroyed, while destroyed
    // against the live A is unequal.
    const Case cases[] = {
        { nullptr, nullptr, true },     { a, a, true },         { a, sameAsA, true },
        { a, b, false },                { a, nullptr, false },  { nullptr, b, false },
        { destroyed, nullptr, true },   { destroyed, destroyedToo, true },
        { destroyed, a, false },        { unlinked, nullptr, true }, { unlinked, destroyed, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareBaseObjects(c.left, c.right), c.equal);
}

TEST_F(ScriptingUtilityTest, TrackedRecordsKeepOneWrapperUntilReleased)
{
    int record = 0;
    // The caller owns the handle. It starts at 0, meaning that no wrapper exists yet, and the
    // first call fills it in.
    uint32_t handle = 0;
    MonoClass* klass = FixtureClass("TrackedRecord");
    MonoObject* wrapper = GetOrCreateTrackedWrapper(&record, handle, klass);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(handle, 0u);
    // With the handle already set, the call returns the wrapper it refers to instead of making a
    // second one.
    EXPECT_EQ(GetOrCreateTrackedWrapper(&record, handle, klass), wrapper);
    MonoClassField* pointer = mono_class_get_field_from_name(klass, "m_Ptr");
    void* stored = nullptr;
    mono_field_get_value(wrapper, pointer, &stored);
    // The wrapper stores the address of the native record in m_Ptr, which is how managed code gets
    // back to it.
    EXPECT_EQ(stored, &record);

    ReleaseTrackedWrapper(handle);
    EXPECT_EQ(handle, 0u);
    // Managed code may hold the wrapper longer than the record lives, so releasing has to clear
    // the stored address as well as the handle.
    mono_field_get_value(wrapper, pointer, &stored);
    EXPECT_EQ(stored, nullptr);
    // A second release with the handle at 0 is accepted, so callers need not remember whether they
    // have released already.
    ReleaseTrackedWrapper(handle);

    // Here the result is the handle, not the object, so the wrapper has to be fetched through the
    // handle's target.
    uint32_t pinned = CreatePinnedWrapper(&record, klass);
    ASSERT_NE(pinned, 0u);
    MonoObject* constructed = ScriptingGCHandleGetTarget(pinned);
    int32_t ran = 0;
    mono_field_get_value(constructed, mono_class_get_field_from_name(klass, "constructed"), &ran);
    EXPECT_EQ(ran, 1) << "the default constructor ran";
    // The record address must still be in place after the constructor has run, so both effects are
    // checked on the same object.
    mono_field_get_value(constructed, pointer, &stored);
    EXPECT_EQ(stored, &record);
    ReleaseTrackedWrapper(pinned);
}

TEST_F(ScriptingUtilityTest, ManagedClassesStandForTheirNearestEngineClass)
{
    struct Case
    {
        MonoClass* klass;
        int32_t classID;
    };
    // A class without an ID of its own takes that of its nearest engine base, so FastHover gives
    // 114. The fixture class Light gives 114 too, not the engine Light's 108, because the class
    // counts and not its name. Classes outside the engine hierarchy give -1, which must stay
    // distinct from the valid ID 0 of Object.
    const Case cases[] = {
        { EngineClass("Object"), 0 },
        { EngineClass("Component"), 2 },
        { EngineClass("Behaviour"), 8 },
        { EngineClass("Camera"), 20 },
        { EngineClass("MonoBehaviour"), 114 },
        { EngineClass("ScriptableObject"), 114 },
        { FixtureClass("FastHover"), 114 },
        { FixtureClass("Settings"), 114 },
        { FixtureClass("Light"), 114 },
        { mono_get_string_class(), -1 },
        { FixtureClass("TrackedRecord"), -1 },
        { nullptr, -1 },
    };
    // The last row has no class, so the failure message must check for null before asking for a
    // name.
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassToClassID(c.klass), c.classID) << (c.klass ? mono_class_get_name(c.klass) : "null");
}

TEST_F(ScriptingUtilityTest, MethodReturnClasses)
{
    MonoClass* objectTests = FixtureClass("ObjectTests");
    // The final argument of the Mono lookup is the parameter count, so each of these finds the
    // method that takes one argument.
    EXPECT_EQ(GetMethodReturnClass(mono_class_get_method_from_name(objectTests, "NameOf", 1)), mono_get_string_class());
    // An array return type is reported as the array class itself, here a one-dimensional array of
    // Object, and not as its element class.
    EXPECT_EQ(GetMethodReturnClass(mono_class_get_method_from_name(objectTests, "FindScene", 1)), mono_array_class_get(EngineClass("Object"), 1));
    EXPECT_EQ(GetMethodReturnClass(nullptr), nullptr);
}

// ---- Components

TEST_F(ScriptingUtilityTest, CollectComponentsByClassFirstRecursiveAndInactive)
{
    Velta::GameObject* root = Make("Root");
    Velta::Component* rootLight = Add(*root, "Light");
    Velta::GameObject* child = Make("Child", root);
    Velta::Component* childLight = Add(*child, "Light");
    Velta::GameObject* grandchild = Make("Grandchild", child);
    Velta::Component* grandchildLight = Add(*grandchild, "Light");
    // Only the middle object is switched off, so the cases can tell skipping one object from
    // skipping everything below it.
    child->Deactivate(0);

    struct Case
    {
        bool firstOnly, recursive, includeInactive;
        std::vector<Velta::Component*> expected;
    };
    // Results come parent first. With recursion but without inactive objects, Child's light is
    // left out while the search still goes on to Grandchild, whose light is found.
    const Case cases[] = {
        { false, false, false, { rootLight } },
        // An inactive game object's own components are skipped, not its children.
        { false, true, false, { rootLight, grandchildLight } },
        { false, true, true, { rootLight, childLight, grandchildLight } },
        { true, true, true, { rootLight } },
    };
    for (const Case& c : cases)
    {
        ComponentList found;
        // With no managed class given, the search goes by class ID; 108 is the ID that the Light
        // components match.
        CollectComponents(*root, 108, nullptr, found, c.firstOnly, c.recursive, c.includeInactive);
        EXPECT_EQ(std::vector<Velta::Component*>(found.begin(), found.end()), c.expected);
    }
    ComponentList behaviours;
    // Class ID 8 is Behaviour, as the table of managed classes shows. Grandchild has a Transform
    // and a Light, and only the Light derives from Behaviour, so the count is 1.
    CollectComponents(*grandchild, 8, nullptr, behaviours, false, false, true);
    EXPECT_EQ(behaviours.size(), 1u) << "derived classes count";
}

TEST_F(ScriptingUtilityTest, ComponentsByManagedTypeSearchEngineClassesOrScriptClasses)
{
    Velta::GameObject* gameObject = Make("Host");
    Velta::Component* light = Add(*gameObject, "Light");
    Velta::Component* hover = AddScript(*gameObject, "Hover");
    Velta::Component* fast = AddScript(*gameObject, "FastHover");

    struct Case
    {
        MonoClass* klass;
        std::vector<Velta::Component*> expected;
    };
    // Engine classes match through the native hierarchy, so Behaviour finds the light and both
    // scripts but not the Transform. Script classes go through the fake, so Hover also finds the
    // derived FastHover instance, and FastHover finds only its own. A null class matches nothing.
    const Case cases[] = {
        { EngineClass("Behaviour"), { light, hover, fast } },
        { EngineClass("Camera"), {} },
        { FixtureClass("Hover"), { hover, fast } },
        { FixtureClass("FastHover"), { fast } },
        { FixtureClass("IHoverable"), { hover, fast } },
        { nullptr, {} },
    };
    for (const Case& c : cases)
    {
        ComponentList found;
        CollectComponentsOfType(*gameObject, c.klass, false, false, true, found);
        EXPECT_EQ(std::vector<Velta::Component*>(found.begin(), found.end()), c.expected);
    }

    // Both scripts match Hover; the single-component form gives the first one added, and gives it
    // as the script instance itself.
    EXPECT_EQ(GetComponentFromScripting(*gameObject, TypeObjectOf(FixtureClass("Hover"))), scripts.InstanceOf(*hover));
    EXPECT_EQ(GetComponentFromScripting(*gameObject, TypeObjectOf(EngineClass("Camera"))), nullptr);
    // The Transform was created together with the game object, so it comes before the other
    // components when everything matches.
    EXPECT_EQ(ManagedReferenceToObject(GetComponentFromScripting(*gameObject, TypeObjectOf(EngineClass("Component")))),
              gameObject->QueryComponent<Transform>());
    EXPECT_EQ(GetComponentFromScripting(*gameObject, nullptr), nullptr);

    // The third argument decides the element class of the array. With true it is the requested
    // class; with false, as in the next call, it is the general Component class whatever was asked
    // for.
    MonoArray* typed = GetComponentsFromScripting(*gameObject, TypeObjectOf(EngineClass("Behaviour")), true, false, true);
    EXPECT_EQ(ElementClass(typed), EngineClass("Behaviour"));
    EXPECT_EQ(Elements(typed), (std::vector<Object*>{ light, hover, fast }));
    MonoArray* untyped = GetComponentsFromScripting(*gameObject, TypeObjectOf(FixtureClass("Hover")), false, false, true);
    EXPECT_EQ(ElementClass(untyped), GetScriptingClassForClassID(2));
    EXPECT_EQ(Elements(untyped), (std::vector<Object*>{ hover, fast }));
}

TEST_F(ScriptingUtilityTest, ComponentByNameFindsEngineClassesFirstAndNeverAScriptOfAnEngineName)
{
    // The registered script shares its name with an engine class, which sets up the conflict this
    // test is about.
    ScriptFor("Light");
    ScriptFor("Hover");
    Velta::GameObject* gameObject = Make("Host");
    Velta::Component* scriptNamedLight = AddScript(*gameObject, "Light");
    Velta::Component* hover = AddScript(*gameObject, "FastHover");

    EXPECT_EQ(GetComponentByName(*gameObject, "Light"), nullptr) << "the engine class, of which there is none";
    // The script does have an instance, so the null above comes from the name being taken by the
    // engine class and not from a missing script.
    EXPECT_NE(scripts.InstanceOf(*scriptNamedLight), nullptr);
    Velta::Component* light = Add(*gameObject, "Light");
    EXPECT_EQ(ManagedReferenceToObject(GetComponentByName(*gameObject, "Light")), light);
    // The component holds a FastHover instance, yet the name Hover finds it, so the name is turned
    // into a class and matched by inheritance.
    EXPECT_EQ(GetComponentByName(*gameObject, "Hover"), scripts.InstanceOf(*hover)) << "a derived script class counts";
    EXPECT_EQ(ManagedReferenceToObject(GetComponentByName(*gameObject, "Transform")), gameObject->QueryComponent<Transform>());
    EXPECT_EQ(GetComponentByName(*gameObject, "NoSuchScript"), nullptr);
    // The name belongs to a real engine class, so being known is not enough: the class must also
    // be a component.
    EXPECT_EQ(GetComponentByName(*gameObject, "GameObject"), nullptr) << "not a component class";
}

// ---- Queries

TEST_F(ScriptingUtilityTest, FindObjectsOfTypeSceneModeAndAllModeInInstanceIDOrder)
{
    Velta::GameObject* active = Make("Active");
    Velta::GameObject* inactive = Make("Inactive");
    inactive->Deactivate(0);
    Velta::GameObject* hidden = Make("Hidden");
    // With this flag value the object is left out of a scene search, while a search for all
    // objects still returns it.
    hidden->SetHideFlags(4);
    Velta::GameObject* asset = Make("Asset");
    // A persistent object stands for an asset, which a scene search leaves out even though it is
    // active and not hidden.
    asset->SetPersistent(true);
    Velta::Component* settings = static_cast<Velta::Component*>(Track(ProduceObject(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    // Neither this behaviour nor the next belongs to a game object. They differ only in their
    // class, Settings being a scriptable object and Hover not, and that decides the scene results
    // at the end.
    scripts.Attach(*settings, FixtureClass("Settings"), ScriptFor("Settings"));
    Velta::Component* looseBehaviour = static_cast<Velta::Component*>(Track(ProduceObject(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    scripts.Attach(*looseBehaviour, FixtureClass("Hover"), ScriptFor("Hover"));

    auto find = [](MonoClass* klass, int mode) { return FindObjectsOfTypeFromScripting(TypeObjectOf(klass), mode); };
    MonoArray* scene = find(EngineClass("Object"), kFindSceneObjects);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ElementClass(scene), EngineClass("Object"));
    std::vector<Object*> found = Elements(scene);
    // The lambda captures the list by reference, so after found is reassigned further down, the
    // same check works on the new results.
    auto has = [&](Object* object) { return std::find(found.begin(), found.end(), object) != found.end(); };
    EXPECT_TRUE(has(active));
    EXPECT_TRUE(has(active->QueryComponent<Transform>()));
    EXPECT_FALSE(has(inactive));
    // A component is left out together with its inactive game object, although it has no active
    // state of its own here.
    EXPECT_FALSE(has(inactive->QueryComponent<Transform>()));
    EXPECT_FALSE(has(hidden));
    EXPECT_FALSE(has(asset));
    EXPECT_TRUE(has(&TestScriptManager())) << "neither game object nor component";
    // Strictly rising IDs prove the order and also that no object is returned twice. The loop
    // starts at 1 because each element is compared with the one before it.
    for (size_t i = 1; i < found.size(); i++)
        EXPECT_LT(found[i - 1]->GetInstanceID(), found[i]->GetInstanceID());

    found = Elements(find(EngineClass("Object"), kFindAllObjects));
    EXPECT_TRUE(has(inactive));
    EXPECT_TRUE(has(hidden));
    EXPECT_TRUE(has(asset));

    // Script behaviours are kept only when their instance is of the requested class; those
    // without a game object in scene mode only when they are scriptable objects.
    MonoArray* settingsObjects = find(FixtureClass("Settings"), kFindSceneObjects);
    ASSERT_NE(settingsObjects, nullptr);
    // The array has the requested class as its element class, so script code can use it as an
    // array of Settings.
    EXPECT_EQ(ElementClass(settingsObjects), FixtureClass("Settings"));
    EXPECT_EQ(Elements(settingsObjects), (std::vector<Object*>{ settings }));
    EXPECT_EQ(Elements(find(EngineClass("ScriptableObject"), kFindSceneObjects)), (std::vector<Object*>{ settings }));
    // The loose Hover behaviour has no game object and is not scriptable, so scene mode drops it.
    // The search for all objects in the next line returns it.
    EXPECT_EQ(Elements(find(FixtureClass("Hover"), kFindSceneObjects)), (std::vector<Object*>{}));
    EXPECT_EQ(Elements(find(FixtureClass("Hover"), kFindAllObjects)), (std::vector<Object*>{ looseBehaviour }));
}

TEST_F(ScriptingUtilityTest, FindObjectsOfTypeRefusesMissingAndForeignTypes)
{
    // The expected reports are announced before the calls that raise them.
    ExpectReport expected0("FindAllObjectsOfType: Invalid Type");
    ExpectReport expected1("FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is TrackedRecord.");
    ScriptingReportCapture capture;
    // A missing type and a type outside the engine hierarchy both give a null array instead of an
    // empty one, each with its own message.
    EXPECT_EQ(FindObjectsOfTypeFromScripting(nullptr, kFindSceneObjects), nullptr);
    EXPECT_EQ(FindObjectsOfTypeFromScripting(TypeObjectOf(FixtureClass("TrackedRecord")), kFindAllObjects), nullptr);
    ASSERT_EQ(capture.reports.size(), 2u);
    EXPECT_EQ(capture.reports[0].message, "FindAllObjectsOfType: Invalid Type");
    EXPECT_EQ(capture.reports[1].message, "FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is TrackedRecord.");
    for (const ScriptingReportCapture::Report& report : capture.reports)
    {
        EXPECT_EQ(report.mode, 1u);
        EXPECT_EQ(report.file, "Runtime/Scripting/ScriptingUtility");
    }
}

// ---- Tags and raising

TEST(ScriptingTags, DefinedTagsGiveTheirNumber) { EXPECT_MANAGED_PASS("TagTests", "DefinedTagsGiveTheirNumber"); }

TEST(ScriptingTags, AnUndefinedTagRaisesAfterTheBodysScopeIsGone)
{
    // The counter is a running total, so the test compares against its value before the managed
    // calls and not against a fixed number.
    const int destroyedBefore = CountDestroyedBindingScopes();
    EXPECT_MANAGED_PASS("TagTests", "AnUndefinedTagRaisesVeltaException");
    EXPECT_EQ(CountDestroyedBindingScopes(), destroyedBefore + 2) << "both raising calls destroyed their scoped objects";
    // Once the exception has been raised into managed code nothing may stay scheduled, or a later
    // call would raise it again.
    EXPECT_FALSE(IsScriptingExceptionScheduled());
}

TEST(ScriptingTags, TheNativeFormSchedulesAndGivesMinusOne)
{
    EXPECT_EQ(TagFromScriptingString(ScriptingStringNew("MainCamera")), 5);
    EXPECT_FALSE(IsScriptingExceptionScheduled());
    // Called straight from native code, the function only schedules the exception and returns -1,
    // so the test can go on and inspect the state.
    EXPECT_EQ(TagFromScriptingString(ScriptingStringNew("Nope")), -1);
    EXPECT_TRUE(IsScriptingExceptionScheduled());
    // The scheduled exception must be cleared by hand here, because no managed call follows to
    // raise it and it would leak into later tests.
    ClearScheduledScriptingException();
}
