// Added to the game's first scene by the recorded play-throughs and kept across loads. It only
// watches: it stands in for a player who has seen the demo (stored at launch: the play-throughs
// are about the rides after it; the first launch's demo has tests of its own), unless the run's
// environment has RIDE_FIRST_LAUNCH=1 (a first launch, the demo and all), logs one
// "RideProbe scene NAME frame F" line for each scene it sees, and in a level a "RideProbe state
// FRAME key=value ..." line every 10 frames: the body's place and speed, the run's flags, and the
// texts of the clock, points, result title and result value labels and of the flow's result
// panel's time and points (spaces as '_'), the position label, the opponents further down the
// course, the respawn request, the pause and the flow's panels, the held body, the sound, tilt
// calibration, music and control settings and the first part of the rider's
// skin; with RIDE_TEXTS=1 in the environment, every fifth frame, one "RideProbe text FRAME SCENE
// TEXT" line for each text with a letter in it that a camera draws on the screen now (spaces as
// '_'), the first time the scene shows it in the interface's language, and one "RideProbe
// picture FRAME SCENE SPRITE" line for each atlas sprite so drawn, after a "RideProbe language
// NAME frame F" line as the language changes; and one
// "RideProbe event NAME frame F" line when play begins (play), a landing is judged a crash
// (crash), the run is over (end), the flow's panels or its result view open (result), a respawn
// is requested (respawn) and the game is paused (pause); in the menu, a state line every 10 frames
// with the records screen's first cell (World1-1's best time and points), whether the screen is
// in and the cameras under the persistent camera's name and its copy's. Every touch and tilt
// comes from the input script.
using System;
using System.Globalization;
using VeltaEngine;

