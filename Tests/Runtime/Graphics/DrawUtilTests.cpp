// The draw utilities on the recording GL: submesh indices, meshes without a buffer, the camera.
#include <cstring>
#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {
// Meshes are drawn through a vertex buffer that only records its draw calls, and through service
// callbacks that hand out this buffer and a camera matrix. The fixture installs the callbacks, and
// they read their answers from one global record that a test changes to take away the buffer or
// add a camera. A test builds a mesh, draws it, then compares the recorded draws and the device's
// matrices with what it expects. The number here is the class ID from which the fixture produces
// its meshes.
const int kMeshObjectClassID = 43;

// The arguments of one DrawVBO call. Equality compares raw memory, including the padding after the
// bool, so each Draw must be zeroed before its fields are set.
struct Draw {
  uint32_t firstByte, indexCount;
  bool strip;
  uint32_t triangles, firstVertex, vertexCount, off;
  bool operator==(const Draw &o) const {
    return std::memcmp(this, &o, sizeof(Draw)) == 0;
  }
};

// Stores the arguments of DrawVBO in order and ignores everything else; mapping reports failure
// and the data size is 0.
class RecordingVBO : public VBO {
public:
  std::vector<Draw> draws;
  void UpdateVertexData(const VertexBufferData &) override {}
  void UpdateIndexData(const uint16_t *, int, uint32_t) override {}
  void DrawVBO(const ChannelAssigns &, uint32_t firstByte, uint32_t count,
               bool strip, uint32_t triangles, uint32_t firstVertex,
               uint32_t vertexCount, uint32_t off) override {
    Draw d;
    // Clears the padding bytes as well, which the memcmp in Draw would otherwise compare as
    // garbage.
    std::memset(&d, 0, sizeof(d));
    d.firstByte = firstByte;
    d.indexCount = count;
    d.strip = strip;
    d.triangles = triangles;
    d.firstVertex = firstVertex;
    d.vertexCount = vertexCount;
    d.off = off;
    draws.push_back(d);
  }
  void DrawCustomIndexed(const ChannelAssigns &, const uint16_t *, uint32_t,
                         bool, uint32_t, uint32_t, uint32_t, uint32_t,
                         uint32_t) override {}
  bool MapVertexStreams(VertexBufferData &) override { return false; }
  void UnmapVertexStreams() override {}
  bool IsVertexBufferLost() const override { return false; }
  uint32_t GetVertexDataSize() const override { return 0; }
  void Unload() override {}
};

// The answers the service callbacks give, and what they saw. The buffer pointer is borrowed from
// the fixture.
struct FakeServices {
  RecordingVBO *buffer = nullptr;
  uint32_t available = 0;
  bool haveCamera = false;
  Matrix4x4f cameraView;
  // The device's view matrix at each request for a buffer, which shows the view in force when a
  // submesh is about to be drawn.
  std::vector<Matrix4x4f> viewsAtDraw;
};
// Global because the callbacks are lambdas without captures and cannot reach the fixture.
FakeServices s_Fake;

// Compares bits, not values within a tolerance, so a matrix must have been restored exactly.
bool SameMatrix(const Matrix4x4f &a, const Matrix4x4f &b) {
  return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

// Element 12 is the x translation in a column-major matrix. Different amounts let the tests tell
// view, world and camera matrices apart.
Matrix4x4f Translation(float x) {
  Matrix4x4f m;
  m.SetIdentity();
  m.m_Data[12] = x;
  return m;
}

class DrawUtilOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  ObjectScope objects;
  RecordingVBO buffer;
  ChannelAssigns channels;

  void SetUp() override {
    EnsureEngineCoreInitialized();
    GfxDeviceOnFakeGL::SetUp();
    // The callbacks and draw utilities work on the global device, so the one from the base fixture
    // is made current after the base set-up has created it.
    SetGfxDevice(device.get());
    // Starts each test from no camera and no recorded views.
    s_Fake = FakeServices();
    s_Fake.buffer = &buffer;
    s_Fake.available = kVertexChannelMaskVertex | kVertexChannelMaskNormal;
    DrawUtilServices services;
    // Reports the available channels in any case, but notes the view only when there is a buffer
    // to draw from.
    services.getSharedVBO = [](Mesh &, uint32_t, uint32_t &available) -> VBO * {
      available = s_Fake.available;
      if (s_Fake.buffer != nullptr)
        s_Fake.viewsAtDraw.push_back(GetGfxDevice().GetViewMatrix());
      return s_Fake.buffer;
    };
    // Writes the matrix even when there is no camera; the return value tells the caller whether to
    // use it.
    services.getCurrentCameraWorldToCamera = [](Matrix4x4f &out) {
      out = s_Fake.cameraView;
      return s_Fake.haveCamera;
    };
    SetDrawUtilServices(services);
    channels.Bind(kVertexChannelVertex, kShaderChannelVertex);
    channels.Bind(kVertexChannelTexCoord0, kShaderChannelTexCoord0);
  }
  void TearDown() override {
    // Uninstalls the callbacks while the fixture's buffer, to which the global record points,
    // still exists.
    SetDrawUtilServices(DrawUtilServices());
    SetGfxDevice(nullptr);
    GfxDeviceOnFakeGL::TearDown();
  }
  // count submeshes of 2 triangles each over their own 4 vertices.
  Mesh &MeshWithSubmeshes(int count) {
    Mesh &mesh = *static_cast<Mesh *>(objects.Produce(kMeshObjectClassID));
    // Always 12 vertices, enough for three submeshes of four, so a count above 3 would index past
    // them.
    std::vector<Vector3f> positions(12, Vector3f(0, 0, 0));
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetSubMeshCount(count);
    for (int i = 0; i < count; ++i) {
      // First vertex of the submesh: submesh 2 uses vertices 8 to 11.
      const uint16_t b = (uint16_t)(4 * i);
      const uint16_t indices[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2),
                                   (uint16_t)(b + 2), (uint16_t)(b + 1),
                                   (uint16_t)(b + 3)};
      EXPECT_TRUE(mesh.SetTriangles(indices, 6, i, kSetTrianglesUInt16Source));
    }
    return mesh;
  }
  // Builds the expected record from the mesh's own submesh, with off as the mask of channels that
  // are bound but not supplied.
  static Draw DrawOf(const Mesh &mesh, int i, uint32_t off) {
    const SubMesh &s = mesh.GetSubMesh(i);
    Draw d;
    std::memset(&d, 0, sizeof(d));
    d.firstByte = s.firstByte;
    d.indexCount = s.indexCount;
    d.strip = s.isTriStrip != 0;
    d.triangles = s.triangleCount;
    d.firstVertex = s.firstVertex;
    d.vertexCount = s.vertexCount;
    d.off = off;
    return d;
  }
};

