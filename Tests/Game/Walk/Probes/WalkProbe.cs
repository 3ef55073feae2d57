// Added to the game's first scene by the whole-game walk and kept across loads. It stands in for
// a player who has seen the demo (stored at launch: the walk is about the scenes after it; the
// first launch's demo has tests of its own) and plays the steps of WALK_STEPS
// ("SCENE+SECONDS STEP;..."), each once the scene has run that long: menu:FIELD=VALUE sets one of
// the menu hub's focus fields (what its world and page buttons set), menu:NAME sends the hub an
// operation by name as its buttons do, end forces the end of the run (the run clock stopped, the
// level manager's own result routine), tap X Y asks the test for a click at that window pixel
// ("WalkProbe tap X Y": the window takes no input script), and state logs the state. It logs one
// "WalkProbe scene NAME frame F time T" line for each scene and "WalkProbe state FRAME key=value
// ..." lines: at each step and every 15 frames in a level. Touches come from the input script. For
// the sound it logs "WalkProbe countdown FRAME TIME SPRITE" at each change of the countdown's image
// (SPRITE "-" when it is hidden, "missing:NAME" for a name its atlas lacks) and "WalkProbe music
// FRAME TIME CLIP" at each change of the music source's playing clip ("-" when it is silent).
using System;
using System.Globalization;
using VeltaEngine;

