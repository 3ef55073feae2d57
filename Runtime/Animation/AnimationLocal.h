#pragma once
// Shared by the sampler's files (AnimationBinding.cpp binds, AnimationSampling.cpp blends): the
// bound-curve table of a component and the blending of one binding.
#include <cstdint>
#include <utility>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoTypes.h"

namespace AnimationSampler
{
const float kWeightEpsilon = 0.0001f;
const int kMaxCachedStates = 32;

enum BindingKind
{
    kBindFloat = 1,
    kBindRotation = 2,
    kBindPosition = 3,
    kBindScale = 4,
    kBindBool = 5,
    // Properties of a renderer's material instance.
    kBindMaterialFloat = 6,
    kBindMaterialColor = 7,
    kBindMaterialTextureRotation = 8,
    kBindMaterialTextureScaleOffset = 9
};

inline bool IsMaterialKind(int kind) { return kind >= kBindMaterialFloat && kind <= kBindMaterialTextureScaleOffset; }

// Which curve type a binding kind evaluates.
enum CurveType
{
    kFloatCurveType,
    kQuaternionCurveType,
    kVector3CurveType
};

inline CurveType CurveTypeOfKind(int kind)
{
    if (kind == kBindRotation)
        return kQuaternionCurveType;
    if (kind == kBindPosition || kind == kBindScale)
        return kVector3CurveType;
    return kFloatCurveType;
}

// A bound property: the component written to and how.
struct BoundCurve
{
    int kind = 0;
    Object* targetObject = nullptr;
    Transform* transform = nullptr;
    // Kinds 1 and 5 of engine classes: the checked offset of the field inside targetObject.
    int32_t byteOffset = -1;
    int32_t byteSize = 0;
    // Kinds 1 and 5 of scripts.
    MonoClassField* field = nullptr;
    // Material kinds: targetObject is the Renderer; the material is fetched at every sample,
    // since the renderer's slots may change between samples.
    int materialIndex = 0;
    int32_t propertyName = -1;
    int component = 0;
};

// Accumulates the evaluated states of one binding and writes the result.
struct Blender
{
    const BoundCurve& bound;
    Quaternionf rotation = Quaternionf(0, 0, 0, 0);
    Vector3f vector = Vector3f(0, 0, 0);
    float value = 0;
    bool any = false;

    void Add(AnimationState::Curve curve, float time, float weight);
    void Write() const;
};

// Calls the after-load step of each live object of the list, until destroyed is raised.
void AwakeTargets(const std::vector<int32_t>& awake, bool& destroyed);
}

struct Animation::Bindings
{
    std::vector<AnimationSampler::BoundCurve> curves;
    bool observing = false;
    // Each bound target once, with its instance ID. The destruction notification reaches only
    // the first observer of a target, so every sample checks that the targets still live.
    std::vector<std::pair<int32_t, Object*>> targets;
    // The instance-ID map's removal count when the targets were last found live: while it has
    // not changed, they still are, and the check is skipped.
    uint64_t targetsLiveAt = UINT64_MAX;
    // The active-state cache of the fast path and the per-binding masks built for it.
    AnimationState* cache[AnimationSampler::kMaxCachedStates] = {};
    int cacheCount = 0;
    AnimationState* maskStates[AnimationSampler::kMaxCachedStates] = {};
    int maskCount = -1;
    std::vector<uint32_t> masks;
    // Scratch of the weight computation, kept to avoid allocating per sample.
    std::vector<float> weights;
    std::vector<int> groups;
    std::vector<float> sums;
};
