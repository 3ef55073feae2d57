#pragma once
// The navigation agent's owner side in the crowd.
#include <cstdint>
#include <limits>
#include "Runtime/Math/Vector3.h"

// A crowd agent's owner: its path, its stopping state and its transform in step with the
// crowd. No agent component is registered in this player; whoever wants agents derives from
// this and gives it a transform. Main thread.
class NavMeshAgent
{
public:
    enum Flags
    {
        kUpdatePosition = 1 << 0,
        kUpdateRotation = 1 << 1,
        kStopping = 1 << 2,
        kStoppedByRequest = 1 << 3,
    };

    // An agent going away leaves the crowd, so the manager never calls a destroyed owner.
    virtual ~NavMeshAgent();

    // The frame's crowd and agent step (player loop, once per frame).
    static void UpdateAll();

    void Update(float deltaTime);
    bool SetDestination(const Vector3f& target);
    void ResetPath();
    float GetRemainingDistance();

    // The crowd is going away with its mesh: the agent is off the mesh from now on.
    virtual void OnNavMeshCleanup() { m_CrowdIndex = -1; m_TargetPolygon = -1; }

    int GetCrowdIndex() const { return m_CrowdIndex; }
    void SetCrowdIndex(int index) { m_CrowdIndex = index; }
    int32_t GetTargetPolygon() const { return m_TargetPolygon; }
    const Vector3f& GetDestination() const { return m_Destination; }
    uint8_t GetFlags() const { return m_Flags; }
    float GetYaw() const { return m_Yaw; }
    // The speed given to the crowd while the agent moves; a stopped agent's crowd speed is 0.
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

protected:
    // The owner's transform.
    virtual float GetTransformYaw() const { return 0.0f; }
    virtual void SetTransformPosition(const Vector3f&) {}
    virtual void SetTransformPositionOfLocalPoint(const Vector3f& /*localPoint*/, const Vector3f& /*position*/) {}
    virtual void SetTransformYaw(float) {}

    void Turn(float vx, float vz, float deltaTime);
    bool HasPath() const;

    Vector3f m_Destination = Vector3f(0.0f, 0.0f, 0.0f);
    float m_BaseOffset = 0.0f;
    float m_AngularSpeed = 120.0f;
    float m_Yaw = std::numeric_limits<float>::infinity();
    float m_StoppingDistance = 0.0f;
    int m_CrowdIndex = -1;
    int32_t m_TargetPolygon = -1;
    bool m_AutoRepath = true;
    uint8_t m_Flags = kUpdatePosition | kUpdateRotation;
    float m_Speed = 3.5f;
    // The mesh version the path was requested under; 0 never.
    uint32_t m_PathVersion = 0;
};
