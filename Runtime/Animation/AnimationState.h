#pragma once
// The animation state: one clip's playback inside an Animation component.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

class AnimationClip;
class Animation;
class Transform;

// The playback record of one clip inside one Animation component: time, speed, weight, layer,
// wrap and blend mode, fade, and a cursor over the clip's events. Not an engine object: the
// component owns its states and deletes them. Main thread only.
//
// Event handlers run script code inside UpdateAnimationState; they may set the time, the speed
// or the enabled flag, and they may destroy the clip or the component (and so this state). The
// walk re-reads what may change after every event and ends at once when the state went away.
class AnimationState
{
public:
    // Bits of m_Flags.
    enum
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kAutoCleanup = 1 << 3,
        kOwnsCurves = 1 << 4,
        kAutoFadeOutStarted = 1 << 5,
        kDeletePending = 1 << 6,
        kClipHasEvents = 1 << 7
    };
    // Bit 0 of m_Flags2, and the event-cursor states held in its bits 1 and 2.
    enum
    {
        kIsClone = 1 << 0,
        kCursorMask = 6,
        kCursorValid = 0,
        kCursorSeek = 2,
        kCursorNoEventLeft = 4,
        kCursorHeld = 6
    };
    // Bits of m_DirtyMask.
    enum
    {
        kRebuildBindings = 1 << 0,
        kRebuildStateOrder = 1 << 1
    };
    enum
    {
        kBlend = 0,
        kAdditive = 1
    };

    // One curve pointer per binding index of the owning component, or null.
    typedef const void* Curve;
    typedef std::map<PPtr<Transform>, bool> MixingTransforms;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    void SetTime(float time);
    void SetWrapMode(int mode);
    void SetSpeed(float speed);
    // Enabling a disabled state restarts its clock at the time manager's current time.
    void SetEnabled(bool enabled);
    void Stop();
    void SetupFade(float targetWeight, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetAutoFadeOutLength(float length) { m_FadeOutLength = length; }

    // Advances the state to globalTime, walking the events passed on the way. True when the
    // state stopped in this update. The state may be destroyed by an event handler; the caller
    // checks the component's own guard before touching it again.
    bool UpdateAnimationState(double globalTime, Animation& animation);
    bool UpdateFading(float deltaTime);
    bool UpdateFadingStep(float deltaTime, bool force);

    // The form in which a state that stopped during an update is sampled one last time.
    void BeginStopSample();
    void EndStopSample();

    void AllocateCurves(int count);
    void ReleaseCurves();
    void ShareCurves(const AnimationState& from);
    Curve* GetCurves() const { return m_Curves; }

    // The time mapped into the clip range by the wrap mode.
    static float WrapTime(float time, std::pair<float, float> range, int wrapMode);

    // The clip-modified callback: with a clip its states fetch its range again, with null they
    // forget it (and the list is emptied).
    static void OnClipModified(AnimationClip* clip, List<AnimationState>& states);

    // Readers and the setters the component uses without logic.
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool GetAutoCleanup() const { return (m_Flags & kAutoCleanup) != 0; }
    void SetAutoCleanup() { m_Flags |= kAutoCleanup; }
    bool IsDeletePending() const { return (m_Flags & kDeletePending) != 0; }
    void SetDeletePending() { m_Flags |= kDeletePending; }
    bool IsClone() const { return (m_Flags2 & kIsClone) != 0; }
    bool HasEvents() const { return (m_Flags & kClipHasEvents) != 0; }
    int GetCursorState() const { return m_Flags2 & kCursorMask; }
    int GetEventIndex() const { return m_EventIndex; }

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetWrappedTime() const { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    float GetSpeed() const { return m_Speed; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    int GetWrapMode() const { return m_WrapMode; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    std::pair<float, float> GetClipRange() const { return m_ClipRange; }
    // The clip's stop time: the length scripts read.
    float GetLength() const { return m_ClipRange.second; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirty(int mask) { m_DirtyMask |= mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    MixingTransforms& GetMixingTransforms() { return m_MixingTransforms; }

    // The script runtime's handle on the managed wrapper (0 while none exists).
    uint32_t GetScriptHandle() const { return m_ScriptHandle; }
    void SetScriptHandle(uint32_t handle) { m_ScriptHandle = handle; }

private:
    void UpdateStopTime();
    bool FireEvents(float endTime, bool forward, double timeBase, float origin, bool mirrored, Animation& animation);
    void SetCursorState(int state) { m_Flags2 = (uint8_t)((m_Flags2 & ~kCursorMask) | state); }
    void AdvanceTime(float step, Animation& animation, bool& alive);

    uint32_t m_ScriptHandle = 0;
    Curve* m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int32_t m_Layer = 0;
    float m_Speed = 1;
    float m_SyncedSpeed = 1;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_TargetWeight = 0;
    uint8_t m_Flags = 0;
    uint8_t m_Flags2 = 0;
    int32_t m_EventIndex = -1;
    int32_t m_DirtyMask = kRebuildBindings | kRebuildStateOrder;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = kBlend;
    float m_FadeSpeed = 0;
    float m_StopSampleTime = 0;
    float m_SavedWeight = 0;
    std::pair<float, float> m_ClipRange{0.0f, 1.0f};
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipUserNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
    // Set while an event walk runs: the destructor raises the flag it points to.
    bool* m_DestroyedDuringWalk = nullptr;
};
