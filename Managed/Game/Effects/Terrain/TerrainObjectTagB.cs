using VeltaEngine;

// A marker without behaviour.
public class TerrainObjectTagB : MonoBehaviour
{
}
