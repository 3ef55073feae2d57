#pragma once
// Keyframed curves: piecewise cubic Hermite segments between keys, with a rule for times before
// the first and after the last key. One template over the value type (float, Vector3f,
// Quaternionf); the three share layout, serialized form, caches and algorithms.
//
// Evaluation writes the curve's caches, so a curve is evaluated by one thread at a time.
#include <utility>
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

// Stored infinity modes.
enum
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2
};

// Script and animation-state wrap modes.
enum
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8
};

// Script mode 2 gives repeat, 4 ping-pong, anything else clamp.
int WrapModeToInternal(int scriptMode);
// Repeat gives 2, ping-pong 4, anything else 8.
int InternalToWrapMode(int internalMode);

// t - length * floor(t / length).
float Repeat(float t, float length);
// length - |Repeat(t, 2 length) - length|.
float PingPong(float t, float length);
float HermiteInterpolate(float t, float p0, float m0, float m1, float p1);
// a / b when |b| > 1e-5, else 0.
float SafeDivide(float a, float b);

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    // Both slopes zero.
    KeyframeTpl(float inTime, const T& inValue);

    DECLARE_SERIALIZE(Keyframe)
};

typedef KeyframeTpl<float> Keyframe;
static_assert(sizeof(KeyframeTpl<float>) == 16 && sizeof(KeyframeTpl<Vector3f>) == 40 && sizeof(KeyframeTpl<Quaternionf>) == 52,
              "keyframes are stored in files and shared with scripts in this layout");

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    // The cubic of the segment evaluated last: covers time <= t < timeEnd, value =
    // ((a s + b) s + c) s + d with s = t - time. Empty: index 0, time +infinity, timeEnd 0.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache();
        // Index 0 and time +infinity: no time hits; the other words keep their values.
        void Invalidate();
    };

    AnimationCurveTpl();
    // Copies take both caches and modes; a copy's keys keep the source's label, an assigned
    // curve keeps its own.
    AnimationCurveTpl(const AnimationCurveTpl& other) = default;
    AnimationCurveTpl& operator=(const AnimationCurveTpl& other) = default;

    // Honours both infinity modes; writes m_Cache. No keys give zero.
    T Evaluate(float time) const;
    // Times outside the keys take the end keys' values; writes m_ClampCache. Needs a key.
    T EvaluateClamp(float time) const;
    // Honours the infinity modes without touching m_Cache (the cache index is a search hint).
    T EvaluateWithoutCache(float time) const;
    // A time inside the key range by the infinity modes.
    float WrapTime(float time) const;

    // (left index, right index) of the segment holding time, searched from the cache's index.
    std::pair<int, int> FindIndexForSampling(const Cache& cache, float time) const;
    // -1 unless first key time < time < last key time; else the left index of its segment.
    int FindIndex(float time) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // The index of the new key, or -1 when a key of exactly that time exists.
    int AddKey(const Keyframe& key);
    // A key with zero slopes, then the new key and both neighbours smoothed with weight 0.
    int AddKey(float time, const T& value);
    // The new index, or -1 (the key is then gone).
    int MoveKey(int index, const Keyframe& key);
    // Removes the keys of [first, end).
    void RemoveKey(int first, int end);
    void Assign(const Keyframe* first, const Keyframe* last);
    // Both slopes of key index (not checked) from its neighbours.
    void SmoothTangents(int index, float weight);
    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    // Script wrap modes, stored as infinity modes.
    void SetPreInfinity(int scriptMode);
    void SetPostInfinity(int scriptMode);
    int GetPreInfinity() const { return InternalToWrapMode(m_PreInfinity); }
    int GetPostInfinity() const { return InternalToWrapMode(m_PostInfinity); }
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    // Stored infinity modes as they stand (data from files keeps unknown modes).
    void SetPreInfinityInternal(int mode) { m_PreInfinity = mode; }
    void SetPostInfinityInternal(int mode) { m_PostInfinity = mode; }

    void InvalidateCache();

    int GetKeyCount() const { return (int)m_Curve.size(); }
    Keyframe& GetKey(int index) { return m_Curve[(size_t)index]; }
    const Keyframe& GetKey(int index) const { return m_Curve[(size_t)index]; }
    KeyframeContainer& GetArray() { return m_Curve; }
    const KeyframeContainer& GetArray() const { return m_Curve; }
    // New keys are left uninitialised; the capacity grows to exactly the count. The caller
    // invalidates the caches after writing keys.
    void ResizeUninitialized(int count) { m_Curve.resize_uninitialized((size_t)count); }

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    T EvaluateCubic(const Cache& cache, float time) const;
    void SetConstantCache(Cache& cache, float time, float timeEnd, const T& value) const;
    template<class TransferFunction> void TransferKeys(TransferFunction& transfer);

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

template<class T>
template<class TransferFunction>
void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
    transfer.Transfer(inSlope, "inSlope");
    transfer.Transfer(outSlope, "outSlope");
}
