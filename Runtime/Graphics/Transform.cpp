// The Transform: its pose and hierarchy, the cached world matrix, change notification and path
// lookup.
#include "Runtime/Graphics/Transform.h"

#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps a transform's local pose and its place in the hierarchy, and derives world poses and
// matrices from them by walking the father chain. Pose setters write the local fields, refresh the
// scale kind where scale changed, and then call SendTransformChanged, which drops the cached world
// matrices of the subtree and messages its game objects. Matrix queries fill those caches again on
// demand, so a silent pose write leaves a cached matrix outdated until someone notifies. Father
// and child links can be unresolved entries, and resolving one may load an object and change a
// child list; hence loops read the count again and copy entries first. CheckConsistency repairs
// loaded links, which the upward walks rely on to end.
constexpr float kDegToRad = 0.017453294f;
constexpr float kRadToDeg = 57.295776f;
// Tolerance for treating scales as equal or as one. A scale of 1.00005 on all axes counts as no
// scale, and ComputeLocalMatrix then leaves it out.
constexpr float kScaleKindEpsilon = 1e-4f;

struct TransformState
{
    // The process-wide nesting depth of FindChild.
    int findChildDepth = 0;
    // The stamp of the latest hierarchy walk; a walk marks what it visited with its own.
    uint32_t walkStamp = 0;
};
TransformState g_Transform;

// Reciprocal that yields 0 for values within 1e-5 of zero, so an axis scaled flat maps to 0 in the
// inverse transforms instead of to infinity. For example 2 gives 0.5 and 0.000001 gives 0. NaN
// fails the comparison and also gives 0.
inline float InverseSafe(float f)
{
    return Abs(f) > 1e-5f ? 1.0f / f : 0.0f;
}

inline Vector3f InverseSafe(const Vector3f& v)
{
    return Vector3f(InverseSafe(v.x), InverseSafe(v.y), InverseSafe(v.z));
}

inline bool IsFiniteFloat(float f)
{
    return std::isfinite(f);
}

// The game objects below a game object's Transform, for recursive activation.
void CollectTransformChildren(Velta::GameObject& parent, dynamic_array<Velta::GameObject*>& children)
{
    Transform* transform = GetTransformOf(parent);
    if (transform == nullptr)
        return;
    // GetChild may load an object and change the list, so the count is read on each pass.
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        // An entry whose child names another father is skipped, so a stale list entry does not
        // hand over an object that belongs elsewhere.
        if (child == nullptr || child->GetParent() != transform)
            continue;
        if (Velta::GameObject* go = child->GetGameObjectPtr())
            children.push_back(go);
    }
}

// The constructor of the global instance registers the callback during static initialization,
// which lets the game object code reach children through a function pointer.
struct InstallTransformChildren
{
    InstallTransformChildren() { Velta::SetGameObjectChildrenFunction(&CollectTransformChildren); }
} g_InstallTransformChildren;
}

// Takes radians and an axis of length one; another length would give a quaternion that is not of
// unit length. Half a turn about y gives (0, 1, 0, 0), apart from rounding.
Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float angle)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half));
}

// Expands the quaternion into its rotation matrix and multiplies, which is a pure rotation only
// for a unit quaternion. With q = (0, 1, 0, 0), yy is 2, so the x and z factors become 1 - 2 = -1
// and (1, 2, 3) turns into (-1, 2, -3).
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
    const float xx = q.x * x, yy = q.y * y, zz = q.z * z;
    const float xy = q.x * y, xz = q.x * z, yz = q.y * z;
    const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

Transform* GetTransformOf(const Velta::GameObject& gameObject)
{
    return ObjectCast<Transform>(gameObject.GetComponentDerivedFrom(Transform::GetClassIDStatic()));
}

// Climbs from t to the root, so it costs one step per level and needs a father chain without a
// loop.
bool IsChildOrSameTransform(Transform& t, Transform& ancestor)
{
    for (Transform* walk = &t; walk != nullptr; walk = walk->GetParent())
        if (walk == &ancestor)
            return true;
    return false;
}

// --- Construction, loading ---------------------------------------------------------------------

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_LocalRotation(Quaternionf::identity()), m_LocalPosition(Vector3f::zero), m_LocalScale(Vector3f::one),
      m_CachedTransformType(kNoScaleTransform), m_HasCachedMatrix(false), m_InternalScaleKind(kNoScaleTransform),
      m_Children(kMemTransform), m_Father(nullptr), m_WalkStamp(0)
{
    m_CachedWorldMatrix.SetIdentity();
}

