// A pass's render state built from text and applied to the device over the
// recording GL: the fixed order of the state groups, fog under the render
// settings' mode, offsets, shared state objects, property references and the
// blend checks; and the property lookups with their sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/PropertyLookup.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/External/tinctor/RuntimeShaderFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

using Tinctor::Pass;
using Tinctor::PassState;

std::string OnePass(const std::string& body) { return "Shader \"S\" { SubShader { Pass { " + body + " } } }"; }

// The state group a GL call belongs to; empty for calls outside the state.
std::string GroupOf(const GLCall& call)
{
    // glEnable and glDisable serve several groups, so they are sorted by their first argument.
    // Other calls are sorted by name, the fog and material families by prefix so that their f, fv
    // and x forms count together.
    const std::string& n = call.name;
    const double cap = call.args.empty() ? 0 : call.args[0];
    if (n.compare(0, 5, "glFog") == 0 || ((n == "glEnable" || n == "glDisable") && cap == GL_FOG))
        return "fog";
    if ((n == "glEnable" || n == "glDisable") && (cap == GL_LIGHTING || cap == GL_COLOR_MATERIAL))
        return "lighting";
    if (n.compare(0, 10, "glMaterial") == 0)
        return "material";
    if (n == "glColor4f")
        return "color";
    if (n == "glColorMask" || n == "glBlendFunc" || n == "glAlphaFunc" ||
        ((n == "glEnable" || n == "glDisable") && (cap == GL_BLEND || cap == GL_ALPHA_TEST)))
        return "blend";
    if (n == "glDepthFunc" || n == "glDepthMask" || ((n == "glEnable" || n == "glDisable") && cap == GL_DEPTH_TEST))
        return "depth";
    if (n == "glCullFace" || n == "glPolygonOffset" ||
        ((n == "glEnable" || n == "glDisable") && (cap == GL_CULL_FACE || cap == GL_POLYGON_OFFSET_FILL)))
        return "raster";
    // An enable of something not listed above, a clip plane for instance, ends up here too and is
    // skipped by GroupOrder.
    return std::string();
}

std::vector<std::string> GroupOrder(const std::vector<GLCall>& calls)
{
    // Runs of one group shrink to a single entry: fog, fog, lighting becomes fog, lighting. A
    // group that comes back after another one is listed a second time, so interleaved groups show
    // up as a difference.
    std::vector<std::string> order;
    for (const GLCall& call : calls)
    {
        const std::string group = GroupOf(call);
        if (!group.empty() && (order.empty() || order.back() != group))
            order.push_back(group);
    }
    return order;
}

class PassRenderState : public TinctorRuntime
{
protected:
    void SetBuiltinVector(const char* name, float x, float y, float z, float w)
    {
        // The index of a built-in property carries more than its slot number. The mask leaves the
        // slot in the device's table of built-in values.
        FastPropertyName property(name);
        device->GetBuiltinParamValues().SetVectorParam(property.index & kFastPropertyIndexMask, Vector4f(x, y, z, w));
    }
    void Apply(Tinctor::IntShader* shader, int pass = 0)
    {
        // Goes straight to the pass by index, without choosing a subshader or render path. The
        // shader's default sheet is the property source handed in, and names it lacks are looked
        // up further along.
        Pass::ApplyRenderState(PassOf(shader, 0, pass)->GetState(), shader->GetDefaultProperties());
    }
    // The state of a parsed pass, built without the rest of the shader (so
    // passes that cannot run can still be looked at).
    void BuildState(const std::string& body, PassState& state)
    {
        const std::string text = OnePass(body);
        std::unique_ptr<Tinctor::ParserShader> parsed(Tinctor::ParseShader(text.data(), text.size(), 7, errors));
        // ASSERT macros can be used only in functions returning void, which is why the state is an
        // output argument. A failure returns from this helper and not from the calling test.
        ASSERT_TRUE(parsed);
        // BuildPassState also collects the properties the state refers to. This helper has no use
        // for that list, which PropertyReferencesAreListedOnceInStateOrder checks.
        std::vector<int> properties;
        const auto& pass = static_cast<const Tinctor::ParserPass&>(*parsed->subShaders.at(0)->passes.at(0));
        Tinctor::BuildPassState(state, pass.state, properties);
    }
};

