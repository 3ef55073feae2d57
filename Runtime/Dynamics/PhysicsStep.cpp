// The fixed physics step behind the physics seam: the kit's simulation, the poses it gives the
// bodies, and the delivery of the trigger and contact reports it made as messages.
//
// Joint breaks are kept by the joint's instance ID and looked up again before the message and
// before the broken joint is destroyed, within the same step. The report records point at
// components directly; they live only from the simulation to the
// end of the same step's delivery. A zero step (while time stands still) delivers nothing, so
// what it collected is dropped rather than kept for a later step, when its components may be
// gone.
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// The step when no time manager exists yet.
const float kDefaultFixedStep = 0.02f;
// The rigid-body stage of the kit's results.
const uint32_t kRigidBodyFinished = 1;

struct JointBreakEvent
{
    float impulse = 0.0f;
    SInt32 joint = 0;
};

struct EventQueues
{
    std::vector<TriggerEvent> triggers;
    std::vector<Collision> collisions;
    std::vector<JointBreakEvent> jointBreaks;
};
EventQueues g_Events;

Collider* ColliderOf(PhysicsShape* shape) { return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr; }

Collider* FirstCollider(PhysicsActor* actor)
{
    return actor != nullptr && actor->GetShapeCount() > 0 ? ColliderOf(actor->GetShape(0)) : nullptr;
}

Vector3f DynamicVelocity(PhysicsActor* actor)
{
    return actor != nullptr && actor->IsDynamic() ? actor->GetLinearVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Send(Velta::Component* target, const MessageIdentifier& message, MessageData& data)
{
    if (target != nullptr)
        target->SendMessage(message, data);
}

// The refusal of immediate destruction, lifted again however the delivery ends.
struct ImmediateDestructionBan
{
    ImmediateDestructionBan() { SetImmediateDestructionDisallowed(true); }
    ~ImmediateDestructionBan() { SetImmediateDestructionDisallowed(false); }
};
}

void PhysicsManager::QueueTrigger(PhysicsShape& triggerShape, PhysicsShape& otherShape, uint32_t status)
{
    TriggerEvent event;
    event.status = (SInt32)status;
    event.triggerCollider = ColliderOf(&triggerShape);
    event.otherCollider = ColliderOf(&otherShape);
    g_Events.triggers.push_back(event);
}

void PhysicsManager::QueueContact(const PhysicsContactPair& pair, uint32_t events)
{
    g_Events.collisions.emplace_back();
    Collision& collision = g_Events.collisions.back();
    collision.events = events;
    collision.rigidbodyA = pair.actors[0] != nullptr ? static_cast<Rigidbody*>(pair.actors[0]->GetUserData()) : nullptr;
    collision.rigidbodyB = pair.actors[1] != nullptr ? static_cast<Rigidbody*>(pair.actors[1]->GetUserData()) : nullptr;
    collision.colliderA = FirstCollider(pair.actors[0]);
    collision.colliderB = FirstCollider(pair.actors[1]);
    collision.normalForce = pair.sumNormalForce;
    collision.frictionForce = pair.sumFrictionForce;
    collision.relativeVelocity = DynamicVelocity(pair.actors[0]) - DynamicVelocity(pair.actors[1]);
    const uint32_t count = pair.points != nullptr ? pair.pointCount : 0;
    collision.contacts.reserve(count);
    for (uint32_t i = 0; i < count; i++)
    {
        const PhysicsContactPoint& point = pair.points[i];
        ContactPoint contact;
        contact.thisCollider = ColliderOf(point.shapes[0]);
        contact.otherCollider = ColliderOf(point.shapes[1]);
        contact.point = point.point;
        contact.normal = point.normal;
        collision.contacts.push_back(contact);
    }
}

void PhysicsManager::ClearQueuedEvents()
{
    g_Events.triggers.clear();
    g_Events.collisions.clear();
    g_Events.jointBreaks.clear();
}

size_t PhysicsManager::GetQueuedEventCount()
{
    return g_Events.triggers.size() + g_Events.collisions.size() + g_Events.jointBreaks.size();
}

void PhysicsManager::QueueJointBreak(float impulse, Velta::Joint& joint)
{
    // The kit releases the broken joint itself.
    joint.ForgetKitJoint();
    JointBreakEvent event;
    event.impulse = impulse;
    event.joint = joint.GetInstanceID();
    g_Events.jointBreaks.push_back(event);
}

