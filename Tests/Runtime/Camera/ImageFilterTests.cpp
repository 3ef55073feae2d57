// A camera's image filter chain over the recording GL: list order by component, the textures
// each filter reads and writes (intermediates, ping-pong temporaries, the camera's target), the
// copy of a forced intermediate, opaque filters before the transparent queue, the blit's passes
// and depth sharing inside a filter, and the chain's behaviour when filters change it or render
// another camera while it runs.
#include "Runtime/Camera/ImageFilters.h"

#include <functional>
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"

namespace
{
// Drives filter chains with a callback that records its arguments instead of drawing, so tests
// check which textures each filter was handed. RecordingFilter appends to one static record and
// then calls an optional hook, through which a test acts inside the running chain: it blits, edits
// the filter list or renders a second camera. The record outlives a test, so the fixture resets it
// before and after. Most paths start at Draw, while the copy and blit tests call ImageFilters
// directly.
struct FilterRun
{
    Velta::Component* object;
    RenderTexture* source;
    // Null for the last filter of a camera that has no target texture.
    RenderTexture* destination;
};

struct FilterRecord
{
    std::vector<FilterRun> runs;
    // Called inside the filter after it is recorded.
    std::function<void(Velta::Component*, RenderTexture*, RenderTexture*)> inside;
};
// A filter is registered as a bare function address that carries no test state, so the record has
// to be reachable from a static.
FilterRecord& Record()
{
    static FilterRecord record;
    return record;
}

void RecordingFilter(Velta::Component* object, RenderTexture* source, RenderTexture* destination)
{
    // Recorded before the hook runs, so when the hook renders another camera the outer filter's
    // run still comes first.
    Record().runs.push_back(FilterRun{object, source, destination});
    // The event goes into the list that the renderers' draws also use, which shows where in the
    // frame the filter ran.
    CameraEvents().push_back("filter");
    if (Record().inside)
        Record().inside(object, source, destination);
}

// Removal is passed a newly built filter, not the one that was added, so two filters made here for
// the same component and flags have to count as the same one.
ImageFilter Filter(Velta::Component* object, bool afterOpaque = false, bool toLDR = false)
{
    ImageFilter filter;
    filter.object = object;
    filter.function = &RecordingFilter;
    filter.afterOpaque = afterOpaque;
    filter.transformsToLDR = toLDR;
    return filter;
}

class ImageFilterTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // Capabilities are set by hand so that the chain may use intermediates whatever the
        // recording GL offers. Setting npotSupport to 0 is enough to turn filtering off, which a
        // later test uses.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotSupport = 2;
        caps.maxRenderTextureSize = 4096;
        caps.supportsRenderTextureFormat[0] = true;
        Record() = FilterRecord();
    }
    void TearDown() override
    {
        // The hook captures locals of the finished test by reference, so it is dropped before
        // anything else is torn down.
        Record() = FilterRecord();
        // The active texture may belong to the pool, so it is released before the pool is cleaned
        // up.
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().Cleanup();
        ImageFilters::ForgetSharedState();
        RenderLoopTest::TearDown();
    }
    // A camera that clears with a colour, so it renders into the first intermediate.
    Camera* FilterCamera(const char* name = "cam")
    {
        Camera* camera = MakeCamera(name);
        camera->SetClearFlags(Camera::kSolidColor);
        return camera;
    }
    // A component on the camera's game object (indices from 2: Transform and Camera come first).
    Velta::Component* Slot(Camera& camera) { return MessageListener::AttachTo(camera.GetGameObject()); }
    std::vector<Velta::Component*> Objects(const std::vector<ImageFilter>& filters)
    {
        // This local hides the fixture's own objects member, which MakeTarget uses to produce
        // textures.
        std::vector<Velta::Component*> objects;
        for (const ImageFilter& filter : filters)
            objects.push_back(filter.object);
        return objects;
    }
    RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(objects.Produce(RenderTexture::GetClassIDStatic()));
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->AwakeAfterLoad(0);
        return texture;
    }
    // Counts indexed draws since the last gl.Clear(), and a blit makes one for each pass it draws.
    int DrawCount() const { return (int)gl.Named("glDrawElements").size(); }
};
}   // namespace

