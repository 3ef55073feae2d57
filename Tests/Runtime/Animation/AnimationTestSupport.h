#pragma once
// Clips, hierarchies and the clocks of the animation tests: clips are built in memory, game
// objects by name, and time advances only when the test says so.
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// A time manager and an animation manager in the manager table while it lives, and everything
// made through it destroyed afterwards.
class AnimationWorld
{
public:
    AnimationWorld()
    {
        EnsureEngineCoreInitialized();
        // What the Animation class installs at start-up (the test programs skip that step).
        AnimationClip::SetDidModifyClipCallback(&AnimationState::OnClipModified);
        m_Time = static_cast<TimeManager*>(ProduceObject(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager = static_cast<AnimationManager*>(ProduceObject(AnimationManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_PreviousTime = GetManagerFromContext(kTimeManagerSlot);
        m_PreviousManager = GetManagerFromContext(kAnimationManagerSlot);
        SetManagerInContext(kTimeManagerSlot, m_Time);
        SetManagerInContext(kAnimationManagerSlot, m_Manager);
        m_Time->SetTime(0);
    }
    ~AnimationWorld()
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
        // The managers the test program had before come back.
        SetManagerInContext(kAnimationManagerSlot, m_PreviousManager);
        SetManagerInContext(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Manager);
        DestroySingleObject(m_Time);
    }
    AnimationWorld(const AnimationWorld&) = delete;
    AnimationWorld& operator=(const AnimationWorld&) = delete;

    TimeManager& Time() { return *m_Time; }
    AnimationManager& Manager() { return *m_Manager; }
    // The frame clock at t, then one manager pass.
    void UpdateAt(double t)
    {
        m_Time->SetTime(t);
        m_Manager->Update();
    }

    // A game object with a Transform, below parent when given.
    Velta::GameObject& Node(const char* name, Velta::GameObject* parent = nullptr)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Created.push_back(gameObject->GetInstanceID());
        if (parent != nullptr)
            GetTransformOf(*gameObject)->SetParent(GetTransformOf(*parent));
        return *gameObject;
    }

    template<class T> T& Add(Velta::GameObject& gameObject)
    {
        std::string error;
        Velta::Component* component = AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error);
        return *static_cast<T*>(component);
    }

    // Destroyed with the world.
    template<class T> T& Keep(T& object)
    {
        m_Created.push_back(object.GetInstanceID());
        return object;
    }

    AnimationClip& Clip(const char* name, int wrapMode = 0)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->SetWrapMode(wrapMode);
        clip->AwakeAfterLoad(kAwakeFromCreation);
        m_Created.push_back(clip->GetInstanceID());
        return *clip;
    }

    // An Animation component on gameObject playing the clips, its first clip the default one.
    Animation& Animated(Velta::GameObject& gameObject, const std::vector<AnimationClip*>& clips, bool playAutomatically = false)
    {
        Animation& animation = Add<Animation>(gameObject);
        Animation::Animations list;
        for (AnimationClip* clip : clips)
            list.push_back(PPtr<AnimationClip>(clip));
        animation.SetClips(list);
        if (!clips.empty())
            animation.SetClip(PPtr<AnimationClip>(clips[0]));
        animation.SetPlayAutomatically(playAutomatically);
        return animation;
    }

private:
    TimeManager* m_Time = nullptr;
    AnimationManager* m_Manager = nullptr;
    GameManager* m_PreviousTime = nullptr;
    GameManager* m_PreviousManager = nullptr;
    std::vector<int32_t> m_Created;
};

// Linear keys: value v0 at t0 to v1 at t1.
inline void AddLinearPosition(AnimationClip& clip, const std::string& path, float t0, const Vector3f& v0, float t1, const Vector3f& v1)
{
    Vector3Curve record;
    record.path = path;
    const Vector3f slope = (v1 - v0) * (1.0f / (t1 - t0));
    KeyframeTpl<Vector3f> a, b;
    a.time = t0; a.value = v0; a.inSlope = slope; a.outSlope = slope;
    b.time = t1; b.value = v1; b.inSlope = slope; b.outSlope = slope;
    record.curve.AddKey(a);
    record.curve.AddKey(b);
    clip.GetPositionCurves().push_back(record);
    clip.InvalidateRange();
}

// Constant rotation q over [t0, t1] (two keys, zero slopes).
inline void AddConstantRotation(AnimationClip& clip, const std::string& path, float t0, float t1, const Quaternionf& q)
{
    QuaternionCurve record;
    record.path = path;
    KeyframeTpl<Quaternionf> a, b;
    a.time = t0; a.value = q; a.inSlope = a.outSlope = Quaternionf(0, 0, 0, 0);
    b = a;
    b.time = t1;
    record.curve.AddKey(a);
    record.curve.AddKey(b);
    clip.GetRotationCurves().push_back(record);
    clip.InvalidateRange();
}

// A float curve of the given keys (linear between them) on attribute of classID.
inline void AddFloatCurve(AnimationClip& clip, const std::string& path, int32_t classID, const std::string& attribute,
                          const std::vector<std::pair<float, float>>& keys)
{
    FloatCurve record;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
    for (size_t i = 0; i < keys.size(); i++)
    {
        float slope = 0;
        if (keys.size() > 1)
        {
            const size_t j = i + 1 < keys.size() ? i : i - 1;
            slope = (keys[j + 1].second - keys[j].second) / (keys[j + 1].first - keys[j].first);
        }
        Keyframe key;
        key.time = keys[i].first; key.value = keys[i].second; key.inSlope = slope; key.outSlope = slope;
        record.curve.AddKey(key);
    }
    clip.GetFloatCurves().push_back(record);
    clip.InvalidateRange();
}

inline AnimationEvent EventAt(float time, const char* functionName)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = functionName;
    return event;
}
