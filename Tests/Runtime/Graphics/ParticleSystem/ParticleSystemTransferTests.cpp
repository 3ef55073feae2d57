// The particle system's stored form against bytes written by hand, and damaged data refused.
#include <gtest/gtest.h>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// A flat curve of two keys (0, v) and (1, v) with zero slopes, clamped at both ends.
std::string FlatCurve(const char* value)
{
    // The layout is a key count, then 16 bytes a key (time, value, two slopes), then two ints for
    // the ends: 4 + 32 + 8 = 44 bytes. The value is passed as the hex of a little-endian float.
    return std::string(" 02 00 00 00") + "  00 00 00 00 " + value + " 00 00 00 00  00 00 00 00" + "  00 00 80 3F " + value +
           " 00 00 00 00  00 00 00 00" + "  02 00 00 00  02 00 00 00";
}
// A MinMaxCurve in state 0 with the default curves: the constant 1 above the constant 0.
std::string ConstantCurve(const char* scalar)
{
    // The scalar comes first, then the maximum curve, the minimum curve and the state: 4 + 44 + 44
    // + 4 = 96 bytes.
    return std::string(scalar) + FlatCurve("00 00 80 3F") + FlatCurve("00 00 00 00") + " 00 00 00 00";
}

const size_t kMainBlockOffset = 8;          // after the component's m_GameObject
// The settings take 20 bytes, four values of 4 bytes and four one-byte flags, so 8 + 20 = 28.
const size_t kInitialModuleOffset = 28;     // after the eight main settings
// 28 + 548 + 44 = 620. A field added to an earlier block moves this offset and the checks that use
// it.
const size_t kEmissionModuleOffset = 620;   // after the initial (548 bytes) and shape (44) modules
// Enabled flag 4, type 4, rate curve 96, four counts 8, four times 16 and burst count 4 add up to
// 132.
const size_t kEmissionModuleSize = 132;

std::vector<UInt8> Slice(const std::vector<UInt8>& bytes, size_t offset, size_t size)
{
    // A range past the end gives an empty vector, so a stream that is too short fails the
    // comparison instead of being read out of bounds.
    return offset + size <= bytes.size() ? std::vector<UInt8>(bytes.begin() + (ptrdiff_t)offset, bytes.begin() + (ptrdiff_t)(offset + size))
                                         : std::vector<UInt8>();
}
// The four bytes are copied in the host's order, which has to be little-endian to match the
// stream. The caller keeps offset + 4 within the vector.
void PutFloat(std::vector<UInt8>& bytes, size_t offset, float value) { memcpy(&bytes[offset], &value, 4); }

class ParticleSystemTransferTest : public ParticleSystemTest
{
protected:
    // These systems are not entered in gameObjects, so the base TearDown does not destroy them.
    // They have no game object, hence the eight zero bytes at the start of their stream.
    ParticleSystem& Produce() { return *static_cast<ParticleSystem*>(objects.Produce(ParticleSystem::GetClassIDStatic())); }
    ObjectScope objects;
};
}

TEST_F(ParticleSystemTransferTest, TheMainBlockLeadsTheStream)
{
    ParticleSystem& system = Produce();
    system.GetSettings().lengthInSec = 2.5f;
    system.GetSettings().startDelay = 0.5f;
    // Four different bytes make the byte order visible: the stream must hold 04 03 02 01.
    system.GetSettings().randomSeed = 0x01020304;
    system.GetSettings().prewarm = true;
    system.GetSettings().moveWithTransform = false;
    // Switched off on purpose, to show that the stored byte is 1 all the same.
    system.GetInitialModule().enabled = false;
    const std::vector<UInt8> bytes = WriteObjectBytes(system);
    const char* expected = "00 00 00 00  00 00 00 00"   // m_GameObject: none
                           " 00 00 20 40"               // lengthInSec 2.5
                           " 00 00 00 3F"               // startDelay 0.5
                           " 00 00 80 3F"               // speed 1
                           " 04 03 02 01"               // randomSeed
                           " 01 01 01 00"               // looping, prewarm, playOnAwake, moveWithTransform
                           " 01 00 00 00";              // InitialModule.enabled, always written on, aligned
    EXPECT_EQ(Hex(expected), Slice(bytes, 0, 32));
    // The curve starts right after the aligned enabled flag, at 28 + 4 = 32.
    EXPECT_EQ(Hex(ConstantCurve("00 00 80 3F").c_str()), Slice(bytes, 32, 96));   // startLifetime
    // Fifteen modules with their curves and gradients, nothing after them.
    EXPECT_EQ(2692u, bytes.size());
}