TEST_F(ImageFilterTest, FiltersFollowTheirComponentsAndRemovingTwiceIsHarmless)
{
    Camera* camera = FilterCamera();
    Velta::Component* slots[4] = {Slot(*camera), Slot(*camera), Slot(*camera), Slot(*camera)};
    ASSERT_EQ(camera->GetGameObject().GetComponentIndex(slots[3]), 5);
    // The names follow the component indices 2, 3 and 5. Index 4 gets no filter, so the order must
    // also hold across a gap, and the filters are added as 5, 2, 3 to show that insertion order
    // does not matter.
    Velta::Component *second = slots[0], *third = slots[1], *fifth = slots[3];
    camera->AddImageFilter(Filter(fifth));
    camera->AddImageFilter(Filter(second));
    camera->AddImageFilter(Filter(third));
    EXPECT_EQ(Objects(camera->GetImageFilters().GetFinalFilters()), (std::vector<Velta::Component*>{second, third, fifth}));
    camera->RemoveImageFilter(Filter(third));
    // The second removal finds no match and must not take a neighbour out instead.
    camera->RemoveImageFilter(Filter(third));
    EXPECT_EQ(Objects(camera->GetImageFilters().GetFinalFilters()), (std::vector<Velta::Component*>{second, fifth}));
    EXPECT_TRUE(camera->GetImageFilters().GetOpaqueFilters().empty());
    Draw(camera);
    ASSERT_EQ(Record().runs.size(), 2u);
    EXPECT_EQ(Record().runs[0].object, second);
    EXPECT_EQ(Record().runs[1].object, fifth);
}

TEST_F(ImageFilterTest, OneFinalFilterReadsTheFirstIntermediateAndWritesTheCameraTarget)
{
    Camera* camera = FilterCamera();
    RenderTexture* target = MakeTarget(480, 320);
    for (RenderTexture* finalTarget : {(RenderTexture*)nullptr, target})
    {
        camera->SetTargetTexture(finalTarget);
        camera->AddImageFilter(Filter(Slot(*camera)));
        RenderTexture* first = nullptr;
        // Resetting also drops the hook of the previous round, which refers to a variable that no
        // longer exists.
        Record() = FilterRecord();
        Record().inside = [&](Velta::Component*, RenderTexture*, RenderTexture*) {
            // The first intermediate can be read only while the chain runs; after the draw the
            // getter returns null again, as checked below.
            first = camera->GetImageFilters().GetFirstIntermediate();
        };
        Draw(camera);
        ASSERT_EQ(Record().runs.size(), 1u);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Record().runs[0].source, first);
        EXPECT_EQ(Record().runs[0].destination, finalTarget);
        // The scene itself is rendered into this texture, so it needs a depth buffer.
        EXPECT_EQ(first->GetDepthFormat(), RenderTexture::kDepth24);
        EXPECT_EQ(camera->GetImageFilters().GetFirstIntermediate(), nullptr);
        // Without this the second round would run two filters, and the first would write a
        // temporary instead of the target.
        camera->RemoveImageFilter(Filter(Record().runs[0].object));
    }
}

TEST_F(ImageFilterTest, ThreeFiltersPingPongAndGiveEveryTemporaryBack)
{
    Camera* camera = FilterCamera();
    for (int i = 0; i < 3; ++i)
        camera->AddImageFilter(Filter(Slot(*camera)));
    RenderTexture* first = nullptr;
    Record().inside = [&](Velta::Component*, RenderTexture*, RenderTexture*) {
        if (first == nullptr)
            first = camera->GetImageFilters().GetFirstIntermediate();
    };
    Draw(camera);
    const std::vector<FilterRun>& runs = Record().runs;
    ASSERT_EQ(runs.size(), 3u);
    // The expected path is first to temporary, temporary back to first, then first to the screen,
    // so three filters need only one temporary.
    RenderTexture* temporary = runs[0].destination;
    ASSERT_NE(temporary, nullptr);
    EXPECT_NE(temporary, first);
    EXPECT_EQ(runs[0].source, first);
    EXPECT_EQ(runs[1].source, temporary);
    EXPECT_EQ(runs[1].destination, first);
    EXPECT_EQ(runs[2].source, first);
    EXPECT_EQ(runs[2].destination, nullptr);
    // Both the temporary and the intermediates went back to the pool: giving them back again is
    // reported.
    ExpectReport released("Attempting to release RenderTexture that were not gotten as a temp buffer", 2);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    GetRenderBufferManager().ReleaseTempBuffer(first);
}

