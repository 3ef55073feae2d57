// The drag root: items being dragged hang below the transform of the last one awakened.
using VeltaEngine;

public class StaticTransformRef : MonoBehaviour
{
    public static Transform instance;

    void Awake() { instance = transform; }
}
