// Sampling: the enabled states are evaluated at their wrapped times, blended by layer and
// weight into the bound properties, additive states added on top, and the top-most animated
// transforms told once. Components' after-load steps can run script code, so they come after
// every write of a sample, with the component's guard checked between them.
#include "Runtime/Animation/AnimationLocal.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Material.h"

using namespace AnimationSampler;

namespace
{
// Turns the states' curves into property values in a fixed sequence. SampleInternal first brings
// the bindings and the state order up to date, then runs BlendFast when the blending states fit
// the fixed-size cache and BlendGeneral when they may not. Both take per-state weights from
// ComputeWeights. ApplyAdditiveStates then works on the transforms as the blend left them, and
// change messages and after-load calls follow. The passes share m_Bindings, whose curve index also
// indexes each state's GetCurves() array, and after-load targets are kept as instance IDs because
// script code may destroy the objects.
const int kPhysicsChangedBit = 16;

void WriteFloat(const BoundCurve& bound, float value)
{
    if (bound.kind == kBindBool)
    {
        // Blended values are rarely exact, so anything within 0.001 of zero counts as false:
        // 0.0005 gives 0, while 0.3 and -1 give 1.
        const uint8_t flag = (value > 0.001f || value < -0.001f) ? 1 : 0;
        if (bound.field != nullptr)
        {
            // A script field is set through its managed instance; without one the write is
            // dropped.
            if (MonoObject* instance = static_cast<MonoBehaviour*>(bound.targetObject)->GetInstance())
                mono_field_set_value(instance, bound.field, const_cast<uint8_t*>(&flag));
        }
        else
            memcpy(reinterpret_cast<char*>(bound.targetObject) + bound.byteOffset, &flag, 1);
        return;
    }
    if (bound.field != nullptr)
    {
        if (MonoObject* instance = static_cast<MonoBehaviour*>(bound.targetObject)->GetInstance())
            mono_field_set_value(instance, bound.field, &value);
    }
    else
        memcpy(reinterpret_cast<char*>(bound.targetObject) + bound.byteOffset, &value, sizeof(float));
}

// The renderer's own instance of the material, when the renderer has that many materials.
void WriteMaterial(const BoundCurve& bound, float value)
{
    Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
    // The slot count is checked at each write because the renderer may have lost materials since
    // the binding was made.
    if (bound.materialIndex >= renderer.GetMaterialCount())
        return;
    // Sampling is the animation system's own use of the instance, not a script's in edit mode.
    Velta::Material* material = renderer.GetInstantiatedMaterial(bound.materialIndex, true);
    if (material == nullptr)
        return;
    FastPropertyName name;
    name.index = bound.propertyName;
    switch (bound.kind)
    {
        case kBindMaterialFloat: material->SetFloat(name, value); break;
        case kBindMaterialColor: material->SetColorIndexed(name, bound.component, value); break;
        case kBindMaterialTextureRotation: material->SetTextureRotation(name, value); break;
        case kBindMaterialTextureScaleOffset: material->SetTextureScaleOffsetIndexed(name, bound.component, value); break;
    }
}

float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// Gives 0 rather than a huge factor for sums at or below the epsilon, so an empty total leaves
// weights at 0 instead of infinity or NaN.
float Inverse(float x) { return x > kWeightEpsilon ? 1.0f / x : 0.0f; }

// The final weights of one binding (see the layer rules): w[i] for state i, 0 when it does not
// contribute. The group index moves on when a contributing state's layer differs from the
// layer of the contributing state before it.
template<class Contributes>
void ComputeWeights(AnimationState* const* states, int count, Contributes contributes, Animation::Bindings& scratch)
{
    // The scratch vectors are reused between bindings, so all three are reset here. The extra slot
    // in sums keeps sums[0] valid when count is 0, as the loop over groups runs at least once.
    scratch.weights.assign((size_t)count, 0.0f);
    scratch.groups.assign((size_t)count, 0);
    scratch.sums.assign((size_t)count + 1, 0.0f);
    int group = 0;
    int previousLayer = count > 0 ? states[0]->GetLayer() : 0;
    for (int i = 0; i < count; i++)
    {
        if (!contributes(i))
            continue;
        // Relies on the states being sorted by layer, so that equal layers are adjacent. If the
        // first state does not contribute, group 0 may stay empty; its sum of 0 then leaves the
        // whole remaining share to the next group.
        if (states[i]->GetLayer() != previousLayer)
            group++;
        previousLayer = states[i]->GetLayer();
        scratch.sums[(size_t)group] += states[i]->GetWeight();
        scratch.groups[(size_t)i] = group;
        scratch.weights[(size_t)i] = states[i]->GetWeight();
    }
    // Higher layers take their share first and the rest passes down. With weight 0.25 on the upper
    // layer and 1 on the lower, the factors are 1 and 0.75 and the weights become 0.25 and 0.75.
    // Two states of weight 1 on one layer sum to 2, so each gets 0.5, and the negative remainder
    // is set to 0, which shuts out lower layers.
    float remaining = 1;
    for (int g = 0; g <= group; g++)
    {
        const float sum = scratch.sums[(size_t)g];
        scratch.sums[(size_t)g] = remaining * Inverse(std::max(sum, 1.0f));
        remaining = remaining - remaining * sum;
        if (!(remaining > 0))
            remaining = 0;
    }
    float total = 0;
    for (int i = 0; i < count; i++)
    {
        scratch.weights[(size_t)i] *= scratch.sums[(size_t)scratch.groups[(size_t)i]];
        total += scratch.weights[(size_t)i];
    }
    // Scales the weights to a total of 1, so a lone state of weight 0.5 still applies its full
    // value instead of shrinking the property towards zero.
    const float normalize = Inverse(total);
    for (int i = 0; i < count; i++)
        scratch.weights[(size_t)i] *= normalize;
}

// Notes the target objects of float and bool writes, for their after-load step, once per run
// of bindings with the same target.
void NoteAwakeTarget(const BoundCurve& bound, std::vector<int32_t>& awake)
{
    // Only these two kinds are written straight into an object's fields; the transform and
    // material kinds go through setters and need no after-load step here.
    if (bound.kind != kBindFloat && bound.kind != kBindBool)
        return;
    const int32_t id = bound.targetObject->GetInstanceID();
    // Only neighbours are compared: targets A, A, B, A give the list A, B, A.
    if (awake.empty() || awake.back() != id)
        awake.push_back(id);
}

bool StateSamples(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon;
}

// Higher layers come first, which is the order ComputeWeights needs to hand the share downwards.
// Within a layer the greater name comes first.
bool SortsBefore(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName() > b->GetName();
}
}

