// Animation clips stored plain and compressed, against bytes written by hand, and what a
// damaged clip does.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
enum { kAnimationClipClassID = 74 };

// One rotation, one position and one float curve of one key each and one event, stored plain.
const char* const kPlainClip =
    "04 00 00 00 43 6C 69 70 |"                         // m_Name "Clip"
    "00 00 00 00 |"                                     // m_Compressed false, align
    "01 00 00 00 |"                                     // m_RotationCurves: 1
    "01 00 00 00 | 00 00 00 00 |"                       //   keys: 1; time 0
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F |" //   value (0, 0, 0, 1)
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |" //   inSlope
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |" //   outSlope
    "02 00 00 00 | 02 00 00 00 |"                       //   m_PreInfinity, m_PostInfinity: clamp
    "01 00 00 00 61 00 00 00 |"                         //   path "a", align
    "00 00 00 00 |"                                     // m_CompressedRotationCurves: 0
    "01 00 00 00 |"                                     // m_PositionCurves: 1
    "01 00 00 00 | 00 00 00 3F |"                       //   keys: 1; time 0.5
    "00 00 80 3F 00 00 00 40 00 00 40 40 |"             //   value (1, 2, 3)
    "00 00 00 00 00 00 00 00 00 00 00 00 |"             //   inSlope
    "00 00 00 00 00 00 00 00 00 00 00 00 |"             //   outSlope
    "02 00 00 00 | 02 00 00 00 |"
    "01 00 00 00 61 00 00 00 |"                         //   path "a"
    "00 00 00 00 |"                                     // m_ScaleCurves: 0
    "01 00 00 00 |"                                     // m_FloatCurves: 1
    "01 00 00 00 | 00 00 80 3F | 00 00 80 3E | 00 00 00 00 | 00 00 00 00 |" // key (1, 0.25)
    "02 00 00 00 | 02 00 00 00 |"
    "01 00 00 00 62 00 00 00 |"                         //   attribute "b"
    "00 00 00 00 |"                                     //   path ""
    "17 00 00 00 |"                                     //   classID 23
    "00 00 00 00 | 00 00 00 00 |"                       //   script: none
    "00 00 70 42 |"                                     // m_SampleRate 60
    "02 00 00 00 |"                                     // m_WrapMode loop
    "00 00 80 3F 00 00 00 00 00 00 00 00 | 00 00 00 3F 00 00 00 3F 00 00 00 3F |" // m_Bounds
    "01 00 00 00 |"                                     // m_Events: 1
    "00 00 00 3F |"                                     //   time 0.5
    "03 00 00 00 48 69 74 00 |"                         //   functionName "Hit"
    "00 00 00 00 |"                                     //   data ""
    "00 00 00 00 | 00 00 00 00 |"                       //   objectReferenceParameter: none
    "00 00 C0 3F | 07 00 00 00 | 00 00 00 00";          //   floatParameter 1.5, intParameter 7, messageOptions 0

// The same clip stored compressed: its rotation curve as one compressed record.
const char* const kCompressedRotation =
    "01 00 00 00 |"                                     // m_Compressed true, align
    "00 00 00 00 |"                                     // m_RotationCurves: 0
    "01 00 00 00 |"                                     // m_CompressedRotationCurves: 1
    "01 00 00 00 61 00 00 00 |"                         //   m_Path "a"
    "01 00 00 00 | 00 00 00 00 | 00 00 00 00 |"         //   m_Times: 1 item, no bytes (time 0 in 0 bits), bits 0
    "01 00 00 00 | 04 00 00 00 | %s |"                  //   m_Values: 1 quaternion, 4 bytes
    "04 00 00 00 | 00 00 00 00 | 00 00 00 00 |"         //   m_Slopes: 4 in-slopes, range 0, start 0
    "03 00 00 00 00 00 00 00 | 06 00 00 00 |"           //     3 bytes, align, 6 bits
    "02 00 00 00 | 02 00 00 00 |";                      //   m_PreInfinity, m_PostInfinity

// The name field: 4 bytes of length and the 4 characters of "Clip", which need no padding.
const size_t kNameBytes = 8;
// The plain rotation list (count, one record of one key) and the empty compressed list.
const size_t kPlainRotationBytes = 4 + 4 + 4 + 4 * 12 + 8 + 8 + 4;

