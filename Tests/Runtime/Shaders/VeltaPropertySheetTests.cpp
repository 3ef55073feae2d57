// Saved material properties: stored order, duplicates, damaged bytes, the remap, merging.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/VeltaPropertySheet.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{

// Checks how saved material properties are written, read back, remapped and merged with the
// property sheet of a shader. Write and Read pass one sheet through the binary transfer, and Read
// returns where reading stopped, to be compared with the input size. Property names become indices
// in a global table, numbered by first use, so the fixture empties it around each test and a
// FastPropertyName must not be kept across that. SheetMerging adds a tinctor sheet with declared
// defaults, from which saved sheets are filled and to which they are applied.
std::vector<UInt8> Write(VeltaPropertySheet& sheet)
{
    CacheByteArray array;
    MemoryCacheWriter cacher(array);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cacher);
    transfer.Transfer(sheet, "m_SavedProperties");
    // The writer has to be completed before the array is copied, or the copy could miss bytes
    // still held in its cache.
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<UInt8>(array.begin(), array.end());
}

size_t Read(const std::vector<UInt8>& bytes, VeltaPropertySheet& sheet)
{
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    BinaryReadTransfer transfer;
    // The end given here is the bound against which damaged counts and lengths are detected.
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.Transfer(sheet, "m_SavedProperties");
    return transfer.GetCachedReader().End();
}

// Emptying the table beforehand as well makes the first new name get index 0, whatever ran earlier
// in the process.
class SavedProperties : public ::testing::Test
{
protected:
    void SetUp() override { CleanupFastPropertyNames(); }
    void TearDown() override { CleanupFastPropertyNames(); }
};

// Two slots (the built-in "white" sorts before "_MainTex"), one float, one colour.
const char* const kSavedSheet = "02 00 00 00 |"
                                "05 00 00 00  77 68 69 74 65 00 00 00 |"                 // "white", padded
                                "00 00 00 00  00 00 00 00 |"                             // no texture
                                "00 00 80 3f  00 00 80 3f  00 00 00 00  00 00 00 00 |"   // scale (1, 1), offset (0, 0)
                                "08 00 00 00  5f 4d 61 69 6e 54 65 78 |"                 // "_MainTex"
                                "00 00 00 00  00 00 00 00 |"
                                "00 00 00 40  00 00 80 3f  00 00 00 3f  00 00 00 00 |"   // scale (2, 1), offset (0.5, 0)
                                "01 00 00 00 |"
                                "0a 00 00 00  5f 53 68 69 6e 69 6e 65 73 73 00 00 |"   // "_Shininess"
                                "00 00 00 3f |"
                                "01 00 00 00 |"
                                "06 00 00 00  5f 43 6f 6c 6f 72 00 00 |"   // "_Color"
                                "00 00 80 3f  00 00 00 00  00 00 00 00  00 00 80 3f";

TEST_F(SavedProperties, WriteInSignedKeyOrderAndReadBack)
{
    VeltaPropertySheet sheet;
    VeltaTexEnv mainTex;
    mainTex.m_Scale = Vector2f(2, 1);
    mainTex.m_Offset = Vector2f(0.5f, 0);
    // Entered before "white", yet written after it: the maps sort by signed index, where the
    // built-in name lies below 0 and the first registered name is 0.
    sheet.m_TexEnvs[FastPropertyName("_MainTex")] = mainTex;
    sheet.m_TexEnvs[FastPropertyName("white")] = VeltaTexEnv();
    sheet.m_Floats[FastPropertyName("_Shininess")] = 0.5f;
    sheet.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    EXPECT_EQ(Write(sheet), Hex(kSavedSheet));

    // With the table emptied, reading has to register "_MainTex" itself. The keys of the first
    // sheet are no longer valid from here on.
    CleanupFastPropertyNames();
    VeltaPropertySheet read;
    const std::vector<UInt8> bytes = Hex(kSavedSheet);
    EXPECT_EQ(Read(bytes, read), bytes.size());
    ASSERT_EQ(read.m_TexEnvs.size(), 2u);
    // Reading registered the names in file order.
    EXPECT_EQ(FastPropertyName("_MainTex").index, 0);
    EXPECT_EQ(read.m_TexEnvs[FastPropertyName("_MainTex")].m_Scale.x, 2.0f);
    // The built-in name comes first after reading as well, so writing the sheet again would keep
    // the order.
    EXPECT_EQ(read.m_TexEnvs.begin()->first.index, FastPropertyName("white").index);
    EXPECT_EQ(read.m_Floats[FastPropertyName("_Shininess")], 0.5f);
    EXPECT_EQ(read.m_Colors[FastPropertyName("_Color")].r, 1.0f);
}

