// Added to the interface events' test scene by the text input tests. TEXTINPUT_SETUP holds
// comma-separated words: "chat" fills the chat list with nine entries, "tooltip" shows a tooltip
// when Button B is pressed and hides it on the release, "cut" limits the saved field to four
// characters after its text was loaded. Copies on the three fields log their selection and
// submits and every change of their text or label, one "TextInput FRAMES OBJECT WHAT TEXT" line
// each; the saved field's loaded text is logged at start.
using System;
using VeltaEngine;

public class TextInputProbe : MonoBehaviour
{
    static readonly string[] kFields = { "Name Field", "Password Field", "Saved Field" };
    static readonly string[] kChat = {
        "Ada: who has the key?", "Bo: the blue door is open now", "Ada: ok", "Cy: meet at the bridge before the timer ends, all of you",
        "Bo: on my way", "Ada: [ff5050]red[-] team wins", "Cy: gg", "Bo: one more round?", "Ada: yes",
    };
    static bool s_AddingCopy;
    static string s_Setup = "";
    static int s_Frames;
    bool m_Copy;
    UITextInput m_Field;
    string m_Text = "";
    string m_Label = "";

    void Awake()
    {
        m_Copy = s_AddingCopy;
        if (m_Copy)
            return;
        s_Setup = Environment.GetEnvironmentVariable("TEXTINPUT_SETUP") ?? "";
        s_AddingCopy = true;
        foreach (string field in kFields)
            GameObject.Find(field).AddComponent<TextInputProbe>();
        GameObject.Find("Button B").AddComponent<TextInputProbe>();
        s_AddingCopy = false;
    }

    // After the fields' start, which loads the saved text.
    void Start()
    {
        m_Field = GetComponent<UITextInput>();
        if (m_Copy)
            return;
        UITextInput saved = GameObject.Find("Saved Field").GetComponent<UITextInput>();
        Write("Saved Field", "loaded", saved.text);
        if (Has("cut"))
            saved.maxChars = 4;
        if (Has("chat"))
        {
            UITextFit list = GameObject.Find("Chat List").GetComponent<UITextFit>();
            foreach (string entry in kChat)
                list.Add(entry);
            Write("Chat List", "lines", list.totalLines.ToString());
        }
    }

    void LateUpdate()
    {
        if (!m_Copy)
        {
            ++s_Frames;
            return;
        }
        if (m_Field == null)
            return;
        if (m_Field.text != m_Text)
        {
            m_Text = m_Field.text;
            Record("text", m_Text);
        }
        string label = m_Field.label != null ? m_Field.label.text : "";
        if (label != m_Label)
        {
            m_Label = label;
            Record("label", m_Label);
        }
    }

    static bool Has(string word) { return Array.IndexOf(s_Setup.Split(','), word) >= 0; }

    static void Write(string what, string message, string argument)
    {
        Debug.Log("TextInput " + s_Frames + " " + what.Replace(' ', '-') + " " + message + " " + argument);
    }

    void Record(string message, string argument) { Write(gameObject.name, message, argument); }

    void OnSelect(bool selected)
    {
        if (m_Field == null)
            return;
        Record("OnSelect", selected + (m_Field.keyboard != null ? " keyboard" : ""));
    }

    void OnSubmit()
    {
        Record("OnSubmit", m_Field.text + " current " + (UITextInput.current == m_Field));
    }

    void OnPress(bool pressed)
    {
        if (m_Field == null && Has("tooltip"))
            UITooltipPopup.ShowText(pressed ? "Drop items here to keep them" : "");
    }
}