// Starts the engine core before each test and owns the objects produced by it. Clips come back by
// reference and live as long as m_Objects, so a test does not delete them.
class AnimationClipTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureEngineCoreInitialized(); }
    // The cast relies on the class ID: Produce creates the object by number, and 74 is the
    // animation clip.
    AnimationClip& NewClip() { return *static_cast<AnimationClip*>(m_Objects.Produce(kAnimationClipClassID)); }

    // The clip of kPlainClip built in memory.
    void FillClip(AnimationClip& clip)
    {
        // Sets just the values that differ from a new clip. The sample rate of 60, the clamped
        // infinity modes, the empty references and messageOptions 0 are left to the defaults, so
        // the byte comparison also pins those.
        clip.SetName("Clip");
        QuaternionCurve rotation;
        rotation.path = "a";
        AnimationCurveQuat::Keyframe key(0.0f, Quaternionf(0, 0, 0, 1));
        rotation.curve.Assign(&key, &key + 1);
        clip.GetRotationCurves().push_back(rotation);

        Vector3Curve position;
        position.path = "a";
        AnimationCurveVec3::Keyframe positionKey(0.5f, Vector3f(1, 2, 3));
        position.curve.Assign(&positionKey, &positionKey + 1);
        clip.GetPositionCurves().push_back(position);

        // The path is left empty on purpose of the layout: the expected bytes hold a zero length
        // for it, directly after the attribute "b".
        FloatCurve property;
        property.attribute = "b";
        property.classID = 23;
        Keyframe floatKey(1.0f, 0.25f);
        property.curve.Assign(&floatKey, &floatKey + 1);
        clip.GetFloatCurves().push_back(property);

        clip.SetWrapMode(2);
        // The bounds are stored as centre and extent, in the order of these two arguments.
        clip.SetBounds(AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Hit";
        event.floatParameter = 1.5f;
        event.intParameter = 7;
        clip.GetEvents().push_back(event);
    }

    ObjectScope m_Objects;
};

// Turns bytes back into the notation that Hex reads, so that a stretch of real output can be
// placed in an expected text. The caller has to make sure that first + count lies within the
// bytes.
std::string HexOf(const std::vector<UInt8>& bytes, size_t first, size_t count)
{
    std::string text;
    // Two digits, a space and the terminating zero fill these four characters exactly.
    char pair[4];
    for (size_t i = first; i < first + count; i++)
        snprintf(pair, sizeof(pair), "%02X ", bytes[i]), text += pair;
    return text;
}

// Builds the expected compressed clip from the plain one: its name, then the hand-written
// compressed section, then what follows the rotation lists. The caller supplies the four
// quaternion bytes as hex text.
std::vector<UInt8> CompressedClipBytes(const std::string& quaternionHex)
{
    const std::vector<UInt8> plain = Hex(kPlainClip);
    char middle[1024];
    // kCompressedRotation serves as the format string, so it may hold no percent sign apart from
    // its one %s.
    snprintf(middle, sizeof(middle), kCompressedRotation, quaternionHex.c_str());
    std::vector<UInt8> bytes(plain.begin(), plain.begin() + kNameBytes);
    const std::vector<UInt8> compressed = Hex(middle);
    bytes.insert(bytes.end(), compressed.begin(), compressed.end());
    // Skips the name (8), m_Compressed (4) and both rotation lists (80), so the copy resumes at
    // offset 92 with m_PositionCurves.
    bytes.insert(bytes.end(), plain.begin() + kNameBytes + 4 + kPlainRotationBytes, plain.end());
    return bytes;
}
}

