// The physics kit on Bullet. Bullet has one collision filter and one material per body, while
// the engine gives every shape its own layer and material: so each actor is one rigid body with
// a compound of its shapes, and two global Bullet hooks look at the compound children: the
// child-pair callback drops pairs whose layers the group table keeps apart (and trigger shapes,
// which never make contacts), and the contact-added callback gives each new contact point the
// friction and restitution combined from the two children's materials. An actor whose lone solid
// shape sits at its centre of mass gives the body that shape directly (the compound still holds
// it for poses and queries): Bullet then pairs it without the compound's child search, and for
// two such bodies the dispatcher's near callback makes the child-pair test.
//
// Coulomb friction: Bullet's solver has one coefficient per contact, used both to hold and to
// slide. The kit passes the combined static friction, so that a body at rest stays where the
// static coefficient says; a sliding body then brakes with that coefficient too.
//
// The hooks and Bullet's allocator are process-wide, so one Bullet SDK exists at a time.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <cmath>
#include <cstdlib>

namespace
{
// Bullet's own default, restored when the SDK goes.
const btScalar kBulletDeactivationTime = 2.0f;
// Each scene's pools of contact manifolds and pair algorithms (see BulletScene).
const int kContactManifoldPoolSize = 256;
const int kPairAlgorithmPoolSize = 256;

struct BulletKitState
{
    PhysicsKitAllocator* allocator = nullptr;
    PhysicsKitOutputStream* stream = nullptr;
    BulletSDK* sdk = nullptr;
    bool cooking = false;
};
BulletKitState g_Bullet;

void* BulletAlignedAlloc(size_t size, int) { return g_Bullet.allocator->Allocate(size, __FILE__, __LINE__); }
void BulletAlignedFree(void* memory)
{
    if (memory != nullptr)
        g_Bullet.allocator->Free(memory);
}
void* BulletAlloc(size_t size) { return g_Bullet.allocator->Allocate(size, __FILE__, __LINE__); }

const BulletShape* ChildOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<const BulletShape*>(shape->getUserPointer()) : nullptr;
}

// A triangle of a mesh comes wrapped inside its mesh shape's wrapper.
const BulletShape* ChildOf(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper != nullptr; wrapper = wrapper->m_parent)
        if (const BulletShape* shape = ChildOf(wrapper->getCollisionShape()))
            return shape;
    return nullptr;
}

// Trigger shapes never make contacts; the pairs they are met in become the step's trigger
// candidates (two triggers report nothing to each other). The group table keeps a trigger and a
// shape apart as it keeps two solid shapes apart: a trigger reports only the layers it meets.
bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b)
{
    BulletShape* first = const_cast<BulletShape*>(ChildOf(a));
    BulletShape* second = const_cast<BulletShape*>(ChildOf(b));
    if (first == nullptr || second == nullptr)
        return true;
    const bool firstTrigger = (first->GetFlags() & kPhysicsShapeFlagTrigger) != 0;
    const bool secondTrigger = (second->GetFlags() & kPhysicsShapeFlagTrigger) != 0;
    if (!first->Owner().Scene().GetGroupCollisionFlag(first->GetGroup(), second->GetGroup()))
        return false;
    if (firstTrigger != secondTrigger)
    {
        if (firstTrigger)
            first->Owner().Scene().NoteTriggerCandidate(*first, *second);
        else
            second->Owner().Scene().NoteTriggerCandidate(*second, *first);
    }
    // Two bodies that neither moves by itself (static or kinematic) only meet for their triggers.
    if (first->Owner().Body()->isStaticOrKinematicObject() && second->Owner().Body()->isStaticOrKinematicObject())
        return false;
    return !firstTrigger && !secondTrigger;
}

// Two actors that each hold a lone shape directly meet no compound, so the child-pair test is
// made here for them.
void ShapePairNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const btCollisionShape* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getCollisionShape();
    const btCollisionShape* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getCollisionShape();
    if (!a->isCompound() && !b->isCompound() && !ChildPairCollides(a, b))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

