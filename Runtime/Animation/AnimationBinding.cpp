// Binding: each distinct animated property below the component is bound once (path, class,
// attribute, script) to its target, and every state gets the clip curve that drives each
// binding. Fields of engine components are bound only through offsets checked against the type
// tree generated from a live instance of the component's own class (a node of the right type and
// size inside the class); script fields through the script runtime's field access, since the
// collector moves managed objects.
#include "Runtime/Animation/AnimationLocal.h"

#include <algorithm>
#include <map>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

using namespace AnimationSampler;

namespace
{
const int32_t kTransformClassID = 4;
const int32_t kMaterialClassID = 21;
const int32_t kRendererClassID = 25;
const int32_t kMonoBehaviourClassID = 114;
// A one-byte number and a check box both appear as UInt8 in a type tree. This flag tells them
// apart, and a UInt8 node without it stays unbound.
const uint32_t kCheckBoxMetaFlag = 0x100;

// The class's type tree, generated from an instance, by class ID; built on first use.
struct BindingCache
{
    // The map owns its trees. Bindings copy offsets and sizes out of a tree and keep no pointer
    // into it, so clearing the cache leaves existing bindings usable and only costs a rebuild of
    // the trees.
    std::map<int32_t, TypeTree*> trees;
    ~BindingCache() { Clear(); }
    void Clear()
    {
        for (auto& entry : trees)
            delete entry.second;
        trees.clear();
    }
};
BindingCache g_BindingCache;

// Shifts in four bits per character and folds the top four bits back into bits 4 to 7, so the
// result stays below 2^28. "ab" gives 97, then 97 * 16 + 98 = 1650. The cast through signed char
// makes bytes above 127 hash the same whether or not the platform's char is signed.
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        h = (h << 4) + (uint32_t)(int32_t)(signed char)c;
        const uint32_t g = h >> 28;
        h ^= g << 28;
        h ^= g << 4;
    }
    return h;
}

// Zero is kept free because CachedHash reads it as "not computed yet"; 0 and 1 both become 2.
// Different keys may share a hash, which BindingKeySet::Find settles by comparing the full key.
int32_t KeyHash(const std::string& path, const std::string& attribute, int32_t classID)
{
    int32_t hash = (int32_t)(ElfHash(path) ^ ElfHash(attribute) ^ (uint32_t)classID);
    return hash == 0 || hash == 1 ? 2 : hash;
}
}

void ClearAnimationBindingCache() { g_BindingCache.Clear(); }

