// Added to the game's first scene by the window's first-launch test and kept across loads. It
// only watches and asks the test for the mouse and keys a player would use, at the moments a
// player would (the window takes no input script; the game writes its own preferences):
// "WindowProbe tap X Y" (a click at that pixel of the window), "WindowProbe press X Y" and
// "WindowProbe release X Y" (the button held down between them) and "WindowProbe key NAME" (an
// arrow key held for a moment). In the menu it asks for the level button, world 1, its records
// panel and the timed start of level 1, each once its screen has stood still for a second; in
// a level before play a click in the middle every two seconds (the introduction's steps, the
// level's message); in play the thrust held and the arrow keys. It logs "WindowProbe scene NAME
// frame F", "WindowProbe step S frame F" at each step of the introduction, "WindowProbe play
// frame F" when play begins, and in play every 15 frames and at each change of tilt
// "WindowProbe ride F z Z tilt X".
using System.Globalization;
using VeltaEngine;

public class WindowLaunchProbe : MonoBehaviour
{
    static readonly float[] kMenuTimes = { 6, 0, 0, 0 };
    static readonly string[] kMenuTaps = { "230 300", "330 320", "480 420", "404 520" };
    static readonly string[] kRideKeys = { "Right", "Left", "Right", "Left" };

    string m_Scene;
    float m_SceneStart, m_LastTap, m_PlayStart, m_MenuStill;
    int m_Frame, m_MenuTaps, m_RideKeys;
    float m_Step = -1;
    SlidePanelDirector m_Director;
    bool m_Play, m_Released;
    float m_LoggedTilt;

    void Awake() { DontDestroyOnLoad(gameObject); }

    static string N(float value) { return value.ToString("0.##", CultureInfo.InvariantCulture); }

    void Ask(string what) { Debug.Log("WindowProbe " + what); }

    void Update()
    {
        m_Frame++;
        float now = Time.realtimeSinceStartup;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            m_SceneStart = m_LastTap = now;
            m_Director = null;
            m_Step = -1;
            Debug.Log("WindowProbe scene " + m_Scene + " frame " + m_Frame);
        }
        float t = now - m_SceneStart;
        if (m_Scene == GameLiterals.menuSceneName)
        {
            // A screen is read once it has stood still for a second.
            MenuController menu = (MenuController)Object.FindObjectOfType(typeof(MenuController));
            if (menu == null || menu.groupsAnimating)
                m_MenuStill = now;
            if (m_MenuTaps < kMenuTaps.Length && t >= kMenuTimes[m_MenuTaps] && now - m_MenuStill >= 1 && now - m_LastTap >= 1.5f)
            {
                m_LastTap = now;
                Ask("tap " + kMenuTaps[m_MenuTaps++]);
            }
        }

        GameObject body = GameObject.Find(GameLiterals.levelObjectName);
        if (body == null)
            return;
        if (m_Director == null)
            m_Director = (SlidePanelDirector)Object.FindObjectOfType(typeof(SlidePanelDirector));
        if (m_Director != null && m_Director.panelStep != m_Step)
        {
            m_Step = m_Director.panelStep;
            Debug.Log("WindowProbe step " + m_Step + " frame " + m_Frame);
        }
        if (!m_Play && LevelManager.flag593)
        {
            m_Play = true;
            m_PlayStart = now;
            Debug.Log("WindowProbe play frame " + m_Frame);
            Ask("press 800 500");
        }
        if (!m_Play)
        {
            if (t >= 4 && now - m_LastTap >= 2)
            {
                m_LastTap = now;
                Ask("tap 480 320");
            }
            return;
        }
        float ride = now - m_PlayStart;
        if (m_RideKeys < kRideKeys.Length && ride >= 1.5f + 2 * m_RideKeys)
            Ask("key " + kRideKeys[m_RideKeys++]);
        if (!m_Released && ride >= 10)
        {
            m_Released = true;
            Ask("release 800 500");
        }
        // Every 15 frames, and at once when the tilt changes: on a busy machine a key held for a
        // moment may span only a frame or two.
        float tilt = Input.acceleration.x;
        if (m_Frame % 15 == 0 || tilt != m_LoggedTilt)
        {
            m_LoggedTilt = tilt;
            Debug.Log("WindowProbe ride " + m_Frame + " z " + N(body.transform.position.z) + " tilt " + N(tilt));
        }
    }
}
