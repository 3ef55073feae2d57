// Texture units on the recording GL: binds, sampler state, anisotropy and combiners.
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"
#include "Tests/Runtime/GfxDevice/TextureStageFake.h"

namespace {
typedef std::vector<GLCall> Calls;

// Adds the fake stage services to the recording device. Being a member, they register after the
// base fixture is constructed and unregister before it is destroyed.
class TextureUnitsOnFakeGL : public GfxDeviceOnFakeGL {
protected:
  FakeTextureStageServices services;

  // Only the texture-environment calls of the last operation.
  Calls TexEnv() const {
    // Eight characters is the length of the prefix, so the integer, float and vector forms all
    // match. The log isn't cleared here: the caller must do so before the operation it wants to
    // see.
    Calls found;
    for (const GLCall &call : gl.calls)
      if (call.name.compare(0, 8, "glTexEnv") == 0)
        found.push_back(call);
    return found;
  }
  // Builds a set, applies it and deletes it at once, so whatever a second call skips is due to the
  // device's own records and not to a reused set. A failed assertion leaves only this helper, not
  // the calling test.
  void Apply(std::vector<FakeTextureStage> &stages) {
    TextureCombinersGLES *set = device->CreateTextureCombiners(
        (int)stages.size(), FakeTextureStageServices::Stages(stages), nullptr,
        false, false);
    ASSERT_NE(set, nullptr);
    device->SetTextureCombiners(set, nullptr);
    device->DeleteTextureCombiners(set);
  }
};

// Builds the expected calls for one half of a combiner in the order they must be sent: mode,
// operation, arguments, then scale. Two arguments take four calls, a source and an operand each,
// so a half comes to 2 + 4 + 1 = 7 calls.
Calls CombinerCalls(bool alpha, GLenum operation, Calls arguments,
                    float scale) {
  Calls calls = {
      Call("glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE}),
      Call("glTexEnvi",
           {GL_TEXTURE_ENV, (double)(alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB),
            (double)operation})};
  calls.insert(calls.end(), arguments.begin(), arguments.end());
  calls.push_back(Call(
      "glTexEnvf", {GL_TEXTURE_ENV,
                    (double)(alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE), scale}));
  return calls;
}
// The casts are needed because recorded arguments are doubles and a braced list refuses the
// narrowing from an enum.
GLCall Env(GLenum pname, GLenum value) {
  return Call("glTexEnvi", {GL_TEXTURE_ENV, (double)pname, (double)value});
}

TEST_F(TextureUnitsOnFakeGL, ABindIsSkippedWhileTheUnitIsEnabledWithIt) {
  // The first bind has to select the unit and enable the target as well. Later ones send only what
  // differs: nothing for texture 5 again, a lone bind for texture 6.
  device->SetTexture(1, 5, 2);
  EXPECT_EQ(gl.calls, (Calls{Call("glActiveTexture", {GL_TEXTURE1}),
                             Call("glEnable", {GL_TEXTURE_2D}),
                             Call("glBindTexture", {GL_TEXTURE_2D, 5})}));
  gl.Clear();
  device->SetTexture(1, 5, 2);
  EXPECT_TRUE(gl.calls.empty());
  device->SetTexture(1, 6, 2);
  EXPECT_EQ(gl.calls, (Calls{Call("glBindTexture", {GL_TEXTURE_2D, 6})}));
  gl.Clear();
  // Units outside the eight records change nothing.
  device->SetTexture(8, 5, 2);
  // Units 8 and -1 lie just outside the valid 0 to 7, so both ends of the range check are covered.
  device->SetTexture(-1, 5, 2);
  device->SetTextureBias(8, 2.0f);
  device->SetTextureBias(-3, 2.0f);
  const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  device->SetTextureTransform(8, 2, kTexGenObject, false, scale);
  device->SetTextureTransform(-1, 2, kTexGenSphereMap, false, scale);
  EXPECT_TRUE(gl.calls.empty());
  // The generation modes asked for on the bad units would need positions and normals, so these
  // flags show that no record was touched.
  EXPECT_FALSE(device->AnyUnitUsesPositions());
  EXPECT_FALSE(device->AnyUnitUsesNormals());
}

TEST_F(TextureUnitsOnFakeGL, DeletingATextureForgetsItOnEveryUnitThatHasIt) {
  // Raises the unit limit so that unit 3, the highest used here, lies inside it.
  GetGraphicsCaps().maxTexUnits = 4;
  device->SetTexture(3, 7, 2);
  device->SetTexture(1, 8, 2);
  gl.Clear();
  device->DeleteTexture(7);
  EXPECT_EQ(gl.calls, (Calls{Call("glDeleteTextures", {1, 7})}));
  // The record returns to values that no real texture or ordinary bias matches, while unit 1,
  // holding another texture, keeps its own.
  EXPECT_EQ(device->GetState().textures[3].texID, -1);
  EXPECT_EQ(device->GetState().textures[3].bias, 1000000.0f);
  EXPECT_EQ(device->GetState().textures[1].texID, 8);
  gl.Clear();
  // GL may hand out a deleted name again. Had the record survived, this bind of 7 would be taken
  // for a repeat and skipped, leaving the unit without a texture. All three calls are sent because
  // the enable was forgotten too.
  device->SetTexture(3, 7, 2);
  EXPECT_EQ(gl.calls, (Calls{Call("glActiveTexture", {GL_TEXTURE3}),
                             Call("glEnable", {GL_TEXTURE_2D}),
                             Call("glBindTexture", {GL_TEXTURE_2D, 7})}));
}

TEST_F(TextureUnitsOnFakeGL, SamplerStateByFilterWrapAndMipMaps) {
  struct Case {
    int filter;
    bool mips;
    GLenum mag, min;
  };
  // Without mipmaps the minifying filter equals the magnifying one, so trilinear falls back to
  // plain linear. With them, only trilinear blends between levels, while bilinear picks the
  // nearest level.
  const Case cases[] = {
      {kTexFilterTrilinear, false, GL_LINEAR, GL_LINEAR},
      {kTexFilterNearest, false, GL_NEAREST, GL_NEAREST},
      {kTexFilterBilinear, false, GL_LINEAR, GL_LINEAR},
      {kTexFilterNearest, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
      {kTexFilterBilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
      {kTexFilterTrilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
  for (const Case &c : cases) {
    gl.Clear();
    // The arguments after the wrap mode are an anisotropy of 1 and the mipmap flag. At 1 no float
    // parameter is expected, which is checked at the end of the loop.
    device->SetTextureParams(4, 2, c.filter, kTexWrapClamp, 1, c.mips, 0);
    const Calls params = gl.Named("glTexParameteri");
    EXPECT_EQ(
        params,
        (Calls{Call("glTexParameteri",
                    {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
               Call("glTexParameteri",
                    {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}),
               Call("glTexParameteri",
                    {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (double)c.mag}),
               Call("glTexParameteri",
                    {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (double)c.min})}))
        << c.filter << " " << c.mips;
    EXPECT_TRUE(gl.Named("glTexParameterf").empty());
  }
  // Bound on unit 0 first.
  EXPECT_EQ(device->GetState().textures[0].texID, 4);
  gl.Clear();
  // Wrapping in S is the first integer parameter sent, as the lists above show, so index 0 is
  // enough to tell repeat from clamp.
  device->SetTextureParams(4, 2, kTexFilterNearest, kTexWrapRepeat, 1, false,
                           0);
  EXPECT_EQ(
      gl.Named("glTexParameteri")[0],
      Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
}

TEST_F(TextureUnitsOnFakeGL, AnisotropyIsCappedAndNeedsTheExtension) {
  GetGraphicsCaps().hasAnisoFilter = true;
  GetGraphicsCaps().maxAnisoLevel = 4;
  // A request for 16 is cut to the device's 4. The later request for 2 is below the cap and goes
  // through unchanged.
  device->SetTextureParams(4, 2, kTexFilterBilinear, kTexWrapRepeat, 16, true,
                           0);
  EXPECT_EQ(gl.Named("glTexParameterf"),
            (Calls{Call("glTexParameterf",
                        {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4})}));
  gl.Clear();
  device->SetTextureParams(4, 2, kTexFilterBilinear, kTexWrapRepeat, 2, true,
                           0);
  EXPECT_EQ(gl.Named("glTexParameterf")[0].args[2], 2);
}

TEST_F(TextureUnitsOnFakeGL,
       TheBiasIsCachedPerUnitAndSentOnlyWithTheExtension) {
  // The starting value is one that no ordinary bias equals, so the first bias set on a unit always
  // counts as a change, even zero.
  EXPECT_EQ(device->GetState().textures[1].bias, 1000000.0f);
  device->SetTextureBias(1, -0.5f);
  // Without the extension the bias is recorded but no call is made.
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(device->GetState().textures[1].bias, -0.5f);

  GetGraphicsCaps().hasMipLevelBias = true;
  // The comparison looks only at the recorded value, so -0.5 counts as unchanged although the
  // extension has been switched on since.
  device->SetTextureBias(1, -0.5f);
  EXPECT_TRUE(gl.calls.empty());
  device->SetTextureBias(1, 0.25f);
  // Unit 0 has a record of its own, so the same 0.25 is sent a second time.
  device->SetTextureBias(0, 0.25f);
  EXPECT_EQ(gl.calls,
            (Calls{Call("glTexEnvf", {GL_TEXTURE_FILTER_CONTROL_EXT,
                                      GL_TEXTURE_LOD_BIAS_EXT, 0.25}),
                   Call("glTexEnvf", {GL_TEXTURE_FILTER_CONTROL_EXT,
                                      GL_TEXTURE_LOD_BIAS_EXT, 0.25})}));
}

TEST_F(TextureUnitsOnFakeGL, EachCombinerFormBecomesItsTexEnvCalls) {
  // The source numbers used below are 0 for the previous stage, 1 for the texture, 2 for the
  // constant and 3 for the primary colour.
  const uint32_t texColor = CombinerArg(1, 0), prevColor = CombinerArg(0, 0);
  struct Case {
    const char *name;
    uint32_t color, alpha;
    Calls expected;
  };
  // Each case gives the two words and the calls they must produce, colour half first. The lambdas
  // run at once, only to join the two halves into one list.
  const Case cases[] = {
      {"replace texture", CombinerWord(0, texColor, prevColor),
       CombinerWord(0, texColor, prevColor),
       [] {
         // Both arguments are set up although replacing reads only the first: the argument calls
         // don't depend on the operation.
         Calls c = CombinerCalls(false, GL_REPLACE,
                                 {Env(GL_SRC0_RGB, GL_TEXTURE),
                                  Env(GL_OPERAND0_RGB, GL_SRC_COLOR),
                                  Env(GL_SRC1_RGB, GL_PREVIOUS),
                                  Env(GL_OPERAND1_RGB, GL_SRC_COLOR)},
                                 1);
         Calls a = CombinerCalls(true, GL_REPLACE,
                                 {Env(GL_SRC0_ALPHA, GL_TEXTURE),
                                  Env(GL_OPERAND0_ALPHA, GL_SRC_ALPHA),
                                  Env(GL_SRC1_ALPHA, GL_PREVIOUS),
                                  Env(GL_OPERAND1_ALPHA, GL_SRC_ALPHA)},
                                 1);
         c.insert(c.end(), a.begin(), a.end());
         return c;
       }()},
      {"modulate by primary, doubled; alpha one minus",
       CombinerWord(1, texColor, CombinerArg(3, 2), 2),
       CombinerWord(1, CombinerArg(1, 2), CombinerArg(2, 3), 4),
       [] {
         // The second colour argument is 3 | (2 << 2) = 11, so source 3 gives the primary colour
         // and operand 2 its complement. The scale of 2 is sent last.
         Calls c = CombinerCalls(false, GL_MODULATE,
                                 {Env(GL_SRC0_RGB, GL_TEXTURE),
                                  Env(GL_OPERAND0_RGB, GL_SRC_COLOR),
                                  Env(GL_SRC1_RGB, GL_PRIMARY_COLOR),
                                  Env(GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR)},
                                 2);
         // The alpha half can't read colours, so operands 2 and 3 both become one minus alpha
         // here, while in the colour half operand 2 means one minus colour.
         Calls a =
             CombinerCalls(true, GL_MODULATE,
                           {Env(GL_SRC0_ALPHA, GL_TEXTURE),
                            Env(GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                            Env(GL_SRC1_ALPHA, GL_CONSTANT),
                            Env(GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA)},
                           4);
         c.insert(c.end(), a.begin(), a.end());
         return c;
       }()},
      {"lerp by constant alpha", 0x01018200u,
       CombinerWord(2, texColor, prevColor),
       [] {
         // The word splits into scale 1, first argument 1 (the texture), operation 0x82 and second
         // argument 0 (the previous stage). The high bit of the operation asks for a third
         // argument and its low bits, 2, name the constant as source, whose alpha is the blend
         // weight.
         Calls c = CombinerCalls(
             false, GL_INTERPOLATE,
             {Env(GL_SRC0_RGB, GL_TEXTURE), Env(GL_OPERAND0_RGB, GL_SRC_COLOR),
              Env(GL_SRC1_RGB, GL_PREVIOUS), Env(GL_OPERAND1_RGB, GL_SRC_COLOR),
              Env(GL_SRC2_RGB, GL_CONSTANT),
              Env(GL_OPERAND2_RGB, GL_SRC_ALPHA)},
             1);
         // The alpha word has its own operation, 2, which adds, so the two halves needn't use the
         // same form.
         Calls a = CombinerCalls(true, GL_ADD,
                                 {Env(GL_SRC0_ALPHA, GL_TEXTURE),
                                  Env(GL_OPERAND0_ALPHA, GL_SRC_ALPHA),
                                  Env(GL_SRC1_ALPHA, GL_PREVIOUS),
                                  Env(GL_OPERAND1_ALPHA, GL_SRC_ALPHA)},
                                 1);
         c.insert(c.end(), a.begin(), a.end());
         return c;
       }()},
      {"dot3 leaves alpha alone", CombinerWord(6, texColor, prevColor, 4),
       CombinerWord(0, texColor, prevColor),
       CombinerCalls(
           false, GL_DOT3_RGB,
           {Env(GL_SRC0_RGB, GL_TEXTURE), Env(GL_OPERAND0_RGB, GL_SRC_COLOR),
            Env(GL_SRC1_RGB, GL_PREVIOUS), Env(GL_OPERAND1_RGB, GL_SRC_COLOR)},
           4)}};
  for (const Case &c : cases) {
    // The cases share some words, such as the alpha word of the first and the last. Without this
    // reset those would match the records left by the previous case and their calls would be
    // missing.
    device->InvalidateState();
    gl.Clear();
    std::vector<FakeTextureStage> stages(1);
    stages[0].color = c.color;
    stages[0].alpha = c.alpha;
    stages[0].texture = 3;
    Apply(stages);
    EXPECT_EQ(TexEnv(), c.expected) << c.name;
    // The alpha word is recorded even in the dot3 case, where no alpha call was made.
    EXPECT_EQ(device->GetState().textures[0].alpha, (int32_t)c.alpha) << c.name;
    // The same words again: nothing.
    gl.Clear();
    // This goes through a newly built set, so the calls are saved by comparing the words recorded
    // for the unit. Only environment calls are checked here.
    Apply(stages);
    EXPECT_TRUE(TexEnv().empty()) << c.name;
  }
}

TEST_F(TextureUnitsOnFakeGL, EveryOperationIndexHasItsCombineMode) {
  // The position in this list is the operation number in the word. Interpolation at 5 is the
  // two-argument form, apart from the three-argument one marked by the high bit.
  const GLenum modes[8] = {GL_REPLACE,    GL_MODULATE, GL_ADD,
                           GL_ADD_SIGNED, GL_SUBTRACT, GL_INTERPOLATE,
                           GL_DOT3_RGB,   GL_DOT3_RGBA};
  for (uint32_t op = 0; op < 8; ++op) {
    device->InvalidateState();
    gl.Clear();
    std::vector<FakeTextureStage> stages(1);
    // Both halves carry the same word, so for operations 6 and 7 a missing alpha half can only
    // come from the operation itself.
    stages[0].color = stages[0].alpha = CombinerWord(op, CombinerArg(1, 0), 0);
    Apply(stages);
    const Calls env = TexEnv();
    ASSERT_GE(env.size(), 2u);
    // Entry 0 switches the unit to combine mode, so the operation is at index 1.
    EXPECT_EQ(env[1], Env(GL_COMBINE_RGB, modes[op])) << op;
    // Dot3 results fill alpha too: no alpha set-up.
    EXPECT_EQ(env.size(), op >= 6 ? 7u : 14u) << op;
  }
}

TEST_F(TextureUnitsOnFakeGL, ConstantColourAndUnitsBeyondTheSetSwitchedOff) {
  // Unit 1 gets a texture and a generation mode that needs positions, so that its switching off
  // has something to undo.
  device->SetTexture(1, 9, 2);
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device->SetTextureTransform(1, 2, kTexGenEyeLinear, true, m);
  EXPECT_TRUE(device->AnyUnitUsesPositions());
  gl.Clear();
  std::vector<FakeTextureStage> stages(1);
  // Source 2 is the constant, so the word is 0x01020000 and the stage shows its own colour.
  stages[0].color = stages[0].alpha = CombinerWord(0, CombinerArg(2, 0), 0);
  stages[0].texture = 3;
  stages[0].hasConstant = true;
  stages[0].constant[0] = 0.25f;
  stages[0].constant[3] = 1.0f;
  Apply(stages);
  EXPECT_EQ(gl.Named("glTexEnvfv"),
            (Calls{Call("glTexEnvfv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR,
                                       0.25, 0, 0, 1})}));
  // Units beyond the set are dealt with last, so the end of the log shows the switching off and
  // the return to unit 0 as the active one.
  const Calls tail(gl.calls.end() - 3, gl.calls.end());
  EXPECT_EQ(tail, (Calls{Call("glActiveTexture", {GL_TEXTURE1}),
                         Call("glDisable", {GL_TEXTURE_2D}),
                         Call("glActiveTexture", {GL_TEXTURE0})}));
  // A unit that is switched off no longer asks for positions, although nobody reset its generation
  // mode by hand.
  EXPECT_FALSE(device->AnyUnitUsesPositions());
  EXPECT_EQ(device->GetState().textures[1].textureEnabled, 0);
}

TEST_F(TextureUnitsOnFakeGL, StagesThatCannotRunGiveNoCombinerSet) {
  // A stage with default values runs on its own, as the caching test shows, so these three are
  // refused for their number.
  std::vector<FakeTextureStage> three(3);
  EXPECT_EQ(
      device->CreateTextureCombiners(3, FakeTextureStageServices::Stages(three),
                                     nullptr, false, false),
      nullptr);
  struct Case {
    const char *name;
    uint32_t operation;
    int dimension;
    bool runs;
  };
  // Here the operation byte is varied on its own. With the high bit set, bits 5 and 6 give the
  // kind: 0x82 is kind 0 and runs, while 0xA0 and 0xE0 are kinds 1 and 3 and are refused.
  const Case cases[] = {{"interpolate", 0x82, 2, true},
                        {"three-argument kind 1", 0x80 | (1 << 5), 2, false},
                        {"three-argument kind 3", 0x80 | (3 << 5), 2, false},
                        {"cube map", 0x01, 4, false},
                        {"3D", 0x01, 3, false},
                        {"modulate", 0x01, 2, true}};
  for (const Case &c : cases) {
    std::vector<FakeTextureStage> stages(2);
    // Only the second stage varies and the first can always run, so one unusable stage is enough
    // to refuse the whole set.
    stages[1].color = CombinerWord(c.operation, 1, 0);
    stages[1].dimension = c.dimension;
    TextureCombinersGLES *set = device->CreateTextureCombiners(
        2, FakeTextureStageServices::Stages(stages), nullptr, false, false);
    EXPECT_EQ(set != nullptr, c.runs) << c.name;
    if (set != nullptr) {
      EXPECT_EQ(set->count, 2);
      device->DeleteTextureCombiners(set);
      // Deleting takes the pointer by reference and clears it, so the count has to be read before.
      EXPECT_EQ(set, nullptr);
    }
  }
  // A negative count, and a positive count without stages, are answered with null. A count of zero
  // without stages is used further down as a set that switches units off.
  EXPECT_EQ(device->CreateTextureCombiners(-1, nullptr, nullptr, false, false),
            nullptr);
  EXPECT_EQ(device->CreateTextureCombiners(1, nullptr, nullptr, false, false),
            nullptr);
}

TEST_F(TextureUnitsOnFakeGL, ARepeatedSetIsSkippedOnlyWhileStageCachingIsOn) {
  std::vector<FakeTextureStage> stages(1);
  stages[0].texture = 3;
  TextureCombinersGLES *set = device->CreateTextureCombiners(
      1, FakeTextureStageServices::Stages(stages), nullptr, false, false);
  device->SetTextureCombiners(set, nullptr);
  // Something else binds on unit 0 behind the set's back.
  device->SetTexture(0, 11, 2);
  gl.Clear();
  device->SetTextureCombiners(set, nullptr);
  EXPECT_EQ(gl.Named("glBindTexture"),
            (Calls{Call("glBindTexture", {GL_TEXTURE_2D, 3})}));

  // Switching caching on keeps the memory of the last set: the one applied just before already
  // counts as current below.
  device->SetTextureStageCaching(true);
  device->SetTexture(0, 11, 2);
  gl.Clear();
  device->SetTextureCombiners(set, nullptr);
  // The set is skipped whole, so unit 0 still has 11 bound. Code that binds directly while caching
  // is on must invalidate the stage cache, as the next step does.
  EXPECT_TRUE(gl.calls.empty());
  device->InvalidateTextureStageCache();
  device->SetTextureCombiners(set, nullptr);
  EXPECT_EQ(gl.Named("glBindTexture").size(), 1u);
  device->DeleteTextureCombiners(set);
}

TEST_F(TextureUnitsOnFakeGL, LeftOutUnitsAreSwitchedOffUntilTheStagesAreSetAgain) {
  // Two stages generating coordinates from positions; the second left out for a draw is switched
  // off (its coordinates no longer generated), the first stays. The same set again, even with
  // stage caching on, switches it back on with its texture. Units already off, or beyond the
  // device's, see no calls.
  std::vector<FakeTextureStage> stages(2);
  stages[0].texture = 3;
  stages[1].texture = 4;
  TextureCombinersGLES *set = device->CreateTextureCombiners(
      2, FakeTextureStageServices::Stages(stages), nullptr, false, false);
  ASSERT_NE(set, nullptr);
  device->SetTextureCombiners(set, nullptr);
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The transforms come after the set because applying a stage resets its unit to no generation.
  for (int i = 0; i < 2; ++i)
    device->SetTextureTransform(i, 2, kTexGenObject, true, m);
  device->SetTextureStageCaching(true);
  gl.Clear();
  // The argument is a mask with one bit for each unit, so 1 << 1 means unit 1 alone.
  device->DisableTextureUnits(1u << 1);
  EXPECT_EQ(gl.calls, (Calls{Call("glActiveTexture", {GL_TEXTURE1}),
                             Call("glDisable", {GL_TEXTURE_2D}),
                             Call("glActiveTexture", {GL_TEXTURE0})}));
  EXPECT_EQ(device->GetState().textures[0].textureEnabled, 1);
  EXPECT_EQ(device->GetState().textures[1].textureEnabled, 0);
  // This is a mask by unit as well. Both units generated from positions, which made it 3, and
  // dropping unit 1 leaves 1.
  EXPECT_EQ(device->GetState().positionTexGen, 1u);
  gl.Clear();
  device->DisableTextureUnits((1u << 1) | (1u << 5));
  EXPECT_TRUE(gl.calls.empty());

  // Leaving a unit out has to forget the cached set, or caching would skip this call and the
  // second stage would stay off.
  device->SetTextureCombiners(set, nullptr);
  // A single enable and a single bind: unit 0 still has texture 3 and needs neither.
  EXPECT_EQ(gl.Named("glEnable"), (Calls{Call("glEnable", {GL_TEXTURE_2D})}));
  EXPECT_EQ(gl.Named("glBindTexture"),
            (Calls{Call("glBindTexture", {GL_TEXTURE_2D, 4})}));
  EXPECT_EQ(device->GetState().textures[1].textureEnabled, 1);
  EXPECT_EQ(device->GetState().textures[1].texID, 4);
  // Set again unchanged, the cache skips it as before.
  gl.Clear();
  device->SetTextureCombiners(set, nullptr);
  EXPECT_TRUE(gl.calls.empty());
  device->DeleteTextureCombiners(set);
}

// ---- Texture matrices ----

Matrix4x4f Translate(float x, float y, float z) {
  Matrix4x4f m;
  m.SetTranslate(Vector3f(x, y, z));
  return m;
}
// Widens the sixteen floats to the doubles the call log compares.
std::vector<double> Elements(const Matrix4x4f &m) {
  return std::vector<double>(m.GetPtr(), m.GetPtr() + 16);
}

TEST_F(TextureUnitsOnFakeGL, EyeLinearLoadsViewTimesWorldOnEveryDraw) {
  device->SetViewMatrix(Translate(0, 0, -5).GetPtr());
  device->SetWorldMatrix(Translate(1, 2, 0).GetPtr());
  device->SetTexture(1, 4, 2);
  // The identity flag is set and the matrix null: for eye-linear the matrix to load comes from the
  // view and world matrices.
  device->SetTextureTransform(1, 2, kTexGenEyeLinear, true, nullptr);
  gl.Clear();
  device->ApplyTextureMatrices();
  // The two translations add up: (0, 0, -5) and (1, 2, 0) give (1, 2, -5). The matrix mode goes
  // back to modelview so that later matrix calls reach the right stack.
  const Calls once = {Call("glMatrixMode", {GL_TEXTURE}),
                      Call("glLoadMatrixf", Elements(Translate(1, 2, -5))),
                      Call("glMatrixMode", {GL_MODELVIEW})};
  EXPECT_EQ(gl.calls, once);
  gl.Clear();
  // Nothing has changed, but the matrix is loaded again, since this mode isn't remembered between
  // draws.
  device->ApplyTextureMatrices();
  EXPECT_EQ(gl.calls, once);
}

TEST_F(TextureUnitsOnFakeGL, IdentityIsLoadedOnceAMatrixOnEveryDraw) {
  device->SetTexture(0, 4, 2);
  gl.Clear();
  // No generation mode set since the invalidation: nothing is known to load.
  device->ApplyTextureMatrices();
  EXPECT_TRUE(gl.calls.empty());
  device->SetTextureTransform(0, 2, kTexGenNone, true, nullptr);
  device->ApplyTextureMatrices();
  EXPECT_EQ(gl.calls,
            (Calls{Call("glMatrixMode", {GL_TEXTURE}), Call("glLoadIdentity"),
                   Call("glMatrixMode", {GL_MODELVIEW})}));
  gl.Clear();
  // A loaded identity is remembered for the unit, so the second draw sends nothing.
  device->ApplyTextureMatrices();
  EXPECT_TRUE(gl.calls.empty());
  const Matrix4x4f offset = Translate(0.5f, 0, 0);
  // Passing false for the identity flag makes the given matrix count. It is loaded on both draws
  // below, without comparing it to the last.
  device->SetTextureTransform(0, 2, kTexGenObject, false, offset.GetPtr());
  EXPECT_TRUE(device->AnyUnitUsesPositions());
  for (int draw = 0; draw < 2; ++draw) {
    gl.Clear();
    device->ApplyTextureMatrices();
    EXPECT_EQ(gl.calls, (Calls{Call("glMatrixMode", {GL_TEXTURE}),
                               Call("glLoadMatrixf", Elements(offset)),
                               Call("glMatrixMode", {GL_MODELVIEW})}));
  }
  // Disabled units are left alone.
  TextureCombinersGLES *empty =
      device->CreateTextureCombiners(0, nullptr, nullptr, false, false);
  // An empty set switches off every enabled unit, here unit 0, so the matrix set above isn't
  // loaded any more.
  device->SetTextureCombiners(empty, nullptr);
  device->DeleteTextureCombiners(empty);
  gl.Clear();
  device->ApplyTextureMatrices();
  EXPECT_TRUE(gl.calls.empty());
}

TEST_F(TextureUnitsOnFakeGL, SphereMapScalesEyeNormalsIntoTheUnitSquare) {
  Matrix4x4f view;
  // The scale of 2 must vanish as well as the position: normals have to stay at unit length to
  // land inside the texture.
  view.SetScale(Vector3f(2, 2, 2));
  view.SetPosition(Vector3f(3, 4, 5)); // dropped
  device->SetViewMatrix(view.GetPtr());
  device->SetTexture(0, 4, 2);
  device->SetTextureTransform(0, 2, kTexGenSphereMap, true, nullptr);
  EXPECT_TRUE(device->AnyUnitUsesNormals());
  EXPECT_FALSE(device->AnyUnitUsesPositions());
  gl.Clear();
  device->ApplyTextureMatrices();
  // Each of x and y becomes 0.5 * n + 0.5, so -1 maps to 0 and 1 to 1. With the view's scale left
  // in, the factor would be 1 instead of 0.5. The z column is zero because the lookup needs two
  // coordinates.
  const std::vector<double> expected = {0.5, 0, 0, 0, 0,   0.5, 0, 0,
                                        0,   0, 0, 0, 0.5, 0.5, 0, 1};
  EXPECT_EQ(gl.Named("glLoadMatrixf"),
            (Calls{Call("glLoadMatrixf", expected)}));
}

TEST_F(TextureUnitsOnFakeGL, CubeModesReportOnEveryDrawAndLoadIdentity) {
    ExpectReport expected("TexGen cube modes are not supported by OpenGLES!");
  device->SetTexture(0, 4, 2);
  device->SetTextureTransform(0, 2, kTexGenCubeReflect, true, nullptr);
  // Unlike a plain identity, this one isn't remembered, so both the load and the report repeat on
  // each draw. Clearing the GL log leaves the console alone, so its count runs on from 1 to 2.
  for (int draw = 1; draw <= 2; ++draw) {
    gl.Clear();
    device->ApplyTextureMatrices();
    EXPECT_EQ(gl.calls,
              (Calls{Call("glMatrixMode", {GL_TEXTURE}), Call("glLoadIdentity"),
                     Call("glMatrixMode", {GL_MODELVIEW})}));
    EXPECT_EQ(console.Count("TexGen cube modes are not supported by OpenGLES!"),
              draw);
  }
}
} // namespace