template<class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 2048);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 2048);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 2048);
    // The scale kind is not transferred but derived, so it has to follow the scale just read.
    RecalculateScaleKind();
    // A clone transfer carries the pose only; the target's children and father stay as they were.
    if (transfer.GetFlags() & kPerformCloneTransfer)
        return;
    Velta::TransferTaggedObjectPtrArray(transfer, m_Children, "m_Children", 65601);
    Velta::TransferTaggedObjectPtr(transfer, m_Father, "m_Father", 65537);
}

void Transform::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Transfer writes the pose fields directly, without notification, so cached matrices of the
    // whole subtree may be outdated in either mode.
    ClearCachedMatrixRecursive();
    // After a load from file no change message is sent. Other modes, where the object may already
    // be in use, refresh the scale kind and notify.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
    {
        RecalculateScaleKind();
        SendTransformChanged(kRotationAndScaleChanged);
    }
}

// Restores the pose only; father and children are kept, and the subtree is told since its world
// poses move too.
void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateScaleKind();
    SendTransformChanged(kAllTransformChanged);
}

// The index must lie in 0 to GetChildrenCount() - 1. The result can be null, so callers test it
// before use.
Transform* Transform::GetChild(int index) const
{
    const size_t at = (size_t)index;
    // Resolving can run a load that reallocates or shortens m_Children, so a copy is resolved and
    // no reference into the list is held across the call.
    TaggedObjectPtr<Transform> entry = m_Children[at];
    const uintptr_t held = entry.GetRawField();
    Transform* child = entry.Resolve();
    // Keep the resolved address only where the entry still holds what was resolved.
    if (at < m_Children.size() && m_Children[at].GetRawField() == held)
        const_cast<TransformComList&>(m_Children)[at].SetObject(child);
    return child;
}

// Decides by the child's own father field without resolving it: an unresolved field is compared by
// instance ID, a resolved one by address. The test therefore loads nothing.
bool Transform::IsFatherOf(const Transform& child) const
{
    if (child.m_Father.IsTagged())
        return child.m_Father.GetInstanceID() == GetInstanceID();
    return child.m_Father.GetRawField() == reinterpret_cast<uintptr_t>(this);
}

// Compares without resolving: a child is removed while its father's list may still hold
// entries that were never loaded.
void Transform::RemoveChild(Transform* child)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(child);
    const int32_t instanceID = child != nullptr ? child->GetInstanceID() : 0;
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        const TaggedObjectPtr<Transform>& entry = m_Children[i];
        if (entry.IsTagged() ? entry.GetInstanceID() == instanceID : entry.GetRawField() == address)
        {
            // Only the first match is erased and the others keep their order. The child's m_Father
            // is not touched; callers that detach it set that themselves.
            m_Children.erase(m_Children.begin() + i);
            return;
        }
    }
}

