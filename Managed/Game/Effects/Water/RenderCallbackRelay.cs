// On a water tile: hands each camera's will-render call to the mirror and the quality switch of
// the water object above it.
using VeltaEngine;

public class RenderCallbackRelay : MonoBehaviour
{
    public PlanarMirror relayMirror;
    public ShaderQualitySwitch relayQuality;

    void Start()
    {
        FindTargets();
    }

    void FindTargets()
    {
        Transform owner = transform.parent != null ? transform.parent : transform;
        if (relayMirror == null)
            relayMirror = owner.GetComponent<PlanarMirror>();
        if (relayQuality == null)
            relayQuality = owner.GetComponent<ShaderQualitySwitch>();
    }

    void OnWillRenderObject()
    {
        Camera current = Camera.current;
        if (relayMirror != null)
            relayMirror.TileBeingRendered(transform, current);
        if (relayQuality != null)
            relayQuality.TileBeingRendered(transform, current);
    }
}
