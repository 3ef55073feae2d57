// Added to the game's first scene by the first-launch tests and kept across loads. It only
// watches (the demo-seen preference is the game's own to write): it logs one "DemoProbe scene
// NAME frame F" line for each scene it sees, "DemoProbe step S frame F" each time the scene's
// introduction takes a step, "DemoProbe play frame F" when play begins in a level, "DemoProbe end
// frame F" when the run is over and "DemoProbe result frame F" when the result view opens; and in
// a level, once play has begun, "DemoProbe ride FRAME key=value ..." every 10 frames: the body's
// place (down the course and across it), whether the run has succeeded, and the level's result
// title and value (spaces as '_'). In the menu, "DemoProbe start frame F world=W level=L title=T"
// when the level screen's start panel opens: the hub's focused world and level and the panel's
// title.
using VeltaEngine;

public class DemoProbe : MonoBehaviour
{
    string m_Scene;
    int m_Frame;
    float m_Step = -1;
    SlidePanelDirector m_Director;
    bool m_Play, m_End, m_Result, m_Rode, m_Start;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            m_Step = -1;
            m_Director = null;
            m_Play = m_End = m_Result = m_Rode = m_Start = false;
            Debug.Log("DemoProbe scene " + m_Scene + " frame " + m_Frame);
        }
        // Held once found: the end of the sequence puts the introduction's objects away.
        if (m_Director == null)
            m_Director = (SlidePanelDirector)Object.FindObjectOfType(typeof(SlidePanelDirector));
        SlidePanelDirector director = m_Director;
        if (director != null && director.panelStep != m_Step)
        {
            m_Step = director.panelStep;
            Debug.Log("DemoProbe step " + m_Step + " frame " + m_Frame);
        }
        MenuController menu = (MenuController)Object.FindObjectOfType(typeof(MenuController));
        bool start = menu != null && menu.screenOpen6;
        if (start && !m_Start)
            Debug.Log("DemoProbe start frame " + m_Frame + " world=" + menu.focusedItem + " level=" + menu.focusedPage +
                      " title=" + Label(GameLiterals.menuStartTitleObject));
        m_Start = start;
        GameObject body = GameObject.Find(GameLiterals.levelObjectName);
        bool play = body != null && LevelManager.flag593;
        if (play && !m_Play)
            Debug.Log("DemoProbe play frame " + m_Frame);
        m_Play = play;
        if (body == null)
            return;
        m_Rode = m_Rode || play;
        m_End = Rises(m_End, GameGlobals.runEnded, "end");
        m_Result = Rises(m_Result, LevelManager.flag590, "result");
        if (m_Rode && m_Frame % 10 == 0)
            Debug.Log("DemoProbe ride " + m_Frame + " z=" + body.transform.position.z.ToString("0.#", System.Globalization.CultureInfo.InvariantCulture) +
                      " x=" + body.transform.position.x.ToString("0.#", System.Globalization.CultureInfo.InvariantCulture) +
                      " success=" + (GameGlobals.levelEndFlag ? 1 : 0) + " title=" + Label(GameLiterals.resultTitleObjectName) +
                      " value=" + Label(GameLiterals.resultValueObjectName));
    }

    bool Rises(bool was, bool now, string name)
    {
        if (now && !was)
            Debug.Log("DemoProbe " + name + " frame " + m_Frame);
        return now;
    }

    static string Label(string name)
    {
        GameObject found = GameObject.Find(name);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label == null)
            return "-";
        string text = label.text ?? "";
        return text.Length == 0 ? "_" : text.Replace(' ', '_');
    }
}