TEST_F(ImageFilterTest, AForcedIntermediateWithoutFiltersIsCopiedOnceWithTheCopyMaterial)
{
    Camera* camera = FilterCamera();
    ImageFilters::SetCopyMaterial(MakeMaterial(PassShader({""}, 7)));
    // Prepare is called here without a camera render around it, so the current camera is set by
    // hand.
    manager->SetCurrentCamera(camera);
    ImageFilters filters;
    filters.Prepare(true, false);
    ASSERT_NE(filters.GetFirstIntermediate(), nullptr);
    ASSERT_NE(filters.GetSecondIntermediate(), nullptr);
    EXPECT_EQ(filters.GetSecondIntermediate()->GetDepthFormat(), RenderTexture::kDepthNone);
    RenderTexture* target = MakeTarget(480, 320);
    // Forgets the calls made while preparing, so that the count below covers the copy alone.
    gl.Clear();
    filters.DoRender(target, true, false, false, false);
    EXPECT_EQ(DrawCount(), 1);
    // A shader built with number 7 sets the colour 0.07, which identifies the copy material as the
    // one that drew.
    EXPECT_NEAR(gl.Named("glColor4f").back().args[0], 0.07, 1e-6);
    EXPECT_EQ(filters.GetCurrentTarget(), target);
    EXPECT_EQ(filters.GetFirstIntermediate(), nullptr);
    EXPECT_EQ(filters.GetSecondIntermediate(), nullptr);
}

