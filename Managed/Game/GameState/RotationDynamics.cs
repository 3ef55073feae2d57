using VeltaEngine;

// The rotation integrator's class-wide values that the level's sequences reset and the character
// animator's play history writes. Its behaviour comes with the integrator itself.
public partial class RotationDynamics : MonoBehaviour
{
    // Rotation targets: the bank pivot, the yaw follower and its copy, the rig root, the body
    // model; the followed body's rotation; the manoeuvre angles, the rates, the residual rates.
    public static Transform word772;
    public static Transform word773;
    public static Transform word774;
    public static Transform word775;
    public static Transform word777;
    public static Quaternion word778;
    public static Vector3 vector780;
    public static Vector3 vector781;
    public static Vector3 value782;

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
    // The body's rotation rate; the heads-up display's gauge grows with its size.
    public static float value792;
}