// Checks both directions against the same hand-written bytes. A mistake made alike in reading and
// writing would survive a plain round trip, but not this comparison.
TEST_F(AnimationClipTest, PlainClipIsWrittenAndReadByteForByte)
{
    const std::vector<UInt8> expected = Hex(kPlainClip);
    AnimationClip& written = NewClip();
    FillClip(written);
    EXPECT_EQ(WriteObjectBytes(written), expected);

    AnimationClip& read = NewClip();
    // The result is the number of bytes consumed. Equality with the full size shows that reading
    // stayed in step to the last field.
    EXPECT_EQ(ReadObjectBytes(read, expected), expected.size());
    EXPECT_EQ(std::string(read.GetName()), "Clip");
    ASSERT_EQ(read.GetRotationCurves().size(), 1u);
    EXPECT_EQ(read.GetRotationCurves()[0].path, "a");
    EXPECT_EQ(read.GetRotationCurves()[0].curve.GetKeyCount(), 1);
    ASSERT_EQ(read.GetPositionCurves().size(), 1u);
    EXPECT_EQ(read.GetPositionCurves()[0].curve.GetKey(0).value, Vector3f(1, 2, 3));
    ASSERT_EQ(read.GetFloatCurves().size(), 1u);
    EXPECT_EQ(read.GetFloatCurves()[0].attribute, "b");
    EXPECT_EQ(read.GetFloatCurves()[0].classID, 23);
    EXPECT_EQ(read.GetSampleRate(), 60.0f);
    EXPECT_EQ(read.GetWrapMode(), 2);
    ASSERT_EQ(read.GetEventCount(), 1u);
    EXPECT_EQ(read.GetLastEvent().functionName, "Hit");
    EXPECT_EQ(read.GetLastEvent().floatParameter, 1.5f);
    EXPECT_EQ(read.GetLastEvent().intParameter, 7);
    // Writing the clip that was read catches fields that the checks above do not name, such as
    // slopes, bounds and messageOptions.
    EXPECT_EQ(WriteObjectBytes(read), expected);
}

// With compression on, the plain rotation list is written empty and the curve moves to the
// compressed list. The other curves and the events are stored as before.
TEST_F(AnimationClipTest, CompressedWriteStoresOneRecordPerRotationCurve)
{
    AnimationClip& clip = NewClip();
    FillClip(clip);
    clip.SetCompressed(true);
    const std::vector<UInt8> bytes = WriteObjectBytes(clip);
    // The quaternion's 32 bits are the compressed vector's business; the rest is fixed here.
    const size_t valuesOffset = kNameBytes + 4 + 4 + 4 + 8 + 12 + 8;
    // Guards HexOf below, which does not check its range.
    ASSERT_GT(bytes.size(), valuesOffset + 4);
    EXPECT_EQ(bytes, CompressedClipBytes(HexOf(bytes, valuesOffset, 4)));

    AnimationClip& read = NewClip();
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    EXPECT_TRUE(read.GetCompressed());
    // The curve was stored compressed but is found in the ordinary rotation list, so reading
    // unpacks the records and users of the clip see no difference.
    ASSERT_EQ(read.GetRotationCurves().size(), 1u);
    const QuaternionCurve& rotation = read.GetRotationCurves()[0];
    EXPECT_EQ(rotation.path, "a");
    ASSERT_EQ(rotation.curve.GetKeyCount(), 1);
    EXPECT_EQ(rotation.curve.GetKey(0).time, 0.0f);
    // The rotation was quantised to 32 bits, so it is compared with a tolerance. The time of 0 is
    // represented exactly.
    EXPECT_NEAR(rotation.curve.GetKey(0).value.w, 1.0f, 1e-3f);
    EXPECT_EQ(rotation.curve.GetPreInfinityInternal(), 2);
    EXPECT_EQ(rotation.curve.GetPostInfinityInternal(), 2);
    ASSERT_EQ(read.GetPositionCurves().size(), 1u);
    EXPECT_EQ(read.GetEventCount(), 1u);
    // Compressing the unpacked curve again gives the same bytes, so repeated saving of this clip
    // does not drift.
    EXPECT_EQ(WriteObjectBytes(read), bytes);
}