namespace
{
// The index has two lives. While keys are being inserted it is the key's position in m_Keys;
// RebuildBindings then overwrites it with the position in the bound curves, or -1 for a key that
// did not bind. Grow reads it in the first sense, so nothing may be inserted once renumbering has
// begun. Lookup goes through the table and works in both phases.
struct BindingKey
{
    std::string path;
    int32_t classID;
    std::string attribute;
    MonoScript* script;
    int32_t hash;
    int index;
};

// Open-addressing set of keys; indices in insertion order.
class BindingKeySet
{
public:
    int Insert(const std::string& path, int32_t classID, const std::string& attribute, MonoScript* script, int32_t hash)
    {
        // Keeps the table at most half full, so the probe in Find is sure to meet an empty slot
        // and end. With 64 slots the 32nd key still fits (64 > 64 is false), while the 33rd needs
        // 66 and doubles the table to 128. The slot is searched for afterwards because growing
        // moves every entry.
        if ((m_Keys.size() + 1) * 2 > m_Table.size())
            Grow();
        size_t slot = Find(path, classID, attribute, script, hash);
        if (m_Table[slot] >= 0)
            return m_Table[slot];
        m_Table[slot] = (int)m_Keys.size();
        m_Keys.push_back(BindingKey{path, classID, attribute, script, hash, (int)m_Keys.size()});
        return m_Keys.back().index;
    }
    // The key's entry, or null.
    BindingKey* Lookup(const std::string& path, int32_t classID, const std::string& attribute, MonoScript* script, int32_t hash)
    {
        if (m_Table.empty())
            return nullptr;
        const int at = m_Table[Find(path, classID, attribute, script, hash)];
        return at >= 0 ? &m_Keys[(size_t)at] : nullptr;
    }
    std::vector<BindingKey>& Keys() { return m_Keys; }

private:
    size_t Find(const std::string& path, int32_t classID, const std::string& attribute, MonoScript* script, int32_t hash) const
    {
        // The table starts at 64 and doubles, so its size is a power of two and the mask acts as a
        // modulo.
        const size_t mask = m_Table.size() - 1;
        size_t slot = (size_t)(uint32_t)hash & mask;
        while (true)
        {
            const int at = m_Table[slot];
            if (at < 0)
                return slot;
            const BindingKey& key = m_Keys[(size_t)at];
            // The cheap integer and pointer tests come first, so the strings are compared only
            // when those already agree.
            if (key.hash == hash && key.classID == classID && key.script == script && key.path == path && key.attribute == attribute)
                return slot;
            slot = (slot + 1) & mask;
        }
    }
    void Grow()
    {
        m_Table.assign(m_Table.empty() ? 64 : m_Table.size() * 2, -1);
        const size_t mask = m_Table.size() - 1;
        // The keys are known to be distinct, so each one just takes the first free slot from its
        // hash onward, with no comparison.
        for (const BindingKey& key : m_Keys)
        {
            size_t slot = (size_t)(uint32_t)key.hash & mask;
            while (m_Table[slot] >= 0)
                slot = (slot + 1) & mask;
            m_Table[slot] = key.index;
        }
    }
    std::vector<int> m_Table;
    std::vector<BindingKey> m_Keys;
};

template<class Record> int32_t CachedHash(Record& record, int32_t classID, const std::string& attribute)
{
    // The hash is kept in the curve record, so both passes of RebuildBindings and later rebuilds
    // need not hash the strings again.
    if (record.m_Hash == 0)
        record.m_Hash = KeyHash(record.path, attribute, classID);
    return record.m_Hash;
}

// These names serve twice: as the attribute in the keys of the clip's Transform curves, and as the
// text BindAttribute compares to pick the binding kind.
const std::string kRotationAttribute = "m_LocalRotation";
const std::string kPositionAttribute = "m_LocalPosition";
const std::string kScaleAttribute = "m_LocalScale";

// Visits every curve record of the clip as (record curve, path, class, attribute, script, hash,
// curve type, key count).
template<class Visit> void ForEachClipCurve(AnimationClip& clip, Visit visit)
{
    // Rotation, position and scale records hold only a path, so the Transform class and a fixed
    // attribute name complete their keys. The order of the four loops also sets the order in which
    // RebuildBindings first meets the keys, and with it the numbering of the bindings.
    for (QuaternionCurve& record : clip.GetRotationCurves())
        visit(&record.curve, record.path, kTransformClassID, kRotationAttribute, (MonoScript*)nullptr,
              CachedHash(record, kTransformClassID, kRotationAttribute), kQuaternionCurveType, record.curve.GetKeyCount());
    for (Vector3Curve& record : clip.GetPositionCurves())
        visit(&record.curve, record.path, kTransformClassID, kPositionAttribute, (MonoScript*)nullptr,
              CachedHash(record, kTransformClassID, kPositionAttribute), kVector3CurveType, record.curve.GetKeyCount());
    for (Vector3Curve& record : clip.GetScaleCurves())
        visit(&record.curve, record.path, kTransformClassID, kScaleAttribute, (MonoScript*)nullptr,
              CachedHash(record, kTransformClassID, kScaleAttribute), kVector3CurveType, record.curve.GetKeyCount());
    // Float records name their own class, attribute and script, so they can reach any kind of
    // target that BindAttribute handles.
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        MonoScript* script = record.script;
        visit(&record.curve, record.path, record.classID, record.attribute, script, CachedHash(record, record.classID, record.attribute),
              kFloatCurveType, record.curve.GetKeyCount());
    }
}

// A "float", "bool" or check-box "UInt8" node: its kind, or 0.
int KindOfNode(const TypeTree& node)
{
    // The size is tested along with the type name because the bound value is later handled as
    // exactly that many bytes. Callers take 0 as "cannot be animated".
    if (node.m_Type == "float" && node.m_ByteSize == (SInt32)sizeof(float))
        return kBindFloat;
    if (node.m_Type == "bool" && node.m_ByteSize == 1)
        return kBindBool;
    if (node.m_Type == "UInt8" && node.m_ByteSize == 1 && (node.m_MetaFlag & kCheckBoxMetaFlag) != 0)
        return kBindBool;
    return 0;
}

