#pragma once
// Particle systems on game objects of their own, created in order (so their seeds follow the
// order too) from fresh seed counters, destroyed with their game objects afterwards. Frames run
// on the calling thread unless a test installs a scheduler.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

class ParticleSystemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineCoreInitialized(); }
    void SetUp() override
    {
        savedSeeds = GetParticleSeedCounters();
        GetParticleSeedCounters() = ParticleSeedCounters();
    }
    void TearDown() override
    {
        for (int32_t id : gameObjects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
        ParticleSystem::SetJobScheduler(nullptr);
        GetParticleSeedCounters() = savedSeeds;
    }

    // A playing system (playOnAwake) in the update list, with a renderer beside it.
    ParticleSystem& Make(const char* name = "Particles")
    {
        Velta::GameObject* go = CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
        gameObjects.push_back(go->GetInstanceID());
        return *go->QueryComponent<ParticleSystem>();
    }
    static Transform& TransformOf(ParticleSystem& system) { return *system.GetGameObject().QueryComponent<Transform>(); }
    // One frame of every system in the update list.
    static void Frame(float dt, bool fixedStep = false) { ParticleSystem::UpdateAll(ParticleSystem::GetUpdateList(), dt, fixedStep); }
    // A system that emits nothing by itself.
    static void Silence(ParticleSystem& system) { system.GetEmissionModule().rate.scalar = 0.0f; }

    ParticleSeedCounters savedSeeds;
    std::vector<int32_t> gameObjects;
};