// Covers both slope layouts. A record holds four slope values for each key when the in and out
// slopes agree, and eight when they differ. For three keys that makes 12 or 24 values.
TEST_F(AnimationClipTest, CompressedRoundTripKeepsQuantisedKeysAndSlopes)
{
    AnimationClip& clip = NewClip();
    clip.SetCompressed(true);
    for (bool sameSlopes : {true, false})
    {
        QuaternionCurve rotation;
        rotation.path = sameSlopes ? "same" : "split";
        AnimationCurveQuat::Keyframe keys[3];
        for (int i = 0; i < 3; i++)
        {
            // The times are 0.013, 0.263 and 0.513. None is a whole hundredth, so they come back
            // as 0.01, 0.26 and 0.51. The rotation has length 1, because 0.36 + 0.64 = 1.
            keys[i] = AnimationCurveQuat::Keyframe(0.25f * i + 0.013f, Quaternionf(0, 0.6f, 0, 0.8f));
            keys[i].inSlope = Quaternionf(0.5f, -0.5f, 0.25f, 0);
            // The split slopes differ from the in-slopes in all four components, so a reader that
            // reused the in-slopes would be noticed.
            keys[i].outSlope = sameSlopes ? keys[i].inSlope : Quaternionf(-0.5f, 0.5f, 0, 0.25f);
        }
        rotation.curve.Assign(keys, keys + 3);
        rotation.curve.SetPostInfinity(2);
        clip.GetRotationCurves().push_back(rotation);
    }
    AnimationClip& read = NewClip();
    const std::vector<UInt8> bytes = WriteObjectBytes(clip);
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    ASSERT_EQ(read.GetRotationCurves().size(), 2u);
    for (size_t c = 0; c < 2; c++)
    {
        const QuaternionCurve& original = clip.GetRotationCurves()[c];
        const QuaternionCurve& back = read.GetRotationCurves()[c];
        EXPECT_EQ(back.path, original.path);
        ASSERT_EQ(back.curve.GetKeyCount(), 3);
        // Compared with the original's internal value and not with the 2 passed to
        // SetPostInfinity, since the setter need not store its argument unchanged.
        EXPECT_EQ(back.curve.GetPostInfinityInternal(), original.curve.GetPostInfinityInternal());
        for (int i = 0; i < 3; i++)
        {
            const AnimationCurveQuat::Keyframe& a = original.curve.GetKey(i);
            const AnimationCurveQuat::Keyframe& b = back.curve.GetKey(i);
            // Hundredths of a second, truncated.
            EXPECT_NEAR(b.time, 0.01f * (int)(a.time * 100.0f), 1e-5f);
            EXPECT_NEAR(b.value.y, a.value.y, 0.01f);
            EXPECT_NEAR(b.value.w, a.value.w, 0.01f);
            // The slope tolerance is twice that of the rotations. Both allow for quantisation,
            // while the differences between in and out slopes are far larger than 0.02.
            EXPECT_NEAR(b.inSlope.x, a.inSlope.x, 0.02f);
            EXPECT_NEAR(b.outSlope.x, a.outSlope.x, 0.02f);
            EXPECT_NEAR(b.outSlope.w, a.outSlope.w, 0.02f);
        }
    }
}

// Two of the three curves start before time 0, yet one write gives one message for the clip. The
// second pass shows that the message is not suppressed for good: a later write reports again.
TEST_F(AnimationClipTest, NegativeKeysAreReportedOncePerCompressedWrite)
{
    AnimationClip& clip = NewClip();
    clip.SetName("Early");
    clip.SetCompressed(true);
    for (float first : {-0.5f, -1.0f, 0.0f})
    {
        QuaternionCurve rotation;
        AnimationCurveQuat::Keyframe keys[2] = {{first, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0, 1)}};
        rotation.curve.Assign(keys, keys + 2);
        clip.GetRotationCurves().push_back(rotation);
    }
    for (int write = 1; write <= 2; write++)
    {
        // Created anew in each pass, so text and modes hold the reports of a single write.
        ReportCapture reports;
        const std::vector<UInt8> bytes = WriteObjectBytes(clip);
        const std::string text = reports.GetText();
        const std::string message = "Animation Clip Early contains negative time keys. This may cause your animation to look wrong, "
                                    "as negative time keys are not supported in compressed animation clips!";
        ASSERT_NE(text.find(message), std::string::npos) << text;
        // Searches again from one character after the first match; finding nothing proves that the
        // message occurs once.
        EXPECT_EQ(text.find(message, text.find(message) + 1), std::string::npos) << text;
        // The mode count also rules out other reports beside the expected one.
        ASSERT_EQ(reports.GetModes().size(), 1u);
        EXPECT_EQ(reports.GetModes()[0], (uint32_t)kLogModeLog);

        AnimationClip& read = NewClip();
        ReadObjectBytes(read, bytes);
        ASSERT_EQ(read.GetRotationCurves().size(), 3u);
        // Compressed times cannot be negative: the curve comes back starting at 0.
        EXPECT_EQ(read.GetRotationCurves()[0].curve.GetKey(0).time, 0.0f);
    }
}

