// Added to the information panels scene by the panel tests. It wakes before the sequencer starts:
// it classes a 4:3 screen as a large-screen device (as the start-up scene does), raises flag78
// and puts a recorder of the finish message on the finish target; PANELS_SETUP "nocamera" removes
// the sequence camera object first, "nopointer" the pointer. Then one line a frame: "PanelsFrame
// <n> time=<t> step=<s> busy=<0|1> p1..p5=<x> hint=<x> pointer=<z> a=<y> b=<x> emitA=<rate>
// emitB=<rate> height=<h> root=<0|1> seq=<0|1> flag78=<0|1>".
using System.Globalization;
using VeltaEngine;

public class PanelsProbe : MonoBehaviour
{
    int m_Frames;

    void Awake()
    {
        GameGlobals.largeScreenDevice = (double)Screen.height / (double)Screen.width == 0.75;
        GameGlobals.flag78 = true;
        string setup = System.Environment.GetEnvironmentVariable("PANELS_SETUP");
        if (setup == "nocamera")
            DestroyImmediate(GameObject.Find(GameLiterals.sequenceCameraObjectName));
        if (setup == "nopointer")
            DestroyImmediate(GameObject.Find(GameLiterals.panelsPointerName));
        GameObject.Find(GameLiterals.panelsFinishTargetName).AddComponent(typeof(PanelsFinishRecorder));
        // Each completion literal against the sequencer's methods: "PanelsMessages name:True ...".
        string text = "";
        foreach (string message in new string[] { GameLiterals.panelArrivedMessage, GameLiterals.panelsFinishingMessage,
                                                  GameLiterals.pointerMessageA, GameLiterals.pointerMessageB, GameLiterals.hintDelayedMessage1,
                                                  GameLiterals.hintDelayedMessage2, GameLiterals.hintDelayedMessage3, GameLiterals.hintDelayedMessage4 })
            text += " " + message + ":" + (typeof(SlidePanelSequencer).GetMethod(message, System.Type.EmptyTypes) != null);
        Debug.Log("PanelsMessages" + text);
    }

    static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    static string X(string name)
    {
        GameObject found = GameObject.Find(name);
        return found == null ? "none" : F(found.transform.localPosition.x);
    }

    static string Emission(string name)
    {
        GameObject found = GameObject.Find(name);
        return found == null ? "none" : F((found.GetComponent(typeof(ParticleSystem)) as ParticleSystem).emissionRate);
    }

    void Update()
    {
        m_Frames++;
        GameObject sequencerObject = GameObject.Find("InfoPanelsSequencer");
        SlidePanelSequencer sequencer = sequencerObject != null ? sequencerObject.GetComponent(typeof(SlidePanelSequencer)) as SlidePanelSequencer : null;
        GameObject root = GameObject.Find(GameLiterals.panelsUiRootName);
        string line = "PanelsFrame " + m_Frames + " time=" + F(Time.time);
        if (sequencer != null)
            line += " step=" + F(sequencer.panelStep) + " busy=" + (sequencer.slideBusy ? 1 : 0);
        for (int i = 0; i < GameLiterals.panelObjectNames.Length; i++)
            line += " p" + (i + 1) + "=" + X(GameLiterals.panelObjectNames[i]);
        line += " hint=" + X(GameLiterals.panelsHintPanelName);
        GameObject pointer = GameObject.Find(GameLiterals.panelsPointerName);
        if (pointer != null)
        {
            float z = pointer.transform.localEulerAngles.z;
            line += " pointer=" + F(z > 180 ? z - 360 : z);
        }
        GameObject hintA = GameObject.Find(GameLiterals.panelsParticleHintA);
        if (hintA != null)
            line += " a=" + F(hintA.transform.localPosition.y);
        line += " b=" + X(GameLiterals.panelsParticleHintB);
        line += " emitA=" + Emission(GameLiterals.panelsParticleHintA) + " emitB=" + Emission(GameLiterals.panelsParticleHintB);
        if (root != null)
            line += " height=" + (root.GetComponent(typeof(UIRootScaler)) as UIRootScaler).manualHeight;
        line += " root=" + (root != null ? 1 : 0) + " seq=" + (sequencer != null ? 1 : 0) + " flag78=" + (GameGlobals.flag78 ? 1 : 0);
        Debug.Log(line);
    }
}

// Put on the finish target by the probe: logs the finish message with the frame's time.
public class PanelsFinishRecorder : MonoBehaviour
{
    void OnPanelsFinished() { Debug.Log("PanelsFinish time=" + Time.time.ToString("0.###", CultureInfo.InvariantCulture)); }
}