namespace
{
// One state's sample added into a binding's sum, the quaternion turned to the sum's side first.
// One state's sample added into a binding's sum, the quaternion turned to the sum's side first.
inline void AddRotation(Quaternionf& rotation, const void* curve, float time, float weight)
{
    const Quaternionf q = static_cast<const AnimationCurveQuat*>(curve)->EvaluateClamp(time);
    // q and -q are the same rotation but would cancel in a sum. With the sum at (0, 0, 0, 0.5),
    // adding (0, 0, 0, -1) at weight 0.5 has a negative dot product, so the weight flips and the
    // sum becomes (0, 0, 0, 1). The first sample meets a zero sum, whose dot product is 0, and
    // keeps its sign. The result is not of unit length, so callers normalize before writing.
    const float w = Dot(rotation, q) < 0 ? -weight : weight;
    rotation = Quaternionf(rotation.x + q.x * w, rotation.y + q.y * w, rotation.z + q.z * w, rotation.w + q.w * w);
}

inline void AddVector(Vector3f& vector, const void* curve, float time, float weight)
{
    vector = vector + static_cast<const AnimationCurveVec3*>(curve)->EvaluateClamp(time) * weight;
}
}

namespace AnimationSampler
{
// The bound kind alone decides what the untyped curve pointer is cast to, so the curve must come
// from the same binding index as bound.
void Blender::Add(AnimationState::Curve curve, float time, float weight)
{
    any = true;
    switch (CurveTypeOfKind(bound.kind))
    {
    case kQuaternionCurveType: AddRotation(rotation, curve, time, weight); break;
    case kVector3CurveType: AddVector(vector, curve, time, weight); break;
    case kFloatCurveType: value += static_cast<const AnimationCurve*>(curve)->EvaluateClamp(time) * weight; break;
    }
}

// Call only after at least one Add, or the property is overwritten with the zero starting sum. The
// transform setters used here are the silent ones; SampleInternal sends the change messages once
// all writes are done.
void Blender::Write() const
{
    switch (bound.kind)
    {
    case kBindRotation: bound.transform->SetLocalRotationSilently(NormalizeSafe(rotation)); break;
    case kBindPosition: bound.transform->SetLocalPositionSilently(vector); break;
    case kBindScale:
        bound.transform->SetLocalScaleSilently(vector);
        bound.transform->RecalculateScaleKind();
        break;
    default:
        if (IsMaterialKind(bound.kind))
            WriteMaterial(bound, value);
        else
            WriteFloat(bound, value);
        break;
    }
}

void AwakeTargets(const std::vector<int32_t>& awake, bool& destroyed)
{
    for (int32_t id : awake)
    {
        // Tested before each step, since the previous one may have destroyed the component whose
        // sample this is. IDs are looked up one at a time for the same reason: an earlier step may
        // have removed a later target.
        if (destroyed)
            return;
        if (Object* object = LookupObjectByInstanceID(id))
            object->AwakeAfterLoad(kAwakeFromCreation);
    }
}
}

