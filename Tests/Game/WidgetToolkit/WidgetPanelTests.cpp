// Widgets, panels and draw batches inside the script runtime, over player-loop frames on a
// virtual clock: a counting widget tells which frames rebuilt vertices, the batches' meshes are
// read back, and the draw batch, the camera list, the atlas and the atlas sprite are checked as
// tables of cases in the C# fixtures of Managed/.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Builds small panels, draw batches, atlases and cameras through C# fixtures and checks their
// state from here. The panel tests change something with Step or RunManagedMethod, run a frame on
// the virtual clock, and then compare fill counts, batch counts and quad positions; the remaining
// groups mostly run cases that judge themselves in C#. Three native functions give the fixtures
// access to shaders and materials, and the script mapper they share lives in g_Lookup until the
// whole test run ends. Draw batch cases need RegisterShaders first, and each test finishes with
// Clear.
const double kFrame = 0.0164;

// The shader look-up of the test process: made on first use, gone with the process's tests.
struct ShaderLookup
{
    // Null until a fixture registers its first shader; owned here and destroyed by the environment
    // below.
    ScriptMapper* mapper = nullptr;
};
ShaderLookup g_Lookup;

// A global environment is torn down once, after the last test, so the mapper can serve several
// tests. It has to be added before the tests run, which the static initialiser below does; gtest
// then owns and deletes it.
class ShaderLookupEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (g_Lookup.mapper == nullptr)
            return;
        // The slot is emptied before the mapper is destroyed, or the manager context would keep a
        // dangling pointer. A different manager in the slot is left alone.
        if (GetManagerFromContext(kScriptMapperSlot) == g_Lookup.mapper)
            SetManagerInContext(kScriptMapperSlot, nullptr);
        DestroySingleObject(g_Lookup.mapper);
        // Back to null, so that nothing here can reach the destroyed mapper.
        g_Lookup = ShaderLookup();
    }
};
::testing::Environment* const g_LookupEnvironment = ::testing::AddGlobalTestEnvironment(new ShaderLookupEnvironment());

// static void PanelNative.RegisterShader(Shader) -> ScriptMapper::AddShader
void PanelNative_RegisterShader(MonoObject* shaderObject)
{
    Shader* shader = ScriptingSelf<Shader>(shaderObject);
    if (shader == nullptr)
        return;
    // Only the first registration creates the mapper and puts it into the context; later shaders,
    // also from other tests, join the same one.
    if (g_Lookup.mapper == nullptr)
    {
        g_Lookup.mapper =
            static_cast<ScriptMapper*>(ProduceObject(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kScriptMapperSlot, g_Lookup.mapper);
    }
    // The shader is filed under its own name, so the name in its source text is the one to look it
    // up by.
    g_Lookup.mapper->AddShader(shader, shader->GetName());
}

// static void PanelNative.MainTextureScaleOffset(Material, out Vector4) -> the live sheet's
// main texture matrix (a copied material keeps its values there)
void PanelNative_MainTextureScaleOffset(MonoObject* materialObject, Vector4f* result)
{
    *result = Vector4f(0, 0, 0, 0);
    Velta::Material* material = ScriptingSelf<Velta::Material>(materialObject);
    const Tinctor::PropertySheet* sheet = material != nullptr ? material->GetLiveProperties() : nullptr;
    // Leaving early keeps the zero vector written at the top. An untouched texture matrix would
    // give scale 1,1, so a fixture can tell a missing sheet or slot from a default one.
    if (sheet == nullptr)
        return;
    auto env = sheet->GetTextureProperties().find(FastPropertyName("_MainTex"));
    if (env == sheet->GetTextureProperties().end() || env->second.texEnv == nullptr)
        return;
    // The matrix is stored by columns: elements 0 and 5 are the x and y scale, 12 and 13 the x and
    // y offset.
    const Matrix4x4f& matrix = env->second.texEnv->GetOwnMatrix();
    *result = Vector4f(matrix[0], matrix[5], matrix[12], matrix[13]);
}

// static void PanelNative.GiveMainTexture(Material, Texture) -> a saved main texture slot: a
// shader made from text here (no device) lists no texture defaults
void PanelNative_GiveMainTexture(MonoObject* materialObject, MonoObject* textureObject)
{
    Velta::Material* material = ScriptingSelf<Velta::Material>(materialObject);
    Texture* texture = ScriptingSelf<Texture>(textureObject);
    if (material == nullptr)
        return;
    // The saved slot is filled first because the shader offers none for the texture here;
    // SetTexture then sets the same texture through the material's normal path.
    material->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = texture;
    material->SetTexture(FastPropertyName("_MainTex"), texture);
}

// Each string must match the C# namespace, class and extern method exactly. The casts drop the
// parameter types, so a changed C# signature has to be changed by hand in the native function too.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.PanelNative::GiveMainTexture", reinterpret_cast<const void*>(&PanelNative_GiveMainTexture));
    mono_add_internal_call("BindingTests.PanelNative::RegisterShader", reinterpret_cast<const void*>(&PanelNative_RegisterShader));
    mono_add_internal_call("BindingTests.PanelNative::MainTextureScaleOffset",
                           reinterpret_cast<const void*>(&PanelNative_MainTextureScaleOffset));
}
// A static object, so the function is handed over during static initialisation, before any test
// body runs.
BindingTestNatives g_Natives(&RegisterNatives);

