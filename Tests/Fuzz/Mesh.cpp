// A mesh's stored form, as a scene or asset file holds it: read, woken, and then everything the
// renderer and physics ask of it without a device: the vertex data laid out for a buffer, the
// triangles, the bounds and normals recomputed.
#include <cstdint>
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Mesh& mesh = *static_cast<Mesh*>(FuzzSupport::ReadStoredObject(Mesh::GetClassIDStatic(), data, size));
    VertexBufferData record;
    UInt32 missing = 0;
    mesh.FillVertexBufferData(record, mesh.GetAvailableChannels(), missing);
    // What a vertex buffer's upload does with the record.
    std::vector<uint8_t> interleaved(record.GetDataSize());
    if (!interleaved.empty())
        record.CopyInterleaved(interleaved.data(), record.GetVertexSize());
    MeshTriangles triangles;
    mesh.GetAllTriangles(triangles);
    for (UInt32 i = 0; i < mesh.GetSubMeshCount(); i++)
        mesh.GetTriangleStrip(triangles, i);
    mesh.RecalculateBounds();
    mesh.RecalculateNormals();
    DestroySingleObject(&mesh);
    return 0;
}