// A father chain read from data may loop (A's father B, B's father A); every walk up the
// chain would then never end. The chain is cut where the loop begins, as seen from here.
void Transform::BreakFatherCycle()
{
    // Resolving a father may load it, and its own repair may cut the chain meanwhile; the chain
    // is loaded first (the walk ends at a root or where it meets itself), then examined.
    for (Transform *slow = this, *fast = this; fast != nullptr;)
    {
        fast = fast->GetParent();
        if (fast == nullptr)
            break;
        fast = fast->GetParent();
        slow = slow->GetParent();
        if (fast == slow)
            break;
    }

    // Now that the chain is loaded, two pointers climb it, one at double speed; they can meet only
    // inside a loop. Take T with father A, A with father B, and B with father A. After one round
    // fast is B and slow is A; after two both are B, so a cycle is found.
    Transform* slow = this;
    Transform* fast = this;
    bool cycle = false;
    while (fast != nullptr)
    {
        Transform* next = fast->GetParent();
        if (next == nullptr)
            break;
        fast = next->GetParent();
        slow = slow->GetParent();
        if (fast != nullptr && fast == slow)
        {
            cycle = true;
            break;
        }
    }
    if (!cycle)
        return;
    // Stepping one pointer from the start and one from the meeting point at equal speed makes them
    // meet at the first transform of the loop. In the example T and B both step to A, so A is the
    // entry.
    Transform* entry = this;
    while (entry != slow)
    {
        entry = entry->GetParent();
        slow = slow->GetParent();
    }
    // The father's list drops the entry before the pointer is cleared, so no list still names the
    // new root. In the example A leaves B's list and becomes the root above T and B.
    Transform* father = entry->GetParent();
    if (father != nullptr)
        father->RemoveChild(entry);
    entry->m_Father.SetObject(nullptr);
    ErrorStringObject("CheckConsistency: Transform parents form a cycle. Making the transform a root.", entry->GetInstanceID());
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    float* values[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                         &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z};
    // NaN and infinite values become 0 before the rotation is normalized, as one such component
    // would spread to all four.
    for (float* value : values)
        if (!IsFiniteFloat(*value))
            *value = 0.0f;
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateScaleKind();

    // The loop is cut before the father is looked up: if this transform becomes a root, GetParent
    // returns null below and it is not added back to the old father's list.
    BreakFatherCycle();

    if (Transform* father = GetParent())
    {
        bool listed = false;
        for (int i = 0; i < father->GetChildrenCount() && !listed; i++)
            listed = father->GetChild(i) == this;
        // The father field wins over the father's list: a transform missing from the list is
        // appended as the last child.
        if (!listed)
        {
            TaggedObjectPtr<Transform> self(this);
            father->m_Children.push_back(self);
        }
    }

    RepairChildren();
}

// Resolving a child may load it, and its repair may add to this list; every child is resolved
// first, then a copy of the list is judged and the kept entries replace the list.
void Transform::RepairChildren()
{
    for (int i = 0; i < GetChildrenCount(); i++)
        GetChild(i);

    // Judging works on a copy, since Resolve and the repairs it can trigger may still change
    // m_Children.
    TransformComList entries(m_Children);
    TransformComList kept(kMemTransform);
    kept.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); i++)
    {
        Transform* child = entries[i].Resolve();
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        // A child whose father field names another transform is dropped here; that field decides
        // who owns it, as in CheckConsistency.
        if (!IsFatherOf(*child))
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        // A child listed twice would be destroyed twice with its father.
        bool duplicate = false;
        for (size_t j = 0; j < kept.size() && !duplicate; j++)
            duplicate = kept[j].Resolve() == child;
        if (duplicate)
        {
            ErrorStringObject("CheckConsistency: Transform child is listed more than once", child->GetInstanceID());
            continue;
        }
        kept.push_back(TaggedObjectPtr<Transform>(child));
    }
    // Entries added while the copy was judged (a child listing itself) stay behind them.
    for (size_t i = entries.size(); i < m_Children.size(); i++)
        kept.push_back(m_Children[i]);
    m_Children = kept;
}

// Reports the change bit as soon as one component class on the game object handles the message.
// SendTransformChanged tests the same bit on the game object before it builds a message.
uint32_t Transform::GetSupportedMessages()
{
    Velta::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return 0;
    const MessageHandler& handler = GetMessageHandler();
    for (int i = 0; i < go->GetComponentCount(); i++)
        if (handler.HasMessageCallback(go->GetComponentClassIDAtIndex(i), kTransformChanged.messageID))
            return kSupportsTransformChanged;
    return 0;
}

// --- Local pose --------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

// The caller must supply a unit quaternion or accept the effect: RotateVectorByQuat and the use of
// Conjugate as an inverse both rely on unit length.
void Transform::SetLocalRotationNoNormalize(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& eulerDegrees)
{
    SetLocalRotation(EulerToQuaternion(eulerDegrees * kDegToRad));
}

// Normalizes first because the setters without normalization, and the silent one, may have stored
// a rotation of another length.
Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadToDeg;
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // The kind is updated before the message goes out, since a handler may ask for a matrix, and
    // ComputeLocalMatrix chooses by the kind whether to apply scale.
    RecalculateScaleKind();
    SendTransformChanged(kRotationAndScaleChanged);
}

// Writes all three parts before notifying once, so handlers see the complete new pose and not a
// mix of old and new.
void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecalculateScaleKind();
    SendTransformChanged(kRotationAndScaleChanged);
}

// --- World pose --------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    Vector3f v = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        v = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, v)) + a->m_LocalPosition;
    return v;
}