// Runs the method and then at once reads its result, since another managed call may replace it. T
// has to match the boxed type in size and layout.
template<typename T> T Result(const char* fixture, const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(fixture, method, arguments)) << method;
    MonoObject* boxed = LastManagedResult();
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

std::string Text(const char* fixture, const char* method)
{
    EXPECT_EQ("", RunManagedMethod(fixture, method)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void Step(const char* fixture, const char* method) { EXPECT_EQ("", RunManagedMethod(fixture, method)) << method; }

const char* const kPanel = "WidgetPanelTests";

// A 480 x 320 screen and window while it lives.
class Screen : public ScreenManagerInterface
{
public:
    // The previous interface is remembered before this one replaces it, and the window rectangle
    // before it is overwritten. The context then points at this object, so it has to outlive every
    // use of the screen.
    Screen() : m_Previous(&GetScreenManagerInterface())
    {
        GetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(this);
        SetRenderManagerWindowRect(0, 0, 480, 320);
    }
    // Puts back both the window rectangle and the screen interface, also when a failed ASSERT
    // leaves the test early.
    ~Screen() override
    {
        SetRenderManagerWindowRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3]);
        SetScreenManagerInterface(m_Previous);
    }
    int GetWidth() override { return 480; }
    int GetHeight() override { return 320; }

private:
    ScreenManagerInterface* m_Previous;
    int m_Rect[4] = {};
};

class WidgetPanel : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Step(kPanel, "Clear");
        clock.Frame(kFrame);
    }
    // A running total since the panel was made, not a count per frame: it stays at 2 over frames
    // that rebuild nothing.
    int Fills() { return Result<int32_t>(kPanel, "Fills"); }
    int Batches() { return Result<int32_t>(kPanel, "BatchCount"); }
    // The right edge of each quad in drawing order, each followed by a blank. The widgets are 20
    // wide, so one whose left edge is at 100 reads 120.
    std::string QuadXs() { return Text(kPanel, "QuadXs"); }
    ScriptFrameClock clock;
};
}

// A and B share one material at depths 1 and 0: B (x 100) comes first in the batch.
TEST_F(WidgetPanel, AFrameWithoutChangeFillsNothingAndAMovedAncestorReprojects)
{
    Step(kPanel, "MakePanelOfTwo");
    clock.Frame(kFrame);
    EXPECT_EQ(2, Fills());
    EXPECT_EQ(1, Batches());
    EXPECT_EQ("120 20 ", QuadXs());
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    // Still the two fills of the first frame, so the two idle frames rebuilt nothing.
    EXPECT_EQ(2, Fills());
    Step(kPanel, "MoveGroup");
    clock.Frame(kFrame);
    EXPECT_EQ(2, Fills());
    // Both quads moved by 5 while the fill count stayed: the ancestor's move only projects the
    // kept vertices anew.
    EXPECT_EQ("125 25 ", QuadXs());
}