// The flag decides which list is used, not which lists are present. The compressed record is still
// read so that the fields behind it stay aligned, but it does not become a rotation curve.
TEST_F(AnimationClipTest, PlainClipIgnoresStoredCompressedRecords)
{
    std::vector<UInt8> bytes = CompressedClipBytes("00 00 00 00");
    // The flag is the first byte after the name; the three bytes behind it are padding.
    bytes[kNameBytes] = 0; // m_Compressed false
    AnimationClip& read = NewClip();
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    EXPECT_TRUE(read.GetRotationCurves().empty());
    // The position curve and the event lie behind the skipped record, so finding them shows that
    // reading went on at the right offset.
    EXPECT_EQ(read.GetPositionCurves().size(), 1u);
    EXPECT_EQ(read.GetEventCount(), 1u);
}

// Damages one number at a time in an otherwise valid record. Such a record must be reported and
// must yield no curve, because its counts and bit sizes decide how many packed bytes are read.
TEST_F(AnimationClipTest, CorruptedCompressedRecordsAreRefused)
{
    struct Case
    {
        const char* name;
        // Counted from the path: the times begin at 8, the values at 20 and the slopes at 32. The
        // slope bit size is at 52, after count, range, start, byte count and the padded data.
        size_t offset; // within the compressed record
        UInt32 value;
    } cases[] = {
        {"times count beyond their bytes", 8, 1000},
        {"values count beyond their bytes", 20, 2},
        {"slope count not 4 or 8 per key", 32, 5},
        {"slope bit size above 32", 52, 40},
    };
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = CompressedClipBytes("00 00 00 00");
        // The record starts 12 bytes after the name, behind m_Compressed, the empty plain list and
        // the record count. The bit size is a single byte: on a little-endian machine the value 40
        // lands in it and the zeros go into its padding.
        memcpy(bytes.data() + kNameBytes + 12 + c.offset, &c.value, 4);
        AnimationClip& read = NewClip();
        // Declared inside the loop, so the expectation applies to each kind of damage separately.
        ExpectReport expected("is corrupted");
        ReadObjectBytes(read, bytes);
        EXPECT_TRUE(read.GetRotationCurves().empty()) << c.name;
    }
}

// A count is checked against the bytes that are left before it is believed. Otherwise a damaged
// file could ask for an enormous array or make the reader run past its end.
TEST_F(AnimationClipTest, CountsBeyondTheBytesAreRefused)
{
    const std::vector<UInt8> plain = Hex(kPlainClip);
    // The offsets point at the number of rotation curves (12), the number of keys in the first one
    // (16) and the number of events. The event list is the last 40 bytes: 4 for its count and 36
    // for its one event.
    for (size_t offset : {kNameBytes + 4, kNameBytes + 8, plain.size() - 40})
    {
        std::vector<UInt8> bytes = plain;
        // Large, but still positive when read as a signed number, so a mere test for negative
        // counts would not stop it.
        const UInt32 huge = 0x7FFFFFF0;
        memcpy(bytes.data() + offset, &huge, 4);
        AnimationClip& read = NewClip();
        ExpectReport expected("is corrupted", ExpectReport::kAnyTimes);
        EXPECT_LE(ReadObjectBytes(read, bytes), bytes.size()) << offset;
        // The intact clip has one rotation curve and one event, 2 together, so a smaller sum means
        // that the damaged list was dropped.
        EXPECT_LT(read.GetRotationCurves().size() + read.GetEventCount(), 2u) << offset;
    }
}