// Multiplies ancestor rotations on the left up to the root. Scale takes no part in it.
Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f v = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        v = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, v)) + a->m_LocalPosition;
        q = a->m_LocalRotation * q;
    }
    position = v;
    rotation = q;
}

// Starts at this transform, unlike GetPosition, which starts at the father; the point (0, 0, 0)
// therefore gives the world position.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f v = point;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        v = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, v)) + t->m_LocalPosition;
    return v;
}

// Recurses to the root first, because the outermost pose was applied last and must be undone
// first. Each level then subtracts the position, rotates back and divides by the scale. World x =
// 7 under an unrotated transform at x = 5 with scale 2 gives (7 - 5) * 0.5 = 1. On an axis of zero
// scale the result is 0.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* father = GetParent();
    Vector3f v = father != nullptr ? father->InverseTransformPoint(point) : point;
    v = RotateVectorByQuat(Conjugate(m_LocalRotation), v - m_LocalPosition);
    // Relies on a current scale kind: after SetLocalScaleSilently without RecalculateScaleKind the
    // new scale could be left out here.
    if (m_InternalScaleKind != kNoScaleTransform)
        v = Scale(v, InverseSafe(m_LocalScale));
    return v;
}

// Applies rotation only, so position and scale have no effect and the length is kept while the
// rotations are of unit length.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

void Transform::SetPosition(const Vector3f& position)
{
    Transform* father = GetParent();
    SetLocalPosition(father != nullptr ? father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    // World rotation is father times local, so multiplying by the father's conjugate on the left
    // leaves the local part.
    if (Transform* father = GetParent())
        q = Conjugate(father->GetRotation()) * q;
    SetLocalRotationNoNormalize(NormalizeSafe(q));
}

void Transform::SetRotationNoNormalize(const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    if (Transform* father = GetParent())
        q = Conjugate(father->GetRotation()) * q;
    SetLocalRotationNoNormalize(q);
}

// Both values are converted to the father's space before either field is written. Cached matrices
// keep the old pose until SendTransformChanged or ClearCachedMatrixRecursive runs.
void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    Vector3f p = position;
    Quaternionf q = rotation;
    if (Transform* father = GetParent())
    {
        p = father->InverseTransformPoint(position);
        q = Conjugate(father->GetRotation()) * q;
    }
    m_LocalPosition = p;
    m_LocalRotation = NormalizeSafe(q);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilently(position, rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

// The difference TransformPoint(localOffset) - GetPosition() is the offset as a world vector, with
// rotation and scale applied. With no rotation and scale 2, the offset (1, 0, 0) moves the result
// by 2 along x.
void Transform::SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset)
{
    SetPosition(position + TransformPoint(localOffset) - GetPosition());
}

void Transform::RotateAroundLocal(const Vector3f& localAxis, float angle)
{
    // The limit is on the squared length, so axes shorter than about 0.003 are ignored, as
    // Normalize would have no usable direction. Written as a negation, the test also rejects NaN.
    if (!(SqrMagnitude(localAxis) > 1e-5f))
        return;
    const Quaternionf q = AxisAngleToQuaternion(Normalize(localAxis), angle);
    // The new rotation goes on the left, which turns the transform about an axis of the father's
    // space.
    m_LocalRotation = NormalizeSafe(q * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    // The world axis is brought into this transform's own space, so the rotation is multiplied on
    // the right. Under any ancestors that equals a turn about the world axis, and the position
    // stays put.
    const Vector3f a = InverseTransformDirection(worldAxis);
    if (!(SqrMagnitude(a) > 1e-5f))
        return;
    m_LocalRotation = NormalizeSafe(m_LocalRotation * AxisAngleToQuaternion(Normalize(a), angle));
    SendTransformChanged(kRotationChanged);
}

// --- Hierarchy ---------------------------------------------------------------------------------

bool Transform::SetParent(Transform* newFather)
{
    Velta::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsDestroying())
        return false;
    if (newFather != nullptr)
    {
        Velta::GameObject* fatherGO = newFather->GetGameObjectPtr();
        if (fatherGO != nullptr && fatherGO->IsDestroying())
            return false;
    }
    // Refuses this transform itself and anything below it as the new father, since either would
    // close a loop in the chain.
    for (Transform* walk = newFather; walk != nullptr; walk = walk->GetParent())
        if (walk == this)
            return false;

    // The world pose has to be read while the old father is still linked; afterwards the same
    // calls would go through the new chain.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    if (Transform* oldFather = GetParent())
        oldFather->RemoveChild(this);
    if (newFather != nullptr)
    {
        TaggedObjectPtr<Transform> self(this);
        newFather->m_Children.push_back(self);
    }
    m_Father.SetObject(newFather);

    // Rotation comes before scale because SetWorldRotationAndScale solves for the scale against
    // the rotation already stored. Each of these setters sends its own change message ahead of the
    // parenting one.
    SetRotation(worldRotation);
    SetPosition(worldPosition);
    SetWorldRotationAndScale(worldRotationAndScale);
    SendTransformChanged(kParentingChanged);
    ClearCachedMatrixRecursive();
    return true;
}

void Transform::RemoveFromParent()
{
    if (Transform* father = GetParent())
        father->RemoveChild(this);
}

int Transform::CountParents() const
{
    int count = 0;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        count++;
    return count;
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* father = root->GetParent())
        root = father;
    return root;
}