TEST_F(ImageFilterTest, OpaqueFiltersRunBeforeTheTransparentQueue)
{
    Camera* camera = FilterCamera();
    camera->AddImageFilter(Filter(Slot(*camera), true));
    // Queue 2000 is opaque and 3000 transparent, and the filter must fall between them. The digits
    // in the events are the shaders' pass numbers.
    MakeDrawRenderer("box", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    MakeDrawRenderer("glass", Vector3f(0, 0, 6), {MakeMaterial(PassShader({"Always"}, 2), 3000)});
    ImageFilters::SetCopyMaterial(MakeMaterial(PassShader({""}, 7)));
    // The camera's own messages (when a suite registered their handlers) are left out.
    Events draws;
    for (const std::string& event : Draw(camera))
        if (event.compare(0, 4, "cam:") != 0)
            draws.push_back(event);
    EXPECT_EQ(draws, (Events{"box:1", "filter", "glass:2"}));
    // With no final filters the opaque chain wrote the second intermediate, which is copied out.
    ASSERT_EQ(Record().runs.size(), 1u);
    EXPECT_NE(Record().runs[0].destination, nullptr);
    EXPECT_NE(Record().runs[0].destination, Record().runs[0].source);
    // The last colour set is the copy material's 0.07 and not the 0.02 of the glass, so the copy
    // comes after the transparent queue.
    EXPECT_NEAR(gl.Named("glColor4f").back().args[0], 0.07, 1e-6);
}

TEST_F(ImageFilterTest, ABlitDrawsEveryPassOrOneAndRefusesOthers)
{
    // Two passes numbered from 1 set the colours 0.01 and 0.02. Pass indices start at 0, so pass 1
    // gives colour 2, and -1 draws both in order.
    Velta::Material* material = MakeMaterial(PassShader({"", ""}, 1));
    Matrix4x4f projection;
    // A perspective matrix is set so that a blit which left its own projection behind would show
    // up in the comparison. Refused passes must leave it alone as well.
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    device->SetProjectionMatrix(projection.GetPtr());
    struct Case
    {
        int pass;
        std::vector<int> colors;
    };
    // The device keeps the colour it last set: pass 1 goes first so that each case sets its own.
    for (const Case& c : {Case{1, {2}}, Case{-1, {1, 2}}, Case{3, {}}, Case{-2, {}}})
    {
        gl.Clear();
        // A refused pass reports once and draws nothing; a valid one must report nothing.
        ExpectReport invalid("Invalid pass number for Graphics.Blit", c.colors.empty() ? 1 : 0);
        ImageFilters::Blit(nullptr, nullptr, material, c.pass, true);
        std::vector<int> colors;
        for (const GLCall& call : gl.calls)
            if (call.name == "glColor4f")
                colors.push_back((int)std::lround(call.args[0] * 100.0));
        EXPECT_EQ(DrawCount(), (int)c.colors.size()) << c.pass;
        EXPECT_EQ(colors, c.colors) << c.pass;
        EXPECT_TRUE(std::equal(projection.GetPtr(), projection.GetPtr() + 16, device->GetProjectionMatrix().GetPtr())) << c.pass;
    }
}

TEST_F(ImageFilterTest, InsideAFilterASameSizeBlitToTheChainDestinationKeepsTheSourceDepth)
{
    Camera* camera = FilterCamera();
    RenderTexture* target = MakeTarget(480, 320);
    camera->SetTargetTexture(target);
    camera->AddImageFilter(Filter(Slot(*camera)));
    Velta::Material* material = MakeMaterial(PassShader({""}));
    RenderSurfaceGLES* depth = nullptr;
    RenderSurfaceGLES* color = nullptr;
    Record().inside = [&](Velta::Component*, RenderTexture* source, RenderTexture* destination) {
        ImageFilters::Blit(source, destination, material, -1, true);
        // The surfaces are read inside the hook, while the blit's binding is still in place.
        depth = GetGfxDevice().GetActiveRenderDepthSurface();
        color = GetGfxDevice().GetActiveRenderColorSurface();
        // Checked separately, since two null surfaces would also compare equal.
        EXPECT_NE(depth, nullptr);
        EXPECT_EQ(depth, source->GetDepthSurface());
    };
    Draw(camera);
    ASSERT_EQ(Record().runs.size(), 1u);
    // Only the depth is borrowed from the source; the colour still goes to the camera's target.
    EXPECT_EQ(color, target->GetColorSurface());
    // Outside a filter the destination's own depth is bound.
    ImageFilters::Blit(nullptr, target, material, -1, true);
    EXPECT_EQ(GetGfxDevice().GetActiveRenderDepthSurface(), target->GetDepthSurface());
}

TEST_F(ImageFilterTest, WithoutRenderTexturesTheCameraRendersUnfilteredAndSaysSoOnce)
{
    GetGraphicsCaps().npotSupport = 0;
    Camera* camera = FilterCamera();
    camera->AddImageFilter(Filter(Slot(*camera)));
    // The expected count of 1 spans both draws, so a report on every frame would fail.
    ExpectReport once("can't use image filters (npot-RT are not supported or RT are disabled completely)", 1);
    Draw(camera);
    Draw(camera);
    EXPECT_TRUE(Record().runs.empty());
}

TEST_F(ImageFilterTest, FiltersAddedOrRemovedWhileTheChainRunsWaitForTheNextRender)
{
    Camera* camera = FilterCamera();
    Velta::Component* a = Slot(*camera);
    Velta::Component* b = Slot(*camera);
    Velta::Component* c = Slot(*camera);
    camera->AddImageFilter(Filter(a));
    camera->AddImageFilter(Filter(b));
    Record().inside = [&](Velta::Component* object, RenderTexture*, RenderTexture*) {
        // The size test limits the edit to the first render, when a and b are both listed.
        if (object == a && camera->GetImageFilters().GetFinalFilters().size() == 2)
        {
            camera->RemoveImageFilter(Filter(b));
            camera->AddImageFilter(Filter(c));
            camera->RemoveImageFilter(Filter(a));
        }
    };
    Draw(camera);
    // The running chain still calls b although it was removed, and does not call c although it was
    // added.
    ASSERT_EQ(Record().runs.size(), 2u);
    EXPECT_EQ(Record().runs[1].object, b);
    // Only the runs are cleared. The hook stays but does nothing for c, the one filter left.
    Record().runs.clear();
    Draw(camera);
    ASSERT_EQ(Record().runs.size(), 1u);
    EXPECT_EQ(Record().runs[0].object, c);
}

TEST_F(ImageFilterTest, ACameraRenderedFromInsideAFilterLeavesTheRunningChainAsItWas)
{
    Camera* outer = FilterCamera("outer");
    Camera* inner = FilterCamera("inner");
    // Disabled so that the inner camera renders only when the hook asks for it.
    inner->SetEnabled(false);
    RenderTexture* target = MakeTarget(480, 320);
    outer->SetTargetTexture(target);
    Velta::Component* outerSlot = Slot(*outer);
    outer->AddImageFilter(Filter(outerSlot));
    inner->AddImageFilter(Filter(Slot(*inner)));
    Velta::Material* material = MakeMaterial(PassShader({""}));
    RenderSurfaceGLES* depth = nullptr;
    RenderSurfaceGLES* sourceDepth = nullptr;
    Record().inside = [&](Velta::Component* object, RenderTexture* source, RenderTexture* destination) {
        // The inner camera's filter enters this same hook, and without the early return it would
        // render the inner camera again without end.
        if (object != outerSlot)
            return;
        inner->RenderFromScript();
        // This blit follows the nested render on purpose: it shares the source's depth only if the
        // outer chain's state was put back.
        ImageFilters::Blit(source, destination, material, -1, true);
        depth = GetGfxDevice().GetActiveRenderDepthSurface();
        // Taken now, because the source goes back to the pool once the chain ends.
        sourceDepth = source->GetDepthSurface();
    };
    Draw(outer);
    // One run for the outer filter and one for the inner, which proves that the nested chain did
    // run.
    ASSERT_EQ(Record().runs.size(), 2u);
    EXPECT_NE(depth, nullptr);
    EXPECT_EQ(depth, sourceDepth);
}
