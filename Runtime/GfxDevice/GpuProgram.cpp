// Program kinds are told apart by their first characters only: each known
// prefix is compared over its own length, in a fixed order, and anything else
// is some program this device does not know and so does not refuse.
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{

// Sorts program text into kinds by prefix and gathers a program's parameters. ClassifyGpuProgram
// tries this table, then the ATI prefix, then the second table, and CheckGpuProgramUsable turns
// the kind into a yes or no. Vector and matrix parameters are appended in call order and mark the
// lists dirty; MakeReady then sorts them by name and rebuilds the lookups.
const char* const kRefusedBeforeATI[] = {
    "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL", "!!GLES",
};
const char* const kATIPrefix = "!!ATIfs1.0";
const char* const kRefusedAfterATI[] = {
    "vs_1_1", "vs_2_0", "vs_3_0",     "ps_2_0",     "ps_3_0",  "vs_dx11", "ps_dx11",
    "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps",
};

// A text shorter than the prefix fails at its terminator, so nothing past its end is read; null is
// not allowed.
bool BeginsWithPrefix(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

enum
{
    kValueVectorBytes = 16,
    kValueMatrixBytes = 64,
    kTextureParamBytes = 80
};

}   // namespace

GpuProgramKind ClassifyGpuProgram(const char* text)
{
    for (const char* prefix : kRefusedBeforeATI)
        if (BeginsWithPrefix(text, prefix))
            return kGpuProgramRefused;
    if (BeginsWithPrefix(text, kATIPrefix))
        return kGpuProgramATIfs;
    for (const char* prefix : kRefusedAfterATI)
        if (BeginsWithPrefix(text, prefix))
            return kGpuProgramRefused;
    return kGpuProgramUnknown;
}

bool CheckGpuProgramUsable(const char* text, int renderer)
{
    // Tested before classifying, so for this renderer the text is not read and the ATI message is
    // not printed.
    if (renderer == kGfxRendererAcceptsAnyProgram)
        return true;
    switch (ClassifyGpuProgram(text))
    {
        case kGpuProgramATIfs: PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"); return false;
        case kGpuProgramRefused: return false;
        default: return true;
    }
}

bool CheckGpuProgramUsable(const char* text)
{
    // With no device installed the check assumes the OpenGL ES renderer, so it also works before
    // device creation.
    return CheckGpuProgramUsable(text, IsGfxDevice() ? GetGfxDevice().GetRenderer() : (int)kGfxRendererOpenGLES);
}

void GpuProgramParameters::AddVectorParam(int index, int dimension, const char* name)
{
    // The row count of 1 is what later sends this entry to the vector lookup in MakeReady.
    ValueParameter param = {FastPropertyName(name).index, index, 1, 1, (uint8_t)dimension};
    m_ValueParams.push_back(param);
    m_Status = kStatusDirty;
    m_ValuesSize += kValueVectorBytes;
}

void GpuProgramParameters::AddMatrixParam(int index, const char* name, int rowCount, int colCount)
{
    // A name taken as a built-in state matrix gets no value parameter, so neither the size nor the
    // status changes.
    if (SetBuiltinStateMatrixBinding(m_BuiltinParams, name, index, (uint16_t)colCount, (uint16_t)rowCount))
        return;
    ValueParameter param = {FastPropertyName(name).index, index, 1, (uint8_t)rowCount, (uint8_t)colCount};
    m_ValueParams.push_back(param);
    m_Status = kStatusDirty;
    // The full 64 bytes count whatever the row and column counts are: two vectors and one matrix
    // make 2 x 16 + 64 = 96.
    m_ValuesSize += kValueMatrixBytes;
}

void GpuProgramParameters::AddTextureParam(int index, const char* name, int dimension)
{
    // The status stays as it is because MakeReady neither sorts nor indexes texture parameters.
    m_TextureParams.push_back({FastPropertyName(name).index, index, dimension});
    m_ValuesSize += kTextureParamBytes;
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusDirty)
    {
        auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
        // Stable, so parameters sharing a name keep the order they were added in.
        std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
        m_VectorLookup.clear();
        m_MatrixLookup.clear();
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
        {
            // Positions are recorded after the sort, since sorting moves the entries they refer
            // to.
            NameToValueIndex entry = {m_ValueParams[i].name, (int32_t)i};
            (m_ValueParams[i].rowCount == 1 ? m_VectorLookup : m_MatrixLookup).push_back(entry);
        }
        std::stable_sort(m_VectorLookup.begin(), m_VectorLookup.end(), byName);
        std::stable_sort(m_MatrixLookup.begin(), m_MatrixLookup.end(), byName);
    }
    m_Status = kStatusReady;
}
