// The curve algorithms shared by the three value types: evaluation, wrap modes, keys and
// tangents.
#include "Runtime/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Evaluation and editing of keyframed curves. Every value type is handled as its float
// components, so the three instances share one body and give exactly the per-component results
// of the float curve. Evaluation is logically const but fills the mutable caches: the segment
// used last is kept as a cubic, and a miss searches at most three neighbours of the cached index
// before a binary search. Edits of keys or modes empty both caches.
//
// NaN times: every comparison with NaN fails, so a search ends at the first segment (never at
// index -1) and the result is NaN; nothing loops or reads outside the keys.

namespace
{
// Turns a time into a value by finding the segment that holds it, building a cubic from that
// segment's two keys and evaluating it. Evaluate applies the infinity modes and keeps its cubic in
// m_Cache, EvaluateClamp has m_ClampCache to itself, and EvaluateWithoutCache blends the keys
// directly. The searches rely on keys sorted by time: AddKey keeps that order, while Assign takes
// the keys as they come. A slope of +infinity marks a stepped segment, which holds its left value
// up to the next key.
const float kInfinity = std::numeric_limits<float>::infinity();
// Segments narrower than this evaluate as this wide.
const float kMinSegmentWidth = 0.0001f;
// MoveKey keeps the old time when the new one lands this close to a neighbour.
const float kMoveKeySnap = 1e-5f;
// A clamp segment before the first key starts this long before the evaluated time.
const float kPreClampCacheLength = 1000.0f;

// Views a value as kCount consecutive floats. For vectors and quaternions the pointer starts at x,
// so the remaining components have to follow it in memory without gaps. A count of 4 also serves
// as the test for a quaternion.
template<class T> struct Components;
template<> struct Components<float>
{
    static constexpr int kCount = 1;
    static float* Of(float& v) { return &v; }
    static const float* Of(const float& v) { return &v; }
};
template<> struct Components<Vector3f>
{
    static constexpr int kCount = 3;
    static float* Of(Vector3f& v) { return &v.x; }
    static const float* Of(const Vector3f& v) { return &v.x; }
};
template<> struct Components<Quaternionf>
{
    static constexpr int kCount = 4;
    static float* Of(Quaternionf& v) { return &v.x; }
    static const float* Of(const Quaternionf& v) { return &v.x; }
};

template<class T> T Zero()
{
    // The components are written one by one, so nothing depends on T's default constructor
    // clearing them.
    T value;
    float* c = Components<T>::Of(value);
    for (int i = 0; i < Components<T>::kCount; i++)
        c[i] = 0.0f;
    return value;
}

// Any component of either slope at +infinity: the quaternion is stepped as a whole.
template<class T> bool AnyStepped(const T& outSlope, const T& inSlope)
{
    const float* o = Components<T>::Of(outSlope);
    const float* n = Components<T>::Of(inSlope);
    for (int i = 0; i < Components<T>::kCount; i++)
        if (o[i] == kInfinity || n[i] == kInfinity)
            return true;
    return false;
}
}

int WrapModeToInternal(int scriptMode)
{
    if (scriptMode == kWrapModeLoop)
        return kInternalRepeat;
    if (scriptMode == kWrapModePingPong)
        return kInternalPingPong;
    return kInternalClamp;
}

int InternalToWrapMode(int internalMode)
{
    if (internalMode == kInternalRepeat)
        return kWrapModeLoop;
    if (internalMode == kInternalPingPong)
        return kWrapModePingPong;
    // The conversion does not round trip for every script mode: Once (1) is stored as clamp (2)
    // and comes back as ClampForever (8). Unknown stored modes read as 8 too.
    return kWrapModeClampForever;
}

float Repeat(float t, float length)
{
    // floor rounds down, so negative times wrap upwards: t = -0.5 with length 2 gives -0.5 - 2 *
    // -1 = 1.5. A length of 0 gives NaN.
    return t - length * std::floor(t / length);
}

float PingPong(float t, float length)
{
    // One full period is there and back, hence twice the length. With length 2, t = 3 repeats to 3
    // and gives 2 - |3 - 2| = 1, on the way back.
    const float repeated = Repeat(t, length + length);
    return length - std::fabs(repeated - length);
}

