using VeltaEngine;

// A component with nothing to do: scenes use it to mark objects.
public class EmptyBehaviour : MonoBehaviour
{
}
