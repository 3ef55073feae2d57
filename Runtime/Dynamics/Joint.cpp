// Joints build their kit descriptor from the game objects' Transforms: the frames are found in
// world space and then expressed in each body's frame (scale left out), the world's frame for a
// joint without a connected body. Once a kit joint has its frames they stay the kit's; only
// SetAnchor and SetAxis change them, by a save, a partial recomputation and a load.
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/SpringJoint.h"

#include <algorithm>
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatMath.h"

namespace
{
// Infinity reaches the kit as the largest finite float.
float KitLimit(float value) { return std::isinf(value) && value > 0.0f ? kPhysicsMaxFloat : value; }

Transform* TransformOf(const Velta::Component& component)
{
    Velta::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The body's actor, made when the body has none yet.
PhysicsActor* PreparedActor(Rigidbody* body)
{
    if (body == nullptr)
        return nullptr;
    if (body->GetActor() == nullptr)
        body->Create();
    return body->GetActor();
}
}

namespace Velta
{
Joint::~Joint() { ReleaseKitJoint(); }

// Runs Create even when a kit joint exists: with the same actors it is updated in place and keeps
// its frames, otherwise it is replaced.
void Joint::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsGameObjectActive())
        Create();
    else
        ReleaseKitJoint();
}

// A joint cannot tie a body to itself, so a connection to the body on its own game object is
// cleared, which leaves the joint attached to the world.
void Joint::CheckConsistency()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* connected = m_ConnectedBody;
    if (gameObject != nullptr && connected != nullptr && connected == gameObject->QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    Velta::GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    if (Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr)
    {
        // The anchor goes to the height of the top of the mesh bounds: centre y 0.5 and extent y 1
        // give (0, 1.5, 0). Without a mesh it stays at the origin.
        const AABB& bounds = mesh->GetBounds();
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    }
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

// Clears the pointer even when the scene is gone. A null m_Joint is also what makes SetupJointDesc
// compute new frames and Create make a new joint.
void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    if (PhysicsScene* scene = PhysicsManager::GetScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

Rigidbody* Joint::GetConnectedBody() const { return m_ConnectedBody; }

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    m_ConnectedBody = body;
    // On an inactive game object the body is only stored; AwakeAfterLoad makes the joint once the
    // object is active.
    if (IsGameObjectActive())
        Create();
}

void Joint::GetGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    Transform* transform = TransformOf(*this);
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    // The test is on the squared length, so an axis shorter than about 0.003 is replaced by x.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // Perpendicular to both the anchor and the axis: anchor (0, 1, 0) and axis (1, 0, 0) give (0,
    // 0, 1). It is zero when the anchor is at the origin or lies along the axis, which the
    // fallback below handles.
    normal = Cross(-m_Anchor, axis);
    axis = Magnitude(axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : Normalize(axis);
    normal = normal - axis * Dot(axis, normal);
    if (Magnitude(normal) < 1e-5f)
    {
        // Any perpendicular: the cross product with the coordinate axis least along the axis.
        const Vector3f other = std::fabs(axis.x) < 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        // With a unit axis this product is at least 0.5 long in either case, so the Normalize
        // below never divides by zero. Axis (1, 0, 0) takes y and gives (0, 0, 1).
        normal = Cross(axis, other);
    }
    normal = Normalize(normal);
    if (transform != nullptr)
    {
        // Only the rotation is applied, so scale cannot bend the two directions out of their right
        // angle; the anchor, through TransformPoint, does include scale.
        axis = RotateVectorByQuat(transform->GetRotation(), axis);
        normal = RotateVectorByQuat(transform->GetRotation(), normal);
    }
}

// The caller must have filled desc.actors, since a connected body without an actor counts as the
// world. For an unrotated object at (0, 5, 0) with scale 2 and anchor (0, 1, 0), the world anchor
// is (0, 7, 0): the own frame gets (0, 2, 0) and the world side (0, 7, 0). Parts not selected by
// which keep the values already in desc.
void Joint::CalculateLocalFrames(PhysicsJointDesc& desc, int which) const
{
    Vector3f anchor, axis, normal;
    GetGlobalFrame(anchor, axis, normal);
    Transform* own = TransformOf(*this);
    Rigidbody* connectedBody = m_ConnectedBody;
    Transform* connected = connectedBody != nullptr && desc.actors[1] != nullptr ? TransformOf(*connectedBody) : nullptr;
    Transform* frames[2] = {own, connected};
    for (int i = 0; i < 2; i++)
    {
        const Quaternionf inverse = frames[i] != nullptr ? Conjugate(frames[i]->GetRotation()) : Quaternionf::identity();
        const Vector3f origin = frames[i] != nullptr ? frames[i]->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        if ((which & kFrameAnchors) != 0)
            desc.localAnchor[i] = RotateVectorByQuat(inverse, anchor - origin);
        if ((which & kFrameAxes) != 0)
        {
            desc.localAxis[i] = RotateVectorByQuat(inverse, axis);
            desc.localNormal[i] = RotateVectorByQuat(inverse, normal);
        }
    }
}

void Joint::SetupJointDesc(PhysicsJointDesc& desc)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;
    Velta::GameObject* gameObject = GetGameObjectPtr();
    PhysicsActor* actor0 = PreparedActor(gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr);
    // A kit joint is not moved to another actor; it is released here. That also nulls m_Joint, so
    // the frames are computed again below and the caller creates instead of loading.
    if (actor0 != desc.actors[0])
        ReleaseKitJoint();
    desc.actors[0] = actor0;
    Rigidbody* connected = m_ConnectedBody;
    PhysicsActor* actor1 = connected != nullptr && connected->IsGameObjectActive() ? PreparedActor(connected) : nullptr;
    if (actor1 != desc.actors[1])
        ReleaseKitJoint();
    desc.actors[1] = actor1;
    // A surviving kit joint keeps the frames saved in desc. Computing them again after the bodies
    // have moved would make their current pose the new reference. The flag alone is not enough,
    // because it stays true after a release.
    if (!(m_DidSetupAxes && m_Joint != nullptr))
    {
        CalculateLocalFrames(desc, kFrameBoth);
        m_DidSetupAxes = true;
    }
}

