// The render loop on test renderers and real Tinctor shaders over the recording GL: the queue
// split, both sort orders, the pass filter, batching by state key, Renderables at their queue
// positions, lightmap keywords and the replacement path.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include <algorithm>
#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/RenderLoopTestSupport.h"

namespace
{
// Pushes its bare name into the same event list the renderers write to, so a test can compare its
// place among the draws. The name has no ":<pass>" suffix because no pass is involved.
class RecordingRenderable : public Renderable
{
public:
    explicit RecordingRenderable(std::string name) : m_Name(std::move(name)) {}
    void RenderRenderable() override { CameraEvents().push_back(m_Name); }

private:
    std::string m_Name;
};

// Adds control over quality settings to the render loop fixture. Tests that never call MakeQuality
// can use it unchanged, because clearing the slot in TearDown works either way.
class RenderLoopQueues : public RenderLoopTest
{
protected:
    // Writes the same value to every quality level, so the outcome does not depend on which level
    // is current. The returned pointer lets a test flip the levels later without registering the
    // settings again.
    QualitySettings* MakeQuality(bool softVegetation)
    {
        QualitySettings* quality = static_cast<QualitySettings*>(objects.Produce(QualitySettings::GetClassIDStatic()));
        quality->Reset();
        for (QualitySettings::QualitySetting& level : quality->GetQualitySettingsForEditing())
            level.softVegetation = softVegetation;
        SetManagerInContext(kQualitySettingsSlot, quality);
        return quality;
    }
    void TearDown() override
    {
        // The slot holds a plain pointer to an object made for this test, so it is emptied before
        // the base teardown takes the rest of the scene apart.
        SetManagerInContext(kQualitySettingsSlot, nullptr);
        RenderLoopTest::TearDown();
    }
};
}   // namespace

// Queue outranks distance: "low" at depth 30 draws before "near" at 5, and "overlay" at 5 draws
// after "glassFar" at 20. Within queue 2000 the order is near to far (5, 10, 10, 20), within queue
// 3000 far to near (20, 5). A batch event comes before the draws it covers, so "batch:4" stands
// for near, twinA, twinB and far. An object that shares its key with no neighbour leaves no batch
// event.
TEST_F(RenderLoopQueues, QueuesSplitAt2500AndEachListDrawsInItsOrder)
{
    Camera* camera = MakeCamera("cam");
    Shader* shader = PassShader({"Always"});
    Velta::Material* geometry = MakeMaterial(shader, 2000);
    Velta::Material* glass = MakeMaterial(shader, 3000);
    MakeDrawRenderer("far", Vector3f(0, 0, 20), {geometry});
    MakeDrawRenderer("overlay", Vector3f(0, 0, 5), {MakeMaterial(shader, 5000)});
    MakeDrawRenderer("near", Vector3f(0, 0, 5), {geometry});
    MakeDrawRenderer("glassNear", Vector3f(0, 0, 5), {glass});
    // The twins have the same depth and material, so nothing but the tie-break separates them. The
    // test expects them in the order they were made.
    MakeDrawRenderer("twinA", Vector3f(0, 0, 10), {geometry});
    MakeDrawRenderer("edge", Vector3f(0, 0, 40), {MakeMaterial(shader, 2500)});
    MakeDrawRenderer("twinB", Vector3f(0, 0, 10), {geometry});
    MakeDrawRenderer("glassFar", Vector3f(0, 0, 20), {glass});
    MakeDrawRenderer("low", Vector3f(0, 0, 30), {MakeMaterial(shader, 1000)});
    MakeDrawRenderer("just", Vector3f(0, 0, 8), {MakeMaterial(shader, 2501)});

    // Equal state keys share a batch; transparent objects draw farther first.
    EXPECT_EQ(Draw(camera), (Events{"low:1", "batch:4", "near:1", "twinA:1", "twinB:1", "far:1", "edge:1", "just:1", "batch:2",
                                    "glassFar:1", "glassNear:1", "overlay:1"}));
}