float Combine(float a, float b, int mode)
{
    switch (mode)
    {
        case kPhysicsCombineMin: return a < b ? a : b;
        case kPhysicsCombineMultiply: return a * b;
        case kPhysicsCombineMax: return a > b ? a : b;
        default: return (a + b) * 0.5f;
    }
}

// Of two different modes the higher one applies.
int CombineMode(int a, int b) { return a > b ? a : b; }

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1, int, int)
{
    const BulletShape* first = ChildOf(wrap0);
    const BulletShape* second = ChildOf(wrap1);
    if (first == nullptr || second == nullptr)
        return false;
    // The scene's material 0 always exists, so every index names a material.
    const BulletScene& scene = first->Owner().Scene();
    const PhysicsMaterialDesc& da = scene.Material(first->GetMaterial())->Desc();
    const PhysicsMaterialDesc& db = scene.Material(second->GetMaterial())->Desc();
    const bool frictionless = ((da.flags | db.flags) & kPhysicsMaterialDisableFriction) != 0;
    point.m_combinedFriction =
        frictionless ? 0.0f : Combine(da.staticFriction, db.staticFriction, CombineMode(da.frictionCombineMode, db.frictionCombineMode));
    point.m_combinedRestitution =
        Combine(da.restitution, db.restitution, CombineMode(da.restitutionCombineMode, db.restitutionCombineMode));
    // The point's indices name the two shapes within their actors (Bullet hands the wrappers in
    // the manifold's order) for the contact reports.
    point.m_index0 = first->Owner().IndexOf(first);
    point.m_index1 = second->Owner().IndexOf(second);
    return true;
}

class BulletBackend : public PhysicsKitBackend
{
public:
    PhysicsSDK* CreatePhysicsSDK(uint32_t version, PhysicsKitAllocator* allocator, PhysicsKitOutputStream* stream,
                                 const PhysicsSDKDesc&) override
    {
        if (version != kPhysicsKitVersion || allocator == nullptr || g_Bullet.sdk != nullptr)
            return nullptr;
        g_Bullet.allocator = allocator;
        g_Bullet.stream = stream;
        btAlignedAllocSetCustom(&BulletAlloc, &BulletAlignedFree);
        btAlignedAllocSetCustomAligned(&BulletAlignedAlloc, &BulletAlignedFree);
        gCompoundChildShapePairCallback = &ChildPairCollides;
        gContactAddedCallback = &ContactAdded;
        gDeactivationTime = kPhysicsWakeCounter;
        g_Bullet.sdk = new BulletSDK();
        return g_Bullet.sdk;
    }
    // Cooking (triangle and convex meshes) has no state of its own on Bullet.
    bool InitCooking(PhysicsKitAllocator*, PhysicsKitOutputStream*) override
    {
        g_Bullet.cooking = true;
        return true;
    }
    void CloseCooking() override { g_Bullet.cooking = false; }
    bool CookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) override { return BulletCookTriangleMesh(desc, output); }
    bool CookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) override { return BulletCookConvexMesh(desc, output); }
    PhysicsControllerManager* CreateControllerManager(PhysicsKitAllocator* allocator) override
    {
        return BulletCreateControllerManager(allocator);
    }
    void ReleaseControllerManager(PhysicsControllerManager& manager) override { BulletReleaseControllerManager(manager); }
};

bool HoldsTrigger(const BulletActor& actor)
{
    for (int i = 0; i < actor.GetShapeCount(); i++)
        if ((actor.Child(i)->GetFlags() & kPhysicsShapeFlagTrigger) != 0)
            return true;
    return false;
}

// The broad phase's own group test, and no pairs at all for an actor whose collisions are off.
// Bullet files kinematic bodies with the static ones, which never pair; a kinematic body holding
// a trigger still meets them, since its trigger reports the static shapes it passes.
struct ActorOverlapFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        const BulletActor* actors[2] = {};
        for (int i = 0; i < 2; i++)
        {
            const btCollisionObject* object = static_cast<const btCollisionObject*>((i == 0 ? a : b)->m_clientObject);
            actors[i] = object != nullptr ? static_cast<const BulletActor*>(object->getUserPointer()) : nullptr;
            if (actors[i] != nullptr && !actors[i]->CollisionsEnabled())
                return false;
        }
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 && (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0)
            return true;
        for (int i = 0; i < 2; i++)
            if (actors[i] != nullptr && actors[i]->IsKinematic() && HoldsTrigger(*actors[i]))
                return true;
        return false;
    }
};
ActorOverlapFilter g_ActorOverlapFilter;
BulletBackend g_BulletBackend;
}

