// The body's settings: defaults, the consistency rule for its mass and the constraint bits; its
// actor in the kit.
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Lists 0 to 62 each hold bodies of exactly that depth; the last list, 63, gathers everything
// deeper, so a body at depth 63 and one at depth 70 share it.
const int kDepthListCount = 64;
// The change-mask bit of a move made by an animation that animates physics.
const int kAnimatedPhysicsChange = 16;

// The bodies with an actor by hierarchy depth, each list in the order the bodies joined it; the
// bodies with an interpolation record, in the order they got it.
struct RigidbodyState
{
    // Ancestors sit in lower lists than their descendants, which is what lets CopyPosesFromActors
    // write parents first.
    std::vector<Rigidbody*> depthLists[kDepthListCount];
    // A body listed here has an actor: the record is made only with one and ReleaseActor removes
    // it. The loops over this list use m_Actor without a null test.
    std::vector<Rigidbody*> interpolated;
};
RigidbodyState g_Rigidbodies;

// Keeps the order of the remaining bodies; a body that is not in the list changes nothing.
void Unlink(std::vector<Rigidbody*>& list, Rigidbody* body) { list.erase(std::remove(list.begin(), list.end(), body), list.end()); }

Transform* TransformOf(const Rigidbody& body)
{
    Velta::GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Walks the whole subtree and does not stop at a nested Rigidbody, so colliders below one are
// rebuilt as well.
void RecreateColliders(Transform& transform)
{
    Velta::GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom<Collider>())
            static_cast<Collider*>(component)->ForceRecreate();
    }
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Transform* child = transform.GetChild(i))
            RecreateColliders(*child);
}

// The rotation by the angular velocity over a time: the identity for a (nearly) resting body.
Quaternionf RotationOver(const Vector3f& angularVelocity, float time)
{
    const float speed = Magnitude(angularVelocity);
    // Also keeps the division by speed below away from zero.
    if (speed <= 1e-5f)
        return Quaternionf::identity();
    // A quaternion holds half the angle: a speed of 2 rad/s over 0.5 s turns by 1 rad, so half is
    // 0.5.
    const float half = speed * time * 0.5f;
    const Vector3f axis = angularVelocity / speed * std::sin(half);
    return Normalize(Quaternionf(axis.x, axis.y, axis.z, std::cos(half)));
}
}

// Group 2 asks for stay messages, 1 for enter and exit only, 0 for none. Stay is tested first, so
// an object that supports both kinds gets 2.
uint16_t ContactNotificationGroup(uint32_t supportedMessages)
{
    if ((supportedMessages & kSupportsCollisionStay) != 0)
        return 2;
    return (supportedMessages & kSupportsCollisionEnterExit) != 0 ? 1 : 0;
}

uint16_t ContactNotificationGroup(Velta::GameObject& gameObject)
{
    uint32_t mask = gameObject.GetSupportedMessages();
    // The all-messages mask is not used as it stands: the real mask is calculated first, and the
    // group follows from that.
    if (mask == kSupportedMessagesAll)
        mask = gameObject.CalculateSupportedMessages();
    return ContactNotificationGroup(mask);
}

// With an actor the defaults go through the setters, so the kit's copy changes along with the
// fields; without one the fields alone are enough, since Create reads them.
void Rigidbody::Reset()
{
    Super::Reset();
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
        m_Interpolate = 0;
        return;
    }
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = 0;
    m_AppliedCollisionDetection = 0;
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN fails the test too.
    if (!(m_Mass > kRigidbodyMinMass))
        m_Mass = kRigidbodyMinMass;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        if (useGravity)
        {
            // Only turning gravity on wakes the body: one asleep would otherwise stay where it is
            // until something else woke it.
            m_Actor->ClearBodyFlag(kPhysicsBodyDisableGravity);
            m_Actor->WakeUp();
        }
        else
            m_Actor->RaiseBodyFlag(kPhysicsBodyDisableGravity);
    }
    m_UseGravity = useGravity;
}