public class WalkProbe : MonoBehaviour
{
    string m_Scene;
    float m_SceneStart;
    int m_Frame;
    string[] m_Steps = new string[0];
    bool[] m_Done = new bool[0];
    string m_Countdown = "-";
    string m_Music = "-";

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
        m_Steps = (Environment.GetEnvironmentVariable("WALK_STEPS") ?? "").Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries);
        m_Done = new bool[m_Steps.Length];
    }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            m_SceneStart = Time.time;
            Debug.Log("WalkProbe scene " + m_Scene + " frame " + m_Frame + " time " + Seconds(Time.time));
        }
        for (int i = 0; i < m_Steps.Length; i++)
        {
            string step = m_Steps[i];
            int plus = step.IndexOf('+');
            int space = step.IndexOf(' ');
            if (m_Done[i] || plus < 0 || space < plus || step.Substring(0, plus) != m_Scene)
                continue;
            float after = float.Parse(step.Substring(plus + 1, space - plus - 1), CultureInfo.InvariantCulture);
            if (Time.time - m_SceneStart + 1e-4f < after)
                continue;
            m_Done[i] = true;
            Play(step.Substring(space + 1));
            LogState();
        }
        if (GameObject.Find(GameLiterals.flowControllerObject) != null && m_Frame % 15 == 0)
            LogState();
        LogSoundAndCountdown();
    }

    void LogSoundAndCountdown()
    {
        GameObject countdownObject = GameObject.Find(GameLiterals.hudCountdownObject);
        UIAtlasSprite sprite = countdownObject != null ? countdownObject.GetComponent<UIAtlasSprite>() : null;
        string countdown = "-";
        if (sprite != null && sprite.enabled)
            {
            bool known = !string.IsNullOrEmpty(sprite.spriteName) && sprite.atlas != null && sprite.atlas.GetSprite(sprite.spriteName) != null;
            countdown = known ? sprite.spriteName : "missing:" + sprite.spriteName;
        }
        if (countdown != m_Countdown)
        {
            m_Countdown = countdown;
            Debug.Log("WalkProbe countdown " + m_Frame + " " + Seconds(Time.time) + " " + countdown);
        }
        GameObject audioObject = GameObject.Find(GameLiterals.audioObjectName);
        AudioController audio = audioObject != null ? audioObject.GetComponent<AudioController>() : null;
        string music = audio != null && audio.musicSource.isPlaying && audio.musicSource.clip != null ? audio.musicSource.clip.name : "-";
        if (music != m_Music)
        {
            m_Music = music;
            Debug.Log("WalkProbe music " + m_Frame + " " + Seconds(Time.time) + " " + music);
        }
    }

    void Play(string step)
    {
        if (step.StartsWith("menu:"))
        {
            MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
            string operation = step.Substring(5);
            int eq = operation.IndexOf('=');
            if (eq < 0)
                menu.SendMessage(operation);
            else if (operation.StartsWith("item="))
                menu.focusedItem = float.Parse(operation.Substring(eq + 1), CultureInfo.InvariantCulture);
            else if (operation.StartsWith("focusedPage="))
                menu.focusedPage = float.Parse(operation.Substring(eq + 1), CultureInfo.InvariantCulture);
        }
        else if (step.StartsWith("tap "))
            Debug.Log("WalkProbe tap " + step.Substring(4));
        else if (step == "end")
        {
            // The end a run's clock gives: no more run time, the run over, the result routine.
            LevelManager level = (LevelManager)FindObjectOfType(typeof(LevelManager));
            GameGlobals.runInProgress = false;
            GameGlobals.runEnded = true;
            level.StartCoroutine(level.ResultRoutine());
        }
    }

    static string Seconds(float time) { return time.ToString("0.000", CultureInfo.InvariantCulture); }

    static string PanelY(string name)
    {
        GameObject panel = GameObject.Find(name);
        return panel != null ? panel.transform.localPosition.y.ToString("0.#", CultureInfo.InvariantCulture) : "-";
    }

    static string Position(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            return "-";
        Vector3 p = found.transform.position;
        return p.x.ToString("0.00", CultureInfo.InvariantCulture) + "," + p.y.ToString("0.00", CultureInfo.InvariantCulture) + "," +
               p.z.ToString("0.00", CultureInfo.InvariantCulture);
    }

    // The pause screen: paused, the time scale, the replay ready and running, its index, the
    // corner's flag, the body held (kinematic), the run clock in hundredths and the body rig's
    // position.
    static string PauseState()
    {
        GameObject marker = GameObject.Find(GameLiterals.levelMarkerObjectName);
        PauseController pause = marker != null ? marker.GetComponent<PauseController>() : null;
        GameObject body = GameObject.Find(GameLiterals.levelObjectName);
        if (pause == null || body == null)
            return "";
        return " paused=" + (GameGlobals.paused ? 1 : 0) + " scale=" + Time.timeScale.ToString("0.0#", CultureInfo.InvariantCulture) +
               " f916=" + (PauseController.flag916 ? 1 : 0) + " f917=" + (PauseController.flag917 ? 1 : 0) + " index=" + pause.frameIndex +
               " f76=" + (GameGlobals.flag76 ? 1 : 0) + " held=" + (body.rigidbody.isKinematic ? 1 : 0) +
               " clock=" + Mathf.Floor(LevelManager.value597).ToString(CultureInfo.InvariantCulture) + " bodyRig=" + Position(GameLiterals.pauseBodyObject);
    }

    void LogState()
    {
        GameObject flowObject = GameObject.Find(GameLiterals.flowControllerObject);
        GameFlowController flow = flowObject != null ? flowObject.GetComponent<GameFlowController>() : null;
        string line = "WalkProbe state " + m_Frame + " scene=" + m_Scene + " time=" + Seconds(Time.time) + " next=" + GameGlobals.nextSceneName +
                      " choices=" + (GameGlobals.choiceFlagA ? 1 : 0) + (GameGlobals.choiceFlagB ? 1 : 0) + (GameGlobals.choiceFlagC ? 1 : 0) +
                      (GameGlobals.choiceFlagD ? 1 : 0) + (GameGlobals.choiceFlagE ? 1 : 0);
        if (flow != null)
            line += " setup=" + (flow.setupDone ? 1 : 0) + " f590=" + (LevelManager.flag590 ? 1 : 0) + " f404=" + (GameFlowController.flag404 ? 1 : 0) +
                    " ready=" + (flow.panelsReady ? 1 : 0) + " rig=" + (flow.panelRig.active ? 1 : 0) + (flow.panelRig.camera.enabled ? 1 : 0) +
                    " f833=" + (HudController.flag833 ? 1 : 0) + " f849=" + (HudController.flag849 ? 1 : 0) + " f593=" + (LevelManager.flag593 ? 1 : 0) +
                    " f589=" + (LevelManager.flag589 ? 1 : 0) + " ended=" + (GameGlobals.runEnded ? 1 : 0) + " running=" + (GameGlobals.runInProgress ? 1 : 0) +
                    " levelEnd=" + (GameGlobals.levelEndFlag ? 1 : 0) + " result=" + PanelY(GameLiterals.flowResultPanelObject) +
                    " resultAlt=" + PanelY(GameLiterals.flowAltResultPanelObject) + " resultExtra=" + PanelY(GameLiterals.flowResultExtraPanelObject) +
                    " f79=" + (GameGlobals.flag79 ? 1 : 0) + PauseState();
        Debug.Log(line);
    }
}