PhysicsKitBackend& GetBulletPhysicsKitBackend() { return g_BulletBackend; }

void* BulletKitObject::operator new(size_t size) { return g_Bullet.allocator->Allocate(size, __FILE__, __LINE__); }
void BulletKitObject::operator delete(void* memory) { BulletAlignedFree(memory); }

void BulletReportError(int code, const char* message, const char* file, int line)
{
    if (g_Bullet.stream != nullptr)
        g_Bullet.stream->ReportError(code, message, file, line);
}

// --- SDK ---------------------------------------------------------------------------------------

BulletSDK::BulletSDK()
{
    m_Parameters[kPhysicsParamPenalty] = 0.01f;
    m_Parameters[kPhysicsParamSleepLinearVelocitySq] = 0.15f * 0.15f;
    m_Parameters[kPhysicsParamSleepAngularVelocitySq] = 0.14f * 0.14f;
    m_Parameters[kPhysicsParamBounceThreshold] = -2.0f;
    m_Parameters[kPhysicsParamMaxAngularVelocity] = 7.0f;
    m_Parameters[kPhysicsParamSkinWidth] = 0.025f;
}

bool BulletSDK::SetParameter(int parameter, float value)
{
    if (parameter < 0 || parameter >= kPhysicsParamCount || !std::isfinite(value))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "setParameter: parameter or value out of range", __FILE__, __LINE__);
        return false;
    }
    m_Parameters[parameter] = value;
    for (int i = 0; i < m_Scenes.size(); i++)
        m_Scenes[i]->ApplyParameters();
    return true;
}

float BulletSDK::GetParameter(int parameter) const
{
    return parameter >= 0 && parameter < kPhysicsParamCount ? m_Parameters[parameter] : 0.0f;
}

PhysicsScene* BulletSDK::CreateScene(const PhysicsSceneDesc& desc)
{
    BulletScene* scene = new BulletScene(*this, desc);
    m_Scenes.push_back(scene);
    scene->ApplyParameters();
    return scene;
}

void BulletSDK::ReleaseScene(PhysicsScene& scene)
{
    for (int i = 0; i < m_Scenes.size(); i++)
        if (m_Scenes[i] == &scene)
        {
            m_Scenes.removeAtIndex(i);
            delete static_cast<BulletScene*>(&scene);
            return;
        }
}

void BulletSDK::Release()
{
    while (m_Scenes.size() > 0)
        ReleaseScene(*m_Scenes[m_Scenes.size() - 1]);
    while (m_Meshes.size() > 0)
        ReleaseTriangleMesh(*m_Meshes[m_Meshes.size() - 1]);
    while (m_ConvexMeshes.size() > 0)
        ReleaseConvexMesh(*m_ConvexMeshes[m_ConvexMeshes.size() - 1]);
    while (m_Skeletons.size() > 0)
        ReleaseCCDSkeleton(*m_Skeletons[m_Skeletons.size() - 1]);
    // Freed through the kit allocator, so before the hooks and the allocator are let go.
    delete this;
    gCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
    gDeactivationTime = kBulletDeactivationTime;
    btAlignedAllocSetCustom(nullptr, nullptr);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_Bullet = BulletKitState();
}

// --- Materials ---------------------------------------------------------------------------------

void BulletMaterial::LoadFromDesc(const PhysicsMaterialDesc& desc)
{
    if (!desc.IsValid())
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Material::loadFromDesc: desc.isValid() failed", __FILE__, __LINE__);
        return;
    }
    m_Desc = desc;
}

// --- Scene -------------------------------------------------------------------------------------