// ---- Sampling

bool Animation::FillActiveStateCache()
{
    Bindings& bindings = *m_Bindings;
    int count = 0;
    for (AnimationState* state : m_States)
    {
        // The masks have one bit per cached state, so 32 is the limit. Once the cache is full, any
        // further state, even a disabled one, sends the sample to BlendGeneral, and the partly
        // refreshed cache is not used.
        if (count == kMaxCachedStates)
            return false;
        if (StateSamples(*state) && state->GetBlendMode() == AnimationState::kBlend)
            bindings.cache[count++] = state;
    }
    bindings.cacheCount = count;
    // The masks depend only on which states are cached, in what order, and on which curves they
    // have, not on weights or times. They are kept while the same pointers stand in the same
    // order; a maskCount of -1 matches no count and forces a rebuild.
    const bool same = bindings.maskCount == count && std::equal(bindings.cache, bindings.cache + count, bindings.maskStates);
    if (same)
        return true;
    bindings.maskCount = count;
    std::copy(bindings.cache, bindings.cache + count, bindings.maskStates);
    for (size_t b = 0; b < bindings.curves.size(); b++)
    {
        uint32_t mask = 0;
        for (int i = 0; i < count; i++)
            if (bindings.cache[i]->GetCurves() != nullptr && bindings.cache[i]->GetCurves()[b] != nullptr)
                mask |= 1u << i;
        // Bit i is set when cached state i has a curve for binding b: curves in states 0 and 2
        // give binary 101. The masks vector must already have a slot for each binding.
        bindings.masks[b] = mask;
    }
    return true;
}

