// Meshes in the data the builder writes and the dump reads.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tools/VeltaData/PrimitiveMeshes.h"
#include "Tools/VeltaData/SerializedFileWriter.h"

namespace
{
const int32_t kMeshClassID = 43;

// Runs the tool's dump with its error output merged into the returned text. The status is the exit
// code, or -1 when the pipe could not be opened or the process did not exit normally.
std::string RunDump(const std::string& path, int& status)
{
    const std::string command = std::string(VELTA_DATA_EXECUTABLE) + " dump '" + path + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    // The pipe is drained before pclose, so a long dump cannot block on a full pipe; appending by
    // count keeps null bytes too.
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    const int result = pipe != nullptr ? pclose(pipe) : -1;
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

struct PrimitiveCase
{
    const char* name;
    // Distance from the centre to each side, so the cube's 0.5 means edges of length 1 and the
    // plane's {5, 0, 5} a flat 10 by 10 square.
    Vector3f extent;
};

// Every triangle is wound clockwise seen from outside: its face normal, by the engine's normal
// rule, points the way its vertices' normals do.
void ExpectOutwardWinding(const Mesh& mesh, const char* name)
{
    const VertexData& data = mesh.GetVertexData();
    StrideIterator<Vector3f> p = data.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    // A failed assertion here leaves only this helper; the calling loop goes on with the next
    // primitive.
    ASSERT_FALSE(n.IsNull()) << name;
    MeshTriangles triangles;
    mesh.GetTriangles(triangles, 0);
    ASSERT_GT(triangles.size(), 0u) << name;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const UInt32 a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // For a = (0,0,0), b = (0,1,0), c = (1,0,0) the cross product is (0,0,-1). Summing the
        // three vertex normals lets smooth and flat shaded meshes pass by one rule, and the strict
        // comparison also rejects a triangle without area.
        const Vector3f face = Cross(p[b] - p[a], p[c] - p[a]);
        ASSERT_GT(Dot(face, n[a] + n[b] + n[c]), 0.0f) << name << " triangle " << t / 3;
    }
}
}

TEST(VeltaDataMeshes, BuiltinPrimitivesLoadWithTheirGeometry)
{
    EnsureEngineClassesInitialized();
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/Data";
    std::string error;
    ASSERT_TRUE(BuildBuiltinResources(data, error)) << error;

    PathNamePersistentManager manager;
    InstallPersistentManager(&manager);
    // The built-in file name is redirected to the file just built, so the meshes checked below
    // come from this folder.
    manager.SetPathRemap(kBuiltinResourcesFileName, data + "/velta default resources");
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    // Emptied before registering, so entries left by an earlier test cannot stand in for the new
    // ones.
    store.ClearForTests();
    store.RegisterBuiltinResources();

    const PrimitiveCase cases[] = {{"Cube.fbx", {0.5f, 0.5f, 0.5f}}, {"New-Sphere.fbx", {0.5f, 0.5f, 0.5f}},
                                   {"New-Capsule.fbx", {0.5f, 1, 0.5f}}, {"New-Cylinder.fbx", {0.5f, 1, 0.5f}},
                                   {"New-Plane.fbx", {5, 0, 5}}};
    // Capturing starts before the first lookup, so that whatever loading a mesh reports is held
    // against the empty text expected below.
    ReportCapture reports;
    for (const PrimitiveCase& c : cases)
    {
        Mesh* mesh = ObjectCast<Mesh>(store.FindResource(kMeshClassID, c.name));
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_GT(mesh->GetVertexCount(), 0u) << c.name;
        // The comparison is exact: an additional channel fails just as a missing one does.
        EXPECT_EQ(mesh->GetAvailableChannels(), (UInt32)(kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0));
        const AABB& bounds = mesh->GetBounds();
        EXPECT_NEAR(bounds.m_Center.y, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(bounds.m_Extent.x, c.extent.x, 1e-5f) << c.name;
        EXPECT_NEAR(bounds.m_Extent.y, c.extent.y, 1e-5f) << c.name;
        EXPECT_NEAR(bounds.m_Extent.z, c.extent.z, 1e-5f) << c.name;
        ExpectOutwardWinding(*mesh, c.name);
    }
    // This is a different entry from New-Sphere.fbx: it must be found and be a mesh, but it has no
    // vertices, and that must not be reported.
    Mesh* other = ObjectCast<Mesh>(store.FindResource(kMeshClassID, "Sphere.fbx"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetVertexCount(), 0u);
    EXPECT_EQ(reports.GetText(), "");

    // The objects are destroyed while the store still lists their instance IDs; clearing it first
    // would lose the way to them. The manager is a local of this test, so it is uninstalled before
    // it goes out of scope.
    for (const BuiltinResourceStore::Entry& entry : store.GetEntries())
        if (Object* object = LookupObjectByInstanceID(entry.instanceID))
            DestroySingleObject(object);
    store.ClearForTests();
    InstallPersistentManager(nullptr);
}

TEST(VeltaDataMeshes, DumpReadsMeshesAndReportsADamagedOne)
{
    EnsureEngineClassesInitialized();
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/meshes.assets";
    {
        // The objects are needed only until the file is written; the dump reads it in a process of
        // its own.
        ObjectScope objects;
        Mesh* good = static_cast<Mesh*>(objects.Produce(kMeshClassID));
        Mesh* damaged = static_cast<Mesh*>(objects.Produce(kMeshClassID));
        ASSERT_TRUE(FillPrimitiveMesh("Cube.fbx", *good));
        good->SetName("Box");
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // Positions alone give the mesh vertices but no indices, so its index buffer stays empty
        // and a nonzero index count must be wrong.
        damaged->SetVertices(positions, 3);
        damaged->SetName("Broken");
        SerializedFileWriter writer;
        // The second argument is the local ID by which the dump lists the object, as in the
        // "LocalID: 1" looked for below.
        ASSERT_TRUE(writer.AddObject(*good, 1));
        ASSERT_TRUE(writer.AddObject(*damaged, 2));
        ASSERT_TRUE(writer.WriteToFile(path));
    }
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(&text, path));
    std::vector<UInt8> bytes(text.begin(), text.end());
    // "Broken": its one submesh says 3 indices at byte 0 of an empty index buffer.
    const std::vector<UInt8> name = {'B', 'r', 'o', 'k', 'e', 'n', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // The pattern goes on past the letters of the name, so the match fixes the position of the
    // mesh's data and not merely some use of the word.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The pattern is 16 bytes long, so at[16] is the first byte after it. Only this byte changes,
    // which keeps the file's length and all other offsets.
    at[name.size()] = 3;   // indexCount
    folder.Write("meshes.assets", bytes);

    int status = 0;
    const std::string output = RunDump(path, status);
    // A damaged mesh is reported in the text but does not fail the dump: the status stays 0 and
    // both objects are still listed.
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("LocalID: 1 ClassID: 43 Class: Mesh"), std::string::npos) << output;
    EXPECT_NE(output.find("Name: \"Box\""), std::string::npos) << output;
    EXPECT_NE(output.find("The mesh \"Broken\" is corrupted and was left empty: submesh 0 (first byte 0, 3 indices) lies outside the "
                          "0-byte index buffer"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Name: \"Broken\""), std::string::npos) << output;
}
