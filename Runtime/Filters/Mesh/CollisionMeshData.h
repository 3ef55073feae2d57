#pragma once
// A mesh's collision shapes: its vertices and triangles extracted, cooked for the physics kit and
// kept per mesh.
#include <vector>
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Mesh;
class Matrix4x4f;
class MemoryStream;
class PhysicsStream;
class PhysicsConvexMesh;
class PhysicsTriangleMesh;

// Transform-type bits of the caller's scale.
enum
{
    kCollisionNoScale = 1,
    kCollisionUniformScale = 2,
    kCollisionNonUniformScale = 4,
    kCollisionNegativeScale = 8
};

// A kit mesh of either kind; both null when none was made.
struct CollisionKitMesh
{
    PhysicsConvexMesh* convex = nullptr;
    PhysicsTriangleMesh* triangles = nullptr;
    bool IsNull() const { return convex == nullptr && triangles == nullptr; }
};

// The physics kit's meshes one Mesh shares with its unscaled mesh colliders: one convex hull
// and one triangle mesh, cooked on first request or ahead of time on the loading thread, and a
// stale flag: once a kit mesh exists and the mesh's positions or indices change, the shared
// meshes no longer match it for the rest of its life and colliders cook copies of their own.
//
// Between the loading thread's step (PrecookForUsage) and the main thread's (AwakeAfterLoad)
// the slots hold cooked streams instead of kit meshes; they are kept in fields of their own, so
// a mesh destroyed in between frees them as streams. Only PrecookForUsage runs on the loading
// thread, before the main thread can reach the mesh; everything else is main thread.
class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData();
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Stale when either slot holds a mesh or a stream.
    void MarkStale();
    bool IsStale() const { return m_Stale; }
    // Mesh usage flags: 4 cooks the triangle mesh, 2 the hull, each into a stream of its slot.
    void PrecookForUsage(Mesh& mesh);
    // Stale when a slot is filled and mode bit 1 (loaded from a file) is not set; with mode bit 2
    // (the threaded step ran) the streams become kit meshes.
    void AwakeAfterLoad(int mode);
    // Releases the kit meshes through the SDK (when it still exists) and frees the streams.
    void Release();

    PhysicsConvexMesh* GetConvexMesh() const { return m_ConvexMesh; }
    PhysicsTriangleMesh* GetTriangleMesh() const { return m_TriangleMesh; }
    bool HasCookedStreams() const { return m_ConvexStream != nullptr || m_TriangleStream != nullptr; }

private:
    friend class Mesh;
    bool HasAny() const { return m_ConvexMesh != nullptr || m_TriangleMesh != nullptr || HasCookedStreams(); }
    void FreeStreams();

    PhysicsConvexMesh* m_ConvexMesh = nullptr;
    PhysicsTriangleMesh* m_TriangleMesh = nullptr;
    MemoryStream* m_ConvexStream = nullptr;
    MemoryStream* m_TriangleStream = nullptr;
    bool m_Stale = false;
};

// The mesh's positions, and its indices as triangle lists (strips expanded, degenerate strip
// triangles dropped), with equal positions welded. False, outputs untouched, without vertices.
bool ExtractCollisionMeshData(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<UInt16>& indices, std::vector<SInt32>& remap);
// Cooks the mesh, its positions taken through the 3x3 part of matrix when transformType has
// bit 2 or 4, into output; false when there is nothing to cook or the kit refuses.
bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, PhysicsStream& output);
// A kit mesh of the kind asked for, cooked through a memory stream; null when none results.
CollisionKitMesh CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType);
