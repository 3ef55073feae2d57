// The curve-lookup post effects and the second family of image effects inside the test's script
// runtime on a headless Mesa device (Managed/ImageEffectFixtures.cs): each scenario runs with the
// graphics request log on, and its lines are held against the chain written out here by hand.
// Textures read "src" and "dst" (the frame's two), "T<n>" (the n-th temporary taken), "R<n>" (other
// textures in order of first sight) or the label a scenario gave them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/GraphicsRequestRecorder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/Effects/EffectTestChecks.h"
#include "Tests/Game/Effects/ShadowWaterMesa.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"
#include "Tests/TestSupport/MesaTargets.h"
#include "Tests/TestSupport/ContentShaderTexts.h"

namespace
{
// The managed class whose static methods are the scenarios. Record and Run both pass this name on,
// while the calls to "PostEffectFixtures" go to a second managed class that keeps state of its own
// and so is cleared separately.
const char* const kFixture = "ImageEffectFixtures";
typedef std::vector<std::string> Lines;

// static int ImageEffectNative.Texel(int textureID, int x, int y): 0xAARRGGBB of a 32-bit texture
int32_t ImageEffectNative_Texel(int32_t id, int32_t x, int32_t y)
{
    // An id that no longer belongs to a loaded object gives null here, and an object of another
    // type is turned away before the cast below, so script code gets -1 back for both.
    Object* object = LookupObjectByInstanceID(id);
    if (object == nullptr || !object->IsDerivedFrom<Texture2D>())
        return -1;
    Texture2D* texture = static_cast<Texture2D*>(object);
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    if (texture->GetTextureFormat() != kTexFormatARGB32 || x < 0 || y < 0 || x >= width || y >= height ||
        texture->GetRawImageData() == nullptr)
        return -1;
    // Rows are packed without padding, four bytes a texel. In a texture 256 wide, texel (3, 2)
    // starts at byte (2 * 256 + 3) * 4 = 2060.
    const uint8_t* texel = texture->GetRawImageData() + ((size_t)y * width + x) * 4;
    // The bytes are put together one by one in memory order, alpha first, so the result does not
    // depend on the machine's byte order. An alpha of 128 or more sets the sign bit, and the
    // reader has to mask after shifting.
    return (int32_t)(((uint32_t)texel[0] << 24) | ((uint32_t)texel[1] << 16) | ((uint32_t)texel[2] << 8) | texel[3]);
}

// Makes the texel height negative, which is how a scenario presents an image as upside down. The
// absolute value is taken first, so a second call leaves it negative instead of turning it back.
// The width is untouched.
void ImageEffectNative_FlipTexelHeight(int32_t id)
{
    Object* object = LookupObjectByInstanceID(id);
    if (object != nullptr && object->IsDerivedFrom<Texture>())
    {
        Texture* texture = static_cast<Texture*>(object);
        texture->SetTexelSize(texture->GetTexelSizeX(), -std::fabs(texture->GetTexelSizeY()));
    }
}

// Gives script code an object's hide flags, or -1 when no object with that id is loaded.
int32_t ImageEffectNative_HideFlags(int32_t id)
{
    Object* object = LookupObjectByInstanceID(id);
    return object != nullptr ? object->GetHideFlags() : -1;
}

// Each name is the managed namespace, class and method, and has to match the script's extern
// declaration exactly. The runtime looks the function up by that text when the method is first
// called.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.ImageEffectNative::HideFlags", reinterpret_cast<const void*>(&ImageEffectNative_HideFlags));
    mono_add_internal_call("BindingTests.ImageEffectNative::Texel", reinterpret_cast<const void*>(&ImageEffectNative_Texel));
    mono_add_internal_call("BindingTests.ImageEffectNative::FlipTexelHeight",
                           reinterpret_cast<const void*>(&ImageEffectNative_FlipTexelHeight));
}
// The constructor of this static object hands the function over during static initialisation, so
// no test has to register the natives itself.
BindingTestNatives g_Natives(&RegisterNatives);

// Counts lines that contain the text anywhere. A part ending in a number also matches longer
// numbers, so "pass 1" would count "pass 11" too. Callers pick texts for which that makes no
// difference.
int Count(const Lines& lines, const std::string& part)
{
    return (int)std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Joins the parts in the order given, so that an expected log can be put together from a shared
// beginning and the lines special to one case.
Lines Concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ImageEffects : public ::testing::Test
{
protected:
    // The device has to run before any scenario does, and a failed start ends the set-up at once.
    // Both managed classes are then cleared before PrepareCopy, so that nothing an earlier test
    // kept is taken for this test's state.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(device.Start());
        // A full copy of the capabilities. TearDown writes it back, so a scenario can switch a
        // feature off without the tests after it seeing that.
        m_Caps = GetGraphicsCaps();
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
        ASSERT_EQ("", RunManagedMethod("PostEffectFixtures", "Clear"));
        ASSERT_EQ("", RunManagedMethod("PostEffectFixtures", "PrepareCopy"));
    }
    // The recorder stops first, so the clean-up's own requests are not logged. The script calls
    // are checked with EXPECT, not ASSERT, because a failure there must not skip the restoring of
    // the shared state below. The device goes last, after everything that holds its resources.
    void TearDown() override
    {
        GraphicsRequestRecorder::Stop();
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        EXPECT_EQ("", RunManagedMethod("PostEffectFixtures", "Clear"));
        ImageFilters::SetCopyMaterial(nullptr);
        GetGraphicsCaps() = m_Caps;
        // The pool's temporaries belong to this device's context: the next test's device
        // cannot draw into them.
        GetRenderBufferManager().Cleanup();
        device.Stop();
    }
    // Runs a scenario with the request log on and returns the lines. A failing scenario is
    // reported but does not stop the function, so the recorder is still stopped and the lines so
    // far can be compared. Every log made here is also checked for temporaries that are not given
    // back. Value arguments go in as addresses, strings as managed objects.
    Lines Record(const char* scenario, void** arguments = nullptr)
    {
        GraphicsRequestRecorder::Start();
        EXPECT_EQ("", RunManagedMethod(kFixture, scenario, arguments)) << scenario;
        GraphicsRequestRecorder::Stop();
        Lines lines = GraphicsRequestRecorder::TakeLines();
        ExpectEveryTemporaryReleased(lines);
        return lines;
    }
    // Runs a scenario without a log. The checks are then on the script side: a text that comes
    // back non-empty is the failure.
    void Run(const char* scenario, void** arguments = nullptr)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, scenario, arguments)) << scenario;
    }
    // Puts the script side back to its state after SetUp while the same device keeps running, so
    // that the next case starts fresh. Tests that follow one effect over several frames leave this
    // call out on purpose, because it would drop the texture or value the next frame builds on.
    void Again()
    {
        Run("Clear");
        EXPECT_EQ("", RunManagedMethod("PostEffectFixtures", "Clear"));
        EXPECT_EQ("", RunManagedMethod("PostEffectFixtures", "PrepareCopy"));
    }

    ShadowWaterDevice device;
    // The capabilities as they were when SetUp ran, put back by TearDown.
    GraphicsCaps m_Caps;
};
}   // namespace

// ---- The second family's base and its small effects

TEST_F(ImageEffects, TheAmountIsSentSquaredWhateverItsSign)
{
    // Both signs have to give the same text: 0.5 * 0.5 and -0.5 * -0.5 are both 0.25, which a
    // float holds exactly.
    for (float amount : {0.5f, -0.5f})
    {
        void* arguments[] = {&amount};
        EXPECT_EQ((Lines{"set Img/Float _AmountSquared 0.25", "blit src -> dst through Img/Float pass -1"}),
                  Record("FloatParam", arguments))
            << amount;
        Again();
    }
}

TEST_F(ImageEffects, TextureEffectsShareTheTextureNameAndThePlainOneOnlyBlits)
{
    // Three effects run in one recording. The whole log is compared, so the last one sending any
    // property at all, or the first one sending an amount, would fail.
    EXPECT_EQ((Lines{"set Img/Texture _EffectTex pattern", "blit src -> dst through Img/Texture pass -1",
                     "set Img/TextureFloat _EffectTex pattern", "set Img/TextureFloat _Amount -0.3",
                     "blit src -> dst through Img/TextureFloat pass -1", "blit src -> dst through Img/Plain pass -1"}),
              Record("TextureParams"));
}