TEST_F(ParticleSystemTransferTest, AMinMaxCurveInItsFourFields)
{
    MinMaxCurve curve;
    curve.scalar = 2.0f;
    curve.minMaxState = kMMCTwoConstants;
    // The two curves get different constants because the maximum is stored ahead of the minimum;
    // with equal values a swapped order would go unnoticed.
    SetCurveToConstant(curve.minCurve, 1.0f);
    SetCurveToConstant(curve.maxCurve, 3.0f);
    const std::string expected = std::string("00 00 00 40") + FlatCurve("00 00 40 40") + FlatCurve("00 00 80 3F") + " 03 00 00 00";
    EXPECT_EQ(Hex(expected.c_str()), WriteToBytes(curve));

    MinMaxCurve read;
    EXPECT_EQ(96u, ReadFromBytes(Hex(expected.c_str()), read));
    // The second argument blends from minimum to maximum and the scalar multiplies the result: at
    // 0 it is 1 * 2 = 2, at 0.5 it is the midpoint 2 * 2 = 4.
    EXPECT_FLOAT_EQ(2.0f, read.Evaluate(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(4.0f, read.Evaluate(0.0f, 0.5f));
}

TEST_F(ParticleSystemTransferTest, AThreeKeyCurveIsOptimisedOnceLoaded)
{
    const char* bytes = "00 00 80 3F"
                        " 03 00 00 00"
                        "  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"   // (0, 0)
                        "  9A 99 99 3E  00 00 80 3F  00 00 00 00  00 00 00 00"   // (0.3, 1)
                        "  00 00 80 3F  00 00 00 00  00 00 00 00  00 00 00 00"   // (1, 0)
                        "  02 00 00 00  02 00 00 00"
                        " 00 00 00 00  02 00 00 00  02 00 00 00"   // no keys
                        " 01 00 00 00";                            // state 1
    MinMaxCurve curve;
    // Cleared first, so that a true value afterwards can only come from the read.
    curve.isOptimized = false;
    ReadFromBytes(Hex(bytes), curve);
    EXPECT_TRUE(curve.isOptimized);
    // The split falls on the middle key, at 0.3, where the curve reaches its peak of 1.
    EXPECT_FLOAT_EQ(0.3f, curve.maxPolynomial.splitTime);
    EXPECT_NEAR(1.0f, curve.Evaluate(0.3f, 0.0f), 1e-5f);
}

TEST_F(ParticleSystemTransferTest, KeyCountsBeyondTheBytesAreRefused)
{
    // The key count reads as 0x7FFFFFFF with only four bytes behind it. The curve must end up
    // empty instead of making room for that many keys.
    const char* bytes = "00 00 80 3F  FF FF FF 7F  00 00 00 00";
    MinMaxCurve curve;
    // The expected report is set up before the read that triggers it.
    ExpectReport expected("Position out of bounds");
    ReadFromBytes(Hex(bytes), curve);
    EXPECT_EQ(0, curve.maxCurve.GetKeyCount());
}

TEST_F(ParticleSystemTransferTest, AGradientTakes68BytesAndAMinMaxGradient148)
{
    // A gradient is eight colours (32 bytes), eight colour times and eight alpha times of two
    // bytes (16 each) and 4 bytes with the key counts: 68. Two of them, two colours and the state
    // make 136 + 8 + 4 = 148, with the maximum gradient ahead of the minimum one but the minimum
    // colour ahead of the maximum one.
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBA32(10, 20, 30, 40);
    gradient.maxColor = ColorRGBA32(200, 100, 50, 255);
    gradient.maxGradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 128);
    // Stored low byte first, so the second colour time appears as 00 80.
    gradient.maxGradient.m_ColorTimes[1] = 0x8000;
    const char* defaultGradient = "FF FF FF FF  FF FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                                  " 00 00 FF FF  00 00 00 00  00 00 00 00  00 00 00 00"   // ctime0 .. ctime7
                                  " 00 00 FF FF  00 00 00 00  00 00 00 00  00 00 00 00"   // atime0 .. atime7
                                  " 02 02 00 00";
    const std::string expected =
        std::string("FF 00 00 80  FF FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                    " 00 00 00 80  00 00 00 00  00 00 00 00  00 00 00 00"
                    " 00 00 FF FF  00 00 00 00  00 00 00 00  00 00 00 00"
                    " 02 02 00 00 ") +
        defaultGradient + " 0A 14 1E 28  C8 64 32 FF  02 00 00 00";
    EXPECT_EQ(68u, WriteToBytes(gradient.minGradient).size());
    EXPECT_EQ(Hex(expected.c_str()), WriteToBytes(gradient));

    // Counts above the eight slots are kept but evaluate as eight.
    std::vector<UInt8> bytes = Hex(expected.c_str());
    // Byte 64 follows the 32 + 16 + 16 bytes of colours and times and is the maximum gradient's
    // colour key count.
    bytes[64] = 200;
    MinMaxGradient read;
    EXPECT_EQ(148u, ReadFromBytes(bytes, read));
    EXPECT_EQ(200, read.maxGradient.m_NumColorKeys);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), read.minColor);
    // The result is not compared. The call is there to run an evaluation with a count of 200 over
    // eight slots.
    read.maxGradient.Evaluate(0.7f);
}