// The cached states' curve arrays and times are read once per sample rather than once per
// binding, and rotations and positions, nearly every binding of a skeleton, are summed and
// written without the general blender's dispatch: the same arithmetic in the same order.
void Animation::BlendFast(std::vector<int32_t>& awake)
{
    Bindings& bindings = *m_Bindings;
    const int count = bindings.cacheCount;
    AnimationState::Curve* curves[kMaxCachedStates];
    float times[kMaxCachedStates];
    for (int i = 0; i < count; i++)
    {
        curves[i] = bindings.cache[i]->GetCurves();
        times[i] = bindings.cache[i]->GetWrappedTime();
    }
    // Weights depend on the mask and on the states' current weights, so they are shared by
    // neighbouring bindings with equal masks but not between samples. Zero masks are skipped
    // before the comparison, so starting from 0 makes the first binding used compute them.
    uint32_t previousMask = 0;
    for (size_t b = 0; b < bindings.curves.size(); b++)
    {
        const uint32_t mask = bindings.masks[b];
        if (mask == 0)
            continue;
        if (mask != previousMask)
            ComputeWeights(bindings.cache, count, [mask](int i) { return (mask & (1u << i)) != 0; }, bindings);
        previousMask = mask;
        const float* weights = bindings.weights.data();
        const BoundCurve& bound = bindings.curves[b];
        // The set bits of the mask in increasing order: the states in cache order.
        switch (bound.kind)
        {
        case kBindRotation:
        {
            Quaternionf rotation(0, 0, 0, 0);
            // Clearing the lowest set bit each round visits only contributing states: binary 101
            // yields index 0, then 100 yields index 2.
            for (uint32_t m = mask; m != 0; m &= m - 1)
            {
                const int i = __builtin_ctz(m);
                AddRotation(rotation, curves[i][b], times[i], weights[i]);
            }
            bound.transform->SetLocalRotationSilently(NormalizeSafe(rotation));
            break;
        }
        case kBindPosition:
        {
            Vector3f vector(0, 0, 0);
            for (uint32_t m = mask; m != 0; m &= m - 1)
            {
                const int i = __builtin_ctz(m);
                AddVector(vector, curves[i][b], times[i], weights[i]);
            }
            bound.transform->SetLocalPositionSilently(vector);
            break;
        }
        default:
        {
            // Scale, float, bool and material bindings take this path, and NoteAwakeTarget picks
            // out those that need an after-load step.
            Blender blender{bound};
            for (uint32_t m = mask; m != 0; m &= m - 1)
            {
                const int i = __builtin_ctz(m);
                blender.Add(curves[i][b], times[i], weights[i]);
            }
            blender.Write();
            NoteAwakeTarget(bound, awake);
            break;
        }
        }
    }
}

void Animation::BlendGeneral(std::vector<int32_t>& awake)
{
    Bindings& bindings = *m_Bindings;
    AnimationState* const* states = m_States.data();
    const int count = (int)m_States.size();
    for (size_t b = 0; b < bindings.curves.size(); b++)
    {
        ComputeWeights(states, count, [&](int i) {
            const AnimationState& state = *states[i];
            return StateSamples(state) && state.GetCurves() != nullptr && state.GetCurves()[b] != nullptr && state.GetBlendMode() == AnimationState::kBlend;
        }, bindings);
        Blender blender{bindings.curves[b]};
        // A weight of 0 means the state has no usable curve here or that higher layers took the
        // whole share. If nothing is added, the property keeps its current value.
        for (int i = 0; i < count; i++)
            if (bindings.weights[(size_t)i] > kWeightEpsilon)
                blender.Add(states[i]->GetCurves()[b], states[i]->GetWrappedTime(), bindings.weights[(size_t)i]);
        if (!blender.any)
            continue;
        blender.Write();
        NoteAwakeTarget(bindings.curves[b], awake);
    }
}

