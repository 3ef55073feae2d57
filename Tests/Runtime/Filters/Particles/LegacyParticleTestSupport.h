/*
 * Sets up reseeded random generators and a registered delayed-call manager before each test, and
 * undoes both after it. Make builds an emitter object and records its instance ID; the static
 * helpers then reach sibling components, step one emitter and fill particle records. Teardown
 * works from the recorded IDs, so a test may let an object destroy itself first.
 */
#pragma once
// Legacy particle systems on game objects of their own, with the engine generators reseeded and a
// delayed-call manager for auto-destruction; destroyed with their game objects afterwards.
#include <gtest/gtest.h>
#include <vector>
#include <initializer_list>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

class LegacyParticleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineCoreInitialized(); }
    void SetUp() override
    {
        ReseedEngineRandomGenerators();
        delayed = ObjectCast<DelayedCallManager>(ProduceObject(98, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kDelayedCallManagerSlot, delayed);
    }
    void TearDown() override
    {
        // An object that is already gone looks up as null and is skipped; a kept pointer could not
        // tell.
        for (int32_t id : gameObjects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
        // The slot is cleared first, so the context never points at a destroyed manager.
        SetManagerInContext(kDelayedCallManagerSlot, nullptr);
        DestroySingleObject(delayed);
        ReseedEngineRandomGenerators();
    }

    // An ellipsoid emitter (with the further components named, e.g. "ParticleAnimator",
    // "ParticleRenderer"), active and in the update list.
    EllipsoidParticleEmitter& Make(std::initializer_list<const char*> more = {}, const char* name = "Legacy")
    {
        std::vector<const char*> names = {"Transform", "EllipsoidParticleEmitter"};
        names.insert(names.end(), more.begin(), more.end());
        // The null ends the list, since names.data() carries no count.
        names.push_back(nullptr);
        Velta::GameObject* go = CreateGameObjectWithComponents(name, names.data());
        gameObjects.push_back(go->GetInstanceID());
        return *go->QueryComponent<EllipsoidParticleEmitter>();
    }
    // The sibling must exist: the query result is dereferenced at once.
    template<class T> static T& Beside(Velta::Component& component) { return *component.GetGameObject().QueryComponent<T>(); }
    static Transform& TransformOf(Velta::Component& component) { return Beside<Transform>(component); }
    // Frames of one emitter at a fixed step.
    static void Frames(ParticleEmitter& emitter, int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            emitter.UpdateEmitter(dt);
    }
    // Energy and startEnergy start out equal; fields not set here stay zero.
    static ScriptParticle Record(const Vector3f& position, float energy, float size = 1.0f)
    {
        ScriptParticle r = {};
        r.position = position;
        r.size = size;
        r.energy = r.startEnergy = energy;
        r.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        return r;
    }
    // The index is the order of the Make calls, starting at 0.
    bool Alive(int index) const { return LookupObjectByInstanceID(gameObjects[(size_t)index]) != nullptr; }

    DelayedCallManager* delayed = nullptr;
    std::vector<int32_t> gameObjects;
};
