// Added to the game's launch scene by the game-memory benchmark; it outlives every scene load.
// It plays the first level and leaves it MEMORY_LOOPS times the way the game's flow does: the
// menu's start of world 1, level 1 (its transition, then the loading scene), the run started as
// the start tap would (GameFlowController.StartPlayIfReady), and after a few seconds of play the
// flow's way back to the menu (StartPlayRoutine 4). Each time the menu has been shown for
// a second it logs "GameMemory CYCLE RESIDENT_KB OBJECTS" (cycle 0 is the launch's menu; the
// objects loaded, of every class), and after the
// last one it quits.
using System;
using System.IO;
using VeltaEngine;

public class MemoryLoopProbe : MonoBehaviour
{
    const string kLevel = "World1-1";
    // A way out that did not start in time is taken directly after kGiveUpFrames.
    const int kMenuFrames = 60, kStartFrame = 60, kLeaveFrame = 180, kGiveUpFrames = 180;
    static bool s_Made;
    int m_Loops = 50, m_Cycle = -1, m_Frames;
    string m_Scene = "";

    void Awake()
    {
        if (s_Made)
        {
            Destroy(gameObject);
            return;
        }
        s_Made = true;
        DontDestroyOnLoad(gameObject);
        // A returning player: the loading scene would otherwise show the demo before the level.
        PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
        int loops;
        if (int.TryParse(Environment.GetEnvironmentVariable("MEMORY_LOOPS") ?? "", out loops) && loops > 0)
            m_Loops = loops;
    }

    void Update()
    {
        string scene = Application.loadedLevelName;
        if (scene != m_Scene)
        {
            m_Scene = scene;
            m_Frames = 0;
            if (scene == GameLiterals.menuSceneName)
                m_Cycle++;
        }
        m_Frames++;
        if (scene == GameLiterals.menuSceneName && m_Frames == kMenuFrames)
        {
            Debug.Log("GameMemory " + m_Cycle + " " + ResidentKilobytes() + " " +
                      Resources.FindObjectsOfTypeAll(typeof(VeltaEngine.Object)).Length);
            if (m_Cycle >= m_Loops)
                Application.Quit();
            else
                LeaveMenu();
        }
        else if (scene == kLevel && m_Frames >= kStartFrame && m_Frames % 30 == 0 && m_Frames < kLeaveFrame)
        {
            // Until the flow's set-up is done the call does nothing; once the run is on, neither.
            GameObject flow = GameObject.Find("FlowController");
            if (flow != null)
                flow.GetComponent<GameFlowController>().StartPlayIfReady();
        }
        else if (scene == kLevel && m_Frames == kLeaveFrame)
        {
            // The flow's way back: its transition, then the loading scene with the menu to come.
            GameObject flow = GameObject.Find("FlowController");
            if (flow != null)
                flow.GetComponent<GameFlowController>().SendMessage("StartPlayRoutine", 4);
        }
        else if (scene == kLevel && m_Frames == kLeaveFrame + kGiveUpFrames)
            Load(GameLiterals.menuSceneName);
        else if (scene == GameLiterals.menuSceneName && m_Frames == kMenuFrames + kGiveUpFrames)
            Load(kLevel);
    }

    // The level screen's start of world 1, level 1, as its button sends it: the menu's capture
    // transition, then the loading scene with the level to come.
    void LeaveMenu()
    {
        GameObject hub = GameObject.Find("MenuHub");
        if (hub == null)
        {
            Load(kLevel);
            return;
        }
        MenuController menu = hub.GetComponent<MenuController>();
        menu.focusedItem = 1;
        menu.focusedPage = 1;
        menu.SendMessage("ChooseAndStartRoutine9");
    }

    static void Load(string scene)
    {
        GameGlobals.nextSceneName = scene;
        Application.LoadLevel(GameLiterals.loadingSceneName);
    }

    // The second field of /proc/self/statm: resident pages.
    static long ResidentKilobytes()
    {
        string[] fields = File.ReadAllText("/proc/self/statm").Split(' ');
        return fields.Length > 1 ? long.Parse(fields[1]) * 4 : -1;
    }
}