// Binds a top-level float or bool field of a script instance. The field has to pass twice: as a
// node of the serialized type tree, and as a managed field of a matching type. The cast relies on
// the caller having looked the target up as a MonoBehaviour.
bool BindScriptField(Velta::Component& target, const std::string& attribute, BoundCurve& out)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(target);
    MonoObject* instance = behaviour.GetInstance();
    // Without a managed instance there is no class to search. A dotted name would mean a nested
    // field, which the lookup by plain name below cannot find.
    if (instance == nullptr || attribute.find('.') != std::string::npos)
        return false;
    // Built afresh for each call and not cached: all scripts share one class ID, while their
    // fields differ from script to script.
    TypeTree tree;
    GenerateTypeTree(target, tree, 0);
    const TypeTree* node = FindTypeTreeNodeByPath(tree, attribute);
    const int kind = node != nullptr ? KindOfNode(*node) : 0;
    if (kind == 0)
        return false;
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), attribute.c_str());
    if (field == nullptr)
        return false;
    const int type = mono_type_get_type(mono_field_get_type(field));
    // The managed type must agree with the node's kind, since values are written through the
    // field: a 4-byte float for kBindFloat, a one-byte boolean or unsigned byte for kBindBool.
    const bool matches = kind == kBindFloat ? type == MONO_TYPE_R4 : (type == MONO_TYPE_BOOLEAN || type == MONO_TYPE_U1);
    if (!matches)
        return false;
    out.kind = kind;
    out.field = field;
    out.targetObject = &target;
    return true;
}

bool BindEngineField(Velta::Component& target, const std::string& attribute, BoundCurve& out)
{
    // The target's own class is used, not the class in the key. The target may be of a derived
    // class, and the offsets must come from the tree of the class it really is.
    const int32_t classID = target.GetClassID();
    const ClassRecord* record = FindClassRecord(classID);
    if (record == nullptr)
        return false;
    // A reference to the map's slot, so the tree created below lands in the cache directly. A
    // class seen for the first time gets a null entry here.
    TypeTree*& tree = g_BindingCache.trees[classID];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        GenerateTypeTree(target, *tree, 0);
    }
    const TypeTree* node = FindTypeTreeNodeByPath(*tree, attribute);
    const int kind = node != nullptr ? KindOfNode(*node) : 0;
    // The negative test comes before the casts, which would turn a negative offset into a huge
    // number. The field must end inside the object: with a class size of 64, a 4-byte float at
    // offset 60 passes (64 > 64 is false) and one at 61 is refused.
    if (kind == 0 || node->m_ByteOffset < 0 || (size_t)node->m_ByteOffset + (size_t)node->m_ByteSize > record->size)
        return false;
    out.kind = kind;
    out.byteOffset = node->m_ByteOffset;
    out.byteSize = node->m_ByteSize;
    out.targetObject = &target;
    return true;
}
}

