// On the shadow camera of a ShadowProjectorC: tints the texture once the camera rendered.
using VeltaEngine;

public class ShadowCameraHookC : MonoBehaviour
{
    public ShadowProjectorC owner;

    void Start()
    {
        owner = transform.parent.GetComponent<ShadowProjectorC>();
    }

    void OnPostRender()
    {
        owner.DrawShadowQuad();
    }
}
