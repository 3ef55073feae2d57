// A marker without behaviour: the terrain object master takes a camera carrying it as its viewer
// when the scene has no main camera.
using VeltaEngine;

public class TerrainObjectTagA : MonoBehaviour
{
}