namespace
{
// "[N].property.part" or "property.part" (material 0). The part's first letter picks the colour
// channel, the texture rotation or the texture scale or offset component.
bool BindMaterialProperty(Velta::Component& target, const std::string& attribute, BoundCurve& out)
{
    // The key says Material, but materials are reached through the renderer that uses them, so the
    // target here is the component FindBindingTarget found in its place. "[2]._Color.g" yields
    // material 2, property "_Color" and component 1.
    if (!target.IsDerivedFrom(kRendererClassID))
        return false;
    size_t at = 0;
    int index = 0;
    if (!attribute.empty() && attribute[0] == '[')
    {
        at = 1;
        const size_t digits = at;
        // Nine digits at most: any larger index is past every renderer's materials anyway.
        while (at < attribute.size() && attribute[at] >= '0' && attribute[at] <= '9' && at - digits < 9)
            index = index * 10 + (attribute[at++] - '0');
        // Refuses "[]" and anything but "]." after the digits. A tenth digit ends up here too,
        // because the loop stops after nine, and nine digits still fit in an int.
        if (at == digits || attribute.compare(at, 2, "].") != 0)
            return false;
        at += 2;
    }
    const std::string text = attribute.substr(at);
    const size_t dot = text.find('.');
    const std::string property = text.substr(0, dot);
    if (property.empty())
        return false;
    // Without a dot the whole text names a plain float property.
    int kind = kBindMaterialFloat;
    int component = 0;
    if (dot != std::string::npos)
    {
        const std::string part = text.substr(dot + 1);
        // Scale and offset parts are told apart by their first letter, but their axis is the final
        // letter of the whole attribute.
        const char last = attribute.back();
        switch (part.empty() ? '\0' : part[0])
        {
            case 'a':
            case 'w':
                kind = kBindMaterialColor;
                component = 3;
                break;
            case 'b':
            case 'z':
                kind = kBindMaterialColor;
                component = 2;
                break;
            case 'g':
            case 'y':
                kind = kBindMaterialColor;
                component = 1;
                break;
            case 'x':
                kind = kBindMaterialColor;
                component = 0;
                break;
            case 'r':
                // A lone "r" is the red channel; a longer part starting with r, such as
                // "rotation", is the texture rotation.
                kind = part.size() == 1 ? kBindMaterialColor : kBindMaterialTextureRotation;
                component = 0;
                break;
            case 'o':
                kind = kBindMaterialTextureScaleOffset;
                // Scale and offset share one four-part value: 0 and 1 are scale x and y, 2 and 3
                // are offset x and y. "_MainTex.offset.y" gives 3. Any last letter other than x
                // counts as y.
                component = last == 'x' ? 2 : 3;
                break;
            case 's':
                kind = kBindMaterialTextureScaleOffset;
                component = last == 'x' ? 0 : 1;
                break;
            // Also reached with an empty part, as in "_Color.".
            default: return false;
        }
    }
    out.kind = kind;
    out.component = component;
    out.materialIndex = index;
    out.propertyName = FastPropertyName(property.c_str()).index;
    out.targetObject = &target;
    return true;
}
}

static bool BindAttribute(Velta::Component& target, int32_t classID, const std::string& attribute, BoundCurve& out)
{
    // Starts from a blank binding so that nothing from an earlier use of the variable survives.
    // The caller relies on transform staying null for whatever is not a Transform channel.
    out = BoundCurve();
    if (classID == kTransformClassID)
    {
        // The cast below needs a real Transform, so the class is compared exactly.
        if (target.GetClassID() != kTransformClassID)
            return false;
        if (attribute == kPositionAttribute)
            out.kind = kBindPosition;
        else if (attribute == kScaleAttribute)
            out.kind = kBindScale;
        else if (attribute == kRotationAttribute)
            out.kind = kBindRotation;
        else
            return false;
        out.transform = static_cast<Transform*>(&target);
        out.targetObject = &target;
        return true;
    }
    if (classID == kMaterialClassID)
        return BindMaterialProperty(target, attribute, out);
    if (classID == kMonoBehaviourClassID)
        return BindScriptField(target, attribute, out);
    return BindEngineField(target, attribute, out);
}

namespace
{
// The component a key names below root, or null.
Velta::Component* FindBindingTarget(Velta::GameObject& root, Transform& rootTransform, const std::string& path, int32_t classID, MonoScript* script)
{
    // An empty path means the root object itself; otherwise the path is resolved from the root
    // Transform.
    Velta::GameObject* gameObject = &root;
    if (!path.empty())
    {
        Transform* child = rootTransform.FindChild(path.c_str());
        gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
    }
    if (gameObject == nullptr)
        return nullptr;
    // All scripts share this class ID, so without a script the key cannot say which one it means.
    if (classID == kMonoBehaviourClassID && script == nullptr)
        return nullptr;
    // A class ID read from a clip may be unknown here, so it is checked before the component
    // lookup. A material is not a component, hence the renderer class takes its place in both
    // calls.
    if (FindClassRecord(classID == kMaterialClassID ? kRendererClassID : classID) == nullptr)
        return nullptr;
    return GetComponentWithScriptClass(*gameObject, classID == kMaterialClassID ? kRendererClassID : classID, script);
}

// RebuildBindings registers this with the Animation as user data. The loss of one target drops all
// the bindings, because the curves hold raw pointers to their targets.
void OnBoundComponentDestroyed(Object*, void* userData) { static_cast<Animation*>(userData)->ClearBindings(); }

}

