// The pause controller's class-wide flag that keeps the drive animations running during a pause.
// Its behaviour comes with the pause screen.
public partial class PauseController : VeltaEngine.MonoBehaviour
{
    public static bool flag917;
}