TEST_F(DrawUtilOnFakeGL, IndicesPastTheLastSubmeshDrawTheLast) {
  Mesh &mesh = MeshWithSubmeshes(3);
  // Index 7 of three submeshes is clamped to 2, and with these uploaded channels nothing is off.
  DrawUtil::DrawSubmeshThroughVBO(buffer, mesh, channels, 7, kVertexChannelMaskAll,
                                  kUploadedChannels);
  DrawUtil::DrawSubmeshThroughVBO(buffer, mesh, channels, 1, kVertexChannelMaskAll,
                                  kVertexChannelMaskVertex);
  // The texture coordinates were not uploaded in the second draw's mask.
  EXPECT_EQ(mesh.GetSubMesh(2).firstVertex, 8u);
  EXPECT_EQ(buffer.draws,
            (std::vector<Draw>{DrawOf(mesh, 2, 0),
                               DrawOf(mesh, 1, kVertexChannelMaskTexCoord0)}));
  // With no submeshes there is no last one to clamp to, so the call returns without drawing and
  // the count stays at 2.
  Mesh &empty = MeshWithSubmeshes(0);
  DrawUtil::DrawSubmeshThroughVBO(buffer, empty, channels, 0, kVertexChannelMaskAll,
                                  kUploadedChannels);
  EXPECT_EQ(buffer.draws.size(), 2u);
}

TEST_F(DrawUtilOnFakeGL, AMeshWithoutABufferDrawsNothingAndKeepsTheMatrices) {
  Mesh &mesh = MeshWithSubmeshes(2);
  s_Fake.buffer = nullptr;
  // A camera is present so that a view change made before the buffer check would show up below.
  s_Fake.haveCamera = true;
  s_Fake.cameraView = Translation(5.0f);
  device->SetViewMatrix(Translation(1.0f).GetPtr());
  device->SetWorldMatrix(Translation(2.0f).GetPtr());
  // The mesh matrix and the camera view both differ from the device's matrices, so either one left
  // behind would fail the comparison.
  DrawMeshNow(channels, mesh, Translation(3.0f), 0);
  EXPECT_TRUE(buffer.draws.empty());
  EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), Translation(1.0f)));
  EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Translation(2.0f)));
}

TEST_F(DrawUtilOnFakeGL, DrawMeshUsesTheCameraViewAndDrawsEverySubmeshForMinusOne) {
  Mesh &mesh = MeshWithSubmeshes(3);
  s_Fake.haveCamera = true;
  s_Fake.cameraView = Translation(5.0f);
  device->SetViewMatrix(Translation(1.0f).GetPtr());
  DrawUtil::DrawMesh(channels, mesh, Translation(3.0f), kDrawAllSubmeshes, 2);
  ASSERT_EQ(buffer.draws.size(), 3u);
  // The submeshes are drawn in order, starting at vertices 0, 4 and 8.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(buffer.draws[i].firstVertex, 4u * i);
  // The buffer is requested once per submesh, and the camera's view is already set at the first
  // request.
  ASSERT_EQ(s_Fake.viewsAtDraw.size(), 3u);
  EXPECT_TRUE(SameMatrix(s_Fake.viewsAtDraw[0], Translation(5.0f)));
  // The camera's view holds only for the draw; the caller's view is back afterwards.
  EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), Translation(1.0f)));

  // No camera: the view in force stays.
  s_Fake.haveCamera = false;
  s_Fake.viewsAtDraw.clear();
  // A plain index draws that submesh alone, so there is a single request.
  DrawMeshNow(channels, mesh, Translation(3.0f), 1);
  ASSERT_EQ(s_Fake.viewsAtDraw.size(), 1u);
  EXPECT_TRUE(SameMatrix(s_Fake.viewsAtDraw[0], Translation(1.0f)));

  Mesh &empty = MeshWithSubmeshes(0);
  // Removes the four draws recorded so far, so an empty list shows that drawing all of zero
  // submeshes does nothing.
  buffer.draws.clear();
  DrawUtil::DrawMesh(channels, empty, Translation(3.0f), kDrawAllSubmeshes, 2);
  EXPECT_TRUE(buffer.draws.empty());
}

} // namespace
