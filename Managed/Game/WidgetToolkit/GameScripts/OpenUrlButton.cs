// An immediate-mode panel with a link that the system opens.
using VeltaEngine;

public class OpenUrlButton : MonoBehaviour
{
    void OnGUI()
    {
        GUILayout.Label(GameLiterals.linkExplanation);
        GUILayout.BeginRow();
        GUILayout.Label(GameLiterals.linkLead);
        if (GUILayout.Button(GameLiterals.linkAddress))
            Application.OpenURL(GameLiterals.linkAddress);
        GUILayout.EndRow();
    }
}