TEST_F(PassRenderState, StateGroupsReachTheDeviceInTheirFixedOrder)
{
    // The pass says nothing about fog, so the global mode is what makes the fog group appear among
    // the calls.
    Tinctor::SetGlobalFogMode(kFogLinear);
    Tinctor::IntShader* shader = Build(OnePass("Lighting On ColorMaterial AmbientAndDiffuse Material { Diffuse (1, 0, 0, 1) } "
                                               "Color (0.5, 0.5, 0.5, 1) Blend SrcAlpha OneMinusSrcAlpha "
                                               "AlphaTest Greater 0.5 ZTest Less ZWrite Off Cull Front Offset 1, 1"));
    ASSERT_TRUE(shader);
    // Building creates device objects and may leave calls in the record. It is cleared so that the
    // calls examined are those of Apply.
    gl.Clear();
    Apply(shader);
    EXPECT_EQ(GroupOrder(gl.calls), (std::vector<std::string>{"fog", "lighting", "material", "color", "blend", "depth", "raster"}));
}

// "Fog { Split Near }" and "Fog { Split Far }" take the render settings' fog, then their part:
// the near part without fog, cut nearer than the fog's unseen depth (2 + 28 x (1/255) / 0.875 on
// this 8-bit screen, the fog's blue lying 0.875 from black), the far part with the fog, cut
// beyond; a pass silent about it lifts the cut. Without fog the near part is whole and the far
// part cut away.
TEST_F(PassRenderState, FogSplitPassesDrawTheNearPartWithoutFogAndTheFarPartWithIt)
{
    // The cut between the two parts is made with a user clip plane, so the device has to offer
    // one.
    GetGraphicsCaps().maxClipPlanes = 1;
    SetBuiltinVector("velta_FogStart", 2, 0, 0, 0);
    SetBuiltinVector("velta_FogEnd", 30, 0, 0, 0);
    SetBuiltinVector("velta_FogColor", 0.5f, 0.25f, 0.125f, 1);
    Tinctor::IntShader* shader =
        Build("Shader \"S\" { SubShader { Pass { Fog { Split Near } } Pass { Fog { Split Far } } Pass { } } }");
    ASSERT_TRUE(shader);
    EXPECT_EQ(PassOf(shader, 0, 0)->GetState().fogSplit, kFogSplitNear);
    EXPECT_EQ(PassOf(shader, 0, 1)->GetState().fogSplit, kFogSplitFar);
    EXPECT_EQ(PassOf(shader, 0, 2)->GetState().fogSplit, kFogSplitNone);
    // 28 is the fog's length, 30 - 2, and 0.875 is 1 minus the 0.125 of the fog colour's blue.
    // That gives 2 + 0.1098 / 0.875, about 2.1255.
    const double depth = 2 + 28 * (1.0 / 255) / 0.875;
    // The plane enum comes first, then the four coefficients. The lambda returns a copy, so the
    // values outlive the next gl.Clear. at(0) throws when no plane was set, so the count is
    // asserted before it is used.
    const auto plane = [&]() { return gl.Named("glClipPlanef").at(0).args; };
    const auto disabled = [&](GLenum cap) {
        const std::vector<GLCall> calls = gl.Named("glDisable");
        return std::find(calls.begin(), calls.end(), Call("glDisable", {(double)cap})) != calls.end();
    };

    Tinctor::SetGlobalFogMode(kFogLinear);
    gl.Clear();
    Apply(shader, 0);
    EXPECT_TRUE(disabled(GL_FOG));
    ASSERT_EQ(gl.Named("glClipPlanef").size(), 1u);
    const std::vector<double> nearer = plane();
    // A point survives where the plane's product with it is not negative. Eye space looks down
    // negative z, so (0, 0, 1, 2.1255) keeps z >= -2.1255, the part nearer than the cut.
    EXPECT_EQ(std::vector<double>(nearer.begin(), nearer.begin() + 4), (std::vector<double>{GL_CLIP_PLANE0, 0, 0, 1}));
    EXPECT_NEAR(nearer[4], depth, 1e-4);
    const std::vector<GLCall> enabled = gl.Named("glEnable");
    ASSERT_GE(enabled.size(), 2u);
    // The global linear mode enables fog for this pass as well, and the record also holds the
    // glDisable that takes it away for the near part. Just the first two enables are compared, as
    // other state may follow.
    EXPECT_EQ(std::vector<GLCall>(enabled.begin(), enabled.begin() + 2),
              (std::vector<GLCall>{Call("glEnable", {GL_FOG}), Call("glEnable", {GL_CLIP_PLANE0})}));

    gl.Clear();
    Apply(shader, 1);
    EXPECT_EQ(gl.Named("glFogx"), (std::vector<GLCall>{Call("glFogx", {GL_FOG_MODE, GL_LINEAR})}));
    ASSERT_EQ(gl.Named("glClipPlanef").size(), 1u);
    // The sign of z is turned round to keep what lies beyond. The distance is scaled by 255 / 256,
    // about 2.1172 against 2.1255, so the two parts overlap slightly and leave no gap between
    // them.
    EXPECT_NEAR(plane()[4], -depth * 255 / 256, 1e-4);
    EXPECT_EQ(plane()[3], -1);

    gl.Clear();
    Apply(shader, 2);
    EXPECT_TRUE(disabled(GL_CLIP_PLANE0));
    // Fog is already linear on the device from the far pass. The silent pass needs the same mode,
    // so it is not sent again, and lifting the clip plane is what changes.
    EXPECT_TRUE(gl.Named("glFogx").empty());

    Tinctor::SetGlobalFogMode(kFogDisabled);
    gl.Clear();
    Apply(shader, 0);
    EXPECT_TRUE(gl.Named("glClipPlanef").empty());
    EXPECT_TRUE(gl.Named("glEnable").empty());
    // The record was not cleared, but it was just shown to hold no clip plane, so the one found
    // next comes from the far pass.
    Apply(shader, 1);
    // With x, y and z at zero the product is -1 for any point, so this plane removes everything
    // the far pass would draw.
    EXPECT_EQ(gl.Named("glClipPlanef"), (std::vector<GLCall>{Call("glClipPlanef", {GL_CLIP_PLANE0, 0, 0, 0, -1})}));
}

