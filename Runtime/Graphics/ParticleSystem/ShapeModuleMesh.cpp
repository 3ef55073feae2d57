// The mesh shape: its link to the mesh, the area-weighted triangle table and the placement of
// new particles on vertices, edges or triangles. The mesh comes from data, so every index is
// checked against the vertex count before it is used; triangles with an index outside the
// vertices are left out of the table.
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"

#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"

namespace
{
enum
{
    kPlaceOnVertices = 0,
    kPlaceOnEdges = 1,
    kPlaceOnTriangles = 2
};

// RandomRangeInt (0, count): a draw mod count, the upper bound exclusive; no draw for 0.
uint32_t RandomRangeIndex(Rand& rand, uint32_t count) { return count > 0 ? rand.Get() % count : 0; }

// Two draws cover a square, and the half beyond the diagonal is folded back, which keeps the
// spread even without drawing again. Draws of 0.8 and 0.7 become 0.2 and 0.3, leaving 0.5 for the
// third weight.
void RandomBarycentric(Rand& rand, float w[3])
{
    float a = RandomFloat01(rand);
    float b = RandomFloat01(rand);
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    w[0] = a;
    w[1] = b;
    w[2] = 1.0f - a - b;
}

// One of the three edges: the weight of the vertex opposite goes half to each of the others.
void RandomEdgeBarycentric(Rand& rand, float w[3])
{
    RandomBarycentric(rand, w);
    // Continuing with weights 0.2, 0.3 and 0.5, e = 2 gives 0.45, 0.55 and 0: still a sum of 1,
    // now on the edge between the first two vertices.
    const uint32_t e = RandomRangeIndex(rand, 3);
    const float half = w[e] * 0.5f;
    w[e] = 0.0f;
    w[(e + 1) % 3] += half;
    w[(e + 2) % 3] += half;
}

// The products are worked out as int, so they cannot overflow a byte before the division. 255
// leaves the other factor unchanged, and 128 by 128 gives 64, rounded down.
ColorRGBA32 MultiplyColors(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return ColorRGBA32((uint8_t)(a.r * b.r / 255), (uint8_t)(a.g * b.g / 255), (uint8_t)(a.b * b.b / 255), (uint8_t)(a.a * b.a / 255));
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return Magnitude(Cross(b - a, c - a)) * 0.5f; }
}

ShapeModule::ShapeModule() : ParticleSystemModule(true), meshUserNode(nullptr) {}

// The node is a member linked into the mesh's user list, so it has to leave before its memory
// goes.
ShapeModule::~ShapeModule() { meshUserNode.RemoveFromList(); }

void ShapeModule::AwakeAfterLoad(Object& owner, uint32_t randomSeed)
{
    SetMesh(owner);
    rand.SetSeed(NextParticleSeed(GetParticleSeedCounters().shapes, randomSeed));
}

void ShapeModule::SetMesh(Object& owner)
{
    // The node can sit in one list only, so it leaves the old mesh before joining another. The
    // listener is set before joining, and the table is cleared ahead of the null test so that an
    // unresolved mesh leaves no triangles behind.
    meshUserNode.RemoveFromList();
    meshUserNode.SetData(&owner);
    mesh = m_Mesh.Get();
    triangles.clear();
    totalArea = 0.0f;
    if (mesh == nullptr)
        return;
    mesh->AddObjectUser(meshUserNode);
    BuildTriangleTable();
}

// Only the resolved pointer and the table go; m_Mesh keeps its reference, so a later SetMesh can
// try again. Until then EmitFromMesh returns early on the null pointer.
void ShapeModule::OnMeshDeleted()
{
    meshUserNode.RemoveFromList();
    mesh = nullptr;
    triangles.clear();
    totalArea = 0.0f;
}

