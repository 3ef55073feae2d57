using System;
using VeltaEngine;

// The sample game's first script: on the first scene's object, it shows that scripts run every
// frame by printing a line every 60th frame, and that its fields come from the data by printing
// them once at start.
public class Heartbeat : MonoBehaviour
{
    public float rate;
    public string greeting;
    public Transform anchor;
    int m_Frames;

    void Start()
    {
        string anchorName = anchor != null ? anchor.gameObject.name : "none";
        Console.WriteLine("Heartbeat: rate " + rate.ToString(System.Globalization.CultureInfo.InvariantCulture) + ", greeting \"" + greeting + "\", anchor " + anchorName);
    }

    void Update()
    {
        m_Frames++;
        if (m_Frames % 60 == 0)
            Console.WriteLine("Heartbeat: frame " + m_Frames.ToString());
    }
}