TEST_F(PassRenderState, WithoutLightingOrVertexProgramTheMaterialStaysAwayAndTheColourIsSent)
{
    // Lighting is not switched on, so the material would have no effect and is not sent. The plain
    // colour is what the device gets in its place.
    Tinctor::IntShader* shader = Build(OnePass("Material { Diffuse (1, 0, 0, 1) } Color (0.25, 0.5, 0.75, 1)"));
    ASSERT_TRUE(shader);
    gl.Clear();
    Apply(shader);
    EXPECT_TRUE(gl.Named("glMaterialfv").empty());
    EXPECT_TRUE(gl.Named("glMaterialf").empty());
    EXPECT_EQ(gl.Named("glColor4f"), (std::vector<GLCall>{Call("glColor4f", {0.25, 0.5, 0.75, 1})}));
}

TEST_F(PassRenderState, APassSilentAboutFogFollowsTheGlobalModeAndModeOffDisablesIt)
{
    SetBuiltinVector("velta_FogStart", 2, 0, 0, 0);
    SetBuiltinVector("velta_FogEnd", 30, 0, 0, 0);
    SetBuiltinVector("velta_FogDensity", 0.25f, 0, 0, 0);
    SetBuiltinVector("velta_FogColor", 0.5f, 0.25f, 0.125f, 1);
    Tinctor::IntShader* shader = Build("Shader \"S\" { SubShader { Pass { } Pass { Fog { Mode Off } } } }");
    ASSERT_TRUE(shader);

    Tinctor::SetGlobalFogMode(kFogLinear);
    gl.Clear();
    Apply(shader, 0);
    // The linear mode uses start and end, but the density is sent along with them, so changing the
    // mode needs no different set of calls.
    EXPECT_EQ(gl.Named("glFogx"), (std::vector<GLCall>{Call("glFogx", {GL_FOG_MODE, GL_LINEAR})}));
    EXPECT_EQ(gl.Named("glFogf"), (std::vector<GLCall>{Call("glFogf", {GL_FOG_START, 2}), Call("glFogf", {GL_FOG_END, 30}),
                                                       Call("glFogf", {GL_FOG_DENSITY, 0.25})}));
    EXPECT_EQ(gl.Named("glFogfv"), (std::vector<GLCall>{Call("glFogfv", {GL_FOG_COLOR, 0.5, 0.25, 0.125, 1})}));

    gl.Clear();
    Apply(shader, 1);
    EXPECT_EQ(gl.Named("glDisable"), (std::vector<GLCall>{Call("glDisable", {GL_FOG})}));

    // Turns fog back on after the Mode Off pass. Calls that change nothing are not sent, so
    // without this step the disabled global mode would have nothing to switch off and no glDisable
    // would be recorded.
    Apply(shader, 0);
    // The shader is not rebuilt after this change. The global mode is read when a pass is applied
    // and not stored in its state.
    Tinctor::SetGlobalFogMode(kFogDisabled);
    gl.Clear();
    Apply(shader, 0);
    EXPECT_EQ(gl.Named("glDisable"), (std::vector<GLCall>{Call("glDisable", {GL_FOG})}));
    EXPECT_TRUE(gl.Named("glFogx").empty());
}

