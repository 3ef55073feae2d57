using VeltaEngine;

// A script component with no behaviour, for objects that must carry one.
public class EmptyScript : MonoBehaviour
{
}
