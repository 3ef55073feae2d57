// Tests of the text field editor's operations and key bindings.
using System;
using System.Collections;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // The text editor's operations that need no style queries, and its key bindings.
    public static class GUITextEditorTests
    {
        static TextFieldEditor Editor(string text, int cursor, int select)
        {
            TextFieldEditor editor = new TextFieldEditor();
            editor.content.text = text;
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            return editor;
        }

        static string Range(TextFieldEditor editor) { return editor.cursorIndex + "," + editor.selectIndex; }

        // Word moves and searches: (text, operation, start, expected "cursor,select").
        public static void WordMovesAndSearches()
        {
            object[][] cases = {
                new object[] { "ab cd", "MoveWordRight", 0, "2,2" },
                new object[] { "ab cd", "MoveWordLeft", 5, "3,3" },
                new object[] { "ab cd", "MoveToStartOfNextWord", 0, "3,3" },
                new object[] { "ab cd", "MoveToEndOfPreviousWord", 5, "3,3" },
                new object[] { "don't go", "MoveWordRight", 0, "5,5" },   // the apostrophe is a word character
                new object[] { "don't go", "MoveWordLeft", 4, "0,0" },
                new object[] { "a\tb", "MoveToStartOfNextWord", 1, "2,2" }, // a tab is passed alone
                new object[] { "a\nb", "MoveToStartOfNextWord", 1, "2,2" },
                new object[] { "a   b", "MoveToStartOfNextWord", 1, "4,4" }, // a run of spaces is passed whole
                new object[] { "ab.cd", "MoveToStartOfNextWord", 0, "2,2" }, // a class change ends a word
                new object[] { "ab\ncd\nef", "MoveParagraphForward", 0, "2,2" },
                new object[] { "ab\ncd\nef", "MoveParagraphBackward", 7, "6,6" },
                new object[] { "ab\ncd\nef", "MoveLineStart", 4, "3,3" },
                new object[] { "ab\ncd\nef", "MoveLineEnd", 4, "5,5" },
            };
            foreach (object[] c in cases)
            {
                TextFieldEditor editor = Editor((string)c[0], (int)c[2], (int)c[2]);
                typeof(TextFieldEditor).GetMethod((string)c[1]).Invoke(editor, null);
                Check.Equal(c[3], Range(editor), c[1] + " of '" + c[0] + "' from " + c[2]);
            }
            TextFieldEditor e = Editor("ab cd", 0, 0);
            Check.Equal(3, e.FindStartOfNextWord(0), "FindStartOfNextWord(0)");
            Check.Equal(3, e.FindEndOfPreviousWord(5), "FindEndOfPreviousWord(5)");
            Check.Equal(0, e.FindEndOfPreviousWord(0), "FindEndOfPreviousWord(0)");
        }

        // A word is selected from the cursor; at the text's end the last word is. The first
        // SelectLeft after it swaps the ends, so the selection grows at its left.
        public static void SelectCurrentWordAndSelectLeft()
        {
            TextFieldEditor editor = Editor("ab cd", 5, 5);
            editor.SelectCurrentWord();
            Check.Equal("5,3", Range(editor), "the last word");
            editor.SelectLeft();
            Check.Equal("2,5", Range(editor), "swapped, then one to the left");
            editor.SelectLeft();
            Check.Equal("1,5", Range(editor), "no second swap");
            editor = Editor("don't go", 2, 2);
            editor.SelectCurrentWord();
            Check.Equal("don't", editor.SelectedText, "a contraction is one word");
            editor = Editor("", 0, 0);
            editor.SelectCurrentWord();
            Check.Equal("0,0", Range(editor), "an empty text");
        }

        // Edits that cannot change the text say so and leave it.
        public static void EditsAtTheEdgesChangeNothing()
        {
            TextFieldEditor editor = Editor("ab", 0, 0);
            Check.Equal(false, editor.Backspace(), "Backspace at 0");
            editor.cursorIndex = editor.selectIndex = 2;
            Check.Equal(false, editor.Delete(), "Delete at the end");
            Check.Equal(true, editor.Backspace(), "Backspace at the end");
            Check.Equal("a", editor.content.text, "one character less");
            Check.Equal("1,1", Range(editor), "the cursor follows");

            GUIUtility.systemCopyBuffer = "";
            Check.Equal(false, editor.Paste(), "Paste of an empty buffer");
            Check.Equal(false, editor.PerformOperation(TextEditAction.Paste), "the operation answers the same");

            editor = Editor("secret", 0, 6);
            editor.isPasswordField = true;
            GUIUtility.systemCopyBuffer = "before";
            Check.Equal(false, editor.Cut(), "Cut in a password field");
            editor.Copy();
            Check.Equal("secret", editor.content.text, "the text stays");
            Check.Equal("before", GUIUtility.systemCopyBuffer, "nothing was copied");

            editor.isPasswordField = false;
            Check.Equal(true, editor.Cut(), "Cut elsewhere");
            Check.Equal("", editor.content.text, "cut");
            Check.Equal("secret", GUIUtility.systemCopyBuffer, "copied");
            Check.Equal(true, editor.Paste(), "Paste");
            Check.Equal("secret", editor.content.text, "pasted");
            Check.Equal(false, editor.PerformOperation(TextEditAction.MovePageUp), "an action without an operation");
            Check.Equal(false, editor.PerformOperation((TextEditAction)99), "a value outside the actions");

            // A text shortened from outside moves both indices to its end.
            editor = Editor("abcdef", 6, 4);
            editor.content.text = "ab";
            editor.ClampPos();
            Check.Equal("2,2", Range(editor), "clamped");
        }

        static Hashtable Bindings(int platform)
        {
            MethodInfo method = typeof(TextFieldEditor).GetMethod("KeyActionsFor", BindingFlags.Static | BindingFlags.NonPublic);
            return (Hashtable)method.Invoke(null, new object[] { platform });
        }

        // This player (platform 8) gets the 11 common bindings and 36 of its group; platforms 2, 5
        // and 7 the 11 and 25 of theirs. 13 descriptions serve in both groups.
        public static void EachPlatformGroupHasItsBindings()
        {
            Check.Equal(8, Application.platform, "this player's platform");
            Check.Equal(47, Bindings(8).Count, "platform 8");
            foreach (int platform in new int[] { 2, 5, 7 })
                Check.Equal(36, Bindings(platform).Count, "platform " + platform);
            Hashtable desktop = Bindings(8), other = Bindings(2);
            int shared = 0;
            foreach (object key in desktop.Keys)
                if (other.ContainsKey(key))
                    shared++;
            Check.Equal(11 + 13, shared, "the common bindings and the 13 shared descriptions");
            Check.Equal(TextEditAction.MoveGraphicalLineStart, other[Event.CreateKeyEvent("home")], "home on platform 2");
            Check.Equal(TextEditAction.MoveGraphicalLineEnd, other[Event.CreateKeyEvent("end")], "end on platform 2");
            Check.True(!desktop.ContainsKey(Event.CreateKeyEvent("home")), "home is not bound on platform 8");
        }

        // The engine's key-down of the left arrow carries the function-key modifier; caps lock
        // does not stop it finding MoveLeft, and the event keeps its modifiers.
        public static void TheLeftArrowMovesLeftAlsoWithCapsLock()
        {
            foreach (EventModifiers modifiers in new EventModifiers[] { EventModifiers.FunctionKey, EventModifiers.FunctionKey | (EventModifiers)32 })
            {
                Event key = new Event();
                key.type = EventType.KeyDown;
                key.keyCode = KeyCode.LeftArrow;
                key.modifiers = modifiers;
                TextFieldEditor editor = Editor("abc", 2, 2);
                Check.Equal(true, editor.HandleKeyEvent(key), "handled with " + modifiers);
                Check.Equal("1,1", Range(editor), "moved left with " + modifiers);
                Check.Equal(modifiers, key.modifiers, "modifiers restored");
            }
            Event unbound = Event.CreateKeyEvent("f5");
            Check.Equal(false, Editor("abc", 2, 2).HandleKeyEvent(unbound), "an unbound key");
        }
    }
}