BulletScene::BulletScene(BulletSDK& sdk, const PhysicsSceneDesc& desc)
    : m_SDK(sdk), m_MaxTimestep(desc.maxTimestep), m_MaxIterations(desc.maxIterations)
{
    // Bullet's default pools hold 4096 contact manifolds and as many pair
    // algorithms, written through when made: some 3.6 MB for every scene,
    // the inactive one too. Past a pool's end Bullet allocates from the heap,
    // so smaller pools change no result, only where the few pairs live.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactManifoldPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairAlgorithmPoolSize;
    m_Configuration = new btDefaultCollisionConfiguration(pools);
    m_Dispatcher = new btCollisionDispatcher(m_Configuration);
    m_Dispatcher->setNearCallback(&ShapePairNearCallback);
    m_Broadphase = new btDbvtBroadphase();
    m_Solver = new btSequentialImpulseConstraintSolver();
    m_World = new BulletWorld(*this, m_Dispatcher, m_Broadphase, m_Solver, m_Configuration);
    m_World->setGravity(ToBullet(desc.gravity));
    m_World->getPairCache()->setOverlapFilterCallback(&g_ActorOverlapFilter);
    for (uint32_t& word : m_GroupCollide)
        word = 0xFFFFFFFF;
    m_Materials.push_back(new BulletMaterial(0, PhysicsMaterialDesc()));
}

BulletScene::~BulletScene()
{
    ReleaseAllJoints();
    while (m_Actors.size() > 0)
        ReleaseActor(*m_Actors[m_Actors.size() - 1]);
    for (int i = 0; i < m_Materials.size(); i++)
        delete m_Materials[i];
    delete m_World;
    delete m_Solver;
    delete m_Broadphase;
    delete m_Dispatcher;
    delete m_Configuration;
}

void BulletScene::ApplyParameters()
{
    // The bounce threshold is kept negated: bounces slower than it are dropped.
    m_World->getSolverInfo().m_restitutionVelocityThreshold = -m_SDK.GetParameter(kPhysicsParamBounceThreshold);
    const float linear = std::sqrt(std::fabs(m_SDK.GetParameter(kPhysicsParamSleepLinearVelocitySq)));
    const float angular = std::sqrt(std::fabs(m_SDK.GetParameter(kPhysicsParamSleepAngularVelocitySq)));
    for (int i = 0; i < m_Actors.size(); i++)
        if (m_Actors[i]->IsDynamic())
            m_Actors[i]->Body()->setSleepingThresholds(linear, angular);
}

void BulletScene::SetGravity(const Vector3f& gravity) { m_World->setGravity(ToBullet(gravity)); }
Vector3f BulletScene::GetGravity() const { return FromBullet(m_World->getGravity()); }

void BulletScene::SetTiming(float maxTimestep, uint32_t maxIterations, int)
{
    m_MaxTimestep = maxTimestep;
    m_MaxIterations = maxIterations;
}

void BulletScene::SetActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags)
{
    if (a < 32 && b < 32)
        m_PairFlags[a][b] = flags;
}

uint32_t BulletScene::GetActorGroupPairFlags(uint16_t a, uint16_t b) const { return a < 32 && b < 32 ? m_PairFlags[a][b] : 0; }

void BulletScene::SetGroupCollisionFlag(uint16_t a, uint16_t b, bool collide)
{
    if (a >= 32 || b >= 32)
        return;
    if (collide)
    {
        m_GroupCollide[a] |= 1u << b;
        m_GroupCollide[b] |= 1u << a;
    }
    else
    {
        m_GroupCollide[a] &= ~(1u << b);
        m_GroupCollide[b] &= ~(1u << a);
    }
}

bool BulletScene::GetGroupCollisionFlag(uint16_t a, uint16_t b) const
{
    return a < 32 && b < 32 ? (m_GroupCollide[a] & (1u << b)) != 0 : true;
}

PhysicsMaterial* BulletScene::CreateMaterial(const PhysicsMaterialDesc& desc)
{
    if (!desc.IsValid() || m_Materials.size() >= 0xFFFF)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Scene::createMaterial: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    BulletMaterial* material = new BulletMaterial((uint16_t)m_Materials.size(), desc);
    m_Materials.push_back(material);
    return material;
}

