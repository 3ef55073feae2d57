#pragma once
// Private to the Bullet backend: its objects, shared by the scene and the query files.
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"

class BulletScene;
class BulletActor;

// Every object of the backend is allocated through the kit allocator the SDK was made with.
struct BulletKitObject
{
    static void* operator new(size_t size);
    static void operator delete(void* memory);
};

void BulletReportError(int code, const char* message, const char* file, int line);

inline btVector3 ToBullet(const Vector3f& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3f FromBullet(const btVector3& v) { return Vector3f(v.x(), v.y(), v.z()); }

class BulletMaterial : public PhysicsMaterial, public BulletKitObject
{
public:
    BulletMaterial(uint16_t index, const PhysicsMaterialDesc& desc) : m_Index(index), m_Desc(desc) {}
    uint16_t GetMaterialIndex() const override { return m_Index; }
    void LoadFromDesc(const PhysicsMaterialDesc& desc) override;
    void SaveToDesc(PhysicsMaterialDesc& desc) const override { desc = m_Desc; }
    void SetDirOfAnisotropy(const Vector3f& direction) override { m_Desc.dirOfAnisotropy = direction; }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    void SetFlags(uint32_t flags) override { m_Desc.flags = flags; }
    const PhysicsMaterialDesc& Desc() const { return m_Desc; }

private:
    uint16_t m_Index;
    PhysicsMaterialDesc m_Desc;
};

class BulletTriangleMesh : public PhysicsTriangleMesh, public BulletKitObject
{
public:
    explicit BulletTriangleMesh(const PhysicsTriangleMeshDesc& desc);
    ~BulletTriangleMesh() override;
    uint32_t GetTriangleCount() const override { return (uint32_t)m_Indices.size() / 3; }
    btBvhTriangleMeshShape* MakeShape() const;
    // The triangle's corners in the mesh's space.
    void Corners(int triangle, btVector3 corners[3]) const;

private:
    btAlignedObjectArray<btScalar> m_Points;
    btAlignedObjectArray<int> m_Indices;
    btTriangleIndexVertexArray* m_Array = nullptr;
};

class BulletConvexMesh : public PhysicsConvexMesh, public BulletKitObject
{
public:
    explicit BulletConvexMesh(const btAlignedObjectArray<btScalar>& points) : m_Points(points) {}
    uint32_t GetPointCount() const override { return (uint32_t)m_Points.size() / 3; }
    btConvexHullShape* MakeShape() const;

private:
    btAlignedObjectArray<btScalar> m_Points;
};

// A skeleton as continuous collision uses it: the sphere inside it, about its points' mean,
// that touches its nearest face.
class BulletCCDSkeleton : public PhysicsCCDSkeleton, public BulletKitObject
{
public:
    // Null when the mesh is not a skeleton (BulletSDK::CreateCCDSkeleton).
    static BulletCCDSkeleton* Create(const PhysicsCookMeshDesc& mesh);
    uint32_t GetTriangleCount() const override { return m_TriangleCount; }
    const btVector3& Center() const { return m_Center; }
    btScalar Radius() const { return m_Radius; }

private:
    BulletCCDSkeleton(const btVector3& center, btScalar radius, uint32_t triangles)
        : m_Center(center), m_Radius(radius), m_TriangleCount(triangles)
    {}
    btVector3 m_Center;
    btScalar m_Radius;
    uint32_t m_TriangleCount;
};

class BulletShape final : public PhysicsShape, public BulletKitObject
{
public:
    // A shape with a skeleton is counted by its actor's scene while it lives.
    BulletShape(BulletActor& actor, const PhysicsShapeDesc& desc, btCollisionShape* shape);
    ~BulletShape() override;
    PhysicsActor& GetActor() const override;
    uint16_t GetGroup() const override { return m_Group; }
    void SetGroup(uint16_t group) override { m_Group = group < 32 ? group : 31; }
    uint16_t GetMaterial() const override { return m_Material; }
    void SetMaterial(uint16_t materialIndex) override { m_Material = materialIndex; }
    uint32_t GetFlags() const override { return m_Flags; }
    // A change of the trigger flags changes the actor's inertia.
    void SetFlags(uint32_t flags) override;
    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    void GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const override;
    PhysicsCCDSkeleton* GetCCDSkeleton() const override { return m_Skeleton; }
    const BulletCCDSkeleton* Skeleton() const { return m_Skeleton; }

    BulletActor& Owner() const { return m_Actor; }
    btCollisionShape* Shape() const { return m_Shape; }
    // Takes the new geometry and frees the old one (BulletActor::ReplaceGeometry).
    void SetGeometry(btCollisionShape* shape)
    {
        delete m_Shape;
        m_Shape = shape;
    }
    // The triangles of a mesh shape, else null.
    const BulletTriangleMesh* Mesh() const { return m_Mesh; }

private:
    BulletActor& m_Actor;
    btCollisionShape* m_Shape;
    const BulletTriangleMesh* m_Mesh;
    uint16_t m_Group;
    uint16_t m_Material;
    uint32_t m_Flags;
    void* m_UserData;
    BulletCCDSkeleton* m_Skeleton;
};

// One body with a compound of its shapes, so that each shape keeps its own layer and material.
class BulletActor final : public PhysicsActor, public BulletKitObject
{
public:
    BulletActor(BulletScene& scene, const PhysicsActorDesc& desc);
    ~BulletActor() override;
    bool IsDynamic() const override { return m_Dynamic; }
    Vector3f GetGlobalPosition() const override;
    void SetGlobalPosition(const Vector3f& position) override;
    Quaternionf GetGlobalOrientation() const override;
    void SetGlobalOrientation(const Quaternionf& rotation) override;
    Vector3f GetLinearVelocity() const override;
    void SetLinearVelocity(const Vector3f& velocity) override;
    Vector3f GetAngularVelocity() const override;
    void SetAngularVelocity(const Vector3f& velocity) override;
    float GetMass() const override { return m_Dynamic ? m_Mass : 0.0f; }
    void SetMass(float mass) override;
    Vector3f GetMassSpaceInertiaTensor() const override;
    Vector3f GetCMassLocalPosition() const override;
    void SetCMassOffsetLocalPosition(const Vector3f& position) override;
    float GetLinearDamping() const override { return m_LinearDamping; }
    void SetLinearDamping(float damping) override;
    float GetAngularDamping() const override { return m_AngularDamping; }
    void SetAngularDamping(float damping) override;
    void RaiseBodyFlag(uint32_t flags) override;
    void ClearBodyFlag(uint32_t flags) override;
    uint32_t GetBodyFlags() const override { return m_BodyFlags; }
    void MoveGlobalPosition(const Vector3f& position) override;
    void MoveGlobalOrientation(const Quaternionf& rotation) override;
    void SetMaxAngularVelocity(float limit) override { m_MaxAngularVelocity = std::isfinite(limit) ? limit : -1.0f; }
    float GetMaxAngularVelocity() const override { return m_MaxAngularVelocity; }
    uint16_t GetGroup() const override { return m_Group; }
    void SetGroup(uint16_t group) override { m_Group = group < 32 ? group : 31; }
    void AddForce(const Vector3f& force, PhysicsForceMode mode) override;
    void AddTorque(const Vector3f& torque, PhysicsForceMode mode) override;
    bool IsSleeping() const override { return m_Body->getActivationState() == ISLAND_SLEEPING; }
    // Bullet's deactivation time is the wake counter (kPhysicsWakeCounter); activating restarts it.
    void WakeUp() override { m_Body->activate(true); }
    void PutToSleep() override;
    PhysicsShape* CreateShape(const PhysicsShapeDesc& desc) override;
    void ReleaseShape(PhysicsShape& shape) override;
    int GetShapeCount() const override { return m_Shapes.size(); }
    PhysicsShape* GetShape(int index) const override { return index >= 0 && index < m_Shapes.size() ? m_Shapes[index] : nullptr; }
    void* GetUserData() const override { return m_UserData; }

    BulletScene& Scene() const { return m_Scene; }
    btRigidBody* Body() const { return m_Body; }
    btCompoundShape* Compound() const { return m_Compound; }
    BulletShape* Child(int index) const { return m_Shapes[index]; }
    // The world pose of a shape (the compound's children are in step with m_Shapes, posed
    // relative to the centre of mass).
    btTransform ChildWorldTransform(int index) const { return m_Body->getWorldTransform() * m_Compound->getChildTransform(index); }
    int IndexOf(const BulletShape* shape) const { return m_Shapes.findLinearSearch(const_cast<BulletShape*>(shape)); }
    bool IsKinematic() const { return (m_BodyFlags & kPhysicsBodyKinematic) != 0; }
    // Drag: Bullet's own damping stops a body at once from 1 on, so the kit damps the velocities
    // itself before each step, by 1 / (1 + drag x step): a high drag brakes hard but never reverses.
    // The velocities along frozen axes are cleared there too.
    void ApplyDrag(float step);
    // Mass properties again after a shape changed its trigger flags.
    void RefreshMass();
    // The body's collision shape: a lone solid shape at the body's centre directly, else the
    // compound. Setting it re-enters the world when it changes, as Bullet requires.
    void ChooseBodyShape();

    // Adds the shape to the compound; false (nothing kept) when the descriptor makes none.
    bool AddShape(const PhysicsShapeDesc& desc);
    // Gives one of the actor's shapes new geometry in place, keeping its pose and the shape object.
    void ReplaceGeometry(BulletShape& shape, btCollisionShape* geometry);
    // Off: the broad phase pairs the actor with nothing (ray casts, which test shapes one by one,
    // still find it).
    void SetCollisionsEnabled(bool enabled);
    bool CollisionsEnabled() const { return m_CollisionsEnabled; }

private:
    // Mass properties after the shapes changed, with the body re-entered so the world sees them.
    void ShapesChanged();
    void SetBodyShape(btCollisionShape* shape);
    btTransform ActorTransform() const;
    void PlaceActor(const btTransform& actor, bool teleport);
    void MoveCenterOfMass(const Vector3f& position);
    Vector3f SolidCenter() const;
    // Gravity, freeze and kinematic flags into the Bullet body.
    void ApplyBodyFlags();
    void ApplyMassProperties();

    BulletScene& m_Scene;
    bool m_Dynamic;
    float m_Mass;
    uint32_t m_BodyFlags = 0;
    uint16_t m_Group = 0;
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.0f;
    float m_MaxAngularVelocity = -1.0f;
    // Where the centre of mass lies in the actor's frame; found from the solid shapes until set.
    Vector3f m_CenterOfMass = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_AutomaticCenterOfMass = true;
    bool m_CollisionsEnabled = true;
    void* m_UserData;
    btCompoundShape* m_Compound = nullptr;
    btRigidBody* m_Body = nullptr;
    btAlignedObjectArray<BulletShape*> m_Shapes;
};

class BulletSDK;
class BulletJoint;

// The dynamics world with continuous collision for actors whose shapes have skeletons. Bullet's
// own swept-sphere clamping looks only at convex bodies, and every actor here is a compound, so
// the world sweeps those actors itself before it integrates the others
// (BulletPhysicsKitContinuous.cpp).
class BulletWorld : public btDiscreteDynamicsWorld
{
public:
    BulletWorld(BulletScene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_Scene(scene)
    {}

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    // Moves the actor's body no further than where a skeleton's sphere meets a shape in this
    // step; false (nothing done) when no sphere meets one.
    bool IntegrateSwept(BulletActor& actor, btScalar timeStep);
    BulletScene& m_Scene;
    btAlignedObjectArray<btRigidBody*> m_Unswept;
};

class BulletScene : public PhysicsScene, public BulletKitObject
{
public:
    BulletScene(BulletSDK& sdk, const PhysicsSceneDesc& desc);
    ~BulletScene() override;

    void SetGravity(const Vector3f& gravity) override;
    Vector3f GetGravity() const override;
    void SetTiming(float maxTimestep, uint32_t maxIterations, int method) override;
    void SetActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags) override;
    uint32_t GetActorGroupPairFlags(uint16_t a, uint16_t b) const override;
    void SetGroupCollisionFlag(uint16_t a, uint16_t b, bool collide) override;
    bool GetGroupCollisionFlag(uint16_t a, uint16_t b) const override;
    PhysicsMaterial* CreateMaterial(const PhysicsMaterialDesc& desc) override;
    PhysicsMaterial* GetMaterialFromIndex(uint16_t index) override;
    void ReleaseMaterial(PhysicsMaterial& material) override;
    PhysicsActor* CreateActor(const PhysicsActorDesc& desc) override;
    void ReleaseActor(PhysicsActor& actor) override;
    void SetUserTriggerReport(PhysicsTriggerReport* report) override { m_Trigger = report; }
    PhysicsTriggerReport* GetUserTriggerReport() const override { return m_Trigger; }
    void SetUserContactReport(PhysicsContactReport* report) override { m_Contact = report; }
    PhysicsContactReport* GetUserContactReport() const override { return m_Contact; }
    void SetUserNotify(PhysicsUserNotify* notify) override { m_Notify = notify; }
    PhysicsUserNotify* GetUserNotify() const override { return m_Notify; }
    PhysicsShape* RaycastClosestShape(const PhysicsRay& ray, PhysicsShapesType shapes, PhysicsRaycastHit& hit, uint32_t groups,
                                      float maxDistance, uint32_t hintFlags) override;
    bool RaycastAnyShape(const PhysicsRay& ray, PhysicsShapesType shapes, uint32_t groups, float maxDistance) override;
    uint32_t GetActorCount() const override { return (uint32_t)m_Actors.size(); }
    uint32_t GetStaticShapeCount() const override;
    uint32_t GetJointCount() const override { return (uint32_t)m_Joints.size(); }
    PhysicsJoint* CreateJoint(const PhysicsRevoluteJointDesc& desc) override;
    PhysicsJoint* CreateJoint(const PhysicsDistanceJointDesc& desc) override;
    void ReleaseJoint(PhysicsJoint& joint) override;
    // Joints of our own act before the step; every joint is checked against its limits after it.
    void ApplyJointForces(float elapsedTime);
    void BreakJoints(float elapsedTime);
    void DetachJointsOf(const BulletActor& actor);
    void ReleaseAllJoints();
    void Simulate(float elapsedTime) override;
    void FlushStream() override {}
    bool FetchResults(uint32_t status, bool block) override { return true; }
    void FlushCaches() override {}

    // Applies the SDK parameters the world reads (bounce threshold, sleep velocities).
    void ApplyParameters();
    // A trigger shape and another shape of bodies the narrow phase looks at in this step.
    void NoteTriggerCandidate(BulletShape& trigger, BulletShape& other);
    // A shape or actor going away takes its pairs along, unreported.
    void ForgetShape(const BulletShape& shape);
    void ForgetActor(const BulletActor& actor);
    const BulletMaterial* Material(uint16_t index) const;
    // The earliest fraction of the sweep of a sphere from one point to another at which it meets
    // a solid shape of another actor that the mover's shape collides with (static actors only,
    // unless the shape has kPhysicsShapeFlagDynamicCCD); false when it meets none.
    bool SweepSphere(const BulletActor& mover, const BulletShape& shape, const btVector3& from, const btVector3& to, btScalar radius,
                     btScalar& fraction) const;
    // The shapes with a skeleton: without any, the step's integration sweeps nothing.
    void CountSweptShape(int delta) { m_SweptShapes += delta; }
    int SweptShapeCount() const { return m_SweptShapes; }
    BulletSDK& SDK() const { return m_SDK; }
    btDiscreteDynamicsWorld& World() const { return *m_World; }
    const btAlignedObjectArray<BulletActor*>& Actors() const { return m_Actors; }

    // A pair of two objects, in the order they were first met.
    struct ObjectPair
    {
        const void* a;
        const void* b;
        unsigned int getHash() const
        {
            const uintptr_t x = (uintptr_t)a < (uintptr_t)b ? (uintptr_t)a : (uintptr_t)b;
            const uintptr_t y = (uintptr_t)a < (uintptr_t)b ? (uintptr_t)b : (uintptr_t)a;
            const uint64_t h = (uint64_t)x * 0x9E3779B97F4A7C15ull + (uint64_t)y * 0xC2B2AE3D27D4EB4Full;
            return (unsigned int)(h ^ (h >> 32));
        }
        bool equals(const ObjectPair& other) const { return (a == other.a && b == other.b) || (a == other.b && b == other.a); }
    };

    // Pairs, each with an index, by open addressing (either order of a pair finds it): the
    // contact reports fill one with every touching pair after each step, and its storage is
    // kept from step to step.
    class PairTable
    {
    public:
        // Empties the table, with room for this many pairs (no more may be inserted).
        void Reset(int pairs);
        // The index kept with the pair, or null.
        const int* Find(const ObjectPair& pair) const;
        // Adds a pair the table does not hold yet.
        void Insert(const ObjectPair& pair, int index);

    private:
        struct Slot
        {
            ObjectPair pair;
            int index;
        };
        btAlignedObjectArray<Slot> m_Slots;
        unsigned int m_Mask = 0;
    };

private:
    // After a step: the enter, stay and leave of trigger overlaps and of touching actor pairs,
    // found by comparing with the step before.
    void ReportTriggers();
    void ReportContacts(float step);

    BulletSDK& m_SDK;
    btDefaultCollisionConfiguration* m_Configuration;
    btCollisionDispatcher* m_Dispatcher;
    btDbvtBroadphase* m_Broadphase;
    btSequentialImpulseConstraintSolver* m_Solver;
    BulletWorld* m_World;
    float m_MaxTimestep;
    uint32_t m_MaxIterations;
    int m_SweptShapes = 0;
    uint32_t m_GroupCollide[32];
    uint32_t m_PairFlags[32][32] = {};
    btAlignedObjectArray<BulletMaterial*> m_Materials;   // by index; released ones are null
    btAlignedObjectArray<BulletActor*> m_Actors;
    btAlignedObjectArray<BulletJoint*> m_Joints;
    PhysicsTriggerReport* m_Trigger = nullptr;
    PhysicsContactReport* m_Contact = nullptr;
    PhysicsUserNotify* m_Notify = nullptr;
    // Trigger pairs (trigger shape, other shape): the candidates of this step, the overlaps of
    // the step before.
    btAlignedObjectArray<ObjectPair> m_TriggerCandidates;
    btAlignedObjectArray<ObjectPair> m_TriggerOverlaps;
    // Touching actor pairs of the step before, and the scratch of the reports.
    btAlignedObjectArray<ObjectPair> m_Touching;
    btAlignedObjectArray<PhysicsContactPoint> m_ContactPoints;
    // The pairs of m_Touching (the table of the step that found them, kept for the next one);
    // stale once a pair was taken out of m_Touching between two steps.
    // The tables take turns: one holds the pairs of m_Touching, the other is filled by the next
    // step.
    PairTable m_PairTables[2];
    int m_TouchingTable = 0;
    bool m_TouchingTableStale = false;
    // Scratch of the contact reports, kept so that a step allocates nothing.
    btAlignedObjectArray<ObjectPair> m_Now;
    btAlignedObjectArray<ObjectPair> m_Ended;
    btAlignedObjectArray<int> m_PairOf;
    btAlignedObjectArray<int> m_PairStart;
    btAlignedObjectArray<int> m_PairFill;
    btAlignedObjectArray<int> m_ByPair;
};

class BulletSDK : public PhysicsSDK, public BulletKitObject
{
public:
    BulletSDK();
    bool SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;
    PhysicsScene* CreateScene(const PhysicsSceneDesc& desc) override;
    void ReleaseScene(PhysicsScene& scene) override;
    PhysicsTriangleMesh* CreateTriangleMesh(const PhysicsTriangleMeshDesc& desc) override;
    void ReleaseTriangleMesh(PhysicsTriangleMesh& mesh) override;
    PhysicsTriangleMesh* CreateTriangleMesh(PhysicsStream& cooked) override;
    PhysicsConvexMesh* CreateConvexMesh(PhysicsStream& cooked) override;
    void ReleaseConvexMesh(PhysicsConvexMesh& mesh) override;
    PhysicsCCDSkeleton* CreateCCDSkeleton(const PhysicsCookMeshDesc& mesh) override;
    void ReleaseCCDSkeleton(PhysicsCCDSkeleton& skeleton) override;
    void Release() override;

private:
    float m_Parameters[kPhysicsParamCount] = {};
    btAlignedObjectArray<BulletScene*> m_Scenes;
    btAlignedObjectArray<BulletTriangleMesh*> m_Meshes;
    btAlignedObjectArray<BulletConvexMesh*> m_ConvexMeshes;
    btAlignedObjectArray<BulletCCDSkeleton*> m_Skeletons;
};

// The controller manager, on the C heap of the allocator it is given (BulletPhysicsKitControllers.cpp).
PhysicsControllerManager* BulletCreateControllerManager(PhysicsKitAllocator* allocator);
void BulletReleaseControllerManager(PhysicsControllerManager& manager);

// Our cooked byte format, written by the backend's cooking and read by the SDK.
bool BulletCookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output);
bool BulletCookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output);
