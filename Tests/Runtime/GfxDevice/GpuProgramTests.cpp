// GPU program parameter lists, and the programs the fixed-function device refuses.
#include <gtest/gtest.h>
#include <string>

#include "External/tinctor/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceFixture.h"

namespace
{

// Checks how a program's text decides whether it is refused, and how a parameter list lays out and
// sorts what is added to it. The text tests call the check directly and then go through the device
// on a recording GL, comparing the returned value, the error list and the console. The parameter
// tests fill a list, make it ready and look at its sizes, order and lookups. Property names live
// in a table outside the list, so their fixture empties it around each test.
const char* const kATIMessage = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";

TEST(CheckGpuProgramUsable, KnownKindsAreRefusedAndAnyOtherTextAccepted)
{
    struct Case
    {
        const char* text;
        bool usable;
    };
    // A kind is recognised by its full marker, also behind a prefix such as "3.0-". Texts that
    // stop short of it, like "!!ARBvp1" without ".0" or "vs_2" without "_0", count as unknown and
    // are accepted, as is the empty text.
    const Case cases[] = {
        {"!!ARBvp1.0\nMOV result.position, vertex.position;", false},
        {"3.0-!!ARBvp1.0 code", false},
        {"!!ARBfp1.0", false},
        {"3.0-!!ARBfp1.0", false},
        {"!!GLSL\n#ifdef VERTEX", false},
        {"!!GLES\n#ifdef VERTEX", false},
        {"vs_1_1 dcl_position v0", false},
        {"vs_2_0\ndcl_position v0", false},
        {"vs_3_0", false},
        {"ps_2_0", false},
        {"ps_3_0", false},
        {"vs_dx11", false},
        {"ps_dx11", false},
        {"vs_360", false},
        {"ps_360", false},
        {"sce_vp_rsx", false},
        {"sce_fp_rsx", false},
        {"agal_vs", false},
        {"agal_ps", false},
        {"ps_4_0 dcl_input", true},
        {"!!ARBvp1", true},
        {"vs_2", true},
        {"", true},
        {"anything", true},
    };
    ConsoleCapture console;
    for (const Case& c : cases)
        EXPECT_EQ(CheckGpuProgramUsable(c.text, kGfxRendererOpenGLES), c.usable) << c.text;
    // Covers the whole table: these refusals print nothing, unlike the ATI one.
    EXPECT_EQ(console.str(), "");
}

TEST(CheckGpuProgramUsable, TheATIKindIsAnnouncedAndRefused)
{
    ConsoleCapture console;
    EXPECT_FALSE(CheckGpuProgramUsable("!!ATIfs1.0\nStartConstants;", kGfxRendererOpenGLES));
    EXPECT_EQ(console.str(), kATIMessage);
}

TEST(CheckGpuProgramUsable, RendererFourTakesEveryText)
{
    ConsoleCapture console;
    // Both texts are refused for the OpenGL ES renderer, so the renderer decides before the text
    // does, and the ATI message is not printed either.
    EXPECT_TRUE(CheckGpuProgramUsable("!!GLES", kGfxRendererAcceptsAnyProgram));
    EXPECT_TRUE(CheckGpuProgramUsable("!!ATIfs1.0", kGfxRendererAcceptsAnyProgram));
    EXPECT_EQ(console.str(), "");
}

using CreateGpuProgramOnFakeGL = GfxDeviceOnFakeGL;

TEST_F(CreateGpuProgramOnFakeGL, NeverCreatesAProgramAndReportsOnlyUnknownTexts)
{
    EXPECT_FALSE(device->CanUseGpuPrograms());
    // An expected result has two separate channels: the error list handed back to the caller and
    // the text printed to the console. No row uses both.
    struct Case
    {
        std::string text;
        std::string error;   // empty: nothing added
        std::string printed;
    };
    // Known kinds fail without an entry in the list. An unknown text is quoted up to ten
    // characters, so twenty letters become "abcdefghij ...", and the dots follow even when the
    // text is shorter, as with "abcd".
    const Case cases[] = {
        {"!!GLES\nvoid main(){}", "", ""},
        {"vs_2_0 dcl", "", ""},
        {"!!ATIfs1.0", "", kATIMessage},
        {"!!error", "", "Shader had programs with errors, disabling subshader\n"},
        {"", "Empty program string", ""},
        {"abcdefghijklmnopqrst", "Unrecognized program string: abcdefghij ...", ""},
        {"abcd", "Unrecognized program string: abcd ...", ""},
    };
    for (const Case& c : cases)
    {
        Tinctor::ShaderErrors errors;
        // The console gathers output across rows, so it is emptied to keep one row's message out
        // of the next comparison.
        console.clear();
        EXPECT_EQ(device->CreateGpuProgram(c.text.c_str(), errors), nullptr);
        EXPECT_EQ(console.str(), c.printed) << c.text;
        if (c.error.empty())
        {
            EXPECT_TRUE(errors.empty()) << c.text;
            continue;
        }
        // Stops the test before begin() is dereferenced on an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors.begin()->message, c.error);
        // The message concerns the text as a whole, so it carries -1 in place of a source line.
        EXPECT_EQ(errors.begin()->line, -1);
        EXPECT_FALSE(errors.begin()->warning);
        EXPECT_TRUE(Tinctor::HasShaderErrors(errors));
    }
    // Checked after the loop, so it holds for all rows: refusing a program makes no GL call.
    EXPECT_TRUE(gl.calls.empty());
}

// Property indices are handed out in order of first use and outlive a list. Emptying the table
// before and after lets a test rely on the first name getting 0 and keeps its names from reaching
// other tests.
class GpuProgramParameterList : public ::testing::Test
{
protected:
    void SetUp() override { CleanupFastPropertyNames(); }
    void TearDown() override { CleanupFastPropertyNames(); }
    GpuProgramParameters params;
};

TEST_F(GpuProgramParameterList, ValuesTakeSixteenBytesPerVectorAndSixtyFourPerMatrix)
{
    params.AddVectorParam(0, 4, "_Color");
    params.AddVectorParam(1, 3, "_Tint");
    params.AddMatrixParam(2, "_MyMatrix", 4, 4);
    // 16 + 16 + 64 bytes: the three-component vector takes a full sixteen as well.
    EXPECT_EQ(params.GetValuesSize(), 96);
    ASSERT_EQ(params.GetValueParams().size(), 3u);
    const GpuProgramParameters::ValueParameter& tint = params.GetValueParams()[1];
    EXPECT_EQ(tint.name, FastPropertyName("_Tint").index);
    EXPECT_EQ(tint.index, 1);
    EXPECT_EQ(tint.arraySize, 1);
    // A vector is recorded as one row with its component count as the columns.
    EXPECT_EQ(tint.rowCount, 1);
    EXPECT_EQ(tint.colCount, 3);
    params.AddTextureParam(0, "_MainTex", 2);
    // The texture goes into its own list and still adds 80 bytes to the 96 of the values.
    EXPECT_EQ(params.GetValuesSize(), 176);
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].dimension, 2);
}

