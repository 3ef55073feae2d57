// The stored forms of the legacy emitter, animator and renderer, written out by hand.
#include <gtest/gtest.h>
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// 116 bytes, floats and ints with the lowest byte first, so CD CC CC 3D is 0x3DCCCCCD, or 0.1. The
// tests patch this form by byte offset: the bools start at 8, minSize at 12, rndRotation at 96 and
// m_MinEmitterRange at 112. A field added or moved here shifts each offset after it.
const char* const kEllipsoidDefaults = "00 00 00 00 00 00 00 00 |"               // m_GameObject: none
                                       "01 01 00 00 |"                           // m_Enabled, m_Emit, align
                                       "CD CC CC 3D  CD CC CC 3D |"              // minSize, maxSize 0.1
                                       "00 00 40 40  00 00 40 40 |"              // minEnergy, maxEnergy 3
                                       "00 00 48 42  00 00 48 42 |"              // minEmission, maxEmission 50
                                       "00 00 00 00 00 00 00 00 00 00 00 00 |"   // worldVelocity
                                       "00 00 00 00 00 00 00 00 00 00 00 00 |"   // localVelocity
                                       "00 00 00 00 00 00 00 00 00 00 00 00 |"   // rndVelocity
                                       "CD CC 4C 3D |"                           // emitterVelocityScale 0.05
                                       "00 00 00 00 00 00 00 00 00 00 00 00 |"   // tangentVelocity
                                       "00 00 00 00  00 00 00 00 |"              // angularVelocity, rndAngularVelocity
                                       "00 01 00 00 |"                           // rndRotation, Simulate in Worldspace?, m_OneShot, align
                                       "00 00 80 3F 00 00 80 3F 00 00 80 3F |"   // m_Ellipsoid
                                       "00 00 00 00";                            // m_MinEmitterRange

// 90 bytes: 8 for the game object, 4 for the padded bool, 20 for five colours of four bytes, 56
// for the vectors and floats, and 2 for the closing bools. No padding follows those two, so the
// length is not a multiple of four.
const char* const kAnimatorDefaults = "00 00 00 00 00 00 00 00 |"                                           // m_GameObject: none
                                      "01 00 00 00 |"                                                       // Does Animate Color?, align
                                      "FF FF FF 0A  FF FF FF B4  FF FF FF FF  FF FF FF B4  FF FF FF 0A |"   // colorAnimation[0..4]
                                      "00 00 00 00 00 00 00 00 00 00 00 00 |"                               // worldRotationAxis
                                      "00 00 00 00 00 00 00 00 00 00 00 00 |"                               // localRotationAxis
                                      "00 00 00 00 |"                                                       // sizeGrow
                                      "00 00 00 00 00 00 00 00 00 00 00 00 |"                               // rndForce
                                      "00 00 00 00 00 00 00 00 00 00 00 00 |"                               // force
                                      "00 00 80 3F |"                                                       // damping 1
                                      "00 00";                                                              // stopSimulation, autodestruct

// Only the last 32 bytes of a stored renderer; what its base class writes comes before them.
// Within the block the maximum size is at 16, the tiles are at 20 and 24, and cycles is at 28.
const char* const kRendererOwnDefaults = "00 00 00 00 |"                // m_CameraVelocityScale
                                         "00 00 00 00 |"                // m_StretchParticles 0
                                         "00 00 00 40 |"                // m_LengthScale 2
                                         "00 00 00 00 |"                // m_VelocityScale
                                         "00 00 80 3E |"                // m_MaxParticleSize 0.25
                                         "01 00 00 00  01 00 00 00 |"   // x Tile, y Tile
                                         "00 00 80 3F";                 // cycles 1

// One expected type tree entry. The path is split at dots, so "UV Animation.x Tile" is the child
// "x Tile" of "UV Animation"; spaces belong to the names.
struct Node
{
    const char* path;
    const char* type;
    UInt32 flags;
};

// Looks up each listed path and compares type and flags. Entries not in the list are not looked
// at, so a test that cares about the full set or its order has to compare the children itself, as
// the emitter test does.
void ExpectNodes(const TypeTree& tree, std::initializer_list<Node> nodes)
{
    for (const Node& n : nodes)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        // A failed ASSERT leaves this helper only: the remaining nodes are skipped, while the
        // calling test goes on.
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(n.type, node->m_Type) << n.path;
        // These two flags are masked out of the actual value, so the tables list only the
        // remaining ones and must not name either of the two.
        EXPECT_EQ(n.flags, node->m_MetaFlag & ~(UInt32)(kAnyChildUsesAlignBytesFlag | kTransferUsingFlowMappingStyle)) << n.path;
    }
}

// Produces components directly, without a game object around them. That is why the first eight
// bytes of the expected forms, the game object reference, are zero.
class LegacyTransferTest : public LegacyParticleTest
{
protected:
    // The class ID comes from T itself, which is what makes the unchecked cast valid.
    template<class T> T& Produce() { return *static_cast<T*>(objects.Produce(T::GetClassIDStatic())); }
    ObjectScope objects;
};
}

