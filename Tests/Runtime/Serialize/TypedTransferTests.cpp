// The shared typed transfers and the labelled byte array, checked node by node and against
// bytes written out by hand.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <string>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// The defaults are picked so that most fields have a recognisable pattern in the written bytes.
struct Typed
{
    DECLARE_SERIALIZE(Typed)
    Rectf m_Rect{1, 2, 3, 4};
    ColorRGBAf m_Color{0.5f, 0.25f, 1, 0};
    Vector2f m_Offset{-1, 2};
    // Negative, so its bytes fe ff also show that the sign survives the round trip.
    SInt16 m_Short = -2;
    // Four different bytes, which makes the byte order visible: it is written as 04 03 02 01.
    UInt32 m_Unsigned = 0x01020304;
    PPtr<Texture> m_Texture;
    PPtr<Velta::Material> m_Material;
    PPtr<Font> m_Font;
};
template<class TransferFunction> void Typed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Short, "m_Short");
    // Goes through a helper instead of transfer.Transfer, which gives the node the type "unsigned
    // int" where a plain UInt32 field is typed "UInt32".
    TransferUnsignedInt(transfer, m_Unsigned, "m_Unsigned");
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Font, "m_Font");
}

// A byte array followed by an integer. The integer comes out right only if the array's size, bytes
// and padding were all consumed exactly.
struct Blob
{
    DECLARE_SERIALIZE(Blob)
    dynamic_array<UInt8> m_Data{kMemAudioData};
    SInt32 m_After = 0;
};
template<class TransferFunction> void Blob::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_After, "m_After");
}

// Copies into a standard vector so that the contents can be compared with a vector literal.
std::vector<UInt8> Bytes(const dynamic_array<UInt8>& a) { return std::vector<UInt8>(a.begin(), a.end()); }
}

TEST(TypedTransfers, NodesNamesFlagsAndVersions)
{
    Typed value;
    TypeTree tree;
    GenerateTypeTreeOf(value, tree, 0);
    // Flags are compared for equality, so an extra flag fails as well. m_Color.a shows two sources
    // at once: its own hide flag and the flow mapping flag inherited from m_Color.
    struct Case
    {
        const char* path;
        const char* type;
        SInt32 version;
        UInt32 flags;
        SInt32 size;
    } cases[] = {
        {"m_Rect", "Rectf", 2, 0, 16},
        {"m_Rect.width", "float", 1, 0, 4},
        {"m_Color", "ColorRGBA", 1, kTransferUsingFlowMappingStyle, 16},
        {"m_Color.a", "float", 1, kHideInEditorMask | kTransferUsingFlowMappingStyle, 4},
        {"m_Offset", "Vector2f", 1, kTransferUsingFlowMappingStyle, 8},
        {"m_Short", "SInt16", 1, 0, 2},
        {"m_Unsigned", "unsigned int", 1, 0, 4},
        {"m_Texture", "PPtr<Texture>", 1, 0, 8},
        {"m_Texture.m_PathID", "SInt32", 1, kHideInEditorMask, 4},
        {"m_Material", "PPtr<Material>", 1, 0, 8},
        {"m_Font", "PPtr<Font>", 1, 0, 8},
        {"m_Font.m_FileID", "SInt32", 1, kHideInEditorMask, 4},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        // Stops before the null node is used below, and names the path that was not found.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        EXPECT_EQ(node->m_Version, c.version) << c.path;
        EXPECT_EQ(node->m_MetaFlag, c.flags) << c.path;
        EXPECT_EQ(node->m_ByteSize, c.size) << c.path;
    }
}

TEST(TypedTransfers, BinaryLayoutWithoutPadding)
{
    Typed value;
    // The ID lands in the first four bytes of the texture's reference; the other four stay zero,
    // as do the two references that are not set.
    value.m_Texture.SetInstanceID(6);
    // Fields follow each other without gaps. The rectangle, colour and offset fill bytes 0 to 39
    // and the short 40 and 41, so the unsigned int starts at 42, which is not a multiple of four.
    // It ends at 46, and three references of 8 bytes bring the total to 70.
    const std::vector<UInt8> expected = Hex(
        "00 00 80 3f 00 00 00 40 00 00 40 40 00 00 80 40 |"   // rect
        "00 00 00 3f 00 00 80 3e 00 00 80 3f 00 00 00 00 |"   // colour
        "00 00 80 bf 00 00 00 40 | fe ff |"                    // offset, short
        "04 03 02 01 |"                                        // unsigned int
        "06 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00");
    EXPECT_EQ(WriteToBytes(value), expected);

    Typed read;
    // Moves these fields off their defaults, which equal the written values; otherwise a read that
    // did nothing would pass.
    read.m_Rect = Rectf(0, 0, 0, 0);
    read.m_Short = 0;
    read.m_Unsigned = 0;
    // The return value is the number of bytes consumed, so this also proves that nothing is left
    // over.
    EXPECT_EQ(ReadFromBytes(expected, read), expected.size());
    EXPECT_EQ(read.m_Rect, value.m_Rect);
    EXPECT_EQ(read.m_Color, value.m_Color);
    EXPECT_EQ(read.m_Offset, value.m_Offset);
    EXPECT_EQ(read.m_Short, -2);
    EXPECT_EQ(read.m_Unsigned, 0x01020304u);
    EXPECT_EQ(read.m_Texture.GetInstanceID(), 6);
}