// Both objects share position, queue and material, so the fudge is the one sort input that
// differs. "plain" is made first, so a tie broken by creation order would give the opposite result
// and fail the test.
TEST_F(RenderLoopQueues, TheLargerSortFudgeDrawsFirstAmongEqualTransparentObjects)
{
    Camera* camera = MakeCamera("cam");
    Shader* shader = PassShader({"Always"});
    Velta::Material* glass = MakeMaterial(shader, 3000);
    MakeDrawRenderer("plain", Vector3f(0, 0, 15), {glass});
    MakeDrawRenderer("fudged", Vector3f(0, 0, 15), {glass})->fudge = 1.0f;
    EXPECT_EQ(Draw(camera), (Events{"batch:2", "fudged:1", "plain:1"}));
}

// "multi" holds b in slot 0 and a in slot 1, while "single" holds a in slot 0. Slot 0 first passes
// are multi:5 and single:1, slot 1 follows as multi:1#1, and the second passes of a come last.
// Distance would put "single" at 5 ahead of "multi" at 20, but the material ID is compared before
// it. No batch is expected, not even for single:2 and multi:2#1, which are neighbours with the
// same material and pass.
TEST_F(RenderLoopQueues, OpaqueOrderPutsFirstPassesAndMaterialSlotsBeforeDistance)
{
    Camera* camera = MakeCamera("cam");
    Shader* two = PassShader({"Always", "Vertex"}, 1);
    Shader* one = PassShader({"Always"}, 5);
    Velta::Material* a = MakeMaterial(two, 2000);
    Velta::Material* b = MakeMaterial(one, 2000);
    // First passes of slot 0 by material ID, then slot 1 of "multi", then the second passes.
    MakeDrawRenderer("multi", Vector3f(0, 0, 20), {b, a});
    MakeDrawRenderer("single", Vector3f(0, 0, 5), {a});
    // The test does not control which material gets the smaller instance ID, so the expected order
    // of the first two draws is worked out from the actual IDs.
    const bool aFirst = a->GetInstanceID() < b->GetInstanceID();
    EXPECT_EQ(Draw(camera),
              (Events{aFirst ? "single:1" : "multi:5", aFirst ? "multi:5" : "single:1", "multi:1#1", "single:2", "multi:2#1"}));
}

// Passes 1 and 2 reach the unlit object and passes 1 and 3 the lightmapped one, so each skips the
// other's vertex-lit pass. Pass 6 draws like pass 2, which shows that the case of the light-mode
// tag does not matter. Passes 4, 5 and 7 draw for neither object. The draws are grouped by pass
// before distance, hence unlit:1, lit:1 and then unlit:2.
TEST_F(RenderLoopQueues, LightmappedAndUnlitObjectsDrawTheirOwnVertexLitPasses)
{
    Camera* camera = MakeCamera("cam");
    MakeLightmaps();
    // 1 ALWAYS, 2 VERTEX, 3 VERTEXLM, 4 VERTEXLMRGBM, 5 FORWARDBASE, 6 "vertex", 7 SHADOWCASTER.
    Shader* shader = PassShader({"Always", "Vertex", "VertexLM", "VertexLMRGBM", "ForwardBase", "vertex", "ShadowCaster"});
    Velta::Material* material = MakeMaterial(shader, 2000);
    MakeDrawRenderer("unlit", Vector3f(0, 0, 5), {material});
    // Index 0 is the one entry MakeLightmaps creates. "unlit" keeps its default index and so
    // counts as not lightmapped.
    MakeDrawRenderer("lit", Vector3f(0, 0, 10), {material})->SetLightmapIndex(0);
    EXPECT_EQ(Draw(camera), (Events{"unlit:1", "lit:1", "unlit:2", "lit:3", "unlit:6"}));
}