TEST_F(ImageEffects, TheTwistSendsItsRotationAreaAndAngleAndTurnsBackOnAnUpsideDownImage)
{
    // The expected values come from a turn of 50 degrees: cos 50 = 0.642788, sin 50 = 0.766044,
    // and 50 * pi / 180 = 0.872665 radians. On an upside-down image the two sines swap their signs
    // and the angle becomes negative, while the area stays as it is.
    struct Case
    {
        // Picks one of the scenario's two twists. They differ in the log by the area's radii, 0.3
        // for 0 and 0.4 for 1.
        int which;
        bool upsideDown;
        // The log up to, but without, the grid's batch line. That line lists every corner and is
        // checked by its beginning alone.
        Lines lines;
    } cases[] = {
        {0,
         false,
         {"set Img/Twist _TwistMatrix matrix (0.642788, -0.766044, 0, 0) (0.766044, 0.642788, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)",
          "set Img/Twist _TwistArea (0.5, 0.5, 0.3, 0.3)", "set Img/Twist _TwistAngle 0.872665",
          "blit src -> dst through Img/Twist pass -1", "active dst", "set Img/Twist _MainTex src", "pass Img/Twist 0"}},
        {1,
         false,
         {"set Img/Twist _TwistMatrix matrix (0.642788, -0.766044, 0, 0) (0.766044, 0.642788, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)",
          "set Img/Twist _TwistArea (0.5, 0.5, 0.4, 0.4)", "set Img/Twist _TwistAngle 0.872665",
          "blit src -> dst through Img/Twist pass -1", "active dst", "set Img/Twist _MainTex src", "pass Img/Twist 0"}},
        // The default pivot is its own mirror: only the angle turns.
        {0,
         true,
         {"set Img/Twist _TwistMatrix matrix (0.642788, 0.766044, 0, 0) (-0.766044, 0.642788, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1)",
          "set Img/Twist _TwistArea (0.5, 0.5, 0.3, 0.3)", "set Img/Twist _TwistAngle -0.872665",
          "blit src -> dst through Img/Twist pass -1", "active dst", "set Img/Twist _MainTex src", "pass Img/Twist 0"}},
    };
    // After the blit's copy, the swirl's grid over the area: 24 x 24 cells of four corners.
    for (Case& c : cases)
    {
        void* arguments[] = {&c.which, &c.upsideDown};
        const Lines lines = Record("Twist", arguments);
        // One more line than listed, for the grid. The size has to be asserted before the last
        // line is split off, since an empty log has no last line.
        ASSERT_EQ(c.lines.size() + 1, lines.size()) << Joined(lines);
        EXPECT_EQ(c.lines, Lines(lines.begin(), lines.end() - 1)) << c.which << " " << c.upsideDown;
        // 24 * 24 cells of four corners are 2304 vertices. A result of 0 from find means the line
        // starts with this text, and the message shows just the first 80 characters because the
        // line holds all the vertices.
        EXPECT_EQ(0u, lines.back().find("batch 7 of 2304: ")) << lines.back().substr(0, 80);
        Again();
    }
    // The area's centre (0.25, 0.8) mirrored in height lies at 1 - 0.8 = 0.2. With radii of 0.3
    // the grid would run from -0.05 to 0.55 across and from -0.1 to 0.5 up. Cut off at 0, its
    // first corner is (0, 0) and its far one (0.55, 0.5), as checked below.
    const Lines pivot = Record("TwistPivot");
    ASSERT_EQ(8u, pivot.size()) << Joined(pivot);
    EXPECT_EQ("set Img/Twist _TwistArea (0.25, 0.8, 0.3, 0.3)", pivot[1]);
    // A quarter turn: 90 degrees are 1.5708 radians.
    EXPECT_EQ("set Img/Twist _TwistAngle 1.5708", pivot[2]);
    // The grid is held to the picture, on the screen's side of the mirrored pivot: the area
    // reaches past the left and bottom edges.
    EXPECT_EQ(0u, pivot.back().find("batch 7 of 2304: (0, 0, 0.1) uv (")) << pivot.back().substr(0, 80);
    EXPECT_NE(std::string::npos, pivot.back().find(" (0.55, 0.5, 0.1) uv (")) << "the top right corner";
}

TEST_F(ImageEffects, TheTrailStartsFromTheImageAndClampsItsPersistence)
{
    // The blend sent is one minus the clamped persistence: 1 is held down to 0.92, which gives
    // 0.08, and further below -1 is raised to 0, which gives 1.
    float persistence = 1.0f;
    bool soften = false;
    void* first[] = {&persistence, &soften};
    EXPECT_EQ((Lines{"copy src -> R1", "set Img/Trail _TrailTex R1", "set Img/Trail _TrailBlend 0.08",
                     "blit src -> R1 through Img/Trail pass -1", "copy R1 -> dst"}),
              Record("TrailFirstFrame", first));
    float stored = 0.92f;
    // The array holds the address of the variable, not its value, so setting it to 0 at the end of
    // the test makes the same array check for 0.
    void* check[] = {&stored};
    Run("TrailPersistence", check);
    EXPECT_EQ((Lines{"set Img/Trail _TrailTex R1", "set Img/Trail _TrailBlend 0.08", "blit src -> R1 through Img/Trail pass -1",
                     "copy R1 -> dst"}),
              Record("TrailNextFrame"))
        << "the next frame blends into the kept trail";
    // There is no Again before this, so the effect still holds the trail of the frames above.
    // Starting with a copy of the source shows that the old trail was dropped when the size
    // changed.
    Lines resized = Record("TrailResized");
    ASSERT_FALSE(resized.empty());
    EXPECT_EQ("copy src -> R1", resized[0]) << "a new trail from the new image";
    Again();

    // Softening copies the trail down to a quarter of 480 x 320 and back up before the new image
    // is blended in, so the temporary is already released when the blend runs.
    persistence = -1.0f;
    soften = true;
    EXPECT_EQ(
        (Lines{"copy src -> R1", "take T1 120x80 format 7 depth 0", "copy R1 -> T1", "copy T1 -> R1", "release T1",
               "set Img/Trail _TrailTex R1", "set Img/Trail _TrailBlend 1", "blit src -> R1 through Img/Trail pass -1", "copy R1 -> dst"}),
        Record("TrailFirstFrame", first));
    stored = 0.0f;
    Run("TrailPersistence", check);
}

// The scenario compares the materials itself in script, so there is no log to look at. Run fails
// the test with the text the scenario returns.
TEST_F(ImageEffects, ADisabledEffectDestroysItsMaterialAndTheNextUseMakesANewOne) { Run("DisabledMaterialIsMadeAgain"); }

TEST_F(ImageEffects, WithoutAShaderOrImageEffectsTheyAreOffAtStartAndSaySoNowhere)
{
    // The capture has to exist before the scenario runs, since it can only count what is reported
    // while it lives. An empty log together with no reports is what "off without a word" means
    // here.
    ScriptingReportCapture capture;
    EXPECT_EQ(Lines{}, Record("StartChecks"));
    EXPECT_EQ(0, (int)capture.reports.size());
}

// ---- Multi-pass image effects

TEST_F(ImageEffects, TheDownsampleBlurCopiesFromAWithNoPassesAndFromBAfterThree)
{
    // The part both cases share: two textures at a quarter of 480 x 320, and a first step whose
    // taps lie one unit out. Zero passes go straight from T1 to the destination.
    const Lines head = {"take T1 120x80 format 7 depth 0", "take T2 120x80 format 7 depth 0",
                        "multitap src -> T1 through Img/Taps offsets (-1, -1) (-1, 1) (1, 1) (1, -1)"};
    int passes = 0;
    void* none[] = {&passes};
    EXPECT_EQ(Concat({head, {"copy T1 -> dst", "release T1", "release T2"}}), Record("DownsampleBlur", none));
    Again();
    // The taps' distance grows by 0.6 with each pass: 0.5, 1.1, 1.7. The two textures swap roles
    // each time, so the odd third pass ends in T2 and that is the one copied out. Both are
    // released whichever was last.
    passes = 3;
    void* three[] = {&passes};
    EXPECT_EQ(Concat({head,
                      {"multitap T1 -> T2 through Img/Taps offsets (-0.5, -0.5) (-0.5, 0.5) (0.5, 0.5) (0.5, -0.5)",
                       "multitap T2 -> T1 through Img/Taps offsets (-1.1, -1.1) (-1.1, 1.1) (1.1, 1.1) (1.1, -1.1)",
                       "multitap T1 -> T2 through Img/Taps offsets (-1.7, -1.7) (-1.7, 1.7) (1.7, 1.7) (1.7, -1.7)", "copy T2 -> dst",
                       "release T1", "release T2"}}),
              Record("DownsampleBlur", three));
}

TEST_F(ImageEffects, TheDownsampleBlursMaterialIsOneForAll) { Run("DownsampleBlurSharesItsMaterial"); }

TEST_F(ImageEffects, TheColourCompositeClampsItsIntensityAndLaysTheBlurOverTheImage)
{
    // Far above the range on purpose: the composite's alpha comes out as 1 and the blur's as 1.25.
    // The blur's taps move out by 0.7 a step, 0.5, 1.2 and 1.9, and three steps end in T2, which
    // the composite then reads.
    float intensity = 20.0f;
    void* arguments[] = {&intensity};
    EXPECT_EQ((Lines{"take T1 120x80 format 7 depth 0", "take T2 120x80 format 7 depth 0", "set Img/Down _Color (1, 1, 1, 0)",
                     "blit src -> T1 through Img/Down pass -1", "set Img/Blur _Color (1, 1, 1, 1.25)",
                     "multitap T1 -> T2 through Img/Blur offsets (0.5, 0.5) (-0.5, 0.5) (0.5, -0.5) (-0.5, -0.5)",
                     "multitap T2 -> T1 through Img/Blur offsets (1.2, 1.2) (-1.2, 1.2) (1.2, -1.2) (-1.2, -1.2)",
                     "multitap T1 -> T2 through Img/Blur offsets (1.9, 1.9) (-1.9, 1.9) (1.9, -1.9) (-1.9, -1.9)", "copy src -> dst",
                     "set Img/Composite _Color (1, 1, 1, 1)", "blit T2 -> dst through Img/Composite pass -1", "release T1", "release T2"}),
              Record("ColorComposite", arguments));
    Again();
    // The arguments array still points at this variable, so the second recording gets 0.5. The
    // composite takes it unchanged as its alpha, being inside the range now.
    intensity = 0.5f;
    const Lines soft = Record("ColorComposite", arguments);
    EXPECT_EQ(1, Count(soft, "set Img/Blur _Color (1, 1, 1, 0.25)")) << Joined(soft);
    EXPECT_EQ(1, Count(soft, "set Img/Composite _Color (1, 1, 1, 0.5)")) << Joined(soft);
}

