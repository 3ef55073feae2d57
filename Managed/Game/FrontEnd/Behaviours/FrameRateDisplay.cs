// Shows the frame rate near the bottom-right corner, counted over at least updateInterval seconds
// of real time.
using VeltaEngine;

public class FrameRateDisplay : MonoBehaviour
{
    public float updateInterval = 0.5f;
    public int marginX = 5;
    public int marginY = 5;
    public double lastInterval;
    public int frameCount;
    public float framesPerSecond;

    void Awake() { DisableGuiLayout(); }
    void Start() { ResetFrameCounter(); }
    void Update() { CountFrame(); }
    void OnGUI() { DrawFrameRate(); }

    public void DisableGuiLayout() { useGUILayout = false; }

    public void ResetFrameCounter()
    {
        lastInterval = Time.realtimeSinceStartup;
        frameCount = 0;
    }

    public void CountFrame()
    {
        frameCount += 1;
        double now = Time.realtimeSinceStartup;
        if (now > lastInterval + updateInterval)
        {
            framesPerSecond = (float)(frameCount / (now - lastInterval));
            frameCount = 0;
            lastInterval = now;
        }
    }

    public Rect LabelRect() { return new Rect(Screen.width - marginX, Screen.height - marginY, 100, 30); }

    public string LabelText() { return GameLiterals.frameRatePrefix + framesPerSecond.ToString(GameLiterals.frameRateFormat); }

    public void DrawFrameRate() { GUI.Label(LabelRect(), LabelText()); }
}
