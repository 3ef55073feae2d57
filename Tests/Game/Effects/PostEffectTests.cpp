// The post effects inside the test's script runtime on a headless Mesa device
// (Managed/PostEffectFixtures.cs): each scenario runs with the graphics request log on, and its
// lines are held against the chain the effect must ask for, written out here by hand. Textures
// read "src" and "dst" (the frame's source and destination), "T<n>" (the n-th temporary taken).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Effects/EffectTestChecks.h"
#include "Tests/Game/Effects/ShadowWaterMesa.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ContentShaderTexts.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/MesaTargets.h"

namespace
{
// Managed class that holds the scenarios; each RunManagedMethod call here looks up its method in
// it by name and gets back an error text, where an empty string means the scenario passed.
const char* const kFixture = "PostEffectFixtures";
// One request per element, compared as whole text, so expected numbers must be written just as the
// log prints them: six significant digits, for instance 1/120 as 0.00833333.
typedef std::vector<std::string> Lines;

// static void PostEffectNative.Label(int textureID, string label)
void PostEffectNative_Label(int32_t id, MonoString* label) { GraphicsRequestRecorder::Label(id, ScriptingStringToCpp(label)); }

// static int PostEffectNative.AnisoLevel(int textureID): -1 for no texture
int32_t PostEffectNative_AnisoLevel(int32_t id)
{
    // The id comes from managed code as a plain number, so the object is looked up and its type
    // checked before the cast; an id that finds nothing, or finds something other than a texture,
    // gives -1.
    Object* object = LookupObjectByInstanceID(id);
    return object != nullptr && object->IsDerivedFrom<Texture>() ? static_cast<Texture*>(object)->GetSettings().m_Aniso : -1;
}

// static void PostEffectNative.UseCopyMaterial(int materialID)
void PostEffectNative_UseCopyMaterial(int32_t id)
{
    // An id that does not lead to a material changes nothing: the copy material set before stays
    // in place and no error is raised here.
    Object* object = LookupObjectByInstanceID(id);
    if (object != nullptr && object->IsDerivedFrom<Velta::Material>())
        ImageFilters::SetCopyMaterial(static_cast<Velta::Material*>(object));
}

// This switch and the two below write straight into the global device caps. A scenario may leave
// them changed, because the PostEffects fixture copies the caps in SetUp and writes the copy back
// in TearDown. Any nonzero value from managed code counts as on.
void PostEffectNative_SetHalfFloatTargets(ScriptingBool on) { GetGraphicsCaps().supportsRenderTextureFormat[2] = on != 0; }
void PostEffectNative_SetImageEffects(ScriptingBool on) { GetGraphicsCaps().npotSupport = on != 0 ? 2 : 0; }
void PostEffectNative_SetDepthTargets(ScriptingBool on) { GetGraphicsCaps().supportsRenderTextureFormat[1] = on != 0; }

// Binds each managed extern method to its native function by the full name
// "Namespace.Class::Method". The cast to a plain pointer drops the signature, so nothing at
// compile time notices when a parameter list here and its managed declaration drift apart; change
// both together.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.PostEffectNative::Label", reinterpret_cast<const void*>(&PostEffectNative_Label));
    mono_add_internal_call("BindingTests.PostEffectNative::AnisoLevel", reinterpret_cast<const void*>(&PostEffectNative_AnisoLevel));
    mono_add_internal_call("BindingTests.PostEffectNative::UseCopyMaterial",
                           reinterpret_cast<const void*>(&PostEffectNative_UseCopyMaterial));
    mono_add_internal_call("BindingTests.PostEffectNative::SetHalfFloatTargets",
                           reinterpret_cast<const void*>(&PostEffectNative_SetHalfFloatTargets));
    mono_add_internal_call("BindingTests.PostEffectNative::SetImageEffects",
                           reinterpret_cast<const void*>(&PostEffectNative_SetImageEffects));
    mono_add_internal_call("BindingTests.PostEffectNative::SetDepthTargets",
                           reinterpret_cast<const void*>(&PostEffectNative_SetDepthTargets));
}
// A namespace-scope object hands the function over during static initialisation, before a test
// body runs, so the names can be bound by the time managed code first calls one of them.
BindingTestNatives g_Natives(&RegisterNatives);

// The lines appear in this order (others may come between).
void ExpectInOrder(const Lines& lines, const Lines& wanted)
{
    // Index of the first line not yet used up. It moves past each match, so a text wanted twice
    // needs two separate lines, and a line that stands before the previous match does not count.
    size_t at = 0;
    for (const std::string& want : wanted)
    {
        // Once the last line has been matched the range is empty and find returns end, so a
        // further wanted line is reported as missing instead of being read past the end.
        auto found = std::find(lines.begin() + (long)at, lines.end(), want);
        // The assertion leaves only this helper: the first missing line ends the search, the test
        // is marked failed, and the calling test body still goes on with its later checks.
        ASSERT_NE(lines.end(), found) << "missing after line " << at << ": " << want;
        at = (size_t)(found - lines.begin()) + 1;
    }
}

// Gives each test a started device, a cleared managed fixture and unchanged caps. A test normally
// calls Record to get a scenario's request lines, or Run when the scenario checks itself in
// managed code. A test that plays several scenarios usually runs Clear and then PrepareCopy
// between them, the same pair SetUp uses.
class PostEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside Start would only leave Start itself; the wrapper makes SetUp
        // return as well, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(device.Start());
        // Copied before the first scenario can flip a switch, so that TearDown has the untouched
        // values to put back.
        m_Caps = GetGraphicsCaps();
        // Clear comes first because PrepareCopy sets up state that Clear would otherwise remove;
        // tests that reset halfway keep the same order.
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
        ASSERT_EQ("", RunManagedMethod(kFixture, "PrepareCopy"));
    }
    void TearDown() override
    {
        // Recording ends before the managed Clear below, so cleaning up adds no lines to the log.
        // googletest calls TearDown also after a failed assertion, which makes this the common way
        // out of every test.
        GraphicsRequestRecorder::Stop();
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        // The copy material is static state of ImageFilters and would outlast this test, while the
        // material behind it belongs to the scenario that has just been cleared.
        ImageFilters::SetCopyMaterial(nullptr);
        // Puts back the whole struct, so a scenario that turned off a format or the image effects
        // does not change what the next test sees.
        GetGraphicsCaps() = m_Caps;
        // The pool's temporaries belong to this device's context: the next test's device
        // cannot draw into them.
        GetRenderBufferManager().Cleanup();
        // Comes last because the steps above still deal with objects that belong to this device.
        device.Stop();
    }
    // The scenario's request lines; its own failure fails the test. The tap matrices of the
    // separable blur, the streaks and the light shafts' radial blur, written with their every
    // offsets, stretch or radius, go to taps when given and are left out of the lines (tests of
    // their own hold them against what they follow).
    Lines Record(const char* scenario, void** arguments = nullptr, Lines* taps = nullptr)
    {
        // The log covers just the managed call. A failure in the scenario is a nonfatal
        // expectation, so Stop is still reached and the lines gathered so far can still be
        // compared.
        GraphicsRequestRecorder::Start();
        EXPECT_EQ("", RunManagedMethod(kFixture, scenario, arguments)) << scenario;
        GraphicsRequestRecorder::Stop();
        Lines lines;
        for (std::string& line : GraphicsRequestRecorder::TakeLines())
        {
            // Whole names with the blanks around them are searched for, so only lines that set one
            // of these six matrices are taken out; the _Offsets, _Stretch and _BlurRadius lines
            // stay in the result.
            bool tap = false;
            for (const char* name : {" _BlurTapBack matrix ", " _BlurTapAhead matrix ", " _StreakTapBack matrix ", " _StreakTapAhead matrix ",
                                     " _ShaftTapNear matrix ", " _ShaftTapFar matrix "})
                tap = tap || line.find(name) != std::string::npos;
            // Without a taps list the matrix lines are dropped silently, so a test that cares
            // about them has to pass one, as the two tap matrix tests do.
            if (!tap)
                lines.push_back(line);
            else if (taps != nullptr)
                taps->push_back(line);
        }
        // Runs for each recorded scenario, so a test that compares only a few lines of a chain
        // still has the temporaries of the whole chain checked.
        ExpectEveryTemporaryReleased(lines);
        return lines;
    }
    Lines RecordSized(const char* scenario, int width, int height)
    {
        // Value arguments are passed to the managed method by address, in the order of its
        // parameters. Pointing at this function's own parameters is enough, since the call is over
        // before they go away.
        void* arguments[] = {&width, &height};
        return Record(scenario, arguments);
    }
    // For steps whose requests are not compared: nothing is recorded, and the scenario's own
    // verdict comes back as text.
    void Run(const char* scenario) { EXPECT_EQ("", RunManagedMethod(kFixture, scenario)) << scenario; }

    ShadowWaterDevice device;
    // Full copy of the device caps, taken in SetUp and written back in TearDown.
    GraphicsCaps m_Caps;
};
}   // namespace

