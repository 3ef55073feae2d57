// Added to the start-up scene by the splash tests and kept across loads: it logs the time of its
// own start (the frame the splash is shown in), then one line a frame with the frame's number (from
// 1), its time, the scene and the splash root's camera: "SplashProbe start <time>", "SplashProbe
// frame <n> time <t> level <scene> splash <none|off|on>".
using System.Globalization;
using VeltaEngine;

public class SplashProbe : MonoBehaviour
{
    int m_Frames;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Start() { Debug.Log("SplashProbe start " + Time.time.ToString("0.000", CultureInfo.InvariantCulture)); }

    void Update()
    {
        GameObject root = GameObject.Find(GameLiterals.splashRootObjectName);
        string splash = root == null ? "none" : root.camera != null && root.camera.enabled ? "on" : "off";
        Debug.Log("SplashProbe frame " + (++m_Frames) + " time " + Time.time.ToString("0.000", CultureInfo.InvariantCulture) + " level " +
                  Application.loadedLevelName + " splash " + splash);
    }
}