// Calls the filter directly, without a scene. In the rows without required options, light mode 0
// passes with or without a lightmap, 1 needs no lightmap, 2 needs a lightmap without rgbm, 3 needs
// one with rgbm, and 4 and 9 are refused.
TEST_F(RenderLoopQueues, PassFilterTable)
{
    struct Case
    {
        // "options" is what the pass requires and "quality" what the current level offers. Quality
        // 0 with options 1 is refused and quality 1 with options 1 accepted, while quality 1 with
        // options 0 shows that an unused offer does no harm.
        uint32_t quality, options;
        int lightMode;
        bool lightmapped, rgbm, drawn;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, true},  {0, 0, 0, true, false, true},   {0, 0, 1, false, false, true}, {0, 0, 1, true, false, false},
        {0, 0, 2, true, false, true},   {0, 0, 2, false, false, false}, {0, 0, 2, true, true, false},  {0, 0, 3, true, true, true},
        {0, 0, 3, true, false, false},  {0, 1, 0, false, false, false}, {1, 1, 0, false, false, true}, {1, 0, 1, false, false, true},
        {0, 0, 4, false, false, false}, {0, 0, 9, true, true, false},
    };
    // The inputs are streamed into the message because a failure would otherwise show two booleans
    // and not the row they came from.
    for (const Case& c : cases)
        EXPECT_EQ(ShouldRenderPass(c.quality, c.options, c.lightMode, c.lightmapped, c.rgbm), c.drawn)
            << c.quality << " " << c.options << " " << c.lightMode << " " << c.lightmapped << " " << c.rgbm;
}

// Both passes of "tree" require the option, so with it off the whole object disappears and "rock"
// is left. With it on, tree:2 comes after rock:8 because second passes follow all first passes.
// The first two draws depend on the material IDs, as in the opaque order test.
TEST_F(RenderLoopQueues, ASoftVegetationPassFollowsTheQualityLevel)
{
    Camera* camera = MakeCamera("cam");
    Shader* shader = PassShader({"Always", "Always"}, 1, "\"RequireOptions\" = \"SoftVegetation\"");
    Shader* plain = PassShader({"Always"}, 8);
    Velta::Material* material = MakeMaterial(shader, 2000);
    Velta::Material* stone = MakeMaterial(plain, 2000);
    MakeDrawRenderer("tree", Vector3f(0, 0, 5), {material});
    MakeDrawRenderer("rock", Vector3f(0, 0, 6), {stone});
    const bool treeFirst = material->GetInstanceID() < stone->GetInstanceID();
    QualitySettings* quality = MakeQuality(false);
    EXPECT_EQ(Draw(camera), (Events{"rock:8"}));
    EXPECT_FALSE(IsPassEnabledForQuality(0, *material));
    // The levels are changed in place on the registered settings, so the next draw must read the
    // current value and not one kept from the draw before.
    for (QualitySettings::QualitySetting& level : quality->GetQualitySettingsForEditing())
        level.softVegetation = true;
    EXPECT_EQ(Draw(camera), (Events{treeFirst ? "tree:1" : "rock:8", treeFirst ? "rock:8" : "tree:1", "tree:2"}));
    EXPECT_TRUE(IsPassEnabledForQuality(0, *material));
}

// The empty list also rules out a draw through a fallback shader, since the object's slot would
// still record an event then.
TEST_F(RenderLoopQueues, AShaderWithoutAVertexLitSubShaderDrawsNothing)
{
    Camera* camera = MakeCamera("cam");
    MakeDrawRenderer("forward", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"ForwardBase"}), 2000)});
    EXPECT_EQ(Draw(camera), Events{});
}

// A Renderable at 1000 comes before the opaque object at 2000, and one at 2501 comes after objects
// of queue 2501 but before those of 3000. The Renderable at 5000 is registered too, yet neither
// expected list has an event for it.
TEST_F(RenderLoopQueues, RenderablesDrawAtTheirQueuePositions)
{
    Camera* camera = MakeCamera("cam");
    Shader* shader = PassShader({"Always"});
    RecordingRenderable early("renderable1000"), projector("projector2501"), late("renderable5000");
    manager->AddRenderable(1000, &early);
    manager->AddRenderable(2501, &projector);
    manager->AddRenderable(5000, &late);
    MakeDrawRenderer("opaque", Vector3f(0, 0, 5), {MakeMaterial(shader, 2000)});
    MakeDrawRenderer("at2501", Vector3f(0, 0, 5), {MakeMaterial(shader, 2501)});
    // This renderer has to be made last, because the second half of the test destroys
    // renderers.back() to remove it.
    MakeDrawRenderer("at3000", Vector3f(0, 0, 5), {MakeMaterial(shader, 3000)});
    EXPECT_EQ(Draw(camera), (Events{"renderable1000", "opaque:1", "at2501:1", "projector2501", "at3000:1"}));

    // Without a transparent object above 2501 the projector draws after the list.
    DestroyRenderer(static_cast<TestRenderer*>(renderers.back()));
    EXPECT_EQ(Draw(camera), (Events{"renderable1000", "opaque:1", "at2501:1", "projector2501"}));
    // The Renderables are locals registered by address, so they must leave the manager before they
    // go out of scope. The checks above are EXPECT and not ASSERT, so a failed comparison still
    // reaches these lines.
    manager->RemoveRenderable(&early);
    manager->RemoveRenderable(&projector);
    manager->RemoveRenderable(&late);
}