public class RideProbe : MonoBehaviour
{
    string m_Scene;
    int m_Frame;
    bool m_Play, m_Crash, m_End, m_Result, m_Respawn, m_Pause;
    bool m_Texts;
    string m_Language = "";
    readonly System.Collections.Generic.HashSet<string> m_TextsShown = new System.Collections.Generic.HashSet<string>();

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        m_Texts = System.Environment.GetEnvironmentVariable("RIDE_TEXTS") == "1";
        if (System.Environment.GetEnvironmentVariable("RIDE_FIRST_LAUNCH") != "1")
            PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
    }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            Debug.Log("RideProbe scene " + m_Scene + " frame " + m_Frame);
        }
        if (m_Texts && m_Frame % 5 == 0)
            LogShownTexts();
        if (GameObject.Find(GameLiterals.levelObjectName) == null)
        {
            m_Play = m_Crash = m_End = m_Result = m_Respawn = m_Pause = false;
            if (m_Frame % 10 == 0 && GameObject.Find(kFirstRecordCell + GameLiterals.menuRecordTimeSuffix) != null)
                Debug.Log("RideProbe state " + m_Frame + " scene=" + m_Scene + " records=" + (RecordsShown() ? 1 : 0) +
                          " recordTime=" + Label(kFirstRecordCell + GameLiterals.menuRecordTimeSuffix) +
                          " recordPoints=" + Label(kFirstRecordCell + GameLiterals.menuRecordPointsSuffix) +
                          " cameras=" + PersistentCameras());
            return;
        }
        m_Play = Rises(m_Play, LevelManager.flag593, "play");
        m_Crash = Rises(m_Crash, LevelManager.flag633, "crash");
        m_End = Rises(m_End, GameGlobals.runEnded, "end");
        m_Result = Rises(m_Result, LevelManager.flag590, "result");
        m_Respawn = Rises(m_Respawn, LevelManager.flag712, "respawn");
        m_Pause = Rises(m_Pause, GameGlobals.paused, "pause");
        if (m_Frame % 10 == 0)
            LogState();
    }

    bool Rises(bool was, bool now, string name)
    {
        if (now && !was)
            Debug.Log("RideProbe event " + name + " frame " + m_Frame);
        return now;
    }

    // The menu's records screen: its first level's cell, and whether its panel is in.
    const string kFirstRecordCell = GameLiterals.menuRecordCellPrefix + "1" + GameLiterals.levelNameJoin + "1";

    static bool RecordsShown()
    {
        MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
        return menu != null && menu.screenOpen8 && Mathf.Abs(menu.panelRightB.transform.localPosition.x) < 1;
    }

    // The cameras under the persistent camera's name and under its copy's, "kept/copies",
    // switched on or not.
    static string PersistentCameras()
    {
        int kept = 0, copies = 0;
        foreach (VeltaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(Camera)))
        {
            string name = ((Camera)found).gameObject.name;
            if (name == GameLiterals.persistentCameraObjectName)
                kept++;
            else if (name == GameLiterals.persistentCameraObjectName + GameLiterals.duplicateSuffix)
                copies++;
        }
        return kept + "/" + copies;
    }

    static string Number(float value) { return value.ToString("0.##", CultureInfo.InvariantCulture); }

    static string Label(string name)
    {
        GameObject found = GameObject.Find(name);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label == null)
            return "-";
        string text = label.text ?? "";
        return text.Length == 0 ? "_" : text.Replace(' ', '_');
    }

    // The opponents further down the course than the body (the course runs along z).
    static int OpponentsAhead(Transform body)
    {
        int ahead = 0;
        foreach (string name in new[] { GameLiterals.linkerBodyObjectName1, GameLiterals.linkerBodyObjectName2,
                                        GameLiterals.linkerBodyObjectName3, GameLiterals.linkerBodyObjectName4 })
        {
            GameObject opponent = GameObject.Find(name);
            if (opponent != null && opponent.transform.position.z > body.position.z)
                ahead++;
        }
        return ahead;
    }

    void LogState()
    {
        Transform body = GameObject.Find(GameLiterals.levelObjectName).transform;
        Debug.Log("RideProbe state " + m_Frame + " scene=" + m_Scene + " z=" + Number(body.position.z) + " x=" + Number(body.position.x) +
                  " speed=" + Number(LevelManager.localVelocity.z) + " play=" + (LevelManager.flag593 ? 1 : 0) +
                  " running=" + (GameGlobals.runInProgress ? 1 : 0) + " ended=" + (GameGlobals.runEnded ? 1 : 0) +
                  " success=" + (GameGlobals.levelEndFlag ? 1 : 0) + " f590=" + (LevelManager.flag590 ? 1 : 0) +
                  " ground=" + (LevelManager.flag625 ? 1 : 0) + " crash=" + (LevelManager.flag633 ? 1 : 0) +
                  " resultView=" + (GameFlowController.flag404 ? 1 : 0) + " restarting=" + (GameGlobals.flag77 ? 1 : 0) + " thrust=" + (HudController.flag828 ? 1 : 0) +
                  " clock=" + Label(GameLiterals.timerLabelObjectName) + " points=" + Label(GameLiterals.pointsLabelObjectName) +
                  " title=" + Label(GameLiterals.resultTitleObjectName) + " value=" + Label(GameLiterals.resultValueObjectName) +
                  " panelY=" + Number(GameObject.Find(GameLiterals.resultPanelObjectName).transform.localPosition.y) +
                  " runTime=" + Label(GameLiterals.flowResultPanelObject + GameLiterals.flowResultTimeSuffix) +
                  " runPoints=" + Label(GameLiterals.flowResultPanelObject + GameLiterals.flowResultPointsSuffix) +
                  " place=" + Label(GameLiterals.positionLabelObjectName) + " respawn=" + (LevelManager.flag712 ? 1 : 0) +
                  " paused=" + (GameGlobals.paused ? 1 : 0) + " panels=" + (LevelManager.flag590 ? 1 : 0) +
                  " kinematic=" + (body.rigidbody.isKinematic ? 1 : 0) + " hudRight=" + (HudController.flag828 || HudController.flag829 ? 1 : 0) +
                  " ahead=" + OpponentsAhead(body) + " sound=" + Number(GameGlobals.soundSetting) + " tilt=" + Number(GameGlobals.tiltCalibration) +
                  " music=" + Number(GameGlobals.musicSetting) + " control=" + Number(GameGlobals.controlSetting) +
                  " skin=" + RiderSkin());
    }

    // The skin on the rider: the first part of the level's skin object, or "-".
    static string RiderSkin()
    {
        GameObject skin = GameObject.Find(GameLiterals.skinObjectName);
        return skin != null && skin.transform.childCount > 0 ? skin.transform.GetChild(0).name : "-";
    }

    // Every text widget drawn now: enabled on an active object, not faded out, inside its panel's
    // clipping, on a layer an active camera draws and at least partly inside the screen; and
    // every atlas sprite drawn so ("RideProbe picture FRAME SCENE SPRITE").
    void LogShownTexts()
    {
        string language = UILocalization.instance != null ? UILocalization.instance.languageName : null;
        if (!string.IsNullOrEmpty(language) && language != m_Language)
        {
            m_Language = language;
            Debug.Log("RideProbe language " + m_Language + " frame " + m_Frame);
        }
        System.Collections.Generic.List<Camera> cameras = new System.Collections.Generic.List<Camera>();
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(Camera)))
        {
            Camera camera = (Camera)found;
            if (camera.enabled && camera.gameObject.active)
                cameras.Add(camera);
        }
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(UITextWidget)))
        {
            UITextWidget label = (UITextWidget)found;
            if (!string.IsNullOrEmpty(label.text) && HasLetter(label.text))
                LogShown(label, cameras, "text", label.text.Replace("\\n", " ").Replace('\n', ' ').Replace(' ', '_'));
        }
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(UIAtlasSprite)))
        {
            UIAtlasSprite sprite = (UIAtlasSprite)found;
            if (!string.IsNullOrEmpty(sprite.spriteName))
                LogShown(sprite, cameras, "picture", sprite.spriteName);
        }
    }

    void LogShown(UIWidget widget, System.Collections.Generic.List<Camera> cameras, string kind, string shown)
    {
        string key = kind + " " + m_Language + " " + m_Scene + " " + shown;
        if (m_TextsShown.Contains(key) || widget.panel == null || !widget.panel.enabled || !widget.panel.gameObject.active ||
            !widget.panel.IsVisible(widget) || !OnScreen(widget, cameras))
            return;
        m_TextsShown.Add(key);
        Debug.Log("RideProbe " + kind + " " + m_Frame + " " + m_Scene + " " + shown);
    }

    static bool HasLetter(string text)
    {
        foreach (char c in text)
            if (char.IsLetter(c))
                return true;
        return false;
    }

    static bool OnScreen(UIWidget widget, System.Collections.Generic.List<Camera> cameras)
    {
        Vector2 size = widget.relativeSize;
        Vector2 p = Vector2.Scale(widget.pivotOffset, size);
        Transform t = widget.cachedTransform;
        Vector3[] corners = { t.TransformPoint(p.x, p.y, 0f), t.TransformPoint(p.x + size.x, p.y - size.y, 0f) };
        foreach (Camera camera in cameras)
        {
            if ((camera.cullingMask & (1 << widget.gameObject.layer)) == 0)
                continue;
            Vector3 a = camera.WorldToScreenPoint(corners[0]), b = camera.WorldToScreenPoint(corners[1]);
            Rect view = camera.pixelRect;
            if (a.z > 0 && Mathf.Max(a.x, b.x) > view.xMin && Mathf.Min(a.x, b.x) < view.xMax && Mathf.Max(a.y, b.y) > view.yMin &&
                Mathf.Min(a.y, b.y) < view.yMax)
                return true;
        }
        return false;
    }
}
