// The built-in primitive meshes, generated: a unit cube, a sphere of radius 0.5, a capsule and a
// cylinder of radius 0.5 and height 2, and a 10 x 10 plane facing up, all centred on the origin,
// with normals and one set of texture coordinates. Meshes are wound clockwise seen from their
// front, so each triangle is put in the order whose face normal agrees with its vertices'
// normals; degenerate triangles (at the poles) are left out.
#include "Tools/VeltaData/PrimitiveMeshes.h"

#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"

namespace
{
const float kPi = 3.14159265358979f;

// Collects one mesh before it is handed over. Positions, normals and texture coordinates run in
// parallel, one entry per vertex, and an index is a position in them. Indices are 16 bits wide, so
// a shape may have at most 65536 vertices.
struct Geometry
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<UInt16> indices;

    UInt16 Add(const Vector3f& p, const Vector3f& n, const Vector2f& t)
    {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return (UInt16)(positions.size() - 1);
    }
    // Takes the corners in either order, so the shapes below need not care about winding.
    void Triangle(UInt16 a, UInt16 b, UInt16 c)
    {
        // The cross product's length is twice the triangle's area. At a pole two corners fall
        // together, the length is practically zero, and the triangle is dropped.
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (SqrMagnitude(face) < 1e-12f)
            return;
        const Vector3f outward = normals[a] + normals[b] + normals[c];
        // Swapping two corners reverses the face normal. On the cube's +x side the corners give y
        // × z = +x and stay; on the -x side the same order still gives +x, against the normal, so
        // b and c change places.
        if (Dot(face, outward) < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must follow the outline, since the quad is split along the diagonal from a to c.
    void Quad(UInt16 a, UInt16 b, UInt16 c, UInt16 d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    void Fill(Mesh& mesh) const
    {
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUV(0, uv.data(), uv.size());
        mesh.SetTriangles(indices.data(), (UInt32)indices.size(), 0, kSetTrianglesUInt16Source);
        mesh.RecalculateBounds();
    }
};

// Each of the 6 faces has its own 4 corners, 24 vertices in all, because corners shared between
// faces could not carry a flat normal for each.
void Cube(Geometry& g)
{
    const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; axis++)
        for (float side : {1.0f, -1.0f})
        {
            const Vector3f n = axes[axis] * side, u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            UInt16 corner[4];
            // The signs walk around the outline as Quad needs. For the +x face, corner 0 is (0.5,
            // -0.5, -0.5) with texture coordinate (0, 0).
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; i++)
                corner[i] = g.Add(n * 0.5f + u * (0.5f * su[i]) + v * (0.5f * sv[i]), n, Vector2f((su[i] + 1) * 0.5f, (sv[i] + 1) * 0.5f));
            g.Quad(corner[0], corner[1], corner[2], corner[3]);
        }
}

// Rings of latitude from the top pole down; ring r lies at angle theta[r] from +y and is moved
// by offset[r] along y. Consecutive rings are joined by quads.
void Rings(Geometry& g, const std::vector<float>& theta, const std::vector<float>& offset, int segments)
{
    // Indices below count from here, so the rings can join a geometry that already has vertices.
    const UInt16 first = (UInt16)g.positions.size();
    for (size_t r = 0; r < theta.size(); r++)
        for (int s = 0; s <= segments; s++)
        {
            const float phi = 2 * kPi * s / segments;
            const Vector3f n(std::sin(theta[r]) * std::cos(phi), std::cos(theta[r]), std::sin(theta[r]) * std::sin(phi));
            // The texture's v falls from 1 on the first ring to 0 on the last. The division needs
            // at least two rings.
            g.Add(n * 0.5f + Vector3f(0, offset[r], 0), n, Vector2f((float)s / segments, 1 - (float)r / (theta.size() - 1)));
        }
    for (size_t r = 0; r + 1 < theta.size(); r++)
        for (int s = 0; s < segments; s++)
        {
            // A ring has segments + 1 vertices, so b lies directly below a on the next ring: with
            // 24 segments and first at 0, ring 1 starts at 25 and ring 2 at 50.
            const UInt16 a = (UInt16)(first + r * (segments + 1) + s), b = (UInt16)(a + segments + 1);
            g.Quad(a, (UInt16)(a + 1), (UInt16)(b + 1), b);
        }
}

void Sphere(Geometry& g)
{
    // 16 steps of 11.25 degrees give 17 rings of 25 vertices, 425 in all.
    const int rings = 16;
    std::vector<float> theta, offset;
    for (int r = 0; r <= rings; r++)
    {
        theta.push_back(kPi * r / rings);
        offset.push_back(0);
    }
    Rings(g, theta, offset, 24);
}

void Capsule(Geometry& g)
{
    // The equator appears twice, at the end of the upper half moved up by 0.5 and at the start of
    // the lower half moved down by 0.5. The quads between the two rings form the straight side,
    // and the poles end up at y = 1 and y = -1.
    const int half = 8;
    std::vector<float> theta, offset;
    for (int r = 0; r <= half; r++)
    {
        theta.push_back(0.5f * kPi * r / half);
        offset.push_back(0.5f);
    }
    for (int r = 0; r <= half; r++)
    {
        theta.push_back(0.5f * kPi + 0.5f * kPi * r / half);
        offset.push_back(-0.5f);
    }
    Rings(g, theta, offset, 24);
}

void Cylinder(Geometry& g)
{
    const int segments = 24;
    // Both rings lie at the equator, so the radius is 0.5 and the normals point straight out; only
    // the offset separates them.
    std::vector<float> theta = {0.5f * kPi, 0.5f * kPi}, offset = {1, -1};
    Rings(g, theta, offset, segments);
    for (float y : {1.0f, -1.0f})
    {
        // The caps get vertices of their own, because the side's vertices on the same rim have
        // horizontal normals.
        const Vector3f n(0, y, 0);
        const UInt16 centre = g.Add(Vector3f(0, y, 0), n, Vector2f(0.5f, 0.5f));
        const UInt16 first = (UInt16)g.positions.size();
        for (int s = 0; s <= segments; s++)
        {
            const float phi = 2 * kPi * s / segments;
            g.Add(Vector3f(0.5f * std::cos(phi), y, 0.5f * std::sin(phi)), n, Vector2f(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)));
        }
        for (int s = 0; s < segments; s++)
            g.Triangle(centre, (UInt16)(first + s), (UInt16)(first + s + 1));
    }
}