// While there is an actor its flag is the answer; the field answers only without one.
bool Rigidbody::IsKinematic() const { return m_Actor != nullptr ? (m_Actor->GetBodyFlags() & kPhysicsBodyKinematic) != 0 : m_IsKinematic; }

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(kPhysicsBodyKinematic);
        else
            m_Actor->ClearBodyFlag(kPhysicsBodyKinematic);
    }
    // Kept even when the actor took the flag, because Create builds the next actor from the field.
    m_IsKinematic = kinematic;
    // The Transform follows the actor again until a Transform change on a kinematic body hands the
    // lead back.
    m_TransformAuthoritative = false;
}

SInt32 Rigidbody::GetConstraints() const
{
    return m_Actor != nullptr ? (SInt32)(m_Actor->GetBodyFlags() & kRigidbodyConstraintsMask) : m_Constraints;
}

void Rigidbody::SetConstraints(SInt32 constraints)
{
    if (m_Actor != nullptr)
    {
        // All constraint bits are cleared before the wanted ones are raised, or a constraint left
        // out of the new value would stay in force. The mask keeps the gravity and kinematic
        // flags, which share the same word, out of reach.
        m_Actor->ClearBodyFlag(kRigidbodyConstraintsMask);
        m_Actor->RaiseBodyFlag((uint32_t)(constraints & kRigidbodyConstraintsMask));
    }
    m_Constraints = constraints & kRigidbodyConstraintsMask;
}

// Without an actor nothing is lost: Create works out the group from the game object.
void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor != nullptr)
        m_Actor->SetGroup(ContactNotificationGroup(mask));
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (GetConstraints() | kRigidbodyFreezeRotation) : (GetConstraints() & ~kRigidbodyFreezeRotation));
}

// An actor that already exists is kept, so waking an active body twice does not build it twice.
void Rigidbody::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsGameObjectActive())
    {
        if (m_Actor == nullptr)
            Create();
    }
    else
        ReleaseActor();
}

void Rigidbody::Deactivate(int operation)
{
    // The motion is parked so that the actor made on reactivation carries on with it. A game
    // object about to be destroyed has no use for that.
    if (m_Actor != nullptr && operation != kWillDestroyGameObjectDeactivate)
    {
        m_Parked = true;
        m_ParkedVelocity = m_Actor->GetLinearVelocity();
        m_ParkedAngularVelocity = m_Actor->GetAngularVelocity();
        m_ParkedSleeping = m_Actor->IsSleeping();
    }
    ReleaseActor();
}

void Rigidbody::SetCollisionDetectionMode(SInt32 mode)
{
    // Tested against the mode last applied; an equal mode returns before any shape is rebuilt.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // Each collider with a shape on the actor builds it once with the new mode.
    std::vector<Collider*> colliders;
    // The colliders are gathered before any of them is rebuilt, because Create may change the very
    // shape list being walked.
    for (int i = 0; i < m_Actor->GetShapeCount(); i++)
        if (PhysicsShape* shape = m_Actor->GetShape(i))
            if (Collider* collider = static_cast<Collider*>(shape->GetUserData()))
                colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->Create();
}

