// Text and password fields over the on-screen keyboard of the host kit, driven through the GUI
// manager (Managed/GUITextFieldFixtures.cs).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Tests/Runtime/ExportGenerated/KeyboardHostWindow.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
struct Pass
{
    std::string text, password;
    bool changed;
};

class GUITextFieldTest : public GUIScriptTest
{
protected:
    GUITextFieldTest() : GUIScriptTest("GUITextFieldFixtureBehaviour") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(host.Start());
        GUIScriptTest::SetUp();
    }
    void TearDown() override
    {
        GUIScriptTest::TearDown();
        host.Stop();
    }

    // The event's own pass (after its layout pass).
    Pass EventPass()
    {
        EXPECT_EQ("", RunManagedMethod("GUITextFieldFixtureBehaviour", "Take"));
        MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
        std::vector<std::string> values;
        for (uintptr_t i = 0; array != nullptr && i < mono_array_length(array); i++)
        {
            char* utf8 = mono_string_to_utf8(mono_array_get(array, MonoString*, i));
            values.push_back(utf8);
            mono_free(utf8);
        }
        EXPECT_EQ(6u, values.size());
        if (values.size() < 3)
            return Pass{"", "", false};
        size_t last = values.size() - 3;
        return Pass{values[last], values[last + 1], values[last + 2] == "1"};
    }
    Pass RepaintAndTake() { Repaint(); return EventPass(); }
    static void Finish()
    {
        if (KeyboardDelegate* keyboard = GetKeyboardDelegate())
            keyboard->KeyboardDone(true);
    }

    KeyboardHostWindow host;
};
}   // namespace

// The field cuts its text and the keyboard's to 5 characters; GUI.changed turns true only in
// the repaint in which the keyboard reports done.
TEST_F(GUITextFieldTest, AFieldCutsToItsLengthAndChangesWhenTheKeyboardIsDone)
{
    EXPECT_EQ("abcde", RepaintAndTake().text) << "the first call cuts the text";
    Send(InputEvent::kMouseDown, 10, 10);
    EventPass();
    EXPECT_EQ("abcde", HostKit::KeyboardText()) << "the keyboard opens with the field's text";
    HostKit::SetKeyboardText("12345678");
    Pass typing = RepaintAndTake();
    EXPECT_EQ("12345", typing.text);
    EXPECT_FALSE(typing.changed);
    Finish();
    Pass done = RepaintAndTake();
    EXPECT_EQ("12345", done.text);
    EXPECT_TRUE(done.changed) << "the password field drawn after the text field keeps the earlier true";
    Pass after = RepaintAndTake();
    EXPECT_FALSE(after.changed) << "once";
    HostKit::SetKeyboardText("zz");
    EXPECT_EQ("12345", RepaintAndTake().text) << "the finished keyboard is no longer followed";
}

// A password field keeps returning the old password while the keyboard is open and the typed one
// in the pass in which it finished. A second field's touch makes the first forget its keyboard.
TEST_F(GUITextFieldTest, APasswordArrivesWhenTheKeyboardIsDoneAndATouchElsewhereTakesTheKeyboard)
{
    RepaintAndTake();
    Send(InputEvent::kMouseDown, 10, 40);
    EventPass();
    EXPECT_EQ("pw", HostKit::KeyboardText()) << "the keyboard gets the real password";
    HostKit::SetKeyboardText("hidden");
    Pass typing = RepaintAndTake();
    EXPECT_EQ("pw", typing.password);
    EXPECT_FALSE(typing.changed);
    Finish();
    Pass done = RepaintAndTake();
    EXPECT_EQ("hidden", done.password);
    EXPECT_TRUE(done.changed);

    Send(InputEvent::kMouseDown, 10, 10);
    EventPass();
    HostKit::SetKeyboardText("abc");
    EXPECT_EQ("abc", RepaintAndTake().text);
    Send(InputEvent::kMouseDown, 10, 40);
    EventPass();
    HostKit::SetKeyboardText("other");
    Pass moved = RepaintAndTake();
    EXPECT_EQ("abc", moved.text) << "the first field no longer follows a keyboard";
    EXPECT_EQ("hidden", moved.password) << "not done yet";
    // A touch outside both fields neither opens nor closes a keyboard and is not used.
    Send(InputEvent::kMouseDown, 200, 200);
    EventPass();
    HostKit::SetKeyboardText("later");
    Finish();
    EXPECT_EQ("later", RepaintAndTake().password);
}