TEST_F(ImageEffects, TheColourCompositeWithoutItsDownsampleShaderSaysSoOnce)
{
    // The two counts belong together: one report has the expected text, and there is one report in
    // total, so nothing else was reported beside it.
    ScriptingReportCapture capture;
    Run("ColorCompositeWithoutDownsampleShader");
    EXPECT_EQ(1, ReportsWith(capture, Literal("compositeMissingShaderText")));
    EXPECT_EQ(1, (int)capture.reports.size());
}

namespace
{
// 480 x 320 halved down to one texel, each step from the one before, released as the next is made.
Lines AdaptationReduction()
{
    // The first step is at full size and goes through a shader of its own. The steps after it
    // share the reducing one.
    Lines lines = {"take T1 480x320 format 7 depth 0", "blit src -> T1 through Img/First pass -1"};
    // Each side is halved and rounded down, but not below 1: 15 x 10 gives 7 x 5, that gives 3 x
    // 2, and that 1 x 1. Eight sizes after T1 make the last texture T9.
    const int sizes[][2] = {{240, 160}, {120, 80}, {60, 40}, {30, 20}, {15, 10}, {7, 5}, {3, 2}, {1, 1}};
    int n = 1;
    for (const auto& size : sizes)
    {
        ++n;
        lines.push_back("take T" + std::to_string(n) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]) + " format 7 depth 0");
        lines.push_back("blit T" + std::to_string(n - 1) + " -> T" + std::to_string(n) + " through Img/Reduce pass -1");
        // Just the source of the step is released, so the one-texel T9 is still held when the list
        // ends. The caller's lines use it and release it.
        lines.push_back("release T" + std::to_string(n - 1));
    }
    return lines;
}
}   // namespace

TEST_F(ImageEffects, AdaptationReducesToOneTexelAndBlendsItIntoThePingPongPair)
{
    // No game time has passed (time scale 0): the factor clamps to 0.01.
    ScriptFrameClock clock;
    // With a time scale of 0 the clock's step still passes in real time but gives no game time.
    // The delta is asserted to be exactly 0 before the log is compared, since the factor's lower
    // limit is what this part is about.
    GetTimeManager().SetTimeScale(0.0f);
    clock.Advance(1.0 / 30.0);
    GetTimeManager().Update();
    ASSERT_EQ(0.0f, GetTimeManager().GetDeltaTime());
    EXPECT_EQ(Concat({AdaptationReduction(),
                      {"set Img/Adapt _CurrentTex T9", "set Img/Adapt _AdaptParams (0.01, 0.2, 0.6, 0)", "set Img/Adapt _AdaptBlend 0.01",
                       "set Img/Adapt _AdaptFloor 0.2", "set Img/Adapt _AdaptScale 0.6", "blit adapt0 -> adapt1 through Img/Adapt pass -1", "set Img/Compose _AdaptedTex adapt1",
                       "blit src -> dst through Img/Compose pass -1", "release T9"}}),
              Record("Adaptation"));
    // One frame at 30 a second: 1 - 0.98.
    GetTimeManager().SetTimeScale(1.0f);
    clock.Advance(1.0 / 30.0);
    GetTimeManager().Update();
    ASSERT_NEAR(1.0 / 30.0, GetTimeManager().GetDeltaTime(), 1e-4);
    // Again is left out before this recording, so the pair keeps its content and its roles turn
    // round: the frame before wrote adapt1, so this one reads adapt1 and writes adapt0.
    const Lines again = Record("AdaptationAgain");
    EXPECT_EQ(1, Count(again, "set Img/Adapt _AdaptParams (0.02, 0.2, 0.6, 0)")) << Joined(again);
    EXPECT_EQ(1, Count(again, "blit adapt1 -> adapt0 through Img/Adapt pass -1")) << "back from the second of the pair into the first";
    EXPECT_EQ(1, Count(again, "set Img/Compose _AdaptedTex adapt0")) << Joined(again);
}

