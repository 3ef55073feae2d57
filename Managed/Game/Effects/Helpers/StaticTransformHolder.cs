// Publishes its transform class-wide: the drag root of the drag-and-drop items.
using VeltaEngine;

public class StaticTransformHolder : MonoBehaviour
{
    public static Transform heldTransform;

    void Awake() { heldTransform = transform; }
}