// ---- The base

TEST_F(PostEffects, CreateMaterialKeepsItsMaterialAndMakesANewOneForAnotherShader) { Run("CreateMaterialKeepsAndReplaces"); }

// One information line and off; enabled again, the flag comes back and the next frame says it again.
TEST_F(PostEffects, AMissingShaderSwitchesTheEffectOffWithOneLineEachTime)
{
    const std::string missing = Literal("postMissingShaderText");
    // Lives across both scenarios, so the counts below add up: one line after the first, two after
    // the second.
    ScriptingReportCapture capture;
    Run("MissingShaderBegin");
    EXPECT_EQ(1, ReportsWith(capture, missing));
    Lines lines = Record("MissingShaderAgain");
    EXPECT_EQ(2, ReportsWith(capture, missing));
    // The total equals the count of missing shader lines, which rules out further messages of any
    // kind, not only the ones searched for by text.
    EXPECT_EQ(2, (int)capture.reports.size()) << "nothing else is said";
    EXPECT_EQ(Lines{"copy src -> dst"}, lines) << "the frame of a missing shader is a plain copy";
    EXPECT_EQ(0, ReportsWith(capture, "material is null"));
}

TEST_F(PostEffects, AnUnsupportedShaderGivesOneErrorOnlyThroughCreateMaterialAndTheCheckSaysWhatItChecks)
{
    // The name of the shader follows the fixed text directly, so error text and name are joined
    // and must appear together in a single report.
    const std::string unsupported = Literal("postUnsupportedShaderText");
    ExpectReport error(unsupported + "Test/Broken", 1);
    ScriptingReportCapture capture;
    Run("UnsupportedShader");
    EXPECT_EQ(1, ReportsWith(capture, unsupported + "Test/Broken"));
    // The error and the two shader checks share their closing texts.
    EXPECT_EQ(3, ReportsWith(capture, Literal("postShaderOfEffectText")));
    EXPECT_EQ(3, ReportsWith(capture, Literal("postShaderClosingText")));
    EXPECT_EQ(1, ReportsWith(capture, Literal("postMissingShaderText"))) << "the silent form still names a missing shader";
    // Fewer than the three closing texts counted above, because the error from the material
    // creation ends in the same words but does not carry the check's own text.
    EXPECT_EQ(2, ReportsWith(capture, Literal("postShaderCheckText"))) << "the shader check names both shaders";
}

TEST_F(PostEffects, TheBaseAloneWarnsThatItChecksNothingAndTheQuadDrawerOnlyLogs)
{
    ExpectReport warning(Literal("postNoCheckClosingText"), 1);
    ScriptingReportCapture capture;
    // An empty list: neither of the two components may ask the graphics side for anything, not
    // even a copy from src to dst.
    EXPECT_EQ(Lines{}, Record("BaseAndDrawerAlone"));
    EXPECT_EQ(1, ReportsWith(capture, Literal("quadDrawerComponentText")));
}

TEST_F(PostEffects, TheRequestLogWritesEachRequestOnceAndNothingWhileOff)
{
    // Called directly and not through Record, because Record would start the log; here the same
    // requests are made while it is off.
    EXPECT_EQ("", RunManagedMethod(kFixture, "RequestLogRoads"));
    EXPECT_TRUE(GraphicsRequestRecorder::TakeLines().empty()) << "off until a test starts it";
    // The scenario is about to run a second time, so the fixture goes back to its starting state
    // first.
    Run("Clear");
    Run("PrepareCopy");
    // In a batch line the number after "of" counts the vertices that follow, here 3. The temporary
    // is T1 although the scenario ran once before, so requests made while the log is off do not
    // shift the numbering. The last line shows the number format at both ends: 1e-07 and
    // 1.23457e+06.
    EXPECT_EQ((Lines{"multitap src -> dst through Post/Quad offsets (1, 0) (0, -1.5)", "active screen",
                     "set Post/Quad _Placed matrix (1, 0, 0, 5) (0, 1, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)", "set Post/Quad _Other none",
                     "batch 4 of 3: (1, 2, 3) uv (1, 0) uv1 (1, 0) (4, 5, 6) uv (0.5, 0.5) uv1 (1, 0) (7, 8, 9) uv (0.5, 0.5) uv1 (1, 0)",
                     "depth texture mode PostCamera 2", "take T1 16x8 format 7 depth 16", "release T1", "set Post/Quad _Plain R1",
                     "set Post/Quad _Tone (0.25, 0, 1e-07, 1.23457e+06)"}),
              Record("RequestLogRoads"));
}

TEST_F(PostEffects, WithoutHalfFloatTargetsTheHalfFloatCheckSwitchesOff) { Run("WithoutHalfFloatTargets"); }
TEST_F(PostEffects, ADepthCheckAddsTheDepthTextureToTheCamera) { Run("DepthCheckAddsTheDepthTexture"); }

TEST_F(PostEffects, BorderStripsAreOneTexelWideOncePerPass)
{
    // Four quads of four vertices make 16. The target is 320 wide and 480 high: 1/320 = 0.003125
    // is the width of the two upright strips and 1/480 = 0.00208333 the height of the two flat
    // ones. The far strips start at 1 - 0.003125 = 0.996875 and 1 - 0.00208333 = 0.997917.
    const std::string strips =
        "batch 7 of 16: (0, 0, 0.1) uv (0, 1) (0.003125, 0, 0.1) uv (1, 1) (0.003125, 1, 0.1) uv (1, 0) (0, 1, 0.1) uv (0, 0)"
        " (0.996875, 0, 0.1) uv (0, 1) (1, 0, 0.1) uv (1, 1) (1, 1, 0.1) uv (1, 0) (0.996875, 1, 0.1) uv (0, 0)"
        " (0, 0, 0.1) uv (0, 1) (1, 0, 0.1) uv (1, 1) (1, 0.00208333, 0.1) uv (1, 0) (0, 0.00208333, 0.1) uv (0, 0)"
        " (0, 0.997917, 0.1) uv (0, 1) (1, 0.997917, 0.1) uv (1, 1) (1, 1, 0.1) uv (1, 0) (0, 1, 0.1) uv (0, 0)";
    // The same batch has to follow each of the two passes, since a pass applies only to what is
    // drawn after it.
    EXPECT_EQ((Lines{"active tall", "pass Post/Clear 0", strips, "pass Post/Clear 1", strips}), Record("BorderStrips"));
}

TEST_F(PostEffects, TheQuadDrawersDrawTheirQuadsThroughEveryPass)
{
    // The first batch is a placed rectangle, from 0.25 to 0.75 across and 0.5 to 1 up. The second
    // lies in front of the camera: half the height is 2 x tan 45 = 2, half the width 2 x 1.5 = 3,
    // and z is -2. In both, v is 1 at the lower edge and 0 at the upper one.
    const Lines lines = Record("QuadDrawers");
    // fov 90: the quad at distance 2 spans 2 x aspect across and 2 up and down.
    EXPECT_EQ(
        (Lines{"active dst", "set Post/Quad _MainTex src", "pass Post/Quad 0",
               "batch 7 of 4: (0.25, 0.5, 0.1) uv (0, 1) (0.75, 0.5, 0.1) uv (1, 1) (0.75, 1, 0.1) uv (1, 0) (0.25, 1, 0.1) uv (0, 0)",
               "active dst", "set Post/Quad _MainTex src", "pass Post/Quad 0",
               "batch 7 of 4: (-3, -2, -2) uv (0, 1) (3, -2, -2) uv (1, 1) (3, 2, -2) uv (1, 0) (-3, 2, -2) uv (0, 0)"}),
        lines);
}