// The game's adaptation follows the picture's brightness: the adapted value is the picture's
// level laid into 0.2 + 0.6 x level, and the picture is multiplied by twice its complement. A
// bright picture adapted at once (rate 1) is darkened; a dark one after it is lightened step by
// step as the adapted value comes down at rate one half.
TEST_F(ImageEffects, TheGamesAdaptationFollowsThePicturesBrightness)
{
    // The shader texts come from the game's own content file, so this test checks what the shaders
    // draw and not just the requests sent to them.
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml";
    const std::string texts[4] = {FindContentShaderText(assets, "Image/Adapt First"), FindContentShaderText(assets, "Image/Adapt Reduce"),
                                  FindContentShaderText(assets, "Image/Adapt Blend"), FindContentShaderText(assets, "Image/Adapt Compose")};
    for (const std::string& text : texts)
        ASSERT_FALSE(text.empty());
    ScriptFrameClock clock;
    GetTimeManager().SetTimeScale(1.0f);
    struct AdaptFrame
    {
        // The grey level of the flat picture, the share by which the adapted value moves towards
        // its target in this frame, and the adapted value expected afterwards.
        float level, rate, adapted;
    };
    // The target is 0.2 + 0.6 * level: 0.68 for the bright picture, 0.32 for the dark one. At rate
    // 1 the value is 0.68 at once. At one half it then goes to (0.68 + 0.32) / 2 = 0.5, then 0.41,
    // then 0.365.
    const AdaptFrame frames[4] = {{0.8f, 1.0f, 0.68f}, {0.2f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.41f}, {0.2f, 0.5f, 0.365f}};
    const int kSize = 64;
    // The frames build on each other, so there is no Again in this loop. Clearing between them
    // would lose the adapted value that the next frame starts from.
    for (int i = 0; i < 4; ++i)
    {
        clock.Advance(1.0 / 30.0);
        GetTimeManager().Update();
        float level = frames[i].level, rate = frames[i].rate;
        void* arguments[] = {mono_string_new(mono_domain_get(), texts[0].c_str()), mono_string_new(mono_domain_get(), texts[1].c_str()),
                             mono_string_new(mono_domain_get(), texts[2].c_str()), mono_string_new(mono_domain_get(), texts[3].c_str()),
                             &level, &rate};
        ASSERT_EQ("", RunManagedMethod(kFixture, "AdaptToAFlatPicture", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, nullptr);
        ASSERT_FALSE(image.empty());
        // For the first frame 0.8 * 2 * (1 - 0.68) * 255 is about 131, down from an unadapted 204.
        // The dark frames give about 51, 60 and 65, so they rise towards the steady value.
        const float want = level * 2.0f * (1.0f - frames[i].adapted) * 255.0f;
        EXPECT_NEAR(want, image[((size_t)(kSize / 2) * kSize + kSize / 2) * 4], 4) << "frame " << i;
    }
}

TEST_F(ImageEffects, AdaptationWithAnUnsupportedShaderIsOff) { Run("AdaptationWithUnsupportedShader"); }

TEST_F(ImageEffects, TheGrainFallsBackToThePrimaryMaterialWhenTheSecondaryIsUnsupported)
{
    // The secondary shader is used in just one case, when it is supported and the primary alone
    // was not asked for. The other two have to name the primary.
    struct Case
    {
        bool primaryOnly, secondarySupported;
        const char* shader;
    } cases[] = {{false, false, "Img/GrainOne"}, {false, true, "Img/GrainTwo"}, {true, true, "Img/GrainOne"}};
    for (Case& c : cases)
    {
        void* arguments[] = {&c.primaryOnly, &c.secondarySupported};
        const Lines lines = Record("NoiseGrain", arguments);
        // All nine property lines are held to this beginning, so a property sent to the material
        // that is not drawn with would fail the case.
        const std::string set = std::string("set ") + c.shader + " ";
        ASSERT_EQ(10u, lines.size()) << Joined(lines);
        EXPECT_EQ(set + "_GrainTex grain", lines[0]);
        EXPECT_EQ(set + "_OverlayTex scratch", lines[1]);
        // The placement changes from run to run, so from here on the names and the order are
        // checked but not the numbers.
        EXPECT_EQ(0u, lines[2].find(set + "_GrainPlacement (")) << lines[2];
        EXPECT_EQ(0u, lines[3].find(set + "_GrainMatrix matrix (")) << lines[3];
        EXPECT_EQ(0u, lines[4].find(set + "_OverlayPlacement (")) << lines[4];
        EXPECT_EQ(0u, lines[5].find(set + "_OverlayMatrix matrix (")) << lines[5];
        EXPECT_EQ(0u, lines[6].find(set + "_GrainStrengths (")) << lines[6];
        EXPECT_EQ(0u, lines[7].find(set + "_GrainStrength ")) << lines[7];
        EXPECT_EQ(0u, lines[8].find(set + "_OverlayStrength ")) << lines[8];
        EXPECT_EQ(std::string("blit src -> dst through ") + c.shader + " pass -1", lines[9]);
        Again();
    }
}

// The game's twist swirls a picture of a red top over a blue bottom about its centre: at 0 the top
// is red and the bottom blue; at 180 degrees over an area of 0.4 the picture near the centre turns
// past a quarter, further out less, past the area not at all, and every pixel is still one of
// the two colours (a swirl, not a turned and an unturned picture laid over each other).
TEST_F(ImageEffects, TheGamesTwistSwirlsThePictureFadingWithTheRadius)
{
    const std::string text =
        FindContentShaderText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml", "Image/Twist");
    ASSERT_FALSE(text.empty());
    const int kSize = 64;
    // The straight picture is the reference. The comparisons below hold the swirled one against it
    // and against the colours expected at single points.
    const float angles[2] = {0.0f, 180.0f};
    std::vector<uint8_t> frames[2];
    for (int run = 0; run < 2; ++run)
    {
        float angle = angles[run];
        void* arguments[] = {mono_string_new(mono_domain_get(), text.c_str()), &angle};
        ASSERT_EQ("", RunManagedMethod(kFixture, "TwistAPicture", arguments));
        frames[run] = ReadTargetTopFirst(GetGfxDevice(), kSize, run == 1 ? "twist-swirled" : "twist-straight");
        ASSERT_FALSE(frames[run].empty());
        Again();
    }
    // Red minus blue at a point, top row first.
    auto redness = [&](int run, int x, int y) {
        // Ranges from -255 for pure blue to 255 for pure red, so thresholds of 200 ask for nearly
        // pure colours.
        const uint8_t* p = &frames[run][((size_t)y * kSize + x) * 4];
        return (int)p[0] - (int)p[2];
    };
    EXPECT_GT(redness(0, 32, 8), 200);
    EXPECT_LT(redness(0, 32, 56), -200);
    EXPECT_GT(redness(0, 32, 28), 200);
    // Both points lie on the line between the colours, where filtering may mix them. They just
    // have to agree with each other in the straight picture.
    EXPECT_NEAR(redness(0, 28, 32), redness(0, 36, 32), 40);
    // Four pixels above the centre the turn passes a quarter: red becomes blue; left and right of
    // the centre part.
    EXPECT_LT(redness(1, 32, 28), -200);
    // The difference can reach 510 at most, so more than 300 needs red on one side and blue on the
    // other. That separates a real turn from a picture that merely got blurred.
    EXPECT_GT(std::abs(redness(1, 28, 32) - redness(1, 36, 32)), 300);
    // Sixteen above, half-way to the area's edge, the turn is under a quarter: still red.
    EXPECT_GT(redness(1, 32, 16), 200);
    // Past the area (25.6 pixels from the centre) nothing turns.
    for (int x : {1, 4, 59, 62})
        for (int y : {1, 4, 59, 62})
            EXPECT_NEAR(redness(0, x, y), redness(1, x, y), 12) << x << "," << y;
    // This point is 30 pixels from the centre, and the nearest of the corner points above is about
    // 38 away, so all of them lie outside the radius of 0.4 * 64 = 25.6.
    EXPECT_NEAR(redness(0, 32, 2), redness(1, 32, 2), 12);
    // Some mixing along the seam comes from filtering, so up to a twentieth of the 4096 pixels,
    // about 204, may have both red and blue above 64. Laying two whole pictures over each other
    // would mix far more than a seam.
    int mixed = 0;
    for (size_t i = 0; i < frames[1].size(); i += 4)
        if (frames[1][i] > 64 && frames[1][i + 2] > 64)
            ++mixed;
    EXPECT_LT(mixed, kSize * kSize / 20) << "pixels mixing red and blue";
}

// The game's grain at full strength over a flat picture: the grain texture's pattern shows, and it
// moves from one frame to the next (the random offsets reach the texture stage through the
// placement matrix).
TEST_F(ImageEffects, TheGamesGrainMovesBetweenFrames)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml";
    const std::string primary = FindContentShaderText(assets, "Image/Grain Multiply");
    const std::string secondary = FindContentShaderText(assets, "Image/Grain Overlay");
    ASSERT_FALSE(primary.empty());
    ASSERT_FALSE(secondary.empty());
    const int kSize = 64;
    std::vector<uint8_t> frames[2];
    // Both frames use the same strength and the same shaders, so whatever differs between the two
    // pictures comes from the grain's placement.
    for (int frame = 0; frame < 2; ++frame)
    {
        float strength = 1.0f;
        void* arguments[] = {mono_string_new(mono_domain_get(), primary.c_str()), mono_string_new(mono_domain_get(), secondary.c_str()),
                             &strength};
        ASSERT_EQ("", RunManagedMethod(kFixture, "GrainAFlatPicture", arguments));
        frames[frame] = ReadTargetTopFirst(GetGfxDevice(), kSize, frame == 0 ? "grain-frame-1" : "grain-frame-2");
        ASSERT_FALSE(frames[frame].empty());
    }
    int lowest = 255, highest = 0, moved = 0;
    for (size_t i = 0; i < frames[0].size(); i += 4)
    {
        lowest = std::min(lowest, (int)frames[0][i]);
        highest = std::max(highest, (int)frames[0][i]);
        // The bytes are widened to int before the subtraction, so the difference can be negative.
        // A change of up to 8 is left out as too small to show movement.
        if (std::abs(frames[0][i] - frames[1][i]) > 8)
            ++moved;
    }
    // The grain's texels run from a quarter to all of the grey (128), softened by the filter.
    EXPECT_LT(lowest, 64);
    EXPECT_GT(highest - lowest, 40);
    // Without the placement the two frames are the same; moved, a good part of the pixels change.
    EXPECT_GT(moved, kSize * kSize / 8);
}

// The grain's strength takes it back towards the picture: the darkest grain darkens the flat grey
// by the strength's share of what it does at full strength, and at 0 the grey stays flat.
TEST_F(ImageEffects, TheGamesGrainIsLaidByItsStrength)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml";
    const std::string primary = FindContentShaderText(assets, "Image/Grain Multiply");
    const std::string secondary = FindContentShaderText(assets, "Image/Grain Overlay");
    const int kSize = 64;
    // Full strength is measured first, and the result at a quarter is judged against that
    // measurement. Strength 0 is the check that the picture comes back flat.
    const float strengths[3] = {1.0f, 0.25f, 0.0f};
    int darkest[3] = {0, 0, 0}, brightest[3] = {0, 0, 0};
    for (int run = 0; run < 3; ++run)
    {
        float strength = strengths[run];
        void* arguments[] = {mono_string_new(mono_domain_get(), primary.c_str()), mono_string_new(mono_domain_get(), secondary.c_str()),
                             &strength};
        ASSERT_EQ("", RunManagedMethod(kFixture, "GrainAFlatPicture", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, run == 1 ? "grain-quarter-strength" : nullptr);
        ASSERT_FALSE(image.empty());
        // Starts at the top so that the first pixel lowers it. The brightest value can start from
        // the 0 it was given above.
        darkest[run] = 255;
        for (size_t i = 0; i < image.size(); i += 4)
        {
            darkest[run] = std::min(darkest[run], (int)image[i]);
            brightest[run] = std::max(brightest[run], (int)image[i]);
        }
        Again();
    }
    // The grain's texels run from a quarter to all of the grey: at full strength the darkest
    // pixel is near 32, at a quarter near 128 - 96 / 4; nothing is brighter than the grey.
    EXPECT_LT(darkest[0], 64);
    // If the darkest pixel at full strength is 32, it takes 96 off the grey, and a quarter of that
    // leaves 128 - 24 = 104. Using the measured value keeps the check independent of how much the
    // filter softens the texels.
    EXPECT_NEAR(128 - (128 - darkest[0]) * 0.25, darkest[1], 6);
    EXPECT_NEAR(128, darkest[2], 2);
    for (int run = 0; run < 3; ++run)
        EXPECT_GE(130, brightest[run]) << "strength " << strengths[run];
}

// The overlay is laid by its own strength in a pass over the grained picture: its mean
// darkens the flat grey by the strength's share of what it does at full strength, and at 0 the
// grey stays flat.
TEST_F(ImageEffects, TheGamesOverlayIsLaidByItsStrength)
{
    const std::string assets = std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml";
    const std::string primary = FindContentShaderText(assets, "Image/Grain Multiply");
    const std::string secondary = FindContentShaderText(assets, "Image/Grain Overlay");
    const int kSize = 64;
    const float strengths[3] = {1.0f, 0.5f, 0.0f};
    int darkest[3] = {0, 0, 0}, brightest[3] = {0, 0, 0};
    // The sum of the red channel first, then divided by the number of pixels. It is a double so
    // that adding up whole pictures loses nothing.
    double mean[3] = {0, 0, 0};
    for (int run = 0; run < 3; ++run)
    {
        float strength = strengths[run];
        void* arguments[] = {mono_string_new(mono_domain_get(), primary.c_str()), mono_string_new(mono_domain_get(), secondary.c_str()),
                             &strength};
        ASSERT_EQ("", RunManagedMethod(kFixture, "OverlayAFlatPicture", arguments));
        const std::vector<uint8_t> image = ReadTargetTopFirst(GetGfxDevice(), kSize, run == 1 ? "overlay-half-strength" : nullptr);
        ASSERT_FALSE(image.empty());
        darkest[run] = 255;
        for (size_t i = 0; i < image.size(); i += 4)
        {
            darkest[run] = std::min(darkest[run], (int)image[i]);
            brightest[run] = std::max(brightest[run], (int)image[i]);
            mean[run] += image[i];
        }
        // Four bytes make a pixel, so a quarter of the byte count is the number of values added.
        mean[run] /= image.size() / 4;
        Again();
    }
    EXPECT_LT(darkest[0], 64);
    // The grain's offsets move each frame, so the darkest pixel may fall between texels: the mean
    // darkening is what the strength scales.
    EXPECT_NEAR(128 - (128 - mean[0]) * 0.5, mean[1], 3);
    EXPECT_NEAR(128, darkest[2], 2);
    for (int run = 0; run < 3; ++run)
        EXPECT_GE(130, brightest[run]) << "strength " << strengths[run];
}

