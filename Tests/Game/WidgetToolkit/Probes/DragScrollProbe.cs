// Added to the dragging test scene by the drag tests. DRAG_SETUP (comma-separated words):
// "paused" stops game time in Awake, "inverted" inverts the list's bar. At the end of every frame
// the probe writes one line "Drag FRAMES list=Y,CLIPY,VALUE,SIZE,MOMENTUMY,ALPHA,PRESSES
// spring=X,CLIPX,MOMENTUMX momentum=X,CLIPX,MOMENTUMX,Y window=X,Y,MOMENTUMX
// camera=X,Y,MOMENTUMX,MOMENTUMY grid=..." with the scroll panels' offsets, clip centres and
// momentum, the list bar, the dragged window and the map camera; the grid's cells once, on the
// first frame.
using System;
using System.Reflection;
using VeltaEngine;

public class DragScrollProbe : MonoBehaviour
{
    int m_Frames;
    UIScrollPanel m_List;
    UIWidgetPanel m_ListPanel;
    UIScrollBar m_Bar;
    UIScrollPanel m_Spring;
    UIScrollPanel m_Momentum;
    UIDragObject m_Window;
    UIDragCamera m_Camera;
    FieldInfo m_PressCount;

    void Awake()
    {
        string[] setup = (Environment.GetEnvironmentVariable("DRAG_SETUP") ?? "").Split(',');
        if (Array.IndexOf(setup, "paused") >= 0)
            Time.timeScale = 0f;
        m_List = GameObject.Find("List Panel").GetComponent<UIScrollPanel>();
        m_ListPanel = m_List.GetComponent<UIWidgetPanel>();
        m_Bar = GameObject.Find("List Bar").GetComponent<UIScrollBar>();
        m_Spring = GameObject.Find("Spring Strip").GetComponent<UIScrollPanel>();
        m_Momentum = GameObject.Find("Momentum Strip").GetComponent<UIScrollPanel>();
        m_Window = GameObject.Find("Drag Window").GetComponent<UIDragObject>();
        m_Camera = GameObject.Find("Map Camera").GetComponent<UIDragCamera>();
        if (Array.IndexOf(setup, "inverted") >= 0)
            m_Bar.inverted = true;
        m_PressCount = typeof(UIScrollPanel).GetField("pressCount", BindingFlags.NonPublic | BindingFlags.Instance);
    }

    static string N(float v) { return v.ToString("0.####"); }

    static string Strip(UIScrollPanel strip)
    {
        UIWidgetPanel panel = strip.GetComponent<UIWidgetPanel>();
        return N(strip.transform.localPosition.x) + "," + N(panel.clipRect.x) + "," + N(strip.currentMomentum.x) + "," +
               N(strip.transform.localPosition.y);
    }

    void LateUpdate()
    {
        ++m_Frames;
        string line = "Drag " + m_Frames + " list=" + N(m_List.transform.localPosition.y) + "," + N(m_ListPanel.clipRect.y) + "," + N(m_Bar.value) +
                      "," + N(m_Bar.barSize) + "," + N(m_List.currentMomentum.y) + "," + N(m_Bar.alpha) + "," + m_PressCount.GetValue(m_List) +
                      " spring=" + Strip(m_Spring) + " momentum=" + Strip(m_Momentum);
        Vector3 window = m_Window.transform.localPosition;
        line += " window=" + N(window.x) + "," + N(window.y) + "," + N(m_Window.currentMomentum.x);
        Vector3 camera = m_Camera.transform.position;
        line += " camera=" + N(camera.x) + "," + N(camera.y) + "," + N(m_Camera.currentMomentum.x) + "," + N(m_Camera.currentMomentum.y);
        if (m_Frames == 1)
        {
            line += " grid=";
            foreach (Transform cell in GameObject.Find("Drag Grid").transform)
                line += cell.name.Replace("Grid Cell ", "") + ":" + N(cell.localPosition.x) + "," + N(cell.localPosition.y) + ";";
        }
        Debug.Log(line);
    }
}
