// Text fields, input validators, text lists and the tooltip in the script runtime: the C# fixture
// (Managed/TextInputTests.cs) holds the cases; this side picks the platform code (typed text
// arrives as messages off the touch platforms), places the pointer on a 480 x 320 screen and
// runs the frames of the tooltip's fade.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <unistd.h>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/KeyboardRecord.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const char* const kFixture = "TextInputTests";
const double kFrame = 1.0 / 30.0;
// A platform code with a keyboard: text arrives as OnInput messages.
const int32_t kDesktopPlatformCode = 1;

std::string g_Prefs;

// static void TextInputNative.UseFreshPreferences()
void TextInputNative_UseFreshPreferences()
{
    g_Prefs = "/tmp/velta-textinput-prefs-" + std::to_string(getpid());
    unlink(g_Prefs.c_str());
    PlayerPrefs::Reload(g_Prefs);
}

// static int TextInputNative.KeyboardType(object keyboard) -> the type the keyboard was opened
// with, or -1 without a record
int32_t TextInputNative_KeyboardType(MonoObject* keyboard)
{
    KeyboardOnScreen* record = keyboard != nullptr ? GetKeyboardRecord(keyboard) : nullptr;
    return record != nullptr ? record->type : -1;
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.TextInputNative::KeyboardType", reinterpret_cast<const void*>(&TextInputNative_KeyboardType));
    mono_add_internal_call("BindingTests.TextInputNative::UseFreshPreferences",
                           reinterpret_cast<const void*>(&TextInputNative_UseFreshPreferences));
}
BindingTestNatives g_Natives(&RegisterNatives);

struct Vector
{
    float x, y, z;
};

class LandscapeScreen : public ScreenManagerInterface
{
public:
    LandscapeScreen() : m_Previous(&GetScreenManagerInterface()) { SetScreenManagerInterface(this); }
    ~LandscapeScreen() override { SetScreenManagerInterface(m_Previous); }
    int GetWidth() override { return 480; }
    int GetHeight() override { return 320; }

private:
    ScreenManagerInterface* m_Previous;
};

class TextInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetManagerFromContext(kInputManagerSlot);
        m_Input = ObjectCast<InputManager>(ProduceObject(13, 0, kMemBaseObject, kCreateObjectDefault));
        m_Input->Reset();
        SetManagerInContext(kInputManagerSlot, m_Input);
    }
    void TearDown() override
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        clock.Frame(kFrame);
        SetManagerInContext(kInputManagerSlot, m_Previous);
        DestroyTestObject(m_Input);
        if (!g_Prefs.empty())
        {
            unlink(g_Prefs.c_str());
            PlayerPrefs::Reload();
            g_Prefs.clear();
        }
    }
    void Run(const char* method) { EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method; }
    void Field(int32_t platformCode, const char* method)
    {
        SetPlayerPlatformCode(platformCode);
        Run("MakeField");
        Run(method);
    }
    float Float(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
        MonoObject* boxed = LastManagedResult();
        return boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed)) : NAN;
    }
    Vector VectorOf(const char* method)
    {
        EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method;
        MonoObject* boxed = LastManagedResult();
        return boxed != nullptr ? *static_cast<Vector*>(mono_object_unbox(boxed)) : Vector{NAN, NAN, NAN};
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Frame(kFrame);
    }
    LandscapeScreen screen;
    ScriptFrameClock clock;
    GameManager* m_Previous = nullptr;
    InputManager* m_Input = nullptr;
};

TEST_F(TextInput, TypedTextOnADesktopKeyboard)
{
    const char* const cases[] = {
        "SevenLettersBeyondFiveCharactersKeepFive",
        "EnterSubmitsWhatCameBeforeAndDropsTheRest",
        "BackspacesAndControlCharacters",
        "ARejectingValidatorKeepsTheTextEmpty",
        "DeselectingAnEmptyPasswordFieldShowsTheReadableDefault",
        "SettingTheText",
        "ASingleLineFieldShowsTheEndOfTheText",
        "ALabelLessFieldDoesNothingOnSelection",
        "AValidatorInstallsItselfOnTheField",
    };
    for (const char* method : cases)
    {
        Field(kDesktopPlatformCode, method);
        Run("Clear");
    }
}