TEST_F(ImageEffects, TheGrainWithoutItsShadersOrTexturesIsOffWithOneLine)
{
    // The texts are fetched before any capture exists, so reading them cannot add to the counts
    // below.
    const std::string shaders = Literal("grainMissingShadersText");
    const std::string textures = Literal("grainMissingTexturesText");
    // Picks what the scenario leaves out: 0 the shaders, 1 the textures, 2 the primary shader's
    // support.
    for (int missing : {0, 1, 2})
    {
        // Made anew for each case, so its count starts from zero and belongs to that case alone.
        ScriptingReportCapture capture;
        void* arguments[] = {&missing};
        Run("NoiseGrainWithoutItsParts", arguments);
        EXPECT_EQ(missing == 0 ? 1 : 0, ReportsWith(capture, shaders)) << missing;
        EXPECT_EQ(missing == 1 ? 1 : 0, ReportsWith(capture, textures)) << missing;
        EXPECT_EQ(missing == 2 ? 0 : 1, (int)capture.reports.size()) << "an unsupported primary shader is silent";
        Again();
    }
}

TEST_F(ImageEffects, OcclusionWithoutBlurTakesNoBlurTextures)
{
    // Width 0 turns the blur off although passes are asked for. The far corner expected below is
    // 1000 * tan 30 = 577.35 up and 1.5 times that, 866.025, across. The noise scale is the 240 x
    // 160 target divided by 64, which gives 3.75 and 2.5.
    int width = 0, passes = 5;
    void* arguments[] = {&width, &passes};
    // Enabled as it is added, then again over the scenario's mode 1.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 2", "depth texture mode PostCamera 1", "depth texture mode PostCamera 3",
                     "set Img/Occlusion _NoiseTex noise", "take T1 240x160 format 7 depth 0",
                     "set Img/Occlusion _FarCorner (866.025, 577.35, 1000, 0)", "set Img/Occlusion _NoiseScale (3.75, 2.5, 0, 0)",
                     "set Img/Occlusion _OcclusionParams (0.4, 0.01, 1, 1.5)", "blit src -> T1 through Img/Occlusion pass 1",
                     "set Img/Occlusion _OcclusionTex T1", "blit src -> dst through Img/Occlusion pass 4", "release T1"}),
              Record("Occlusion", arguments));
}

TEST_F(ImageEffects, OcclusionBlursAcrossThenUpAtFullSize)
{
    // The offsets are the width in texels of the full size: 2 / 480 = 0.00416667 across, then 2 /
    // 320 = 0.00625 up. Each source is released once the next texture is drawn, before another one
    // is taken, so no more than two are held at a time.
    int width = 2, passes = 5;
    void* arguments[] = {&width, &passes};
    // The first eight lines, up to _OcclusionParams, are the same set-up as without a blur, so the
    // comparison below starts after them. With a blur, the occlusion pass draws without a source.
    const Lines lines = Record("Occlusion", arguments);
    ASSERT_GE(lines.size(), 5u) << Joined(lines);
    EXPECT_EQ((Lines{"blit none -> T1 through Img/Occlusion pass 1", "take T2 480x320 format 7 depth 0",
                     "set Img/Occlusion _TexelOffset (0.00416667, 0, 0, 0)", "set Img/Occlusion _OcclusionTex T1",
                     "blit none -> T2 through Img/Occlusion pass 3", "release T1", "take T3 480x320 format 7 depth 0",
                     "set Img/Occlusion _TexelOffset (0, 0.00625, 0, 0)", "set Img/Occlusion _OcclusionTex T2",
                     "blit src -> T3 through Img/Occlusion pass 3", "release T2", "set Img/Occlusion _OcclusionTex T3",
                     "blit src -> dst through Img/Occlusion pass 4", "release T3"}),
              Lines(lines.begin() + 8, lines.end()));
}

TEST_F(ImageEffects, OcclusionNeedsExactlyFivePassesAndDepthTargets)
{
    // One below and one above the five that are needed. The set-up lines are still there, but no
    // texture is taken and nothing is drawn.
    for (int passes : {4, 6})
    {
        int width = 2;
        void* arguments[] = {&width, &passes};
        EXPECT_EQ((Lines{"depth texture mode PostCamera 2", "depth texture mode PostCamera 1", "depth texture mode PostCamera 3",
                         "set Img/Occlusion _NoiseTex noise"}),
                  Record("Occlusion", arguments))
            << passes;
        Again();
    }
    EXPECT_EQ((Lines{"depth texture mode PostCamera 2", "depth texture mode PostCamera 2", "copy src -> dst"}),
              Record("OcclusionWithoutDepthTargets"))
        << "the picture passes unchanged";
}

// ---- Curve lookups

TEST_F(ImageEffects, TheCurveLookupBlitsThroughTheSimpleOrTheDepthMaterialAndTheSelectivePass)
{
    bool selective = false, depth = false;
    void* arguments[] = {&selective, &depth};
    // The copied picture's channels are remapped through the baked lookup after the blit.
    EXPECT_EQ((Lines{"set Post/CurveSimple _LookupRgb R1", "blit src -> dst through Post/CurveSimple pass -1", "remap dst through R1"}),
              Record("CurveTexture", arguments));
    Again();
    // The selective pass has to see the picture with its curves already applied. The blit
    // therefore goes into a temporary, that one is remapped, and just then the colour is replaced
    // on the way to the destination.
    selective = true;
    EXPECT_EQ(
        (Lines{"take T1 480x320 format 7 depth 0", "set Post/CurveSimple _LookupRgb R1", "blit src -> T1 through Post/CurveSimple pass -1",
               "remap T1 through R1", "set Post/CurveSelective _PickColor (1, 0, 0, 1)", "set Post/CurveSelective _ReplaceColor (0, 0, 1, 1)",
               "blit T1 -> dst through Post/CurveSelective pass -1", "release T1"}),
        Record("CurveTexture", arguments));
    Again();
    selective = false;
    // The depth variant binds three lookup textures, but the remap after the blit still goes
    // through the first one.
    depth = true;
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1", "set Post/CurveDepth _LookupRgb R1", "set Post/CurveDepth _LookupDepth R2",
                     "set Post/CurveDepth _LookupDepthRgb R3", "blit src -> dst through Post/CurveDepth pass -1", "remap dst through R1"}),
              Record("CurveTexture", arguments));
}

namespace
{
struct Texel
{
    // In the order in which they are unpacked from the packed value, from the highest byte to the
    // lowest.
    int a, r, g, b;
};
}   // namespace