TEST_F(PostEffects, ADeviceWithoutImageEffectsCopiesTheImageAndSaysSoOnce)
{
    // Expects the warning exactly once. The effect still owes the frame an image, which is why the
    // log holds a plain copy from source to destination and is not empty.
    ExpectReport warning(Literal("postNotSupportedClosingText"), 1);
    EXPECT_EQ(Lines{"copy src -> dst"}, Record("DeviceWithoutImageEffects"));
}

// The fog and the crease blur, each on its own.
TEST_F(PostEffects, ADepthEffectOnThisDeviceWithoutDepthTexturesCopiesTheImage)
{
    for (int which : {0, 1})
    {
        // Made anew in each round, so each of the two effects has to give its own single warning;
        // one effect warning twice cannot make up for a silent one.
        ExpectReport warning(Literal("postNotSupportedClosingText"), 1);
        void* arguments[] = {&which};
        EXPECT_EQ(Lines{"copy src -> dst"}, Record("DepthEffectOnThisDevice", arguments)) << which;
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        EXPECT_EQ("", RunManagedMethod(kFixture, "PrepareCopy"));
    }
}

// ---- Mesh caches

TEST_F(PostEffects, TheQuadMeshCacheSplitsByCellCountAndRebuildsWhenAMeshIsGone) { Run("QuadMeshCache"); }
TEST_F(PostEffects, TheGridMeshCacheHoldsTwiceTheCellsPerMesh) { Run("GridMeshCache"); }

// ---- The blit family

TEST_F(PostEffects, DownsampleBlursAQuarterCopyBothWays)
{
    // T1 is half of 480 x 320, T2 and T3 a quarter. Each blur step moves one texel of the quarter
    // size: 1/80 = 0.0125 down, then 1/120 = 0.00833333 across. T3 only holds the half-finished
    // blur, so the result is back in T2, which the composite then reads.
    EXPECT_EQ(
        (Lines{"take T1 240x160 format 7 depth 0", "take T2 120x80 format 7 depth 0", "take T3 120x80 format 7 depth 0", "copy src -> T1",
               "copy T1 -> T2", "set Post/Separable _Offsets (0, 0.0125, 0, 0)", "blit T2 -> T3 through Post/Separable pass -1",
               "set Post/Separable _Offsets (0.00833333, 0, 0, 0)", "blit T3 -> T2 through Post/Separable pass -1",
               "set Post/Composite _BlurredTex T2", "set Post/Composite _Strength 0.5", "set Post/Composite _Threshold 0",
               "blit src -> dst through Post/Composite pass -1", "release T1", "release T2", "release T3"}),
        RecordSized("Downsample", 480, 320));
    // On the upright image the quarter is 80 x 120, so the two steps trade values: 1/120 down and
    // 1/80 across. Only sizes and offsets are looked at, the rest of the chain being covered
    // above.
    const Lines tall = RecordSized("Downsample", 320, 480);
    ExpectInOrder(tall, {"take T1 160x240 format 7 depth 0", "take T2 80x120 format 7 depth 0",
                         "set Post/Separable _Offsets (0, 0.00833333, 0, 0)", "set Post/Separable _Offsets (0.0125, 0, 0, 0)"});
}

TEST_F(PostEffects, SimpleBlitBendsByTheAspect)
{
    // The pass is drawn on a grid of 16 x 16 cells holding the bent coordinates; the picture's
    // corners stay in place.
    for (const auto& size : {std::make_pair(480, 320), std::make_pair(320, 480)})
    {
        const Lines lines = RecordSized("SimpleBlit", size.first, size.second);
        // The strength, the target, the source texture, the pass and one batch. This is an
        // assertion because the lines are indexed below.
        ASSERT_EQ(5u, lines.size()) << Joined(lines);
        // The across strength is the up strength 0.0078125 times the aspect: x 1.5 gives 0.0117188
        // for 480 x 320, and x 2/3 gives 0.00520833 for 320 x 480.
        EXPECT_EQ(size.first == 480 ? "set Post/Distort _Strength (0.0117188, 0.0078125, 0.0117188, 0.0078125)"
                                    : "set Post/Distort _Strength (0.00520833, 0.0078125, 0.00520833, 0.0078125)",
                  lines[0]);
        EXPECT_EQ((Lines{"active dst", "set Post/Distort _MainTex src", "pass Post/Distort 0"}), Lines(lines.begin() + 1, lines.begin() + 4));
        // 16 x 16 cells with four vertices each give 1024. The batch text is far too long to write
        // out, so just its start and its far corner are compared, and a failure prints only the
        // first 80 characters.
        EXPECT_EQ(0u, lines[4].find("batch 7 of 1024: (0, 0, 0.1) uv (0, 0) ")) << lines[4].substr(0, 80);
        EXPECT_NE(std::string::npos, lines[4].find("(1, 1, 0.1) uv (1, 1)")) << "the far corner in place";
    }
}

TEST_F(PostEffects, TwoTextureWithoutBlurPassesUsesThePlainHalfCopy)
{
    // T3 is taken and released although no line draws into it: with no blur passes the half copy
    // in T2 goes to the apply step as it is.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1", "take T1 480x320 format 7 depth 0", "take T2 240x160 format 7 depth 0",
                     "take T3 240x160 format 7 depth 0", "blit src -> T1 through Post/Depth pass -1", "copy T1 -> T2",
                     "set Post/Apply _FullDepthTex T1", "set Post/Apply _LowDepthTex T2", "set Post/Apply _Strength 0.5",
                     "blit src -> dst through Post/Apply pass -1", "release T1", "release T2", "release T3"}),
              Record("TwoTextureWithoutBlur"));
}

TEST_F(PostEffects, FilteredBlitSendsItsWeightsAndPicksPassOneForAnyOtherPass)
{
    // The depth mode is asked for first, then the values are set, and the blit comes last, since
    // it draws with whatever the material holds at that moment.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1", "set Post/Edge _Sensitivity (1, 1, 1, 1)", "set Post/Edge _BackgroundFade 0",
                     "set Post/Edge _BackgroundColor (0.25, 0.5, 0.75, 1)", "blit src -> dst through Post/Edge pass 1"}),
              Record("FilteredBlit"));
}

TEST_F(PostEffects, TextureBlitLaysTheOverlayWithItsPass)
{
    EXPECT_EQ(
        (Lines{"set Post/Overlay _Intensity 1", "set Post/Overlay _OverlayTex overlay", "blit src -> dst through Post/Overlay pass 3"}),
        Record("TextureBlit"));
}

TEST_F(PostEffects, PassBlitFeedsTheVignetteWithATwiceBlurredQuarterCopy)
{
    // The height step is 1.5/512 = 0.00292969, and the across step is that divided by the aspect
    // 1.5, 1/512 = 0.00195312. They do not depend on the size of the quarter copy.
    const std::string down = "set Post/Separable _Offsets (0, 0.00292969, 0, 0)";
    const std::string across = "set Post/Separable _Offsets (0.00195312, 0, 0, 0)";
    // Two rounds of down and across swap between T3 and T4 and end in T3, which becomes the
    // vignette texture. The full size T1 holds the vignetted image, because the fringe then reads
    // it twice, in passes 1 and 2, both into dst. The shift matrix scales by 0.99 around the
    // centre: 0.5 x 0.99 + 0.005 = 0.5, while the edge 1 moves to 0.995.
    EXPECT_EQ((Lines{"take T1 480x320 format 7 depth 0",
                     "take T2 240x160 format 7 depth 0",
                     "take T3 120x80 format 7 depth 0",
                     "take T4 120x80 format 7 depth 0",
                     "blit src -> T2 through Post/Fringe pass 0",
                     "copy T2 -> T3",
                     down,
                     "blit T3 -> T4 through Post/Separable pass -1",
                     across,
                     "blit T4 -> T3 through Post/Separable pass -1",
                     down,
                     "blit T3 -> T4 through Post/Separable pass -1",
                     across,
                     "blit T4 -> T3 through Post/Separable pass -1",
                     "set Post/Vignette _Intensity 0.375",
                     "set Post/Vignette _BlurAmount 0.1",
                     "set Post/Vignette _VignetteTex T3",
                     "set Post/Vignette _VignetteMask R1",
                     "blit src -> T1 through Post/Vignette pass -1",
                     "set Post/Fringe _FringeAmount 0.2",
                     "blit T1 -> dst through Post/Fringe pass 1",
                     "set Post/Fringe _FringeShift matrix (0.99, 0, 0, 0.005) (0, 0.99, 0, 0.005) (0, 0, 1, 0) (0, 0, 0, 1)",
                     "blit T1 -> dst through Post/Fringe pass 2",
                     "release T1",
                     "release T2",
                     "release T3",
                     "release T4"}),
              Record("PassBlit"));
}

