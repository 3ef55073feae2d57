// Added to the game's first scene by the front-end flow tests and kept across loads: it asks
// for the scene of FLOW_NEXT through the loading scene 1.5 s after launch (with the demo-seen
// value of FLOW_DEMO_SEEN stored first, unless it is empty) and logs, one frame after each scene
// change, the scene, the time of its first frame, the audio objects and the per-level state,
// one "FlowProbe ..." line each; and the first time the audio object's shake lock is set.
using System;
using System.Collections;
using System.Globalization;
using VeltaEngine;
using Object = VeltaEngine.Object;

public class FlowProbe : MonoBehaviour
{
    string m_Level;
    bool m_Changed;
    float m_ChangedAt;
    bool m_SawLock;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Start()
    {
        m_Level = Application.loadedLevelName;
        string demoSeen = Environment.GetEnvironmentVariable("FLOW_DEMO_SEEN");
        if (!string.IsNullOrEmpty(demoSeen))
            PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, float.Parse(demoSeen, CultureInfo.InvariantCulture));
        GameGlobals.nextSceneName = Environment.GetEnvironmentVariable("FLOW_NEXT");
        GameGlobals.flag37 = true;
        GameGlobals.word45 = "old";
        Log();
        StartCoroutine(LoadLater());
    }

    IEnumerator LoadLater()
    {
        yield return new WaitForSeconds(1.5f);
        Application.LoadLevel(GameLiterals.loadingSceneName);
    }

    void Update()
    {
        if (m_Changed)
        {
            m_Changed = false;
            Log();
        }
        if (Application.loadedLevelName != m_Level)
        {
            m_Level = Application.loadedLevelName;
            m_Changed = true;
            m_ChangedAt = Time.time;
        }
        GameObject audio = GameObject.Find(GameLiterals.audioObjectName);
        AudioController controller = audio != null ? (AudioController)audio.GetComponent(typeof(AudioController)) : null;
        if (controller != null && controller.shakeLock && !m_SawLock)
        {
            m_SawLock = true;
            Debug.Log("FlowProbe shake " + Time.time.ToString("0.00", CultureInfo.InvariantCulture));
        }
    }

    void Log()
    {
        int persistent = 0, copies = 0;
        string music = "none";
        foreach (Object found in FindObjectsOfType(typeof(AudioController)))
        {
            AudioController controller = (AudioController)found;
            string name = controller.gameObject.name;
            persistent += name == GameLiterals.audioObjectName ? 1 : 0;
            copies += name == GameLiterals.audioSceneObjectName ? 1 : 0;
            if (name == GameLiterals.audioObjectName && controller.musicSource.clip != null)
                music = controller.musicSource.clip.name;
        }
        Debug.Log("FlowProbe level " + m_Level + " time " + m_ChangedAt.ToString("0.00", CultureInfo.InvariantCulture) + " persistent " +
                  persistent + " copies " + copies + " music " + music + " flag37 " + GameGlobals.flag37 + " word45 " + GameGlobals.word45);
    }
}
