#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <btBulletDynamicsCommon.h>
#include <algorithm>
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

// One fixed step of 500 unit boxes resting in a pile of columns on a ground box: through the
// engine's fixed step (kit scene with its reports, poses copied into the Transforms, message
// delivery) against a bare Bullet world with the same bodies and step. Sleeping is off in both,
// so every step solves every contact. The counter "top" (the highest body) shows both piles stand.
namespace
{
// The pile's highest body after each row, printed as a figure: the two rows simulate the same
// scene when the engine's top matches bare Bullet's.
RatioReporter* g_Reporter = nullptr;
float g_EngineTop = 0.0f, g_BareTop = 0.0f;

const int kBodies = 500;
const int kColumns = 10;   // 10 x 10 columns, 5 boxes high
const float kStep = 0.02f;
const int kSettleSteps = 100;

Vector3f BodyPosition(int i)
{
    const int column = i % (kColumns * kColumns);
    const int level = i / (kColumns * kColumns);
    return Vector3f(1.5f * (float)(column % kColumns), 0.5f + 1.05f * (float)level, 1.5f * (float)(column / kColumns));
}

void BM_EngineFixedStep(benchmark::State& state)
{
    PhysicsManager::InitializeClass();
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
    state.counters["top"] = top;
    g_EngineTop = top;
    for (Velta::GameObject* object : objects)
        DestroyObjectImmediate(object);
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
    for (btRigidBody* body : bodies)
        world.addRigidBody(body);
    for (int i = 0; i < kSettleSteps; i++)
        world.stepSimulation(kStep, 0);
    for (auto _ : state)
        world.stepSimulation(kStep, 0);
    float top = 0.0f;
    for (btRigidBody* body : bodies)
        top = std::max(top, (float)body->getWorldTransform().getOrigin().y());
    state.counters["top"] = top;
    g_BareTop = top;
    for (btRigidBody* body : bodies)
    {
        world.removeRigidBody(body);
        delete body;
    }
}
}

BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFixedStep)->Unit(benchmark::kMicrosecond);
namespace
{
// After both rows: the outcome beside bare Bullet's.
void BM_PileOutcome(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_EngineTop);
    if (g_Reporter != nullptr && g_BareTop > 0.0f)
        g_Reporter->AddFigure("BM_EngineFixedStep top of the pile", g_EngineTop, g_BareTop, "m");
}
}

BENCHMARK(BM_PileOutcome)->Iterations(1);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    g_Reporter = &reporter;
    reporter.AddRatio("BM_EngineFixedStep", "BM_BareBulletStep");
    reporter.IgnoreRow("BM_PileOutcome/iterations:1");
    return RunEngineBenchmarks(argc, argv, false, &reporter);
}
