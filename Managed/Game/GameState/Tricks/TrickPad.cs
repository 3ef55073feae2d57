// The trick pad's class-wide state that the character animator and the level read and write.
// Its behaviour comes with the trick pad itself.
public partial class TrickPad : VeltaEngine.MonoBehaviour
{
    // Event activity: a one-shot trick started, the pad is engaged, a press is being handled.
    public static bool flag1023;
    public static bool flag1028;
    public static bool flag1029;
    // The trick clip is playing; it has started.
    public static bool flag1037;
    public static bool flag1038;
    // The clip waiting to be played backwards (empty when none) and the clip played last.
    public static string word1035;
    public static string word1036;
    // Display name of the current trick, and the name added to the trick text last.
    public static string word979;
    public static string word980;
}
