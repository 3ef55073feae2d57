// An animation clip's stored form, as a level or asset file holds it: read and woken, then
// played as the game plays its clips. An Animation component on a hierarchy made from the clip's
// own curve paths (as the model that carries the clip has them) plays it, and the animation
// manager's frames sample it before its start, inside it, at its end and past it, blended with a
// second state of the same clip; the clip's rotation curves are compressed and decompressed as
// the content build and the loader do.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"

namespace
{
AnimationWorld* g_World = nullptr;
// A hierarchy deeper or wider than this is not made (its paths still bind, to nothing).
constexpr size_t kMostNodes = 48;

// The node at the path below root ("a/b/c"), made with its missing parents.
void MakePath(Velta::GameObject& root, const std::string& path, std::vector<int32_t>& made)
{
    Transform* at = GetTransformOf(root);
    size_t begin = 0;
    while (begin < path.size() && made.size() < kMostNodes && at != nullptr)
    {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(begin, end - begin);
        Transform* child = nullptr;
        for (int i = 0; i < at->GetChildrenCount(); i++)
            if (Transform* c = at->GetChild(i); c != nullptr && name == c->GetName())
                child = c;
        if (child == nullptr)
        {
            Velta::GameObject* node = CreateGameObject(name.c_str(), "Transform", nullptr);
            made.push_back(node->GetInstanceID());
            child = GetTransformOf(*node);
            child->SetParent(at);
        }
        at = child;
        begin = end + 1;
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    g_World = new AnimationWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationClip& clip = *static_cast<AnimationClip*>(FuzzSupport::ReadStoredObject(AnimationClip::GetClassIDStatic(), data, size));
    AnimationClip::CompressedCurves compressed;
    clip.CompressRotationCurves(compressed);
    clip.DecompressRotationCurves(compressed);
    const std::pair<float, float> range = clip.GetRange();

    std::vector<int32_t> made;
    Velta::GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    made.push_back(root->GetInstanceID());
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        MakePath(*root, curve.path, made);
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        MakePath(*root, curve.path, made);
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        MakePath(*root, curve.path, made);
    for (const FloatCurve& curve : clip.GetFloatCurves())
        MakePath(*root, curve.path, made);

    Animation& animation = g_World->Animated(*root, {&clip});
    const std::string name = clip.GetName();
    animation.Play(name, 0);
    animation.CrossFade(name, 0.25f, 0);
    const double times[] = {-1.0, (double)range.first, (double)(range.first + range.second) * 0.5, (double)range.second,
                            (double)range.second + 3.5};
    for (double t : times)
        g_World->UpdateAt(t);
    animation.Sample();
    animation.Stop();

    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (Object* object = LookupObjectByInstanceID(*it))
            DestroyObjectImmediate(object);
    DestroySingleObject(&clip);
    g_World->UpdateAt(0.0);
    return 0;
}
