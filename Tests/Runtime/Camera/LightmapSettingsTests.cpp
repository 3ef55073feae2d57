// The lightmap settings: defaults, the stored form, the texture ID cache and appending.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace {
// Checks the lightmap settings through their stored bytes and their cache of texture IDs. Entries
// arrive by reading bytes and waking the object, by SetLightmaps or by AppendLightmaps, and the
// tests then compare the list, the cache count and the three IDs cached for an index. The IDs
// helper fills its array with 9 first, so a slot the getter failed to write would show up instead
// of passing for an empty 0. The captured console supplies the text of the append warnings.
class LightmapSettingsTest : public ::testing::Test {
protected:
  ConsoleCapture console;
  ProducedObjects objects;
  void SetUp() override { EnsureEngineClassesInitialized(); }

  static std::vector<TextureID> IDs(const LightmapSettings &settings, int index) {
    TextureID ids[3] = {9, 9, 9};
    settings.GetLightmapTextureIDs(index, ids);
    return {ids[0], ids[1], ids[2]};
  }
};

TEST_F(LightmapSettingsTest, AFreshManagerHasModeOneAndAnEmptyCache) {
  LightmapSettings *settings = objects.Produce<LightmapSettings>();
  EXPECT_EQ(settings->GetLightmapsMode(), 1);
  EXPECT_EQ(settings->GetCacheCount(), 0);
  // With an empty cache these indices are all out of range, below it as well as past its end, and
  // must yield zeros.
  for (int index : {-1, 0, 3})
    EXPECT_EQ(IDs(*settings, index), (std::vector<TextureID>{0, 0, 0}));
  // Light probes (file ID, path ID), no lightmaps, mode 1, colour space 0, the
  // flag padded with three zero bytes.
  EXPECT_EQ(WriteObjectBytes(*settings),
            Hex("00 00 00 00 00 00 00 00 | 00 00 00 00 | 01 00 00 00 | 00 00 00 00 | 00 00 00 00"));
}

TEST_F(LightmapSettingsTest, ReadsItsEntriesAndTypeTree) {
  LightmapSettings *settings = objects.Produce<LightmapSettings>();
  const std::vector<UInt8> bytes = Hex(
      "00 00 00 00 00 00 00 00"                        // m_LightProbes
      "02 00 00 00"                                    // two lightmaps, null references
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
      "02 00 00 00 01 00 00 00 01 00 00 00");          // mode 2, baked 1, dual true
  EXPECT_EQ(ReadObjectBytes(*settings, bytes), bytes.size());
  // Reading fills only the fields; the cache count is checked after the awake call.
  settings->AwakeAfterLoad(0);
  EXPECT_EQ(settings->GetLightmaps().size(), 2u);
  EXPECT_EQ(settings->GetLightmapsMode(), 2);
  EXPECT_EQ(settings->GetCacheCount(), 2);
  // Writing gives back the very bytes that were read, including the three padding bytes behind the
  // flag.
  EXPECT_EQ(WriteObjectBytes(*settings), bytes);

  const TypeTree tree = ObjectTypeTree(*settings);
  std::vector<const TypeTree *> fields = ChildrenOf(tree);
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0]->m_Type, "PPtr<LightProbes>");
  EXPECT_EQ(fields[1]->m_Type, "vector");
  // The vector node's first child is its array, and the array's second child describes an element.
  EXPECT_EQ(ChildrenOf(*ChildrenOf(*fields[1])[0])[1]->m_Type, "LightmapData");
  EXPECT_EQ(fields[4]->m_Name, "m_UseDualLightmapsInForward");
}

TEST_F(LightmapSettingsTest, TheCacheHoldsTheTexturesIDsOfEachEntry) {
  LightmapSettings *settings = objects.Produce<LightmapSettings>();
  Texture2D *a = objects.Produce<Texture2D>();
  Texture2D *b = objects.Produce<Texture2D>();
  std::vector<LightmapData> lightmaps(2);
  lightmaps[0].m_Lightmap = a;
  lightmaps[0].m_IndirectLightmap = b;
  lightmaps[1].m_Lightmap = b;
  settings->SetLightmaps(lightmaps);
  // The slots hold the lightmap's ID, the indirect lightmap's ID and a third that is 0 here; a
  // missing texture also gives 0.
  EXPECT_EQ(IDs(*settings, 0), (std::vector<TextureID>{a->GetTextureID(), b->GetTextureID(), 0}));
  EXPECT_EQ(IDs(*settings, 1), (std::vector<TextureID>{b->GetTextureID(), 0, 0}));
}

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimit) {
    ExpectReport expected("Can't append");
  struct Case { int present, appended, copied; const char *report; };
  // The room left is 254 minus the entries present: 4 for 250, 0 for 254 and -2 for 256, a number
  // the report prints as it is. Appending nothing stays silent.
  const Case cases[] = {
      {250, 10, 4, "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 "
                   "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps."},
      {254, 3, 0, "Can't append 3 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 "
                  "lightmaps."},
      {256, 2, 0, "Appending only -2 lightmaps."},
      {5, 0, 0, nullptr},
  };
  Texture2D *texture = objects.Produce<Texture2D>();
  for (const Case &c : cases) {
    // Cleared for each case, so that the count below covers this append alone.
    console.Clear();
    LightmapSettings *settings = objects.Produce<LightmapSettings>();
    settings->SetLightmaps(std::vector<LightmapData>((size_t)c.present));
    std::vector<LightmapData> more((size_t)c.appended);
    for (LightmapData &data : more)
      data.m_Lightmap = texture;
    settings->AppendLightmaps(more);
    // The list and the cache grow by the full number even past the limit: 250 + 10 gives 260
    // entries, of which 250 to 253 get the texture and 254 to 259 stay blank.
    EXPECT_EQ(settings->GetLightmaps().size(), (size_t)(c.present + c.appended));
    EXPECT_EQ(settings->GetCacheCount(), c.present + c.appended);
    int filled = 0;
    // Counts the appended entries whose first cached ID is the texture's, which tells copied
    // entries from blank ones.
    for (int i = c.present; i < c.present + c.appended; ++i)
      filled += IDs(*settings, i)[0] == texture->GetTextureID() ? 1 : 0;
    EXPECT_EQ(filled, c.copied) << c.present;
    if (c.report != nullptr)
      EXPECT_EQ(console.Count(c.report), 1) << c.present;
    else
      EXPECT_EQ(console.str(), "");
  }
}
} // namespace
