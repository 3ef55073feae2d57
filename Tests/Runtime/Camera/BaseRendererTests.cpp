// The renderers' shared base: lightmap indices, defaults, static-batch tiling and stale bounds.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/Graphics/RendererPropertyOverrides.h"

namespace
{
// Claims to belong to a static batch by giving a non-zero index, which changes the tiling used for
// drawing.
class BatchedRenderer : public TestRenderer
{
public:
    BatchedRenderer() : TestRenderer("batched") {}
    int GetStaticBatchIndex() const override { return 3; }
};
}

TEST(BaseRenderer, LightmapIndicesOutsideTheByteAreReportedAndMeanNone)
{
    TestRenderer renderer("box");
    EXPECT_EQ(-1, renderer.GetLightmapIndex());
    {
        ExpectReport tooLarge("Lightmap index must be less than 256", 1);
        renderer.SetLightmapIndex(300);
    }
    // The rejected 300 is not cut down to its low byte, 44; the raw value becomes 255, which reads
    // back as -1.
    EXPECT_EQ(255, renderer.GetLightmapIndexRaw());
    EXPECT_EQ(-1, renderer.GetLightmapIndex());
    EXPECT_FALSE(renderer.IsLightmapped());

    // Index set, then index read. 255 reads as none. 254 reads back as itself yet does not count
    // as lightmapped, so the last usable index is 253.
    const std::pair<int, int> cases[] = {{254, 254}, {0, 0}, {-1, -1}, {255, -1}, {253, 253}};
    for (const auto& [index, read] : cases)
    {
        renderer.SetLightmapIndex(index);
        EXPECT_EQ(read, renderer.GetLightmapIndex()) << index;
        EXPECT_EQ(index >= 0 && index < 254, renderer.IsLightmapped()) << index;
    }
    {
        ExpectReport negative("Lightmap index must be less than 256", 1);
        // -1 is the accepted way to say none; anything lower is reported like a value that is too
        // large.
        renderer.SetLightmapIndex(-2);
    }
    EXPECT_EQ(-1, renderer.GetLightmapIndex());
}

TEST(BaseRenderer, DefaultsAndTheTilingOfStaticBatches)
{
    TestRenderer plain("plain");
    BatchedRenderer batched;
    // The cast gives both list elements the same type, without which the list's type could not be
    // deduced.
    for (TestRenderer* renderer : {&plain, static_cast<TestRenderer*>(&batched)})
    {
        EXPECT_TRUE(renderer->GetCastShadows());
        EXPECT_TRUE(renderer->GetReceiveShadows());
        EXPECT_FALSE(renderer->IsVisibleInScene());
        EXPECT_EQ(0.0f, renderer->GetSortingFudge());
        EXPECT_EQ(2, renderer->GetSubsetIndex(2));
        renderer->SetLightmapTilingOffset(Vector4f(2.0f, 3.0f, 0.5f, 0.25f));
    }
    EXPECT_EQ(Vector4f(2.0f, 3.0f, 0.5f, 0.25f), plain.GetLightmapTilingOffsetForDrawing());
    // A batched renderer draws with scale 1 and offset 0, whatever tiling was set on it.
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), batched.GetLightmapTilingOffsetForDrawing());
}

TEST(BaseRenderer, TheWorldBoundsRefreshOnlyWhenStale)
{
    TestRenderer renderer("box", Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), renderer.GetWorldAABB().m_Center);
    // A repeated read with nothing moved: the update count stays at 1.
    renderer.GetWorldAABB();
    EXPECT_EQ(1, renderer.updates);
    // Moving marks the bounds stale, and the next read recomputes them, bringing the count to 2.
    renderer.MoveTo(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), renderer.GetWorldAABB().m_Center);
    EXPECT_EQ(2, renderer.updates);
    renderer.SetPropertyOverrides(new RendererPropertyOverrides());
    EXPECT_NE(nullptr, renderer.GetPropertyOverrides());
}