// The pass takes its colour from _Color, so the label shows the value in force: 0.01 reads as 1
// and 0.09 as 9. Without overrides both objects share one batch. With overrides on "tinted" no
// batch is recorded, and "plain", which has none of its own, is still expected to draw with 9.
TEST_F(RenderLoopQueues, CustomPropertiesFlushTheBatchAndStayInTheMaterial)
{
    Camera* camera = MakeCamera("cam");
    Shader* shader = MakeShader("Shader \"Test/Tinted\" { Properties { _Color (\"c\", Color) = (0.01, 0, 0, 1) } "
                                "SubShader { Pass { Color [_Color] } } }");
    Velta::Material* material = MakeMaterial(shader, 2000);
    DrawRenderer* tinted = MakeDrawRenderer("tinted", Vector3f(0, 0, 5), {material});
    MakeDrawRenderer("plain", Vector3f(0, 0, 10), {material});
    EXPECT_EQ(Draw(camera), (Events{"batch:2", "tinted:1", "plain:1"}));

    RendererPropertyOverrides* overrides = new RendererPropertyOverrides();
    const float tint[4] = {0.09f, 0.0f, 0.0f, 1.0f};
    overrides->AddVector(FastPropertyName("_Color"), tint);
    // The shader declares no _Unused property. The last check makes sure that applying the
    // overrides does not add the name to the material.
    const float unused[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    overrides->AddVector(FastPropertyName("_Unused"), unused);
    tinted->SetPropertyOverrides(overrides);
    EXPECT_EQ(Draw(camera), (Events{"tinted:9", "plain:9"}));
    EXPECT_FALSE(material->LookupProperty(FastPropertyName("_Unused")));
}

// The keywords form two pairs, and after a call exactly one of each pair must be enabled. The
// checks therefore test both halves and would catch a call that turns one on without turning the
// other off.
TEST_F(RenderLoopQueues, LightmapKeywordsFollowSetupLightmaps)
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    const int on = GetKeywordIndex("LIGHTMAP_ON"), off = GetKeywordIndex("LIGHTMAP_OFF");
    const int dirOn = GetKeywordIndex("DIRLIGHTMAP_ON"), dirOff = GetKeywordIndex("DIRLIGHTMAP_OFF");
    // Four different values, so a swapped component shows up. x and y are the scale and z and w
    // the offset: the matrix checks expect u to become 2u + 0.25 and v to become 3v + 0.5, which
    // takes (0.5, 0.5) to (1.25, 2.0).
    const Vector4f st(2.0f, 3.0f, 0.25f, 0.5f);
    EXPECT_FALSE(SetupLightmaps(nullptr, 0, st, true));
    EXPECT_TRUE(!keywords.IsEnabled(on) && keywords.IsEnabled(off) && keywords.IsEnabled(dirOff) && !keywords.IsEnabled(dirOn));

    LightmapSettings* lightmaps = MakeLightmaps(2);
    // The set holds one lightmap, so index 1 is the first one out of range.
    EXPECT_FALSE(SetupLightmaps(lightmaps, 1, st, true));
    EXPECT_TRUE(SetupLightmaps(lightmaps, 0, st, true));
    EXPECT_TRUE(keywords.IsEnabled(on) && !keywords.IsEnabled(off) && keywords.IsEnabled(dirOn) && !keywords.IsEnabled(dirOff));
    int stIndex = -1, matrixIndex = -1;
    // These are ASSERTs because the indices start at -1 and are used for lookups below; going on
    // after a failed find would read with an invalid index.
    ASSERT_TRUE(FindBuiltinVectorParam("velta_LightmapST", stIndex));
    ASSERT_TRUE(FindBuiltinMatrixParam("velta_LightmapMatrix", matrixIndex));
    const BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    EXPECT_EQ(values.GetVectorParam(stIndex).z, 0.25f);
    const Matrix4x4f& m = values.GetMatrixParam(matrixIndex);
    EXPECT_EQ(m.Get(0, 0), 2.0f);
    EXPECT_EQ(m.Get(1, 1), 3.0f);
    EXPECT_EQ(m.Get(0, 3), 0.25f);
    EXPECT_EQ(m.Get(1, 3), 0.5f);

    // With mode 1 and a false last argument the call still succeeds, but the directional pair goes
    // back to its off state.
    lightmaps->SetLightmapsMode(1);
    EXPECT_TRUE(SetupLightmaps(lightmaps, 0, st, false));
    EXPECT_TRUE(keywords.IsEnabled(dirOff) && !keywords.IsEnabled(dirOn));
}

