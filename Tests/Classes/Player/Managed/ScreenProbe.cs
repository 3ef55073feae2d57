// The first scene's script of the runs that hold one backend against another. It prints, one
// "screen:" line each, what a game lays itself out by and what input reaches it as: the screen
// and the main camera's pixel rectangle whenever they change, every touch, the GUI's mouse-down
// positions and each press of a button a quarter of the screen in size at its centre (counted in
// a saved value with the layout it was pressed in). Its frame 14 asks for portrait, frame 20 for
// a screenshot "probe.png", frame 22 reads the whole screen into a texture.
using System;
using System.Globalization;
using VeltaEngine;

public class ScreenProbe : MonoBehaviour
{
    int m_Frame;
    int m_Presses;
    string m_Layout = "";

    static string F(float value) { return value.ToString("0.##", CultureInfo.InvariantCulture); }

    void Say(string text) { Console.WriteLine("screen: frame " + m_Frame + " " + text); }

    void Awake() { Console.WriteLine("screen: awake " + Screen.width + "x" + Screen.height); }

    void Update()
    {
        m_Frame++;
        Camera main = Camera.main;
        Rect pixels = main != null ? main.pixelRect : new Rect(0, 0, 0, 0);
        string layout = Screen.width + "x" + Screen.height + " camera " + F(pixels.x) + "," + F(pixels.y) + " " + F(pixels.width) + "x" +
                        F(pixels.height);
        if (layout != m_Layout)
            Say(layout);
        m_Layout = layout;
        foreach (Touch touch in Input.touches)
            Say("touch " + touch.phase + " " + F(touch.position.x) + "," + F(touch.position.y));
        if (m_Frame == 14)
            Screen.orientation = 1;
        if (m_Frame == 20)
            Application.CaptureScreenshot("probe.png");
        if (m_Frame == 22)
        {
            Texture2D read = new Texture2D(Screen.width, Screen.height);
            read.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0, false);
            Say("read " + read.width + "x" + read.height);
        }
    }

    void OnGUI()
    {
        Event current = Event.current;
        if (current.type == EventType.MouseDown)
            Say("gui down " + F(current.mousePosition.x) + "," + F(current.mousePosition.y));
        float width = Screen.width / 4f, height = Screen.height / 4f;
        if (GUI.Button(new Rect((Screen.width - width) / 2, (Screen.height - height) / 2, width, height), "press"))
        {
            m_Presses++;
            PlayerPrefs.SetInt("presses", m_Presses);
            PlayerPrefs.SetString("pressed in", m_Layout);
            PlayerPrefs.Save();
            Say("pressed " + m_Presses);
        }
    }
}
