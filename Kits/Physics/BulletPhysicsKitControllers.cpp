// Character controllers of the Bullet backend: each is a kinematic actor of the scene carrying one
// upright capsule, which bodies bump into and ray casts find. The controller keeps its position in
// doubles and puts its actor there; resizing swaps the capsule's geometry inside the same shape
// object, so whoever holds the shape keeps a valid handle. The manager and its controllers live in
// memory from the allocator the manager was made with (the engine gives it the C heap), apart
// from the actors, which belong to the scene and its SDK's allocator.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <new>

namespace
{
// A small factory builds the manager, which creates a capsule actor in a scene for each controller
// and keeps the controllers on a doubly linked list in creation order. Control runs from position
// to actor: a controller's stored position is written to its actor when it is set and again on
// every update, and nothing is read back from the actor into it. Each controller refers to its
// scene and actor without owning them, and releasing it goes through that scene, so the manager or
// its controllers must be released while their scenes still exist.
class BulletControllerManager;

class BulletController : public PhysicsController
{
public:
    BulletController(BulletScene& scene, BulletActor& actor, const PhysicsCapsuleControllerDesc& desc)
        : m_Scene(scene), m_Actor(actor), m_Desc(desc), m_Position(desc.position)
    {}
    PhysicsExtendedVec3 GetPosition() const override { return m_Position; }
    bool SetPosition(const PhysicsExtendedVec3& position) override
    {
        // Checked before anything changes, so a NaN or an infinity leaves both the stored position
        // and the actor as they were.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        {
            BulletReportError(kPhysicsErrorInvalidParameter, "Controller::setPosition: the position is not finite", __FILE__, __LINE__);
            return false;
        }
        m_Position = position;
        Place();
        return true;
    }
    PhysicsActor& GetActor() const override { return m_Actor; }
    // The other dimension comes from m_Desc, so each setter changes one size and keeps the last
    // accepted value of the other.
    bool SetRadius(float radius) override { return Resize(radius, m_Desc.height, "Controller::setRadius: the radius is not valid"); }
    bool SetHeight(float height) override { return Resize(m_Desc.radius, height, "Controller::setHeight: the height is not valid"); }
    void SetCollision(bool enabled) override { m_Actor.SetCollisionsEnabled(enabled); }
    void* GetUserData() const override { return m_Desc.userData; }

    // The actor goes to the controller's position when it is elsewhere; it never turns.
    void Place()
    {
        // The comparison is made after rounding to float, so digits a float cannot hold do not
        // count as a move. An x of 16777217.0 becomes 16777216.0 for the actor, while GetPosition
        // still returns 16777217.0.
        const Vector3f position((float)m_Position.x, (float)m_Position.y, (float)m_Position.z);
        if (m_Actor.GetGlobalPosition() != position)
            m_Actor.SetGlobalPosition(position);
    }
    BulletScene& Scene() const { return m_Scene; }

    // List links, written by the manager alone; null marks either end of its list.
    BulletController* m_Previous = nullptr;
    BulletController* m_Next = nullptr;

private:
    bool Resize(float radius, float height, const char* error)
    {
        // The negated comparisons refuse NaN as well as zero and negatives; infinity passes them
        // and is caught by isfinite.
        if (!(radius > 0.0f) || !(height > 0.0f) || !std::isfinite(radius) || !std::isfinite(height))
        {
            BulletReportError(kPhysicsErrorInvalidParameter, error, __FILE__, __LINE__);
            return false;
        }
        m_Desc.radius = radius;
        m_Desc.height = height;
        // Bullet's capsule height is the distance between the centres of its end spheres, along Y:
        // radius 0.5 and height 1 stand 2 tall. The shape takes ownership of the new geometry.
        // Child 0 must still be the capsule made in CreateController.
        m_Actor.ReplaceGeometry(*m_Actor.Child(0), new btCapsuleShape(radius, height));
        return true;
    }

    BulletScene& m_Scene;
    BulletActor& m_Actor;
    // Radius and height follow each resize, but the position in here stays the one given at
    // creation; m_Position is the current one.
    PhysicsCapsuleControllerDesc m_Desc;
    PhysicsExtendedVec3 m_Position;
};

class BulletControllerManager : public PhysicsControllerManager
{
public:
    explicit BulletControllerManager(PhysicsKitAllocator& allocator) : m_Allocator(allocator) {}
    ~BulletControllerManager() override
    {
        // Each release moves m_First on to the next controller, which ends the loop.
        while (m_First != nullptr)
            ReleaseController(*m_First);
    }