// DoRenderLoop is called directly with path values 1 and 2, after a Cull that supplies the visible
// nodes. The box would draw on the normal path, so the empty lists come from the path and not from
// an empty scene. Each ExpectReport lives in its own block, so the counts of one path end before
// the other starts.
TEST_F(RenderLoopQueues, UnexpectedPathsReportAndDrawNothing)
{
    Camera* camera = MakeCamera("cam");
    MakeDrawRenderer("box", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}), 2000)});
    camera->Cull();
    {
        ExpectReport forward("Forward rendering loop should never happen on this platform!", 2);
        CameraEvents().clear();
        DoRenderLoop(camera->GetRenderLoop(), 1, camera->GetVisibleNodes());
        EXPECT_EQ(Drawn(), Events{});
    }
    {
        ExpectReport prePass("Pre-pass rendering loop should never happen on this platform!", 1);
        ExpectReport forward("Forward rendering loop should never happen on this platform!", 1);
        DoRenderLoop(camera->GetRenderLoop(), 2, camera->GetVisibleNodes());
        EXPECT_EQ(Drawn(), Events{});
    }
}

// The replacement's passes have ids 1 and 2 and the materials' own passes 5 to 9, so the label
// tells whose pass was drawn. "other" has a value no subshader carries and "untagged" has no tag,
// and both are left out. "opaqueNear" is made last but drawn first, which shows that the draws are
// sorted.
TEST_F(RenderLoopQueues, TheReplacementPathDrawsOnlyMaterialsWithAMatchingTagValue)
{
    Camera* camera = MakeCamera("cam");
    Shader* replacement =
        MakeShader("Shader \"Test/Replace\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (0.01, 0, 0, 1) } } "
                   "SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { Color (0.02, 0, 0, 1) } } }");
    auto tagged = [&](const char* value, int id) {
        return MakeMaterial(MakeShader(std::string("Shader \"Test/Tag") + value + "\" { SubShader { Tags { \"RenderType\" = \"" + value +
                                       "\" } Pass { Color (" + std::to_string(id / 100.0) + ", 0, 0, 1) } } }"));
    };
    MakeDrawRenderer("opaqueFar", Vector3f(0, 0, 20), {tagged("Opaque", 5)});
    MakeDrawRenderer("cutout", Vector3f(0, 0, 30), {tagged("Cutout", 6)});
    MakeDrawRenderer("other", Vector3f(0, 0, 5), {tagged("Other", 7)});
    MakeDrawRenderer("untagged", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}, 8))});
    MakeDrawRenderer("opaqueNear", Vector3f(0, 0, 10), {tagged("Opaque", 9)});
    camera->Cull();
    // The function is called without Camera::Render, so the test sets the current camera itself.
    manager->SetCurrentCamera(camera);
    CameraEvents().clear();
    RenderSceneShaderReplacement(camera->GetVisibleNodes(), replacement, "RenderType");
    EXPECT_EQ(Drawn(), (Events{"opaqueNear:1", "opaqueFar:1", "cutout:2"}));
    CameraEvents().clear();
    RenderSceneShaderReplacement(camera->GetVisibleNodes(), replacement, "");
    // Five events match the five renderers, so this call filters nothing out, not even "other" and
    // "untagged". Only the number is checked, not the order.
    EXPECT_EQ(Drawn().size(), 5u);
}

