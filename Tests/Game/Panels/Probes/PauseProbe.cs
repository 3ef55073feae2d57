// Added to the first level by the pause screen's frame test: once the level has started it
// writes a recorded run of 40 frames into the replay list (the body rig rolling forward and
// turning, its model pitching, the crash body beside it), marks the run as over, asks the replay
// marker for the pause and, once the controls are in, presses play. Every frame it logs
// "PauseProbe <frame> <time> <replay index> <rig x,y,z>"; at 1.35 s, with the controls in
// place (on any frame rate), each widget of the replay controls shown: "PauseProbe widget <object> <x0>,<y0>,<x1>,
// <y1> screen <w>x<h>", its rectangle in screen pixels.
using System.Collections;
using System.Globalization;
using System.Text;
using VeltaEngine;
using VeltaScript.Lang;

public class PauseProbe : MonoBehaviour
{
    const int kRecords = 40;
    const float kControlsInTime = 1.35f;
    int m_Frame;
    bool m_ControlsLogged;

    static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    static string Record(int i)
    {
        float t = i / (float)(kRecords - 1);
        Quaternion body = Quaternion.Euler(0, 40 * t, 0);
        Quaternion model = Quaternion.Euler(-30 * t, 40 * t, 0);
        string[] f = new string[PauseController.kRecordFieldCount];
        float[] numbers = { -1.5f + 3 * t, 0.3f, 1 + 3 * t, body.x, body.y, body.z, body.w, 10 * t, model.x, model.y, model.z, model.w,
                            0, 0, 0, 0, 5, 5 };
        for (int k = 0; k < numbers.Length; k++)
            f[k] = numbers[k].ToString(CultureInfo.InvariantCulture);
        f[18] = "";
        f[19] = f[22] = GameLiterals.recordPlaceholder;
        f[20] = f[21] = GameLiterals.logNoneText;
        for (int k = 23; k <= 35; k++)
            f[k] = "False";
        f[36] = "0";
        f[37] = f[38] = "False";
        f[39] = F(-1.5f + 3 * t + 1.2f); f[40] = "1.6"; f[41] = F(1 + 3 * t);
        f[42] = "0"; f[43] = "0"; f[44] = "0"; f[45] = "1";
        f[46] = "False";
        return string.Join(GameLiterals.recordSeparator, f);
    }

    void LateUpdate()
    {
        m_Frame++;
        if (m_Frame == 3)
        {
            PauseController.word911 = new DynamicArray();
            for (int i = 0; i < kRecords; i++)
                ((IList)PauseController.word911).Add(Record(i));
            PauseController.word912 = kRecords;
            GameGlobals.runEnded = true;
            GameObject.Find(GameLiterals.levelMarkerObjectName).SendMessage(GameLiterals.pauseRequestMessage);
        }
        if (m_Frame == 30)
            GameObject.Find(GameLiterals.levelMarkerObjectName).SendMessage(GameLiterals.pauseReplayPlayObject);
        if (!m_ControlsLogged && Time.time >= kControlsInTime)
        {
            m_ControlsLogged = true;
            LogControls();
        }
        GameObject marker = GameObject.Find(GameLiterals.levelMarkerObjectName);
        PauseController pause = marker != null ? marker.GetComponent<PauseController>() : null;
        Vector3 rig = GameObject.Find(GameLiterals.pauseBodyObject).transform.position;
        Debug.Log("PauseProbe " + m_Frame + " " + F(Time.time) + " " + (pause != null ? pause.frameIndex : -1) + " " + F(rig.x) + "," +
                                 F(rig.y) + "," + F(rig.z) + " paused=" + GameGlobals.paused);
    }

    void LogControls()
    {
        GameObject controls = GameObject.Find(GameLiterals.pauseControlsPanelObject);
        Camera ui = null;
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(Camera)))
        {
            Camera camera = (Camera)found;
            if (camera.enabled && camera.cullingMask == 1 << controls.layer)
                ui = camera;
        }
        foreach (Component part in controls.GetComponentsInChildren(typeof(UIWidget)))
        {
            UIWidget widget = (UIWidget)part;
            if (!widget.enabled || !widget.gameObject.active)
                continue;
            Vector2 size = widget.relativeSize, offset = widget.pivotOffset;
            float x0 = offset.x * size.x, x1 = x0 + size.x, y1 = offset.y * size.y, y0 = y1 - size.y;
            Vector3 a = ui.WorldToScreenPoint(widget.transform.TransformPoint(new Vector3(x0, y0, 0)));
            Vector3 b = ui.WorldToScreenPoint(widget.transform.TransformPoint(new Vector3(x1, y1, 0)));
            Debug.Log("PauseProbe widget " + widget.gameObject.name + " " + F(Mathf.Min(a.x, b.x)) + "," + F(Mathf.Min(a.y, b.y)) + "," +
                      F(Mathf.Max(a.x, b.x)) + "," + F(Mathf.Max(a.y, b.y)) + " screen " + Screen.width + "x" + Screen.height);
        }
    }
}