// Reaches this transform first, then its descendants, a father before its children. A transform
// without a game object is passed over, but the ones below it are still visited.
void Transform::BroadcastMessage(const MessageIdentifier& message, MessageData& data)
{
    auto send = [&](Transform& t, int) {
        if (Velta::GameObject* go = t.GetGameObjectPtr())
            go->SendMessage(message, data);
    };
    WalkHierarchy(send);
}

Transform* Transform::FindChild(const char* path)
{
    // Each path segment is a nested call, so the counter bounds the recursion, including calls
    // that come back through FindActiveTransformWithPath. It is lowered again on the single way
    // out, also when the limit or a null path gives null.
    g_Transform.findChildDepth++;
    Transform* result = g_Transform.findChildDepth > kMaxFindChildDepth || path == nullptr ? nullptr : FindChildWithDepth(path);
    g_Transform.findChildDepth--;
    return result;
}

// Handles the first segment and passes the rest to FindChild. For "a/b" the segment length is 1, a
// child named "a" is looked up, and "b" is searched below it.
Transform* Transform::FindChildWithDepth(const char* path)
{
    const char* slash = strchr(path, '/');
    const size_t segmentLength = slash != nullptr ? (size_t)(slash - path) : strlen(path);

    if (path[0] == '/')
        return FindActiveTransformWithPath(path);

    // Only ".." followed by a slash or the end means the father. A segment such as "..x" falls
    // through and is matched against child names.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '/')
        {
            Transform* father = GetParent();
            return father != nullptr ? father->FindChild(path + 3) : nullptr;
        }
        if (path[2] == '\0')
            return GetParent();
    }

    for (int i = 0; i < GetChildrenCount(); i++)
    {
        Transform* child = GetChild(i);
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        // Length and bytes must both agree, so "Arm" does not match a child named "Armor".
        if (strlen(name) != segmentLength || memcmp(name, path, segmentLength) != 0)
            continue;
        if (slash == nullptr)
            return child;
        // The first child with this name decides the result. If two children are called "a" and
        // only the second holds "b", "a/b" gives null.
        return child->FindChild(slash + 1);
    }
    return nullptr;
}

// Tries each object in the two lists as the start of the path, tagged ones first, and returns the
// first hit. A leading slash limits the starts to transforms without a father.
Transform* FindActiveTransformWithPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool rooted = false;
    if (path[0] == '/')
    {
        rooted = true;
        path++;
    }
    if (path[0] == '\0')
        return nullptr;

    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    List<Velta::GameObject>* both[2] = {&lists.tagged, &lists.untagged};
    for (List<Velta::GameObject>* list : both)
    {
        for (List<Velta::GameObject>::iterator it = list->begin(); it != list->end(); ++it)
        {
            Velta::GameObject* go = it->GetData();
            const char* name = go->GetName();
            const size_t length = strlen(name);
            if (strncmp(path, name, length) != 0)
                continue;
            // For the path "Arm/Hand" and an object named "Arm", length is 3, so rest points at
            // "/Hand" and, past the slash, at "Hand".
            const char* rest = path + length;
            if (*rest == '/')
                rest++;
            Transform* transform = GetTransformOf(*go);
            if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
                continue;
            if (*rest == '\0')
                return transform;
            Transform* found = transform->FindChild(rest);
            // A descendant found by path may be inactive; it is then passed over and the search
            // goes on with the next object.
            if (found != nullptr && found->IsGameObjectActive())
                return found;
        }
    }
    return nullptr;
}

