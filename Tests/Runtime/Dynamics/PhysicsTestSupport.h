#pragma once
// The fixture of the physics tests, with the recording kit in place of Bullet.
#include <gtest/gtest.h>
#include "Kits/Physics/RecordingPhysicsKit.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// The engine with the recording kit in place of Bullet: the kit starts in SetUp (unless a test
// asks for a refusal first and calls StartKit itself) and shuts down in TearDown.
class PhysicsManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineCoreInitialized(); }
    void SetUp() override { SetPhysicsKitBackend(&kit); }
    void TearDown() override
    {
        PhysicsManager::CleanupClass();
        SetManagerInContext(kPhysicsManagerSlot, nullptr);
        SetPhysicsKitBackend(nullptr);
    }
    void StartKit() { PhysicsManager::InitializeClass(); }
    // A manager in the manager table, as the global settings make it.
    PhysicsManager& MakeManager()
    {
        PhysicsManager* manager = static_cast<PhysicsManager*>(objects.Produce(PhysicsManager::GetClassIDStatic()));
        SetManagerInContext(kPhysicsManagerSlot, manager);
        return *manager;
    }
    PhysicMaterial& MakeMaterial()
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(objects.Produce(PhysicMaterial::GetClassIDStatic()));
        material->Reset();
        return *material;
    }
    float Parameter(int number) { return PhysicsManager::GetSDK()->GetParameter(number); }

    RecordingPhysicsKit kit;
    ObjectScope objects;
};