TEST_F(ParticleSystemTransferTest, TheEmissionModuleWithItsBursts)
{
    ParticleSystem& system = Produce();
    EmissionModule& emission = system.GetEmissionModule();
    emission.rate.scalar = 10.0f;
    // Only slot 1 changes; the others keep the default count of 30, which is 1E 00 in the stream,
    // and the time 0.
    emission.cnt[1] = 5;
    emission.time[1] = 1.5f;
    emission.m_BurstCount = 2;
    const std::string expected = std::string("01 00 00 00")   // enabled, aligned
                                 + " 00 00 00 00"             // m_Type: by time
                                 + " " + ConstantCurve("00 00 20 41") +
                                 " 1E 00 05 00  1E 00 1E 00"                             // cnt0 .. cnt3
                                 " 00 00 00 00  00 00 C0 3F  00 00 00 00  00 00 00 00"   // time0 .. time3
                                 " 02 00 00 00";                                         // m_BurstCount, aligned
    const std::vector<UInt8> bytes = WriteObjectBytes(system);
    EXPECT_EQ(Hex(expected.c_str()), Slice(bytes, kEmissionModuleOffset, kEmissionModuleSize));

    // A count above the four slots uses the four; negative burst times in use become 0.
    std::vector<UInt8> changed = bytes;
    // 4 + 4 + 96 + 8 + 16 = 128 is the low byte of the burst count.
    changed[kEmissionModuleOffset + 128] = 9;
    // The times start at 112 within the module, so the third one is at 120.
    PutFloat(changed, kEmissionModuleOffset + 120, -2.0f);   // time2
    ParticleSystem& read = Produce();
    EXPECT_EQ(bytes.size(), ReadObjectBytes(read, changed));
    // The stored 9 is kept as it is; GetBurstCount is what limits it to the four slots, so code
    // that walks the bursts has to use that.
    EXPECT_EQ(9, read.GetEmissionModule().m_BurstCount);
    EXPECT_EQ(4, read.GetEmissionModule().GetBurstCount());
    EXPECT_EQ(0.0f, read.GetEmissionModule().time[2]);
    // Slots 0, 2 and 3 fire at time 0 and slot 1 at 1.5, which gives 95. The start of the range
    // counts as inside it, and slot 2 is included only because its time of -2 became 0.
    EXPECT_EQ(30 + 5 + 30 + 30, read.GetEmissionModule().BurstsInRange(0.0f, 2.0f));
}

