#pragma once
// A particle system's draw geometry: the vertex, the render modes and parameters, and the jobs
// that write quads or mesh copies.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class Mesh;
class ParticleSystem;
struct ParticleSystemParticles;
struct ParticleRenderValues;

// The vertex a particle draw writes into the streaming buffer (channels position, normal,
// colour, first UV set, tangent): quads in view space, mesh copies in world space. A quad's
// tangent carries the next sheet frame's UV and the blend between the two frames.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent;
};
static_assert(sizeof(ParticleVertex) == 52, "the streaming buffer's vertex layout for channel mask 47");

// Channels of ParticleVertex: position, normal, colour, first UV set, tangent.
constexpr uint32_t kParticleVertexChannels = 47;
// Quads of one chunk: at most this many particles (four vertices each).
constexpr size_t kMaxParticlesPerChunk = 5333;
// Chunks from this size up are filled by jobs of kParticlesPerGeometryJob particles.
constexpr size_t kMinParticlesForJobs = 1536;
constexpr size_t kParticlesPerGeometryJob = 1024;

enum ParticleRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4
};

// One draw's settings, shared read-only by its geometry jobs.
struct ParticleRenderParameters
{
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f modelMatrix = Matrix4x4f::identity;
    Vector3f cameraVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    const Mesh* mesh = nullptr;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
    int renderMode = 0;
    int sheetTilesX = 1;
    int sheetTilesY = 1;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float farPlaneWidth = 1.0f;
    float farPlaneDistance = 1.0f;
    bool orthographic = false;
};

// One job's share of a chunk: particles [first, first + count) into out (four vertices each).
struct ParticleGeometryJob
{
    const ParticleRenderParameters* parameters;
    const ParticleSystemParticles* particles;
    const ParticleRenderValues* values;
    size_t first;
    size_t count;
    ParticleVertex* out;
    // When set, the job first computes its particles' render values (ParticleSystem::
    // ComputeRenderValues over its range into values' arrays); else they are already there.
    const ParticleSystem* system = nullptr;
};

// Splits a chunk of n particles into jobs (first and count set; first relative to the chunk):
// one for the calling thread below kMinParticlesForJobs, else jobs of at most
// kParticlesPerGeometryJob particles. jobs has room for kMaxParticlesPerChunk /
// kParticlesPerGeometryJob + 1 entries and n is at most kMaxParticlesPerChunk.
size_t PlanGeometryJobs(size_t n, ParticleGeometryJob* jobs);

// The job body: the quad generator of the render mode; an unknown mode writes nothing.
uint32_t GenerateGeometryJob(void* job);
void GenerateBillboardGeometry(const ParticleGeometryJob& job);
void GenerateStretchedGeometry(const ParticleGeometryJob& job);
void GenerateHorizontalBillboardGeometry(const ParticleGeometryJob& job);
void GenerateVerticalBillboardGeometry(const ParticleGeometryJob& job);

struct SheetFrameRect
{
    float u, v, width, height;
};
// Frame k of an X x Y sheet: row k / X counted from the top, column k mod X.
SheetFrameRect CalculateSheetFrameRect(unsigned frame, int tilesX, int tilesY);

// Per channel floor(a * b / 255).
ColorRGBA32 MultiplyColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b);
