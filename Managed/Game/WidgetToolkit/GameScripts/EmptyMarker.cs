// Marks an object as a container that drag items can be dropped into.
using VeltaEngine;

public class EmptyMarker : MonoBehaviour {}