TEST_F(GpuProgramParameterList, StateMatricesOnlyRecordTheirBinding)
{
    // The name alone sends this matrix to the built-in bindings, so it takes up no value bytes and
    // adds no value entry.
    params.AddMatrixParam(5, "glstate_matrix_mvp", 4, 3);
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.GetValuesSize(), 0);
    const BuiltinStateMatrixBinding& mvp = params.GetBuiltinParams().mat[0];
    EXPECT_EQ(mvp.location, 5);
    EXPECT_EQ(mvp.rows, 4);
    EXPECT_EQ(mvp.cols, 3);
}

TEST_F(GpuProgramParameterList, MakeReadySortsOnceUntilTheNextChange)
{
    // Registered in the opposite order to the parameters below, so sorting by name index has to
    // swap the two entries.
    FastPropertyName("_B");   // 0
    FastPropertyName("_A");   // 1
    params.AddMatrixParam(0, "_A", 4, 4);
    params.AddVectorParam(1, 4, "_B");
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusDirty);
    params.MakeReady();
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
    ASSERT_EQ(params.GetValueParams().size(), 2u);
    EXPECT_EQ(params.GetValueParams()[0].name, 0);
    ASSERT_EQ(params.GetVectorLookup().size(), 1u);
    // Lookup entries point at positions in the sorted list: the vector _B moved to 0 and the
    // matrix _A to 1.
    EXPECT_EQ(params.GetVectorLookup()[0].valueIndex, 0);
    ASSERT_EQ(params.GetMatrixLookup().size(), 1u);
    EXPECT_EQ(params.GetMatrixLookup()[0].name, 1);
    EXPECT_EQ(params.GetMatrixLookup()[0].valueIndex, 1);

    // Ready lists are not rebuilt: an added texture is no change of the values.
    params.AddTextureParam(0, "_C", 2);
    params.MakeReady();
    EXPECT_EQ(params.GetVectorLookup().size(), 1u);

    // The name is already in use by the matrix. The vector is added beside it, and the list must
    // be made ready again before its lookup counts two entries.
    params.AddVectorParam(2, 4, "_A");
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusDirty);
    params.MakeReady();
    EXPECT_EQ(params.GetVectorLookup().size(), 2u);
    EXPECT_EQ(params.GetValueParams()[0].name, 0);
}

}   // namespace
