// The trick scoring's class-wide values that the level and the character animator use. Its
// behaviour comes with the trick scoring itself.
public partial class TrickScorer : VeltaEngine.MonoBehaviour
{
    // Points of the current trick, points waiting to be added, points of the run.
    public static float value1075;
    public static float value1076;
    public static float value1077;
    // First factor of the time bonus; the end of a spin's event animation sets it to 1.
    public static float value1083;
    // The trick factor; a respawn sets it back to 1.
    public static float value1086;
    public static string word1121;
    public static bool flag1072;
    public static bool flag1074;

    // Called by the level at the launch moment.
    public virtual void ResetMotionFilter() {}
}
