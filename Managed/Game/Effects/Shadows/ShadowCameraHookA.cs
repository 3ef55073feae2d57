using VeltaEngine;

// On the shadow camera of a ShadowProjectorA: tints the texture once the camera rendered.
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