// Every column of the three channel rows and of the depth rows holds its curve's value, clamped
// to [0, 1], as an opaque grey.
TEST_F(ImageEffects, TheCurveBakeWritesEveryColumnWithTheClampedCurve)
{
    bool selective = false, depth = false;
    void* arguments[] = {&selective, &depth};
    // Recorded just to get the lookups baked; the lines are not compared again here. Again must
    // not follow, since the loop below reads texels of the textures this scenario leaves behind.
    Record("CurveTexture", arguments);
    Run("CurveTextureLookupShapes");
    struct Row
    {
        // Which lookup texture, and which row in it.
        int lookup, row;
        // The value expected for a time from 0 to 1. Lambdas without captures turn into plain
        // function pointers, so the table needs no wrapper. Clamping shows in two of them: 3t
        // stays at 1 from column 85 on, and -1 + 2t stays at 0 up to column 127.
        double (*curve)(double);
    } rows[] = {
        {0, 0, [](double t) { return t; }},
        {0, 1, [](double t) { return std::min(1.0, 3.0 * t); }},
        {0, 2, [](double t) { return 1.0 - t; }},
        {1, 0, [](double t) { return 0.5 * t; }},
        {2, 0, [](double t) { return std::max(0.0, -1.0 + 2.0 * t); }},
        {2, 1, [](double) { return 0.5; }},
        {2, 2, [](double t) { return t; }},
    };
    for (const Row& row : rows)
    {
        int wrong = 0;
        for (int x = 0; x < 256; ++x)
        {
            // Copies that are not const, because the call takes the address of each argument.
            int lookup = row.lookup, at = x, y = row.row;
            void* where[] = {&lookup, &at, &y};
            ASSERT_EQ("", RunManagedMethod(kFixture, "CurveLookupTexel", where));
            // The scenario returns an int as a boxed object, which has to be unboxed before its
            // value can be read.
            const int value = *reinterpret_cast<int32_t*>(mono_object_unbox(LastManagedResult()));
            // An opaque texel makes the packed value negative and the shift then drags the sign
            // along. The masks cut that off.
            const Texel texel = {(value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff};
            // The columns run over 255 steps, not 256, so the first stands for time 0 and the last
            // for exactly 1.
            const double want = row.curve(x / 255.0) * 255.0;
            const bool good = texel.a == 255 && texel.r == texel.g && texel.g == texel.b && std::fabs(texel.r - want) <= 1.5;
            // The count goes up for every bad column, but just the first four are written out, so
            // that a row that is wrong throughout does not flood the output.
            if (!good && wrong++ < 4)
                ADD_FAILURE() << "lookup " << row.lookup << " row " << row.row << " column " << x << ": " << texel.a << " " << texel.r
                              << " " << texel.g << " " << texel.b << ", want grey " << want;
        }
        EXPECT_EQ(0, wrong) << "lookup " << row.lookup << " row " << row.row;
    }
}

// The game's curve shader over a grey ramp: each channel of the picture comes out through its own
// baked curve (red inverted, green three times steeper and clamped, blue bent by a middle key),
// read column by column; without curves nothing is baked and the ramp passes unchanged.
TEST_F(ImageEffects, TheGamesCurvesRemapARamp)
{
    const std::string text =
        FindContentShaderText(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/ImageEffectShaders.yaml", "Post/Curve Simple");
    ASSERT_FALSE(text.empty());
    // As wide as a lookup, so that column x of the ramp has grey level x and belongs to column x
    // of the lookup.
    const int kSize = 256;
    std::vector<uint8_t> frames[2];
    for (int run = 0; run < 2; ++run)
    {
        bool curves = run == 0;
        void* arguments[] = {mono_string_new(mono_domain_get(), text.c_str()), &curves};
        ASSERT_EQ("", RunManagedMethod(kFixture, "CurveRemapARamp", arguments));
        frames[run] = ReadTargetTopFirst(GetGfxDevice(), kSize, curves ? "curve-remapped" : "curve-unbaked");
        ASSERT_FALSE(frames[run].empty());
        if (curves)
        {
            // The picture is held against the baked texture itself, so this part finds errors in
            // the remap alone. The curves' shapes are checked at the end of the test. The texels
            // have to be read before Again clears the script side.
            int wrong = 0;
            for (int x = 0; x < kSize; ++x)
                for (int channel = 0; channel < 3; ++channel)
                {
                    int lookup = 0, at = x, row = channel;
                    void* where[] = {&lookup, &at, &row};
                    ASSERT_EQ("", RunManagedMethod(kFixture, "CurveLookupTexel", where));
                    const int texel = *reinterpret_cast<int32_t*>(mono_object_unbox(LastManagedResult()));
                    // Channel 0 shifts by 16 for red, 1 by 8 for green and 2 by 0 for blue.
                    const int want = (texel >> (16 - 8 * channel)) & 0xff;
                    const int got = frames[run][((size_t)(kSize / 2) * kSize + x) * 4 + channel];
                    if (std::abs(got - want) > 1 && wrong++ < 6)
                        ADD_FAILURE() << "column " << x << " channel " << channel << ": " << got << ", the curve gives " << want;
                }
            EXPECT_EQ(0, wrong);
        }
        Again();
    }
    // The start of the middle row, in the remapped and in the plain picture.
    const uint8_t* remapped = frames[0].data() + (size_t)(kSize / 2) * kSize * 4;
    const uint8_t* plain = frames[1].data() + (size_t)(kSize / 2) * kSize * 4;
    // 255 is 15 * 17, so the steps hit both ends of the ramp. At x = 17 the red should be 238 and
    // the green 51; from x = 85 on the green stays at 255.
    for (int x = 0; x < kSize; x += 17)
    {
        EXPECT_NEAR(x, plain[x * 4], 1) << "unbaked red at " << x;
        EXPECT_NEAR(x, plain[x * 4 + 2], 1) << "unbaked blue at " << x;
        EXPECT_NEAR(255 - x, remapped[x * 4], 2) << "inverted red at " << x;
        EXPECT_NEAR(std::min(255, 3 * x), remapped[x * 4 + 1], 2) << "steep green at " << x;
        EXPECT_EQ(255, remapped[x * 4 + 3]) << "alpha kept at " << x;
    }
    // The middle key lifts the blue's middle well above the plain ramp.
    EXPECT_GT(remapped[128 * 4 + 2] - plain[128 * 4 + 2], 60);
}

TEST_F(ImageEffects, TheCurveLookupWithoutItsCurvesOrShadersStillPassesThePicture)
{
    Run("CurveTextureWithoutDepthCurves");
    Again();
    // Nothing baked: nothing remapped.
    const Lines plain = Record("CurveTextureWithoutCurves");
    EXPECT_EQ((Lines{"set Post/CurveSimple _LookupRgb R1", "blit src -> dst through Post/CurveSimple pass -1"}), plain);
    Again();
    // Made after the two parts above, so it catches just the reports from the scenario without a
    // shader.
    ScriptingReportCapture capture;
    EXPECT_EQ(Lines{"copy src -> dst"}, Record("CurveTextureWithoutShader"));
    EXPECT_EQ(1, ReportsWith(capture, Literal("postMissingShaderText")));
}

TEST_F(ImageEffects, TheFixedToneOperatorsSendTheirExposureAndPass)
{
    // An exposure of 0 is not sent as such: mode 0 sends 0.001 and mode 4 half of that, 0.0005.
    // Mode 1 sends no exposure but a range and a curve texture.
    struct Case
    {
        int mode;
        float exposure;
        Lines lines;
    } cases[] = {
        {0, 0.0f, {"set Post/Tone _Exposure 0.001", "blit src -> dst through Post/Tone pass 6"}},
        {4, 0.0f, {"set Post/Tone _Exposure 0.0005", "blit src -> dst through Post/Tone pass 7"}},
        {2, 1.0f, {"set Post/Tone _Exposure 1", "blit src -> dst through Post/Tone pass 5"}},
        {3, 2.5f, {"set Post/Tone _Exposure 2.5", "blit src -> dst through Post/Tone pass 8"}},
        {1, 1.5f, {"set Post/Tone _RangeScale 0.5", "set Post/Tone _CurveTex R1", "blit src -> dst through Post/Tone pass 4"}},
    };
    for (Case& c : cases)
    {
        void* arguments[] = {&c.mode, &c.exposure};
        EXPECT_EQ(c.lines, Record("ToneMode", arguments)) << c.mode;
        // Has to come before Again, while the curve texture the scenario baked still exists.
        if (c.mode == 1)
            Run("ToneCurveBake");
        Again();
    }
}

namespace
{
// The adaptive frame on a square of the side: the reduction chain and the final pass.
Lines AdaptiveFrame(int side, int mode, bool first)
{
    Lines lines;
    // Just the first frame makes the texture that keeps the adapted value and makes it the target
    // once. Later frames find it there.
    if (first)
        lines = {"active R1", "active screen"};
    lines.push_back("take T1 " + std::to_string(side) + "x" + std::to_string(side) + " format 2 depth 0");
    lines.push_back("copy src -> T1");
    int n = 0;
    // Whole-number halving turns 1 into 0 and ends the loop. A side of 16 gives 8, 4, 2 and 1, so
    // n is 4 and the textures are T2 to T5; a side of 256 gives eight, up to T9. All of them are
    // taken before the first is drawn.
    for (int s = side / 2; s >= 1; s /= 2)
    {
        ++n;
        lines.push_back("take T" + std::to_string(n + 1) + " " + std::to_string(s) + "x" + std::to_string(s) + " format 2 depth 0");
    }
    lines.push_back("blit T1 -> T2 through Post/Tone pass 1");
    // Mode 6 reduces with a pass of its own and mode 5 with plain copies. Any other mode leaves
    // these steps out. With a side of 2 there is just T2 and nothing to reduce further.
    for (int i = 2; i <= n && (mode == 5 || mode == 6); ++i)
        lines.push_back(mode == 6 ? "blit T" + std::to_string(i) + " -> T" + std::to_string(i + 1) + " through Post/Tone pass 9"
                                  : "copy T" + std::to_string(i) + " -> T" + std::to_string(i + 1));
    lines.push_back("set Post/Tone _AdaptSpeed 1.5");
    lines.push_back("blit T" + std::to_string(n + 1) + " -> R1 through Post/Tone pass 2");
    lines.push_back("set Post/Tone _ToneParams (0.001, 0.001, 0.001, 4)");
    lines.push_back("set Post/Tone _AdaptedLum R1");
    if (mode == 5)
        lines.push_back("blit src -> dst through Post/Tone pass 0");
    else if (mode == 6)
        lines.push_back("blit src -> dst through Post/Tone pass 10");
    else
        lines.push_back("copy src -> dst");
    // The halved textures go back in the order they were taken, and the full square goes last.
    for (int k = 2; k <= n + 1; ++k)
        lines.push_back("release T" + std::to_string(k));
    lines.push_back("release T1");
    return lines;
}
}   // namespace

TEST_F(ImageEffects, AdaptiveToneMappingReducesThroughHalvingsToOneTexelAndKeepsTheValue)
{
    int mode = 6, size = 256;
    void* arguments[] = {&mode, &size};
    EXPECT_EQ(AdaptiveFrame(256, 6, true), Record("ToneAdaptive", arguments));
    // Follows without Again, so the effect still has its adapted texture and the two lines that
    // make it are missing from the log.
    EXPECT_EQ(AdaptiveFrame(256, 6, false), Record("ToneAdaptiveAgain")) << "the adapted texture is made once";
    Again();
    mode = 5;
    size = 16;
    EXPECT_EQ(AdaptiveFrame(16, 5, true), Record("ToneAdaptive", arguments));
    Run("ToneAdaptiveAgain");
}

TEST_F(ImageEffects, AnAdaptiveSizeBelowTwoIsUsedAsTwo)
{
    // A side of 2 has a single halving, so the chain is just T1 and a one-texel T2.
    int mode = 6, size = 1;
    void* arguments[] = {&mode, &size};
    EXPECT_EQ(AdaptiveFrame(2, 6, true), Record("ToneAdaptive", arguments));
    Run("ToneAdaptiveAgain");
}

TEST_F(ImageEffects, AnUnknownAdaptiveModeSaysSoAndPassesTheImage)
{
    const std::string error = Literal("toneModeErrorText");
    // Declared before the frames run. Two reports are expected because two frames follow, the
    // recorded one and the one played by Run, and each complains about the mode.
    ExpectReport everyFrame(error, 2);
    int mode = 7, size = 8;
    void* arguments[] = {&mode, &size};
    EXPECT_EQ(AdaptiveFrame(8, 7, true), Record("ToneAdaptive", arguments));
    Run("ToneAdaptiveAgain");
}

TEST_F(ImageEffects, ToneMappingWithoutHalfFloatTargetsIsOffAndCopies)
{
    ExpectReport warning(Literal("postNotSupportedClosingText"), 1);
    EXPECT_EQ(Lines{"copy src -> dst"}, Record("ToneWithoutHalfFloat"));
}

// ---- Focus blur (the camera clips at 1 and 101; 480 x 320, aspect 1.5; steps of 1/512)

namespace
{
// The lines in this order (others may come between).
void ExpectInOrder(const Lines& lines, const Lines& wanted)
{
    // The search goes on behind the last match, so a line wanted twice has to be there twice, and
    // in the right place. Lines are compared whole, not by part. A failure ends this helper but
    // not the test that called it.
    size_t at = 0;
    for (const std::string& want : wanted)
    {
        auto found = std::find(lines.begin() + (long)at, lines.end(), want);
        ASSERT_NE(lines.end(), found) << "missing after line " << at << ": " << want << "\n" << Joined(lines);
        at = (size_t)(found - lines.begin()) + 1;
    }
}
}   // namespace

// The same set-up and tear-down as the image effects, with a shorthand for the scenario most of
// these tests use.
class FocusEffects : public ImageEffects
{
public:
    // The parameters are local copies, so their addresses stay good until Record has returned.
    Lines Focus(int quality, float distance, int amount, bool sprites)
    {
        void* arguments[] = {&quality, &distance, &amount, &sprites};
        return Record("DepthFocus", arguments);
    }
};

// Resolution 4: medium and defocus textures at half size, the low texture at a quarter.
TEST_F(FocusEffects, DepthFocusBlursTheBackgroundAtHalfAndQuarterSize)
{
    // A spread of 1.75 steps: 1.75 / 512 = 0.00341797. The blur across is divided by the aspect,
    // 0.00341797 / 1.5 = 0.00227865, so that it reaches equally far on the screen. The inverse
    // sizes in the log are those of the target at each stage, 1/480, then 1/240, then 1/120.
    const std::string down = "set Post/Defocus _Offsets (0, 0.00341797, 0, 0)";
    const std::string across = "set Post/Defocus _Offsets (0.00227865, 0, 0, 0)";
    // Once as it is enabled, once by the frame's check.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1",
                     "depth texture mode PostCamera 1",
                     "set Post/Focus _Extrude 1.15",
                     "set Post/Focus _CurveParams (40, 40, 0.05, 0.25)",
                     "set Post/Focus _InvSize (0.00208333, 0.003125, 0, 0)",
                     "take T1 240x160 format 7 depth 0",
                     "take T2 240x160 format 7 depth 0",
                     "take T3 120x80 format 7 depth 0",
                     "blit src -> src through Post/Focus pass 3",
                     "set Post/Focus _InvSize (0.00416667, 0.00625, 0, 0)",
                     "blit src -> T1 through Post/Focus pass 6",
                     "take T4 240x160 format 7 depth 0",
                     down,
                     "blit T1 -> T4 through Post/Defocus pass 4",
                     across,
                     "blit T4 -> T1 through Post/Defocus pass 4",
                     "release T4",
                     "set Post/Focus _InvSize (0.00833333, 0.0125, 0, 0)",
                     "blit T1 -> T3 through Post/Focus pass 6",
                     "take T5 120x80 format 7 depth 0",
                     down,
                     "blit T3 -> T5 through Post/Defocus pass 0",
                     across,
                     "blit T5 -> T3 through Post/Defocus pass 0",
                     "set Post/Defocus _Offsets (0.00227865, 0.00341797, 0, 0)",
                     "blit T3 -> T5 through Post/Defocus pass 0",
                     "set Post/Defocus _Offsets (0.00227865, -0.00341797, 0, 0)",
                     "blit T5 -> T3 through Post/Defocus pass 0",
                     "release T5",
                     "set Post/Defocus _LowTap T3",
                     "set Post/Defocus _MediumTap T1",
                     "blit none -> T2 through Post/Defocus pass 3",
                     "set Post/Focus _BackgroundTap T2",
                     "set Post/Focus _MediumTap T1",
                     "blit src -> dst through Post/Focus pass 0",
                     "release T2",
                     "release T1",
                     "release T3"}),
              Focus(1, 26.0f, 2, false));
}