// Fog turns a fragment's colour toward the fog colour and leaves its alpha, before blending. A
// built-in particle pass fogs toward the colour that, blended as the pass blends, leaves what
// the scene's fog shows: an alpha-blended pass toward the scene's fog colour (a literal black
// drew far clouds black in fog), an additive one toward black (it adds nothing), a multiplying
// one toward its blend's neutral colour.
TEST_F(PassRenderState, EachBuiltInParticlePassFogsTowardTheColourItsBlendLeavesAsTheScenesFog)
{
    const double fog[4] = {0.25, 0.5, 0.75, 1};
    SetBuiltinVector("velta_FogColor", 0.25f, 0.5f, 0.75f, 1);
    Tinctor::SetGlobalFogMode(kFogLinear);
    const struct
    {
        const char* file;
        std::vector<double> colour;
    } cases[] = {
        // In an order where each colour differs from the one before: the device sends only a
        // colour that changed.
        {"Particle Alpha Blend.shader", {fog[0], fog[1], fog[2], fog[3]}},
        {"Particle Add.shader", {0, 0, 0, 0}},
        {"Particle VertexLit Blended.shader", {fog[0], fog[1], fog[2], fog[3]}},
        {"Particle AddSmooth.shader", {0, 0, 0, 0}},
        {"Particle Multiply.shader", {1, 1, 1, 1}},
        {"Particle MultiplyDouble.shader", {0.5, 0.5, 0.5, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The shaders are read from the content folder, relative to the test's source directory. A
        // file that cannot be opened gives an empty text, which the parser refuses, so the test
        // stops at the ASSERT below instead of passing unnoticed.
        std::ifstream file(std::string(VELTA_TEST_SOURCE_DIR) + "/../../../Content/Shaders/" + c.file);
        std::stringstream text;
        text << file.rdbuf();
        Tinctor::IntShader* shader = Build(text.str());
        ASSERT_TRUE(shader);
        gl.Clear();
        Apply(shader);
        // The recorded call has the enum first and the four components after it. They are values a
        // float holds exactly, such as 0.25 and 0.75, so comparing them as doubles is sound.
        std::vector<double> colour = {GL_FOG_COLOR};
        colour.insert(colour.end(), c.colour.begin(), c.colour.end());
        EXPECT_EQ(gl.Named("glFogfv"), (std::vector<GLCall>{Call("glFogfv", colour)}));
    }
}

TEST_F(PassRenderState, OffsetsBecomeTruncatedDepthBiasAndSlope)
{
    struct Case
    {
        const char* offset;
        int bias;
        float slope;
    };
    // The text gives slope first and bias second, the reverse of the fields here. The bias is cut
    // toward zero and not rounded: -1.7 becomes -1, 2.9 becomes 2 and -0.9 becomes 0. The slope
    // keeps its fraction.
    const Case cases[] = {{"Offset -1, -1.7", -1, -1.0f}, {"Offset 0, 2.9", 2, 0.0f}, {"Offset 0.5, -0.9", 0, 0.5f}};
    for (const Case& c : cases)
    {
        PassState state;
        BuildState(c.offset, state);
        ASSERT_NE(state.rasterState, nullptr) << c.offset;
        EXPECT_EQ(state.rasterState->sourceState.depthBias, c.bias) << c.offset;
        EXPECT_EQ(state.rasterState->sourceState.slopeScaledDepthBias, c.slope) << c.offset;
    }
}

TEST_F(PassRenderState, EqualDescriptionsShareOneDeviceObject)
{
    Tinctor::IntShader* shader =
        Build("Shader \"S\" { SubShader { Pass { Blend SrcAlpha One ColorMask RGB AlphaTest Greater 0.1 } "
              "Pass { Blend SrcAlpha One ColorMask RGB AlphaTest Greater 0.9 Cull Off } Pass { Blend One One } } }");
    ASSERT_TRUE(shader);
    const PassState& a = PassOf(shader, 0, 0)->GetState();
    const PassState& b = PassOf(shader, 0, 1)->GetState();
    const PassState& c = PassOf(shader, 0, 2)->GetState();
    // The pointers are compared, not the contents. The two passes differ in their alpha reference,
    // 0.1 against 0.9, and still share one blend object, so the reference must stay out of the
    // shared description.
    EXPECT_EQ(a.blendState, b.blendState);
    // The first and third passes leave depth at its defaults, which is enough to share. Cull Off
    // in the second pass is what gives it a raster object of its own.
    EXPECT_EQ(a.depthState, c.depthState);
    EXPECT_NE(a.blendState, c.blendState);
    EXPECT_NE(a.rasterState, b.rasterState);
    EXPECT_EQ(a.blendState->sourceState.renderTargetWriteMask, kColorWriteR | kColorWriteG | kColorWriteB);
}

TEST_F(PassRenderState, AnAlphaReferenceNamedNowhereIsZeroAndABuiltinColourIsReadAtEachApply)
{
    Tinctor::IntShader* shader = Build(OnePass("AlphaTest Greater [_Nowhere] Color [velta_FogColor]"));
    ASSERT_TRUE(shader);
    // The colour is set after the shader was built and changed again below without a rebuild. Both
    // values reach the device, so the reference is resolved at each Apply. The unknown name
    // resolves to 0, and the alpha test stays on.
    SetBuiltinVector("velta_FogColor", 0.25f, 0.5f, 0.75f, 1);
    gl.Clear();
    Apply(shader);
    EXPECT_EQ(gl.Named("glAlphaFunc"), (std::vector<GLCall>{Call("glAlphaFunc", {GL_GREATER, 0})}));
    EXPECT_EQ(gl.Named("glColor4f"), (std::vector<GLCall>{Call("glColor4f", {0.25, 0.5, 0.75, 1})}));

    SetBuiltinVector("velta_FogColor", 1, 0, 0, 1);
    gl.Clear();
    Apply(shader);
    EXPECT_EQ(gl.Named("glColor4f"), (std::vector<GLCall>{Call("glColor4f", {1, 0, 0, 1})}));
}

TEST_F(PassRenderState, BlendingTheDeviceCannotDrawIsRefused)
{
    struct Case
    {
        const char* blend;
        bool canRun;
    };
    // Factors of its own for alpha and a subtracting blend are both refused. An explicit BlendOp
    // Add is the same as leaving it out and is accepted.
    const Case cases[] = {{"Blend SrcAlpha OneMinusSrcAlpha", true},
                          {"Blend DstColor SrcColor", true},
                          {"Blend SrcAlpha OneMinusSrcAlpha, One One", false},
                          {"Blend SrcAlpha One BlendOp Sub", false},
                          {"Blend SrcAlpha One BlendOp Add", true}};
    for (const Case& c : cases)
    {
        PassState state;
        BuildState(c.blend, state);
        EXPECT_EQ(state.CanRunBlend(), c.canRun) << c.blend;
    }
    // Without factors in any position a source-only factor as destination fails.
    GetGraphicsCaps().hasBlendFactorsAnyPosition = false;
    PassState state;
    // As the destination factor SrcColor remains usable on such a device.
    BuildState("Blend One SrcColor", state);
    EXPECT_TRUE(state.CanRunBlend());
    PassState swapped;
    // The same two factors exchanged: SrcColor is now the source factor, a position this device
    // lacks for it, and the pass is refused.
    BuildState("Blend SrcColor One", swapped);
    EXPECT_FALSE(swapped.CanRunBlend());
}

TEST_F(PassRenderState, PropertyReferencesAreListedOnceInStateOrder)
{
    const std::string text = OnePass("Material { Shininess [_Shine] Diffuse [_Color] Ambient ([_Color], [_X], 0, 1) } "
                                     "Color [_Tint] AlphaTest Greater [_Shine] Fog { Range [_Near], 3 Color [_Tint] }");
    std::unique_ptr<Tinctor::ParserShader> parsed(Tinctor::ParseShader(text.data(), text.size(), 7, errors));
    ASSERT_TRUE(parsed);
    std::vector<int> properties;
    PassState again;
    Tinctor::BuildPassState(again, static_cast<const Tinctor::ParserPass&>(*parsed->subShaders[0]->passes[0]).state, properties);
    // The order follows the state and not the text: _Tint comes ahead of _Color although the text
    // names it later. _Shine, _Color and _Tint are each used twice and listed once. The text gives
    // no fog density, so the built-in one is referred to and listed as well.
    const std::vector<int> expected = {FastPropertyName("_Shine").index, FastPropertyName("_Tint").index,
                                       FastPropertyName("_Color").index, FastPropertyName("_X").index,
                                       FastPropertyName("_Near").index,  FastPropertyName("velta_FogDensity").index};
    EXPECT_EQ(properties, expected);
    EXPECT_EQ(again.diffuse.nameIndex, FastPropertyName("_Color").index);
    EXPECT_EQ(again.fogEnd.value, 3.0f);
    // A literal is marked by a name index of -1, so its value is used directly and adds nothing to
    // the list.
    EXPECT_EQ(again.fogEnd.nameIndex, -1);
}

TEST_F(PassRenderState, LookupsNameWhereTheyFoundTheValue)
{
    Tinctor::PropertySheet* sheet = new Tinctor::PropertySheet();
    sheet->SetFloat(FastPropertyName("_Own"), 1.5f);
    sheet->SetVector(FastPropertyName("_OwnColor"), Vector4f(1, 2, 3, 4));
    Tinctor::GetGlobalProperties()->SetFloat(FastPropertyName("_Global"), 2.5f);
    // _Own is set globally as well, with another value, so the first row below shows that the
    // sheet is asked before the globals.
    Tinctor::GetGlobalProperties()->SetFloat(FastPropertyName("_Own"), 9.0f);
    SetBuiltinVector("velta_FogDensity", 3.5f, 7, 7, 7);

    struct Case
    {
        int32_t index;
        float value;
        int source;
    };
    // The sources in order of search: 0 the sheet, 1 the globals, 2 the device's built-in values.
    // 3 means there was no name to look for and 4 that the name was found nowhere, and both give
    // 0. The built-in density is a vector, and reading it as a float gives its first component,
    // 3.5.
    const Case cases[] = {{FastPropertyName("_Own").index, 1.5f, 0},
                          {FastPropertyName("_Global").index, 2.5f, 1},
                          {FastPropertyName("velta_FogDensity").index, 3.5f, 2},
                          {-1, 0.0f, 3},
                          {FastPropertyName("_Missing").index, 0.0f, 4}};
    for (const Case& c : cases)
    {
        // Reset for each row, so a lookup that forgot to write the source could not pass with the
        // value of the row before.
        int source = -1;
        EXPECT_EQ(Tinctor::GetFloatProperty(sheet, c.index, &source), c.value) << c.index;
        EXPECT_EQ(source, c.source) << c.index;
    }
    int source = -1;
    EXPECT_EQ(Tinctor::GetVectorProperty(sheet, FastPropertyName("_OwnColor").index, &source), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(source, 0);
    EXPECT_EQ(Tinctor::GetVectorProperty(sheet, FastPropertyName("velta_FogDensity").index, &source), Vector4f(3.5f, 7, 7, 7));
    EXPECT_EQ(source, 2);
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    // A missing matrix gives the identity and not zeros, so geometry transformed by it stays where
    // it is.
    EXPECT_TRUE(CompareApproximately(Tinctor::GetMatrixProperty(sheet, FastPropertyName("_NoMatrix").index, &source), identity, 1e-6f));
    EXPECT_EQ(source, 4);
    EXPECT_EQ(Tinctor::GetTexEnvProperty(sheet, FastPropertyName("_NoTex").index, kTexDim2D, &source),
              Tinctor::GetDefaultTexEnv(kTexDim2D));
    EXPECT_EQ(source, 4);

    // A built-in texture name, and an empty property whose default is one,
    // take the device's environment once it holds a texture.
    FastPropertyName white("white");
    // The environment exists before it holds a texture. The pointer is kept because the lookups
    // below must return this very object and not a copy.
    Tinctor::TexEnv* builtin = device->GetBuiltinParamValues().GetTexEnvParam(white.index & kFastPropertyIndexMask);
    ASSERT_NE(builtin, nullptr);
    builtin->SetTexture(7, kTexDim2D, nullptr, nullptr);
    EXPECT_EQ(Tinctor::GetTexEnvProperty(sheet, white.index, kTexDimAny, &source), builtin);
    EXPECT_EQ(source, 2);
    sheet->GetOrCreateTextureProperty(FastPropertyName("_Empty")).texEnv->SetDefaultTexture(white.index);
    // _Empty is in the sheet but holds no texture, so the lookup follows its default name to the
    // built-in environment and reports source 2, not 0.
    EXPECT_EQ(Tinctor::GetTexEnvProperty(sheet, FastPropertyName("_Empty").index, kTexDim2D, &source), builtin);
    EXPECT_EQ(source, 2);
    // The built-in texture is two-dimensional and a cube is wanted here, so it is passed over and
    // the default environment for cubes is returned.
    EXPECT_EQ(Tinctor::GetTexEnvProperty(sheet, FastPropertyName("_Empty").index, kTexDimCUBE, &source),
              Tinctor::GetDefaultTexEnv(kTexDimCUBE));
    EXPECT_EQ(source, 4);
    // The environment belongs to the device and not to this test, so it is emptied again. The
    // sheet was created here and is reference-counted, so it is released and not deleted.
    builtin->SetTexture(0, kTexDimNone, nullptr, nullptr);
    sheet->Release();
}

}   // namespace
