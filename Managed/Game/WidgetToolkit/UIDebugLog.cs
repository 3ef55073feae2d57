// A small on-screen log for development: lines logged while playing are shown as labels, oldest
// first, by one log component on an object of its own that survives level loads.
using System.Collections.Generic;
using VeltaEngine;

public class UIDebugLog : MonoBehaviour
{
    // One line is dropped before adding when more than this many are held.
    const int kMaximumKeptLines = 20;

    static List<string> s_Lines = new List<string>();
    static UIDebugLog s_Instance;

    public static void Log(string text)
    {
        if (!Application.isPlaying)
        {
            Debug.Log(text);
            return;
        }
        if (s_Lines.Count > kMaximumKeptLines)
            s_Lines.RemoveAt(0);
        s_Lines.Add(text);
        if (s_Instance == null)
        {
            GameObject holder = new GameObject(ToolkitLiterals.kDebugLogObject);
            s_Instance = holder.AddComponent<UIDebugLog>();
            DontDestroyOnLoad(holder);
        }
    }

    // The x and y extent of the box as four red lines (development views only).
    public static void DrawBounds(Bounds bounds)
    {
        Vector3 min = bounds.min;
        Vector3 max = bounds.max;
        Vector3 bottomLeft = new Vector3(min.x, min.y, min.z);
        Vector3 topLeft = new Vector3(min.x, max.y, min.z);
        Vector3 topRight = new Vector3(max.x, max.y, min.z);
        Vector3 bottomRight = new Vector3(max.x, min.y, min.z);
        Debug.DrawLine(bottomLeft, topLeft, Color.red);
        Debug.DrawLine(topLeft, topRight, Color.red);
        Debug.DrawLine(topRight, bottomRight, Color.red);
        Debug.DrawLine(bottomRight, bottomLeft, Color.red);
    }

    void OnGUI()
    {
        for (int i = 0; i < s_Lines.Count; ++i)
            GUILayout.Label(s_Lines[i]);
    }
}