TEST_F(SavedProperties, OfEqualNamesTheFirstStays)
{
    // No texture slots, two floats that are both named "_A" with the values 1 and 2, and no
    // colours.
    const std::vector<UInt8> bytes = Hex("00 00 00 00 |"
                                         "02 00 00 00 |"
                                         "02 00 00 00  5f 41 00 00  00 00 80 3f |"
                                         "02 00 00 00  5f 41 00 00  00 00 00 40 |"
                                         "00 00 00 00");
    VeltaPropertySheet read;
    // An entry from before the read, which must be gone afterwards: reading replaces the maps and
    // does not add to them.
    read.m_Floats[FastPropertyName("_Old")] = 3.0f;
    // The dropped duplicate is still consumed, otherwise the colour count after it would be read
    // from the wrong place.
    EXPECT_EQ(Read(bytes, read), bytes.size());
    ASSERT_EQ(read.m_Floats.size(), 1u);
    // The value 1 came first in the bytes and the later 2 did not overwrite it.
    EXPECT_EQ(read.m_Floats.begin()->second, 1.0f);
}

TEST_F(SavedProperties, DamagedBytesNeverReadOutsideTheData)
{
    // Declared ahead of the loop so that it covers the reports of all rows.
    ExpectReport expected("The file 'MemoryStream' is corrupted! Remove it and launch velta again!");
    const char* const damaged[] = {
        "00 00 00 00 | ff ff ff 7f | 02 00 00 00 5f 41 00 00",   // float count beyond the data
        "00 00 00 00 | 01 00 00 00 | ff ff ff 7f 5f 41 00 00",   // name length beyond the data
        "00 00 00 00 | 01 00 00 00 | fe ff ff ff 5f 41 00 00",   // negative name length
        "01 00 00 00 | 02 00 00 00 5f 41",                       // cut inside a slot
        "ff ff ff ff",                                           // negative slot count
    };
    for (const char* hex : damaged)
    {
        const std::vector<UInt8> bytes = Hex(hex);
        VeltaPropertySheet read;
        // A new capture for each row, so that one row's message cannot satisfy the check of the
        // next.
        ConsoleCapture console;
        Read(bytes, read);
        EXPECT_NE(console.str().find("is corrupted!"), std::string::npos) << hex;
        // Reading must end at the damage. A float count of 2147483647 followed by eight bytes may
        // leave one partly read entry at most, not run on through the count.
        EXPECT_LE(read.m_TexEnvs.size() + read.m_Floats.size() + read.m_Colors.size(), 1u) << hex;
    }
}

TEST_F(SavedProperties, TheTypeTreeNamesTheSheetAndItsMaps)
{
    VeltaPropertySheet sheet;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &sheet, sizeof(sheet));
    transfer.Transfer(sheet, "m_SavedProperties");
    EXPECT_EQ(tree.m_Type, "VeltaPropertySheet");
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const TypeTree& texEnvs = tree.m_Children.front();
    EXPECT_EQ(texEnvs.m_Name, "m_TexEnvs");
    EXPECT_EQ(texEnvs.m_Type, "map");
    // A map is described as one array, whose last child is the element, here the pair of name and
    // slot.
    const TypeTree& array = texEnvs.m_Children.front();
    EXPECT_EQ(array.m_Type, "Array");
    const TypeTree& pair = array.m_Children.back();
    EXPECT_EQ(pair.m_Type, "pair");
    EXPECT_EQ(pair.m_Children.front().m_Type, "FastPropertyName");
    // The key is not a bare string but a type of its own with the string inside it.
    EXPECT_EQ(pair.m_Children.front().m_Children.front().m_Name, "name");
    const TypeTree& slot = pair.m_Children.back();
    EXPECT_EQ(slot.m_Type, "VeltaTexEnv");
    ASSERT_EQ(slot.m_Children.size(), 3u);
    EXPECT_EQ(slot.m_Children.front().m_Name, "m_Texture");
    EXPECT_EQ(slot.m_Children.back().m_Name, "m_Offset");
}

// Counts the pointers it is handed and shifts each ID by 100, so that a test can see both the
// visit and the value written back.
class CountingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 oldInstanceID, UInt32) override
    {
        ++seen;
        return oldInstanceID + 100;
    }
    int seen = 0;
};

TEST_F(SavedProperties, TheRemapVisitsEveryTexturePointer)
{
    VeltaPropertySheet sheet;
    sheet.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.SetInstanceID(4);
    sheet.m_TexEnvs[FastPropertyName("_BumpMap")].m_Texture.SetInstanceID(6);
    // A float holds no pointer, so it must not add to the count.
    sheet.m_Floats[FastPropertyName("_F")] = 1;
    CountingFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(sheet, "m_SavedProperties");
    EXPECT_EQ(functor.seen, 2);
    // The functor's answer is stored in the slot: 4 + 100 = 104.
    EXPECT_EQ(sheet.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.GetInstanceID(), 104);
}