TEST_F(LegacyTransferTest, TheEllipsoidEmittersStoredFormAndTypeTree)
{
    EllipsoidParticleEmitter& emitter = Produce<EllipsoidParticleEmitter>();
    // A fresh object written out checks the default values, the field order and the padding in one
    // comparison.
    EXPECT_EQ(Hex(kEllipsoidDefaults), WriteObjectBytes(emitter));

    std::vector<UInt8> bytes = Hex(kEllipsoidDefaults);
    // Offset 9: eight bytes of m_GameObject, then m_Enabled at 8.
    bytes[9] = 0;   // m_Emit off
    // minSize fills bytes 12 to 15; 00 00 00 40 reads as 0x40000000, which is 2.0.
    bytes[12] = 0x00;
    bytes[13] = 0x00;
    bytes[14] = 0x00;
    bytes[15] = 0x40;   // minSize 2
    // The three bools at 96, 97 and 98 share one padded group of four, with rndRotation first.
    bytes[97] = 0;      // local space
    bytes[98] = 1;      // one-shot
    // m_Ellipsoid ends at 111, so the last four bytes are 112 to 115; 00 00 00 3F is 0.5.
    bytes[112] = 0x00;
    bytes[113] = 0x00;
    bytes[114] = 0x00;
    bytes[115] = 0x3F;   // m_MinEmitterRange 0.5
    EllipsoidParticleEmitter& read = Produce<EllipsoidParticleEmitter>();
    // The count returned has to equal the whole buffer: a reader that skipped a field or its
    // padding would stop at another offset.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(read, bytes));
    EXPECT_FALSE(read.IsEmitting());
    EXPECT_EQ(2.0f, read.m_MinSize);
    EXPECT_FALSE(read.GetUseWorldSpace());
    EXPECT_TRUE(read.IsOneShot());
    EXPECT_EQ(0.5f, read.m_MinEmitterRange);

    const TypeTree tree = ObjectTypeTree(emitter);
    EXPECT_EQ("EllipsoidParticleEmitter", tree.m_Type);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order of the children is the order of the bytes, so the full list is compared. Padding
    // has no entry of its own; it shows up as a flag on the field before it.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject",
                                        "m_Enabled",
                                        "m_Emit",
                                        "minSize",
                                        "maxSize",
                                        "minEnergy",
                                        "maxEnergy",
                                        "minEmission",
                                        "maxEmission",
                                        "worldVelocity",
                                        "localVelocity",
                                        "rndVelocity",
                                        "emitterVelocityScale",
                                        "tangentVelocity",
                                        "angularVelocity",
                                        "rndAngularVelocity",
                                        "rndRotation",
                                        "Simulate in Worldspace?",
                                        "m_OneShot",
                                        "m_Ellipsoid",
                                        "m_MinEmitterRange"}),
              names);
    // The align flag sits on m_Emit and m_OneShot, the two bools followed by padding: the first
    // ends at 9 and the next field starts at 12, the second ends at 98 and the next starts at 100.
    ExpectNodes(tree, {{"m_Enabled", "bool", 1},
                       {"m_Emit", "bool", 2048 | kAlignBytesFlag},
                       {"minSize", "float", 2048},
                       {"worldVelocity", "Vector3f", 2048},
                       {"emitterVelocityScale", "float", 0},
                       {"tangentVelocity", "Vector3f", 0},
                       {"rndRotation", "bool", 2048},
                       {"Simulate in Worldspace?", "bool", 0},
                       {"m_OneShot", "bool", kAlignBytesFlag},
                       {"m_Ellipsoid", "Vector3f", 2048},
                       {"m_MinEmitterRange", "float", 0}});
}

