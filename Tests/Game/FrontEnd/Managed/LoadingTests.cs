// The loading scene's component and the direct loader on objects of the scene. The C++ side
// records the loads (name and whether the load completes at the next frame) in place of the
// engine's loader and steps the frames.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class LoadingTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();

        // Every per-level flag set and the return scene named "old", so that the routine's
        // clearing shows; the time scale at 0, as a paused level leaves it.
        public static void StartLoading(string next, string language, float demoSeen, bool demoSeenAsText)
        {
            GameGlobals.nextSceneName = next;
            GameGlobals.languageName = language;
            GameGlobals.flag37 = GameGlobals.flag38 = GameGlobals.flag39 = GameGlobals.flag40 = true;
            GameGlobals.flag41 = GameGlobals.flag42 = GameGlobals.flag43 = GameGlobals.flag44 = GameGlobals.flag47 = true;
            GameGlobals.word45 = "old";
            PlayerPrefs.DeleteKey(GameLiterals.demoSeenKey);
            if (demoSeenAsText)
                PlayerPrefs.SetString(GameLiterals.demoSeenKey, "1");
            else if (demoSeen >= 0)
                PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, demoSeen);
            Time.timeScale = 0;
            GameObject holder = new GameObject("LoadingScreen");
            s_Made.Add(holder);
            holder.AddComponent(typeof(LoadingScreen));
        }

        public static string Flags()
        {
            bool[] flags = { GameGlobals.flag37, GameGlobals.flag38, GameGlobals.flag39, GameGlobals.flag40, GameGlobals.flag41,
                             GameGlobals.flag42, GameGlobals.flag43, GameGlobals.flag44, GameGlobals.flag47 };
            string text = "";
            foreach (bool flag in flags)
                text += flag ? "1" : "0";
            return text + " word45=" + GameGlobals.word45 + " timeScale=" + Time.timeScale;
        }

        // Calls one of the loader's handlers with every choice flag set the other way round.
        public static string LoadChoice(int choice)
        {
            GameGlobals.choiceFlagA = GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = true;
            GameGlobals.choiceFlagE = true;
            GameGlobals.selectedModelName = "before";
            GameObject holder = new GameObject("LevelLoader");
            s_Made.Add(holder);
            holder.AddComponent(typeof(LevelLoader));
            holder.SendMessage("LoadChoice" + choice);
            return (GameGlobals.choiceFlagA ? "A" : "-") + (GameGlobals.choiceFlagB ? "B" : "-") + (GameGlobals.choiceFlagC ? "C" : "-") +
                   (GameGlobals.choiceFlagD ? "D" : "-") + (GameGlobals.choiceFlagE ? "E" : "-") + " " + GameGlobals.selectedModelName;
        }

        public static string Literal(string name) { return (string)typeof(GameLiterals).GetField(name).GetValue(null); }

        public static void Clear()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            Time.timeScale = 1;
            PlayerPrefs.DeleteKey(GameLiterals.demoSeenKey);
        }
    }
}
