// A component with nothing to do: scenes use it to mark objects.
using VeltaEngine;

public class EmptyBehaviour : MonoBehaviour
{
}
