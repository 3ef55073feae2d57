#pragma once
#include <cstdint>
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Utilities/dynamic_array.h"

// [0, 1) from the low 23 bits of one draw.
float RandomFloat01(Rand& rand);
Vector3f RandomOnUnitSphere(Rand& rand);
Vector3f RandomInsideUnitSphere(Rand& rand);
// Only x and y are used.
Vector3f RandomInsideUnitCircle(Rand& rand);

// Where new particles appear and which way they fly.
struct ShapeModule
{
    enum Type { kSphere = 0, kSphereShell, kHemiSphere, kHemiSphereShell, kCone, kBox, kMesh };

    struct Triangle
    {
        float area;
        uint16_t indices[3];
    };

    bool enabled = true;
    int type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int placementMode = 0;
    bool randomDirection = false;
    dynamic_array<Triangle> triangles;
    float totalArea = 0.0f;
    Rand rand;

    void ValidateAfterTransfer();
    // Offsets and directions of the particles [start, count) for the primitive shapes.
    void EmitPrimitive(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start);
    // One particle's placement: velocity along d at its current speed, position moved by p.
    void ApplyToParticle(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t i, const Vector3f& p, const Vector3f& d);
    // Sorts the table by decreasing area and sums the areas.
    void SetTriangles(const Triangle* first, const Triangle* last);
    // The triangle whose running area sum first reaches the drawn target; -1 for an empty table.
    int PickTriangle();
};
