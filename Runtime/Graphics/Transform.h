#pragma once
// The Transform component, its change and type bits, and lookups of transforms by object and path.
#include <cstdint>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// Bits of the mask sent with "OnTransformChanged".
enum TransformChangedMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 32,
    kPositionAndRotationChanged = kPositionChanged | kRotationChanged,
    kRotationAndScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    kAllTransformChanged = kRotationAndScaleChanged | kParentingChanged
};

// Transform type bits: of a local scale (scale kind) and of a world matrix.
enum TransformType
{
    kNoScaleTransform = 1,
    kUniformScaleTransform = 2,
    kNonUniformScaleTransform = 4,
    kOddNegativeScaleTransform = 8
};

// Depth beyond which FindChild gives up (paths with many ".." segments could recurse forever).
constexpr int kMaxFindChildDepth = 2000;
// Levels below a transform that a walk of its hierarchy (change notification, cache clearing,
// broadcasts) reaches at most; loaded data may chain transforms deeper than the stack holds.
constexpr int kMaxHierarchyWalkDepth = 2000;

// A game object's place in the world: rotation, position and scale relative to its father, the
// ordered children and the father. The world matrix is cached and invalidated by change
// notification, which reaches the subtree below the changed transform.
class Transform : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Transform, Velta::Component, 4)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<TaggedObjectPtr<Transform>> TransformComList;

    Transform(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;
    virtual void Reset() override;
    virtual uint32_t GetSupportedMessages() override;

    // Local pose.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationNoNormalize(const Quaternionf& rotation);
    // Degrees.
    void SetLocalEulerAngles(const Vector3f& eulerDegrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // No change message and no cache invalidation: animation writes whole hierarchies and then
    // sends one message per top-most animated transform. The scale kind is the caller's to update.
    void SetLocalRotationSilently(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalPositionSilently(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalScaleSilently(const Vector3f& scale) { m_LocalScale = scale; }

    // World pose.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNoNormalize(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationNotify(const Vector3f& position, const Quaternionf& rotation) { SetPositionAndRotation(position, rotation); }
    // No change message and no cache invalidation; the caller notifies later.
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationFromPhysics(const Vector3f& position, const Quaternionf& rotation) { SetPositionAndRotationSilently(position, rotation); }
    void SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset);
    // Radians; the axis of RotateAroundLocal is in the father's space, that of RotateAround in the world.
    void RotateAroundLocal(const Vector3f& localAxis, float angle);
    void RotateAround(const Vector3f& worldAxis, float angle);

    // Hierarchy.
    Transform* GetParent() const { return m_Father.Resolve(); }
    int GetChildrenCount() const { return (int)m_Children.size(); }
    // Null when the entry does not resolve to a Transform. Resolving may load the child, and the
    // load may change this list; the entry is resolved from a copy.
    Transform* GetChild(int index) const;
    const TransformComList& GetChildrenInternal() const { return m_Children; }
    // False (nothing changed) when a game object involved is being destroyed or the new father
    // lies below this transform.
    bool SetParent(Transform* newFather);
    // Leaves m_Father as it is; used by game-object destruction only.
    void RemoveFromParent();
    int CountParents() const;
    Transform* GetRoot();
    void BroadcastMessage(const MessageIdentifier& message, MessageData& data);
    Transform* FindChild(const char* path);

    // Change notification. Walks below a transform follow only children whose father it is,
    // visit each transform once and stop kMaxHierarchyWalkDepth levels down.
    void SendTransformChanged(int mask);
    void ClearCachedMatrixRecursive();

    // Matrices and transform types.
    void RecalculateScaleKind();
    int GetScaleKind() const { return m_InternalScaleKind; }
    int ComputeLocalMatrix(Matrix4x4f& out) const;
    int CalculateTransformMatrix(Matrix4x4f& out) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    int AdjustTransformType(int type) const;
    bool HasOddNegativeScale() const;
    Matrix3x3f GetWorldRotationAndScale() const;
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    Matrix3x3f GetWorldScaleMatrix() const;
    Vector3f GetWorldScaleLossy() const;
    void CalculateLocalToWorldMatrixNoScale(Matrix4x4f& out) const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    void CalculateWorldToLocalMatrixNoScale(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    int CalculateScaleMatrix(Matrix4x4f& out) const;
    int CalculateTransformMatrixScaleDelta(Matrix4x4f& out, Matrix4x4f& scaleMatrix, float& uniformScale) const;
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    int CalculateTransformMatrixIterative(Matrix4x4f& out) const;
    bool HasCachedMatrix() const { return m_HasCachedMatrix; }

protected:
    virtual ~Transform() override {}

private:
    Transform* FindChildWithDepth(const char* path);
    void RemoveChild(Transform* child);
    void BreakFatherCycle();
    void RepairChildren();
    template<class Visit> void WalkHierarchy(Visit& visit, uint32_t stamp, int depth);
    template<class Visit> void WalkHierarchy(Visit& visit);
    bool IsFatherOf(const Transform& child) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_CachedWorldMatrix;
    mutable uint8_t m_CachedTransformType;
    mutable bool m_HasCachedMatrix;
    uint8_t m_InternalScaleKind;
    TransformComList m_Children;
    TaggedObjectPtr<Transform> m_Father;
    // The last hierarchy walk that visited this transform.
    uint32_t m_WalkStamp;
};

// True when t is ancestor or ancestor is on t's father chain.
bool IsChildOrSameTransform(Transform& t, Transform& ancestor);
// A path of names from an active game object ("/" first: from a root one); null when none.
Transform* FindActiveTransformWithPath(const char* path);

// The game object's Transform, checked by class (component entries may come from data).
Transform* GetTransformOf(const Velta::GameObject& gameObject);

// Quaternion helpers of the hierarchy (NormalizeSafe is the math library's).
Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float angle);
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