void HingeJoint::Create()
{
    PhysicsRevoluteJointDesc desc;
    // The save brings the current actors and frames into desc, where SetupJointDesc compares and
    // keeps them; the settings below then overwrite their own parts.
    if (m_Joint != nullptr && m_Joint->GetState() == kPhysicsJointSimulating)
        m_Joint->SaveToDesc(desc);
    desc.motor.velTarget = Deg2Rad(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;
    desc.limitLow = PhysicsJointLimit{Deg2Rad(m_Limits.min), m_Limits.minBounce, m_Limits.minHardness};
    desc.limitHigh = PhysicsJointLimit{Deg2Rad(m_Limits.max), m_Limits.maxBounce, m_Limits.maxHardness};
    // Bounce and hardness travel with their angle: min 45 and max -30 make -30 the low limit, with
    // maxBounce. The component's own fields keep their order.
    if (desc.limitLow.value > desc.limitHigh.value)
        std::swap(desc.limitLow, desc.limitHigh);
    desc.spring = PhysicsJointSpring{m_Spring.spring, m_Spring.damper, Deg2Rad(m_Spring.targetPosition)};
    desc.flags = (m_UseMotor ? kPhysicsRevoluteMotorEnabled : 0) | (m_UseLimits ? kPhysicsRevoluteLimitEnabled : 0) |
                 (m_UseSpring ? kPhysicsRevoluteSpringEnabled : 0);
    // Must come before the test of m_Joint, since it may release the joint.
    SetupJointDesc(desc);
    if (m_Joint != nullptr)
        m_Joint->LoadFromDesc(desc);
    else if (PhysicsScene* scene = PhysicsManager::GetScene())
        m_Joint = scene->CreateJoint(desc);
}

// Without a live joint there is nothing to change: the new value is already in its field, and the
// next joint made computes its frames from it.
void HingeJoint::UpdateFrames(int which)
{
    if (!IsGameObjectActive() || m_Joint == nullptr)
        return;
    PhysicsRevoluteJointDesc desc;
    m_Joint->SaveToDesc(desc);
    CalculateLocalFrames(desc, which);
    m_Joint->LoadFromDesc(desc);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    // Only the anchors are recomputed, from the current Transforms; the axis and normal saved from
    // the kit go back unchanged.
    m_Anchor = anchor;
    UpdateFrames(kFrameAnchors);
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames(kFrameAxes);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

// A minimum above the maximum never reaches the kit: the two are put in order.
void SpringJoint::Create()
{
    PhysicsDistanceJointDesc desc;
    if (m_Joint != nullptr && m_Joint->GetState() == kPhysicsJointSimulating)
        m_Joint->SaveToDesc(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    // A minimum of 3 and a maximum of 1 reach the kit as 1 and 3, while the fields stay as they
    // were set.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    // Added to the flags already in desc, so others saved from the kit joint survive; the hinge
    // sets its flags afresh instead.
    desc.flags |= kPhysicsDistanceMinEnabled | kPhysicsDistanceMaxEnabled | kPhysicsDistanceSpringEnabled;
    SetupJointDesc(desc);
    if (m_Joint != nullptr)
        m_Joint->LoadFromDesc(desc);
    else if (PhysicsScene* scene = PhysicsManager::GetScene())
        m_Joint = scene->CreateJoint(desc);
}

// The hinge's save, partial recomputation and load, with the descriptor type of the distance
// joint.
void SpringJoint::UpdateFrames(int which)
{
    if (!IsGameObjectActive() || m_Joint == nullptr)
        return;
    PhysicsDistanceJointDesc desc;
    m_Joint->SaveToDesc(desc);
    CalculateLocalFrames(desc, which);
    m_Joint->LoadFromDesc(desc);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames(kFrameAnchors);
}

void SpringJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames(kFrameAxes);
}

// Edits one value of the existing kit joint without going through Create, so actors and frames are
// left alone. Without a joint the field waits for the next Create.
void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    if (m_Joint == nullptr)
        return;
    PhysicsDistanceJointDesc desc;
    m_Joint->SaveToDesc(desc);
    desc.spring.spring = spring;
    m_Joint->LoadFromDesc(desc);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    if (m_Joint == nullptr)
        return;
    PhysicsDistanceJointDesc desc;
    m_Joint->SaveToDesc(desc);
    desc.spring.damper = damper;
    m_Joint->LoadFromDesc(desc);
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    if (m_Joint == nullptr)
        return;
    PhysicsDistanceJointDesc desc;
    m_Joint->SaveToDesc(desc);
    // Both ends are written, because a new maximum can fall below the minimum: with a minimum of
    // 2, a distance of 1 gives the range 1 to 2.
    desc.minDistance = std::min(m_MinDistance, distance);
    desc.maxDistance = std::max(m_MinDistance, distance);
    m_Joint->LoadFromDesc(desc);
}
}

IMPLEMENT_OBJECT_SERIALIZE(Velta::HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(Velta::SpringJoint)
