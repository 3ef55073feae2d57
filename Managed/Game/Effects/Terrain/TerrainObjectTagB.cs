// A marker without behaviour.
using VeltaEngine;

public class TerrainObjectTagB : MonoBehaviour
{
}
