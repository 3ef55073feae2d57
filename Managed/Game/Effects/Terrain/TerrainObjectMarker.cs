// Names a billboard's renderer and transform for the terrain object master.
using VeltaEngine;

public class TerrainObjectMarker : MonoBehaviour
{
    public Renderer markerRenderer;
    public Transform markerTransform;
}