float HermiteInterpolate(float t, float p0, float m0, float m1, float p1)
{
    // a and d weight the end values and add up to 1; b and c weight the slopes, which must already
    // be multiplied by the segment's width because t runs from 0 to 1. At t = 0.5 the weights are
    // a = d = 0.5, b = 0.125 and c = -0.125.
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float b = t3 - 2.0f * t2 + t;
    const float c = t3 - t2;
    const float d = 3.0f * t2 - 2.0f * t3;
    float result = b * m0;
    result += a * p0;
    result += c * m1;
    result += d * p1;
    return result;
}

float SafeDivide(float a, float b)
{
    // The test is on the magnitude, so small negative divisors give 0 as well, and so does a NaN
    // divisor, for which the comparison fails.
    return std::fabs(b) > 1e-5f ? a / b : 0.0f;
}

template<class T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(Zero<T>()), outSlope(Zero<T>())
{
}

template<class T>
AnimationCurveTpl<T>::Cache::Cache() : index(0), time(kInfinity), timeEnd(0.0f)
{
    for (T& c : coeff)
        c = Zero<T>();
}

template<class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    // timeEnd may still be +infinity from a clamp segment. Even a time of +infinity misses then,
    // because a hit also needs time < timeEnd.
    time = kInfinity;
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_Curve(kMemAnimation), m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp)
{
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
T AnimationCurveTpl<T>::EvaluateCubic(const Cache& cache, float time) const
{
    // The cubic is written relative to the segment's start, which keeps s small on long timelines
    // and lets a shifted cache.time move the whole segment. With coefficients (0, 0, 2, 1) and
    // cache.time 3, time 3.5 gives s = 0.5 and the value 2.
    const float s = time - cache.time;
    T result;
    float* r = Components<T>::Of(result);
    const float* a = Components<T>::Of(cache.coeff[0]);
    const float* b = Components<T>::Of(cache.coeff[1]);
    const float* c = Components<T>::Of(cache.coeff[2]);
    const float* d = Components<T>::Of(cache.coeff[3]);
    for (int i = 0; i < Components<T>::kCount; i++)
    {
        float v = a[i] * s;
        v += b[i];
        v *= s;
        v += c[i];
        v *= s;
        v += d[i];
        r[i] = v;
    }
    return result;
}

template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float time, float timeEnd, const T& value) const
{
    // The index is left alone, so it still serves as a search hint once time returns to the keys.
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Zero<T>();
    cache.coeff[3] = value;
}

