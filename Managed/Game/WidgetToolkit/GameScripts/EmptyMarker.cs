using VeltaEngine;

// Marks an object as a container that drag items can be dropped into.
public class EmptyMarker : MonoBehaviour {}
