// On a camera: fog is on for this camera exactly while the component is enabled; the other
// cameras see the scene's own setting, restored after this one has rendered.
using VeltaEngine;

public class FogToggle : MonoBehaviour
{
    public bool savedFog;

    void OnPreRender() { ToggleFog(); }
    void OnPostRender() { SetFog(); }

    public void ToggleFog()
    {
        savedFog = RenderSettings.fog;
        RenderSettings.fog = enabled;
    }

    public void SetFog() { RenderSettings.fog = savedFog; }
}
