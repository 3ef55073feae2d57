#pragma once
// The animation clip asset: rotation, position, scale and float curves by path, and events.
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LinkedList.h"

class MonoScript;
class CompressedAnimationCurve;

// A rotation curve of the transform found by path below the animated object. m_Hash is the
// animation component's binding cache: copied with the record, never stored.
struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    int m_Hash = 0;
    DECLARE_SERIALIZE(QuaternionCurve)
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    int m_Hash = 0;
    DECLARE_SERIALIZE(Vector3Curve)
};

// A curve driving the property attribute of the component classID (script when a script).
struct FloatCurve
{
    std::string path;
    std::string attribute;
    int classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    int m_Hash = 0;
    DECLARE_SERIALIZE(FloatCurve)
};

class AnimationClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AnimationClip, NamedObject, 74)
public:
    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<AnimationEvent> Events;
    typedef std::vector<CompressedAnimationCurve> CompressedCurves;
    // The states playing the clip link themselves in here.
    typedef List<AnimationState> AnimationStateList;
    // Told after loading (with the clip) and on destruction (with null) about the clip's states.
    typedef void (*DidModifyClipCallback)(AnimationClip* clip, AnimationStateList& states);
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual int GetRuntimeMemoryBytes() const override { return (int)sizeof(AnimationClip); }
    DECLARE_OBJECT_SERIALIZE()

    // (start, end) of the timeline over every curve's keys and the events; (0, 1) when empty.
    std::pair<float, float> GetRange();
    // Forgets the cached range; for code that changes curves or events.
    void InvalidateRange();

    // One compressed record per rotation curve, in order; reports negative first key times once.
    void CompressRotationCurves(CompressedCurves& compressed);
    // False when a record's stored vectors do not fit each other (its curve is then left empty).
    bool DecompressRotationCurves(const CompressedCurves& compressed);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    AnimationStateList& GetAnimationStates() { return m_AnimationStates; }
    bool HasEvents() const { return !m_Events.empty(); }
    size_t GetEventCount() const { return m_Events.size(); }
    const AnimationEvent& GetLastEvent() const { return m_Events.back(); }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

protected:
    virtual ~AnimationClip() override;

private:
    AnimationStateList m_AnimationStates;
    float m_SampleRate = 60;
    bool m_Compressed = false;
    int m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};
