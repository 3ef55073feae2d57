// The skinning queue: jobs skinned into mapped targets, failed maps and emptying.
#include <vector>

#include "Runtime/GfxDevice/SkinningQueue.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace {

// What the fake skinning saw: the order of calls and the output pointer.
struct SkinLog {
  std::vector<std::string> events;
  void *output = nullptr;
  int boneCount = 0;
};
// The deform and release callbacks capture nothing and reach the log through this global, so SetUp
// has to replace it before each test or events would pile up across tests.
SkinLog s_Log;

// Stands in for a vertex buffer whose mapped memory is its own array, so a test can read what
// skinning wrote. Drawing and updating do nothing.
class FakeTarget : public VBO {
public:
  bool mapFails = false;
  float vertices[6] = {};

  void UpdateVertexData(const VertexBufferData &) override {}
  void UpdateIndexData(const uint16_t *, int, uint32_t) override {}
  void DrawVBO(const ChannelAssigns &, uint32_t, uint32_t, bool, uint32_t,
               uint32_t, uint32_t, uint32_t) override {}
  void DrawCustomIndexed(const ChannelAssigns &, const uint16_t *, uint32_t,
                         bool, uint32_t, uint32_t, uint32_t, uint32_t,
                         uint32_t) override {}
  bool MapVertexStreams(VertexBufferData &out) override {
    s_Log.events.push_back("map");
    // The attempt is logged before the failure, so a refused map still shows in the event order.
    if (mapFails)
      return false;
    out.channelData[kVertexChannelVertex] = vertices;
    return true;
  }
  void UnmapVertexStreams() override { s_Log.events.push_back("unmap"); }
  bool IsVertexBufferLost() const override { return false; }
  uint32_t GetVertexDataSize() const override { return sizeof(vertices); }
  void Unload() override {}
};

class SkinningQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    s_Log = SkinLog();
    SkinningServices services;
    services.deform = [](SkinMeshInfo &r) {
      s_Log.events.push_back("skin");
      s_Log.output = r.outVertices;
      s_Log.boneCount = r.boneCount;
      // A job may arrive with neither target nor output, as in the test of End, and then there is
      // nothing to write to.
      if (r.outVertices != nullptr)
        static_cast<float *>(r.outVertices)[0] = 7.0f;
    };
    services.release = [](SkinMeshInfo &) {
      s_Log.events.push_back("release");
    };
    SetSkinningServices(services);
  }
  // The queue is reached through static calls and outlives the fixture, so its jobs and capacity
  // would otherwise reach the next test.
  void TearDown() override { SkinningQueue::Cleanup(); }
};

typedef std::vector<std::string> Events;

TEST_F(SkinningQueueTest, AJobIsSkinnedIntoItsMappedTargetAndUploaded) {
  FakeTarget target;
  SkinMeshInfo record;
  record.boneCount = 3;
  SkinningQueue::Begin(2);
  EXPECT_TRUE(SkinningQueue::IsOpen());
  EXPECT_TRUE(SkinningQueue::Add(record, &target));
  // Add does the whole job before it returns: this list is complete without a call to End. The
  // record is released only after the target is unmapped.
  EXPECT_EQ(s_Log.events, (Events{"map", "skin", "unmap", "release"}));
  EXPECT_EQ(s_Log.output, target.vertices);
  EXPECT_EQ(s_Log.boneCount, 3);
  EXPECT_EQ(target.vertices[0], 7.0f);
  EXPECT_EQ(SkinningQueue::GetJobCount(), 1u);
}

TEST_F(SkinningQueueTest, WithoutATargetTheRecordsOwnOutputIsUsed) {
  float out[3] = {};
  SkinMeshInfo record;
  record.outVertices = out;
  SkinningQueue::Begin(1);
  EXPECT_TRUE(SkinningQueue::Add(record, nullptr));
  // With no target there is nothing to map or unmap, but the record is still released.
  EXPECT_EQ(s_Log.events, (Events{"skin", "release"}));
  EXPECT_EQ(out[0], 7.0f);
}

TEST_F(SkinningQueueTest, AFailedMapReleasesTheRecordAndAnswersFalse) {
  FakeTarget target;
  target.mapFails = true;
  SkinningQueue::Begin(1);
  EXPECT_FALSE(SkinningQueue::Add(SkinMeshInfo(), &target));
  // After a failed map neither skinning nor unmapping follows. The release still happens, so the
  // caller has nothing to free, and the job isn't counted.
  EXPECT_EQ(s_Log.events, (Events{"map", "release"}));
  EXPECT_EQ(SkinningQueue::GetJobCount(), 0u);
}

TEST_F(SkinningQueueTest, EndEmptiesTheQueueAndKeepsItsMemory) {
  SkinningQueue::Begin(2);
  EXPECT_EQ(SkinningQueue::GetCapacity(), 2u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SkinningQueue::Add(SkinMeshInfo(), nullptr));
  // Past the reservation it grows to exactly what is needed.
  EXPECT_EQ(SkinningQueue::GetCapacity(), 3u);
  // Ending drops the count from three to zero, while the capacity stays at the three it grew to.
  SkinningQueue::End();
  EXPECT_FALSE(SkinningQueue::IsOpen());
  EXPECT_EQ(SkinningQueue::GetJobCount(), 0u);
  EXPECT_EQ(SkinningQueue::GetCapacity(), 3u);
}

} // namespace
