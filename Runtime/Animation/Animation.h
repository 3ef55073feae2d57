#pragma once
// The Animation component, which plays and blends clips on a transform hierarchy, and what
// its culling asks of the renderers.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;
class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

// What animation culling needs of the renderers and the scene: each renderer's culling user and
// visibility, and the scene's list of components culled by bounds. The renderer subsystem
// installs its answers; the default keeps culling users itself and sees nothing visible. A
// component culled by bounds is linked into the current level's Scene, which tells it whether
// a camera sees its bounds.
class AnimationCullingInterface
{
public:
    virtual ~AnimationCullingInterface() {}
    virtual Animation* GetCullingUser(Renderer& renderer);
    virtual void SetCullingUser(Renderer& renderer, Animation* user);
    virtual bool IsVisibleInScene(Renderer&) { return false; }
    virtual void AddToSceneCulling(Animation& animation);
    virtual void RemoveFromSceneCulling(Animation& animation);
};
AnimationCullingInterface& GetAnimationCullingInterface();
void SetAnimationCullingInterface(AnimationCullingInterface* implementation);

// The component that plays animation clips on its game object and the objects below it. It
// owns one AnimationState per clip of its list, plus clones for queued plays, and the binding
// tables that tie the clips' curves to the animated properties. Main thread only.
//
// Script code runs inside UpdateAnimation (animation events) and may play, stop or queue states
// of this component, disable it or destroy it; the update walks its states by index and ends
// at once when the component went away.
class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<AnimationState*> AnimationStates;
    typedef std::vector<PPtr<AnimationClip>> Animations;

    // Play modes; the queue compares with kStopAll, the cross-fade tests its bit.
    enum { kStopSameLayer = 0, kPlayQueuedDeprecated = 1, kStopAll = 4 };
    // Queue modes.
    enum { kCompleteOthers = 0, kPlayNow = 2 };
    // Culling types.
    enum { kCulling_AlwaysAnimate = 0, kCulling_BasedOnRenderers = 1, kCulling_BasedOnClipBounds = 2, kCulling_BasedOnUserBounds = 3 };
    // Bits of the dirty flags, as in the states' masks.
    enum { kBindingsDirty = 1, kLayersDirty = 2 };

    Animation(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void Deactivate(int operation) override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;
    virtual int GetRuntimeMemoryBytes() const override { return (int)sizeof(Animation); }

    void BuildAnimationStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateWithClip(AnimationClip* clip);
    bool HasState(AnimationState* state) const;
    AnimationStates& GetStates() { return m_States; }

    void Play(AnimationState& state, int playMode);
    // False when no state has the name (reported).
    bool Play(const std::string& name, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueued);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    bool PlayDefault(int playMode);
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    size_t GetQueuedCount() const { return m_Queue.size(); }

    // Samples the enabled states at their current times without advancing them.
    void Sample();
    // One update at the animation time t: states advance, the queue runs, the states are sampled.
    void UpdateAnimation(double time);

    // Culling.
    void SetVisible(bool visible);
    void CheckRendererVisibility();
    void RemoveCullingRenderer(Renderer& renderer);
    AABB GetWorldCullingBounds();
    bool GetVisible() const { return m_Visible; }
    // By reference: a renderer destroyed before it left the list resolves to nothing.
    const std::vector<PPtr<Renderer>>& GetCullingRenderers() const { return m_CullingRenderers; }

    void ClearBindings();
    // The top-most animated transforms and the channels bound on them (known after a sample).
    const std::vector<Transform*>& GetAffectedTransforms() const { return m_AffectedTransforms; }
    int GetAnimatedChannels() const { return m_AnimatedChannels; }
    bool IsInManagerList() const { return m_ManagerNode.IsInList(); }
    ListNode<Animation>& GetManagerNode() { return m_ManagerNode; }

    // Serialized settings.
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    const Animations& GetClips() const { return m_Animations; }
    void SetClips(const Animations& clips) { m_Animations = clips; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool physics) { m_AnimatePhysics = physics; }
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type) { m_CullingType = type; }
    const AABB& GetUserAABB() const { return m_UserAABB; }
    void SetUserAABB(const AABB& box) { m_UserAABB = box; }

    // The binding tables of the sampler, opaque outside it.
    struct Bindings;

protected:
    virtual ~Animation() override;

private:
    struct QueuedAnimation
    {
        int mode;
        float fadeTime;
        AnimationState* state;
    };
    typedef std::vector<QueuedAnimation> AnimationQueue;

    AnimationState* CloneAnimationState(AnimationState& state);
    void UpdateQueuedAnimations(bool& needsSample);
    void SetupRendererCulling();
    void ClearCullingRenderers();
    void RecomputeClipBounds();
    void DestroyDeletePendingState(size_t index);
    bool SampleNeeded();
    void SampleInternal();
    void RebuildBindings();
    void DestroyBindings();
    void ResetActiveStateCache();
    void CollectAffectedTransforms(Transform& transform, const std::vector<Transform*>& marked, int depth);
    bool FillActiveStateCache();
    void BlendFast(std::vector<int32_t>& awake);
    void BlendGeneral(std::vector<int32_t>& awake);
    void ApplyAdditiveStates();
    // Raised by the destructor while an update or sample runs.
    bool* m_DestroyedGuard = nullptr;

    int m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int m_CullingType = kCulling_AlwaysAnimate;
    std::vector<Transform*> m_AffectedTransforms;
    int m_AnimatedChannels = 0;
    std::vector<PPtr<Renderer>> m_CullingRenderers;
    Bindings* m_Bindings = nullptr;
    AnimationStates m_States;
    int m_DirtyFlags = 0;
    ListNode<Animation> m_ManagerNode;
    PPtr<AnimationClip> m_Animation;
    Animations m_Animations;
    AnimationQueue m_Queue;
    AABB m_ClipBounds;
    AABB m_UserAABB;
    bool m_InSceneCulling = false;
    int m_UpdateDepth = 0;
};

// Empties the process-wide cache of type trees the bindings are checked against.
void ClearAnimationBindingCache();

// Samples one clip at time t straight onto the game object and the objects below it.
void SampleAnimation(Velta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
