using System;
using VeltaEngine;

// Shows the frame rate in the upper right corner through the immediate-mode GUI, in the built-in
// skin's label style. The rate is the frames counted over each half second of game time, so a
// run on the virtual clock always shows the same number.
public class FrameRate : MonoBehaviour
{
    const float kInterval = 0.5f;
    int m_Frames;
    float m_Since;
    string m_Text = "-- fps";

    void Update()
    {
        m_Frames++;
        float elapsed = Time.time - m_Since;
        if (elapsed < kInterval)
            return;
        m_Text = Mathf.RoundToInt(m_Frames / elapsed).ToString() + " fps";
        m_Frames = 0;
        m_Since = Time.time;
    }

    void OnGUI()
    {
        GUI.Label(new Rect(Screen.width - 74, 4, 70, 28), m_Text);
    }
}