TEST_F(WidgetPanel, ADepthChangeReordersAndRefillsOnlyThatMaterial)
{
    Step(kPanel, "MakePanelOfTwo");
    Step(kPanel, "SecondMaterialWidget");
    clock.Frame(kFrame);
    EXPECT_EQ(2, Batches());
    // Taken after the first frame, when both batches have meshes to compare with later.
    Step(kPanel, "RememberMeshes");
    // A and B exchange their depths of 1 and 0, which reverses their order inside the shared
    // batch. The third widget's material is not touched, so its batch must keep its mesh.
    int depths[] = {0, 1};
    void* arguments[] = {&depths[0], &depths[1]};
    EXPECT_EQ("", RunManagedMethod(kPanel, "SetDepths", arguments));
    clock.Frame(kFrame);
    EXPECT_EQ("One", Text(kPanel, "RefilledMaterials"));
    // Three widgets were filled once each in the first frame; reordering copies their vertices
    // again without asking the widgets for them.
    EXPECT_EQ(3, Fills()) << "a depth change rebuilds no vertices";
}

TEST_F(WidgetPanel, TheLastHiddenWidgetTakesItsBatchAlongAndDisablingDestroysEveryBatch)
{
    Step(kPanel, "MakePanelOfTwo");
    clock.Frame(kFrame);
    Step(kPanel, "HideA");
    clock.Frame(kFrame);
    EXPECT_EQ("120 ", QuadXs());
    Step(kPanel, "HideB");
    clock.Frame(kFrame);
    // The material's last visible widget is gone, so the batch itself is removed rather than kept
    // empty.
    EXPECT_EQ(0, Batches());

    Step(kPanel, "Clear");
    clock.Frame(kFrame);
    Step(kPanel, "MakePanelOfTwo");
    Step(kPanel, "SecondMaterialWidget");
    clock.Frame(kFrame);
    EXPECT_EQ(2, Result<int32_t>(kPanel, "BatchObjects"));
    bool enabled = false;
    void* arguments[] = {&enabled};
    EXPECT_EQ("", RunManagedMethod(kPanel, "SetPanelEnabled", arguments));
    // The panel's list is empty at once, before any frame has run.
    EXPECT_EQ(0, Batches());
    // The batch objects are destroyed only at the end of a frame, so they can not be counted as
    // gone before it.
    clock.Frame(kFrame);
    EXPECT_EQ(0, Result<int32_t>(kPanel, "BatchObjects"));
    // The argument array holds the variable's address, so changing the variable is enough for the
    // second call.
    enabled = true;
    EXPECT_EQ("", RunManagedMethod(kPanel, "SetPanelEnabled", arguments));
    clock.Frame(kFrame);
    EXPECT_EQ(2, Batches());
    EXPECT_EQ(2, Result<int32_t>(kPanel, "BatchObjects"));
}

// Without material a widget is not attached and draws nothing; every Update tries again, so the
// material's arrival draws it in that frame.
TEST_F(WidgetPanel, AWidgetWithoutMaterialDrawsNothingAndRetriesEachFrame)
{
    Step(kPanel, "WidgetWithoutMaterial");
    clock.Frame(kFrame);
    clock.Frame(kFrame);
    EXPECT_FALSE(Result<bool>(kPanel, "LateAttached"));
    EXPECT_EQ("120 20 ", QuadXs());
    Step(kPanel, "GiveLateMaterial");
    clock.Frame(kFrame);
    EXPECT_TRUE(Result<bool>(kPanel, "LateAttached"));
    // The late widget joins the same panel behind the other two, its right edge at 320.
    EXPECT_EQ("120 20 320 ", QuadXs());
}

TEST_F(WidgetPanel, AWidgetMovedBelowAnotherPanelLeavesTheFirstBatchForTheSecond)
{
    Step(kPanel, "MakePanelOfTwo");
    clock.Frame(kFrame);
    EXPECT_MANAGED_PASS(kPanel, "MoveBToASecondPanel");
    clock.Frame(kFrame);
    // Only A is left in the first panel; B's quad must not stay behind in the old batch.
    EXPECT_EQ("20 ", QuadXs());
    EXPECT_EQ(1, Result<int32_t>(kPanel, "SecondPanelBatches"));
}

TEST_F(WidgetPanel, AWidgetWithoutPanelGetsOneOnItsTopmostAncestor) { EXPECT_MANAGED_PASS(kPanel, "PanelOnTheTopmostAncestor"); }

TEST_F(WidgetPanel, AWidgetOnThePanelsOwnObjectIsRefused)
{
    // Declared before the managed call, because the report comes while that call runs.
    ExpectReport refused("A widget can not sit on its panel's own object: ");
    EXPECT_MANAGED_PASS(kPanel, "WidgetOnThePanelsObject");
}