// The range runs from the earliest key to the latest key or event. The keys span 0.5 to 2 and the
// event at 3 extends the end. A clip with nothing in it reports 0 to 1 instead of an empty or
// inverted range.
TEST_F(AnimationClipTest, Range)
{
    AnimationClip& empty = NewClip();
    empty.AwakeAfterLoad(0);
    EXPECT_EQ(empty.GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip& clip = NewClip();
    Vector3Curve position;
    AnimationCurveVec3::Keyframe keys[2] = {{0.5f, Vector3f(0, 0, 0)}, {2.0f, Vector3f(1, 1, 1)}};
    position.curve.Assign(keys, keys + 2);
    clip.GetScaleCurves().push_back(position);
    AnimationEvent event;
    event.time = 3.0f;
    clip.GetEvents().push_back(event);
    // The range is recomputed in the after-load step, so code that edits curves or events directly
    // has to run that step before it asks again.
    clip.AwakeAfterLoad(0);
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.5f, 3.0f));
    // Cached until the next after-load step.
    clip.GetEvents()[0].time = 4.0f;
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.5f, 3.0f));
    clip.AwakeAfterLoad(0);
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.5f, 4.0f));
}

// The type tree describes the stored layout, so names, types, order and flags have to agree with
// what reading and writing do. A changed entry here means a changed file format.
TEST_F(AnimationClipTest, TypeTree)
{
    AnimationClip& clip = NewClip();
    const TypeTree tree = ObjectTypeTree(clip);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 3);
    const char* order[] = {"m_Name", "m_Compressed", "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves",
                           "m_ScaleCurves", "m_FloatCurves", "m_SampleRate", "m_WrapMode", "m_Bounds", "m_Events"};
    // Has to be an assertion: the loop below indexes order once for each child and would run past
    // its end if there were more children than names.
    ASSERT_EQ(tree.m_Children.size(), std::size(order));
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(child.m_Name, order[i++]);

    // In a path, Array.size is the element count of a vector and Array.data describes one element.
    struct Case
    {
        const char* path;
        const char* type;
        UInt32 flags; // nodes inside a vector carry the vector's flag
    } cases[] = {
        {"m_Compressed", "bool", 0x10 | kAlignBytesFlag},
        {"m_RotationCurves", "vector", kHideInEditorMask},
        {"m_RotationCurves.Array.size", "SInt32", kHideInEditorMask},
        {"m_RotationCurves.Array.data", "QuaternionCurve", kHideInEditorMask},
        {"m_RotationCurves.Array.data.curve", "AnimationCurve", kHideInEditorMask},
        {"m_RotationCurves.Array.data.path", "string", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data", "CompressedAnimationCurve", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data.m_Path", "string", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data.m_Times", "PackedBitVector", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data.m_Times.m_BitSize", "UInt8", kHideInEditorMask | kAlignBytesFlag},
        {"m_CompressedRotationCurves.Array.data.m_Values", "PackedBitVector", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data.m_Slopes.m_Range", "float", kHideInEditorMask},
        {"m_CompressedRotationCurves.Array.data.m_PostInfinity", "int", kHideInEditorMask},
        {"m_PositionCurves.Array.data", "Vector3Curve", kHideInEditorMask},
        {"m_ScaleCurves.Array.data", "Vector3Curve", kHideInEditorMask},
        {"m_FloatCurves.Array.data", "FloatCurve", kHideInEditorMask},
        {"m_FloatCurves.Array.data.attribute", "string", kHideInEditorMask},
        {"m_FloatCurves.Array.data.classID", "int", kHideInEditorMask},
        {"m_FloatCurves.Array.data.script", "PPtr<MonoScript>", kHideInEditorMask},
        {"m_FloatCurves.Array.data.script.m_PathID", "SInt32", kHideInEditorMask},
        {"m_SampleRate", "float", 0},
        {"m_WrapMode", "int", 0},
        {"m_Bounds", "AABB", 0},
        {"m_Bounds.m_Extent", "Vector3f", kTransferUsingFlowMappingStyle},
        {"m_Events", "vector", kHideInEditorMask},
        {"m_Events.Array.data", "AnimationEvent", kHideInEditorMask},
        {"m_Events.Array.data.time", "float", kHideInEditorMask},
        {"m_Events.Array.data.functionName", "string", kHideInEditorMask},
        {"m_Events.Array.data.data", "string", kHideInEditorMask},
        {"m_Events.Array.data.objectReferenceParameter", "PPtr<Object>", kHideInEditorMask},
        {"m_Events.Array.data.floatParameter", "float", kHideInEditorMask},
        {"m_Events.Array.data.intParameter", "int", kHideInEditorMask},
        {"m_Events.Array.data.messageOptions", "int", kHideInEditorMask},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        // Stops at a missing node, because the lines after it dereference the pointer.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        // The masked flag tells about a node's children and not about the node itself, so it is
        // left out of the comparison instead of being repeated in the table.
        EXPECT_EQ(node->m_MetaFlag & ~(UInt32)kAnyChildUsesAlignBytesFlag, c.flags) << c.path;
    }
    std::vector<std::string> events;
    // The path was found by the table loop above, so the pointer is not null here.
    for (const TypeTree& child : FindTypeTreeNodeByPath(tree, "m_Events.Array.data")->m_Children)
        events.push_back(child.m_Name);
    // Compares names and order in one step, since the fields of an event are stored one after
    // another without names.
    EXPECT_EQ(events, (std::vector<std::string>{"time", "functionName", "data", "objectReferenceParameter", "floatParameter",
                                                "intParameter", "messageOptions"}));
}