// 64-texel grain on 480 x 320: 8 columns of 64/480 and 5 rows of 0.2, each quad at a texel-aligned
// random offset into the grain.
TEST_F(PostEffects, RandomQuadsCoverTheImageInGrainSizedCells)
{
    const Lines lines = Record("RandomQuads");
    ASSERT_EQ(8u, lines.size()) << Joined(lines);
    EXPECT_EQ((Lines{"set Post/Grain _ChannelNoise (0.975, 0.875, 1.2, 0)", "set Post/Grain _ChannelTiling (24, 28, 34, 0)",
                     "set Post/Grain _ToneWeights (1, 1, 1, 0)", "set Post/Grain _GrainTex grain", "active dst",
                     "set Post/Grain _MainTex src", "pass Post/Grain 0"}),
              Lines(lines.begin(), lines.begin() + 7));
    const std::string& batch = lines[7];
    // 480 / 64 = 7.5 is rounded up to 8 columns, and 320 / 64 gives 5 rows, so 8 x 5 x 4 = 160
    // vertices.
    ASSERT_EQ(0u, batch.find("batch 7 of 160: (0, 0, 0.1) uv (")) << batch;
    // The second vertex of the first cell, 64/480 = 0.133333 to the right. The second coordinate
    // set runs from 0 to 1 over each cell, whatever the random first set holds.
    EXPECT_NE(std::string::npos, batch.find(" uv1 (0, 0) (0.133333, 0, 0.1) uv ")) << batch;
    // A cell's third vertex carries uv1 (1, 1) and is followed by its fourth, the upper left one.
    // For the last column that lies at 7 x 0.133333 = 0.933333.
    EXPECT_NE(std::string::npos, batch.find("uv1 (1, 1) (0.933333, 1, 0.1) uv ")) << "the last cell ends on the top edge";
    // 8 x 0.133333 = 1.06667: the last column keeps the full cell width and is not squeezed to the
    // half cell that is left. A ninth column would end at 1.2, which the next check rules out.
    EXPECT_NE(std::string::npos, batch.find("(1.06667, 1, 0.1)")) << "the last column reaches past the right edge";
    EXPECT_EQ(std::string::npos, batch.find("(1.2,")) << "no ninth column";
    // Each quad's first corner: its noise offset on whole texels of the 64-texel grain, drawn anew
    // per quad.
    const std::regex corner(R"(uv \(([-0-9.e+]+), ([-0-9.e+]+)\) uv1 \(0, 0\))");
    // Pairs are kept as the printed text, so two offsets are the same only when both numbers are
    // written alike.
    std::set<std::string> offsets;
    int quads = 0;
    // The pattern asks for uv1 (0, 0), which occurs at one corner per cell, so the number of
    // matches is the number of cells.
    for (auto it = std::sregex_iterator(batch.begin(), batch.end(), corner); it != std::sregex_iterator(); ++it, ++quads)
    {
        for (int i = 1; i <= 2; ++i)
        {
            // An offset is a fraction of the 64-texel grain, so times 64 it has to be a whole
            // number: 0.984375 x 64 = 63. Multiples of 1/64 need at most six decimals, so the
            // printed text keeps them exactly.
            const double texels = std::stod((*it)[i].str()) * 64.0;
            EXPECT_NEAR(std::round(texels), texels, 1e-3) << (*it)[0].str();
            EXPECT_GE(texels, 0.0);
            EXPECT_LT(texels, 64.0);
        }
        offsets.insert((*it)[1].str() + "," + (*it)[2].str());
    }
    EXPECT_EQ(40, quads);
    // Whole texels allow 64 x 64 = 4096 different offsets for 40 cells, so a few repeats by chance
    // are fine, while one offset shared by a whole row or column would stay well below the limit.
    EXPECT_GT(offsets.size(), 20u) << "the offsets are random";
    EXPECT_EQ("batch", lines[7].substr(0, 5));
}

TEST_F(PostEffects, FrustumCornersSendTheStartDistanceAndCornerRows)
{
    const Lines lines = Record("FrustumCorners");
    // Asserted first because back() must not be called on an empty list.
    ASSERT_GE(lines.size(), 4u) << Joined(lines);
    // The z of these vertices is no depth: it runs 3, 2, 1, 0 around the quad and gives each
    // corner its own row number, where the other full-image quads of these tests have 0.1
    // throughout.
    EXPECT_EQ("batch 7 of 4: (0, 0, 3) uv (0, 0) (1, 0, 2) uv (1, 0) (1, 1, 1) uv (1, 1) (0, 1, 0) uv (0, 1)", lines.back());
    // Checked in order and not as the full list, so further lines may stand between these without
    // failing the test.
    ExpectInOrder(lines, {"depth texture mode PostCamera 1", "set Post/Fog _HeightParams (0, 0.01, 0, 0)", "set Post/Fog _Density 0.01",
                          "set Post/Fog _FogColor (0.5, 0.5, 0.5, 1)", "active dst", "set Post/Fog _MainTex src", "pass Post/Fog 0"});
}

TEST_F(PostEffects, AnisoModesPickTheirMaterialOrCopy)
{
    // All the argument arrays below hold the address of this one variable, so the value counts at
    // the moment of the call: set mode first, then call Record.
    int mode = 7;
    void* seven[] = {&mode};
    // Mode 7 picks no material, so the image is passed on by a plain copy.
    EXPECT_EQ(Lines{"copy src -> dst"}, Record("Aniso", seven));
    mode = 2;
    void* two[] = {&mode};
    EXPECT_EQ(Lines{"blit src -> dst through Post/Mode2 pass -1"}, Record("Aniso", two));
    mode = 1;
    void* one[] = {&mode};
    EXPECT_EQ((Lines{"set Post/Mode1 _EdgeFloor 0.05", "set Post/Mode1 _EdgeLimit 0.2", "set Post/Mode1 _EdgeSharpen 4",
                     "blit src -> dst through Post/Mode1 pass -1"}),
              Record("Aniso", one));
    mode = 6;
    void* six[] = {&mode};
    // The one mode here that needs two passes: pass 0 goes into a full size temporary, pass 1 from
    // there into the destination.
    EXPECT_EQ((Lines{"take T1 480x320 format 7 depth 0", "blit src -> T1 through Post/Mode6 pass 0",
                     "blit T1 -> dst through Post/Mode6 pass 1", "release T1"}),
              Record("Aniso", six));
    mode = 4;
    void* four[] = {&mode};
    EXPECT_EQ((Lines{"set Post/Mode4 _NormalOffset 0.2", "set Post/Mode4 _NormalBlur 18", "blit src -> dst through Post/Mode4 pass 0"}),
              Record("Aniso", four));
}

TEST_F(PostEffects, WithoutRequiredInputTheEffectIsOffWithOneWarning)
{
    const std::string warning = Literal("postNotSupportedClosingText");
    for (const char* scenario : {"RandomQuadsWithoutGrain", "AnisoWithoutModeFive"})
    {
        // Scoped to one round, so each scenario must warn exactly once by itself.
        ExpectReport once(warning, 1);
        EXPECT_EQ(Lines{"copy src -> dst"}, Record(scenario)) << scenario;
        Run("Clear");
        Run("PrepareCopy");
    }
}

