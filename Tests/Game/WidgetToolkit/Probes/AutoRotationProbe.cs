// Added to the toolkit's test scene by the orientation frame test: the game keeps one
// orientation, so this probe lets the interface follow the device.
using VeltaEngine;

public class AutoRotationProbe : MonoBehaviour
{
    void Awake() { Screen.orientation = 5; }
}