namespace
{
void DispatchJointBreaks()
{
    std::vector<JointBreakEvent> breaks;
    breaks.swap(g_Events.jointBreaks);
    for (const JointBreakEvent& event : breaks)
    {
        Velta::Joint* joint = ObjectCast<Velta::Joint>(LookupObjectByInstanceID(event.joint));
        if (joint != nullptr && joint->IsGameObjectActive())
        {
            MessageData data;
            data.SetData(event.impulse, kMessageParameterFloat);
            joint->SendMessage(kJointBreak, data);
        }
        // The message may have destroyed it.
        joint = ObjectCast<Velta::Joint>(LookupObjectByInstanceID(event.joint));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            SetImmediateDestructionDisallowed(false);
            DestroyObjectImmediate(joint, true);
            SetImmediateDestructionDisallowed(true);
        }
    }
}
}

void PhysicsManager::DispatchQueuedEvents()
{
    ImmediateDestructionBan ban;
    // Taken out first: a message handler may run a query that reaches the kit again.
    std::vector<TriggerEvent> triggers;
    triggers.swap(g_Events.triggers);
    for (const TriggerEvent& event : triggers)
    {
        if (event.triggerCollider == nullptr || event.otherCollider == nullptr)
            continue;
        const MessageIdentifier& message = event.status == 1 ? kTriggerEnter : event.status == 2 ? kTriggerExit : kTriggerStay;
        Rigidbody* otherBody = event.otherCollider->GetRigidbody();
        Velta::Component* otherTarget = otherBody != nullptr ? static_cast<Velta::Component*>(otherBody) : event.otherCollider;
        MessageData toTrigger;
        toTrigger.SetData(static_cast<Object*>(event.otherCollider), Collider::GetClassIDStatic());
        Send(event.triggerCollider, message, toTrigger);
        MessageData toOther;
        toOther.SetData(static_cast<Object*>(event.triggerCollider), Collider::GetClassIDStatic());
        Send(otherTarget, message, toOther);
    }

    std::vector<Collision> collisions;
    collisions.swap(g_Events.collisions);
    static const struct
    {
        UInt32 bit;
        const MessageIdentifier* message;
    } kOrder[] = {
        {kPhysicsNotifyOnStartTouch, &kEnterContact}, {kPhysicsNotifyOnEndTouch, &kExitContact}, {kPhysicsNotifyOnTouch, &kStayContact}};
    for (Collision& collision : collisions)
    {
        // A side with neither body nor collider has no one to hear it.
        Velta::Component* sideA =
            collision.rigidbodyA != nullptr ? static_cast<Velta::Component*>(collision.rigidbodyA) : collision.colliderA;
        Velta::Component* sideB =
            collision.rigidbodyB != nullptr ? static_cast<Velta::Component*>(collision.rigidbodyB) : collision.colliderB;
        for (const auto& step : kOrder)
        {
            if ((collision.events & step.bit) == 0)
                continue;
            MessageData data;
            data.SetData(&collision, kMessageParameterCollision);
            collision.flipped = false;
            Send(sideA, *step.message, data);
            collision.flipped = true;
            Send(sideB, *step.message, data);
        }
    }
    DispatchJointBreaks();
}

void PhysicsManagerInterface::Simulate()
{
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    Rigidbody::StorePreviousPoses();
    if (PhysicsScene* inactive = PhysicsManager::GetInactiveScene())
        inactive->FlushCaches();
    TimeManager* time = GetTimeManagerPtr();
    scene->Simulate(time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedStep);
    scene->FlushStream();
    scene->FetchResults(kRigidBodyFinished, true);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->SetTransformMessageEnabled(false);
    Rigidbody::CopyPosesFromActors();
    if (manager != nullptr)
        manager->SetTransformMessageEnabled(true);
    PhysicsManager::DispatchQueuedEvents();
}

void PhysicsManagerInterface::SimulateZeroStep()
{
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    scene->Simulate(0.0f);
    scene->FlushStream();
    scene->FetchResults(kRigidBodyFinished, true);
    PhysicsManager::ClearQueuedEvents();
}

void PhysicsManagerInterface::InterpolateRigidbodies()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // The two times are apart by less than a step but may be large: subtracted in double.
    const float elapsed = (float)(time->GetFrameTime() - time->GetFixedTime());
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->SetTransformMessageEnabled(false);
    Rigidbody::InterpolatePoses(elapsed, time->GetFixedDeltaTime());
    if (manager != nullptr)
        manager->SetTransformMessageEnabled(true);
}

void PhysicsManagerInterface::ResetInterpolatedTransforms() { Rigidbody::ResetInterpolatedTransforms(); }