// Replaces any actor the body has. Without a scene or a game object the body is left with no
// actor, and the parked motion stays for a later attempt.
void Rigidbody::Create()
{
    ReleaseActor();
    PhysicsScene* scene = PhysicsManager::GetScene();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    PhysicsActorDesc desc;
    // The comparison also turns a NaN mass into the minimum.
    desc.mass = m_Mass > kRigidbodyMinMass ? m_Mass : kRigidbodyMinMass;
    desc.linearDamping = m_Drag;
    desc.angularDamping = m_AngularDrag;
    desc.bodyFlags = (m_UseGravity ? 0 : kPhysicsBodyDisableGravity) | (m_IsKinematic ? kPhysicsBodyKinematic : 0) |
                     (uint32_t)(m_Constraints & kRigidbodyConstraintsMask);
    desc.group = ContactNotificationGroup(*gameObject);
    // Contact reports cast this pointer straight back to Rigidbody, so it must be the body itself.
    desc.userData = this;
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        transform->GetPositionAndRotation(desc.position, desc.rotation);
    m_Actor = scene->CreateActor(desc);
    if (m_Actor == nullptr)
        return;
    // A kinematic body starts out led by its Transform, so CopyPosesFromActors passes it over.
    m_TransformAuthoritative = m_IsKinematic;
    if (m_Parked)
    {
        // The parked motion is used once. Sleep comes last, after the velocities, so that setting
        // them cannot undo it.
        m_Parked = false;
        m_Actor->SetLinearVelocity(m_ParkedVelocity);
        m_Actor->SetAngularVelocity(m_ParkedAngularVelocity);
        if (m_ParkedSleeping)
            m_Actor->PutToSleep();
    }
    // Both calls need m_Actor to be set already: without an actor they only take the body out of
    // its lists.
    UpdateInterpolationRecord();
    UpdateSortOrder();
    // The colliders of the game object and below (that had static actors of their own, or
    // waited for this actor) build their shapes again on the nearest body.
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        RecreateColliders(*transform);
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    PhysicsActor* actor = m_Actor;
    LeaveDepthList();
    // Without a scene the kit has already freed the actor with everything else.
    PhysicsScene* scene = PhysicsManager::GetScene();
    // The shapes are walked from the last to the first, so that a Cleanup that removes one does
    // not shift those still to be visited.
    if (scene != nullptr)
    {
        // The colliders let go of their shapes while the actor is still known as this body's.
        for (int i = actor->GetShapeCount() - 1; i >= 0; i--)
            if (PhysicsShape* shape = actor->GetShape(i))
                if (Collider* collider = static_cast<Collider*>(shape->GetUserData()))
                    collider->Cleanup();
    }
    // Cleared before the kit frees the actor, so nothing that runs during the release can reach it
    // through this body.
    m_Actor = nullptr;
    if (scene != nullptr)
        scene->ReleaseActor(*actor);
    ReleaseInterpolationRecord();
    m_AppliedCollisionDetection = m_CollisionDetection;
}

// Depth is the number of Transforms above this one: 0 for a root, 2 for a grandchild. It is
// measured only here, so a body keeps its old list after a change of parent until this runs again.
void Rigidbody::UpdateSortOrder()
{
    LeaveDepthList();
    Transform* transform = TransformOf(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    int depth = 0;
    for (Transform* above = transform->GetParent(); above != nullptr; above = above->GetParent())
        depth++;
    // Beyond this limit bodies of different depths share the last list in joining order, so a
    // child may be written before its parent there.
    if (depth > kDepthListCount - 2)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthListCount - 1;
    }
    m_DepthList = depth;
    g_Rigidbodies.depthLists[depth].push_back(this);
}

void Rigidbody::LeaveDepthList()
{
    // A negative m_DepthList means the body is in no list, which makes a second call harmless.
    if (m_DepthList >= 0)
        Unlink(g_Rigidbodies.depthLists[m_DepthList], this);
    m_DepthList = -1;
}

void Rigidbody::SetInterpolation(UInt8 interpolation)
{
    m_Interpolate = interpolation;
    UpdateInterpolationRecord();
}

void Rigidbody::UpdateInterpolationRecord()
{
    if (m_Interpolate == 0 || m_Actor == nullptr)
    {
        ReleaseInterpolationRecord();
        return;
    }
    // Changing between the two interpolating modes keeps the record and its place in the list.
    if (m_HasInterpolationRecord)
        return;
    m_HasInterpolationRecord = true;
    // A new record has no previous pose yet; InterpolatePoses skips the body until
    // StorePreviousPoses clears this at the next fixed step.
    m_SkipInterpolation = true;
    g_Rigidbodies.interpolated.push_back(this);
}

void Rigidbody::ReleaseInterpolationRecord()
{
    if (!m_HasInterpolationRecord)
        return;
    m_HasInterpolationRecord = false;
    Unlink(g_Rigidbodies.interpolated, this);
}

Vector3f Rigidbody::GetVelocity() const { return m_Actor != nullptr ? m_Actor->GetLinearVelocity() : Vector3f(0.0f, 0.0f, 0.0f); }

// Velocity lives only in the actor: without one the call is dropped, not remembered for the next
// Create.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const { return m_Actor != nullptr ? m_Actor->GetAngularVelocity() : Vector3f(0.0f, 0.0f, 0.0f); }

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(velocity);
}

Vector3f Rigidbody::GetPosition() const { return m_Actor != nullptr ? m_Actor->GetGlobalPosition() : Vector3f(0.0f, 0.0f, 0.0f); }

Quaternionf Rigidbody::GetRotation() const { return m_Actor != nullptr ? m_Actor->GetGlobalOrientation() : Quaternionf::identity(); }

