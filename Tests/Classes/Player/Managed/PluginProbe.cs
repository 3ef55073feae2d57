// The first scene's script of the plug-in runs: on its second frame it shows a native alert with
// three buttons, subscribes to the button event, asks the music library for its picker and
// reads and writes the cloud store; each answer is one printed line.
using System;
using VeltaEngine;

public class PluginProbe : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        m_Frames++;
        if (m_Frames != 2)
            return;
        NativeDialogEvents.AddHandlerD(Pressed);
        NativeDialogs.ShowAlert("Progress", "Reset the progress?", new string[] { "Cancel", "Reset", "Clear" });
        MusicPlayer.ShowMediaPicker();
        Console.WriteLine("probe: cloud seeded " + CloudKeyValueStore.DoubleForKey("seeded"));
        CloudKeyValueStore.SetDouble("written", 40);
    }

    void Pressed(string title) { Console.WriteLine("probe: pressed " + title + " after update " + m_Frames); }
}
