using VeltaEngine;

// Loads the named level when clicked.
public class LoadLevelOnClick : MonoBehaviour
{
    public string levelName;

    void OnClick()
    {
        if (!string.IsNullOrEmpty(levelName))
            Application.LoadLevel(levelName);
    }
}