TEST(ByteArrayTransfer, VectorNodeSizeBytesAndAlignment)
{
    Blob blob;
    const UInt8 five[] = {1, 2, 3, 4, 5};
    blob.m_Data.assign(five, five + 5);
    blob.m_After = 7;
    // Four bytes of size and five of data end at 9; three zero bytes pad that to 12, where m_After
    // begins.
    const std::vector<UInt8> expected = Hex("05 00 00 00 | 01 02 03 04 05 00 00 00 | 07 00 00 00");
    EXPECT_EQ(WriteToBytes(blob), expected);

    Blob read;
    EXPECT_EQ(ReadFromBytes(expected, read), expected.size());
    EXPECT_EQ(Bytes(read.m_Data), (std::vector<UInt8>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read.m_Data.capacity(), 5u);   // read sizes are exact, never doubled
    // Reading fills the array in place and keeps the memory label it was constructed with.
    EXPECT_EQ(read.m_Data.get_memory_label(), kMemAudioData);
    EXPECT_EQ(read.m_After, 7);

    TypeTree tree;
    GenerateTypeTreeOf(blob, tree, 0);
    const TypeTree* data = FindTypeTreeNodeByPath(tree, "m_Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "vector");
    // The mark itself is on the Array node inside; the outer node just records that something
    // below it aligns.
    EXPECT_TRUE(data->m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    const TypeTree* array = FindTypeTreeNodeByPath(tree, "m_Data.Array");
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->m_MetaFlag & kAlignBytesFlag);   // as for strings: the bytes end aligned
    ASSERT_EQ(array->m_Children.size(), 2u);
    EXPECT_EQ(array->m_Children.front().m_Name, "size");
    EXPECT_EQ(array->m_Children.front().m_Type, "SInt32");
    EXPECT_EQ(array->m_Children.back().m_Name, "data");
    EXPECT_EQ(array->m_Children.back().m_Type, "UInt8");
}

TEST(ByteArrayTransfer, SizesThatDoNotFitAreRefused)
{
    // Declared outside the loop, so it covers all three cases, each of which is meant to report
    // corruption.
    ExpectReport expected("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    struct Case
    {
        const char* hex;
    } cases[] = {
        {"06 00 00 00 | 01 02 03 04 05"},   // one byte short
        {"ff ff ff 7f | 01 02 03 04"},
        {"ff ff ff ff | 01 02 03 04"},      // negative
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        // A fresh array per case: a null data pointer afterwards shows that the size was checked
        // before memory was requested.
        Blob read;
        ReadFromBytes(Hex(c.hex), read);
        EXPECT_TRUE(read.m_Data.empty()) << c.hex;
        EXPECT_EQ(read.m_Data.data(), nullptr) << "nothing is allocated for " << c.hex;
        EXPECT_GE(console.Count("is corrupted"), 1) << c.hex;
    }
}

TEST(ByteArrayTransfer, ReadFromAResourceImage)
{
    ExpectReport expected("The file 'sharedassets");
    const UInt8 image[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    ResourceImage resource("sharedassets0.resource", image, sizeof(image));
    // With a resource image in use the stream holds a size and an offset instead of the bytes, and
    // m_After follows directly. The image has 8 bytes: size 3 at offset 2 yields A2 to A4, and
    // size 0 at offset 8 ends exactly at the limit and is accepted. Size 2 at offset 7 would end
    // at 9. Size ffffffff at offset 2 wraps to 1 in 32 bits, which a plain check of the sum would
    // let through.
    struct Case
    {
        const char* hex;   // ri_size, ri_offset, m_After
        std::vector<UInt8> bytes;
        bool refused;
    } cases[] = {
        {"03 00 00 00 | 02 00 00 00 | 07 00 00 00", {0xA2, 0xA3, 0xA4}, false},
        {"00 00 00 00 | 08 00 00 00 | 07 00 00 00", {}, false},
        {"02 00 00 00 | 07 00 00 00 | 07 00 00 00", {}, true},   // one past the image
        {"ff ff ff ff | 02 00 00 00 | 07 00 00 00", {}, true},   // the sum overflows 32 bits
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        const std::vector<UInt8> bytes = Hex(c.hex);
        // The reader works on this iteration's local bytes, so it is ended at the bottom of the
        // loop while they still exist.
        MemoryCacheReader cacher(bytes.data(), bytes.size());
        BinaryReadTransfer read;
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        // Registers the image under its kind; the call after it selects that kind for the coming
        // transfer. Both have to happen before the blob is read.
        read.GetCachedReader().SetResourceImage(kResourceImageResident, &resource);
        read.UseResourceImage(kResourceImageResident);
        Blob blob;
        read.Transfer(blob, "Base");
        EXPECT_EQ(Bytes(blob.m_Data), c.bytes) << c.hex;
        // The bytes are copied: the array may outlive the file that holds the image.
        EXPECT_TRUE(blob.m_Data.owns_data()) << c.hex;
        // Holds for refused cases too: the size and offset are consumed either way, so the stream
        // stays in step.
        EXPECT_EQ(blob.m_After, 7) << c.hex;
        // The selection does not outlast the array it was used for, so a later array would need it
        // made again.
        EXPECT_EQ(read.GetCachedReader().GetActiveResourceImage(), nullptr);
        EXPECT_EQ(console.Count("The file 'sharedassets0.resource' is corrupted!"), c.refused ? 1 : 0) << c.hex;
        read.GetCachedReader().End();
    }
}
