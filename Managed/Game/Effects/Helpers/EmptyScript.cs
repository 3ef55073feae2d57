// A script component with no behaviour, for objects that must carry one.
using VeltaEngine;

public class EmptyScript : MonoBehaviour
{
}
