// Loads the named level when clicked.
using VeltaEngine;

public class LoadLevelOnClick : MonoBehaviour
{
    public string levelName;

    void OnClick()
    {
        if (!string.IsNullOrEmpty(levelName))
            Application.LoadLevel(levelName);
    }
}