TEST_F(FocusEffects, BlurAmountsOneTwoAndFourGiveTwoFourAndSixBlurBlits)
{
    // The amount is not a number of passes: 3 is treated like 4 and gives six blits.
    for (auto [amount, blits] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{4, 6}, std::pair{3, 6}})
    {
        const Lines lines = Focus(1, 26.0f, amount, false);
        EXPECT_EQ(blits, Count(lines, "through Post/Defocus pass 0")) << amount;
        Again();
    }
}

// The foreground is blurred only when the focus lies beyond the near plane.
TEST_F(FocusEffects, QualityTwoBlursTheForegroundUnlessTheFocusIsAtTheNearPlane)
{
    // The camera's near plane is at 1, so the focus lies exactly on it. The foreground's work
    // texture is the one taken at full size, so finding no 480 x 320 in the log shows that this
    // branch was left out.
    const Lines near = Focus(2, 1.0f, 2, false);
    EXPECT_EQ(0, Count(near, "480x320")) << Joined(near);
    EXPECT_EQ(1, Count(near, "blit src -> dst through Post/Focus pass 0"));
    Again();
    const Lines lines = Focus(2, 26.0f, 2, false);
    ASSERT_FALSE(lines.empty());
    ExpectInOrder(lines,
                  {"take T1 480x320 format 7 depth 0", "take T2 240x160 format 7 depth 0", "blit src -> T1 through Post/Focus pass 0",
                   "blit T1 -> src through Post/Focus pass 5", "blit src -> T2 through Post/Focus pass 6", "set Post/Defocus _HighTap T2",
                   "blit T2 -> T7 through Post/Defocus pass 2", "set Post/Defocus _HighTap T2", "blit T2 -> T8 through Post/Defocus pass 1",
                   "copy T4 -> T3", "set Post/Focus _ForegroundTap T3", "blit src -> dst through Post/Focus pass 4", "release T1",
                   "release T3", "release T2", "release T4"});
}

// Sprites at downsample 2: both sprite textures 60 x 40 in format 2; the spots cleared first, the
// canvas drawn with the cached point quads and laid over the defocused image and the final one.
TEST_F(FocusEffects, SpritesSplatOnBrightSpotsThroughTheCachedQuads)
{
    // The spread expected here is 2 * 1.75 / 512 = 0.00683594. The sprite textures are half of the
    // 120 x 80 low texture.
    const Lines lines = Focus(2, 26.0f, 2, true);
    ExpectInOrder(lines,
                  {"take T1 480x320 format 7 depth 0", "take T2 240x160 format 7 depth 0", "take T3 240x160 format 7 depth 0",
                   "take T4 120x80 format 7 depth 0", "take T5 60x40 format 2 depth 0", "take T6 60x40 format 2 depth 0", "active T6",
                   "set Post/Focus _SpotThreshold (0.1, 0.55, 0.95, 0)", "blit T2 -> T6 through Post/Focus pass 11", "copy T2 -> T4",
                   // the background blur at twice the spread
                   "set Post/Defocus _Offsets (0, 0.00683594, 0, 0)", "blit none -> T3 through Post/Defocus pass 3", "active T5",
                   "set Post/Sprite _SpriteSource T6", "set Post/Sprite _MainTex sprite",
                   "set Post/Sprite _SpriteScale (0.0497396, 0.0746094, 0.5, 0.75)", "set Post/Sprite _Intensity 0.15",
                   "pass Post/Sprite 0", "blit T5 -> T3 through Post/Focus pass 8", "set Post/Focus _SpotThreshold (0.05, 0.55, 0, 0)",
                   "blit T2 -> T6 through Post/Focus pass 11", "copy T2 -> T4", "set Post/Defocus _HighTap T4",
                   "set Post/Defocus _Offsets (0, 0.00683594, 0, 0)", "blit src -> dst through Post/Focus pass 4", "active T5",
                   "blit T5 -> dst through Post/Focus pass 8"});
    // Needs the cached quads from the recording above, so nothing may clear the script side in
    // between.
    Run("DepthFocusDisabledEmptiesTheMeshes");
}

