// One animation manager pass per frame over 50 hierarchies of 30 bones, every bone's rotation
// and position animated, against a bare loop that evaluates the same curves at the same times
// and writes the same transforms directly. First one playing state, then two cross-fading
// states with an additive one on top.
#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Measures what the animation manager costs over a hand-written loop that samples the same curves.
// Scene builds the managers, three looping clips and the bone trees, and runs one update before
// any timing starts. The timed loops step the clock through Advance, then either call the
// manager's Update or sample the clips directly. The direct loops find a bone's curve by index
// alone, so paths, curves and bones must keep one order.
const int kHierarchies = 50;
const int kBones = 30;
const int kKeys = 8;
const float kClipLength = 2.0f;
const double kFrame = 1.0 / 60.0;

// The phase shifts the sine and sets the z position, so the three clips hold different values at
// the same key times. Curve b of both lists belongs to paths[b], which the bare loops rely on.
AnimationClip* MakeClip(const char* name, const std::vector<std::string>& paths, float phase)
{
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetWrapMode(kWrapModeLoop);
    for (size_t b = 0; b < paths.size(); b++)
    {
        QuaternionCurve rotation;
        Vector3Curve position;
        rotation.path = position.path = paths[b];
        for (int k = 0; k < kKeys; k++)
        {
            // Dividing by kKeys - 1 puts the last key exactly on the clip's end: k = 0 gives 0, k
            // = 7 gives 2.0 seconds.
            const float t = kClipLength * (float)k / (float)(kKeys - 1);
            const float angle = std::sin(t * 3.0f + phase + (float)b) * 0.5f;
            KeyframeTpl<Quaternionf> q;
            q.time = t;
            q.value = NormalizeSafe(Quaternionf(std::sin(angle), 0.1f * (float)k, 0, std::cos(angle)));
            q.inSlope = q.outSlope = Quaternionf(0.1f, 0, 0, 0);
            rotation.curve.AddKey(q);
            KeyframeTpl<Vector3f> p;
            p.time = t;
            p.value = Vector3f(angle, (float)b, phase);
            p.inSlope = p.outSlope = Vector3f(0.2f, 0, 0);
            position.curve.AddKey(p);
        }
        clip->GetRotationCurves().push_back(rotation);
        clip->GetPositionCurves().push_back(position);
    }
    clip->AwakeAfterLoad(kAwakeFromCreation);
    return clip;
}

struct Scene
{
    TimeManager* time;
    AnimationManager* manager;
    std::vector<Velta::GameObject*> roots;
    // bones[h][b] is bone b + 1 of hierarchy h, without the root, in the order of paths and of the
    // clips' curves.
    std::vector<std::vector<Transform*>> bones;
    std::vector<Animation*> animations;
    std::vector<std::string> paths;
    AnimationClip* clips[3];
    // Half of the 1000 second fade that AddHierarchy starts at time 0, so the first update lands
    // midway through it. 600 further frames add only 10 seconds, one hundredth of the fade.
    double now = 500.0;