void Animation::ApplyAdditiveStates()
{
    Bindings& bindings = *m_Bindings;
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == AnimationState::kAdditive && StateSamples(*state) && state->GetCurves() != nullptr)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t b = 0; b < bindings.curves.size(); b++)
    {
        const BoundCurve& bound = bindings.curves[b];
        // Bindings without a transform take no additive contribution. The code below treats every
        // kind but rotation and position as scale, so transform must be set for those three kinds
        // only.
        if (bound.transform == nullptr)
            continue;
        bool any = false;
        if (bound.kind == kBindRotation)
        {
            Quaternionf r = bound.transform->GetLocalRotation();
            for (AnimationState* state : additive)
                if (const AnimationCurveQuat* curve = static_cast<const AnimationCurveQuat*>(state->GetCurves()[b]))
                {
                    // The change since the first key, not the pose itself, is applied: the
                    // conjugate of a unit quaternion is its inverse, so at the first key d is the
                    // identity and r stays as it was. Weights are clamped to 1 and not normalized
                    // between states, so several additive states stack in m_States order.
                    const Quaternionf d = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamp(state->GetWrappedTime());
                    r = r * Lerp(Quaternionf(0, 0, 0, 1), d, Clamp01(state->GetWeight()));
                    any = true;
                }
            if (any)
                bound.transform->SetLocalRotationSilently(NormalizeSafe(r));
            continue;
        }
        Vector3f v = bound.kind == kBindPosition ? bound.transform->GetLocalPosition() : bound.transform->GetLocalScale();
        for (AnimationState* state : additive)
            if (const AnimationCurveVec3* curve = static_cast<const AnimationCurveVec3*>(state->GetCurves()[b]))
            {
                // With a first key of 2, a current value of 5 and weight 0.5, this adds 1.5; a
                // weight of 3 is clamped and adds 3.
                v = v + (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * Clamp01(state->GetWeight());
                any = true;
            }
        if (!any)
            continue;
        if (bound.kind == kBindPosition)
            bound.transform->SetLocalPositionSilently(v);
        else
        {
            bound.transform->SetLocalScaleSilently(v);
            bound.transform->RecalculateScaleKind();
        }
    }
}

void Animation::SampleInternal()
{
    if (m_Bindings != nullptr && !(m_DirtyFlags & kBindingsDirty))
    {
        const uint64_t removals = GetInstanceIDMapRemovalCount();
        // An unchanged removal count proves that no target has gone since the last check, so the
        // per-target lookups are skipped. Comparing pointers as well as IDs also catches an ID
        // that now leads to a different object.
        if (removals != m_Bindings->targetsLiveAt)
        {
            for (const auto& target : m_Bindings->targets)
                if (LookupObjectByInstanceID(target.first) != target.second)
                {
                    m_DirtyFlags |= kBindingsDirty;
                    break;
                }
            if (!(m_DirtyFlags & kBindingsDirty))
                m_Bindings->targetsLiveAt = removals;
        }
    }
    if (m_DirtyFlags & kBindingsDirty)
        RebuildBindings();
    if (m_DirtyFlags & kLayersDirty)
    {
        std::stable_sort(m_States.begin(), m_States.end(), &SortsBefore);
        m_DirtyFlags &= ~kLayersDirty;
        // Cache slots and mask bits follow the order of m_States, which the sort has just changed.
        ResetActiveStateCache();
    }
    if (m_Bindings == nullptr || m_Bindings->curves.empty())
        return;

    std::vector<int32_t> awake;
    const bool cached = FillActiveStateCache();
    // With no blending state cached neither blend runs, but additive states are still applied
    // below.
    if (cached && m_Bindings->cacheCount > 0)
        BlendFast(awake);
    else if (!cached)
        BlendGeneral(awake);
    ApplyAdditiveStates();

    // Sent after both the blend and the additive pass, so receivers see final values.
    const int mask = m_AnimatedChannels | (m_AnimatePhysics ? kPhysicsChangedBit : 0);
    for (Transform* transform : m_AffectedTransforms)
        transform->SendTransformChanged(mask);

    if (awake.empty())
        return;
    bool destroyed = false;
    // Sampling can be nested inside script code run by an outer caller, so the previous guard is
    // remembered and this call's flag takes its place.
    bool* outer = m_DestroyedGuard;
    m_DestroyedGuard = &destroyed;
    AwakeTargets(awake, destroyed);
    if (destroyed)
    {
        // The component is gone, so no member may be touched, not even to restore the guard. The
        // outer flag is a separate variable reached through the saved local pointer, and raising
        // it tells the outer caller to stop too.
        if (outer != nullptr)
            *outer = true;
        return;
    }
    m_DestroyedGuard = outer;
}
