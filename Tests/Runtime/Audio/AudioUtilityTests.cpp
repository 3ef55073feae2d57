// The class-checked casts and the component lookup behind the scripts' audio and rigidbody
// properties; the components are fakes reporting the class IDs of the cases.
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
class AudioUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectEngineInitialized(); }
    void TearDown() override
    {
        for (Object* object : m_Owned)
            DestroySingleObject(object);
    }
    FakeComponent* NewComponent(int32_t classID)
    {
        FakeComponent* component = FakeComponent::Create(classID, "c");
        m_Owned.push_back(component);
        return component;
    }
    std::vector<Object*> m_Owned;
};
}

TEST_F(AudioUtilityTest, CastsTestTheClass)
{
    ObjectScope objects;
    Object* behaviour = objects.Produce(114);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(CastToMonoBehaviour(behaviour), static_cast<MonoBehaviour*>(behaviour));
    EXPECT_EQ(CastToAudioFilter(behaviour), nullptr);
    // Components of other classes (a Behaviour, an AudioSource, a Transform).
    for (int32_t classID : {8, 82, 4})
    {
        FakeComponent* component = NewComponent(classID);
        EXPECT_EQ(CastToMonoBehaviour(component), nullptr) << classID;
        // None of these derives from AudioFilter.
        EXPECT_EQ(CastToAudioFilter(component), nullptr) << classID;
    }
    EXPECT_EQ(CastToMonoBehaviour(nullptr), nullptr);
    EXPECT_EQ(CastToAudioFilter(nullptr), nullptr);
}

TEST_F(AudioUtilityTest, GetComponentOfClassFindsTheFirstDerivedComponent)
{
    ObjectScope objects;
    Velta::GameObject* go = static_cast<Velta::GameObject*>(objects.Produce(1));
    go->Reset();
    FakeComponent* transform = NewComponent(4);
    FakeComponent* source = NewComponent(82);
    FakeComponent* second = NewComponent(82);
    go->AddComponentInternal(transform);
    go->AddComponentInternal(source);
    go->AddComponentInternal(second);
    EXPECT_EQ(GetComponentOfClass(*go, 82), source);
    EXPECT_EQ(GetComponentOfClass(*go, 8), source) << "an AudioSource is a Behaviour";
    EXPECT_EQ(GetComponentOfClass(*go, 54), nullptr);
    EXPECT_EQ(GetComponentOfClass(*go, 20), nullptr);
}
