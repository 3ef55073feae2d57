#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The physics kit: the small interface the engine's physics code is written against. One SDK
// object owns scenes; a scene owns materials, actors (each with its shapes) and its report
// callbacks. Everything runs on the caller's thread: a scene simulates only inside Simulate and
// FetchResults, and calls its reports there. Objects are released through their owner (the SDK
// releases scenes, a scene its actors and materials); releasing the SDK frees all that is left.
// Backends: Bullet (the default) and a recording fake for tests (RecordingPhysicsKit.h).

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
    kPhysicsShapeTriangleMesh = 3   // static actors only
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

// A trigger reports entering, leaving and staying; any of the three makes the shape a trigger.
const uint32_t kPhysicsShapeFlagTriggerOnEnter = 0x1;
const uint32_t kPhysicsShapeFlagTriggerOnLeave = 0x2;
const uint32_t kPhysicsShapeFlagTriggerOnStay = 0x4;
const uint32_t kPhysicsShapeFlagTrigger = kPhysicsShapeFlagTriggerOnEnter | kPhysicsShapeFlagTriggerOnLeave | kPhysicsShapeFlagTriggerOnStay;
const uint32_t kPhysicsShapeFlagDisableRaycast = 0x40;

struct PhysicsShapeDesc
{
    PhysicsShapeType type = kPhysicsShapeBox;
    Vector3f dimensions = Vector3f(0.5f, 0.5f, 0.5f);   // box half extents; x radius, y height for the others
    Vector3f localPosition = Vector3f(0.0f, 0.0f, 0.0f);
    PhysicsTriangleMesh* mesh = nullptr;   // for kPhysicsShapeTriangleMesh
    uint16_t group = 0;                    // the layer, 0..31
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

struct PhysicsActorDesc
{
    float mass = 0.0f;   // 0: a static actor
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf::identity();
    float linearDamping = 0.0f;    // dynamic actors only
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
    virtual float GetLinearDamping() const = 0;
    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;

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

// Report callbacks. The collecting of events from them belongs to the fixed step.
class PhysicsTriggerReport
{
public:
    virtual ~PhysicsTriggerReport() {}
    virtual void OnTrigger(PhysicsShape& triggerShape, PhysicsShape& otherShape, uint32_t status) = 0;
};

class PhysicsContactReport
{
public:
    virtual ~PhysicsContactReport() {}
    virtual void OnContactNotify(PhysicsActor& a, PhysicsActor& b, uint32_t events) = 0;
};

class PhysicsJoint;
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

// The largest finite float: the kit's stand-in for an infinite length.
const float kPhysicsMaxFloat = 3.4028235e38f;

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
    virtual void ReleaseActor(PhysicsActor& actor) = 0;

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
    // Frees every scene left and the SDK itself.
    virtual void Release() = 0;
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
};

// The backend in use: Bullet unless a test installed another (null restores Bullet).
PhysicsKitBackend& GetPhysicsKitBackend();
void SetPhysicsKitBackend(PhysicsKitBackend* backend);
PhysicsKitBackend& GetBulletPhysicsKitBackend();
