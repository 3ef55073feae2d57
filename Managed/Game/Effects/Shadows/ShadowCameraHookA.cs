// On the shadow camera of a ShadowProjectorA: hands the casters their tint before the camera
// renders, or tints the texture once it rendered.
using VeltaEngine;

public class ShadowCameraHookA : MonoBehaviour
{
    public ShadowProjectorA owner;

    void Start()
    {
        owner = transform.parent.GetComponent<ShadowProjectorA>();
    }

    void OnPreCull()
    {
        owner.SetCasterTint();
    }

    void OnPostRender()
    {
        owner.DrawShadowQuad();
    }
}