// Clips saved under the earlier field name m_UseCompression can be matched to m_Compressed through
// the table of renamed fields, which is filled by the classes' post-initialisation.
TEST_F(AnimationClipTest, OldCompressionFieldNameIsKnown)
{
    // As engine start-up does after registering the classes.
    static const bool postInitialized = (CallPostInitializeClassFunctions(), true);
    (void)postInitialized;
    const RenamedFields& renamed = GetRenamedFields();
    // The key is the class name with the current field name; the value collects the former names.
    const auto found = renamed.find(std::make_pair(std::string("AnimationClip"), std::string("m_Compressed")));
    ASSERT_NE(found, renamed.end());
    EXPECT_EQ(found->second.count("m_UseCompression"), 1u);
}

namespace
{
// Remembers, for each call, the clip it was made for and the number of states listed at that
// moment. The callback is a plain function, so the record has to be global.
struct ModifiedClipCalls
{
    std::vector<std::pair<AnimationClip*, size_t>> calls;
};
ModifiedClipCalls g_Modified;

void RecordModifiedClip(AnimationClip* clip, AnimationClip::AnimationStateList& states)
{
    // Counted during the call, because the list may be emptied or gone once the callback has
    // returned.
    size_t count = 0;
    for (auto it = states.begin(); it != states.end(); ++it)
        count++;
    g_Modified.calls.push_back(std::make_pair(clip, count));
}
}

// Animation states hold on to their clip, so they are told when it has loaded and when it goes
// away. The second call passes a null clip while the states are still listed, which lets the
// receiver drop its references.
TEST_F(AnimationClipTest, StatesAreToldAboutLoadingAndDestruction)
{
    g_Modified = ModifiedClipCalls();
    AnimationClip::SetDidModifyClipCallback(&RecordModifiedClip);
    // Declared outside the inner scope so that the node outlives the clip and its links can be
    // examined afterwards.
    ListNode<AnimationState> state;
    {
        // A scope of its own instead of m_Objects, so that the clip is destroyed at the closing
        // brace, in the middle of the test.
        ObjectScope objects;
        AnimationClip& clip = *static_cast<AnimationClip*>(objects.Produce(kAnimationClipClassID));
        clip.GetAnimationStates().PushBack(state);
        clip.AwakeAfterLoad(0);
        ASSERT_EQ(g_Modified.calls.size(), 1u);
        EXPECT_EQ(g_Modified.calls[0], std::make_pair(&clip, (size_t)1));
    }
    // Removed after the clip is gone, since the call made on destruction is part of the test, and
    // before the assertions that could end the test early.
    AnimationClip::SetDidModifyClipCallback(nullptr);
    ASSERT_EQ(g_Modified.calls.size(), 2u);
    EXPECT_EQ(g_Modified.calls[1], std::make_pair((AnimationClip*)nullptr, (size_t)1));
    // The destroyed clip left the state in no list.
    EXPECT_EQ(state.GetNext(), nullptr);
}
