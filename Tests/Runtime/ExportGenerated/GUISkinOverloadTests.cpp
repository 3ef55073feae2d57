// The controls given no style, seen from scripts (Managed/GUISkinOverloadTests.cs): each case
// sizes a style of a fresh skin so that what the control answers shows which style it used.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/GUISkinTestFixture.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
using GUISkinOverloads = GUISkinScriptTest;
}   // namespace

TEST_F(GUISkinOverloads, ControlsGivenNoStyleUseTheSkinsStyles)
{
    const char* const cases[] = {
        "ToolbarsAndGridsUseTheSkinsButton",  "SlidersUseTheSkinsTrackAndThumb",   "ScrollbarsUseTheSkinsFourStyles",
        "ScrollViewsUseTheSkinsBars",         "WindowsUseAndKeepTheSkin",          "TextControlsUseTheSkinsTextStyles",
        "LayoutLabelsAndButtonsUseTheSkin",   "WithoutAnySkinTheFormsUseNoStyle",
    };
    for (const char* method : cases)
    {
        SCOPED_TRACE(method);
        ASSERT_EQ("", RunManagedMethod("GUISkinOverloadTests", "NewList"));
        void* arguments[] = {MakeSkin()->GetInstance()};
        EXPECT_EQ("", RunManagedMethod("GUISkinOverloadTests", method, arguments));
    }
}