template<class T>
std::pair<int, int> AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time) const
{
    const int n = GetKeyCount();
    const int i = cache.index;
    // The hint is only trusted inside the keys: code that resized the keys may not have
    // emptied the caches.
    if (i >= 0 && i < n)
    {
        // Going forward, the first j whose next key lies after time is the segment. With keys at
        // 0, 1, 2, 3, 4 and index 0, time 2.5 fails against keys 1 and 2 and returns (2, 3); time
        // 3.5 is one step too far and goes to the binary search.
        if (m_Curve[(size_t)i].time < time)
        {
            for (int j = i; j < i + 3; j++)
                if (j + 1 < n && time < m_Curve[(size_t)j + 1].time)
                    return std::make_pair(j, std::min(j + 1, n - 1));
        }
        else
        {
            for (int j = i; j > i - 3; j--)
                if (j >= 0 && time >= m_Curve[(size_t)j].time)
                    return std::make_pair(j, std::min(j + 1, n - 1));
        }
    }

    // The loop leaves first at the number of keys not later than time, so a time exactly on a key
    // starts the segment to its right. At or after the last key first is n, and both returned
    // indices are the last key.
    int first = 0;
    int count = n;
    while (count > 0)
    {
        const int half = count / 2;
        const int middle = first + half;
        if (time >= m_Curve[(size_t)middle].time)
        {
            first = middle + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    // A time before the first key (or NaN) still samples the first segment.
    const int lhs = std::max(first - 1, 0);
    return std::make_pair(lhs, std::min(first, n - 1));
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const int n = GetKeyCount();
    // The comparisons are negated as a whole so that NaN is rejected too.
    if (n < 2 || !(m_Curve[0].time < time && time < m_Curve[(size_t)n - 1].time))
        return -1;
    const Keyframe* found = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                             [](const Keyframe& key, float t) { return key.time < t; });
    // lower_bound finds the first key not before time, so a time exactly on an inner key belongs
    // to the segment ending there. With keys 0, 1, 2, time 1 gives 0 here, while
    // FindIndexForSampling gives (1, 2).
    const int index = (int)(found - m_Curve.begin()) - 1;
    return std::max(0, std::min(index, n - 2));
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& left = m_Curve[(size_t)lhs];
    const Keyframe& right = m_Curve[(size_t)rhs];
    cache.index = lhs;
    // Both ends are shifted by the offset while the coefficients below use the unshifted keys, so
    // the same cubic serves any repetition.
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    // Only the divisor is widened, not the cached span. Keys at the same time, or one key used as
    // both ends, then give finite coefficients instead of a division by zero.
    float dx = right.time - left.time;
    if (dx < kMinSegmentWidth)
        dx = kMinSegmentWidth;
    const float inv = 1.0f / (dx * dx);

    // Holding some components of a rotation while others move would mix two rotations, so one
    // stepped component stops all four.
    const bool stepWhole = Components<T>::kCount == 4 && AnyStepped(left.outSlope, right.inSlope);
    float* a = Components<T>::Of(cache.coeff[0]);
    float* b = Components<T>::Of(cache.coeff[1]);
    float* c = Components<T>::Of(cache.coeff[2]);
    float* d = Components<T>::Of(cache.coeff[3]);
    const float* leftValue = Components<T>::Of(left.value);
    const float* rightValue = Components<T>::Of(right.value);
    const float* leftOut = Components<T>::Of(left.outSlope);
    const float* rightIn = Components<T>::Of(right.inSlope);
    for (int k = 0; k < Components<T>::kCount; k++)
    {
        const float dy = rightValue[k] - leftValue[k];
        const float m1 = leftOut[k];
        const float m2 = rightIn[k];
        // The coefficients make the cubic meet both values and both slopes. From 0 to 1 over dx =
        // 1 with zero slopes, a = -2 and b = 3, which gives 0.5 at s = 0.5. From 1 to 5 over dx =
        // 2 with slopes 2, a and b are 0 and a straight line remains.
        a[k] = ((dx * m1 + dx * m2) - dy - dy) * inv / dx;
        b[k] = (dy + dy + dy - dx * m1 - dx * m1 - dx * m2) * inv;
        c[k] = m1;
        d[k] = leftValue[k];
        // An infinite slope has already spoiled the coefficients above with infinities or NaN, so
        // a stepped component replaces all of them with the left value.
        const bool stepped = Components<T>::kCount == 4 ? stepWhole : (m1 == kInfinity || m2 == kInfinity);
        if (stepped)
        {
            a[k] = b[k] = c[k] = 0.0f;
            d[k] = leftValue[k];
        }
    }
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float time) const
{
    // The span is half open, so a time on the right key misses and moves on to the next segment.
    if (m_Cache.time <= time && time < m_Cache.timeEnd)
        return EvaluateCubic(m_Cache, time);
    const int n = GetKeyCount();
    if (n == 0)
        return Zero<T>();
    // A single key has a range of length 0, which Repeat would turn into NaN, so its value is
    // returned before any wrapping.
    if (n == 1)
        return m_Curve[0].value;

    const float first = m_Curve[0].time;
    const float last = m_Curve[(size_t)n - 1].time;
    int mode;
    if (time >= last)
    {
        if (m_PostInfinity == kInternalClamp)
        {
            // The open end makes later finite times past the last key cache hits. The stored value
            // is returned directly because the cubic would multiply 0 by infinity for an infinite
            // time.
            SetConstantCache(m_Cache, last, kInfinity, m_Curve[(size_t)n - 1].value);
            return m_Cache.coeff[3];
        }
        mode = m_PostInfinity;
    }
    else if (time < first)
    {
        if (m_PreInfinity == kInternalClamp)
        {
            // The span ends at the first key, so playback running towards the keys keeps hitting
            // until it reaches them.
            SetConstantCache(m_Cache, time - kPreClampCacheLength, first, m_Curve[0].value);
            return m_Cache.coeff[3];
        }
        mode = m_PreInfinity;
    }
    else
    {
        const std::pair<int, int> segment = FindIndexForSampling(m_Cache, time);
        CalculateCacheData(m_Cache, segment.first, segment.second, 0.0f);
        return EvaluateCubic(m_Cache, time);
    }

    // In the backward half of ping-pong the time runs against the segment, which a shifted cubic
    // cannot express. Unknown stored modes also go this way, and WrapTime treats them as repeat.
    if (mode != kInternalRepeat)
        return EvaluateWithoutCache(time);
    // The segment is cached shifted into the current repetition, so steadily increasing times
    // keep hitting it.
    const float wrapped = first + Repeat(time - first, last - first);
    const std::pair<int, int> segment = FindIndexForSampling(m_Cache, wrapped);
    // With keys at 0 and 2, time 5 wraps to 1 and the offset is 4, so the segment is cached as
    // covering 4 to 6 and time 5 evaluates at s = 1.
    CalculateCacheData(m_Cache, segment.first, segment.second, time - wrapped);
    return EvaluateCubic(m_Cache, time);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float time) const
{
    if (m_ClampCache.time <= time && time < m_ClampCache.timeEnd)
        return EvaluateCubic(m_ClampCache, time);
    const int n = GetKeyCount();
    if (n == 0)
        return Zero<T>();
    // A time exactly on the last key passes both range tests below and reaches the search, which
    // returns that key for both ends; at s = 0 the cubic gives its value.
    const float first = m_Curve[0].time;
    const float last = m_Curve[(size_t)n - 1].time;
    if (time > last)
        SetConstantCache(m_ClampCache, last, kInfinity, m_Curve[(size_t)n - 1].value);
    else if (time < first)
        SetConstantCache(m_ClampCache, time - kPreClampCacheLength, first, m_Curve[0].value);
    else
    {
        const std::pair<int, int> segment = FindIndexForSampling(m_ClampCache, time);
        CalculateCacheData(m_ClampCache, segment.first, segment.second, 0.0f);
    }
    return EvaluateCubic(m_ClampCache, time);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return time;
    // Times on the first or last key count as inside and are returned unchanged, so under repeat
    // the last key's own time is not wrapped back to the first.
    const float first = m_Curve[0].time;
    const float last = m_Curve[(size_t)n - 1].time;
    int mode;
    float bound;
    if (time < first)
    {
        mode = m_PreInfinity;
        bound = first;
    }
    else if (time > last)
    {
        mode = m_PostInfinity;
        bound = last;
    }
    else
        return time;

    if (mode == kInternalClamp)
        return bound;
    if (mode == kInternalPingPong)
        return first + PingPong(time - first, last - first);
    return first + Repeat(time - first, last - first);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float time) const
{
    if (GetKeyCount() == 0)
        return Zero<T>();
    const float t = WrapTime(time);
    const std::pair<int, int> segment = FindIndexForSampling(m_Cache, t);
    const Keyframe& left = m_Curve[(size_t)segment.first];
    const Keyframe& right = m_Curve[(size_t)segment.second];
    const float dx = right.time - left.time;

    T result;
    float* r = Components<T>::Of(result);
    const float* leftValue = Components<T>::Of(left.value);
    const float* rightValue = Components<T>::Of(right.value);
    const float* leftOut = Components<T>::Of(left.outSlope);
    const float* rightIn = Components<T>::Of(right.inSlope);
    for (int k = 0; k < Components<T>::kCount; k++)
    {
        float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
        // dx is 0 when both indices name the same key or two keys share a time. s and the slopes
        // then stay 0 and the left value results, even for a single key whose wrapped time is NaN.
        if (dx != 0.0f)
        {
            s = (t - left.time) / dx;
            m0 = dx * leftOut[k];
            m1 = dx * rightIn[k];
        }
        r[k] = HermiteInterpolate(s, leftValue[k], m0, m1, rightValue[k]);
        // This comes after the interpolation because an infinite slope makes that result unusable;
        // the held left value overwrites it.
        if (leftOut[k] == kInfinity || rightIn[k] == kInfinity)
            r[k] = leftValue[k];
    }
    return result;
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    // The caches are emptied before the duplicate test, so a refused key costs a new search but
    // changes no key.
    InvalidateCache();
    Keyframe* found = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                       [](const Keyframe& k, float t) { return k.time < t; });
    if (found != m_Curve.end() && found->time == key.time)
        return -1;
    const size_t index = (size_t)(found - m_Curve.begin());
    // A full array grows to exactly the new count.
    if (m_Curve.size() == m_Curve.capacity() && !m_Curve.reserve(m_Curve.size() + 1))
        return -1;
    // The position is taken again from index because the reserve may have moved the storage, which
    // would leave found pointing into the old block.
    m_Curve.insert(m_Curve.begin() + index, key);
    return (int)index;
}

