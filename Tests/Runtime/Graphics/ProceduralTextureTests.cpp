// The procedural texture's data and upload, and the package's bytes.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{

class ProceduralTextureData : public ShaderAssets
{
protected:
    // Produces an object of T's class by its class ID, so the texture, and the package in the last
    // test, are made the same way.
    template<class T> T* Make()
    {
        return Keep(ObjectCast<T>(ProduceObject(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    }

    // Named "t", no material, UID 7, Type 1, AlphaSource 2, the given Format; reported 8 x 4 with
    // 3 levels; default sampler settings; 5 baked bytes; baked parameters 1 x 1, 1 level, RGBA32.
    static std::string Bytes(const char* format, const std::string& settings)
    {
        // The first piece is made a std::string because format is a plain pointer, and two
        // pointers cannot be joined with +. The baked block holds a count of 5, the five bytes,
        // and three zero bytes that fill up to a multiple of 4.
        return std::string("01 00 00 00  74 00 00 00 |"
                           "00 00 00 00  00 00 00 00 |"
                           "07 00 00 00  00 00 00 00 |"
                           "01 00 00 00  02 00 00 00 |") +
               format +
               "|"
               "08 00 00 00  04 00 00 00  03 00 00 00  04 00 00 00 |" +
               settings +
               "|"
               "05 00 00 00  01 02 03 04  05 00 00 00 |"
               "01 00 00 00  01 00 00 00  01 00 00 00  04 00 00 00 |"
               "00 00 00 00";
    }
    // Takes the sampler bytes from the settings' own serializer, so these tests do not pin down
    // that layout, just its place within the texture.
    static std::string SettingsHex()
    {
        GLTextureSettings settings;
        std::string hex;
        // Two hex digits, a space and the terminator fill the four characters exactly.
        char byte[4];
        for (UInt8 b : WriteToBytes(settings))
        {
            snprintf(byte, sizeof(byte), "%02x ", b);
            hex += byte;
        }
        return hex;
    }
};

TEST_F(ProceduralTextureData, ReadsItsFieldsReplacingUnknownFormatsAndReportsWidthZeroUntilUploaded)
{
    const std::string settings = SettingsHex();
    struct Case
    {
        const char* format;
        int expected;
    };
    // Formats 0 and 1 are kept; 2, 7 and -1 (all bits set) become 0.
    const Case cases[] = {{"00 00 00 00", 0}, {"01 00 00 00", 1}, {"02 00 00 00", 0}, {"07 00 00 00", 0}, {"ff ff ff ff", 0}};
    for (const Case& c : cases)
    {
        ProceduralTexture* texture = Make<ProceduralTexture>();
        const std::vector<UInt8> bytes = Hex(Bytes(c.format, settings).c_str());
        ASSERT_EQ(ReadObjectBytes(*texture, bytes), bytes.size());
        EXPECT_EQ(texture->m_Format, c.expected) << c.format;
        // The data says 8 x 4, yet the width reads 0 while the height stays 4. Code that sees a
        // width of 0 here has a loaded texture that is not uploaded yet.
        EXPECT_EQ(texture->GetDataWidth(), 0);
        EXPECT_EQ(texture->GetDataHeight(), 4);
        EXPECT_TRUE(texture->HasMipMap());
        EXPECT_EQ(texture->m_SubstanceTextureUID, 7u);
        // The three padding bytes are not part of the baked data.
        ASSERT_EQ(texture->m_BakedData.size(), 5u);
    }
    ProceduralTexture* texture = Make<ProceduralTexture>();
    ReadObjectBytes(*texture, Hex(Bytes("01 00 00 00", settings).c_str()));
    // Written back with the width the read left: 0, and RGBA32.
    std::string written = Bytes("01 00 00 00", settings);
    // Searching for three words in a row avoids hitting another 08 earlier in the text. Just the
    // two digits "08" are replaced. If the layout above changes so that the search fails, replace
    // throws.
    written.replace(written.find("08 00 00 00  04 00 00 00  03"), 2, "00");
    EXPECT_EQ(WriteObjectBytes(*texture), Hex(written.c_str()));
    EXPECT_EQ(ObjectTypeTree(*texture).m_Type, "ProceduralTexture");
}

TEST_F(ProceduralTextureData, UploadsOnlyBakedDataThatHoldsTheWholeChain)
{
    ProceduralTexture* texture = Make<ProceduralTexture>();
    texture->SetName("rock");
    // Width, height, levels and format, in that order.
    texture->m_BakedParameters = TextureParameters{2, 2, 2, 4};
    texture->m_BakedData.assign(16, 0xFF);   // 2 x 2 RGBA32 is 16 bytes; the 1 x 1 level is missing
    {
        // The inner block ends the expectation before the upload that should succeed.
        ExpectReport expected("The baked pixels of the procedural texture 'rock' do not match their size and format; nothing is uploaded.",
                              1);
        texture->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    }
    EXPECT_FALSE(texture->IsOnDevice());
    // A refused upload leaves the bytes in place, so the data is not lost.
    EXPECT_EQ(texture->m_BakedData.size(), 16u);

    // The whole chain is 2 x 2 x 4 = 16 bytes plus 1 x 1 x 4 = 4 bytes, 20 in all. Once they are
    // uploaded, the baked copy is emptied.
    texture->m_BakedData.assign(20, 0xFF);
    texture->UploadBakedTexture();
    EXPECT_TRUE(texture->IsOnDevice());
    EXPECT_TRUE(texture->m_BakedData.empty());

    // A baked width of 0 is never uploaded and keeps its bytes.
    ProceduralTexture* empty = Make<ProceduralTexture>();
    empty->m_BakedData.assign(4, 1);
    empty->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    // Both ways to the device, waking after a load and reloading, must leave such a texture alone.
    // Unlike a mismatch, this expects no report.
    empty->ReloadToGfxDevice();
    EXPECT_FALSE(empty->IsOnDevice());
    EXPECT_EQ(empty->m_BakedData.size(), 4u);

    // In turn: no levels, three levels where 2 x 2 has just two, a negative width, an unknown
    // format, and a width that needs 400000 bytes. The 64 bytes given below would cover the 2 x 2
    // cases of format 4, so too little data is not what refuses those.
    const TextureParameters bad[] = {{2, 2, 0, 4}, {2, 2, 3, 4}, {-2, 2, 1, 4}, {2, 2, 1, 999}, {100000, 1, 1, 4}};
    for (const TextureParameters& p : bad)
    {
        ProceduralTexture* other = Make<ProceduralTexture>();
        other->m_BakedParameters = p;
        other->m_BakedData.assign(64, 0);
        // No name was set, so the quotes in the report are empty.
        ExpectReport expected("The baked pixels of the procedural texture '' do not match their size and format; nothing is uploaded.", 1);
        other->UploadBakedTexture();
        EXPECT_FALSE(other->IsOnDevice());
    }
}

TEST_F(ProceduralTextureData, APackageWritesItsBytesPadded)
{
    SubstanceArchive* archive = Make<SubstanceArchive>();
    EXPECT_EQ(WriteObjectBytes(*archive), Hex("00 00 00 00  00 00 00 00"));
    archive->m_PackageData = {1, 2, 3};
    // The second word counts the real bytes, 3, and the zero after them is padding up to 4.
    EXPECT_EQ(WriteObjectBytes(*archive), Hex("00 00 00 00  03 00 00 00  01 02 03 00"));
}

}   // namespace
