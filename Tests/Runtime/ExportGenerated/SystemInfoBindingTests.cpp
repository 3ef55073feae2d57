// VeltaEngine.SystemInfo seen from scripts: Managed/SystemInfoTests.cs against capabilities the
// test gives the device.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Gives the device a chosen set of graphics capabilities, runs the managed Answers method against
// them and returns its text for comparison. The capabilities are global, so they are reset before
// the change and again after the run, ahead of the early return for a failed call. In that case
// the error text is returned, and the caller's comparison shows it.
std::string AnswersFor(bool renderToTexture, int npotSupport)
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = renderToTexture;
    caps.npotSupport = npotSupport;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[2] = true;
    // Marking the last format as well checks that the managed side walks the list to its very end.
    caps.supportsRenderTextureFormat[kRTFormatCount - 1] = true;
    const std::string result = RunManagedMethod("SystemInfoTests", "Answers");
    ResetGraphicsCaps();
    if (!result.empty())
        return result;
    return ScriptingStringArgument(reinterpret_cast<MonoString*>(LastManagedResult()));
}
}

TEST(SystemInfoBindings, AnswersFollowTheRenderTextureSupportAndTheDevicesFlags)
{
    struct Case
    {
        bool renderToTexture;
        int npotSupport;
        const char* expected;
    };
    const std::string formats = " formats 0 2 " + std::to_string(kRTFormatCount - 1);
    // With render textures present, an npotSupport of 1 or 2 gives "RT IE" and 0 gives "RT -". The
    // supported formats are the same in each case, so their text is appended once in the loop.
    const Case cases[] = {
        {true, 2, "RT IE"},
        {true, 1, "RT IE"},
        {true, 0, "RT -"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected + formats, AnswersFor(c.renderToTexture, c.npotSupport)) << c.npotSupport;
    // Without render textures no format and no image effect is supported, whatever the flags say.
    EXPECT_EQ("- - formats", AnswersFor(false, 2));
}
