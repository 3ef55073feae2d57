// The stored form of curves against bytes written out by hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Used both as a slope, to check that a non-finite key value survives the round trip, and as the
// cache time that marks an evaluation cache as empty.
const float kInf = std::numeric_limits<float>::infinity();

// Runs the curve through the real writer into memory. The copy is taken only after
// CompleteWriting, so the returned bytes are the finished output.
template<class T> std::vector<UInt8> Write(T& data)
{
    CacheByteArray array;
    MemoryCacheWriter cacher(array);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cacher);
    transfer.Transfer(data, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<UInt8>(array.begin(), array.end());
}

// Reads the whole range, with an optional companion image made active first; gives the end.
template<class T> size_t Read(const std::vector<UInt8>& bytes, T& data, ResourceImage* image = nullptr)
{
    // The reader is given a pointer into the caller's bytes, so they must outlive the call. A
    // temporary passed as the argument does, as it lives until the full expression ends.
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    // Must come before Transfer, because the key array is resolved during it. With an image
    // active, the first two integers are a key count and a byte offset into the image; without
    // one, the count is followed by the keys themselves.
    if (image != nullptr)
    {
        transfer.GetCachedReader().SetResourceImage(kResourceImageResident, image);
        transfer.UseResourceImage(kResourceImageResident);
    }
    transfer.Transfer(data, "Base");
    return transfer.GetCachedReader().End();
}

// 44 bytes: a 4-byte count, two keys of 16 bytes (time, value, inSlope, outSlope) and two 4-byte
// modes. Numbers are little-endian, so 00 00 80 3f is 0x3f800000, or 1.0f.
const char* const kTwoKeyCurve =
    "02 00 00 00 |"
    "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 |"   // (0, 0), slopes 0
    "00 00 80 3f  00 00 80 3f  00 00 00 00  00 00 00 00 |"   // (1, 1), slopes 0
    "02 00 00 00  01 00 00 00";                              // clamp before, repeat after
}

TEST(AnimationCurveTransfer, TwoKeyFloatCurve)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys = {Keyframe(0, 0), Keyframe(1, 1)};
    curve.Assign(keys.data(), keys.data() + 2);
    // Stored as 1, the internal repeat mode, and not as the public wrap mode. The untouched
    // pre-infinity is written as 2, clamp.
    curve.SetPostInfinity(kWrapModeLoop);
    EXPECT_EQ(Write(curve), Hex(kTwoKeyCurve));

    AnimationCurve read;
    // Evaluating before the read means the cache check further down covers a curve already in use,
    // not one fresh from its constructor.
    read.Evaluate(0.5f);
    const std::vector<UInt8> bytes = Hex(kTwoKeyCurve);
    EXPECT_EQ(Read(bytes, read), bytes.size());
    ASSERT_EQ(read.GetKeyCount(), 2);
    // Storage is sized to the stored count, with no spare room from growth.
    EXPECT_EQ(read.GetArray().capacity(), 2u);
    EXPECT_EQ(read.GetKey(1).value, 1.0f);
    EXPECT_EQ(read.GetPostInfinityInternal(), kInternalRepeat);
    EXPECT_EQ(read.GetCache().time, kInf) << "reading empties the caches";
    // With zero slopes the segment is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, exact
    // in binary, hence the strict comparison.
    EXPECT_EQ(read.Evaluate(0.25f), 0.15625f);
}

TEST(AnimationCurveTransfer, Vector3fCurve)
{
    // One key takes 4 + 3 x 12 = 40 bytes, with each vector written as x, y, z. Three different
    // values and slopes would expose any swapped component or field.
    KeyframeTpl<Vector3f> key(0.5f, Vector3f(1, 2, 3));
    key.outSlope = Vector3f(-1, 0, kInf);
    AnimationCurveVec3 curve;
    curve.Assign(&key, &key + 1);
    curve.SetPreInfinity(kWrapModeLoop);
    curve.SetPostInfinity(kWrapModePingPong);
    const std::vector<UInt8> expected = Hex(
        "01 00 00 00 |"
        "00 00 00 3f | 00 00 80 3f 00 00 00 40 00 00 40 40 |"   // time, value
        "00 00 00 00 00 00 00 00 00 00 00 00 |"                  // inSlope
        "00 00 80 bf 00 00 00 00 00 00 80 7f |"                  // outSlope (-1, 0, +infinity)
        "01 00 00 00 00 00 00 00");
    EXPECT_EQ(Write(curve), expected);

    AnimationCurveVec3 read;
    EXPECT_EQ(Read(expected, read), expected.size());
    ASSERT_EQ(read.GetKeyCount(), 1);
    EXPECT_EQ(read.GetKey(0).value, Vector3f(1, 2, 3));
    EXPECT_EQ(read.GetKey(0).outSlope, Vector3f(-1, 0, kInf));
    EXPECT_EQ(read.GetPreInfinityInternal(), kInternalRepeat);
    EXPECT_EQ(read.GetPostInfinityInternal(), kInternalPingPong);

    AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> q(1, Quaternionf(0, 0, 0, 1));
    rotation.Assign(&q, &q + 1);
    // The count, one key of 4 + 3 x 16 = 52 bytes, and the two modes.
    EXPECT_EQ(Write(rotation).size(), 4u + 52u + 8u);
}

