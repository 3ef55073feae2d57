#pragma once
// GPU program texts by kind, and the parameter list a shader program keeps.
// The fixed-function device refuses every known kind (GfxDeviceGLES::CreateGpuProgram).
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/GpuProgram.cpp).
#include "External/tinctor/Library/BuiltinShaderParams.h"
#include <cstdint>
#include <vector>


enum
{
    kGfxRendererAcceptsAnyProgram = 4
};

// The kind of a program text, by its beginning.
enum GpuProgramKind
{
    kGpuProgramUnknown = 0,
    kGpuProgramRefused,
    // Recognised, refused and announced on the console.
    kGpuProgramATIfs,
};
GpuProgramKind ClassifyGpuProgram(const char* text);

// False for the known program kinds on the given renderer kind (renderer 4
// takes everything); any other text is usable. The one-argument form asks the
// installed device (the GLES kind when there is none yet).
bool CheckGpuProgramUsable(const char* text, int renderer);
bool CheckGpuProgramUsable(const char* text);

// A device program made from a program text; this device makes none.
class GpuProgram
{
public:
    virtual ~GpuProgram() {}
};

class GpuProgramParameters
{
public:
    enum Status
    {
        kStatusDirty = 1,
        kStatusReady = 2
    };

    struct ValueParameter
    {
        int32_t name;
        int32_t index;
        int32_t arraySize;
        uint8_t rowCount;
        uint8_t colCount;
    };
    struct NameToValueIndex
    {
        int32_t name;
        int32_t valueIndex;
    };
    struct TextureParameter
    {
        int32_t name;
        int32_t index;
        int32_t dimension;
    };

    void AddVectorParam(int index, int dimension, const char* name);
    // A built-in state matrix only records its binding.
    void AddMatrixParam(int index, const char* name, int rowCount, int colCount);
    void AddTextureParam(int index, const char* name, int dimension);
    // Sorts by name and rebuilds the lookup lists once per change.
    void MakeReady();

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<NameToValueIndex>& GetVectorLookup() const { return m_VectorLookup; }
    const std::vector<NameToValueIndex>& GetMatrixLookup() const { return m_MatrixLookup; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }

private:
    std::vector<ValueParameter> m_ValueParams;
    std::vector<NameToValueIndex> m_VectorLookup;
    std::vector<NameToValueIndex> m_MatrixLookup;
    std::vector<TextureParameter> m_TextureParams;
    BuiltinShaderParamIndices m_BuiltinParams;
    int32_t m_ValuesSize = 0;
    int32_t m_Status = kStatusDirty;
};
