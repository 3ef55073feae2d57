// One fixed step of 500 unit boxes resting in a pile of columns on a ground box: through the
// engine's fixed step (kit scene with its reports, poses copied into the Transforms, message
// delivery) against a bare Bullet world with the same bodies and step. Sleeping is off in both,
// so every step solves every contact. The engine row has its physics manager, as the player
// has: the manager gives the scene's colliders without a material their friction, and without
// it the pile has none and slides apart. The counters "top" (the highest body) and "inPlace"
// (bodies still on their columns) show both piles stand.
#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The pile's outcome after each row, printed as figures: the two rows simulate the same scene
// when the engine's matches bare Bullet's.
float g_EngineTop = 0.0f, g_BareTop = 0.0f;
int g_EngineInPlace = 0, g_BareInPlace = 0;

const int kBodies = 500;
const int kColumns = 10;   // 10 x 10 columns, 5 boxes high
const float kStep = 0.02f;
const int kSettleSteps = 100;
const float kNoMaterialFriction = 0.6f;

Vector3f BodyPosition(int i)
{
    const int column = i % (kColumns * kColumns);
    const int level = i / (kColumns * kColumns);
    return Vector3f(1.5f * (float)(column % kColumns), 0.5f + 1.05f * (float)level, 1.5f * (float)(column / kColumns));
}

// A body is in place while its column holds it: it may settle down by the gaps between the
// boxes (0.05 m a level) and creep a little, but not slide or tip off its column.
bool InPlace(int i, const Vector3f& position)
{
    const Vector3f start = BodyPosition(i);
    const float dx = position.x - start.x, dz = position.z - start.z;
    return dx * dx + dz * dz < 0.25f * 0.25f && position.y <= start.y + 0.01f &&
           position.y > start.y - 0.05f * (float)(i / (kColumns * kColumns)) - 0.05f;
}

void BM_EngineFixedStep(benchmark::State& state)
{
    PhysicsManager::InitializeClass();
    GameManager* manager = CreateGameManager(PhysicsManager::GetClassIDStatic());
    SetManagerInContext(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(0);
    PhysicsManager::GetSDK()->SetParameter(kPhysicsParamSleepLinearVelocitySq, 0.0f);
    PhysicsManager::GetSDK()->SetParameter(kPhysicsParamSleepAngularVelocitySq, 0.0f);
    std::vector<Velta::GameObject*> objects;
    Velta::GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
    GetTransformOf(*ground)->SetPosition(Vector3f(7.0f, -0.5f, 7.0f));
    ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
    objects.push_back(ground);
    for (int i = 0; i < kBodies; i++)
    {
        Velta::GameObject* body = CreateGameObject("Body", "Transform", "BoxCollider", "Rigidbody", nullptr);
        GetTransformOf(*body)->SetPosition(BodyPosition(i));
        body->QueryComponent<Rigidbody>()->Create();
        objects.push_back(body);
    }
    for (int i = 0; i < kSettleSteps; i++)
        GetPhysicsManagerInterface().Simulate();
    for (auto _ : state)
        GetPhysicsManagerInterface().Simulate();
    float top = 0.0f;
    for (Velta::GameObject* object : objects)
        top = std::max(top, GetTransformOf(*object)->GetPosition().y);
    int inPlace = 0;
    for (int i = 0; i < kBodies; i++)
        inPlace += InPlace(i, GetTransformOf(*objects[i + 1])->GetPosition()) ? 1 : 0;
    state.counters["top"] = top;
    state.counters["inPlace"] = inPlace;
    g_EngineTop = top;
    g_EngineInPlace = inPlace;
    for (Velta::GameObject* object : objects)
        DestroyObjectImmediate(object);
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    DestroySingleObject(manager);
    PhysicsManager::CleanupClass();
}

void BM_BareBulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    btBoxShape groundShape(btVector3(20.0f, 0.5f, 20.0f));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btRigidBody*> bodies;
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape);
    groundInfo.m_startWorldTransform.setIdentity();
    groundInfo.m_startWorldTransform.setOrigin(btVector3(7.0f, -0.5f, 7.0f));
    bodies.push_back(new btRigidBody(groundInfo));
    btVector3 inertia(0, 0, 0);
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kBodies; i++)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setIdentity();
        const Vector3f p = BodyPosition(i);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_angularDamping = 0.05f;
        bodies.push_back(new btRigidBody(info));
        bodies.back()->setSleepingThresholds(0.0f, 0.0f);
    }
    // The engine's colliders without a material have friction 0.6, averaged per contact; Bullet
    // multiplies the two bodies' frictions.
    for (btRigidBody* body : bodies)
        body->setFriction(std::sqrt(kNoMaterialFriction));
    for (btRigidBody* body : bodies)
        world.addRigidBody(body);
    for (int i = 0; i < kSettleSteps; i++)
        world.stepSimulation(kStep, 0);
    for (auto _ : state)
        world.stepSimulation(kStep, 0);
    float top = 0.0f;
    for (btRigidBody* body : bodies)
        top = std::max(top, (float)body->getWorldTransform().getOrigin().y());
    int inPlace = 0;
    for (int i = 0; i < kBodies; i++)
    {
        const btVector3& p = bodies[i + 1]->getWorldTransform().getOrigin();
        inPlace += InPlace(i, Vector3f(p.x(), p.y(), p.z())) ? 1 : 0;
    }
    state.counters["top"] = top;
    state.counters["inPlace"] = inPlace;
    g_BareTop = top;
    g_BareInPlace = inPlace;
    for (btRigidBody* body : bodies)
    {
        world.removeRigidBody(body);
        delete body;
    }
}
}

BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFixedStep)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_EngineFixedStep", "BM_BareBulletStep");
    // The pile's outcome beside bare Bullet's, once both rows have run.
    reporter.AddFigureAtEnd("BM_EngineFixedStep top of the pile", [] { return std::make_pair((double)g_EngineTop, (double)g_BareTop); }, "m");
    reporter.AddFigureAtEnd("BM_EngineFixedStep bodies in place", [] { return std::make_pair((double)g_EngineInPlace, (double)g_BareInPlace); }, "");
    return RunEngineBenchmarks(argc, argv, false, &reporter);
}
