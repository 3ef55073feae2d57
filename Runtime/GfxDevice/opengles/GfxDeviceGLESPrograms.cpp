// The device's answer to program texts: it has no programmable pipeline, so it
// creates nothing, and says why only for texts that are no known kind.
#include "External/tinctor/Library/Program.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
enum
{
    kUnrecognizedProgramShownChars = 10
};
}

// Each path returns null; the text decides only what is reported. The source must be a terminated
// string, as strlen reads it.
GpuProgram* GfxDeviceGLES::CreateGpuProgram(const char* source, Tinctor::ShaderErrors& errors)
{
    switch (ClassifyGpuProgram(source))
    {
        case kGpuProgramATIfs: PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"); return nullptr;
        case kGpuProgramRefused: return nullptr;
        default: break;
    }
    const size_t length = std::strlen(source);
    // This marker goes to the console and adds nothing to errors, unlike an empty or unknown text.
    if (std::strcmp(source, "!!error") == 0)
        PrintConsole("Shader had programs with errors, disabling subshader\n");
    else if (length == 0)
        Tinctor::AddShaderError(errors, "Empty program string", -1, false);
    else
    {
        // A 12-character text abcdefghijkl is shown as abcdefghij, a shorter one whole; the dots
        // follow either way.
        const std::string shown(source, std::min<size_t>(length, kUnrecognizedProgramShownChars));
        Tinctor::AddShaderError(errors, Format("Unrecognized program string: %s ...", shown.c_str()), -1, false);
    }
    return nullptr;
}

// The program is freed here, so the caller must not use the pointer again; deleting null does
// nothing.
void GfxDeviceGLES::DestroySubProgram(Tinctor::SubProgram* program)
{
    delete program;
}
