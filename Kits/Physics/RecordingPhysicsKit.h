#pragma once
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

    // Scripted answers.
    bool refuseSDK = false;
    bool refuseCooking = false;
    bool refuseActors = false;
    uint32_t actorCount = 0;
    uint32_t staticShapeCount = 0;
    uint32_t jointCount = 0;
    // The next ray cast hits this (shape null: a miss).
    PhysicsRaycastHit nextHit;

    std::vector<std::string> log;
    // The log lines that begin with prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix) const;
    void ClearLog() { log.clear(); }

    PhysicsKitAllocator* allocator = nullptr;
    PhysicsKitOutputStream* stream = nullptr;
    PhysicsSDK* sdk = nullptr;
    // Scenes in order of creation; released ones stay listed as null.
    std::vector<PhysicsScene*> scenes;

    void Record(const std::string& line) { log.push_back(line); }
    static std::string Float(float value);
    static std::string Vector(const Vector3f& value);
};
