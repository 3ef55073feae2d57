#pragma once
// The physics kit backend for tests that logs every call.
#include <functional>
#include <string>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"

// A physics kit for tests: every call on the SDK, its scenes and materials is appended to one
// log as a line of text ("scene1.setGravity 0 -9.81 0"), and the kit keeps just enough state to
// answer reads (parameters, materials, callbacks, group flags). Tests script the answers that
// come from a simulation: refused SDK or cooking, object counts, the next ray-cast hit, and
// reports sent through the output stream the engine gave.
class RecordingPhysicsKit : public PhysicsKitBackend
{
public:
    RecordingPhysicsKit();
    ~RecordingPhysicsKit() override;

    PhysicsSDK* CreatePhysicsSDK(uint32_t version, PhysicsKitAllocator* allocator, PhysicsKitOutputStream* stream,
                                 const PhysicsSDKDesc& desc) override;
    bool InitCooking(PhysicsKitAllocator* allocator, PhysicsKitOutputStream* stream) override;
    void CloseCooking() override;
    // Cooking records "cookTriangleMesh points triangles pointStride triangleStride flags" (or
    // cookConvexMesh), keeps the geometry it was given and writes a few bytes that the SDK's
    // stream calls turn into "meshN" objects.
    bool CookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) override;
    bool CookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output) override;
    // The manager ("controllerManager") lives in a block of the allocator it is given; its
    // controllers are "controllerN" (N in order of creation), each on a kinematic actor of its
    // own that no scene lists.
    PhysicsControllerManager* CreateControllerManager(PhysicsKitAllocator* allocator) override;
    void ReleaseControllerManager(PhysicsControllerManager& manager) override;

    // Scripted answers.
    bool refuseSDK = false;
    bool refuseCooking = false;
    bool refuseActors = false;
    bool refuseMeshCooking = false;
    // The geometry of the last cooking.
    struct CookedGeometry
    {
        std::vector<Vector3f> points;
        std::vector<uint16_t> indices;
        uint32_t flags = 0;
        uint32_t triangleStride = 0;
    } cooked;
    // Kit meshes made from streams and not yet released.
    int liveMeshes = 0;
    // The geometry of every CCD skeleton made, in order, and the number not yet released.
    struct SkeletonGeometry
    {
        std::vector<Vector3f> points;
        std::vector<uint32_t> indices;
    };
    std::vector<SkeletonGeometry> skeletons;
    int liveSkeletons = 0;
    // Every joint descriptor created or loaded, in order; joints are numbered across scenes.
    std::vector<PhysicsRevoluteJointDesc> revoluteDescs;
    std::vector<PhysicsDistanceJointDesc> distanceDescs;
    int jointNumber = 0;
    // Breaks the joint as a step would: the scene's notify hears it, and the joint is released
    // when it answers true (returned).
    bool BreakJoint(PhysicsScene& scene, PhysicsJoint& joint, float impulse);
    uint32_t actorCount = 0;
    uint32_t staticShapeCount = 0;
    uint32_t jointCount = 0;
    // The next ray cast hits this (shape null: a miss).
    PhysicsRaycastHit nextHit;
    // Called inside every Simulate: where a test makes the scene's reports.
    std::function<void(PhysicsScene&)> onSimulate;

    bool refuseControllers = false;
    PhysicsKitAllocator* controllerAllocator = nullptr;
    PhysicsControllerManager* controllerManager = nullptr;
    // Live controllers in order of creation, and every descriptor a controller was made from.
    std::vector<PhysicsController*> controllers;
    std::vector<PhysicsCapsuleControllerDesc> controllerDescs;
    int controllerNumber = 0;
    // Called inside UpdateControllers: where a test moves controllers and makes their hits.
    std::function<void()> onUpdateControllers;
    // Hands the controller's hit report a shape hit, as a move would; returns its answer (-1
    // without a report).
    int ReportShapeHit(PhysicsController& controller, PhysicsShape& shape, const Vector3f& point, const Vector3f& normal,
                       const Vector3f& direction, float length);
    int ReportControllerHit(PhysicsController& controller, PhysicsController& other);

    std::vector<std::string> log;
    // The log lines that begin with prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix) const;
    void ClearLog() { log.clear(); }

    PhysicsKitAllocator* allocator = nullptr;
    PhysicsKitOutputStream* stream = nullptr;
    PhysicsSDK* sdk = nullptr;
    // Scenes in order of creation; released ones stay listed as null.
    std::vector<PhysicsScene*> scenes;

    void KeepCooked(const PhysicsCookMeshDesc& desc);
    void Record(const std::string& line) { log.push_back(line); }
    static std::string Float(float value);
    static std::string Vector(const Vector3f& value);
};