template<class T>
int AnimationCurveTpl<T>::AddKey(float time, const T& value)
{
    const int index = AddKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    // The neighbours' slopes depend on the keys next to them, so they are computed anew too,
    // replacing slopes set by hand. A key inserted at index 1 changes the slopes of keys 0, 1 and
    // 2.
    if (index > 0)
        SmoothTangents(index - 1, 0.0f);
    SmoothTangents(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothTangents(index + 1, 0.0f);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKey(int first, int end)
{
    InvalidateCache();
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + end);
}

template<class T>
int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key)
{
    // The old time is read before the key is erased. The key goes first so that it does not count
    // as its own neighbour in the closeness test.
    const float oldTime = m_Curve[(size_t)index].time;
    RemoveKey(index, index + 1);

    Keyframe moved = key;
    const int n = GetKeyCount();
    const int b = FindIndex(key.time);
    // A time outside the remaining keys skips the test. Inside, moving the key at 2 among 0, 1, 2,
    // 3 to 1.000005 lands within 1e-5 of key 1, so the new value and slopes are stored at time 2.
    if (b >= 0)
    {
        auto near = [&](int k) { return std::fabs(key.time - m_Curve[(size_t)k].time) < kMoveKeySnap; };
        if ((b > 0 && near(b - 1)) || near(std::min(b, n - 1)) || (b + 1 < n && near(std::min(b + 1, n - 1))) || near(n - 1))
            moved.time = oldTime;
    }
    return AddKey(moved);
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    // The keys are taken as given, neither sorted nor checked for equal times, so the caller
    // supplies them in ascending order.
    m_Curve.assign(first, last);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
{
    InvalidateCache();
    const int n = GetKeyCount();
    // A lone key has no neighbour to take a slope from and keeps the slopes it has.
    if (n < 2)
        return;
    const size_t i = (size_t)index;
    // The pointer of a missing neighbour stays null; the branches for the end keys below do not
    // read it.
    const float* v[3] = {nullptr, Components<T>::Of(m_Curve[i].value), nullptr};
    if (index > 0)
        v[0] = Components<T>::Of(m_Curve[i - 1].value);
    if (index + 1 < n)
        v[2] = Components<T>::Of(m_Curve[i + 1].value);

    T slope;
    float* out = Components<T>::Of(slope);
    for (int k = 0; k < Components<T>::kCount; k++)
    {
        // The end keys divide safely as well: keys of equal time (kept by script SetKeys) would
        // otherwise give an infinite slope, which reads as a stepped key, or NaN.
        if (index == 0)
            out[k] = SafeDivide(v[2][k] - v[1][k], m_Curve[1].time - m_Curve[0].time);
        else if (index == n - 1)
            out[k] = SafeDivide(v[1][k] - v[0][k], m_Curve[i].time - m_Curve[i - 1].time);
        else
        {
            const float before = SafeDivide(v[1][k] - v[0][k], m_Curve[i].time - m_Curve[i - 1].time);
            const float after = SafeDivide(v[2][k] - v[1][k], m_Curve[i + 1].time - m_Curve[i].time);
            // The two factors add up to 1. Weight 0 averages the sides, so slopes 2 and 4 give 3;
            // weight 1 takes only the slope before, and -1 only the one after.
            out[k] = before * ((weight + 1.0f) * 0.5f) + after * ((1.0f - weight) * 0.5f);
        }
    }
    // Equal slopes on both sides make the curve pass smoothly through the key and also end any
    // stepping that the key's own slopes caused.
    m_Curve[i].inSlope = slope;
    m_Curve[i].outSlope = slope;
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The inverted range is neutral when ranges are merged by minimum and maximum: merged with (0,
    // 2) it leaves (0, 2).
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int scriptMode)
{
    m_PreInfinity = WrapModeToInternal(scriptMode);
    // A span cached outside the keys under the old mode would otherwise keep answering for times
    // that the new mode treats differently.
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int scriptMode)
{
    m_PostInfinity = WrapModeToInternal(scriptMode);
    InvalidateCache();
}

// The method bodies are visible only here and the header declares these instances extern, so a
// further value type needs its own Components specialisation and a pair of instantiations in this
// list.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