// A touches the clip rectangle's right edge (x 50), B starts a pixel beyond it.
TEST_F(WidgetPanel, ATouchingRectangleStaysAndOneOutsideIsCulled)
{
    // The clip rectangle is centred on 0, so a width of 100 reaches from -50 to 50. A covers
    // 50..70 and touches the edge, B covers 51..71 and lies outside.
    float width = 100.0f;
    void* arguments[] = {&width};
    EXPECT_EQ("", RunManagedMethod(kPanel, "ClippedPanel", arguments));
    clock.Frame(kFrame);
    EXPECT_EQ("70 ", QuadXs());
    EXPECT_EQ(1, Fills()) << "the culled widget is not rebuilt";
    // B now covers 30..50 and lies inside; with the lower depth it is drawn before A.
    float x = 30.0f;
    void* move[] = {&x};
    EXPECT_EQ("", RunManagedMethod(kPanel, "MoveBTo", move));
    clock.Frame(kFrame);
    EXPECT_EQ("50 70 ", QuadXs());
    // B's first fill happens only now that it is visible; A is not filled again.
    EXPECT_EQ(2, Fills());
}

// Scrolling: the rectangle changes every frame; culling resumes 0.15 s after the last change.
// B (depth 0, x 51..71) comes first while it is drawn.
TEST_F(WidgetPanel, ClipChangesEveryFrameCullNothingUntilAPauseOfFifteenHundredths)
{
    float width = 100.0f;
    void* arguments[] = {&width};
    EXPECT_EQ("", RunManagedMethod(kPanel, "ClippedPanel", arguments));
    clock.Frame(kFrame);
    EXPECT_EQ("70 ", QuadXs());
    for (int frame = 0; frame < 10; ++frame)
    {
        // The centre moves by 0.01 at most over the ten frames, so the right edge never gets past
        // 50.01 and B at 51 stays outside. B is drawn here only because culling pauses while the
        // rectangle changes.
        float centre = 0.001f * (frame + 1);
        void* nudge[] = {&centre};
        EXPECT_EQ("", RunManagedMethod(kPanel, "NudgeClip", nudge));
        clock.Frame(kFrame);
        EXPECT_EQ("71 70 ", QuadXs()) << "frame " << frame;
    }
    // The last change is 9 frames of 16.4 ms (0.1476 s) old: still within the delay.
    for (int frame = 0; frame < 8; ++frame)
        clock.Frame(kFrame);
    EXPECT_EQ("71 70 ", QuadXs());
    // One more frame makes the last change 10 x 16.4 ms = 0.164 s old, past the 0.15 s delay, and
    // B is culled again. Another kFrame needs new frame counts here.
    clock.Frame(kFrame);
    EXPECT_EQ("70 ", QuadXs());
}

// The screen is 480 x 320; the layer camera covers its left half.
TEST_F(WidgetPanel, AClipWidthOfZeroCullsToTheLayerCamerasPixelWidth)
{
    // Must come before the panel and the camera, whose pixel width is taken from this screen: half
    // of 480 is 240.
    Screen screen;
    float width = 0.0f;
    void* arguments[] = {&width};
    EXPECT_EQ("", RunManagedMethod(kPanel, "ClippedPanel", arguments));
    Step(kPanel, "LayerCamera");
    clock.Frame(kFrame);
    const float pixelWidth = Result<float>(kPanel, "LayerCameraWidth");
    // An ASSERT, because the positions below are computed from this width.
    ASSERT_EQ(240.0f, pixelWidth);
    // B just inside half the camera's width, then just beyond it.
    float x = pixelWidth * 0.5f - 1.0f;
    void* move[] = {&x};
    EXPECT_EQ("", RunManagedMethod(kPanel, "MoveBTo", move));
    clock.Frame(kFrame);
    EXPECT_EQ(1, Result<int32_t>(kPanel, "VisibleFlagOfB"));
    // The clip range is -120..120. B's left edge was at 119, inside, and is now at 121, outside;
    // move still points at x.
    x = pixelWidth * 0.5f + 1.0f;
    EXPECT_EQ("", RunManagedMethod(kPanel, "MoveBTo", move));
    clock.Frame(kFrame);
    EXPECT_EQ(0, Result<int32_t>(kPanel, "VisibleFlagOfB"));
}

