// Binding tests of PlayerPrefs.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // The preference store's file as the engine side sets it up (registered by PlayerPrefsBindingTests.cpp).
    public static class PrefsNative
    {
        // Starts over with an empty store in a fresh file.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFreshStore();

        // Forgets the values in memory: the next call reads the file, as after a player restart.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Restart();
    }

    public static class PlayerPrefsTests
    {
        public static void ValuesKeepTheirType()
        {
            PrefsNative.UseFreshStore();
            PlayerPrefs.SetInt("lives", 5);
            Check.Equal(5, PlayerPrefs.GetInt("lives"), "the integer");
            Check.Equal(1.5f, PlayerPrefs.GetFloat("lives", 1.5f), "an integer read as a float");
            Check.Equal("none", PlayerPrefs.GetString("lives", "none"), "an integer read as a text");

            PlayerPrefs.SetFloat("volume", 0.25f);
            Check.Equal(0.25f, PlayerPrefs.GetFloat("volume"), "the float");
            Check.Equal(7, PlayerPrefs.GetInt("volume", 7), "a float read as an integer");

            PlayerPrefs.SetString("name", "");
            Check.True(PlayerPrefs.HasKey("name"), "the empty text is a value");
            Check.Equal("", PlayerPrefs.GetString("name", "default"), "the empty text");
            Check.Equal(3, PlayerPrefs.GetInt("name", 3), "a text read as an integer");

            Check.True(!PlayerPrefs.HasKey("missing"), "a missing key");
            Check.Equal(0, PlayerPrefs.GetInt("missing"), "missing integer");
            Check.Equal(0f, PlayerPrefs.GetFloat("missing"), "missing float");
            Check.Equal("", PlayerPrefs.GetString("missing"), "missing text");

            PlayerPrefs.DeleteKey("lives");
            Check.True(!PlayerPrefs.HasKey("lives"), "a deleted key");
        }

        public static void DeleteAllRemovesTheEnginesKeysToo()
        {
            PrefsNative.UseFreshStore();
            PlayerPrefs.SetInt("Screenmanager Resolution Width", 960);
            PlayerPrefs.SetInt("VeltaGraphicsQuality", 2);
            PlayerPrefs.SetString("score", "12");
            PlayerPrefs.DeleteAll();
            Check.True(!PlayerPrefs.HasKey("Screenmanager Resolution Width"), "the screen manager's key");
            Check.True(!PlayerPrefs.HasKey("VeltaGraphicsQuality"), "the quality level's key");
            Check.True(!PlayerPrefs.HasKey("score"), "the script's key");
        }

        public static void SavedValuesSurviveARestart()
        {
            PrefsNative.UseFreshStore();
            PlayerPrefs.SetInt("level", 12);
            PlayerPrefs.SetFloat("speed", -2.5f);
            PlayerPrefs.SetString("player", "Zo\u00eb \u65e5\u672c");
            PlayerPrefs.Save();
            PlayerPrefs.SetInt("unsaved", 1);
            PrefsNative.Restart();
            Check.Equal(12, PlayerPrefs.GetInt("level"), "the integer after a restart");
            Check.Equal(-2.5f, PlayerPrefs.GetFloat("speed"), "the float after a restart");
            Check.Equal(0, PlayerPrefs.GetInt("speed"), "the float keeps its type");
            Check.Equal("Zo\u00eb \u65e5\u672c", PlayerPrefs.GetString("player"), "the text after a restart");
            Check.True(!PlayerPrefs.HasKey("unsaved"), "a value set after the last save");
        }

        public static void TextsWithoutUTF8FormAreRefused()
        {
            PrefsNative.UseFreshStore();
            PreferenceStoreException e = Check.Throws<PreferenceStoreException>(() => PlayerPrefs.SetString("half", "\ud800"), "a lone surrogate value");
            Check.Equal("Could not store preference value", e.Message, "the message");
            Check.Throws<PreferenceStoreException>(() => PlayerPrefs.SetInt("\udc00", 1), "a lone surrogate key");
            Check.True(!PlayerPrefs.HasKey("half"), "nothing stored");
        }
    }
}
