// The fixed physics step behind the physics seam.
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// The step when no time manager exists yet.
const float kDefaultFixedStep = 0.02f;
// The rigid-body stage of the kit's results.
const uint32_t kRigidBodyFinished = 1;
}

void PhysicsManagerInterface::Simulate()
{
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    scene->Simulate(time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedStep);
    scene->FlushStream();
    scene->FetchResults(kRigidBodyFinished, true);
    Rigidbody::CopyPosesFromActors();
}
