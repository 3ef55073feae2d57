// Start-up and clean-up of the language. Initialize runs at player start-up
// and again before the built-in default shader is parsed, so it is guarded by
// a flag. Cleanup clears the flag, so an engine started again in the same
// process (test programs do) gets a fresh global sheet and default table.
#include "External/tinctor/Library/TinctorGlobals.h"

#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderKeywords.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/TexEnv.h"

#include <climits>
#include <memory>

namespace Tinctor
{

namespace
{

struct GlobalsState
{
    PropertySheet* globalSheet = nullptr;
    std::unique_ptr<TexEnv[]> defaultTexEnvs;
    int32_t maximumLOD = INT_MAX;
    bool initialized = false;
};
GlobalsState g_Globals;
// Installed with the engine's device, not by Initialize: a device outlives the language's
// start-ups and clean-ups.
ShaderDevice* g_ShaderDevice = nullptr;

}   // namespace

void Initialize()
{
    if (g_Globals.initialized)
        return;
    g_Globals.initialized = true;
    g_Globals.maximumLOD = INT_MAX;
    g_Globals.globalSheet = new PropertySheet();
    g_Globals.defaultTexEnvs = std::make_unique<TexEnv[]>(kTexDimCount);
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        g_Globals.defaultTexEnvs[dimension].SetDimensions(dimension, dimension);
    // The device applies passes' texture stages through the language.
    InstallTextureStageServices();
}

void Cleanup()
{
    PropertySheet* sheet = g_Globals.globalSheet;
    g_Globals.globalSheet = nullptr;
    if (sheet)
        sheet->Release();
    if (g_Globals.defaultTexEnvs)
    {
        // Last to first, as they were made in order.
        std::unique_ptr<TexEnv[]> envs = std::move(g_Globals.defaultTexEnvs);
        for (int dimension = kTexDimCount - 1; dimension >= 0; --dimension)
            envs[dimension].GetUserNode().RemoveFromList();
    }
    CleanupFastPropertyNames();
    CleanupShaderKeywords();
    ClearShaderTags();
    g_Globals.initialized = false;
}

ShaderDevice* GetShaderDevice() { return g_ShaderDevice; }
void SetShaderDevice(ShaderDevice* device) { g_ShaderDevice = device; }

PropertySheet* GetGlobalProperties() { return g_Globals.globalSheet; }
int32_t GetGlobalMaximumLOD() { return g_Globals.maximumLOD; }
void SetGlobalMaximumLOD(int32_t lod) { g_Globals.maximumLOD = lod; }

TexEnv* GetDefaultTexEnv(int dimension)
{
    if (!g_Globals.defaultTexEnvs || dimension < 0 || dimension >= kTexDimCount)
        return nullptr;
    return &g_Globals.defaultTexEnvs[dimension];
}

}   // namespace Tinctor
