// The rotation integrator's play-history values that the character animator writes. Its
// behaviour comes with the integrator itself.
public partial class RotationDynamics : VeltaEngine.MonoBehaviour
{
    // Clip starts not yet recorded (1 to 3) and the names of the last three.
    public static float value811;
    public static string word804;
    public static string word805;
    public static string word806;
    // The last start's log code, float argument text, wrap mode text and log code again.
    public static string word807;
    public static string word808;
    public static string word809;
    public static string word810;
}