    explicit Scene(bool blended)
    {
        time = static_cast<TimeManager*>(ProduceObject(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        manager = static_cast<AnimationManager*>(ProduceObject(AnimationManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kTimeManagerSlot, time);
        SetManagerInContext(kAnimationManagerSlot, manager);
        time->SetTime(0.0);
        // Bone i hangs below bone (i - 1) / 2; paths are relative to the root.
        for (int i = 1; i < kBones; i++)
        {
            const int parent = (i - 1) / 2;
            const std::string name = "b" + std::to_string(i);
            // paths starts at bone 1, hence the - 1, and a child of the root has no prefix. Bone 5
            // has parent 2, so it takes paths[1], "b2", and becomes "b2/b5".
            paths.push_back(parent == 0 ? name : paths[(size_t)parent - 1] + "/" + name);
        }
        clips[0] = MakeClip("A", paths, 0.0f);
        clips[1] = MakeClip("B", paths, 1.0f);
        clips[2] = MakeClip("C", paths, 2.0f);
        for (int h = 0; h < kHierarchies; h++)
            AddHierarchy(blended);
        time->SetTime(now);
        manager->Update();
    }
    ~Scene()
    {
        // The roots go first, while the clips their animations refer to and both managers still
        // exist.
        for (Velta::GameObject* root : roots)
            DestroyObjectImmediate(root);
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
        SetManagerInContext(kAnimationManagerSlot, nullptr);
        SetManagerInContext(kTimeManagerSlot, nullptr);
        DestroySingleObject(manager);
        DestroySingleObject(time);
    }

    void AddHierarchy(bool blended)
    {
        std::vector<Transform*> transforms;
        for (int i = 0; i < kBones; i++)
        {
            const std::string name = i == 0 ? "root" : "b" + std::to_string(i);
            Velta::GameObject* go = CreateGameObject(name.c_str(), "Transform", nullptr);
            Transform* t = GetTransformOf(*go);
            // The same (i - 1) / 2 rule and names as in the constructor; if they differed, the
            // clips' paths would not lead to these bones.
            if (i > 0)
                t->SetParent(transforms[(size_t)(i - 1) / 2]);
            transforms.push_back(t);
        }
        roots.push_back(transforms[0]->GetGameObjectPtr());
        // The root has no curves. Dropping it moves bone 1 to index 0, in line with paths[0]; it
        // has to be stored in roots first.
        transforms.erase(transforms.begin());
        bones.push_back(transforms);
        Animation* animation = static_cast<Animation*>(AddComponent(*roots.back(), Animation::GetClassIDStatic(), nullptr, nullptr));
        animation->SetPlayAutomatically(false);
        animation->SetClips({PPtr<AnimationClip>(clips[0]), PPtr<AnimationClip>(clips[1]), PPtr<AnimationClip>(clips[2])});
        animation->Play("A", 0);
        if (blended)
        {
            // A fade this long keeps both weights near one half for the whole run.
            animation->CrossFade("B", 1000.0f, 0);
            AnimationState* additive = animation->GetState("C");
            additive->SetLayer(1);
            additive->SetBlendMode(AnimationState::kAdditive);
            additive->SetDirty(AnimationState::kRebuildStateOrder);
            animation->Play("C", 0);
        }
        animations.push_back(animation);
    }

    void Advance()
    {
        now += kFrame;
        time->SetTime(now);
    }
};

void BM_AnimationManagerOneState(benchmark::State& state)
{
    Scene scene(false);
    for (auto _ : state)
    {
        scene.Advance();
        scene.manager->Update();
    }
    // Counts animated bones: 50 hierarchies of 29, as the root is not animated, make 1450 per
    // frame.
    state.SetItemsProcessed(state.iterations() * kHierarchies * (kBones - 1));
}

// The same curves evaluated at the same times and written straight into the transforms.
void BM_BareLoopOneState(benchmark::State& state)
{
    Scene scene(false);
    AnimationClip& clip = *scene.clips[0];
    // The hierarchies are set up alike, so the first one's state gives the time for the lot. From
    // here t runs in step with the scene's clock, though the manager is no longer updated.
    double t = scene.animations[0]->GetState("A")->GetTime();
    for (auto _ : state)
    {
        scene.Advance();
        t += kFrame;
        const float wrapped = AnimationState::WrapTime((float)t, clip.GetRange(), kWrapModeLoop);
        for (size_t h = 0; h < scene.bones.size(); h++)
        {
            for (size_t b = 0; b < scene.bones[h].size(); b++)
            {
                Transform* bone = scene.bones[h][b];
                bone->SetLocalRotationSilently(NormalizeSafe(clip.GetRotationCurves()[b].curve.EvaluateClamp(wrapped)));
                bone->SetLocalPositionSilently(clip.GetPositionCurves()[b].curve.EvaluateClamp(wrapped));
            }
            // The silent setters leave the notification to this one call per hierarchy. Bone 1
            // hangs directly under the root, so its parent is the root.
            scene.bones[h][0]->GetParent()->SendTransformChanged(kPositionChanged | kRotationChanged);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHierarchies * (kBones - 1));
}

void BM_AnimationManagerCrossFadeAndAdditive(benchmark::State& state)
{
    Scene scene(true);
    for (auto _ : state)
    {
        scene.Advance();
        scene.manager->Update();
    }
    state.SetItemsProcessed(state.iterations() * kHierarchies * (kBones - 1));
}

void BM_BareLoopCrossFadeAndAdditive(benchmark::State& state)
{
    Scene scene(true);
    AnimationClip& a = *scene.clips[0];
    AnimationClip& b = *scene.clips[1];
    AnimationClip& c = *scene.clips[2];
    // Read once, as nothing in the timed loop updates the states. Dividing by the sum makes the
    // two shares add up to one: weights 1 and 0.5 would give 2/3 and 1/3.
    const float wa = scene.animations[0]->GetState("A")->GetWeight();
    const float wb = scene.animations[0]->GetState("B")->GetWeight();
    const float sum = wa + wb;
    double t = scene.animations[0]->GetState("A")->GetTime();
    for (auto _ : state)
    {
        scene.Advance();
        t += kFrame;
        // A's wrapped time is used for B and C too, which works because MakeClip gives the three
        // clips the same length.
        const float wrapped = AnimationState::WrapTime((float)t, a.GetRange(), kWrapModeLoop);
        for (size_t h = 0; h < scene.bones.size(); h++)
        {
            for (size_t i = 0; i < scene.bones[h].size(); i++)
            {
                Transform* bone = scene.bones[h][i];
                const Quaternionf qa = a.GetRotationCurves()[i].curve.EvaluateClamp(wrapped);
                Quaternionf qb = b.GetRotationCurves()[i].curve.EvaluateClamp(wrapped);
                // q and -q are the same rotation, but not in a weighted sum: with equal shares, qa
                // and qb = -qa would cancel to zero. Flipping the sign keeps the blend on the
                // shorter way.
                if (Dot(qa, qb) < 0)
                    qb = -qb;
                Quaternionf r = NormalizeSafe(qa * (wa / sum) + qb * (wb / sum));
                const AnimationCurveQuat& additive = c.GetRotationCurves()[i].curve;
                // The additive clip adds its rotation since its first key. At that key the product
                // is the identity and r stays as it was; the Lerp factor 1 applies the offset in
                // full.
                r = NormalizeSafe(r * Lerp(Quaternionf(0, 0, 0, 1), Conjugate(additive.GetKey(0).value) * additive.EvaluateClamp(wrapped), 1.0f));
                bone->SetLocalRotationSilently(r);
                const AnimationCurveVec3& additivePosition = c.GetPositionCurves()[i].curve;
                // The offset from C's first key is added on top. C's y and z are constant over
                // time and cancel out, so it moves only x, while A and B at equal shares give z =
                // 0.5.
                const Vector3f p = a.GetPositionCurves()[i].curve.EvaluateClamp(wrapped) * (wa / sum) +
                                   b.GetPositionCurves()[i].curve.EvaluateClamp(wrapped) * (wb / sum) +
                                   (additivePosition.EvaluateClamp(wrapped) - additivePosition.GetKey(0).value);
                bone->SetLocalPositionSilently(p);
            }
            scene.bones[h][0]->GetParent()->SendTransformChanged(kPositionChanged | kRotationChanged);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHierarchies * (kBones - 1));
}
}

BENCHMARK(BM_AnimationManagerOneState);
BENCHMARK(BM_BareLoopOneState);
BENCHMARK(BM_AnimationManagerCrossFadeAndAdditive);
BENCHMARK(BM_BareLoopCrossFadeAndAdditive);

// Each iteration is one frame, so the time column is the time per frame.
int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_AnimationManagerOneState", "BM_BareLoopOneState");
    reporter.AddRatio("BM_AnimationManagerCrossFadeAndAdditive", "BM_BareLoopCrossFadeAndAdditive");
    return RunEngineBenchmarks(argc, argv, true, &reporter);
}
