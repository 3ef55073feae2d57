// The tween settings used where a tween's table gives none.
using VeltaEngine;

// The settings a tween takes when its table leaves them out.
public class TweenDefaults
{
    public static float duration = 1.0f;
    public static float startDelay = 0.0f;
    public static ColorProperty colorProperty = ColorProperty._Color;
    public static EaseKind easeKind = EaseKind.ExpoOut;
    public static bool useLocal = false;
    public static Space space = Space.Self;
    public static Color lineColor = Color.white;
    public static float stepTimeFactor = 0.05f;
    public static float stepTime = 1.0f * stepTimeFactor;
    public static int cameraFadeDepth = 999999;
    public static float pathLookAhead = 0.05f;
    public static bool useRealTime = false;
    public static Vector3 upVector = Vector3.up;
}