class SheetMerging : public SavedProperties
{
protected:
    void SetUp() override
    {
        // The base set-up empties the name table, so it has to run before any name is registered
        // for the sheet below.
        SavedProperties::SetUp();
        shader = new Tinctor::PropertySheet();
        shader->SetFloat(FastPropertyName("_Shininess"), 0.7f);
        shader->SetVector(FastPropertyName("_Color"), Vector4f(1, 1, 1, 1));
        // This marks the vector as a colour. Without the mark it could not be told from other
        // vectors when defaults are copied.
        shader->AddColorProperty(FastPropertyName("_Color"));
        shader->SetTextureScale(FastPropertyName("_MainTex"), 2, 3);
        // Scale and offset share one vector, "_MainTex_ST", with the scale in x and y and the
        // offset in z and w.
        shader->SetTextureOffset(FastPropertyName("_MainTex"), 0.25f, 0.5f);
    }
    void TearDown() override
    {
        // The sheet is given up with Release, not delete, and before the table behind its names is
        // emptied.
        shader->Release();
        SavedProperties::TearDown();
    }
    Tinctor::PropertySheet* shader = nullptr;
};

TEST_F(SheetMerging, ShaderDefaultsFillOnlyWhatIsMissing)
{
    VeltaPropertySheet saved;
    saved.m_Floats[FastPropertyName("_Shininess")] = 0.1f;
    saved.AddShaderDefaults(*shader);
    // The saved 0.1 wins over the shader's 0.7; defaults only fill gaps.
    EXPECT_EQ(saved.m_Floats[FastPropertyName("_Shininess")], 0.1f);
    // The texture's companions are no colours.
    ASSERT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_Colors.begin()->first, FastPropertyName("_Color"));
    ASSERT_EQ(saved.m_TexEnvs.size(), 1u);
    const VeltaTexEnv& slot = saved.m_TexEnvs.begin()->second;
    EXPECT_EQ(slot.m_Scale.x, 2.0f);
    EXPECT_EQ(slot.m_Scale.y, 3.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.25f);
    EXPECT_EQ(slot.m_Offset.y, 0.5f);
    // The slot takes over the shader's tiling but no texture.
    EXPECT_EQ(slot.m_Texture.GetInstanceID(), 0);
}

TEST_F(SheetMerging, AddMissingFromKeepsExistingEntries)
{
    VeltaPropertySheet a, b;
    a.m_Floats[FastPropertyName("_X")] = 1;
    b.m_Floats[FastPropertyName("_X")] = 2;
    b.m_Floats[FastPropertyName("_Y")] = 3;
    b.m_TexEnvs[FastPropertyName("_T")].m_Scale = Vector2f(4, 4);
    b.m_Colors[FastPropertyName("_C")] = ColorRGBAf(0, 1, 0, 1);
    // "_X" exists on both sides and keeps its 1; "_Y", "_T" and "_C" exist only in the source and
    // are copied.
    a.AddMissingFrom(b);
    EXPECT_EQ(a.m_Floats[FastPropertyName("_X")], 1.0f);
    EXPECT_EQ(a.m_Floats[FastPropertyName("_Y")], 3.0f);
    EXPECT_EQ(a.m_TexEnvs[FastPropertyName("_T")].m_Scale.x, 4.0f);
    EXPECT_EQ(a.m_Colors.size(), 1u);
}

TEST_F(SheetMerging, ApplyTouchesOnlyDeclaredNamesAndAMissingTextureGetsDefaultTiling)
{
    VeltaPropertySheet saved;
    saved.m_Floats[FastPropertyName("_Shininess")] = 0.2f;
    // The shader sheet has no such property, and applying must not add one.
    saved.m_Floats[FastPropertyName("_Undeclared")] = 9;
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0.5f, 0.25f, 0, 0.75f);
    VeltaTexEnv slot;
    slot.m_Scale = Vector2f(5, 5);
    slot.m_Texture.SetInstanceID(123456);   // not loaded anywhere
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = slot;
    saved.ApplyToSheet(*shader);

    EXPECT_EQ(*shader->FindFloat(FastPropertyName("_Shininess")), 0.2f);
    EXPECT_EQ(shader->FindFloat(FastPropertyName("_Undeclared")), nullptr);
    const Vector4f* color = shader->FindVector(FastPropertyName("_Color"));
    // The red and alpha of the saved colour arrive as x and w.
    EXPECT_EQ(color->x, 0.5f);
    EXPECT_EQ(color->w, 0.75f);
    // As the texture cannot be found, the tiling becomes scale (1, 1) and offset (0, 0): neither
    // the saved 5 nor the 2, 3, 0.25 and 0.5 set up before survive.
    const Vector4f* st = shader->FindVector(FastPropertyName("_MainTex_ST"));
    EXPECT_EQ(st->x, 1.0f);
    EXPECT_EQ(st->y, 1.0f);
    EXPECT_EQ(st->z, 0.0f);
    EXPECT_EQ(st->w, 0.0f);
    // The slot itself still exists in the sheet, but the texture it gives to the device is 0.
    EXPECT_EQ(shader->FindTexEnv(FastPropertyName("_MainTex"))->GetEffectiveTextureID(), 0u);
}

}   // namespace