// ---- Bindings

void Animation::ResetActiveStateCache()
{
    if (m_Bindings != nullptr)
        m_Bindings->maskCount = -1;
}

void Animation::DestroyBindings()
{
    if (m_Bindings != nullptr)
        VELTA_DELETE(m_Bindings, kMemAnimation);
    // With the pointer null, ClearBindings and ResetActiveStateCache do nothing, and
    // RebuildBindings allocates a new object.
    m_Bindings = nullptr;
}

// Drops the bindings but keeps their storage, and sets the dirty flag to ask for a rebuild.
// Returning early on an empty list leaves no observer behind, as observers are added only for the
// targets of bound curves.
void Animation::ClearBindings()
{
    if (m_Bindings == nullptr || m_Bindings->curves.empty())
        return;
    if (m_Bindings->observing)
        if (NotificationManager* notifications = GetNotificationManager())
            notifications->RemoveObserver(kDestroyedComponent, this);
    m_Bindings->observing = false;
    m_Bindings->curves.clear();
    m_Bindings->targets.clear();
    m_Bindings->targetsLiveAt = UINT64_MAX;
    m_DirtyFlags |= kBindingsDirty;
}

// Works in two passes over the states' clips. The first gathers the distinct keys, which are then
// bound to targets and numbered; the second hands each state a slot array with one entry per
// binding. Clips that animate the same property thus share an index, which lets their values be
// blended. If clip A drives the rotation and position of "arm" and clip B its rotation, A fills
// slots 0 and 1 and B fills slot 0.
void Animation::RebuildBindings()
{
    if (m_Bindings == nullptr)
        m_Bindings = VELTA_NEW(Bindings, kMemAnimation)();
    Bindings& bindings = *m_Bindings;
    NotificationManager* notifications = GetNotificationManager();
    // The old observers go before new ones are added below; otherwise a target that stays bound
    // would be registered twice.
    if (bindings.observing && notifications != nullptr)
        notifications->RemoveObserver(kDestroyedComponent, this);
    bindings.observing = false;
    bindings.curves.clear();
    m_AffectedTransforms.clear();
    m_AnimatedChannels = 0;

    BindingKeySet keys;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? GetTransformOf(*gameObject) : nullptr;
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const void*, const std::string& path, int32_t classID, const std::string& attribute,
                                            MonoScript* script, int32_t hash, CurveType, int) {
                    keys.Insert(path, classID, attribute, script, hash);
                });
    }

    // Bind in insertion order; unbound keys are dropped and the rest renumbered.
    std::vector<Transform*> marked;
    // Keys exist only if a root was found above, so gameObject and root are not null inside this
    // loop. If the second of three keys fails to bind, the indices become 0, -1 and 1, and the
    // curve list has no gaps.
    for (BindingKey& key : keys.Keys())
    {
        BoundCurve bound;
        Velta::Component* target = FindBindingTarget(*gameObject, *root, key.path, key.classID, key.script);
        if (target == nullptr || !BindAttribute(*target, key.classID, key.attribute, bound))
        {
            key.index = -1;
            continue;
        }
        if (bound.transform != nullptr)
        {
            if (std::find(marked.begin(), marked.end(), bound.transform) == marked.end())
                marked.push_back(bound.transform);
            // Only Transform bindings get here, so whatever is neither rotation nor position is
            // scale.
            m_AnimatedChannels |= bound.kind == kBindRotation ? kRotationChanged : bound.kind == kBindPosition ? kPositionChanged : kScaleChanged;
        }
        key.index = (int)bindings.curves.size();
        bindings.curves.push_back(bound);
    }

    if (root != nullptr && !marked.empty())
        CollectAffectedTransforms(*root, marked, 0);

    bindings.targets.clear();
    bindings.targetsLiveAt = UINT64_MAX;
    // Many curves often share one component, so each target is listed once and gets a single
    // observer.
    for (const BoundCurve& bound : bindings.curves)
    {
        const std::pair<int32_t, Object*> target(bound.targetObject->GetInstanceID(), bound.targetObject);
        if (std::find(bindings.targets.begin(), bindings.targets.end(), target) == bindings.targets.end())
            bindings.targets.push_back(target);
    }
    if (notifications != nullptr)
    {
        for (const auto& target : bindings.targets)
            notifications->AddObserver(kDestroyedComponent, &OnBoundComponentDestroyed, this, target.second);
        bindings.observing = !bindings.targets.empty();
    }

    const int count = (int)bindings.curves.size();
    for (AnimationState* state : m_States)
    {
        // Done for every state, even one without a clip, so that each slot array is as long as the
        // new curve list.
        state->AllocateCurves(count);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        AnimationState::Curve* slots = state->GetCurves();
        ForEachClipCurve(*clip, [&](const void* curve, const std::string& path, int32_t classID, const std::string& attribute,
                                    MonoScript* script, int32_t hash, CurveType type, int keyCount) {
            // A curve with fewer than two keys gets no slot. Its key was still collected and bound
            // in the first pass, so the binding may exist without this state driving it.
            if (keyCount < 2)
                return;
            BindingKey* key = keys.Lookup(path, classID, attribute, script, hash);
            // Keys do not include the curve type. A float record naming the Transform class and
            // "m_LocalPosition" shares its key with a true position curve, but it must not fill
            // that slot: the pointer loses its type here, and a float curve would be read as a
            // Vector3 curve.
            if (key == nullptr || key->index < 0 || CurveTypeOfKind(bindings.curves[(size_t)key->index].kind) != type)
                return;
            // Points into the clip's own curve list, so it holds only while that list is left
            // unchanged. If a clip has two records with the same key, the later one wins.
            slots[key->index] = curve;
        });
    }
    // The masks were made for the old numbering of bindings, so they are resized and marked out of
    // date.
    bindings.maskCount = -1;
    bindings.masks.assign((size_t)count, 0);
    m_DirtyFlags &= ~kBindingsDirty;
}

