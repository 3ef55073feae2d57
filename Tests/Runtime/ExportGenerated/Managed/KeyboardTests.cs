// Binding tests of the on-screen keyboard.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using VeltaEngine;

namespace BindingTests
{
    // The player's side of the on-screen keyboard (registered by KeyboardBindingTests.cpp).
    public static class KeyboardNative
    {
        // "type autocorrection multiline secure alert [placeholder]" of the keyboard's record, or
        // "none".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Describe(object keyboard);

        // The player types into the shown keyboard.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Type(string text);

        // The return key, or the Done button.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Finish(bool returnKey);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Autorotates(int orientation);
    }

    public static class KeyboardTests
    {
        static void Destroy(object keyboard)
        {
            keyboard.GetType().GetMethod("Destroy", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(keyboard, null);
        }

        public static void OpenWithTwoArgumentsUsesTheDefaults()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL);
            Check.Equal("3 1 0 0 0 []", KeyboardNative.Describe(keyboard), "settings");
            Check.Equal("hi", keyboard.text, "text");
            Check.True(!keyboard.done, "not done");
            TouchScreenKeyboard full = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.EmailAddress, false, true, true, true, "mail");
            Check.Equal("7 0 1 1 1 [mail]", KeyboardNative.Describe(full), "all seven");
            TouchScreenKeyboard five = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.NumberPad, false, false, true);
            Check.Equal("4 0 0 1 0 []", KeyboardNative.Describe(five), "five arguments");
            Destroy(keyboard);
            Destroy(full);
            Destroy(five);
        }

        public static void ReturnFinishesWithTheTypedText()
        {
            TouchScreenKeyboard first = TouchScreenKeyboard.Open("a", TouchScreenKeyboardType.Default);
            TouchScreenKeyboard second = TouchScreenKeyboard.Open("b", TouchScreenKeyboardType.Default);
            Check.True(!second.done, "the second is shown");
            KeyboardNative.Type(", world");
            Check.Equal("b, world", second.text, "typed so far");
            KeyboardNative.Finish(true);
            Check.True(second.done, "return finishes");
            Check.Equal("b, world", second.text, "from the field");
            second.text = "set";
            Check.Equal("set", second.text, "set by the script");
            Destroy(first);
            Destroy(second);
        }

        public static void DeactivatingFromAScriptSetsDone()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.Default);
            keyboard.active = false;
            Check.True(keyboard.done, "closed by the script");
            keyboard.active = true;
            Check.True(!keyboard.done, "shown again");
            Destroy(keyboard);
        }

        public static void WithoutARecordNothingHappens()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("kept", TouchScreenKeyboardType.Default);
            Destroy(keyboard);
            Destroy(keyboard);
            Check.Equal("none", KeyboardNative.Describe(keyboard), "record freed");
            Check.Equal("", keyboard.text, "no text");
            Check.True(!keyboard.done, "not done");
            keyboard.text = "x";
            keyboard.active = false;
            Check.Equal("", keyboard.text, "still none");

            TouchScreenKeyboard bare = (TouchScreenKeyboard)FormatterServices.GetUninitializedObject(typeof(TouchScreenKeyboard));
            Check.Equal("", bare.text, "never made");
            Check.True(!bare.done, "never made: not done");
            object old = FormatterServices.GetUninitializedObject(typeof(iPhoneKeyboard));
            Destroy(old);
            Destroy(old);
        }

        public static void AutorotationSetters()
        {
            iPhoneKeyboard.autorotateToPortrait = true;
            iPhoneKeyboard.autorotateToPortraitUpsideDown = false;
            iPhoneKeyboard.autorotateToLandscapeLeft = true;
            iPhoneKeyboard.autorotateToLandscapeRight = true;
            Check.True(KeyboardNative.Autorotates(1), "portrait");
            Check.True(!KeyboardNative.Autorotates(2), "upside down");
            Check.True(KeyboardNative.Autorotates(3), "landscape left");
            Check.True(KeyboardNative.Autorotates(4), "landscape right");
            iPhoneKeyboard.autorotateToLandscapeRight = false;
            Check.True(!KeyboardNative.Autorotates(4), "landscape right off");
        }
    }
}
