// Added to the interface events' test scene by the event tests. The scene's copy sets the event
// handler up from EVENTS_SETUP (comma-separated words: "mouse" switches the mouse on again,
// "single" multi-touch off, "distance" makes every press click only within the click distance,
// "callbacks" subscribes callbacks to A's press, "destroy" destroys A when it is pressed) and
// adds a recorder copy to each button. Recorders log every interface message, one
// "UIEvent FRAMES BUTTON MESSAGE ARGUMENT POINTER" line each.
using System;
using VeltaEngine;

public class UIEventProbe : MonoBehaviour
{
    static readonly string[] kButtons = { "Button A", "Button B", "Button C", "Button D" };
    static bool s_AddingRecorder;
    static string s_Setup = "";
    // Frames whose updates have ended: the events of a frame's update carry the frames before it.
    static int s_Frames;
    bool m_Recorder;

    void Awake()
    {
        m_Recorder = s_AddingRecorder;
        if (m_Recorder)
            return;
        s_Setup = Environment.GetEnvironmentVariable("EVENTS_SETUP") ?? "";
        s_AddingRecorder = true;
        foreach (string button in kButtons)
            GameObject.Find(button).AddComponent<UIEventProbe>();
        s_AddingRecorder = false;
        if (Has("callbacks"))
        {
            UIEventCallbacks callbacks = UIEventCallbacks.Get(GameObject.Find("Button A"));
            callbacks.onPress += (go, pressed) => Write(go.name, "callback-press", pressed.ToString());
            UIEventCallbacks again = UIEventCallbacks.Get(GameObject.Find("Button A"));
            Write("Button A", "callbacks", (again == callbacks).ToString());
        }
    }

    // After the cameras' Awake, which sets the device's input flags.
    void Start()
    {
        if (m_Recorder)
            return;
        foreach (UICamera camera in UICamera.cameraList)
        {
            if (Has("mouse"))
                camera.useMouse = true;
            if (Has("single"))
                camera.allowMultiTouch = false;
        }
    }

    void LateUpdate()
    {
        if (!m_Recorder)
            ++s_Frames;
    }

    static bool Has(string word) { return Array.IndexOf(s_Setup.Split(','), word) >= 0; }

    static void Write(string button, string message, string argument)
    {
        Debug.Log("UIEvent " + s_Frames + " " + button.Replace(' ', '-') + " " + message + " " + argument + " " + UICamera.currentPointerId);
    }

    void Record(string message, string argument) { Write(gameObject.name, message, argument); }

    void OnHover(bool isOver) { Record("OnHover", isOver.ToString()); }
    void OnPress(bool isPressed)
    {
        Record("OnPress", isPressed.ToString());
        if (isPressed && Has("distance") && UICamera.currentPointer != null)
            UICamera.currentPointer.clickMode = UIClickMode.WithinDistance;
        if (isPressed && Has("destroy") && gameObject.name == "Button A")
            Destroy(gameObject);
    }
    void OnSelect(bool selected) { Record("OnSelect", selected.ToString()); }
    void OnClick() { Record("OnClick", "-"); }
    void OnDoubleClick() { Record("OnDoubleClick", "-"); }
    void OnDrag(Vector2 delta) { Record("OnDrag", delta.x + "," + delta.y); }
    void OnDrop(GameObject dropped) { Record("OnDrop", dropped.name.Replace(' ', '-')); }
    void OnInput(string text) { Record("OnInput", text); }
    void OnTooltip(bool show) { Record("OnTooltip", show.ToString()); }
    void OnScroll(float delta) { Record("OnScroll", delta.ToString()); }
    void OnKey(KeyCode key) { Record("OnKey", ((int)key).ToString()); }
}