// Collects the topmost animated transforms below the given one. The walk stops at a marked
// transform, since its whole subtree is affected with it: if "arm" and "arm/hand" are both
// animated, only "arm" is listed. The mark is tested before the depth, so a marked transform at
// the depth limit is still found.
void Animation::CollectAffectedTransforms(Transform& transform, const std::vector<Transform*>& marked, int depth)
{
    if (std::find(marked.begin(), marked.end(), &transform) != marked.end())
    {
        m_AffectedTransforms.push_back(&transform);
        return;
    }
    if (depth >= kMaxHierarchyWalkDepth)
        return;
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Transform* child = transform.GetChild(i))
            CollectAffectedTransforms(*child, marked, depth + 1);
}

// ---- One clip straight onto a game object

void SampleAnimation(Velta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    // Applies one clip without an Animation component and keeps no bindings, so every call looks
    // its targets up again.
    Transform* root = GetTransformOf(gameObject);
    if (root == nullptr)
        return;
    const float t = AnimationState::WrapTime(time, clip.GetRange(), wrapMode);
    // Bound and written one curve at a time; the after-load steps (which may run script code)
    // come after the last write.
    std::vector<int32_t> awake;
    ForEachClipCurve(clip, [&](const void* curve, const std::string& path, int32_t classID, const std::string& attribute, MonoScript* script,
                               int32_t, CurveType type, int keyCount) {
        if (keyCount < 2)
            return;
        Velta::Component* target = FindBindingTarget(gameObject, *root, path, classID, script);
        BoundCurve bound;
        if (target == nullptr || !BindAttribute(*target, classID, attribute, bound) || CurveTypeOfKind(bound.kind) != type)
            return;
        Blender blender{bound};
        // One curve at full weight: nothing else is blended into the value before it is written.
        blender.Add(curve, t, 1.0f);
        blender.Write();
        // Instance IDs are kept rather than pointers, since a script run by the after-load steps
        // could destroy a later target. A component appears once for each of its curves.
        awake.push_back(bound.targetObject->GetInstanceID());
    });
    // Transforms take their change through their own after-load step.
    bool destroyed = false;
    // The destroyed result is not read, as there are no stored bindings here to clear.
    AwakeTargets(awake, destroyed);
}