void Plane(Geometry& g)
{
    // 11 x 11 vertices span -5 to 5 in x and z and make 100 quads, 200 triangles.
    const int cells = 10;
    for (int z = 0; z <= cells; z++)
        for (int x = 0; x <= cells; x++)
            g.Add(Vector3f(x - 5.0f, 0, z - 5.0f), Vector3f(0, 1, 0), Vector2f((float)x / cells, (float)z / cells));
    for (int z = 0; z < cells; z++)
        for (int x = 0; x < cells; x++)
        {
            const UInt16 a = (UInt16)(z * (cells + 1) + x), b = (UInt16)(a + cells + 1);
            g.Quad(a, (UInt16)(a + 1), (UInt16)(b + 1), b);
        }
}

struct Primitive
{
    const char* name;
    void (*build)(Geometry&);
};
const Primitive kPrimitives[] = {
    {"Cube.fbx", &Cube}, {"New-Sphere.fbx", &Sphere}, {"New-Capsule.fbx", &Capsule},
    {"New-Cylinder.fbx", &Cylinder}, {"New-Plane.fbx", &Plane},
};
}

bool FillPrimitiveMesh(const char* resourceName, Mesh& mesh)
{
    // Names are compared exactly, case included, and the mesh is first touched after a match.
    for (const Primitive& primitive : kPrimitives)
        if (strcmp(primitive.name, resourceName) == 0)
        {
            Geometry geometry;
            primitive.build(geometry);
            geometry.Fill(mesh);
            return true;
        }
    return false;
}