TEST(AnimationCurveTransfer, TypeTree)
{
    // Paths start below the root node. A size of -1 marks the nodes whose length depends on the
    // number of keys; the others have a fixed byte size.
    struct Case
    {
        const char* path;
        const char* type;
        UInt32 flags;
        SInt32 size;
    } floatCases[] = {
        {"m_Curve", "vector", kHideInEditorMask, -1},
        {"m_Curve.Array", "Array", kHideInEditorMask, -1},
        {"m_Curve.Array.size", "SInt32", kHideInEditorMask, 4},
        {"m_Curve.Array.data", "Keyframe", kHideInEditorMask, 16},
        {"m_Curve.Array.data.time", "float", kHideInEditorMask, 4},
        {"m_Curve.Array.data.outSlope", "float", kHideInEditorMask, 4},
        {"m_PreInfinity", "int", kHideInEditorMask, 4},
        {"m_PostInfinity", "int", kHideInEditorMask, 4},
    };
    AnimationCurve curve;
    TypeTree tree;
    GenerateTypeTreeOf(curve, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationCurve");
    EXPECT_EQ(tree.m_Version, 2);
    // The key vector and the two modes, the same three parts the byte tests spell out.
    ASSERT_EQ(tree.m_Children.size(), 3u);
    for (const Case& c : floatCases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        EXPECT_EQ(node->m_MetaFlag, c.flags) << c.path;
        EXPECT_EQ(node->m_ByteSize, c.size) << c.path;
    }

    AnimationCurveQuat rotation;
    TypeTree quaternionTree;
    GenerateTypeTreeOf(rotation, quaternionTree, 0);
    const TypeTree* value = FindTypeTreeNodeByPath(quaternionTree, "m_Curve.Array.data.value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_Type, "Quaternionf");
    // The quaternion carries the flow mapping flag on top of the hidden one, unlike the nodes in
    // the table above, which are compared for the hidden flag alone.
    EXPECT_EQ(value->m_MetaFlag, (UInt32)(kHideInEditorMask | kTransferUsingFlowMappingStyle));
    EXPECT_EQ(value->m_Children.size(), 4u);
    EXPECT_EQ(FindTypeTreeNodeByPath(quaternionTree, "m_Curve.Array.data")->m_ByteSize, 52);

    AnimationCurveVec3 position;
    TypeTree vectorTree;
    GenerateTypeTreeOf(position, vectorTree, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(vectorTree, "m_Curve.Array.data.inSlope")->m_Type, "Vector3f");
    EXPECT_EQ(FindTypeTreeNodeByPath(vectorTree, "m_Curve.Array.data")->m_ByteSize, 40);
}

TEST(AnimationCurveTransfer, ModesOutsideTheKnownThreeAreKeptAndWrapAsRepeat)
{
    std::vector<UInt8> bytes = Hex(kTwoKeyCurve);
    // The mode is the last integer and little-endian, so its low byte sits four from the end: 01
    // 00 00 00 becomes 07 00 00 00.
    bytes[bytes.size() - 4] = 7;   // m_PostInfinity 7
    AnimationCurve curve;
    Read(bytes, curve);
    EXPECT_EQ(curve.GetPostInfinityInternal(), 7);
    AnimationCurve repeat;
    Read(Hex(kTwoKeyCurve), repeat);
    // The keys span [0, 1], so 1.25 wraps to 0.25, as it would under repeat.
    EXPECT_EQ(curve.WrapTime(1.25f), 0.25f);
    EXPECT_NEAR(curve.Evaluate(1.25f), repeat.Evaluate(1.25f), 1e-6f);
    EXPECT_EQ(curve.GetCache().time, kInf) << "evaluated without the cache";
}

TEST(AnimationCurveTransfer, KeyCountsThatDoNotFitAreRefused)
{
    ExpectReport expected("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    // The first claims three keys (48 bytes) with 24 bytes left. The second asks for 0x7fffffff
    // keys, whose byte size exceeds 32 bits. The third is -16 when read as signed. Each count has
    // to be rejected before it reaches an allocation.
    const char* const cases[] = {
        "03 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 02 00 00 00 02 00 00 00",
        "ff ff ff 7f | 00 00 00 00",
        "f0 ff ff ff | 00 00 00 00",
    };
    for (const char* hex : cases)
    {
        ConsoleCapture console;
        AnimationCurve curve;
        Read(Hex(hex), curve);
        EXPECT_EQ(curve.GetKeyCount(), 0) << hex;
        EXPECT_EQ(curve.GetArray().data(), nullptr) << "nothing allocated for " << hex;
        EXPECT_GE(console.Count("is corrupted"), 1) << hex;
        EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    }
}

TEST(AnimationCurveTransfer, KeysFromAResourceImage)
{
    // Only the start of the message is given here; the full file name is checked for each case
    // below.
    ExpectReport expected("The file 'sharedassets");
    // Two float keys at byte 8 of the image: (0, 0) and (1, 1) with zero slopes.
    const std::vector<UInt8> image = Hex(
        "ee ee ee ee ee ee ee ee |"
        "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 |"
        "00 00 80 3f  00 00 80 3f  00 00 00 00  00 00 00 00");
    ResourceImage resource("sharedassets1.resource", image.data(), image.size());
    struct Case
    {
        const char* hex;   // ri_size (keys), ri_offset (bytes), the two modes
        int keys;
        // The image is 40 bytes long. Two keys at 8 end at 8 + 32 = 40 and one key at 24 ends at
        // 24 + 16 = 40, so both just fit. In the last case 0x10000000 x 16 is 2^32, which would
        // wrap to 0 in 32-bit arithmetic and pass a naive range check.
        bool refused;
    } cases[] = {
        {"02 00 00 00 | 08 00 00 00 | 02 00 00 00 02 00 00 00", 2, false},
        {"01 00 00 00 | 18 00 00 00 | 02 00 00 00 02 00 00 00", 1, false},
        {"02 00 00 00 | 09 00 00 00 | 02 00 00 00 02 00 00 00", 0, true},   // one byte past the end
        {"00 00 00 10 | 00 00 00 00 | 02 00 00 00 02 00 00 00", 0, true},   // count x 16 beyond 32 bits
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        AnimationCurve curve;
        Read(Hex(c.hex), curve, &resource);
        ASSERT_EQ(curve.GetKeyCount(), c.keys) << c.hex;
        EXPECT_EQ(console.Count("The file 'sharedassets1.resource' is corrupted!"), c.refused ? 1 : 0) << c.hex;
        // Expected for refused keys as well: a bad range leaves the curve empty but with a usable
        // mode.
        EXPECT_EQ(curve.GetPostInfinityInternal(), kInternalClamp);
        if (c.keys == 0)
            EXPECT_EQ(curve.GetArray().data(), nullptr) << c.hex;
        else
        {
            // Copied: the curve may outlive the file and its image.
            EXPECT_TRUE(curve.GetArray().owns_data());
            EXPECT_NE((const void*)curve.GetArray().data(), (const void*)(image.data() + 8));
        }
    }
    AnimationCurve curve;
    Read(Hex(cases[0].hex), curve, &resource);
    // 3 x 0.5625 - 2 x 0.421875 = 0.84375, so the copied keys evaluate like inline ones.
    EXPECT_EQ(curve.Evaluate(0.75f), 0.84375f);
}

TEST(AnimationCurveTransfer, RemapVisitsNothing)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys = {Keyframe(0, 0)};
    curve.Assign(keys.data(), keys.data() + 1);
    // A curve holds numbers and no object references, so a remap pass has nothing to change and
    // must leave the keys alone.
    PPtrRemapTransfer remap(0, true);
    remap.Transfer(curve, "Base");
    EXPECT_EQ(curve.GetKeyCount(), 1);
}
