using VeltaScript.Lang;

// The pause controller's class-wide values that the level uses: the flag that keeps the drive
// animations running during a pause, and the replay's recorded frames with the index of the next.
// Its behaviour comes with the pause screen.
public partial class PauseController : VeltaEngine.MonoBehaviour
{
    public static bool flag917;
    public static DynamicArray word911;
    public static int word912;
}
