// On the shadow camera of a BoundsShadowProjector: hands the camera's cull and render calls to
// the owner on the parent.
using VeltaEngine;

public class BoundsShadowCameraHook : MonoBehaviour
{
    void OnPreCull()
    {
        transform.parent.GetComponent<BoundsShadowProjector>().BeginShadowRender();
    }

    void OnPostRender()
    {
        transform.parent.GetComponent<BoundsShadowProjector>().EndShadowRender();
    }
}
