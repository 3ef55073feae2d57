// The text editor's operations and key bindings (Managed/GUITextEditorTests.cs).
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs each managed text editor fixture as a native test of its own, so that a failure is reported
// under the fixture's name. The checks themselves are in the managed methods, and the tests here
// share no state.
TEST(GUITextEditor, WordMovesAndSearches) { EXPECT_MANAGED_PASS("GUITextEditorTests", "WordMovesAndSearches"); }
TEST(GUITextEditor, SelectCurrentWordAndSelectLeft) { EXPECT_MANAGED_PASS("GUITextEditorTests", "SelectCurrentWordAndSelectLeft"); }
TEST(GUITextEditor, EditsAtTheEdgesChangeNothing) { EXPECT_MANAGED_PASS("GUITextEditorTests", "EditsAtTheEdgesChangeNothing"); }
TEST(GUITextEditor, EachPlatformGroupHasItsBindings) { EXPECT_MANAGED_PASS("GUITextEditorTests", "EachPlatformGroupHasItsBindings"); }
TEST(GUITextEditor, TheLeftArrowMovesLeftAlsoWithCapsLock) { EXPECT_MANAGED_PASS("GUITextEditorTests", "TheLeftArrowMovesLeftAlsoWithCapsLock"); }
