// The hidden object, kept across scene loads, to which the native side sends the alerts'
// answers as script messages; it raises the button event. Made by the first alert.
using VeltaEngine;

public sealed class NativeDialogsManager : MonoBehaviour
{
    static NativeDialogsManager s_Instance;

    internal static void Create()
    {
        if (s_Instance != null)
            return;
        GameObject manager = new GameObject(PluginLiterals.kDialogsManagerObject);
        manager.hideFlags = PluginLiterals.kManagerHideFlags;
        Object.DontDestroyOnLoad(manager);
        s_Instance = manager.AddComponent<NativeDialogsManager>();
    }

    // The message PluginLiterals.kButtonPressedMessage.
    void ButtonPressed(string buttonTitle) { NativeDialogEvents.RaiseButtonPressed(buttonTitle); }
}