TEST_F(ParticleSystemTransferTest, LoadingClampsTheMainSettingsAndTheStartLifetime)
{
    ParticleSystem& system = Produce();
    std::vector<UInt8> bytes = WriteObjectBytes(system);
    PutFloat(bytes, kMainBlockOffset + 0, 0.0f);       // lengthInSec
    PutFloat(bytes, kMainBlockOffset + 4, -3.0f);      // startDelay
    PutFloat(bytes, kMainBlockOffset + 8, -1.0f);      // speed
    // The scalar is the first field of the start lifetime curve, behind the 4 bytes of the enabled
    // flag.
    PutFloat(bytes, kInitialModuleOffset + 4, 0.0f);   // startLifetime scalar
    bytes[kInitialModuleOffset] = 0;                   // InitialModule stored disabled
    ParticleSystem& read = Produce();
    EXPECT_EQ(bytes.size(), ReadObjectBytes(read, bytes));
    EXPECT_FLOAT_EQ(0.1f, read.GetSettings().lengthInSec);
    EXPECT_EQ(0.0f, read.GetSettings().startDelay);
    EXPECT_EQ(0.0f, read.GetSettings().speed);
    // A start lifetime of 0 is raised to 0.05, so loaded data cannot ask for particles that live
    // no time at all.
    EXPECT_FLOAT_EQ(0.05f, read.GetInitialModule().startLifetime.scalar);
    // The module was stored as disabled, yet writing the loaded system gives 1 again.
    EXPECT_EQ(1, WriteObjectBytes(read)[kInitialModuleOffset]);
}

TEST_F(ParticleSystemTransferTest, TheProceduralFlagFollowsTheEnabledModules)
{
    ParticleSystem& system = Produce();
    // Written only for its side effect: the transfer works out the flag anew, and the bytes are
    // ignored. Changing a module alone does not show in the flag until the next transfer.
    WriteObjectBytes(system);
    EXPECT_TRUE(system.GetState().proceduralCapable);
    system.GetCollisionModule().enabled = true;
    WriteObjectBytes(system);
    EXPECT_FALSE(system.GetState().proceduralCapable);

    system.GetCollisionModule().enabled = false;
    system.GetColorModule().enabled = true;
    system.GetSizeModule().enabled = true;
    // Colour, size and a curve for the start lifetime are all switched on together and must leave
    // the flag set.
    system.GetInitialModule().startLifetime.minMaxState = kMMCCurve;
    WriteObjectBytes(system);
    EXPECT_TRUE(system.GetState().proceduralCapable);
    // Everything else stays as in the passing case above, so emission by distance alone is what
    // clears the flag.
    system.GetEmissionModule().m_Type = EmissionModule::kEmissionTypeDistance;
    WriteObjectBytes(system);
    EXPECT_FALSE(system.GetState().proceduralCapable);
}

