// The position label's class-wide flag: an opponent passed its last waypoint while the run went
// on. Its behaviour comes with the level start relay and position label.
public partial class ObjectLinker : VeltaEngine.MonoBehaviour
{
    public static bool flag239;
}
