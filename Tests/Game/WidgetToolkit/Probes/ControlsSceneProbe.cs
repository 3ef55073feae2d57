// Added to the interface events' test scene by the controls' scene tests. It takes the change
// messages of the settings screen's toggles, slider and tint button, logging each as
// "Controls FRAMES NAME MESSAGE VALUE". CONTROLS_SETUP holds comma-separated words: "paused"
// sets the time scale to 0, "mouse" switches the cameras' mouse on, "keys" plays key presses
// from frame 10 on, "dump=N" logs the controls' states after frame N.
using System;
using VeltaEngine;

public class ControlsSceneProbe : MonoBehaviour
{
    static readonly string[] kToggles = { "Low", "Mid", "High", "Table Check" };
    static bool s_AddingRecorder;
    static string m_Setup = "";
    static int m_Frames;
    // A copy on the check box hears its change message there, beside the companions that follow
    // it; the radio group reports to the probe itself.
    bool m_Recorder;

    void Awake()
    {
        m_Recorder = s_AddingRecorder;
        if (m_Recorder)
            return;
        m_Setup = Environment.GetEnvironmentVariable("CONTROLS_SETUP") ?? "";
        if (Has("paused"))
            Time.timeScale = 0f;
        for (int i = 0; i < 3; ++i)
            GameObject.Find(kToggles[i]).GetComponent<UICheckToggle>().receiver = gameObject;
        s_AddingRecorder = true;
        GameObject.Find("Table Check").AddComponent<ControlsSceneProbe>();
        s_AddingRecorder = false;
        GameObject.Find("Volume Slider").GetComponent<UIValueSlider>().receiver = gameObject;
        GameObject.Find("Tint Button").GetComponent<UIMessageOnEvent>().receiver = gameObject;
    }

    void Start()
    {
        if (!m_Recorder && Has("mouse"))
            foreach (UICamera camera in UICamera.cameraList)
                camera.useMouse = true;
    }

    static bool Has(string word) { return Array.IndexOf(m_Setup.Split(','), word) >= 0; }

    static void Write(string name, string message, string value)
    {
        Debug.Log("Controls " + m_Frames + " " + name.Replace(' ', '-') + " " + message + " " + value);
    }

    void OnToggle(bool state) { Write(UICheckToggle.current.name, "OnToggle", state.ToString()); }
    void OnSliderChange(float value) { Write(UIValueSlider.current.name, "OnSliderChange", value.ToString("0.###")); }
    void OnButtonEvent(GameObject sender) { Write(sender.name, "OnButtonEvent", "-"); }

    static string Text(string name) { return GameObject.Find(name).GetComponent<UITextWidget>().text.Replace(' ', '_'); }

    static void Key(KeyCode key)
    {
        GameObject selected = UICamera.selectedObject;
        if (selected != null)
            selected.SendMessage("OnKey", key, SendMessageOptions.DontRequireReceiver);
    }

    void LateUpdate()
    {
        if (m_Recorder)
            return;
        ++m_Frames;
        if (Has("keys"))
            PlayKeys();
        if (Has("dump=" + m_Frames))
            Dump();
    }

    // What the interface camera sends the selected object for the arrows and Tab.
    void PlayKeys()
    {
        string selectedBefore = UICamera.selectedObject != null ? UICamera.selectedObject.name : "none";
        switch (m_Frames)
        {
            case 10: UICamera.selectedObject = GameObject.Find("Tint Button"); break;
            case 11: Key(KeyCode.Tab); break;
            case 12: Key(KeyCode.RightArrow); break;
            case 13: Key(KeyCode.Tab); break;
            case 14: Key(KeyCode.LeftArrow); break;
            case 15: Key(KeyCode.DownArrow); break;
            case 16: UICamera.selectedObject = GameObject.Find("Volume Slider"); break;
            case 17: Key(KeyCode.RightArrow); break;
            case 18: Key(KeyCode.LeftArrow); break;
            case 19: Key(KeyCode.LeftArrow); break;
            default: return;
        }
        Write(selectedBefore, "Selected", UICamera.selectedObject != null ? UICamera.selectedObject.name.Replace(' ', '-') : "none");
    }

    void Dump()
    {
        foreach (string name in kToggles)
            Write(name, "IsChecked", GameObject.Find(name).GetComponent<UICheckToggle>().isChecked.ToString());
        Write("Volume Slider", "Value", GameObject.Find("Volume Slider").GetComponent<UIValueSlider>().sliderValue.ToString("0.###"));
        Color fill = GameObject.Find("Slider Fill").GetComponent<UIWidget>().color;
        Write("Slider Fill", "Color", fill.r.ToString("0.##") + "," + fill.g.ToString("0.##") + "," + fill.b.ToString("0.##"));
        GameObject table = GameObject.Find("Row Table");
        Write("Row Table", "Active", (table != null).ToString());
        if (table != null)
            foreach (string row in new string[] { "Row 1", "Row 2", "Row 3" })
            {
                Transform t = GameObject.Find(row).transform;
                Write(row, "Place", t.localPosition.y.ToString("0.#") + "/" + t.localScale.y.ToString("0.##"));
            }
        Write("Pulse", "Enabled", GameObject.Find("Pulse").GetComponent<UIScaleTween>().enabled.ToString());
        Write("Language Label", "Text", Text("Language Label"));
        Write("Options Title", "Text", Text("Options Title"));
        Write("Language List", "Open", GameObject.Find("Language List").GetComponent<UIDropDownList>().isOpen.ToString());
        Write("Camera", "Selected", UICamera.selectedObject != null ? UICamera.selectedObject.name.Replace(' ', '-') : "none");
        Write("Tint Button", "Scale", GameObject.Find("Tint Button").transform.localScale.x.ToString("0.#"));
    }
}