// The separable blur's taps follow its offsets: every offsets line of the vignette's blur comes
// with the matrices one offset back and one ahead.
TEST_F(PostEffects, TheSeparableBlursTapMatricesMoveItsSamplesByItsOffsets)
{
    Lines taps;
    const Lines lines = Record("PassBlit", nullptr, &taps);
    // A tap matrix is the identity with the offset in its last column: in the y row for the step
    // down, in the x row for the step across, negative for the tap behind and positive for the one
    // ahead.
    const Lines down = {"set Post/Separable _BlurTapBack matrix (1, 0, 0, 0) (0, 1, 0, -0.00292969) (0, 0, 1, 0) (0, 0, 0, 1)",
                        "set Post/Separable _BlurTapAhead matrix (1, 0, 0, 0) (0, 1, 0, 0.00292969) (0, 0, 1, 0) (0, 0, 0, 1)"};
    const Lines across = {"set Post/Separable _BlurTapBack matrix (1, 0, 0, -0.00195312) (0, 1, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)",
                          "set Post/Separable _BlurTapAhead matrix (1, 0, 0, 0.00195312) (0, 1, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)"};
    // Two rounds of down and across with two matrices each, eight lines in all, in the order in
    // which the blur sends them.
    Lines wanted;
    for (int i = 0; i < 2; ++i)
        for (const Lines* pair : {&down, &across})
            wanted.insert(wanted.end(), pair->begin(), pair->end());
    EXPECT_EQ(wanted, taps) << Joined(taps);
    // The matrices come in addition to the offsets and do not replace them: the four _Offsets
    // lines, one per blit, must still be among the ordinary lines.
    EXPECT_EQ(4, std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Post/Separable _Offsets") != std::string::npos; }));
}

// The game's separable blur spreads a hard edge over its offsets: with none it copies the edge;
// with offsets of two texels the two columns on each side of the edge read a third and two
// thirds (three taps averaged), the rest black or white.
TEST_F(PostEffects, TheGamesSeparableBlurSpreadsAHardEdgeOverTwiceItsOffsets)
{
    const std::string text =
        FindContentShaderText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml", "Post/Separable Blur");
    ASSERT_FALSE(text.empty());
    const int kSize = 32;
    for (float texels : {0.0f, 2.0f})
    {
        // A managed string is passed as the object itself, a float by its address.
        void* arguments[] = {mono_string_new(mono_domain_get(), text.c_str()), &texels};
        ASSERT_EQ("", RunManagedMethod(kFixture, "BlurAnEdge", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, texels > 0.0f ? "separable-blur-edge" : nullptr);
        ASSERT_FALSE(image.empty());
        for (int x = 0; x < kSize; ++x)
        {
            // The edge lies between columns 15 and 16. With taps two texels apart, column 14 reads
            // 12, 14 and 16, one of them white: 255 / 3 = 85. Column 16 reads 14, 16 and 18, two
            // of them white: 170. Column 13 still reads only black, column 18 only white.
            int want = x < kSize / 2 ? 0 : 255;
            if (texels > 0.0f && (x == 14 || x == 15))
                want = 85;
            if (texels > 0.0f && (x == 16 || x == 17))
                want = 170;
            // Red of the middle row; the image has four bytes per pixel.
            const uint8_t* p = &image[((size_t)(kSize / 2) * kSize + x) * 4];
            EXPECT_NEAR(want, p[0], 3) << "column " << x << " with offsets of " << texels << " texels";
        }
    }
}

// The game's lens bend over a picture whose red climbs from left to right: without a bend the
// picture passes as it is; bent, the middle of the right edge reads from further in by the
// horizontal strength (bend x aspect x 80 / 512), the centre column and the top and bottom rows
// stay nearly in place.
TEST_F(PostEffects, TheGamesLensBendDrawsTheEdgesInByItsStrength)
{
    const std::string text =
        FindContentShaderText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml", "Post/Lens Distort");
    ASSERT_FALSE(text.empty());
    const int kSize = 64;
    const float bends[2] = {0.0f, 1.0f};
    // Both images are kept, because the last checks compare the bent picture with the straight one
    // at the same pixels.
    std::vector<uint8_t> frames[2];
    for (int run = 0; run < 2; ++run)
    {
        float bend = bends[run];
        void* arguments[] = {mono_string_new(mono_domain_get(), text.c_str()), &bend};
        ASSERT_EQ("", RunManagedMethod(kFixture, "BendARamp", arguments));
        frames[run] = ReadTargetTopFirst(GetGfxDevice(), kSize, run == 1 ? "lens-bent" : "lens-straight");
        ASSERT_FALSE(frames[run].empty());
    }
    auto red = [&](int run, int x, int y) { return (int)frames[run][((size_t)y * kSize + x) * 4]; };
    // The ramp's red where the bend samples it: texel centres at (i + 0.5) / 64 hold i / 63.
    auto ramp = [](double u) { return 255.0 * std::min(1.0, std::max(0.0, (u * 64.0 - 0.5) / 63.0)); };
    // Bend 1 x aspect 1 x 80 / 512 = 0.15625; the picture is square, so the aspect adds nothing.
    const double strength = 1.0 * 0.15625;
    for (int x : {0, 8, 32, 48, 60, 63})
        EXPECT_NEAR(ramp((x + 0.5) / 64.0), red(0, x, 32), 3) << "straight, column " << x;
    for (int x : {8, 20, 44, 56, 60})
    {
        // dx and dy run from -1 to 1 with 0 at the centre, and rows are counted from the top,
        // hence the 1 minus. Column 60: u = 0.9453 and dx = 0.8906, so the sample is taken 0.139
        // further in, at 0.806, and red falls from about 243 to about 207.
        const double u = (x + 0.5) / 64.0, dx = 2.0 * u - 1.0, dy = 2.0 * (1.0 - 32.5 / 64.0) - 1.0;
        EXPECT_NEAR(ramp(u - strength * dx * (1.0 - dy * dy)), red(1, x, 32), 4) << "bent, column " << x;
    }
    // The formula gives a difference of about 36 levels at both column 60 and column 3, so 25
    // leaves room for filtering and the coarse colour steps while a missing bend still fails.
    EXPECT_GT(red(0, 60, 32) - red(1, 60, 32), 25) << "the right edge's middle drawn in";
    EXPECT_GT(red(1, 3, 32) - red(0, 3, 32), 25) << "the left edge's middle drawn in";
    EXPECT_NEAR(red(0, 32, 32), red(1, 32, 32), 3) << "the centre in place";
    // At the top row 1 - dy x dy is only about 0.03, which leaves a change of about one level.
    EXPECT_NEAR(red(0, 60, 0), red(1, 60, 0), 6) << "the top row nearly in place";
}

// The game's vignette darkens a flat picture towards its corners by its amount and leaves the
// centre as it is; at amount 0 the corners stay as bright as the centre. Red is read: the
// fringe keeps that channel.
TEST_F(PostEffects, TheGamesVignetteDarkensTheCornersByItsAmount)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml";
    // The vignette is played with its blur and its fringe, so all three texts are needed, in the
    // order of the managed method's parameters.
    const std::string texts[3] = {FindContentShaderText(assets, "Post/Vignette"), FindContentShaderText(assets, "Post/Separable Blur"),
                                  FindContentShaderText(assets, "Post/Chromatic Fringe")};
    for (const std::string& text : texts)
        ASSERT_FALSE(text.empty());
    const int kSize = 64;
    int centre[2] = {0, 0}, corner[2] = {0, 0};
    const float amounts[2] = {0.0f, 0.6f};
    for (int run = 0; run < 2; ++run)
    {
        float amount = amounts[run];
        void* arguments[] = {mono_string_new(mono_domain_get(), texts[0].c_str()), mono_string_new(mono_domain_get(), texts[1].c_str()),
                             mono_string_new(mono_domain_get(), texts[2].c_str()), &amount};
        ASSERT_EQ("", RunManagedMethod(kFixture, "VignetteAFlatPicture", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, run == 1 ? "vignette-flat-grey" : nullptr);
        ASSERT_FALSE(image.empty());
        centre[run] = image[((size_t)(kSize / 2) * kSize + kSize / 2) * 4];
        // Keeps the brightest of the four corners, so a single corner that was not darkened is
        // enough to fail the comparison.
        corner[run] = 0;
        for (int y : {0, kSize - 1})
            for (int x : {0, kSize - 1})
                corner[run] = std::max(corner[run], (int)image[((size_t)y * kSize + x) * 4]);
    }
    // The picture is a flat middle grey. Run 0 has amount 0, so its corners must match its centre;
    // run 1 may change the centre only slightly.
    EXPECT_NEAR(128, centre[0], 4);
    EXPECT_NEAR(centre[0], corner[0], 4);
    EXPECT_NEAR(centre[0], centre[1], 6);
    // The corners' mask is about 0.1: 1 - 0.6 x 0.9 of the centre, within the mask's filtering.
    EXPECT_NEAR(centre[1] * 0.46, corner[1], 12) << "centre " << centre[1];
}

// The game's fringe parts red from green and blue towards the edges: a white square's red
// reaches past its green at each side by the amount's shift, and with no amount the channels
// stay together.
TEST_F(PostEffects, TheGamesFringeShiftsTheRedChannelOutwards)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml";
    const std::string texts[3] = {FindContentShaderText(assets, "Post/Vignette"), FindContentShaderText(assets, "Post/Separable Blur"),
                                  FindContentShaderText(assets, "Post/Chromatic Fringe")};
    for (const std::string& text : texts)
        ASSERT_FALSE(text.empty());
    const int kSize = 128;
    for (float amount : {0.0f, 1.0f})
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), texts[0].c_str()), mono_string_new(mono_domain_get(), texts[1].c_str()),
                             mono_string_new(mono_domain_get(), texts[2].c_str()), &amount};
        ASSERT_EQ("", RunManagedMethod(kFixture, "FringeASquare", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, amount > 0.0f ? "fringe-square" : nullptr);
        ASSERT_FALSE(image.empty());
        // Red less green just outside each side of the square (it spans 16 to 111).
        auto parted = [&](int x, int y) {
            // Red minus green of one pixel: near 0 while the channels lie on each other, strongly
            // positive where only red has reached.
            const uint8_t* p = &image[((size_t)y * kSize + x) * 4];
            return (int)p[0] - (int)p[1];
        };
        const int middle = kSize / 2;
        // Two texels outside each side: 16 - 2 = 14 and 111 + 2 = 113, once for each of left,
        // right, top and bottom. Green is still black there, so a large difference means that red
        // was moved outwards.
        const int outside[4][2] = {{14, middle}, {113, middle}, {middle, 14}, {middle, 113}};
        for (const auto& at : outside)
        {
            if (amount > 0.0f)
                EXPECT_GT(parted(at[0], at[1]), 100) << at[0] << "," << at[1];
            else
                EXPECT_NEAR(0, parted(at[0], at[1]), 3) << at[0] << "," << at[1];
        }
        // In the middle of the square both channels are white with any amount, so nothing may part
        // there.
        EXPECT_NEAR(0, parted(middle, middle), 3);
        Run("Clear");
        Run("PrepareCopy");
    }
}