// The interface camera gives a selected text input the letters w, a, s and d as text: its keys
// do not navigate while the field has the focus.
TEST_F(TextInput, ASelectedFieldGetsTheNavigationLettersAsText)
{
    Field(kDesktopPlatformCode, "SelectField");
    Run("FieldJournal");
    for (const char* letter : {"w", "a", "s", "d"})
    {
        m_Input->SetInputString(letter);
        m_Input->SetKeyState(letter[0], true);
        clock.Frame(kFrame);
        m_Input->NewInputFrame();
        m_Input->SetInputString("");
        m_Input->SetKeyState(letter[0], false);
        clock.Frame(kFrame);
        m_Input->NewInputFrame();
    }
    EXPECT_EQ("", RunManagedMethod(kFixture, "FieldJournal"));
    MonoObject* result = LastManagedResult();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ("changed w changed wa changed was changed wasd ", ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)));
}

TEST_F(TextInput, OnThisDeviceTypedMessagesAreIgnoredAndTheKeyboardOpens)
{
    Field(kPhonePlayerPlatformCode, "OnTheTouchPlatformMessagesAreIgnored");
}

TEST_F(TextInput, ValidatorCharacterClasses) { Run("ValidatorCases"); }

TEST_F(TextInput, SavedFields) { Run("SavedFields"); }

TEST_F(TextInput, TextLists)
{
    for (const char* method : {"TheFiftyFirstEntryDropsTheFirst", "FiveLinesShowAndTheOffsetPullsBack", "ChatCountsFromTheEnd",
                               "TheWheelScrollsOnlyASelectedList", "AListWithoutFontKeepsEntriesWithoutLines"})
    {
        Run(method);
        Run("Clear");
    }
}

// Shown near the bottom-right corner the tooltip is kept inside the screen; the fade ends exactly
// on its target and then leaves the widgets alone; an empty text fades out where it is.
TEST_F(TextInput, TooltipFadesInInsideTheScreenAndOutWhereItIs)
{
    Run("MakeTooltip");
    Frames(1);
    Run("TooltipStarted");
    m_Input->SetMousePosition(470.0f, 10.0f);
    Run("ShowTooltip");
    const Vector size = VectorOf("BackgroundSize");
    EXPECT_FLOAT_EQ(50.0f, size.x);
    EXPECT_FLOAT_EQ(28.0f, size.y);
    EXPECT_FLOAT_EQ(1.0f, size.z);
    // Pixels from the screen's centre: x 480 - 50, y 28 from the bottom.
    const Vector rest = VectorOf("TooltipRest");
    EXPECT_FLOAT_EQ(190.0f, rest.x);
    EXPECT_FLOAT_EQ(-132.0f, rest.y);
    Frames(1);
    const float first = Float("TooltipAlpha");
    EXPECT_NEAR(1.0f / 3.0f, first, 1e-4f);
    EXPECT_NEAR(first * first, Float("LabelAlpha"), 1e-5f);
    // A quarter of the background to the left and up at the start of the slide.
    const Vector sliding = VectorOf("TooltipPosition");
    EXPECT_NEAR(190.0f - 12.5f * (1.0f - first), sliding.x, 1e-3f);
    EXPECT_NEAR(-132.0f + 7.0f * (1.0f - first), sliding.y, 1e-3f);
    Frames(40);
    EXPECT_EQ(1.0f, Float("TooltipAlpha"));
    EXPECT_EQ(1.0f, Float("LabelAlpha"));
    const Vector shown = VectorOf("TooltipPosition");
    EXPECT_FLOAT_EQ(190.0f, shown.x);
    EXPECT_FLOAT_EQ(-132.0f, shown.y);
    Run("MarkLabel");
    Frames(2);
    EXPECT_EQ(0.5f, Float("LabelAlpha"));

    m_Input->SetMousePosition(20.0f, 300.0f);
    Run("HideTooltip");
    EXPECT_EQ(0.0f, Float("TooltipTarget"));
    const Vector kept = VectorOf("TooltipRest");
    EXPECT_FLOAT_EQ(190.0f, kept.x);
    EXPECT_FLOAT_EQ(-132.0f, kept.y);
    Frames(40);
    EXPECT_EQ(0.0f, Float("TooltipAlpha"));
    // A widget's colour changes only by more than its setters' least difference.
    EXPECT_NEAR(0.0f, Float("LabelAlpha"), 1e-5f);
    const Vector hidden = VectorOf("TooltipPosition");
    EXPECT_FLOAT_EQ(190.0f - 12.5f, hidden.x);
    EXPECT_FLOAT_EQ(-132.0f + 7.0f, hidden.y);

    Run("Clear");
    Run("ShowWithoutInstanceDoesNothing");
}
}  // namespace
