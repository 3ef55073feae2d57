// Internal calls of VeltaEngine.SystemInfo: three questions about the graphics device, answered
// from the capabilities it reported at start-up.
#include <cstdint>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// static bool SystemInfo.supportsRenderTextures { get } -> RenderTexture::IsEnabled
ScriptingBool SystemInfo_get_supportsRenderTextures() { return ToScriptingBool(RenderTexture::IsEnabled()); }

// static bool SystemInfo.supportsImageEffects { get } -> RenderTexture::IsEnabled and some
// non-power-of-two support in GraphicsCaps
ScriptingBool SystemInfo_get_supportsImageEffects()
{
    return ToScriptingBool(RenderTexture::IsEnabled() && GetGraphicsCaps().npotSupport > 0);
}

// static bool SystemInfo.SupportsRenderTextureFormat(int format) -> RenderTexture::IsEnabled and
// GraphicsCaps' flag of the format; a value beyond the table is no format the device renders
ScriptingBool SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    if (!RenderTexture::IsEnabled() || format < 0 || format >= kRTFormatCount)
        return ToScriptingBool(false);
    return ToScriptingBool(GetGraphicsCaps().supportsRenderTextureFormat[format]);
}
}

void RegisterSystemInfoBindings(InternalCallList& calls)
{
    calls.Add<&SystemInfo_get_supportsRenderTextures>("VeltaEngine.SystemInfo::get_supportsRenderTextures");
    calls.Add<&SystemInfo_get_supportsImageEffects>("VeltaEngine.SystemInfo::get_supportsImageEffects");
    calls.Add<&SystemInfo_SupportsRenderTextureFormat>("VeltaEngine.SystemInfo::SupportsRenderTextureFormat");
}
