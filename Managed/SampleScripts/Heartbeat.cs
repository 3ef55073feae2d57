using System;
using VeltaEngine;

// The sample game's first script: on the first scene's object, it shows that scripts run every
// frame by printing a line every 60th frame.
public class Heartbeat : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        m_Frames++;
        if (m_Frames % 60 == 0)
            Console.WriteLine("Heartbeat: frame " + m_Frames.ToString());
    }
}