TEST_F(LegacyTransferTest, TheAnimatorsStoredFormAndItsAutoDestructFlag)
{
    ParticleAnimator& animator = Produce<ParticleAnimator>();
    EXPECT_EQ(Hex(kAnimatorDefaults), WriteObjectBytes(animator));

    std::vector<UInt8> bytes = Hex(kAnimatorDefaults);
    // Offset 12: eight bytes of m_GameObject, one bool and three bytes of padding.
    bytes[12] = 0x10;                 // colorAnimation[0].r
    // Counted from the end: the last two bytes are the bools, so damping takes the four before
    // them, 84 to 87 of 90.
    bytes[bytes.size() - 6] = 0x00;   // damping 0.5: 00 00 00 3F
    bytes[bytes.size() - 5] = 0x00;
    bytes[bytes.size() - 4] = 0x00;
    bytes[bytes.size() - 3] = 0x3F;
    bytes[bytes.size() - 1] = 1;   // autodestruct
    ParticleAnimator& read = Produce<ParticleAnimator>();
    ASSERT_EQ(bytes.size(), ReadObjectBytes(read, bytes));
    EXPECT_EQ(ColorRGBA32(0x10, 0xFF, 0xFF, 0x0A), read.m_ColorAnimation[0]);
    EXPECT_EQ(0.5f, read.m_Damping);
    // The file holds one byte, while the object holds a state: 1 loads as kAutoDestructOn and 0 as
    // kAutoDestructOff.
    EXPECT_EQ(ParticleAnimator::kAutoDestructOn, read.GetAutoDestructState());
    EXPECT_EQ(1, WriteObjectBytes(read).back()) << "written as: the state is not 0";
    // Read into the same object, so this also shows that a stored 0 replaces a state that was on.
    bytes.back() = 0;
    ReadObjectBytes(read, bytes);
    EXPECT_EQ(ParticleAnimator::kAutoDestructOff, read.GetAutoDestructState());

    const TypeTree tree = ObjectTypeTree(animator);
    EXPECT_EQ("ParticleAnimator", tree.m_Type);
    // Only the first bool has the align flag. The two closing bools have none, which matches the
    // unpadded end of the 90 bytes.
    ExpectNodes(tree, {{"Does Animate Color?", "bool", kAlignBytesFlag},
                       {"colorAnimation[0]", "ColorRGBA", 2048},
                       {"colorAnimation[4]", "ColorRGBA", 2048},
                       {"worldRotationAxis", "Vector3f", 0},
                       {"sizeGrow", "float", 2048},
                       {"damping", "float", 2048},
                       {"stopSimulation", "bool", 1},
                       {"autodestruct", "bool", 0}});
}

TEST_F(LegacyTransferTest, TheRenderersStoredFormAndTheClampsOnLoad)
{
    ParticleRenderer& renderer = Produce<ParticleRenderer>();
    const std::vector<UInt8> defaults = WriteObjectBytes(renderer);
    const std::vector<UInt8> own = Hex(kRendererOwnDefaults);
    ASSERT_GE(defaults.size(), own.size());
    // Start of the renderer's own block, found from the end. The length of the base class part is
    // therefore not fixed here and may change without breaking this test.
    const size_t base = defaults.size() - own.size();
    EXPECT_EQ(own, std::vector<UInt8>(defaults.begin() + (ptrdiff_t)base, defaults.end()));

    std::vector<UInt8> bytes = defaults;
    // In field order: camera velocity scale 1, stretch mode 5, length and velocity scale 0,
    // maximum size -1, x Tile -2 (FE FF FF FF), y Tile 3, cycles -1. Three of them are out of
    // range on purpose.
    const UInt8 loaded[32] = {0, 0, 0x80, 0x3F, 5,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,    0,
                              0, 0, 0x80, 0xBF, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0x80, 0xBF};
    // Only the renderer's own 32 bytes are replaced; the base class part keeps the bytes just
    // written by a real object.
    memcpy(&bytes[base], loaded, sizeof(loaded));
    ParticleRenderer& read = Produce<ParticleRenderer>();
    ASSERT_EQ(bytes.size(), ReadObjectBytes(read, bytes));
    // Reading alone changes nothing: the mode, the negative size and the negative tile count
    // arrive as stored.
    EXPECT_EQ(5, read.GetRenderMode());
    EXPECT_EQ(-1.0f, read.GetMaxParticleSize());
    EXPECT_EQ(-2, read.GetUVAnimation().xTile);
    // After these two calls the values are in range: size -1 becomes 0, x Tile -2 becomes 1,
    // cycles -1 becomes 0, and the valid y Tile stays 3.
    read.CheckConsistency();
    read.AwakeAfterLoad(0);
    EXPECT_EQ(0.0f, read.GetMaxParticleSize());
    EXPECT_EQ(1, read.GetUVAnimation().xTile);
    EXPECT_EQ(3, read.GetUVAnimation().yTile);
    EXPECT_EQ(0.0f, read.GetUVAnimation().cycles);
    // 1 x 3 tiles give three frames. The ASSERT also guards the reads of frames 0 and 2 below.
    ASSERT_EQ(3, read.GetUVFrameCount());
    // Frame 0 is the top tile: rows are counted from the top.
    EXPECT_FLOAT_EQ(2.0f / 3.0f, read.GetUVFrames()[0].y);
    // The last frame is the bottom row, at 1 - 3/3 = 0. An absolute tolerance is used because a
    // relative comparison against zero leaves almost no room for rounding.
    EXPECT_NEAR(0.0f, read.GetUVFrames()[2].y, 1e-6f);

    const TypeTree tree = ObjectTypeTree(renderer);
    EXPECT_EQ("ParticleRenderer", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    ExpectNodes(tree, {{"m_CameraVelocityScale", "float", 0},
                       {"m_StretchParticles", "int", 2048},
                       {"m_LengthScale", "float", 2048},
                       {"m_VelocityScale", "float", 0},
                       {"m_MaxParticleSize", "float", 0},
                       {"UV Animation", "UVAnimation", 0},
                       {"UV Animation.x Tile", "int", 2048},
                       {"UV Animation.y Tile", "int", 2048},
                       {"UV Animation.cycles", "float", 2048}});
}
