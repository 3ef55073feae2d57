// The shape module on a mesh: triangles by area, the mesh's messages, meshes without triangles.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// The particle system's mesh handlers in the matrix, beside the transform listener that other
// tests of this program build theirs with.
void EnsureParticleMeshMessages()
{
    // The handlers belong to the classes, not to a test, so they are registered once per process
    // however many tests call this.
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureTransformEngineInitialized();
    Velta::GameObject::RegisterMessageHandler(20, kTransformChanged, &RecordTransformChanged, kMessageParameterInt);
    ParticleSystem::PostInitializeClass();
    // This comes last, after both registrations, so that the handlers it sets up include the
    // transform listener and the particle system's own.
    Velta::GameObject::InitializeMessageHandlers();
}

class MeshShapeTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        // The base class saves and resets the seed counters here, and its TearDown restores them,
        // so this call must not be dropped.
        ParticleSystemTest::SetUp();
        EnsureParticleMeshMessages();
    }
    Mesh& NewMesh(const std::vector<Vector3f>& vertices, const std::vector<UInt16>& indices)
    {
        Mesh& mesh = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
        mesh.SetVertices(vertices.data(), vertices.size());
        // An empty index list leaves the mesh with vertices and no triangles, a case one of the
        // tests needs.
        if (!indices.empty())
            mesh.SetTriangles(indices.data(), (UInt32)indices.size(), 0, kSetTrianglesUInt16Source);
        return mesh;
    }
    ShapeModule& MeshShape(ParticleSystem& system, Mesh& mesh, int placementMode)
    {
        ShapeModule& shape = system.GetShapeModule();
        shape.type = ShapeModule::kMesh;
        shape.placementMode = placementMode;
        shape.m_Mesh = &mesh;
        // Called last, once type, mode and mesh reference are in place. The tests read the
        // triangle table and total area straight after it.
        shape.SetMesh(system);
        return shape;
    }
    // n new particles at the origin flying along z, placed by the shape.
    static void Emit(ShapeModule& shape, ParticleSystemParticles& particles, size_t n)
    {
        // The store holds just these n particles and Emit below starts at index 0, so the shape
        // places all of them.
        particles.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        // The identity matrix leaves positions in the mesh's own coordinates, so they can be
        // compared with its vertices directly.
        shape.Emit(Matrix4x4f::identity, particles, 0);
    }
    ObjectScope objects;
};

// Triangles of areas 3 (left of x = 5) and 1 (right of it).
const std::vector<Vector3f> kTwoTriangles = {Vector3f(0, 0, 0),  Vector3f(3, 0, 0),  Vector3f(0, 2, 0),
                                             Vector3f(10, 0, 0), Vector3f(12, 0, 0), Vector3f(10, 1, 0)};
}

TEST_F(MeshShapeTest, TrianglesArePickedByTheirArea)
{
    ParticleSystem& system = Make();
    Mesh& mesh = NewMesh(kTwoTriangles, {0, 1, 2, 3, 4, 5});
    ShapeModule& shape = MeshShape(system, mesh, 2);
    ASSERT_EQ(2u, shape.triangles.size());
    // The areas are 3 * 2 / 2 = 3 and 2 * 1 / 2 = 1.
    EXPECT_FLOAT_EQ(4.0f, shape.totalArea);
    ParticleSystemParticles particles;
    Emit(shape, particles, 4000);
    int left = 0;
    // The first triangle ends at x = 3 and the second begins at x = 10, so 5 separates them
    // without doubt.
    for (size_t i = 0; i < particles.array_size(); ++i)
        left += particles.position[i].x < 5.0f ? 1 : 0;
    // Three quarters of 4000 is 3000, whereas choosing triangles evenly would give about 2000. The
    // spread of such a count is about 27, so 150 leaves ample room for chance.
    EXPECT_NEAR(3000, left, 150);
}

TEST_F(MeshShapeTest, TheMeshMessagesRebuildAndForgetTheTable)
{
    ParticleSystem& system = Make();
    Mesh& mesh = NewMesh(kTwoTriangles, {0, 1, 2, 3, 4, 5});
    ShapeModule& shape = MeshShape(system, mesh, 2);
    std::vector<Vector3f> doubled = kTwoTriangles;
    for (Vector3f& v : doubled)
        v = v * 2.0f;
    // Nothing calls SetMesh again; the mesh's own message has to trigger the rebuild. Doubled
    // edges give four times the area, 4 * 4 = 16.
    mesh.SetVertices(doubled.data(), doubled.size());
    EXPECT_FLOAT_EQ(16.0f, shape.totalArea);
    objects.Destroy(&mesh);
    // The shape holds a plain pointer to the mesh, which would dangle if the mesh's destruction
    // did not clear it.
    EXPECT_EQ(nullptr, shape.mesh);
    EXPECT_TRUE(shape.triangles.empty());
    // Without a mesh the particles stay where the initial module put them.
    ParticleSystemParticles particles;
    Emit(shape, particles, 3);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), particles.position[2]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), particles.velocity[2]);
}

TEST_F(MeshShapeTest, AMeshWithoutTrianglesPlacesSurfaceParticlesOnItsVertices)
{
    ParticleSystem& system = Make();
    Mesh& mesh = NewMesh(kTwoTriangles, {});
    for (int mode : {0, 1, 2})
    {
        // The same system and mesh serve every mode, so each pass sets the shape up again.
        ShapeModule& shape = MeshShape(system, mesh, mode);
        EXPECT_TRUE(shape.triangles.empty());
        ParticleSystemParticles particles;
        Emit(shape, particles, 50);
        for (size_t i = 0; i < particles.array_size(); ++i)
        {
            bool onVertex = false;
            for (const Vector3f& v : kTwoTriangles)
                onVertex = onVertex || particles.position[i] == v;
            EXPECT_TRUE(onVertex) << mode << " " << i;
        }
    }
}
