// The first scene's script of the player tests: what it asks of Application is named by the
// environment variable VELTA_PROBE; it prints one line per frame it runs ("probe: frame N").
using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using VeltaEngine;
using VeltaEngine.SocialPlatforms;
using VeltaEngine.SocialPlatforms.GameCenter;

public class ApplicationProbe : MonoBehaviour
{
    int m_Frames;
    float m_Last;
    // The background load, kept by the script; the object that started it outlives its scene.
    static AsyncOperation s_Load;
    bool m_Loader;

    static void Suicide(int mode)
    {
        typeof(Application).GetMethod("CommitSuicide", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { mode });
    }

    // The screen the first scene wakes to.
    void Awake()
    {
        if (Environment.GetEnvironmentVariable("VELTA_PROBE") == "screen")
            Console.WriteLine("probe: awake screen " + Screen.width + "x" + Screen.height);
    }

    void Start()
    {
        if (Environment.GetEnvironmentVariable("VELTA_PROBE") == "rate")
            Application.targetFrameRate = 20;
    }

    void Update()
    {
        m_Frames++;
        Console.WriteLine("probe: frame " + m_Frames);
        string probe = Environment.GetEnvironmentVariable("VELTA_PROBE");
        if (m_Frames != 3)
        {
            if (probe == "rate" && m_Frames > 3)
                Console.WriteLine("probe: interval " + (Time.realtimeSinceStartup - m_Last).ToString("0.000", CultureInfo.InvariantCulture));
            m_Last = Time.realtimeSinceStartup;
            return;
        }
        m_Last = Time.realtimeSinceStartup;
        switch (probe)
        {
            case "quit":
                Application.Quit();
                break;
            case "loadasync":
                if (s_Load == null)
                {
                    DontDestroyOnLoad(gameObject);
                    m_Loader = true;
                    s_Load = Application.LoadLevelAsync(0);
                    Console.WriteLine("probe: async load started at frame " + m_Frames);
                    StartCoroutine(AwaitLoad());
                }
                break;
            case "cancel":
                Application.Quit();
                Application.CancelQuit();
                break;
            case "shot":
                Application.CaptureScreenshot("first.png", 20);
                Application.CaptureScreenshot("shot.png");
                break;
            case "shotfail":
                Application.CaptureScreenshot("no such folder/shot.png");
                break;
            case "paths":
                Console.WriteLine("probe: data " + Application.dataPath);
                Console.WriteLine("probe: persistent " + Application.persistentDataPath);
                Console.WriteLine("probe: caches " + Application.temporaryCachePath);
                break;
            case "url":
                Application.OpenURL("https://example.org/a b;echo 'injected'");
                break;
            case "prefsset":
                PlayerPrefs.SetInt("count", 5);
                PlayerPrefs.SetFloat("rate", 0.25f);
                PlayerPrefs.SetString("name", "");
                Application.Quit();
                break;
            case "prefsget":
                Console.WriteLine("probe: prefs " + PlayerPrefs.GetInt("count") + " " + PlayerPrefs.GetInt("rate", 7) + " " +
                                  PlayerPrefs.GetFloat("rate").ToString("0.00", CultureInfo.InvariantCulture) + " '" +
                                  PlayerPrefs.GetString("name", "none") + "' " + PlayerPrefs.HasKey("name"));
                break;
            case "www":
                StartCoroutine(Fetch(Environment.GetEnvironmentVariable("VELTA_PROBE_URL")));
                break;
            case "services":
                SignInAndListFriends(new GameCenterPlatform());
                break;
            case "suicide0": Suicide(0); break;
            case "suicide1": Suicide(1); break;
            case "suicide2": Suicide(2); break;
            case "suicide3": Suicide(3); break;
        }
    }

    void SignInAndListFriends(GameCenterPlatform services)
    {
        services.Authenticate(services.localPlayer, signedIn => {
            ILocalPlayerView me = services.localPlayer;
            Console.WriteLine("probe: signed in " + signedIn + " at frame " + m_Frames + " as " + me.userName + " (" + me.identifier + ")");
            services.LoadFriends(me, loaded => {
                string names = "";
                foreach (IUserProfile friend in ((LocalPlayerProfile)services.localPlayer).friends)
                    names += " " + friend.userName;
                Console.WriteLine("probe: friends " + loaded + names);
                Application.Quit();
            });
        });
    }

    IEnumerator AwaitLoad()
    {
        yield return s_Load;
        Console.WriteLine("probe: async load done at frame " + m_Frames);
        Application.Quit();
    }

    void OnLevelWasLoaded(int level)
    {
        if (m_Loader)
            Console.WriteLine("probe: level " + level + " loaded at frame " + m_Frames);
    }

    IEnumerator Fetch(string url)
    {
        WWW transfer = new WWW(url);
        yield return transfer;
        Console.WriteLine("probe: fetched at frame " + m_Frames + ", error " + (transfer.error == null ? "none" : transfer.error));
        Application.Quit();
    }
}
