// Switches the second control scheme between its two settings on click.
using VeltaEngine;

public class UIEnabledGate : MonoBehaviour
{
    public int mode;

    void Start() { mode = 0; }

    void OnClick()
    {
        if (enabled && mode == 0)
            GameGlobals.controlSetting2 = GameGlobals.controlSetting2 == 2f ? 1f : 2f;
    }
}