// A teleport. The Transform is not written here; it follows in a later CopyPosesFromActors or
// interpolation.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->SetGlobalPosition(position);
    if (IsKinematic())
    {
        // The target moves along with the pose, or one set earlier could pull the body away again
        // in the next step.
        m_Actor->MoveGlobalPosition(position);
        m_TransformAuthoritative = false;
    }
    else
        m_SkipInterpolation = true;
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->SetGlobalOrientation(rotation);
    if (IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(rotation);
        m_TransformAuthoritative = false;
    }
    else
        m_SkipInterpolation = true;
}

// A kinematic body only gets a target, which the simulation moves it to; any other body is placed
// at once, but unlike in SetPosition its interpolation is not suspended.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematic())
    {
        m_Actor->MoveGlobalPosition(position);
        m_TransformAuthoritative = false;
    }
    else
        m_Actor->SetGlobalPosition(position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(rotation);
        m_TransformAuthoritative = false;
    }
    else
        m_Actor->SetGlobalOrientation(rotation);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Kinematic bodies ignore forces. The mode is cast unchecked, so it must be a valid
    // PhysicsForceMode value.
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddForce(force, (PhysicsForceMode)mode);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // Turns the force from the body's axes to the world's: for a body rotated 90 degrees about y,
    // (0, 0, 1) becomes (1, 0, 0). AddForce then does the kinematic test.
    if (m_Actor != nullptr)
        AddForce(RotateVectorByQuat(m_Actor->GetGlobalOrientation(), force), mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddTorque(torque, (PhysicsForceMode)mode);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr)
        AddTorque(RotateVectorByQuat(m_Actor->GetGlobalOrientation(), torque), mode);
}

// No field keeps this limit, and Create does not pass one on, so it has to be set again on a new
// actor.
void Rigidbody::SetMaxAngularVelocity(float limit)
{
    if (m_Actor != nullptr)
        m_Actor->SetMaxAngularVelocity(limit);
}

Vector3f Rigidbody::GetCenterOfMass() const { return m_Actor != nullptr ? m_Actor->GetCMassLocalPosition() : Vector3f(0.0f, 0.0f, 0.0f); }

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
        m_Actor->SetCMassOffsetLocalPosition(center);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp();
}

bool Rigidbody::IsSleeping() const { return m_Actor != nullptr && m_Actor->IsSleeping(); }

void Rigidbody::SetMass(float mass)
{
    // The field takes the value as given while the actor gets at least the minimum: a mass of 0 is
    // stored as 0 but simulated as kRigidbodyMinMass.
    m_Mass = mass;
    if (m_Actor != nullptr)
        m_Actor->SetMass(mass > kRigidbodyMinMass ? mass : kRigidbodyMinMass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::TransformChanged(int mask)
{
    Transform* transform = TransformOf(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const bool kinematic = IsKinematic();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // With messages off, the change comes from the physics writing poses, and an awake dynamic
    // body has its own pose in the actor. Kinematic and sleeping bodies go on, so one below a
    // moving body is carried along with its parent.
    if (manager != nullptr && !manager->IsTransformMessageEnabled() && !kinematic && !m_Actor->IsSleeping())
        return;
    const bool animated = (mask & kAnimatedPhysicsChange) != 0;
    // A scale change counts as a change of both, since scaling a parent can shift the world pose
    // of what is below it. A mask of 16 alone sets neither and ends here.
    const bool both = (mask & kPositionAndRotationChanged) == kPositionAndRotationChanged || (mask & kScaleChanged) != 0;
    const bool rotation = both || (mask & kRotationChanged) != 0;
    const bool position = both || (mask & kPositionChanged) != 0;
    if (!rotation && !position)
        return;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform->GetPositionAndRotation(worldPosition, worldRotation);
    if (!kinematic)
    {
        if (position)
            m_Actor->SetGlobalPosition(worldPosition);
        if (rotation)
            m_Actor->SetGlobalOrientation(worldRotation);
        // The body was teleported, so blending from the pose before the move would show a false
        // glide.
        m_SkipInterpolation = true;
        return;
    }
    // A kinematic body moved by an animation is only given targets, never teleported.
    if (!animated)
    {
        if (position)
            m_Actor->SetGlobalPosition(worldPosition);
        if (rotation)
            m_Actor->SetGlobalOrientation(worldRotation);
    }
    // After a teleport the target is set to the same pose, so that an older target does not draw
    // the body off.
    if (position)
        m_Actor->MoveGlobalPosition(worldPosition);
    if (rotation)
        m_Actor->MoveGlobalOrientation(worldRotation);
    // From now on CopyPosesFromActors leaves this Transform alone, until a move through the body
    // itself or SetIsKinematic clears the flag.
    m_TransformAuthoritative = true;
}

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageData* data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data->GetData<int>());
}
}

