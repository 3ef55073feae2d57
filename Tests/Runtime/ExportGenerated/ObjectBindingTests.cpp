// VeltaEngine.Object seen from scripts: the fixtures of Managed/ObjectTests.cs, and the cases
// whose outcome only the engine side can see.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Checks calls on engine objects made from managed code, partly by running whole managed fixtures
// by name and partly by passing native objects to single managed methods and reading the engine
// afterwards. In the second kind, Make creates the objects and records their instance IDs, and
// RunManagedMethod gives back an empty string or the text of the exception thrown.
// LastManagedResult then holds what the method returned. Destruction is requested first and takes
// effect at EndFrame, so a test checks the state between the two calls as well as after them.
TEST(ObjectBindings, NameIsReadAndWrittenThroughTheEngine) { EXPECT_MANAGED_PASS("ObjectTests", "NameIsReadAndWrittenThroughTheEngine"); }
TEST(ObjectBindings, DestroyedObjectBehavesAsNull) { EXPECT_MANAGED_PASS("ObjectTests", "DestroyedObjectBehavesAsNull"); }
TEST(ObjectBindings, OneWrapperPerEngineObject) { EXPECT_MANAGED_PASS("ObjectTests", "OneWrapperPerEngineObject"); }
TEST(ObjectBindings, NeverLinkedWrappersAndOtherClassesCountAsNull) { EXPECT_MANAGED_PASS("ObjectTests", "NeverLinkedWrappersAndOtherClassesCountAsNull"); }
TEST(ObjectBindings, InstantiateOfNullThrowsBeforeTheEngine) { EXPECT_MANAGED_PASS("ObjectTests", "InstantiateOfNullThrowsBeforeTheEngine"); }
TEST(ObjectBindings, InstantiateOfADestroyedObjectThrowsNullReference) { EXPECT_MANAGED_PASS("ObjectTests", "InstantiateOfADestroyedObjectThrowsNullReference"); }
TEST(ObjectBindings, CloneIsNamedWithCloneAppended) { EXPECT_MANAGED_PASS("ObjectTests", "CloneIsNamedWithCloneAppended"); }
TEST(ObjectBindings, DestroyAndDontDestroyOnLoadOfNullDoNothing) { EXPECT_MANAGED_PASS("ObjectTests", "DestroyAndDontDestroyOnLoadOfNullDoNothing"); }
TEST(ObjectBindings, InstanceCallsOnNullRaiseNullReference) { EXPECT_MANAGED_PASS("ObjectTests", "InstanceCallsOnNullRaiseNullReference"); }

namespace
{
// Objects are tracked by instance ID and not by pointer, because the tests destroy some of them
// before TearDown runs.
class ObjectBindingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int32_t instanceID : m_Created)
        {
            // An ID whose object is already gone looks up as null and is skipped, so a test may
            // destroy its objects itself or let EndFrame do it.
            if (Object* object = LookupObjectByInstanceID(instanceID))
                DestroyObjectImmediate(object);
        }
    }

    // An active game object with a Transform and an enabled behaviour, below the parent.
    Velta::GameObject* Make(const char* name, Velta::GameObject* parent = nullptr)
    {
        // The component names form a list that must end with nullptr. Light is there for its
        // Behaviour base, which BehaviourOf looks up.
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "Light", nullptr);
        // Parenting goes from Transform to Transform, so the parent must have one too; an object
        // from Make does.
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        m_Created.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // Dereferences the query result, so the object must still have its behaviour. The test that
    // expects it to be gone queries directly and compares with null.
    static Behaviour& BehaviourOf(Velta::GameObject& gameObject) { return *gameObject.QueryComponent<Behaviour>(); }

    // Asks for destruction the way a script does, through managed code, and returns the exception
    // text, empty when nothing was thrown.
    std::string Destroy(Object* object, float delay)
    {
        // A reference argument is passed as the managed object itself and a value type by its
        // address, so delay has to stay alive until the call returns.
        void* arguments[] = { ObjectToScriptingObject(object), &delay };
        return RunManagedMethod("ObjectTests", "DestroyAfter", arguments);
    }

    // Filled by Make, and by a test that receives an object created on the managed side.
    std::vector<int32_t> m_Created;
};

// Installed as the engine's interface to make it believe that the world is not playing.
class EditMode : public GameObjectUtilityInterface
{
public:
    bool IsWorldPlaying() override { return false; }
};
}

// With Root above Child above Grandchild, the immediate disabling reaches Root and its direct
// child but not the grandchild, while the objects themselves live on until the frame ends.
TEST_F(ObjectBindingTest, DestroyWithoutDelayDisablesTheBehavioursOfTheObjectAndItsChildrenOnly)
{
    Velta::GameObject* root = Make("Root");
    Velta::GameObject* child = Make("Child", root);
    Velta::GameObject* grandchild = Make("Grandchild", child);
    // Taken while root is alive, since the pointer must not be used once EndFrame has destroyed
    // the object.
    const int32_t rootID = root->GetInstanceID();

    ASSERT_EQ("", Destroy(root, 0.0f));
    EXPECT_FALSE(BehaviourOf(*root).GetEnabled());
    EXPECT_FALSE(BehaviourOf(*child).GetEnabled());
    EXPECT_TRUE(BehaviourOf(*grandchild).GetEnabled());
    EXPECT_NE(LookupObjectByInstanceID(rootID), nullptr) << "destroyed later in the frame";

    ASSERT_EQ("", RunManagedMethod("ObjectTests", "EndFrame"));
    EXPECT_EQ(LookupObjectByInstanceID(rootID), nullptr);
}