// A rebuild of the material variants replaces the clipped copy: the one before is destroyed (at
// the end of the frame), not left behind.
TEST(WidgetDrawBatch, RebuildingTheVariantsLeavesOneClippedCopy)
{
    ScriptFrameClock clock;
    // The later cases look up shader variants by name, so the shaders have to be registered first.
    EXPECT_MANAGED_PASS("DrawBatchTests", "RegisterShaders");
    EXPECT_MANAGED_PASS("DrawBatchTests", "RebuildClipCopies");
    // Replaced copies are destroyed at the end of the frame, so without this one they would still
    // be counted.
    clock.Frame(kFrame);
    EXPECT_MANAGED_PASS("DrawBatchTests", "OnlyTheLastCopyIsLeft");
    EXPECT_EQ("", RunManagedMethod("DrawBatchTests", "Clear"));
    clock.Frame(kFrame);
}

TEST(WidgetDrawBatch, IndicesMeshesVertexLimitClipParametersAndVariants)
{
    EXPECT_MANAGED_PASS("DrawBatchTests", "RegisterShaders");
    EXPECT_MANAGED_PASS("DrawBatchTests", "IndicesAndAlternatingMeshes");
    EXPECT_MANAGED_PASS("DrawBatchTests", "RefillsReuseTheirArrays");
    EXPECT_MANAGED_PASS("DrawBatchTests", "TooManyVertices");
    {
        // The inner scope limits the expected report to this one case; the cases before and after
        // it must stay silent.
        ExpectReport tooMany("Too many vertices on one interface batch: 65000");
        EXPECT_MANAGED_PASS("DrawBatchTests", "SixtyFiveThousand");
    }
    // Reads what the case above left behind, so it has to follow directly: a batch refused at
    // 65000 vertices shows none at all instead of a part of them.
    EXPECT_EQ(0, Result<int32_t>("DrawBatchTests", "ShownVertexCount"));
    EXPECT_MANAGED_PASS("DrawBatchTests", "ClipParameters");
    EXPECT_MANAGED_PASS("DrawBatchTests", "DepthMaterialComesFirst");
    EXPECT_MANAGED_PASS("DrawBatchTests", "AMissingVariantTurnsClippingOff");
    EXPECT_MANAGED_PASS("DrawBatchTests", "GeometryBufferProjects");
    // These plain tests have no TearDown, so each one clears its fixture itself as its last step.
    EXPECT_EQ("", RunManagedMethod("DrawBatchTests", "Clear"));
}

// This and the following groups share the fixture AtlasSpriteTests, so objects left by one would
// still be there for the next; hence the Clear at the end of each.
TEST(WidgetBase, PivotOffsetsAndPixelSnapping)
{
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "PivotOffsets");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "MakePixelPerfectSnapsToPixels");
    EXPECT_EQ("", RunManagedMethod("AtlasSpriteTests", "Clear"));
}

TEST(WidgetCameraList, CamerasAreListedByDepthAndTheFirstEnabledHandlesEvents)
{
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "CamerasAreListedByDepthAndTheFirstEnabledHandlesEvents");
    EXPECT_EQ("", RunManagedMethod("AtlasSpriteTests", "Clear"));
}

TEST(WidgetTextureAtlas, ReplacementCoordinatesLookUpsAndPaddings)
{
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "AReplacementAnswersEveryGetter");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "CoordinatesConvertBothWays");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "LookUpsAndPaddingFlag");
    {
        // Each warning gets a scope of its own, so that a report from the wrong case is not taken
        // for the expected one.
        ExpectReport warned("An atlas sprite was asked for without a name");
        EXPECT_MANAGED_PASS("AtlasSpriteTests", "EmptyNameWarns");
    }
    {
        ExpectReport refused("The atlas's coordinates can not change without a material and its texture");
        EXPECT_MANAGED_PASS("AtlasSpriteTests", "ConvertingWithoutTextureChangesNothing");
    }
    EXPECT_EQ("", RunManagedMethod("AtlasSpriteTests", "Clear"));
}

// The cases run in one fixture without a Clear between them, so a new case has to cope with
// whatever the earlier ones made.
TEST(WidgetAtlasSprite, FallbackPixelPerfectPivotsAndQuad)
{
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "AMissingNameShowsTheFirstSprite");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "PixelPerfectSizesAndPaddings");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "PivotOffsetWithPaddings");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "QuadCornersRunTopRightToTopLeft");
    EXPECT_MANAGED_PASS("AtlasSpriteTests", "ASpriteWithoutAtlasDrawsNothing");
    EXPECT_EQ("", RunManagedMethod("AtlasSpriteTests", "Clear"));
}
