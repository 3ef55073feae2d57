// The body's settings: defaults, the consistency rule for its mass and the constraint bits; its
// actor in the kit.
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// The bodies that have an actor, in the order they got it.
struct RigidbodyState
{
    std::vector<Rigidbody*> withActor;
};
RigidbodyState g_Rigidbodies;
}

void Rigidbody::Reset()
{
    Super::Reset();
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

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (GetConstraints() | kRigidbodyFreezeRotation) : (GetConstraints() & ~kRigidbodyFreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(SInt32 mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
}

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

void Rigidbody::Create()
{
    ReleaseActor();
    PhysicsScene* scene = PhysicsManager::GetScene();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    PhysicsActorDesc desc;
    desc.mass = m_Mass > kRigidbodyMinMass ? m_Mass : kRigidbodyMinMass;
    desc.linearDamping = m_Drag;
    desc.angularDamping = m_AngularDrag;
    desc.userData = this;
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        transform->GetPositionAndRotation(desc.position, desc.rotation);
    m_Actor = scene->CreateActor(desc);
    if (m_Actor == nullptr)
        return;
    g_Rigidbodies.withActor.push_back(this);
    for (int i = 0; i < gameObject->GetComponentCount(); i++)
    {
        Velta::Component* component = gameObject->GetComponentAtIndex(i);
        // A collider that had a static actor of its own moves onto the body.
        if (component != nullptr && component->IsDerivedFrom<Collider>())
        {
            Collider* collider = static_cast<Collider*>(component);
            collider->Cleanup();
            collider->CreateIfNeeded();
        }
    }
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    PhysicsActor* actor = m_Actor;
    std::vector<Rigidbody*>& bodies = g_Rigidbodies.withActor;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), this), bodies.end());
    // Without a scene the kit has already freed the actor with everything else.
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene != nullptr)
    {
        // The colliders let go of their shapes while the actor is still known as this body's.
        for (int i = actor->GetShapeCount() - 1; i >= 0; i--)
            if (PhysicsShape* shape = actor->GetShape(i))
                if (Collider* collider = static_cast<Collider*>(shape->GetUserData()))
                    collider->Cleanup();
    }
    m_Actor = nullptr;
    if (scene != nullptr)
        scene->ReleaseActor(*actor);
}

void Rigidbody::SetMass(float mass)
{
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

void Rigidbody::CopyPosesFromActors()
{
    for (Rigidbody* body : g_Rigidbodies.withActor)
    {
        PhysicsActor* actor = body->m_Actor;
        Velta::GameObject* gameObject = body->GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr || body->m_IsKinematic || actor->IsSleeping())
            continue;
        transform->SetPositionAndRotation(actor->GetGlobalPosition(), actor->GetGlobalOrientation());
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
