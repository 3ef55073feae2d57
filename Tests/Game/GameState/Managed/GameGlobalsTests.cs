// The texts of the game's literal table by their names, for the native tests' keys and rows.
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public static class GameLiteralTexts
    {
        public static string Get(string name)
        {
            FieldInfo field = typeof(GameLiterals).GetField(name, BindingFlags.Public | BindingFlags.Static);
            return field != null ? (string)field.GetValue(null) : null;
        }
    }

    public static class GameGlobalsTests
    {
        // The fill of an empty store whose native side refuses some writes (set up by the native
        // test): every variable still gets its corrected value.
        public static void FillGoesOnPastRefusedWrites()
        {
            GameObject holder = new GameObject("GlobalsHolder");
            holder.active = false;
            GameGlobals globals = holder.AddComponent<GameGlobals>();
            globals.LoadSavedValues();
            Check.True(System.Math.Abs(GameGlobals.extraForceFactor - 1.065f) < 1e-6f, "extra force from the corrected progress: " + GameGlobals.extraForceFactor);
            Check.Equal(1.0f, GameGlobals.soundSetting, "sound");
            Check.Equal(1.0f, GameGlobals.musicSetting, "music");
            Check.Equal(1.0f, GameGlobals.controlSetting, "control");
            Check.Equal(GameLiterals.defaultModelName, GameGlobals.selectedModelName, "model name");
            Check.Equal(GameLiterals.skinNamePrefix + "1", GameGlobals.selectedSkinName, "skin name");
            Check.Equal(14.0f, GameGlobals.savedValue97, "last slot");
            Object.DestroyImmediate(holder);
        }

        // The first scene's object coming alive (its awake callback fills the state); the result
        // is whether the screen counted as large. The persistent object goes again.
        public static bool LaunchLargeScreen()
        {
            new GameObject(GameLiterals.sceneObjectName).AddComponent<GameGlobals>();
            GameObject persistent = GameObject.Find(GameLiterals.persistentObjectName);
            Check.True(persistent != null, "the object was made persistent");
            Object.DestroyImmediate(persistent);
            return GameGlobals.largeScreenDevice;
        }
    }
}