// ---- Glow

TEST_F(PostEffects, TheGlowWorksAtAQuarterWithWideningRepeats)
{
    int repeats = 3;
    void* three[] = {&repeats};
    // T1 at half size serves only as a step down to the quarter and is released at once. The
    // threshold is sent with its scale, 1 / (1 - 0.5) = 2. The blur steps grow by half of the
    // first each round: 1.5, 2.25 and 3 over 512 down, and each of them divided by the aspect 1.5
    // across. Each round ends in T2, which the composite lays over src.
    EXPECT_EQ((Lines{"take T1 240x160 format 7 depth 0",
                     "take T2 120x80 format 7 depth 0",
                     "take T3 120x80 format 7 depth 0",
                     "take T4 120x80 format 7 depth 0",
                     "blit src -> T1 through Post/GlowComposite pass 2",
                     "blit T1 -> T2 through Post/GlowComposite pass 2",
                     "release T1",
                     "set Post/Bright _Threshold (0.5, 2, 0, 0)",
                     "set Post/Bright _AlphaMask 0.5",
                     "set Post/Bright _BrightLevel 0.5",
                     "set Post/Bright _BrightGain 0.5",
                     "blit T2 -> T3 through Post/Bright pass -1",
                     "set Post/Separable _Offsets (0, 0.00292969, 0, 0)",
                     "blit T3 -> T4 through Post/Separable pass -1",
                     "set Post/Separable _Offsets (0.00195312, 0, 0, 0)",
                     "blit T4 -> T2 through Post/Separable pass -1",
                     "set Post/Separable _Offsets (0, 0.00439453, 0, 0)",
                     "blit T2 -> T4 through Post/Separable pass -1",
                     "set Post/Separable _Offsets (0.00292969, 0, 0, 0)",
                     "blit T4 -> T2 through Post/Separable pass -1",
                     "set Post/Separable _Offsets (0, 0.00585938, 0, 0)",
                     "blit T2 -> T4 through Post/Separable pass -1",
                     "set Post/Separable _Offsets (0.00390625, 0, 0, 0)",
                     "blit T4 -> T2 through Post/Separable pass -1",
                     "set Post/GlowComposite _Intensity 1",
                     "set Post/GlowComposite _ColorBuffer src",
                     "blit T2 -> dst through Post/GlowComposite pass 1",
                     "release T2",
                     "release T3",
                     "release T4"}),
              Record("GlowRepeats", three));
    Run("Clear");
    Run("PrepareCopy");
    // Asking for no repeats still gives one blur round: the first step down must appear exactly
    // once.
    repeats = 0;
    void* none[] = {&repeats};
    const Lines once = Record("GlowRepeats", none);
    EXPECT_EQ(1, std::count(once.begin(), once.end(), "set Post/Separable _Offsets (0, 0.00292969, 0, 0)")) << Joined(once);
}

// The game's bright pass keeps what lies above the threshold, scaled back to the full range: a
// ramp reads (level - threshold) / (1 - threshold), black below the threshold; at 0 a copy.
TEST_F(PostEffects, TheGamesBrightPassCutsARampAtItsThreshold)
{
    const std::string text =
        FindContentShaderText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml", "Post/Glow Bright");
    ASSERT_FALSE(text.empty());
    const int kSize = 32;
    for (float threshold : {0.0f, 0.3f, 0.5f})
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), text.c_str()), &threshold};
        ASSERT_EQ("", RunManagedMethod(kFixture, "ThresholdARamp", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, threshold == 0.3f ? "bright-pass-ramp" : nullptr);
        ASSERT_FALSE(image.empty());
        for (int x = 0; x < kSize; ++x)
        {
            // Column 0 is level 0 and column 31 level 1. At threshold 0.3, column 15 has level
            // 0.484 and should read (0.484 - 0.3) / 0.7 x 255, about 67; columns 0 to 9 lie below
            // the threshold and are held at 0.
            const float level = x / 31.0f;
            const float want = std::max(0.0f, (level - threshold) / (1.0f - threshold)) * 255.0f;
            EXPECT_NEAR(want, image[((size_t)(kSize / 2) * kSize + x) * 4], 3) << "column " << x << " at threshold " << threshold;
        }
    }
}