// --- Change notification -----------------------------------------------------------------------

// Loaded child lists may close a loop or name a child twice, and a child resolved during a walk
// may be loaded and start walks of its own: a walk follows only children whose father is the
// transform walked, marks what it visited with its own stamp and stops at a fixed depth.
template<class Visit> void Transform::WalkHierarchy(Visit& visit, uint32_t stamp, int depth)
{
    // The mark is set before the visit and the descent, so a list that leads back here finds it. A
    // visit that starts its own walk takes a new stamp, so children marked by that walk are still
    // reached by this one.
    m_WalkStamp = stamp;
    visit(*this, depth);
    if (depth >= kMaxHierarchyWalkDepth)
        return;
    // The count is read again each time: a visit may change the children.
    for (int i = 0; i < GetChildrenCount(); i++)
    {
        Transform* child = GetChild(i);
        if (child != nullptr && child->m_WalkStamp != stamp && IsFatherOf(*child))
            child->WalkHierarchy(visit, stamp, depth + 1);
    }
}

template<class Visit> void Transform::WalkHierarchy(Visit& visit)
{
    // Stamp 0 is what a new transform holds.
    if (++g_Transform.walkStamp == 0)
        ++g_Transform.walkStamp;
    WalkHierarchy(visit, g_Transform.walkStamp, 0);
}

void Transform::SendTransformChanged(int mask)
{
    auto send = [mask](Transform& t, int depth) {
        // Cleared before the message, so a handler asking for this transform's matrix has it
        // computed anew. This happens even where there is no game object or nobody listens.
        t.m_HasCachedMatrix = false;
        Velta::GameObject* go = t.GetGameObjectPtr();
        if (go != nullptr && (go->GetSupportedMessages() & kSupportsTransformChanged))
        {
            MessageData data;
            // Descendants also get the position bit, because a turn or scale above them moves them
            // in the world. A rotation mask of 2 reaches the children as 2 | 1 = 3.
            data.SetData(depth == 0 ? mask : mask | kPositionChanged, kMessageParameterInt);
            go->SendMessage(kTransformChanged, data);
        }
    };
    WalkHierarchy(send);
}

void Transform::ClearCachedMatrixRecursive()
{
    auto clear = [](Transform& t, int) { t.m_HasCachedMatrix = false; };
    WalkHierarchy(clear);
}

// --- Matrices ----------------------------------------------------------------------------------

void Transform::RecalculateScaleKind()
{
    const Vector3f& s = m_LocalScale;
    if (Abs(s.x - s.y) < kScaleKindEpsilon && Abs(s.y - s.z) < kScaleKindEpsilon)
    {
        if (Abs(s.x - 1.0f) < kScaleKindEpsilon)
            m_InternalScaleKind = kNoScaleTransform;
        else if (s.x > 0.0f)
            m_InternalScaleKind = kUniformScaleTransform;
        else
            m_InternalScaleKind = kNonUniformScaleTransform | kOddNegativeScaleTransform;
    }
    else
    {
        m_InternalScaleKind = kNonUniformScaleTransform;
        if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f)
            m_InternalScaleKind |= kOddNegativeScaleTransform;
    }
}

// Leaves the scale out when the kind says there is none, and returns the kind so that callers can
// combine it along the chain.
int Transform::ComputeLocalMatrix(Matrix4x4f& out) const
{
    if (m_InternalScaleKind == kNoScaleTransform)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_InternalScaleKind;
}

// Cleans up bits combined along a chain: non-uniform scale overrides uniform, so 2 | 4 = 6 becomes
// 4. The no-scale bit may stay beside others, as in 1 | 2 = 3, so test single bits and not the
// whole value. The costly world scale is computed only if the negative bit is set.
int Transform::AdjustTransformType(int type) const
{
    if (type & kNonUniformScaleTransform)
        type &= ~kUniformScaleTransform;
    if ((type & kOddNegativeScaleTransform) && !HasOddNegativeScale())
        type &= ~kOddNegativeScaleTransform;
    return type;
}

