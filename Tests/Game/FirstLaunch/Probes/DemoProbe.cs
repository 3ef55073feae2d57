using VeltaEngine;

// Added to the game's first scene by the first-launch tests and kept across loads. It only
// watches (the demo-seen preference is the game's own to write): it logs one "DemoProbe scene
// NAME frame F" line for each scene it sees, "DemoProbe step S frame F" each time the scene's
// introduction takes a step, and "DemoProbe play frame F" when play begins in a level.
public class DemoProbe : MonoBehaviour
{
    string m_Scene;
    int m_Frame;
    float m_Step = -1;
    SlidePanelDirector m_Director;
    bool m_Play;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            m_Step = -1;
            m_Director = null;
            m_Play = false;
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
        bool play = GameObject.Find(GameLiterals.levelObjectName) != null && LevelManager.flag593;
        if (play && !m_Play)
            Debug.Log("DemoProbe play frame " + m_Frame);
        m_Play = play;
    }
}