// A camera's replacement shader goes through the render loop itself: each tagged slot draws the
// replacement's subshader of its tag value in the order and batches its own material gives it
// (the batch's bounds are what the device learns), untagged slots and values without a
// subshader are left out; reset, the materials draw their own passes again.
TEST_F(RenderLoopQueues, ACameraReplacementDrawsTaggedSlotsInTheirOwnOrderAndBatches)
{
    Camera* camera = MakeCamera("cam");
    Shader* replacement =
        MakeShader("Shader \"Test/Replace\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (0.01, 0, 0, 1) } } "
                   "SubShader { Tags { \"RenderType\" = \"Glass\" } Pass { Color (0.02, 0, 0, 1) } } }");
    auto tagged = [&](const char* value, int id, int queue) {
        return MakeMaterial(MakeShader(std::string("Shader \"Test/Tag") + value + "\" { SubShader { Tags { \"RenderType\" = \"" + value +
                                       "\" } Pass { Color (" + std::to_string(id / 100.0) + ", 0, 0, 1) } } }"),
                            queue);
    };
    // Two renderers share this material and two share the glass one. That sharing is what makes
    // the expected "batch:2" events possible.
    Velta::Material* opaque = tagged("Opaque", 5, 2000);
    Velta::Material* glass = tagged("Glass", 6, 3000);
    MakeDrawRenderer("opaqueFar", Vector3f(0, 0, 20), {opaque});
    MakeDrawRenderer("glassNear", Vector3f(0, 0, 5), {glass});
    MakeDrawRenderer("other", Vector3f(0, 0, 5), {tagged("Other", 7, 2000)});
    MakeDrawRenderer("untagged", Vector3f(0, 0, 5), {MakeMaterial(PassShader({"Always"}, 8))});
    MakeDrawRenderer("opaqueNear", Vector3f(0, 0, 10), {opaque});
    MakeDrawRenderer("glassFar", Vector3f(0, 0, 30), {glass});
    // Recorded before any replacement is set, as the reference for the draw after the reset.
    const Events own = Draw(camera);
    camera->SetReplacementShader(replacement, "RenderType");
    // The opaque pair runs near to far (10, 20) and the glass pair far to near (30, 5), although
    // all four draws now use the replacement's passes. Queues 2000 and 3000 of the materials still
    // choose the sort direction.
    EXPECT_EQ(Draw(camera), (Events{"batch:2", "opaqueNear:1", "opaqueFar:1", "batch:2", "glassFar:2", "glassNear:2"}));
    camera->ResetReplacementShader();
    EXPECT_EQ(Draw(camera), own);
    // The order among different opaque materials depends on their instance IDs, so this checks
    // that the draws are present and not where they stand.
    for (const char* draw : {"opaqueNear:5", "glassNear:6", "other:7", "untagged:8"})
        EXPECT_NE(std::find(own.begin(), own.end(), draw), own.end()) << draw;
    // A subshader naming a queue of its own draws its slots in that queue: the glass first, among
    // the opaque draws (front to back), then the opaque slots in the materials' queue.
    Shader* glassFirst =
        MakeShader("Shader \"Test/GlassFirst\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (0.01, 0, 0, 1) } } "
                   "SubShader { Tags { \"RenderType\" = \"Glass\" \"Queue\" = \"Background\" } Pass { Color (0.02, 0, 0, 1) } } }");
    camera->SetReplacementShader(glassFirst, "RenderType");
    // The glass pair now runs 5 before 30, the reverse of the first replacement, because the
    // subshader's queue decides the sort direction as well as the position.
    EXPECT_EQ(Draw(camera), (Events{"batch:2", "glassNear:2", "glassFar:2", "batch:2", "opaqueNear:1", "opaqueFar:1"}));
}