// Clears first and can therefore be run again on the same mesh. Only submesh 0 is read, so
// triangles of other submeshes receive no particles. Every early return leaves an empty table,
// which PickTriangle reports as -1.
void ShapeModule::BuildTriangleTable()
{
    triangles.clear();
    totalArea = 0.0f;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    const SubMesh& submesh = mesh->GetSubMesh(0);
    const UInt16* indices = mesh->GetSubMeshIndices(0);
    if (indices == nullptr || submesh.indexCount == 0)
        return;
    std::vector<UInt16> list;
    if (submesh.isTriStrip != 0)
    {
        // The count of triangles times three sizes the buffer that DestripifyIndices fills; it has
        // to be resized before data() is passed on.
        list.resize((size_t)CountTrianglesInStrip(indices, (int)submesh.indexCount) * 3);
        if (!list.empty())
            DestripifyIndices(indices, (int)submesh.indexCount, list.data());
    }
    else
        list.assign(indices, indices + submesh.indexCount - submesh.indexCount % 3);

    StrideIterator<Vector3f> positions = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    const UInt32 vertexCount = mesh->GetVertexCount();
    if (positions.IsNull())
        return;
    std::vector<Triangle> table;
    table.reserve(list.size() / 3);
    for (size_t i = 0; i + 2 < list.size(); i += 3)
    {
        // Has to precede the area calculation, which reads the positions through these indices.
        if (list[i] >= vertexCount || list[i + 1] >= vertexCount || list[i + 2] >= vertexCount)
            continue;
        Triangle t;
        t.indices[0] = list[i];
        t.indices[1] = list[i + 1];
        t.indices[2] = list[i + 2];
        t.area = TriangleArea(positions[t.indices[0]], positions[t.indices[1]], positions[t.indices[2]]);
        table.push_back(t);
    }
    if (!table.empty())
        SetTriangles(table.data(), table.data() + table.size());
}

void ShapeModule::Emit(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start)
{
    if (type == kMesh)
        EmitFromMesh(matrix, particles, start);
    else
        EmitPrimitive(matrix, particles, start);
}

void ShapeModule::EmitFromMesh(const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t start)
{
    // Returning here leaves the new particles with the position, velocity and colour they came
    // with.
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const VertexData& data = mesh->GetVertexData();
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    // Positions are required, while normals and colours are optional: without normals d is zero,
    // and without colours the white default leaves the particle's colour alone.
    if (positions.IsNull())
        return;
    StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    const ColorRGBA32 white(255, 255, 255, 255);
    const uint32_t vertexCount = mesh->GetVertexCount();

    // The stored triangle indices are not compared with vertexCount again, so the table must have
    // been built from the mesh's present vertices. Each particle takes its draws in turn from the
    // module's one generator, so an added or reordered draw changes every placement after it.
    for (size_t i = start; i < particles.array_size(); ++i)
    {
        Vector3f p, d;
        ColorRGBA32 c = white;
        // A mesh without a usable triangle places on its vertices, for surface modes too.
        const int triangle = placementMode == kPlaceOnVertices ? -1 : PickTriangle();
        if (triangle < 0)
        {
            const uint32_t v = RandomRangeIndex(rand, vertexCount);
            p = positions[v];
            d = normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : normals[v];
            if (!colors.IsNull())
                c = colors[v];
        }
        else
        {
            float w[3];
            if (placementMode == kPlaceOnTriangles)
                RandomBarycentric(rand, w);
            else
                RandomEdgeBarycentric(rand, w);
            const uint16_t* idx = triangles[(size_t)triangle].indices;
            p = positions[idx[0]] * w[0] + positions[idx[1]] * w[1] + positions[idx[2]] * w[2];
            d = normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : normals[idx[0]] * w[0] + normals[idx[1]] * w[1] + normals[idx[2]] * w[2];
            if (!colors.IsNull())
            {
                // Blended as floats and converted once, so the three weighted parts are not each
                // rounded to a byte.
                const ColorRGBAf sum =
                    colors[idx[0]].ToColorRGBAf() * w[0] + colors[idx[1]].ToColorRGBAf() * w[1] + colors[idx[2]].ToColorRGBAf() * w[2];
                c = ColorRGBAfToColorRGBA32(sum);
            }
        }
        ApplyToParticle(matrix, particles, i, p, d);
        // Tints the start colour instead of replacing it.
        particles.color[i] = MultiplyColors(particles.color[i], c);
    }
}
