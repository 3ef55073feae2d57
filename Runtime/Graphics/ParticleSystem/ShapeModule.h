#pragma once
// The shape module, where new particles start, and the random points it draws.
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

// [0, 1) from the low 23 bits of one draw. Inline: the module loops call it per particle.
inline float RandomFloat01(Rand& rand) { return static_cast<float>(rand.Get() & 0x007FFFFFu) * 1.1920930376163597e-7f; }
Vector3f RandomOnUnitSphere(Rand& rand);
Vector3f RandomInsideUnitSphere(Rand& rand);
// Only x and y are used.
Vector3f RandomInsideUnitCircle(Rand& rand);

// Where new particles appear and which way they fly. A mesh shape joins the mesh's user list
// with the owning system as the listener, so the system hears when the mesh changes or goes.
struct ShapeModule : ParticleSystemModule
{
    DECLARE_SERIALIZE(ShapeModule)

    enum Type
    {
        kSphere = 0,
        kSphereShell,
        kHemiSphere,
        kHemiSphereShell,
        kCone,
        kBox,
        kMesh
    };

    struct Triangle
    {
        float area;
        uint16_t indices[3];
    };

    ShapeModule();
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    int type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int placementMode = 0;
    bool randomDirection = false;
    PPtr<Mesh> m_Mesh;
    // The resolved mesh (cleared when it goes away) and this module's entry in its user list.
    Mesh* mesh = nullptr;
    ListNode<Object> meshUserNode;
    dynamic_array<Triangle> triangles;
    float totalArea = 0.0f;
    Rand rand;

    void ValidateAfterTransfer() override;
    const char* GetName() const override { return GetTypeString(); }

    // Seeds the generator from the second counter and resolves the mesh.
    void AwakeAfterLoad(Object& owner, uint32_t randomSeed);
    // Leaves the old mesh's users, resolves m_Mesh and, when it resolves, joins its users (the
    // owner is the listener) and builds the triangle table.
    void SetMesh(Object& owner);
    // From the owner's mesh messages.
    void OnMeshDeleted();
    void BuildTriangleTable();
    // Offsets and directions of the particles [start, count): the mesh for type 6, else the
    // primitive shapes.
    void Emit(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start);
    void EmitFromMesh(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start);
    // Offsets and directions of the particles [start, count) for the primitive shapes.
    void EmitPrimitive(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start);
    // One particle's placement: velocity along d at its current speed, position moved by p.
    void ApplyToParticle(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t i, const Vector3f& p, const Vector3f& d);
    // Sorts the table by decreasing area and sums the areas.
    void SetTriangles(const Triangle* first, const Triangle* last);
    // The triangle whose running area sum first reaches the drawn target; -1 for an empty table.
    int PickTriangle();
};