// An odd number of negative axes mirrors, while two cancel out: (-1, 1, 1) gives true and (-1, -1,
// 1) gives false.
bool Transform::HasOddNegativeScale() const
{
    const Vector3f s = GetWorldScaleLossy();
    const int negatives = (s.x < 0.0f ? 1 : 0) + (s.y < 0.0f ? 1 : 0) + (s.z < 0.0f ? 1 : 0);
    return (negatives & 1) != 0;
}

// Climbs to the nearest cached ancestor or the root, then works back down and caches the matrix of
// each level passed. Later queries on siblings can then start from their shared father.
int Transform::CalculateTransformMatrix(Matrix4x4f& out) const
{
    if (m_HasCachedMatrix)
    {
        CopyMatrix4x4(m_CachedWorldMatrix.GetPtr(), out.GetPtr());
        return m_CachedTransformType;
    }

    enum { kMaxStored = 31 };
    const Transform* chain[32];
    int count = 0;
    chain[count++] = this;
    const Transform* base = nullptr;
    int bits = 0;
    const Transform* walk = GetParent();
    while (walk != nullptr && count < kMaxStored)
    {
        if (walk->m_HasCachedMatrix)
        {
            base = walk;
            break;
        }
        chain[count++] = walk;
        walk = walk->GetParent();
    }
    // The array took its 31 levels and no cached ancestor was met. If the chain goes on, the next
    // father is computed by the iterative method; its output is ignored because the call also
    // fills that father's cache, which serves as the base.
    if (base == nullptr && count == kMaxStored)
    {
        if (const Transform* father = chain[kMaxStored - 1]->GetParent())
        {
            Matrix4x4f ignored;
            bits = father->CalculateTransformMatrixIterative(ignored);
            base = father;
        }
    }

    // Runs from the topmost stored ancestor down to this transform, as each level multiplies the
    // finished world matrix of the one above.
    for (int i = count - 1; i >= 0; i--)
    {
        const Transform* level = chain[i];
        Matrix4x4f local;
        const int kind = level->ComputeLocalMatrix(local);
        if (base != nullptr)
        {
            MultiplyMatrices4x4(&base->m_CachedWorldMatrix, &local, &level->m_CachedWorldMatrix);
            // The bits add up on the way down. A root with uniform scale gives 2, and a child
            // without scale below it gets 2 | 1 = 3.
            bits |= base->m_CachedTransformType | kind;
        }
        else
        {
            CopyMatrix4x4(local.GetPtr(), level->m_CachedWorldMatrix.GetPtr());
            bits |= kind;
        }
        level->m_CachedTransformType = (uint8_t)level->AdjustTransformType(bits);
        level->m_HasCachedMatrix = true;
        base = level;
    }

    CopyMatrix4x4(m_CachedWorldMatrix.GetPtr(), out.GetPtr());
    return m_CachedTransformType;
}

// Needs no stored chain and so handles any depth, but it caches only this transform. It multiplies
// from here upwards and stops at the first cached ancestor, whose matrix already covers everything
// above it.
int Transform::CalculateTransformMatrixIterative(Matrix4x4f& out) const
{
    if (m_HasCachedMatrix)
    {
        CopyMatrix4x4(m_CachedWorldMatrix.GetPtr(), out.GetPtr());
        return m_CachedTransformType;
    }
    Matrix4x4f m;
    int bits = ComputeLocalMatrix(m);
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix4x4f product;
        if (a->m_HasCachedMatrix)
        {
            MultiplyMatrices4x4(&a->m_CachedWorldMatrix, &m, &product);
            m = product;
            bits |= a->m_CachedTransformType;
            break;
        }
        Matrix4x4f local;
        bits |= a->ComputeLocalMatrix(local);
        MultiplyMatrices4x4(&local, &m, &product);
        m = product;
    }
    m_CachedWorldMatrix = m;
    m_CachedTransformType = (uint8_t)AdjustTransformType(bits);
    m_HasCachedMatrix = true;
    out = m;
    return bits;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    CalculateTransformMatrix(m);
    return m;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f m;
    QuaternionToMatrix(m_LocalRotation, m);
    // Scaling the columns of the rotation applies scale before rotation, matching the order used
    // in GetPosition.
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            m.Get(row, column) *= m_LocalScale[column];
    if (const Transform* father = GetParent())
    {
        Matrix3x3f world = father->GetWorldRotationAndScale();
        world.MultiplyInPlace(m);
        return world;
    }
    return m;
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    inverse.MultiplyInPlace(worldRotationAndScale);
    m_LocalScale = Vector3f(inverse[0], inverse[4], inverse[8]);
    RecalculateScaleKind();
    SendTransformChanged(kRotationAndScaleChanged);
}