TEST_F(ParticleSystemTransferTest, TheOtherModulesValidateAfterEveryTransfer)
{
    // The bad values are put straight into the live object and nothing is loaded. Writing must
    // correct them in place, so saving a system can change it.
    ParticleSystem& system = Produce();
    UVModule& uv = system.GetUVModule();
    uv.cycles = 2.7f;
    uv.tilesY = 0;
    // With tilesY raised from 0 to 1 the only valid row is 0, so the row index depends on the
    // corrected tile count.
    uv.rowIndex = 9;
    // A range from 5 to 5 has no width to spread speeds over. The two modules widen it at opposite
    // ends: rotation moves the upper end to 5.001, size the lower end to 4.999.
    system.GetRotationBySpeedModule().range = Vector2f(5.0f, 5.0f);
    system.GetSizeBySpeedModule().range = Vector2f(5.0f, 5.0f);
    system.GetClampVelocityModule().dampen = 3.0f;
    system.GetClampVelocityModule().magnitude.scalar = -1.0f;
    system.GetCollisionModule().bounce = -1.0f;
    system.GetCollisionModule().energyLossOnCollision = 4.0f;
    // An unknown shape type ends up as the mesh type, not as an error.
    system.GetShapeModule().type = 9;
    WriteObjectBytes(system);
    EXPECT_EQ(2.0f, uv.cycles);
    EXPECT_EQ(1, uv.tilesY);
    EXPECT_EQ(0, uv.rowIndex);
    EXPECT_FLOAT_EQ(5.001f, system.GetRotationBySpeedModule().range.y);
    EXPECT_FLOAT_EQ(4.999f, system.GetSizeBySpeedModule().range.x);
    EXPECT_EQ(1.0f, system.GetClampVelocityModule().dampen);
    EXPECT_EQ(0.0f, system.GetClampVelocityModule().magnitude.scalar);
    EXPECT_EQ(0.0f, system.GetCollisionModule().bounce);
    EXPECT_EQ(1.0f, system.GetCollisionModule().energyLossOnCollision);
    EXPECT_EQ(ShapeModule::kMesh, system.GetShapeModule().type);
}

TEST_F(ParticleSystemTransferTest, TheTypeTreeNamesEveryModuleInOrder)
{
    ParticleSystem& system = Produce();
    TypeTree tree = ObjectTypeTree(system);
    EXPECT_EQ("ParticleSystem", tree.m_Type);
    const char* names[] = {"m_GameObject",
                           "lengthInSec",
                           "startDelay",
                           "speed",
                           "randomSeed",
                           "looping",
                           "prewarm",
                           "playOnAwake",
                           "moveWithTransform",
                           "InitialModule",
                           "ShapeModule",
                           "EmissionModule",
                           "SizeModule",
                           "RotationModule",
                           "ColorModule",
                           "UVModule",
                           "VelocityModule",
                           "ForceModule",
                           "ClampVelocityModule",
                           "SizeBySpeedModule",
                           "RotationBySpeedModule",
                           "ColorBySpeedModule",
                           "CollisionModule",
                           "SubModule"};
    // This has to stop the test on a mismatch, because the loop indexes names by child and a
    // longer tree would run past the array.
    ASSERT_EQ(24u, tree.m_Children.size());
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(names[i], child.m_Name) << i;
        // The first nine entries are the game object and the plain settings, whose types differ
        // from their names. From index 9 on, each module's type is called the same as its field.
        if (i >= 9)
            EXPECT_EQ(names[i], child.m_Type) << i;
        ++i;
    }
    // Index 11 is the emission module: nine plain fields, then the initial and shape modules. Its
    // own child 0 is the enabled flag.
    const TypeTree& emission = *std::next(tree.m_Children.begin(), 11);
    EXPECT_EQ("int", std::next(emission.m_Children.begin(), 1)->m_Type);           // m_Type
    EXPECT_EQ("MinMaxCurve", std::next(emission.m_Children.begin(), 2)->m_Type);   // rate
    // The last module ends with a reference to another particle system, and the tree has to spell
    // out the target type.
    const TypeTree& sub = tree.m_Children.back();
    EXPECT_EQ("PPtr<ParticleSystem>", sub.m_Children.back().m_Type);
}
