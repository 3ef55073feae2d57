#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// The physics manager's steps as the frame loop calls them. The physics subsystem installs its
// manager here; until then there is no physics scene and each step does nothing.
class PhysicsManagerInterface
{
public:
    virtual ~PhysicsManagerInterface() {}
    virtual void SimulateZeroStep() {}
    virtual void ResetInterpolatedTransforms() {}
    // One fixed step with its collision, trigger and joint messages.
    virtual void Simulate() {}
    virtual void InterpolateRigidbodies() {}
    virtual void UpdateCharacterControllers() {}
    virtual void UpdateCloth() {}
};

PhysicsManagerInterface& GetPhysicsManagerInterface();
void SetPhysicsManagerInterface(PhysicsManagerInterface* implementation);

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class PhysicsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55)
public:
    PhysicsManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~PhysicsManager() override {}
};
