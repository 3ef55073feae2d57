// On the shadow camera of a ShadowProjectorB: tints the texture once the camera rendered.
using VeltaEngine;

public class ShadowCameraHookB : MonoBehaviour
{
    public ShadowProjectorB owner;

    void Start()
    {
        owner = transform.parent.GetComponent<ShadowProjectorB>();
    }

    void OnPostRender()
    {
        owner.DrawShadowQuad();
    }
}
