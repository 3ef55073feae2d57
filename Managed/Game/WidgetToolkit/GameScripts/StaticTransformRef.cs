using VeltaEngine;

// The drag root: items being dragged hang below the transform of the last one awakened.
public class StaticTransformRef : MonoBehaviour
{
    public static Transform instance;

    void Awake() { instance = transform; }
}
