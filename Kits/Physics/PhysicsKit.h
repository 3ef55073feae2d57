#pragma once
// The physics kit: the small interface the engine's physics code is written against. One SDK
// object owns scenes; a scene owns materials, actors (each with its shapes) and its report
// callbacks. Everything runs on the caller's thread: a scene simulates only inside Simulate and
// FetchResults, and calls its reports there. Objects are released through their owner (the SDK
// releases scenes, a scene its actors and materials); releasing the SDK frees all that is left.
// Backends: Bullet (the default) and a recording fake for tests (RecordingPhysicsKit.h).
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class PhysicsActor;
class PhysicsShape;
class PhysicsScene;

// Every allocation of a backend goes through this; blocks are 16-byte aligned.
class PhysicsKitAllocator
{
public:
    virtual ~PhysicsKitAllocator() {}
    virtual void* Allocate(size_t size, const char* file, int line) = 0;
    virtual void* Reallocate(void* memory, size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

enum PhysicsAssertResponse
{
    kPhysicsAssertContinue = 0,
    kPhysicsAssertIgnore = 1,
    kPhysicsAssertBreakpoint = 2
};

// Where a backend reports its errors, assertions and messages.
class PhysicsKitOutputStream
{
public:
    virtual ~PhysicsKitOutputStream() {}
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    virtual PhysicsAssertResponse ReportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

// Error codes a backend passes to ReportError.
enum PhysicsKitErrorCode
{
    kPhysicsErrorInvalidParameter = 201,
    kPhysicsErrorInvalidOperation = 202,
    kPhysicsErrorOutOfMemory = 203,
    kPhysicsErrorInternal = 204,
    kPhysicsErrorAssertion = 205,
    kPhysicsErrorDebugInfo = 206,
    kPhysicsErrorDebugWarning = 207
};

const uint32_t kPhysicsKitVersion = 0x02080300;

// The SDK descriptor's words, in order.
struct PhysicsSDKDesc
{
    uint32_t pageSize = 65536;
    uint32_t pageMax = 256;
    uint32_t convexMax = 2048;
    uint32_t threadMask = 0;
    uint32_t flags = 0x80000000;
    uint32_t cacheSize = 128;
    uint32_t cpuMask = 0xFFFFFFFF;
};

// SDK parameters: numbers are the kit's; these are the ones the engine sets.
enum PhysicsParameter
{
    kPhysicsParamPenalty = 1,   // minimum penetration before the penalty force acts
    kPhysicsParamSleepLinearVelocitySq = 2,
    kPhysicsParamSleepAngularVelocitySq = 3,
    kPhysicsParamBounceThreshold = 4,   // negative: bounces below this speed are dropped
    kPhysicsParamMaxAngularVelocity = 7,
    kPhysicsParamSkinWidth = 8,
    kPhysicsParamCCDEpsilon = 73,
    kPhysicsParamVisualization = 98,
    kPhysicsParamCount = 128
};

// Scene flag 4: the scene steps on a thread of its own (the engine clears it).
const uint32_t kPhysicsSceneFlagSimulateOnThread = 4;

struct PhysicsSceneDesc
{
    Vector3f gravity = Vector3f(0.0f, 0.0f, 0.0f);
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIterations = 8;
    uint32_t flags = kPhysicsSceneFlagSimulateOnThread;
};

// Combine modes of two materials' friction or restitution.
enum PhysicsCombineMode
{
    kPhysicsCombineAverage = 0,
    kPhysicsCombineMin = 1,
    kPhysicsCombineMultiply = 2,
    kPhysicsCombineMax = 3
};

const uint32_t kPhysicsMaterialAnisotropic = 0x1;
const uint32_t kPhysicsMaterialDisableFriction = 0x10;

struct PhysicsMaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vector3f dirOfAnisotropy = Vector3f(1.0f, 0.0f, 0.0f);
    uint32_t flags = 0;
    int32_t frictionCombineMode = kPhysicsCombineAverage;
    int32_t restitutionCombineMode = kPhysicsCombineAverage;

    // The kit's rules: frictions not negative, restitution in 0..1, combine modes 0..3, an
    // anisotropic material with a unit direction.
    bool IsValid() const;
};

class PhysicsMaterial
{
public:
    virtual ~PhysicsMaterial() {}
    virtual uint16_t GetMaterialIndex() const = 0;
    // A descriptor that is not valid is reported and leaves the material as it was.
    virtual void LoadFromDesc(const PhysicsMaterialDesc& desc) = 0;
    virtual void SaveToDesc(PhysicsMaterialDesc& desc) const = 0;
    virtual void SetDirOfAnisotropy(const Vector3f& direction) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
};

enum PhysicsShapeType
{
    kPhysicsShapeBox = 0,
    kPhysicsShapeSphere = 1,
    kPhysicsShapeCapsule = 2,
    kPhysicsShapeTriangleMesh = 3,   // static actors only
    kPhysicsShapeConvex = 4
};

struct PhysicsTriangleMeshDesc
{
    const Vector3f* points = nullptr;
    uint32_t pointCount = 0;
    const uint32_t* triangles = nullptr;   // three point indices per triangle
    uint32_t triangleCount = 0;
};

// Triangles shared by the shapes that use them; the SDK keeps its own copy of the data.
class PhysicsTriangleMesh
{
public:
    virtual ~PhysicsTriangleMesh() {}
    virtual uint32_t GetTriangleCount() const = 0;
};

// The kit's byte stream: cooked meshes pass through one from cooking to the SDK. Typed values are
// their bytes in the processor's order; a read past the bytes there copies nothing (and a typed
// read then gives 0).
class PhysicsStream
{
public:
    virtual ~PhysicsStream() {}
    // False, with nothing copied, when fewer than count bytes remain.
    virtual bool ReadBuffer(void* destination, uint32_t count) = 0;
    virtual void StoreBuffer(const void* source, uint32_t count) = 0;

    uint8_t ReadByte() { return Read<uint8_t>(); }
    uint16_t ReadWord() { return Read<uint16_t>(); }
    uint32_t ReadDword() { return Read<uint32_t>(); }
    float ReadFloat() { return Read<float>(); }
    double ReadDouble() { return Read<double>(); }
    PhysicsStream& StoreByte(uint8_t value) { return Store(value); }
    PhysicsStream& StoreWord(uint16_t value) { return Store(value); }
    PhysicsStream& StoreDword(uint32_t value) { return Store(value); }
    PhysicsStream& StoreFloat(float value) { return Store(value); }
    PhysicsStream& StoreDouble(double value) { return Store(value); }

private:
    template<class T> T Read()
    {
        T value = 0;
        ReadBuffer(&value, sizeof value);
        return value;
    }
    template<class T> PhysicsStream& Store(T value)
    {
        StoreBuffer(&value, sizeof value);
        return *this;
    }
};

// Flags of a mesh to cook.
const uint32_t kPhysicsMeshFlipNormals = 0x1;
const uint32_t kPhysicsMesh16BitIndices = 0x2;
const uint32_t kPhysicsConvexComputeHull = 0x4;

// Geometry handed to cooking: pointCount points of pointStride bytes (three floats first) and,
// for a triangle mesh, triangleCount triangles of triangleStride bytes (three UInt16 indices
// with kPhysicsMesh16BitIndices, else three UInt32).
struct PhysicsCookMeshDesc
{
    uint32_t pointCount = 0;
    uint32_t triangleCount = 0;
    uint32_t pointStride = 12;
    uint32_t triangleStride = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// A convex hull shared by the shapes that use it.
class PhysicsConvexMesh
{
public:
    virtual ~PhysicsConvexMesh() {}
    virtual uint32_t GetPointCount() const = 0;
};

// A small closed triangle mesh in a shape's space that stands for the shape in continuous
// collision: a body whose shapes carry one is swept through each step, so that it stops at
// what it would otherwise pass through between two steps. Made by the SDK from a simple mesh
// (a PhysicsCookMeshDesc with 32-bit indices) and released by the caller after its shapes.
class PhysicsCCDSkeleton
{
public:
    virtual ~PhysicsCCDSkeleton() {}
    virtual uint32_t GetTriangleCount() const = 0;
};

// A trigger reports entering, leaving and staying; any of the three makes the shape a trigger.
const uint32_t kPhysicsShapeFlagTriggerOnEnter = 0x1;
const uint32_t kPhysicsShapeFlagTriggerOnLeave = 0x2;
const uint32_t kPhysicsShapeFlagTriggerOnStay = 0x4;
const uint32_t kPhysicsShapeFlagTrigger =
    kPhysicsShapeFlagTriggerOnEnter | kPhysicsShapeFlagTriggerOnLeave | kPhysicsShapeFlagTriggerOnStay;
const uint32_t kPhysicsShapeFlagDisableRaycast = 0x40;
// Continuous collision also against other dynamic bodies.
const uint32_t kPhysicsShapeFlagDynamicCCD = 0x2000;

struct PhysicsShapeDesc
{
    PhysicsShapeType type = kPhysicsShapeBox;
    Vector3f dimensions = Vector3f(0.5f, 0.5f, 0.5f);   // box half extents; x radius, y height for the others
    Vector3f localPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // The shape's rotation in the actor's frame; not checked beyond being finite and non-zero
    // (it is normalized).
    Quaternionf localRotation = Quaternionf::identity();
    PhysicsCCDSkeleton* ccdSkeleton = nullptr;   // continuous collision of a body's shape; kept, not owned
    PhysicsTriangleMesh* mesh = nullptr;         // for kPhysicsShapeTriangleMesh
    PhysicsConvexMesh* convexMesh = nullptr;     // for kPhysicsShapeConvex
    uint32_t meshFlags = 0;                      // of both mesh kinds; 1: smooth sphere collisions
    uint16_t group = 0;                          // the layer, 0..31
    uint16_t materialIndex = 0;
    uint32_t flags = 0;
    void* userData = nullptr;
};

class PhysicsShape
{
public:
    virtual ~PhysicsShape() {}
    virtual PhysicsActor& GetActor() const = 0;
    virtual uint16_t GetGroup() const = 0;
    virtual void SetGroup(uint16_t group) = 0;
    virtual uint16_t GetMaterial() const = 0;
    virtual void SetMaterial(uint16_t materialIndex) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    // The world-space box around the shape as it is now.
    virtual void GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const = 0;
    // The skeleton the shape was made with, or null.
    virtual PhysicsCCDSkeleton* GetCCDSkeleton() const = 0;
};

const int kPhysicsMaxShapesPerActor = 32;

// How AddForce and AddTorque read their vector: a force (mass times acceleration over the step),
// an impulse (a change of momentum), a change of velocity or an acceleration (mass left out).
enum PhysicsForceMode
{
    kPhysicsForce = 0,
    kPhysicsImpulse = 1,
    kPhysicsVelocityChange = 2,
    kPhysicsAcceleration = 3
};

// Body flags of a dynamic actor.
const uint32_t kPhysicsBodyDisableGravity = 0x1;
const uint32_t kPhysicsBodyFrozenPositionX = 0x2;
const uint32_t kPhysicsBodyFrozenPositionY = 0x4;
const uint32_t kPhysicsBodyFrozenPositionZ = 0x8;
const uint32_t kPhysicsBodyFrozenRotationX = 0x10;
const uint32_t kPhysicsBodyFrozenRotationY = 0x20;
const uint32_t kPhysicsBodyFrozenRotationZ = 0x40;
const uint32_t kPhysicsBodyFrozen = 0x7E;
// Moved only by its targets; infinitely heavy for the bodies it pushes.
const uint32_t kPhysicsBodyKinematic = 0x80;

// How long an actor stays awake after a wake-up before it may fall asleep, in seconds.
const float kPhysicsWakeCounter = 0.4f;

struct PhysicsActorDesc
{
    float mass = 0.0f;   // 0: a static actor
    uint32_t bodyFlags = 0;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf::identity();
    float linearDamping = 0.0f;   // dynamic actors only
    float angularDamping = 0.05f;
    uint16_t group = 0;   // the contact-notification group
    int shapeCount = 0;
    PhysicsShapeDesc shapes[kPhysicsMaxShapesPerActor];
    void* userData = nullptr;
};

class PhysicsActor
{
public:
    virtual ~PhysicsActor() {}
    virtual bool IsDynamic() const = 0;
    virtual Vector3f GetGlobalPosition() const = 0;
    virtual void SetGlobalPosition(const Vector3f& position) = 0;
    virtual Quaternionf GetGlobalOrientation() const = 0;
    // The rotation is normalized first; one that cannot be (zero, NaN) is reported and ignored.
    virtual void SetGlobalOrientation(const Quaternionf& rotation) = 0;
    virtual Vector3f GetLinearVelocity() const = 0;
    virtual void SetLinearVelocity(const Vector3f& velocity) = 0;
    virtual Vector3f GetAngularVelocity() const = 0;
    virtual void SetAngularVelocity(const Vector3f& velocity) = 0;

    // Mass and damping of a dynamic actor: a mass must be above 0 and damping not negative, both
    // finite; other values are reported and ignored. A static actor's mass reads 0.
    virtual float GetMass() const = 0;
    virtual void SetMass(float mass) = 0;
    // The inertia about the principal axes. Trigger shapes carry no mass: an actor with none
    // but triggers has the unit inertia.
    virtual Vector3f GetMassSpaceInertiaTensor() const = 0;
    // The centre of mass in the actor's frame: found from the solid shapes (the actor's origin
    // without any) until set, and kept from then on.
    virtual Vector3f GetCMassLocalPosition() const = 0;
    virtual void SetCMassOffsetLocalPosition(const Vector3f& position) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;

    // Body flags (above) of a dynamic actor; a static actor has none.
    virtual void RaiseBodyFlag(uint32_t flags) = 0;
    virtual void ClearBodyFlag(uint32_t flags) = 0;
    virtual uint32_t GetBodyFlags() const = 0;
    // Targets of a kinematic actor: it moves there during the next simulation, pushing what is in
    // its way. Other actors are placed there at once.
    virtual void MoveGlobalPosition(const Vector3f& position) = 0;
    virtual void MoveGlobalOrientation(const Quaternionf& rotation) = 0;
    // The contact-notification group (scene pair flags); 0..31.
    virtual uint16_t GetGroup() const = 0;
    virtual void SetGroup(uint16_t group) = 0;

    // The actor's own limit of its angular speed; negative (the default): the SDK's parameter 7.
    virtual void SetMaxAngularVelocity(float limit) = 0;
    virtual float GetMaxAngularVelocity() const = 0;

    // World-space force or torque on a dynamic actor, applied over the next step; wakes it.
    virtual void AddForce(const Vector3f& force, PhysicsForceMode mode) = 0;
    virtual void AddTorque(const Vector3f& torque, PhysicsForceMode mode) = 0;

    virtual bool IsSleeping() const = 0;
    virtual void WakeUp() = 0;
    virtual void PutToSleep() = 0;

    // Adds a shape to the actor (null when the descriptor is not valid or the actor is full);
    // a dynamic actor's inertia follows its shapes.
    virtual PhysicsShape* CreateShape(const PhysicsShapeDesc& desc) = 0;
    virtual void ReleaseShape(PhysicsShape& shape) = 0;
    virtual int GetShapeCount() const = 0;
    virtual PhysicsShape* GetShape(int index) const = 0;
    virtual void* GetUserData() const = 0;
};

// Report callbacks, called inside Simulate after the step; they may not release actors or
// shapes. The collecting of events from them belongs to the fixed step.
// Trigger report statuses; a trigger shape's flags choose which it gets.
const uint32_t kPhysicsTriggerEnter = 0x1;
const uint32_t kPhysicsTriggerLeave = 0x2;
const uint32_t kPhysicsTriggerStay = 0x4;

class PhysicsTriggerReport
{
public:
    virtual ~PhysicsTriggerReport() {}
    virtual void OnTrigger(PhysicsShape& triggerShape, PhysicsShape& otherShape, uint32_t status) = 0;
};

// One point where the shapes of a contact pair touch. A shape is null when it was released.
// The normal points from the second actor's shape towards the first actor's.
struct PhysicsContactPoint
{
    PhysicsShape* shapes[2] = {nullptr, nullptr};
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
};

// Two actors in contact during a step: the forces of the step on the first actor (normal and
// friction, summed over the points) and the points. A pair that stopped touching has no points.
struct PhysicsContactPair
{
    PhysicsActor* actors[2] = {nullptr, nullptr};
    Vector3f sumNormalForce = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f sumFrictionForce = Vector3f(0.0f, 0.0f, 0.0f);
    const PhysicsContactPoint* points = nullptr;
    uint32_t pointCount = 0;
};

class PhysicsContactReport
{
public:
    virtual ~PhysicsContactReport() {}
    // events: the pair flags below that the step produced and the actors' groups ask for.
    virtual void OnContactNotify(PhysicsContactPair& pair, uint32_t events) = 0;
};

// The largest finite float: the kit's stand-in for an infinite length (and an unbreakable joint).
const float kPhysicsMaxFloat = 3.4028235e38f;

// Joints: a revolute joint (a hinge about the axis, with limits, motor and spring) or a distance
// joint (the anchors kept between a minimum and a maximum distance, with a spring). Frames are
// given per actor in the actor's frame; actor 1 null joins actor 0 to the world, whose frame
// is the world's. A joint whose force or torque exceeds its maximum after a step breaks: the
// scene's notify hears it, and when it answers true the kit releases the joint itself.
enum PhysicsJointType
{
    kPhysicsJointRevolute = 0,
    kPhysicsJointDistance = 1
};

const int kPhysicsJointSimulating = 1;

struct PhysicsJointLimit
{
    float value = 0.0f;   // radians
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct PhysicsJointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

struct PhysicsJointMotor
{
    float velTarget = 0.0f;   // radians per second
    float maxForce = 0.0f;
    bool freeSpin = false;
};

struct PhysicsJointDesc
{
    PhysicsActor* actors[2] = {nullptr, nullptr};
    Vector3f localNormal[2] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    Vector3f localAxis[2] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    Vector3f localAnchor[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    float maxForce = kPhysicsMaxFloat;
    float maxTorque = kPhysicsMaxFloat;
    void* userData = nullptr;
};

const uint32_t kPhysicsRevoluteLimitEnabled = 0x1;
const uint32_t kPhysicsRevoluteMotorEnabled = 0x2;
const uint32_t kPhysicsRevoluteSpringEnabled = 0x4;

struct PhysicsRevoluteJointDesc : PhysicsJointDesc
{
    PhysicsJointMotor motor;
    PhysicsJointLimit limitLow;
    PhysicsJointLimit limitHigh;
    PhysicsJointSpring spring;
    uint32_t flags = 0;
};

const uint32_t kPhysicsDistanceMinEnabled = 0x1;
const uint32_t kPhysicsDistanceMaxEnabled = 0x2;
const uint32_t kPhysicsDistanceSpringEnabled = 0x4;

struct PhysicsDistanceJointDesc : PhysicsJointDesc
{
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    PhysicsJointSpring spring;
    uint32_t flags = 0;
};

class PhysicsJoint
{
public:
    virtual ~PhysicsJoint() {}
    virtual PhysicsJointType GetType() const = 0;
    // kPhysicsJointSimulating while it joins its actors.
    virtual int GetState() const = 0;
    virtual void* GetUserData() const = 0;
    // A joint of the other kind leaves the descriptor as it is.
    virtual void SaveToDesc(PhysicsRevoluteJointDesc& desc) const = 0;
    virtual void LoadFromDesc(const PhysicsRevoluteJointDesc& desc) = 0;
    virtual void SaveToDesc(PhysicsDistanceJointDesc& desc) const = 0;
    virtual void LoadFromDesc(const PhysicsDistanceJointDesc& desc) = 0;
};

class PhysicsUserNotify
{
public:
    virtual ~PhysicsUserNotify() {}
    virtual bool OnJointBreak(float breakingImpulse, PhysicsJoint& joint) = 0;
    virtual void OnWake(PhysicsActor** actors, uint32_t count) = 0;
    virtual void OnSleep(PhysicsActor** actors, uint32_t count) = 0;
};

// Actor-group pair notification flags.
const uint32_t kPhysicsNotifyOnStartTouch = 0x2;
const uint32_t kPhysicsNotifyOnEndTouch = 0x4;
const uint32_t kPhysicsNotifyOnTouch = 0x8;

struct PhysicsRay
{
    Vector3f origin;
    Vector3f direction;   // unit length
};

// Shapes a ray cast looks at: 1 static, 2 dynamic, 3 both.
enum PhysicsShapesType
{
    kPhysicsStaticShapes = 1,
    kPhysicsDynamicShapes = 2,
    kPhysicsAllShapes = 3
};

struct PhysicsRaycastHit
{
    PhysicsShape* shape = nullptr;
    Vector3f worldImpact = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f worldNormal = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t faceID = 0;   // the triangle of a mesh shape, 0 for the others
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};


class PhysicsScene
{
public:
    virtual ~PhysicsScene() {}
    virtual void SetGravity(const Vector3f& gravity) = 0;
    virtual Vector3f GetGravity() const = 0;
    // Variable stepping (method 1): one Simulate call advances by exactly the time it is given.
    virtual void SetTiming(float maxTimestep, uint32_t maxIterations, int method) = 0;
    virtual void SetActorGroupPairFlags(uint16_t groupA, uint16_t groupB, uint32_t flags) = 0;
    virtual uint32_t GetActorGroupPairFlags(uint16_t groupA, uint16_t groupB) const = 0;
    // Symmetric: (i, j) and (j, i) are the same pair.
    virtual void SetGroupCollisionFlag(uint16_t groupA, uint16_t groupB, bool collide) = 0;
    virtual bool GetGroupCollisionFlag(uint16_t groupA, uint16_t groupB) const = 0;

    // Null when the descriptor is not valid. Material 0 always exists: the scene's default.
    virtual PhysicsMaterial* CreateMaterial(const PhysicsMaterialDesc& desc) = 0;
    virtual PhysicsMaterial* GetMaterialFromIndex(uint16_t index) = 0;
    virtual void ReleaseMaterial(PhysicsMaterial& material) = 0;

    virtual PhysicsActor* CreateActor(const PhysicsActorDesc& desc) = 0;
    // Releasing an actor leaves its joints joining nothing (state 0) until they are released.
    virtual void ReleaseActor(PhysicsActor& actor) = 0;
    // Null when the descriptor is not valid (no actor 0).
    virtual PhysicsJoint* CreateJoint(const PhysicsRevoluteJointDesc& desc) = 0;
    virtual PhysicsJoint* CreateJoint(const PhysicsDistanceJointDesc& desc) = 0;
    virtual void ReleaseJoint(PhysicsJoint& joint) = 0;

    virtual void SetUserTriggerReport(PhysicsTriggerReport* report) = 0;
    virtual PhysicsTriggerReport* GetUserTriggerReport() const = 0;
    virtual void SetUserContactReport(PhysicsContactReport* report) = 0;
    virtual PhysicsContactReport* GetUserContactReport() const = 0;
    virtual void SetUserNotify(PhysicsUserNotify* notify) = 0;
    virtual PhysicsUserNotify* GetUserNotify() const = 0;

    // The closest shape whose group bit is set in groups, or null (the hit is then untouched).
    virtual PhysicsShape* RaycastClosestShape(const PhysicsRay& ray, PhysicsShapesType shapes, PhysicsRaycastHit& hit, uint32_t groups,
                                              float maxDistance, uint32_t hintFlags) = 0;
    virtual bool RaycastAnyShape(const PhysicsRay& ray, PhysicsShapesType shapes, uint32_t groups, float maxDistance) = 0;

    virtual uint32_t GetActorCount() const = 0;
    virtual uint32_t GetStaticShapeCount() const = 0;
    virtual uint32_t GetJointCount() const = 0;

    virtual void Simulate(float elapsedTime) = 0;
    virtual void FlushStream() = 0;
    // Status 1: the rigid-body stage.
    virtual bool FetchResults(uint32_t status, bool block) = 0;
    virtual void FlushCaches() = 0;
};

class PhysicsSDK
{
public:
    virtual ~PhysicsSDK() {}
    virtual bool SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;
    virtual PhysicsScene* CreateScene(const PhysicsSceneDesc& desc) = 0;
    virtual void ReleaseScene(PhysicsScene& scene) = 0;
    // Null when an index is outside the points. Released by the caller after its shapes are gone.
    virtual PhysicsTriangleMesh* CreateTriangleMesh(const PhysicsTriangleMeshDesc& desc) = 0;
    virtual void ReleaseTriangleMesh(PhysicsTriangleMesh& mesh) = 0;
    // From cooked bytes read at the stream's read position; null when they make no mesh.
    virtual PhysicsTriangleMesh* CreateTriangleMesh(PhysicsStream& cooked) = 0;
    virtual PhysicsConvexMesh* CreateConvexMesh(PhysicsStream& cooked) = 0;
    virtual void ReleaseConvexMesh(PhysicsConvexMesh& mesh) = 0;
    // Null when the mesh is not three floats a point and three UInt32 indices a triangle, has
    // no triangle, or an index outside the points.
    virtual PhysicsCCDSkeleton* CreateCCDSkeleton(const PhysicsCookMeshDesc& mesh) = 0;
    virtual void ReleaseCCDSkeleton(PhysicsCCDSkeleton& skeleton) = 0;
    // Frees every scene left and the SDK itself.
    virtual void Release() = 0;
};

// Character controllers: upright capsules that a controller manager places in a scene, each on a
// kinematic actor of its own whose one shape is the capsule. The manager owns the controllers
// and their actors (released with the controller, never through the scene) and allocates its
// own memory through the allocator it was made with. A controller stands where it is put: the
// kit has no move operation. The hit report of a controller's descriptor is called, if ever,
// only inside UpdateControllers (the Bullet backend never calls it).
struct PhysicsExtendedVec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class PhysicsController;

// One shape a controller ran into: where (world space), the shape's normal there, and the
// direction and length of the move that hit it.
struct PhysicsControllerShapeHit
{
    PhysicsController* controller = nullptr;
    PhysicsShape* shape = nullptr;
    PhysicsExtendedVec3 worldPos;
    Vector3f worldNormal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f dir = Vector3f(0.0f, 0.0f, 0.0f);
    float length = 0.0f;
};

// What a hit report answers: the kit takes no action on the hit shape.
const int kPhysicsControllerActionNone = 0;

class PhysicsControllerHitReport
{
public:
    virtual ~PhysicsControllerHitReport() {}
    virtual int OnShapeHit(const PhysicsControllerShapeHit& hit) = 0;
    // Another controller touched: nothing is recorded by the kit either.
    virtual int OnControllerHit(PhysicsController& controller, PhysicsController& other) = 0;
};

// Interaction modes: whether controllers push each other.
const int kPhysicsControllerInteractionInclude = 0;
const int kPhysicsControllerInteractionExclude = 1;
const int kPhysicsControllerInteractionUseFilter = 2;

// The capsule stands along the up direction (Y); radius and height (between the caps' centres)
// must be above 0, the slope limit (a cosine) within 0..1, skin width and step offset not negative.
struct PhysicsCapsuleControllerDesc
{
    PhysicsExtendedVec3 position;
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    PhysicsControllerHitReport* callback = nullptr;
    int interactionMode = kPhysicsControllerInteractionInclude;
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f;

    bool IsValid() const;
};

class PhysicsController
{
public:
    virtual ~PhysicsController() {}
    virtual PhysicsExtendedVec3 GetPosition() const = 0;
    // Puts the capsule's centre there at once (a teleport, nothing is swept).
    virtual bool SetPosition(const PhysicsExtendedVec3& position) = 0;
    virtual PhysicsActor& GetActor() const = 0;
    // Sizes above 0 resize the capsule in place (its shape stays the same object); others are
    // reported and ignored.
    virtual bool SetRadius(float radius) = 0;
    virtual bool SetHeight(float height) = 0;
    // Off: the capsule collides with nothing (ray casts still find it).
    virtual void SetCollision(bool enabled) = 0;
    virtual void* GetUserData() const = 0;
};

class PhysicsControllerManager
{
public:
    virtual ~PhysicsControllerManager() {}
    // Null when the descriptor is not valid or the scene refuses the actor.
    virtual PhysicsController* CreateController(PhysicsScene& scene, const PhysicsCapsuleControllerDesc& desc) = 0;
    virtual void ReleaseController(PhysicsController& controller) = 0;
    virtual uint32_t GetControllerCount() const = 0;
    // Brings every controller's actor to where its controller stands.
    virtual void UpdateControllers() = 0;
};

// A kit backend: makes the SDK (null when it refuses) and starts cooking.
class PhysicsKitBackend
{
public:
    virtual ~PhysicsKitBackend() {}
    virtual PhysicsSDK* CreatePhysicsSDK(uint32_t version, PhysicsKitAllocator* allocator, PhysicsKitOutputStream* stream,
                                         const PhysicsSDKDesc& desc) = 0;
    virtual bool InitCooking(PhysicsKitAllocator* allocator, PhysicsKitOutputStream* stream) = 0;
    virtual void CloseCooking() = 0;
    // Write the cooked form of the geometry to the stream; false when it makes no mesh. They use
    // no SDK or scene state, so they may run on a loading thread while the main thread steps.
    virtual bool CookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) = 0;
    virtual bool CookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) = 0;
    // The controller manager lives beside the SDK: made after it, released before its scenes
    // (releasing it releases the controllers left). Null without an allocator.
    virtual PhysicsControllerManager* CreateControllerManager(PhysicsKitAllocator* allocator) = 0;
    virtual void ReleaseControllerManager(PhysicsControllerManager& manager) = 0;
};

// The backend in use: Bullet unless a test installed another (null restores Bullet).
PhysicsKitBackend& GetPhysicsKitBackend();
void SetPhysicsKitBackend(PhysicsKitBackend* backend);
PhysicsKitBackend& GetBulletPhysicsKitBackend();
