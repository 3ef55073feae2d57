// Bitmap fonts, text widgets, atlas changes, localization and the widget creation helpers in the
// script runtime: the C# fixtures of Managed/ hold the tables of cases; this side makes the
// text assets a language list needs, gives each test fresh preferences and expects the reports
// that the refused and invalid cases make.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Path of the preferences file of the running test. Empty means the test never asked for fresh
// preferences, and TearDown relies on that to know whether there is anything to put back.
std::string g_LanguagePrefs;

// static TextAsset LocalizationNative.MakeTextAsset(string name, byte[] bytes) -> a text asset
// holding the bytes as they are (broken UTF-8 included)
MonoObject* LocalizationNative_MakeTextAsset(MonoString* name, MonoArray* bytes)
{
    TextAsset* asset = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetName(ScriptingStringToCpp(name).c_str());
    // A null array leaves start null and gives an empty text. Otherwise the text is built from
    // pointer and length, so zero bytes inside it are kept and nothing checks the encoding.
    const char* start = bytes != nullptr ? mono_array_addr(bytes, char, 0) : nullptr;
    asset->SetScriptText(start != nullptr ? std::string(start, mono_array_length(bytes)) : std::string());
    return ObjectToScriptingObject(asset);
}

// static void LocalizationNative.UseFreshPreferences()
void LocalizationNative_UseFreshPreferences()
{
    // The process id keeps test processes that run side by side apart. Within one process the path
    // is the same at each call, so the old file has to go before Reload reads the path; unlink
    // failing because there is no file is fine.
    g_LanguagePrefs = "/tmp/velta-language-prefs-" + std::to_string(getpid());
    unlink(g_LanguagePrefs.c_str());
    PlayerPrefs::Reload(g_LanguagePrefs);
}

// Each name has to match the namespace, class and method of the extern declaration in C#, and the
// function's parameters have to match that declaration, since the cast to a plain pointer hides
// any difference from the compiler.
void RegisterNatives()
{
    mono_add_internal_call("BindingTests.LocalizationNative::MakeTextAsset",
                           reinterpret_cast<const void*>(&LocalizationNative_MakeTextAsset));
    mono_add_internal_call("BindingTests.LocalizationNative::UseFreshPreferences",
                           reinterpret_cast<const void*>(&LocalizationNative_UseFreshPreferences));
}
BindingTestNatives g_Natives(&RegisterNatives);

// Each test leaves the scene and the preferences as it found them.
class FontFixtureTest : public ::testing::Test
{
protected:
    // Only the pointer is kept, so the name has to outlive the test; the derived classes pass
    // string literals.
    explicit FontFixtureTest(const char* fixture) : m_Fixture(fixture) {}
    void TearDown() override
    {
        // Clear runs while the test's own preferences are still loaded, so anything it might store
        // does not reach the default ones. Only then is the file removed and the default store
        // reloaded.
        EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
        if (!g_LanguagePrefs.empty())
        {
            unlink(g_LanguagePrefs.c_str());
            PlayerPrefs::Reload();
            // Emptied so that the next test in this process skips the restore unless it asks for
            // fresh preferences itself.
            g_LanguagePrefs.clear();
        }
    }
    // An empty string means the managed method succeeded; otherwise the text tells what failed.
    // EXPECT lets the remaining methods of a test run after a failure.
    void Pass(const char* method) { EXPECT_EQ("", RunManagedMethod(m_Fixture, method)) << method; }
    const char* m_Fixture;
};

// TEST_F needs a fixture it can construct without arguments, so each C# fixture gets a small class
// that fixes its name.
class BitmapFontTest : public FontFixtureTest
{
protected:
    BitmapFontTest() : FontFixtureTest("FontTextTests") {}
};

class AtlasChangeTest : public FontFixtureTest
{
protected:
    AtlasChangeTest() : FontFixtureTest("AtlasChangeTests") {}
};

class LocalizationTest : public FontFixtureTest
{
protected:
    LocalizationTest() : FontFixtureTest("LocalizationTests") {}
};
}

