// VeltaEngine.TouchScreenKeyboard and VeltaEngine.iPhoneKeyboard seen from scripts: the fixtures
// of Managed/KeyboardTests.cs over a GL view of the host kit.
#include <gtest/gtest.h>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/KeyboardRecord.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/ExportGenerated/KeyboardHostWindow.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// static string KeyboardNative.Describe(object keyboard)
MonoString* KeyboardNative_Describe(MonoObject* keyboard)
{
    // A keyboard object can be without a native record, which the script sees as "none" instead of
    // a description.
    KeyboardOnScreen* record = GetKeyboardRecord(keyboard);
    if (record == nullptr)
        return ScriptingStringResult("none");
    // Gives the script all settings in one string to compare. Type 0 with only autocorrection on
    // and the placeholder "Name" reads "0 1 0 0 0 [Name]"; the brackets keep an empty placeholder
    // visible.
    return ScriptingStringResult(Format("%d %d %d %d %d [%s]", record->type, (int)record->autocorrection, (int)record->multiline,
                                        (int)record->secure, (int)record->alert, record->placeholder.c_str()));
}

// static void KeyboardNative.Type(string text)
void KeyboardNative_Type(MonoString* text) { HostKit::SetKeyboardText(HostKit::KeyboardText() + ScriptingStringArgument(text)); }

// static void KeyboardNative.Finish(bool returnKey)
void KeyboardNative_Finish(ScriptingBool returnKey)
{
    // Without a delegate there is no keyboard to finish, and the call does nothing. The flag
    // passes on whether the return key ended the input.
    if (KeyboardDelegate* delegate = GetKeyboardDelegate())
        delegate->KeyboardDone(FromScriptingBool(returnKey));
}

// static bool KeyboardNative.Autorotates(int orientation)
ScriptingBool KeyboardNative_Autorotates(int32_t orientation) { return ToScriptingBool(GetInputStateSlot(orientation)); }

void RegisterKeyboardNatives()
{
    // The strings have to match the managed class and method names exactly, since they are all
    // Mono has to find these functions by.
    mono_add_internal_call("BindingTests.KeyboardNative::Describe", reinterpret_cast<const void*>(&KeyboardNative_Describe));
    mono_add_internal_call("BindingTests.KeyboardNative::Type", reinterpret_cast<const void*>(&KeyboardNative_Type));
    mono_add_internal_call("BindingTests.KeyboardNative::Finish", reinterpret_cast<const void*>(&KeyboardNative_Finish));
    mono_add_internal_call("BindingTests.KeyboardNative::Autorotates", reinterpret_cast<const void*>(&KeyboardNative_Autorotates));
}
BindingTestNatives g_KeyboardNatives(&RegisterKeyboardNatives);

// Gives each test a fresh host kit with a window and a GL view, because the keyboard needs a view
// to show over. The script runtime is set up first.
class KeyboardBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // A failed assertion inside Start only leaves Start. This wrapper passes the failure on,
        // so that SetUp ends as well and the test body is not run.
        ASSERT_NO_FATAL_FAILURE(host.Start());
    }
    void TearDown() override
    {
        // Runs after every test, so a keyboard left open by one script is released and does not
        // reach the next.
        host.Stop();
    }

    KeyboardHostWindow host;
};
}

// The checks of these tests are in the managed methods of the same names; the native side only
// supplies the window and the calls above.
TEST_F(KeyboardBindings, OpenWithTwoArgumentsUsesTheDefaults) { EXPECT_MANAGED_PASS("KeyboardTests", "OpenWithTwoArgumentsUsesTheDefaults"); }
TEST_F(KeyboardBindings, ReturnFinishesWithTheTypedText) { EXPECT_MANAGED_PASS("KeyboardTests", "ReturnFinishesWithTheTypedText"); }
TEST_F(KeyboardBindings, DeactivatingFromAScriptSetsDone) { EXPECT_MANAGED_PASS("KeyboardTests", "DeactivatingFromAScriptSetsDone"); }
TEST_F(KeyboardBindings, WithoutARecordNothingHappens) { EXPECT_MANAGED_PASS("KeyboardTests", "WithoutARecordNothingHappens"); }
TEST_F(KeyboardBindings, AutorotationSetters) { EXPECT_MANAGED_PASS("KeyboardTests", "AutorotationSetters"); }
