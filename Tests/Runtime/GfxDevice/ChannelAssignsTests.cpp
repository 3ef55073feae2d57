// Channel assignments: direct wiring, bindings and channel names.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Utilities/Word.h"

namespace {
// With no bindings there is nothing that departs from the natural pairs, so an empty object counts
// as directly wired.
TEST(ChannelAssigns, StartsUnboundAndDirectlyWired) {
  ChannelAssigns a;
  EXPECT_EQ(a.GetTargetMask(), 0u);
  EXPECT_EQ(a.GetSourceMask(), 0u);
  EXPECT_TRUE(a.IsDirectlyWired());
  for (int t = 0; t < kShaderChannelCount; ++t)
    EXPECT_EQ(a.GetSourceForTarget(t), kChannelUnbound);
  EXPECT_EQ(a.GetSourceForTarget(29), kChannelUnbound);
  // A target outside the table answers as unbound, so callers need no range check of their own.
  EXPECT_EQ(a.GetSourceForTarget(-1), kChannelUnbound);
}

TEST(ChannelAssigns, NaturalPairsStayWiredATangentAttributeDoesNot) {
  ChannelAssigns a;
  a.Bind(kVertexChannelVertex, kShaderChannelVertex);
  a.Bind(kVertexChannelNormal, kShaderChannelNormal);
  a.Bind(kVertexChannelTexCoord0, kShaderChannelTexCoord0);
  EXPECT_TRUE(a.IsDirectlyWired());
  // Bits stand for channel numbers: targets 1, 3 and 5 were bound from sources 0, 1 and 3, whose
  // bits are 1, 2 and 8.
  EXPECT_EQ(a.GetTargetMask(), (1u << 1) | (1u << 3) | (1u << 5));
  EXPECT_EQ(a.GetSourceMask(), 1u | 2u | 8u);

  a.Bind(kVertexChannelTangent, kShaderChannelAttrib0);
  EXPECT_FALSE(a.IsDirectlyWired());
  // Unbind looks at the bindings that remain, and these are natural pairs again.
  a.Unbind(kShaderChannelAttrib0);
  EXPECT_TRUE(a.IsDirectlyWired());
  // The source keeps its bit though nothing reads it now.
  EXPECT_TRUE(a.GetSourceMask() & kVertexChannelMaskTangent);
  EXPECT_EQ(a.GetSourceForTarget(kShaderChannelAttrib0), kChannelUnbound);
}

TEST(ChannelAssigns, OnceNotWiredABindingDoesNotRestoreIt) {
  // The natural target of texture coordinate 1 is 6, not 5, so the first binding breaks the wiring
  // and a good one after it does not mend it. RecomputeDirectlyWired finds the same bad pair still
  // bound.
  ChannelAssigns a;
  a.Bind(kVertexChannelTexCoord1, kShaderChannelTexCoord0);
  a.Bind(kVertexChannelVertex, kShaderChannelVertex);
  EXPECT_FALSE(a.IsDirectlyWired());
  a.RecomputeDirectlyWired();
  EXPECT_FALSE(a.IsDirectlyWired());
}

TEST(ChannelAssigns, TheNaturalPairTable) {
  struct Case {
    int source, target;
    bool wired;
  };
  // Each source from 0 to 5 has one natural target. The false rows cover a wrong target for a
  // known source as well as sources outside that range.
  const Case cases[] = {{0, 1, true},   {1, 3, true},  {2, 2, true},
                        {3, 5, true},   {4, 6, true},  {5, 7, true},
                        {5, 13, false}, {0, 3, false}, {3, 6, false},
                        {2, 4, false},  {6, 8, false}, {-1, 0, false}};
  for (const Case &c : cases)
    EXPECT_EQ(IsDirectlyWiredChannel(c.source, c.target), c.wired)
        << c.source << " to " << c.target;
}

TEST(ChannelAssigns, SourceNamesInAnyCase) {
  struct Case {
    const char *name;
    int source;
  };
  // A name must match as a whole apart from case: a trailing blank fails, and the first texture
  // coordinate has no form with a 0.
  const Case cases[] = {{"vertex", 0},   {"Normal", 1},     {"COLOR", 2},
                        {"texcoord", 3}, {"TexCoord", 3},   {"texcoord1", 4},
                        {"tangent", 5},  {"TEXCOORD0", -1}, {"colour", -1},
                        {"", -1},        {"vertex ", -1}};
  for (const Case &c : cases)
    EXPECT_EQ(GetVertexChannelByName(c.name), c.source) << c.name;
}

TEST(ChannelAssigns, StringToUpperCopiesEveryByteUpperCased) {
  EXPECT_EQ(StringToUpper("Geometry+1 queue_x"), "GEOMETRY+1 QUEUE_X");
  EXPECT_EQ(StringToUpper(""), "");
  // Byte 0xE4 is outside ASCII and must come through unchanged while the z beside it is raised.
  const std::string withHighBytes("\xe4z", 2);
  EXPECT_EQ(StringToUpper(withHighBytes), std::string("\xe4Z", 2));
}
} // namespace