// Covers the two variations on the case above: a delay of 5 leaves the behaviour enabled, and
// destroying the behaviour alone disables it at once and removes it at EndFrame while its owner
// remains.
TEST_F(ObjectBindingTest, DestroyWithADelayDisablesNothingAndOfABehaviourDisablesItAtOnce)
{
    Velta::GameObject* later = Make("Later");
    ASSERT_EQ("", Destroy(later, 5.0f));
    EXPECT_TRUE(BehaviourOf(*later).GetEnabled());

    Velta::GameObject* owner = Make("Owner");
    ASSERT_EQ("", Destroy(&BehaviourOf(*owner), 0.0f));
    EXPECT_FALSE(BehaviourOf(*owner).GetEnabled());
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "EndFrame"));
    EXPECT_EQ(owner->QueryComponent<Behaviour>(), nullptr);
    // The delay of 5 has not run out after this one EndFrame, so the first object is still there.
    EXPECT_NE(LookupObjectByInstanceID(later->GetInstanceID()), nullptr);
}

TEST_F(ObjectBindingTest, DestroyOutsidePlayIsReportedAndDoesNothing)
{
    // Gives only the first line of the report; the full text of both lines is compared below.
    ExpectReport expected("Destroy may not be called from edit mode! Use DestroyImmediate instead.");
    Velta::GameObject* kept = Make("Kept");
    EditMode editMode;
    SetGameObjectUtilityInterface(&editMode);
    ScriptingReportCapture capture;
    // The outcome is kept and checked only after the interface is reset. A failing ASSERT returns
    // from the test at once, which would leave the engine pointing at the local editMode.
    std::string outcome = Destroy(kept, 0.0f);
    SetGameObjectUtilityInterface(nullptr);

    ASSERT_EQ("", outcome);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].message,
              "Destroy may not be called from edit mode! Use DestroyImmediate instead.\n"
              "Also think twice if you really want to destroy something in edit mode. Since this will destroy objects permanently.");
    EXPECT_EQ(capture.reports[0].mode, 1u);
    EXPECT_EQ(capture.reports[0].file, "Runtime/Scripting/ScriptingUtility");
    EXPECT_TRUE(BehaviourOf(*kept).GetEnabled());
    // Running EndFrame shows that the refused request was not queued for later either.
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "EndFrame"));
    EXPECT_NE(LookupObjectByInstanceID(kept->GetInstanceID()), nullptr);
}

TEST_F(ObjectBindingTest, InstantiatePlacesTheCloneAtThePosition)
{
    Velta::GameObject* source = Make("Source");
    float x = 1.0f, y = 2.0f, z = 3.0f;
    void* arguments[] = { ObjectToScriptingObject(source), &x, &y, &z };
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "InstantiateAt", arguments));
    Velta::GameObject* clone = ManagedReferenceTo<Velta::GameObject>(LastManagedResult());
    ASSERT_NE(clone, nullptr);
    // The clone was made by managed code and not by Make, so it has to be recorded here for
    // TearDown to destroy it.
    m_Created.push_back(clone->GetInstanceID());
    EXPECT_STREQ(clone->GetName(), "Source(Clone)");
    const Vector3f position = clone->QueryComponent<Transform>()->GetPosition();
    // 1, 2 and 3 are exact in a float, so comparing without a tolerance is sound.
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
}

TEST_F(ObjectBindingTest, AWrapperWithOnlyTheInstanceIDOfALiveObjectWorks)
{
    Velta::GameObject* target = Make("ByID");
    // mono_object_new runs no constructor and zeroes the fields, so the wrapper starts with
    // neither an instance ID nor a native pointer.
    MonoObject* wrapper = mono_object_new(mono_domain_get(), EngineClass("Object"));
    GetScriptingObjectFields(wrapper).instanceID = target->GetInstanceID();
    void* arguments[] = { wrapper };
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "NameOf", arguments));
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(LastManagedResult())), "ByID");
    EXPECT_EQ(GetScriptingObjectFields(wrapper).nativeObject, nullptr) << "the lookup does not link";

    // The wrapper still carries the same ID, but that now finds nothing, so the same call raises
    // instead of returning a name.
    DestroyObjectImmediate(target);
    EXPECT_EQ("System.NullReferenceException: ", RunManagedMethod("ObjectTests", "NameOf", arguments));
}

TEST_F(ObjectBindingTest, FindObjectOfTypeGivesTheFirstSceneObjectInInstanceIDOrderOrNull)
{
    ExpectReport expected("FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is String.");
    // Exists only as the competing match that the search must not return.
    Make("First");
    // Run-time instance IDs count down: the later object comes first in instance-ID order.
    Velta::GameObject* second = Make("Second");
    void* arguments[] = { TypeObjectOf(EngineClass("Behaviour")) };
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "FindFirst", arguments));
    EXPECT_EQ(ManagedReferenceToObject(LastManagedResult()), &BehaviourOf(*second));

    // No object made here has a Camera, and the result must then be a null reference and not a
    // wrapper that merely compares as null.
    void* none[] = { TypeObjectOf(EngineClass("Camera")) };
    ASSERT_EQ("", RunManagedMethod("ObjectTests", "FindFirst", none));
    EXPECT_EQ(LastManagedResult(), nullptr);

    ScriptingReportCapture capture;
    EXPECT_EQ("", RunManagedMethod("ObjectTests", "FindObjectOfTypeWithBadTypesThrowsAfterTheReport"));
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].message, "FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is String.");
}
