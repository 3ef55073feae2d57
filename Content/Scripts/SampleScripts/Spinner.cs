using System;
using VeltaEngine;

// Turns its object about the vertical axis by a fixed angle every frame, so that frames taken
// apart show the turn; every 30th frame it prints how many frames it has turned.
public class Spinner : MonoBehaviour
{
    public float degreesPerFrame;
    int m_Frames;

    void Update()
    {
        m_Frames++;
        transform.Rotate(new Vector3(0, degreesPerFrame, 0));
        if (m_Frames % 30 == 0)
            Console.WriteLine("Spinner: frame " + m_Frames.ToString() + ", turned " + (m_Frames * degreesPerFrame).ToString(System.Globalization.CultureInfo.InvariantCulture) + " degrees");
    }

    void OnApplicationQuit()
    {
        Console.WriteLine("Spinner: " + m_Frames.ToString() + " updates");
    }
}