    PhysicsController* CreateController(PhysicsScene& scene, const PhysicsCapsuleControllerDesc& desc) override
    {
        if (!desc.IsValid())
        {
            BulletReportError(kPhysicsErrorInvalidParameter, "ControllerManager::createController: desc.isValid() failed", __FILE__,
                              __LINE__);
            return nullptr;
        }
        // Kinematic: it pushes bodies and is never pushed; gravity and rotation do not reach it.
        PhysicsActorDesc actorDesc;
        actorDesc.mass = 1.0f;
        actorDesc.bodyFlags = kPhysicsBodyKinematic | kPhysicsBodyDisableGravity | kPhysicsBodyFrozenRotationX |
                              kPhysicsBodyFrozenRotationY | kPhysicsBodyFrozenRotationZ;
        // Rounded to float the same way as in Place.
        actorDesc.position = Vector3f((float)desc.position.x, (float)desc.position.y, (float)desc.position.z);
        actorDesc.shapeCount = 1;
        actorDesc.shapes[0].type = kPhysicsShapeCapsule;
        actorDesc.shapes[0].dimensions = Vector3f(desc.radius, desc.height, 0.0f);
        PhysicsActor* actor = scene.CreateActor(actorDesc);
        if (actor == nullptr)
            return nullptr;
        void* memory = m_Allocator.Allocate(sizeof(BulletController), __FILE__, __LINE__);
        // The actor is already in the scene by now; without this release it would stay there with
        // no controller to own it.
        if (memory == nullptr)
        {
            scene.ReleaseActor(*actor);
            return nullptr;
        }
        // The casts are unchecked, so the scene has to be one of this backend.
        BulletController* controller =
            new (memory) BulletController(static_cast<BulletScene&>(scene), static_cast<BulletActor&>(*actor), desc);
        // Appends at the tail. With an empty list m_Last is null and m_First takes the controller;
        // m_Last may only be overwritten after both reads.
        controller->m_Previous = m_Last;
        (m_Last != nullptr ? m_Last->m_Next : m_First) = controller;
        m_Last = controller;
        m_Count++;
        return controller;
    }

    void ReleaseController(PhysicsController& released) override
    {
        // A controller that is not on this manager's list is ignored, so the unlinking below works
        // only on its own nodes.
        BulletController* controller = Find(&released);
        if (controller == nullptr)
            return;
        (controller->m_Previous != nullptr ? controller->m_Previous->m_Next : m_First) = controller->m_Next;
        (controller->m_Next != nullptr ? controller->m_Next->m_Previous : m_Last) = controller->m_Previous;
        m_Count--;
        // Scene and actor are reached through the controller, so this must come before its
        // destructor.
        controller->Scene().ReleaseActor(controller->GetActor());
        // Built by placement new, so the destructor is called by hand and the memory goes back to
        // the allocator separately.
        controller->~BulletController();
        m_Allocator.Free(controller);
    }

    uint32_t GetControllerCount() const override { return m_Count; }

    void UpdateControllers() override
    {
        // SetPosition has already placed its actor, so this moves only actors that were shifted by
        // other means.
        for (BulletController* controller = m_First; controller != nullptr; controller = controller->m_Next)
            controller->Place();
    }

    PhysicsKitAllocator& Allocator() const { return m_Allocator; }

private:
    BulletController* Find(PhysicsController* wanted) const
    {
        for (BulletController* controller = m_First; controller != nullptr; controller = controller->m_Next)
            if (controller == wanted)
                return controller;
        return nullptr;
    }

    PhysicsKitAllocator& m_Allocator;
    BulletController* m_First = nullptr;
    BulletController* m_Last = nullptr;
    uint32_t m_Count = 0;
};
}

PhysicsControllerManager* BulletCreateControllerManager(PhysicsKitAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(BulletControllerManager), __FILE__, __LINE__);
    // A failed allocation gives null, like a null allocator.
    return memory != nullptr ? new (memory) BulletControllerManager(*allocator) : nullptr;
}

void BulletReleaseControllerManager(PhysicsControllerManager& released)
{
    BulletControllerManager& manager = static_cast<BulletControllerManager&>(released);
    // Fetched first, because the manager's members may not be read once its destructor has run.
    PhysicsKitAllocator& allocator = manager.Allocator();
    // Releases the controllers still on the list, which needs both their scenes and the allocator.
    manager.~BulletControllerManager();
    allocator.Free(&manager);
}