PhysicsMaterial* BulletScene::GetMaterialFromIndex(uint16_t index) { return index < m_Materials.size() ? m_Materials[index] : nullptr; }

const BulletMaterial* BulletScene::Material(uint16_t index) const
{
    const BulletMaterial* material = index < m_Materials.size() ? m_Materials[index] : nullptr;
    return material != nullptr ? material : m_Materials[0];
}

void BulletScene::ReleaseMaterial(PhysicsMaterial& material)
{
    const uint16_t index = material.GetMaterialIndex();
    // Material 0 belongs to the scene; indices are not reused while the scene lives.
    if (index == 0 || index >= m_Materials.size() || m_Materials[index] != &material)
        return;
    delete m_Materials[index];
    m_Materials[index] = nullptr;
}

PhysicsActor* BulletScene::CreateActor(const PhysicsActorDesc& desc)
{
    // A dynamic actor may begin without shapes: a body's colliders attach to it afterwards.
    bool valid = (desc.shapeCount > 0 || (desc.shapeCount == 0 && desc.mass > 0.0f)) && desc.shapeCount <= kPhysicsMaxShapesPerActor &&
                 desc.mass >= 0.0f && std::isfinite(desc.mass);
    // Triangle meshes have no volume: they only collide on static actors.
    for (int i = 0; valid && i < desc.shapeCount; i++)
        valid = desc.shapes[i].group < 32 && !(desc.mass > 0.0f && desc.shapes[i].type == kPhysicsShapeTriangleMesh);
    if (!valid)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Scene::createActor: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    BulletActor* actor = new BulletActor(*this, desc);
    if (actor->GetShapeCount() != desc.shapeCount)
    {
        delete actor;
        BulletReportError(kPhysicsErrorInvalidParameter, "Scene::createActor: a shape descriptor is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    m_World->addRigidBody(actor->Body());
    m_Actors.push_back(actor);
    ApplyParameters();
    return actor;
}

void BulletScene::ReleaseActor(PhysicsActor& actor)
{
    BulletActor* owned = static_cast<BulletActor*>(&actor);
    const int at = m_Actors.findLinearSearch(owned);
    if (at == m_Actors.size())
        return;
    DetachJointsOf(*owned);
    m_World->removeRigidBody(owned->Body());
    m_Actors.removeAtIndex(at);
    delete owned;
}

uint32_t BulletScene::GetStaticShapeCount() const
{
    uint32_t count = 0;
    for (int i = 0; i < m_Actors.size(); i++)
        if (!m_Actors[i]->IsDynamic())
            count += (uint32_t)m_Actors[i]->GetShapeCount();
    return count;
}

void BulletScene::Simulate(float elapsedTime)
{
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime))
        return;
    for (int i = 0; i < m_Actors.size(); i++)
        m_Actors[i]->ApplyDrag(elapsedTime);
    m_TriggerCandidates.resize(0);
    ApplyJointForces(elapsedTime);
    // Variable stepping: one step of exactly the time given.
    m_World->stepSimulation(elapsedTime, 0);
    BreakJoints(elapsedTime);
    const float sdkMaxAngular = m_SDK.GetParameter(kPhysicsParamMaxAngularVelocity);
    for (int i = 0; i < m_Actors.size(); i++)
    {
        btRigidBody* body = m_Actors[i]->Body();
        const float own = m_Actors[i]->GetMaxAngularVelocity();
        // An actor's own limit holds whatever it is, 0 included (such a body does not turn by
        // itself); the scene's limit of 0 or less means none.
        const float maxAngular = own >= 0.0f ? own : sdkMaxAngular;
        const bool limited = own >= 0.0f || sdkMaxAngular > 0.0f;
        const btScalar speed = body->getAngularVelocity().length();
        if (m_Actors[i]->IsDynamic() && limited && speed > maxAngular)
            body->setAngularVelocity(body->getAngularVelocity() * (maxAngular / speed));
    }
    ReportTriggers();
    ReportContacts(elapsedTime);
}