// The game's glow over a grey picture with a white square: at the default threshold the grey,
// below it, gains no glow; with a lower threshold the grey glows too. The streaks reach out
// sideways from the square, not up or down.
TEST_F(PostEffects, TheGamesGlowThresholdsAndStreaksAWhiteSquare)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml";
    // The order matters: the texts are passed by position as the first seven arguments of
    // GlowADot, followed by the threshold and the streak flag.
    const char* const names[7] = {"Post/Glow Composite", "Post/Glow Ghosts", "Post/Glow Flare Vignette", "Post/Separable Blur",
                                  "Post/Glow Add", "Post/Glow Streaks", "Post/Glow Bright"};
    std::string texts[7];
    for (int i = 0; i < 7; ++i)
    {
        texts[i] = FindContentShaderText(assets, names[i]);
        ASSERT_FALSE(texts[i].empty()) << names[i];
    }
    const int kSize = 256;
    // Run 0 is the reference; run 1 differs from it only in the threshold and run 2 only in the
    // streaks, so each comparison below has a single cause.
    struct GlowRun
    {
        float threshold;
        bool streaks;
        const char* frame;
        std::vector<uint8_t> image;
    } runs[3] = {{0.5f, false, "glow-square", {}}, {0.3f, false, "glow-square-low-threshold", {}}, {0.5f, true, "glow-square-streaks", {}}};
    for (GlowRun& run : runs)
    {
        void* arguments[10];
        for (int i = 0; i < 7; ++i)
            arguments[i] = mono_string_new(mono_domain_get(), texts[i].c_str());
        // The managed side reads a bool through this address, so the flag is first put into Mono's
        // own boolean type.
        MonoBoolean streaks = run.streaks ? 1 : 0;
        arguments[7] = &run.threshold;
        arguments[8] = &streaks;
        ASSERT_EQ("", RunManagedMethod(kFixture, "GlowADot", arguments));
        run.image = ReadTargetTopFirst(GetGfxDevice(), kSize, run.frame);
        ASSERT_FALSE(run.image.empty());
        Run("Clear");
        Run("PrepareCopy");
    }
    // Channel c at (x, y), top row first.
    auto at = [&](const GlowRun& run, int x, int y, int c) { return (int)run.image[((size_t)y * kSize + x) * 4 + c]; };
    // The pixel (20, 20) is far from the white square in the middle, so it shows what happens to
    // the grey alone.
    const int far = 20, middle = kSize / 2;
    // The grey is 0.4 x 255 = 102. It lies below the threshold 0.5 and must come through
    // unchanged, while the square stays full white.
    EXPECT_NEAR(102, at(runs[0], far, far, 0), 3);
    EXPECT_NEAR(255, at(runs[0], middle, middle, 0), 3);
    // (0.4 - 0.3) / 0.7 of glow over the grey.
    EXPECT_NEAR(102 + 36, at(runs[1], far, far, 0), 5);
    // Twelve pixels beside the square, on either side, the streak adds blue; as far above or
    // below it adds nothing.
    const int near = middle - 16 - 12, beyond = middle + 16 + 12;
    for (int x : {near, beyond})
        EXPECT_GT(at(runs[2], x, middle, 2), at(runs[0], x, middle, 2) + 8) << "column " << x;
    for (int y : {near, beyond})
        EXPECT_NEAR(at(runs[0], middle, y, 2), at(runs[2], middle, y, 2), 4) << "row " << y;
}

// 320 x 480: the same chain at 160 x 240 and 80 x 120, the across step widened by the aspect 2/3.
TEST_F(PostEffects, TheGlowOnATallImage)
{
    ExpectInOrder(Record("GlowTall"),
                  {"take T1 160x240 format 7 depth 0", "take T2 80x120 format 7 depth 0", "take T4 80x120 format 7 depth 0",
                   "set Post/Separable _Offsets (0, 0.00292969, 0, 0)", "set Post/Separable _Offsets (0.00439453, 0, 0, 0)",
                   "set Post/Separable _Offsets (0, 0.00439453, 0, 0)", "set Post/Separable _Offsets (0.0065918, 0, 0, 0)",
                   "blit T2 -> dst through Post/GlowComposite pass 1"});
}

TEST_F(PostEffects, HalfFloatAskedForOnADeviceWithoutItWorksInTheDefaultFormat)
{
    const Lines lines = Record("GlowHalfFloatOnWithoutTargets");
    // The format and the threshold are those of the plain glow, but the final composite goes
    // through pass 0 where the plain chain uses pass 1.
    ExpectInOrder(lines, {"take T1 240x160 format 7 depth 0", "set Post/Bright _Threshold (0.5, 2, 0, 0)",
                          "blit T2 -> dst through Post/GlowComposite pass 0"});
}

TEST_F(PostEffects, GhostsWithAFlareMaskGoThroughTheCompositePassThree)
{
    const Lines lines = Record("GhostsThroughTheMask");
    // The threshold 0.3 is sent with its scale 1 / 0.7 = 1.42857. The mask takes the place of the
    // composite's second picture for pass 3, so src has to be set again before the last composite.
    ExpectInOrder(lines, {"set Post/Bright _Threshold (0.3, 1.42857, 0, 0)", "set Post/Bright _AlphaMask 0",
                          "blit T2 -> T4 through Post/Bright pass -1", "set Post/GlowComposite _ColorBuffer mask",
                          "blit T4 -> T3 through Post/GlowComposite pass 3", "set Post/Flare _GhostTint1 (0.4, 0.4, 0.8, 0.75)",
                          "set Post/Flare _GhostTint4 (0.8, 0.4, 0, 0.75)", "blit T3 -> T2 through Post/Flare pass -1",
                          "set Post/GlowComposite _ColorBuffer src", "blit T2 -> dst through Post/GlowComposite pass 1"});
    // With a mask given, the step from T4 to T3 must not also be made with the vignette material.
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "blit T4 -> T3 through Post/Vignette pass -1"));
}

TEST_F(PostEffects, StreaksStretchFourTimesAndAddIntoTheGlow)
{
    int style = 1;
    void* streaks[] = {&style};
    const Lines lines = Record("Streaks", streaks);
    // T3 and T4 swap roles at every step while the stretch doubles: 3.5, 7, 14. Both closing blur
    // steps go across, none down, so the streaks stay thin. They end in T3 and are added into T2,
    // which holds the finished glow.
    ExpectInOrder(lines,
                  {"blit T4 -> T2 through Post/Separable pass -1", "set Post/Streak _SpotThreshold (0.3, 1.42857, 0, 0)",
                   "set Post/Streak _Tint (0.3, 0.3, 0.6, 0.5625)", "blit T4 -> T3 through Post/Streak pass 2",
                   "blit T3 -> T4 through Post/Streak pass 3", "set Post/Streak _Offsets (0.00195312, 0, 0, 0)",
                   "set Post/Streak _Stretch 3.5", "blit T4 -> T3 through Post/Streak pass 1", "set Post/Streak _Stretch 7",
                   "blit T3 -> T4 through Post/Streak pass 1", "set Post/Streak _Stretch 14", "blit T4 -> T3 through Post/Streak pass 1",
                   "set Post/Separable _Offsets (0.00911458, 0, 0, 0)", "blit T3 -> T4 through Post/Separable pass -1",
                   "set Post/Separable _Offsets (0.00911458, 0, 0, 0)", "blit T4 -> T3 through Post/Separable pass -1",
                   "set Post/Add _Intensity 1", "blit T3 -> T2 through Post/Add pass -1"});
    Run("Clear");
    Run("PrepareCopy");
    // Style 2 continues from the streaks in T3: they are darkened into T4 by the vignette, drawn
    // back into T3 by the flare pass and only then added to the glow.
    style = 2;
    void* both[] = {&style};
    ExpectInOrder(Record("Streaks", both), {"blit T4 -> T3 through Post/Separable pass -1", "set Post/Vignette _VignetteAmount 1",
                                            "blit T3 -> T4 through Post/Vignette pass -1", "blit T4 -> T3 through Post/Flare pass -1",
                                            "blit T3 -> T2 through Post/Add pass -1"});
}

// ---- Light shafts