// Takes the world rotation back out of the combined matrix. What remains is the scale, with shear
// off the diagonal when scaled ancestors are rotated against each other.
Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    Matrix3x3f m;
    QuaternionToMatrix(Conjugate(GetRotation()), m);
    m.MultiplyInPlace(GetWorldRotationAndScale());
    return m;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f m = GetWorldScaleMatrix();
    return Vector3f(m[0], m[4], m[8]);
}

void Transform::CalculateLocalToWorldMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out.SetTR(position, rotation);
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrixNoScale(m);
    return m;
}

void Transform::CalculateWorldToLocalMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out.SetTRInverse(position, rotation);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f m;
    CalculateWorldToLocalMatrixNoScale(m);
    return m;
}

// Builds the inverse as inverse scale, times inverse of rotation and position, times the father's
// inverse. A zero scale axis yields zeros, so the product is then not a true inverse.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_InternalScaleKind != kNoScaleTransform)
    {
        Matrix4x4f scale;
        scale.SetScale(InverseSafe(m_LocalScale));
        Matrix4x4f product;
        MultiplyMatrices4x4(&scale, &m, &product);
        m = product;
    }
    if (const Transform* father = GetParent())
    {
        const Matrix4x4f fatherMatrix = father->GetWorldToLocalMatrix();
        Matrix4x4f product;
        MultiplyMatrices4x4(&m, &fatherMatrix, &product);
        m = product;
    }
    return m;
}

int Transform::CalculateScaleMatrix(Matrix4x4f& out) const
{
    Matrix4x4f world;
    const int type = CalculateTransformMatrix(world);
    if (type & (kUniformScaleTransform | kNonUniformScaleTransform))
    {
        Matrix4x4f inverse;
        CalculateWorldToLocalMatrixNoScale(inverse);
        MultiplyMatrices4x4(&inverse, &world, &out);
        // Elements 12 to 14 are the translation. Both matrices share the same world position, so
        // it cancels; setting it to zero removes rounding remains.
        out[12] = out[13] = out[14] = 0.0f;
    }
    else
        out.SetIdentity();
    return type;
}

// Splits the world matrix for callers that treat scale separately. Without non-uniform scale, out
// is the full matrix and uniformScale the product along the chain, for example 2 * 3 = 6.
// Otherwise out holds rotation and position only, scaleMatrix the scale and shear, and
// uniformScale is 1. Works from the local poses and not from the cache.
int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& out, Matrix4x4f& scaleMatrix, float& uniformScale) const
{
    Matrix4x4f m;
    int bits = ComputeLocalMatrix(m);
    float uniform = m_LocalScale.x;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix4x4f local, product;
        bits |= a->ComputeLocalMatrix(local);
        MultiplyMatrices4x4(&local, &m, &product);
        m = product;
        uniform *= a->m_LocalScale.x;
    }
    if ((bits & kNonUniformScaleTransform) == 0)
    {
        scaleMatrix.SetIdentity();
        out = m;
        uniformScale = uniform;
        // No adjustment is needed here, since the negative bit does not occur without the
        // non-uniform one.
        return bits;
    }
    bits = AdjustTransformType(bits);
    Matrix4x4f inverse;
    CalculateWorldToLocalMatrixNoScale(inverse);
    MultiplyMatrices4x4(&inverse, &m, &scaleMatrix);
    scaleMatrix[12] = scaleMatrix[13] = scaleMatrix[14] = 0.0f;
    CalculateLocalToWorldMatrixNoScale(out);
    uniformScale = 1.0f;
    return bits;
}

// Gathers position, rotation and scale bits in a single climb, without reading or filling the
// matrix cache.
int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f v = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int bits = m_InternalScaleKind;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        v = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, v)) + a->m_LocalPosition;
        q = a->m_LocalRotation * q;
        bits |= a->m_InternalScaleKind;
    }
    position = v;
    rotation = q;
    return AdjustTransformType(bits);
}

IMPLEMENT_OBJECT_CLASS(Transform)
IMPLEMENT_OBJECT_SERIALIZE(Transform)
INSTANTIATE_TEMPLATE_TRANSFER(Transform)