TEST_F(FocusEffects, AMissingSpriteShaderTurnsTheSpritesOffAndTheEffectRuns) { Run("DepthFocusWithoutSpriteShader"); }

TEST_F(FocusEffects, WithoutDepthTargetsTheFocusBlurIsOffAndThePicturePasses)
{
    ExpectReport warning(Literal("postNotSupportedClosingText"), 1);
    const Lines lines = Record("FocusWithoutDepthTargets");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("copy src -> dst", lines.back());
    EXPECT_EQ(0, Count(lines, "take ")) << Joined(lines);
}

TEST_F(FocusEffects, DepthBlitAtHalfSizeWorksOnAScenedCopyAndPicksItsFinalPassByQuality)
{
    // The quality and the half-size flag together choose the final pass; this first recording
    // covers 1 and 1, which is pass 12, and the table further below the other five pairs.
    int quality = 1, low = 1;
    float limit = 2.0f;
    bool near = false;
    void* arguments[] = {&quality, &low, &limit, &near};
    // The work textures in the source's format, which reads 0 for the device's default.
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1", "take T1 240x160 format 0 depth 0", "take T2 120x80 format 0 depth 0",
                     "take T3 120x80 format 0 depth 0", "set Post/Scatter _CurveParams (0, 0.3, 0, 0.09)", "set Post/Scatter _Overlap none",
                     "blit src -> src through Post/Scatter pass 0", "blit src -> T1 through Post/Scatter pass 6",
                     "blit T1 -> T3 through Post/Scatter pass 6", "blit T3 -> T1 through Post/Scatter pass 8",
                     "set Post/Scatter _ScatterOffsets (0, 0, 0, 2)", "set Post/Scatter _LowTex T1",
                     "blit src -> dst through Post/Scatter pass 12", "release T2", "release T3", "release T1"}),
              Record("DepthBlit", arguments));
    struct Case
    {
        int quality, low, pass;
    } cases[] = {{0, 1, 13}, {0, 0, 10}, {1, 0, 11}, {2, 1, 15}, {2, 0, 14}};
    for (Case c : cases)
    {
        // At the head of the loop, because the recording before the loop has already left its
        // state behind.
        Again();
        quality = c.quality;
        low = c.low;
        const Lines lines = Record("DepthBlit", arguments);
        ASSERT_FALSE(lines.empty());
        // The final blit is followed by nothing but releases: three with the scene copy, two
        // without it. That puts it fourth or third from the end.
        EXPECT_EQ("blit src -> dst through Post/Scatter pass " + std::to_string(c.pass), lines[lines.size() - (c.low ? 4 : 3)])
            << c.quality << " " << c.low << "\n"
            << Joined(lines);
        // Without the scene copy the numbering moves up by one: T1 and T2 are now the two work
        // textures, at half the source's size.
        if (c.low == 0)
        {
            EXPECT_EQ(2, Count(lines, "take ")) << "no scene texture at full size";
            EXPECT_EQ(1, Count(lines, "blit src -> T2 through Post/Scatter pass 6")) << "the downsample works on the source";
            EXPECT_EQ(1, Count(lines, "take T1 240x160 format 0")) << Joined(lines);
        }
    }
}

TEST_F(FocusEffects, ANegativeBlurLimitSpreadsThisFrameAndIsStoredAsZero)
{
    // The limit of -1 goes into the last offset as it is, just as 2 does in the test above. The
    // near blur takes a fourth texture and binds T3 as the overlap while it works; that has to be
    // unbound again before its result is laid over the source.
    int quality = 1, low = 1;
    float limit = -1.0f;
    bool near = true;
    void* arguments[] = {&quality, &low, &limit, &near};
    const Lines lines = Record("DepthBlit", arguments);
    ExpectInOrder(lines, {"take T4 120x80 format 0 depth 0", "blit src -> T3 through Post/Scatter pass 4", "set Post/Scatter _Overlap T3",
                          "set Post/Scatter _ScatterOffsets (0, -0.12375, 0, -0.12375)", "blit T3 -> T4 through Post/Scatter pass 2",
                          "set Post/Scatter _ScatterOffsets (-0.12375, 0, 0, -0.12375)", "blit T4 -> T2 through Post/Scatter pass 2",
                          "set Post/Scatter _Overlap none", "blit T2 -> src through Post/Scatter pass 7", "release T4",
                          "blit src -> src through Post/Scatter pass 3", "set Post/Scatter _ScatterOffsets (0, 0, 0, -1)",
                          "blit src -> dst through Post/Scatter pass 12"});
}

TEST_F(FocusEffects, AnUnknownSampleQualitySaysSoAndUsesPassTen)
{
    // Quality 0 at the same half size would draw pass 13, so pass 10 here shows that the unknown
    // value is not simply treated as 0.
    ScriptingReportCapture capture;
    int quality = 5, low = 1;
    float limit = 2.0f;
    bool near = false;
    void* arguments[] = {&quality, &low, &limit, &near};
    EXPECT_EQ(1, Count(Record("DepthBlit", arguments), "blit src -> dst through Post/Scatter pass 10"));
    EXPECT_EQ(1, ReportsWith(capture, Literal("depthBlitQualityText")));
}

TEST_F(FocusEffects, MultiBlitClampsItsDividerAndRepeatsAndWithNoRepeatsBlendsThePlainCopy)
{
    // The divider of 9 is held to 4, seen in the 120 x 80 textures, and -3 repeats to 0. The
    // band's centre is 31 / 101 = 0.306931 and its far end 1.65 times that, 0.506436. The offsets
    // are 1.125 / 512 up and that divided by 1.5 across.
    int divider = 9, repeats = -3;
    float distance = 31.0f;
    void* arguments[] = {&divider, &repeats, &distance};
    const std::string down = "set Post/Tilt _Offsets (0, 0.00219727, 0, 0)";
    const std::string across = "set Post/Tilt _Offsets (0.00146484, 0, 0, 0)";
    EXPECT_EQ((Lines{"depth texture mode PostCamera 1",
                     "take T1 480x320 format 7 depth 0",
                     "take T2 480x320 format 7 depth 0",
                     "take T3 120x80 format 7 depth 0",
                     "take T4 120x80 format 7 depth 0",
                     "set Post/Tilt _BandParams (0, 0.306931, 1, 0.506436)",
                     "set Post/Tilt _CircleTex T1",
                     "blit src -> T1 through Post/Tilt pass 0",
                     "copy T1 -> T3",
                     down,
                     "blit T3 -> T4 through Post/Tilt pass 3",
                     across,
                     "blit T4 -> T3 through Post/Tilt pass 3",
                     down,
                     "blit T3 -> T4 through Post/Tilt pass 3",
                     across,
                     "blit T4 -> T3 through Post/Tilt pass 3",
                     "blit T3 -> T2 through Post/Tilt pass 7",
                     "set Post/Tilt _CircleTex T2",
                     "blit src -> T1 through Post/Tilt pass 5",
                     "set Post/Tilt _CircleTex T1",
                     "copy src -> T4",
                     "set Post/Tilt _BlurredTex T4",
                     "blit src -> dst through Post/Tilt pass 1",
                     "release T1",
                     "release T2",
                     "release T3",
                     "release T4"}),
              Record("MultiBlit", arguments));
    Again();
    // Each repeat is two blits, there and back between T3 and T4, so eight blits mean that six
    // repeats were cut to four. The divider of 2 is inside the range and is used as it is.
    divider = 2;
    repeats = 6;
    const Lines lines = Record("MultiBlit", arguments);
    EXPECT_EQ(8, Count(lines, "through Post/Tilt pass 6")) << "four repeats at most";
    EXPECT_EQ(1, Count(lines, "take T3 240x160")) << Joined(lines);
}

// A focus in front of the camera: the near end of the band follows it below 0.
TEST_F(FocusEffects, MultiBlitsBandFollowsAFocusBehindTheCamera)
{
    // -10 / 101 = -0.0990099 is the centre, and 1.65 times that, -0.163366, the far end. For a
    // focus in front of the camera the near end stays at 0, as in the test above; here it takes
    // the centre's negative value.
    int divider = 2, repeats = 2;
    float distance = -10.0f;
    void* arguments[] = {&divider, &repeats, &distance};
    EXPECT_EQ(1, Count(Record("MultiBlit", arguments), "set Post/Tilt _BandParams (-0.0990099, -0.0990099, 1, -0.163366)"));
}

// Without the near blur the circle texture is cleared before the far pass draws into it.
TEST_F(FocusEffects, MultiBlitWithoutNearBlurClearsTheCircleFirst)
{
    const Lines lines = Record("MultiBlitWithoutNearBlur");
    ExpectInOrder(lines, {"set Post/Tilt _CircleTex T1", "active T1", "blit src -> T1 through Post/Tilt pass 5",
                          "set Post/Tilt _CircleTex T1", "copy src -> T4", "blit T4 -> T3 through Post/Tilt pass 6",
                          "blit T3 -> T4 through Post/Tilt pass 6", "set Post/Tilt _BlurredTex T4"});
    // Passes 0 and 7 are the near blur's first and last steps, so neither may turn up in the log.
    // The text is looked for in whole lines, so this covers the final blit as well.
    EXPECT_EQ(0, Count(lines, "pass 0")) << Joined(lines);
    EXPECT_EQ(0, Count(lines, "pass 7"));
}
