// On the shadow camera of a ShadowProjectorA: tints the texture once the camera rendered.
using VeltaEngine;

public class ShadowCameraHookA : MonoBehaviour
{
    public ShadowProjectorA owner;

    void Start()
    {
        owner = transform.parent.GetComponent<ShadowProjectorA>();
    }

    void OnPostRender()
    {
        owner.DrawShadowQuad();
    }
}
