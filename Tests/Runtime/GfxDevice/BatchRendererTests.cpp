// The batch renderer on the recording GL: flushes on a pass change, and entries drawn alone.
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {

// Renderers are only told apart by address here; the fake keeps their types.
struct FakeRenderers {
  // Holds one line per service call, such as "render 5.2" for renderer 5, subset 2, or "multiple 2
  // 3" for a joint draw.
  std::vector<std::string> log;
  int type = kRendererTypeMesh;
};
FakeRenderers s_Renderers;

// Turns a number into an address that must never be dereferenced; the fake services divide by 16
// to get the number back. R(3) is address 48, and 48 / 16 is 3.
Renderer *R(int n) { return reinterpret_cast<Renderer *>((uintptr_t)(n * 16)); }

class BatchRendererOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  // passA and passB get the same binding in SetUp but are two objects, so a flush between them
  // shows that passes are told apart by address and not by content.
  ChannelAssigns passA, passB, noVertex;
  BatchRenderer batches;
  Matrix4x4f identity;

  void SetUp() override {
    GfxDeviceOnFakeGL::SetUp();
    SetGfxDevice(device.get());
    // The log is global and would otherwise carry lines over from the test before.
    s_Renderers = FakeRenderers();
    BatchRendererServices services;
    // The services capture nothing and work on s_Renderers instead, which is why a test can change
    // the reported type halfway through.
    services.getRendererType = [](Renderer &) { return s_Renderers.type; };
    services.render = [](Renderer &r, int subset, const ChannelAssigns &) {
      s_Renderers.log.push_back("render " +
                                std::to_string((uintptr_t)&r / 16) + "." +
                                std::to_string(subset));
    };
    services.renderMultiple = [](const BatchInstance *i, size_t n,
                                 const ChannelAssigns &) {
      std::string line = "multiple";
      for (size_t k = 0; k < n; ++k)
        line += " " + std::to_string((uintptr_t)i[k].renderer / 16);
      s_Renderers.log.push_back(line);
    };
    SetBatchRendererServices(services);
    passA.Bind(kVertexChannelVertex, kShaderChannelVertex);
    passB.Bind(kVertexChannelVertex, kShaderChannelVertex);
    noVertex.Bind(kVertexChannelNormal, kShaderChannelNormal);
    identity.SetIdentity();
  }
  void TearDown() override {
    // Services and device are taken back before the base fixture ends, so the globals do not point
    // at a device that is gone.
    SetBatchRendererServices(BatchRendererServices());
    SetGfxDevice(nullptr);
    GfxDeviceOnFakeGL::TearDown();
  }
};
typedef std::vector<std::string> Log;

TEST_F(BatchRendererOnFakeGL, APassChangeFlushesTheQueueAlone) {
  // The first entry waits in the queue. Adding the second with another pass pushes it out alone,
  // as "render 1.0", while the second starts a new queue that the third can join.
  batches.Add(R(1), 0, &passA, identity, 2);
  batches.Add(R(2), 0, &passB, identity, 2);
  EXPECT_EQ(s_Renderers.log, (Log{"render 1.0"}));
  batches.Add(R(3), 1, &passB, identity, 2);
  batches.Flush();
  EXPECT_EQ(s_Renderers.log, (Log{"render 1.0", "multiple 2 3"}));
  EXPECT_EQ(batches.GetQueuedCount(), 0u);
  // Flushing an empty queue draws nothing, so the log stays at two lines.
  batches.Flush();
  EXPECT_EQ(s_Renderers.log.size(), 2u);
}

TEST_F(BatchRendererOnFakeGL, SubsetsThatCannotBeBatchedAreDrawnAtOnce) {
  // Assignments without a vertex input.
  batches.Add(R(1), 0, &noVertex, identity, 2);
  EXPECT_EQ(s_Renderers.log, (Log{"render 1.0"}));
  // A renderer other than a mesh renderer.
  s_Renderers.type = 2;
  // passA does have a vertex input, so the renderer type alone keeps this entry out of the queue.
  batches.Add(R(2), 0, &passA, identity, 2);
  EXPECT_EQ(s_Renderers.log, (Log{"render 1.0", "render 2.0"}));
  // A unit generating sphere-map coordinates.
  s_Renderers.type = kRendererTypeMesh;
  // This is state of the device and not of the pass: the same passA that would be queued under
  // other conditions is now drawn at once, twice in a row.
  device->SetTextureTransform(0, 0, kTexGenSphereMap, true, nullptr);
  batches.Add(R(3), 0, &passA, identity, 2);
  batches.Add(R(4), 0, &passA, identity, 2);
  EXPECT_EQ(batches.GetQueuedCount(), 0u);
  EXPECT_EQ(s_Renderers.log,
            (Log{"render 1.0", "render 2.0", "render 3.0", "render 4.0"}));
}

TEST_F(BatchRendererOnFakeGL, OneQueuedEntryIsDrawnThroughItsOwnRenderer) {
  Matrix4x4f moved = identity;
  // Element 12 is the x translation, as matrices are stored by columns.
  moved.m_Data[12] = 4.0f;
  batches.Add(R(5), 2, &passA, moved, 2);
  EXPECT_TRUE(s_Renderers.log.empty());
  // A queue of one goes through render and not renderMultiple, so the entry's own matrix has to be
  // set as the world matrix first; the 4 read back below proves it.
  batches.Flush();
  EXPECT_EQ(s_Renderers.log, (Log{"render 5.2"}));
  EXPECT_EQ(device->GetWorldMatrix().m_Data[12], 4.0f);
}

} // namespace
