// A renderer's own property values: vectors, repeated names and property sizes.
#include <gtest/gtest.h>

#include "Runtime/Graphics/RendererPropertyOverrides.h"

namespace {

TEST(RendererPropertyOverrides, VectorsFollowEachOtherAndRepeatedNamesStay) {
  RendererPropertyOverrides overrides;
  const float first[4] = {1, 2, 3, 4};
  const float second[4] = {5, 6, 7, 8};
  // A value added before Clear shows that both the entries and the floats are emptied. Otherwise
  // the indices below would start at 4 instead of 0.
  overrides.AddVector(FastPropertyName("_Stale"), first);
  overrides.Clear();
  EXPECT_TRUE(overrides.GetEntries().empty());
  EXPECT_TRUE(overrides.GetValues().empty());
  const FastPropertyName wind("_Wind");
  overrides.AddVector(wind, first);
  overrides.AddVector(wind, second);
  ASSERT_EQ(overrides.GetEntries().size(), 2u);
  const RendererPropertyOverrides::Entry &a = overrides.GetEntries()[0];
  const RendererPropertyOverrides::Entry &b = overrides.GetEntries()[1];
  EXPECT_EQ(a.name, wind);
  EXPECT_EQ(b.name, wind);
  // valueIndex counts floats, not entries: the first vector fills 0 to 3, so the second begins at
  // 4. Both keep the same name, as a repeated name appends and does not replace.
  EXPECT_EQ(a.valueIndex, 0);
  EXPECT_EQ(b.valueIndex, 4);
  // A vector is stored as one row of four columns, once.
  EXPECT_EQ(a.rows, 1);
  EXPECT_EQ(a.columns, 4);
  EXPECT_EQ(a.count, 1);
  const std::vector<float> values(overrides.GetValues().begin(),
                                  overrides.GetValues().end());
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(RendererPropertyOverrides, PropertiesCopyRowsTimesColumnsTimesCount) {
  RendererPropertyOverrides overrides;
  // Each float holds its own index, so a value read back tells which position it was copied from.
  std::vector<float> matrices(2 * 16);
  for (size_t i = 0; i < matrices.size(); ++i)
    matrices[i] = (float)i;
  const float one = 9.0f;
  overrides.AddProperty(FastPropertyName("_Bones"), matrices.data(), 4, 4, 2);
  overrides.AddProperty(FastPropertyName("_One"), &one, 1, 1, 1);
  // Two 4 x 4 matrices take 4 x 4 x 2 = 32 floats, at 0 to 31, and the single value follows at 32,
  // making 33.
  ASSERT_EQ(overrides.GetValues().size(), 33u);
  EXPECT_EQ(overrides.GetValues()[31], 31.0f);
  EXPECT_EQ(overrides.GetEntries()[1].valueIndex, 32);
  EXPECT_EQ(overrides.GetValues()[32], 9.0f);
}

} // namespace
