// The heads-up display's class-wide flags and the operations the level calls on it. Its
// behaviour comes with the heads-up display.
public partial class HudController : VeltaEngine.MonoBehaviour
{
    // Accelerate, brake, steering held, and four further display flags.
    public static bool flag828;
    public static bool flag829;
    public static bool flag830;
    public static bool flag831;
    public static bool flag832;
    public static bool flag846;
    public static bool flag848;

    // Shows or hides the direction arrow turned to the angle in degrees.
    public virtual void ShowHudWarning(float angle, bool shown) {}
    public virtual void ResetHudEffects() {}
    public virtual void ResetHud(bool shown) {}
}