TEST_F(PostEffects, ShaftsBlurTheSkyMaskOutwardsInWideningSteps)
{
    int width = 480, height = 320, resolution = 1;
    void* half[] = {&width, &height, &resolution};
    // One texel of the half size buffer is 1/240 = 0.00416667. Only the start of the batch is
    // compared; the border strips test covers the full shape.
    const std::string strips = "batch 7 of 16: (0, 0, 0.1) uv (0, 1) (0.00416667, 0, 0.1) uv (1, 1)";
    const Lines lines = Record("ShaftsAt", half);
    ASSERT_EQ(26u, lines.size()) << Joined(lines);
    EXPECT_EQ(0u, lines[10].find(strips)) << lines[10];
    // The batch is taken out by its index, so a request added ahead of it means changing the 10
    // here and in the check above as well.
    Lines rest(lines.begin(), lines.end());
    rest.erase(rest.begin() + 10);
    // T2 gets the sky mask, then its border strips, and four blurs swap between T2 and T1 and end
    // in T2, which the last pass adds to src. The radii are 2.5/768 times 1, 6, 12, 18 and 24. The
    // next radius is set after every blit, so the last one, 0.078125, is set but no blur follows
    // it.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1", "depth texture mode PostCamera 1", "take T1 240x160 format 7 depth 0",
                     "take T2 240x160 format 7 depth 0", "set Post/Shaft _BlurRadius (2.5, 2.5, 0, 0)",
                     "set Post/Shaft _LightPosition (0.5, 0.5, 0, 0.75)", "set Post/Shaft _SkyMask 0.25",
                     "blit src -> T2 through Post/Shaft pass 2", "active T2", "pass Post/Clear 0",
                     // the strips' batch
                     "set Post/Shaft _BlurRadius (0.00325521, 0.00325521, 0, 0)", "set Post/Shaft _LightPosition (0.5, 0.5, 0, 0.75)",
                     "blit T2 -> T1 through Post/Shaft pass 1", "set Post/Shaft _BlurRadius (0.0195312, 0.0195312, 0, 0)",
                     "blit T1 -> T2 through Post/Shaft pass 1", "set Post/Shaft _BlurRadius (0.0390625, 0.0390625, 0, 0)",
                     "blit T2 -> T1 through Post/Shaft pass 1", "set Post/Shaft _BlurRadius (0.0585938, 0.0585938, 0, 0)",
                     "blit T1 -> T2 through Post/Shaft pass 1", "set Post/Shaft _BlurRadius (0.078125, 0.078125, 0, 0)",
                     "set Post/Shaft _ShaftColor (1.15, 1.15, 1.15, 1.15)", "set Post/Shaft _ColorBuffer T2",
                     "blit src -> dst through Post/Shaft pass 0", "release T2", "release T1"}),
              rest);
}

// The radial blur's taps follow its radii: with the light at the centre each radius r comes
// with the matrices that draw the sample 2.5 r and 5 r of the way towards it.
TEST_F(PostEffects, TheShaftsTapMatricesDrawTheirSamplesTowardsTheLight)
{
    int width = 480, height = 320, resolution = 1;
    void* half[] = {&width, &height, &resolution};
    // Record leaves the tap matrices out of its result, so they are collected here, and the
    // ordinary lines of this chain, compared in the test above, are ignored.
    Lines taps;
    Record("ShaftsAt", half, &taps);
    ASSERT_EQ(10u, taps.size()) << Joined(taps);
    // The last radius, 2.5 x 24 / 768: 2.5 and 5 times it.
    EXPECT_EQ("set Post/Shaft _ShaftTapNear matrix (0.804688, 0, 0, 0.0976562) (0, 0.804688, 0, 0.0976562) (0, 0, 1, 0) (0, 0, 0, 1)", taps[8]);
    EXPECT_EQ("set Post/Shaft _ShaftTapFar matrix (0.609375, 0, 0, 0.195312) (0, 0.609375, 0, 0.195312) (0, 0, 1, 0) (0, 0, 0, 1)", taps[9]);
}

// The game's light shafts over a black picture with a white square at the light (the centre):
// the shafts reach out from the square's edge along the rays, where the square's own edge, as a
// copy would leave it, is black; far out the picture stays black.
TEST_F(PostEffects, TheGamesShaftsReachOutFromTheLight)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/PostEffectShaders.yaml";
    const std::string texts[2] = {FindContentShaderText(assets, "Post/Light Shafts"), FindContentShaderText(assets, "Post/Shaft Clear")};
    for (const std::string& text : texts)
        ASSERT_FALSE(text.empty());
    const int kSize = 128;
    void* arguments[] = {mono_string_new(mono_domain_get(), texts[0].c_str()), mono_string_new(mono_domain_get(), texts[1].c_str())};
    ASSERT_EQ("", RunManagedMethod(kFixture, "ShaftsFromASquare", arguments));
    const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, "shafts-square");
    ASSERT_FALSE(image.empty());
    // Red alone is read, with the top row first.
    auto red = [&](int x, int y) { return (int)image[((size_t)y * kSize + x) * 4]; };
    const int middle = kSize / 2;
    EXPECT_EQ(255, red(middle, middle));
    // The square ends 8 texels from the centre; 3 and 5 texels beyond it the shafts still shine,
    // fading outwards.
    EXPECT_GT(red(middle + 11, middle), 40);
    EXPECT_GT(red(middle, middle - 11), 40);
    EXPECT_GT(red(middle + 11, middle), red(middle + 13, middle));
    EXPECT_GT(red(middle + 13, middle), 5);
    // The expected value comes first, so this reads as red being at most 3: at 40 texels, 32
    // beyond the square, the picture must be practically black.
    EXPECT_GE(3, red(middle + 40, middle));
    EXPECT_GE(3, red(4, 4));
}

TEST_F(PostEffects, ShaftsWorkAtTheSizeTheirResolutionAsks)
{
    // Resolution 0 works at a quarter, 1 at half and 2 at the full size; the last case shows that
    // an upright image keeps its shape.
    struct Case
    {
        int width, height, resolution;
        const char* take;
    } cases[] = {{480, 320, 0, "take T1 120x80 format 7 depth 0"},
                 {480, 320, 2, "take T1 480x320 format 7 depth 0"},
                 {320, 480, 1, "take T1 160x240 format 7 depth 0"}};
    for (Case c : cases)
    {
        void* arguments[] = {&c.width, &c.height, &c.resolution};
        const Lines lines = Record("ShaftsAt", arguments);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(c.take, lines[2]) << c.resolution;
        Run("Clear");
        Run("PrepareCopy");
    }
}

TEST_F(PostEffects, ShaftRepeatsAreClampedToFour)
{
    const Lines lines = Record("ShaftRepeatsClamped");
    // Each repeat blurs there and back, two blits through pass 1, so four repeats give 8 whatever
    // larger number the scenario asks for.
    EXPECT_EQ(8, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find("through Post/Shaft pass 1") != std::string::npos; }));
}

TEST_F(PostEffects, ALightBehindTheCameraAddsNoColourAndTheSkyboxMaskIsUsed)
{
    const Lines lines = Record("ShaftLightBehind");
    // T3 holds the skybox at full size and is released as soon as the mask is made. A black shaft
    // colour does not skip the last blit, because the picture still has to reach dst. Both the
    // mask and the final blit use other passes here, 3 and 4, than the chain with the depth mask,
    // 2 and 0.
    ExpectInOrder(lines, {"take T1 240x160 format 7 depth 0", "take T2 240x160 format 7 depth 0", "take T3 480x320 format 7 depth 0",
                          "active T3", "set Post/Shaft _SkyboxTex T3", "blit src -> T2 through Post/Shaft pass 3", "release T3",
                          "set Post/Shaft _ShaftColor (0, 0, 0, 0)", "blit src -> dst through Post/Shaft pass 4"});
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "depth texture mode PostCamera 1")) << "the skybox mask needs no depth";
}

// ---- The engine's delivery

TEST_F(PostEffects, ACameraRenderHandsTheEffectItsImage)
{
    // The player's services put the effect into the camera's filter chain.
    struct PlayerServices
    {
        // The services are a global setting, so they are put in place for this one test only.
        PlayerServices() { SetScriptComponentServices(&GetPlayerScriptComponentServices()); }
        // A destructor takes them back also when the assertion below leaves the test early, and it
        // runs before TearDown clears the scenario.
        ~PlayerServices() { SetScriptComponentServices(nullptr); }
    } services;
    const Lines lines = Record("CameraRenderDeliversTheImage");
    ASSERT_EQ(5u, lines.size()) << Joined(lines);
    // The same strength as for 480 x 320 in the direct test, so the effect worked out the aspect
    // 1.5 from the image that the camera handed it.
    EXPECT_EQ("set Post/Distort _Strength (0.0117188, 0.0078125, 0.0117188, 0.0078125)", lines[0]);
    EXPECT_EQ("active target", lines[1]) << "the intermediate image drawn into the camera's target";
    EXPECT_EQ("set Post/Distort _MainTex R1", lines[2]);
    // 1024 vertices again mean the full 16 x 16 grid; the coordinates are compared in the direct
    // test and not repeated here.
    EXPECT_EQ(0u, lines[4].find("batch 7 of 1024: ")) << lines[4].substr(0, 80);
}