TEST_F(BitmapFontTest, FontDataMovesLegacyGlyphsMakesGlyphsOnceMatchesSymbolsInOrderKernsAndTrims)
{
    Pass("LegacyGlyphsMoveIntoTheList");
    Pass("GlyphsAreMadeOnceAndFoundAgain");
    Pass("SymbolsMatchInListOrder");
    Pass("KerningAndTrim");
}

TEST_F(BitmapFontTest, MeasuringAndWrappingWithTenPixelLettersAndFivePixelSpaces)
{
    Pass("MeasuringCases");
    Pass("WrappingCases");
}

TEST_F(BitmapFontTest, PrintingColourCodesAlignmentChannelsAndSymbols)
{
    Pass("PrintingColourCodes");
    Pass("PrintingAlignmentChannelsAndSymbols");
}

TEST_F(BitmapFontTest, AFontWithoutGlyphsMeasuresNothingAndPrintsOneError)
{
    ExpectReport refused("A bitmap font without glyphs can not print", 1);
    Pass("InvalidFontPrintsNothing");
}

TEST_F(BitmapFontTest, ReplacementsForwardAndAChainBackToAFontIsRefused)
{
    Pass("FontReplacementForwardsAndRefusesCycles");
    // Declared after the first case, so that case runs without this expectation; only the chain of
    // three is meant to bring the report.
    ExpectReport refused("A font's replacement chain may not lead back to it; kept the old replacement of \"Cycle C\"", 1);
    Pass("FontReplacementCycleOfThree");
}

TEST_F(BitmapFontTest, TextWidgetOptionsPasswordsLineBreaksEffectsAndAlignment)
{
    Pass("PasswordAndLineCountOptions");
    Pass("PasswordMasks");
    Pass("LineBreaksEffectsAndSize");
    Pass("PivotAlignsTheLines");
    Pass("PixelPerfectLabelsAndLegacyFields");
}

TEST_F(AtlasChangeTest, ReplacementsPixelSizeMaterialAndTheRefreshOfUsers)
{
    Pass("ReplacementCyclesAndRelations");
    {
        // The inner block ends the expectation before the pixel size case runs.
        ExpectReport refused("An atlas's replacement chain may not lead back to it; kept the old replacement of \"Cycle C\"", 1);
        Pass("AReplacementCycleOfThreeIsRefused");
    }
    Pass("PixelSizeAndMaterialRefreshTheUsers");
}

TEST_F(AtlasChangeTest, AFontDrawsFromItsAtlasSpriteTrimmedToThePadding)
{
    Pass("AFontInAnAtlasSpriteDrawsFromIt");
    Pass("AReplacedAtlasRefreshesItsFontsAndLabels");
    ExpectReport missing("The atlas has no sprite \"Nowhere\" for the font's image: \"Sparse Atlas\"", 1);
    Pass("AMissingFontSpriteIsForgotten");
}

TEST_F(AtlasChangeTest, CreatingWidgetsCollidersAndRetargetingAtlasesAndFonts)
{
    // The fitted colliders have no depth; the physics kit takes them without a report.
    Pass("CreatingWidgetsAndColliders");
    Pass("ReplacingAtlasesAndFonts");
    Pass("PixelPerfectHierarchies");
}

TEST_F(LocalizationTest, LanguageFilesGiveKeysAndValuesAndSurviveBrokenBytes)
{
    Pass("LanguageFileLines");
    Pass("BrokenUtf8KeepsTheOtherLines");
}

TEST_F(LocalizationTest, SwitchingLanguagesLookUpsAndTheStoredLanguage)
{
    Pass("SwitchingLanguages");
    // The next case starts from a cleared scene within the same test. The preferences path stays
    // set here; only TearDown removes the file.
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
    Pass("TheStoredLanguageComesFirst");
    EXPECT_EQ("", RunManagedMethod(m_Fixture, "Clear"));
    Pass("LocalizedLabelsAndSprites");
}

TEST_F(LocalizationTest, ASecondInstanceDestroysItsObjectAtTheEndOfTheFrame)
{
    Pass("ASecondInstanceRemovesItself");
    ScriptFrameClock clock;
    // The second instance's object is destroyed at the end of a frame, so one whole frame has to
    // pass between the two methods.
    clock.Frame(0.0164);
    Pass("OnlyTheFirstInstanceIsLeft");
}