void Rigidbody::PostInitializeClass()
{
    // The registered parameter type must match the int that the handler takes out of the message.
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
}

// Goes from shallow to deep: writing a parent's Transform drags its children, and each child's own
// pose then puts it right. In the other order the children would end up displaced. The fixed step
// turns transform messages off around this, so awake dynamic bodies do not feed the poses back to
// their actors.
void Rigidbody::CopyPosesFromActors()
{
    for (const std::vector<Rigidbody*>& list : g_Rigidbodies.depthLists)
        for (Rigidbody* body : list)
        {
            PhysicsActor* actor = body->m_Actor;
            Transform* transform = TransformOf(*body);
            if (transform == nullptr || actor == nullptr || body->m_TransformAuthoritative || actor->IsSleeping())
                continue;
            transform->SetPositionAndRotation(actor->GetGlobalPosition(), actor->GetGlobalOrientation());
        }
}

// Has to run before the scene simulates, while the actors still hold the last step's result.
void Rigidbody::StorePreviousPoses()
{
    for (Rigidbody* body : g_Rigidbodies.interpolated)
    {
        // Cleared for both modes; only mode 1 needs the old pose, as mode 2 works from the
        // velocities.
        body->m_SkipInterpolation = false;
        if (body->m_Interpolate == 1)
        {
            body->m_PreviousPosition = body->m_Actor->GetGlobalPosition();
            body->m_PreviousRotation = body->m_Actor->GetGlobalOrientation();
        }
    }
}

void Rigidbody::InterpolatePoses(float elapsed, float fixedDeltaTime)
{
    // With 0.005 s elapsed of a 0.02 s step t is 0.25, so a body that went from x = 1 to x = 2 is
    // shown at 1.25. A step of zero shows the actor's pose.
    float t = fixedDeltaTime > 0.0f ? elapsed / fixedDeltaTime : 1.0f;
    // NaN fails both range tests, so it is caught by comparing t with itself and becomes 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f || !(t == t) ? 1.0f : t);
    for (Rigidbody* body : g_Rigidbodies.interpolated)
    {
        PhysicsActor* actor = body->m_Actor;
        Transform* transform = TransformOf(*body);
        if (body->m_SkipInterpolation || transform == nullptr || actor->IsSleeping())
            continue;
        const Vector3f position = actor->GetGlobalPosition();
        const Quaternionf rotation = actor->GetGlobalOrientation();
        // Mode 1 blends the last two poses and so stays behind the simulation. Mode 2 runs ahead
        // of it using the unclamped elapsed time: at 4 units per second, 0.005 s adds 0.02 units.
        // Only the Transform is written; the actor keeps its simulated pose.
        if (body->m_Interpolate == 1)
            transform->SetPositionAndRotation(body->m_PreviousPosition * (1.0f - t) + position * t,
                                              Slerp(body->m_PreviousRotation, rotation, t));
        else if (body->m_Interpolate == 2)
            transform->SetPositionAndRotation(position + actor->GetLinearVelocity() * elapsed,
                                              RotationOver(actor->GetAngularVelocity(), elapsed) * rotation);
    }
}

// Takes back what InterpolatePoses showed, so that the fixed step starts from simulated poses.
// Sleeping bodies were not interpolated and are skipped here too.
void Rigidbody::ResetInterpolatedTransforms()
{
    for (Rigidbody* body : g_Rigidbodies.interpolated)
    {
        Transform* transform = TransformOf(*body);
        if (transform != nullptr && !body->m_Actor->IsSleeping())
            transform->SetPositionAndRotationSilently(body->m_Actor->GetGlobalPosition(), body->m_Actor->GetGlobalOrientation());
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
