// On the root of an interface hierarchy: scales it so that an orthographic camera of size 1
// below it shows manualHeight units over the screen height (one unit per pixel in automatic
// mode), and lists every enabled root so that messages reach every interface.
using System.Collections.Generic;
using VeltaEngine;

public class UIRootScaler : MonoBehaviour
{
    // The smallest positive single-precision value: any larger difference rescales.
    const float kScaleTolerance = 1.401298464324817e-45f;
    const int kMinimumHeight = 2;

    // Every enabled root, in the order they were enabled.
    public static List<UIRootScaler> roots = new List<UIRootScaler>();

    public bool automatic = true;
    // While automatic is on, overwritten every frame with the screen height.
    public int manualHeight = 800;
    public Transform cachedTransform;

    // The message to every root and its descendants, skipping roots that no longer exist.
    public static void Broadcast(string message)
    {
        for (int i = 0; i < roots.Count; ++i)
        {
            UIRootScaler root = roots[i];
            if (root != null)
                root.BroadcastMessage(message, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static void Broadcast(string message, object argument)
    {
        if (argument == null)
        {
            Debug.LogError(ToolkitLiterals.kRootBroadcastWithoutArgument + message);
            return;
        }
        for (int i = 0; i < roots.Count; ++i)
        {
            UIRootScaler root = roots[i];
            if (root != null)
                root.BroadcastMessage(message, argument, SendMessageOptions.DontRequireReceiver);
        }
    }

    // The screen's height in this interface's units: its manual height, or the screen's pixels in
    // automatic mode (also before the first update has written them).
    public float HeightInUnits() { return automatic ? Mathf.Max(kMinimumHeight, Screen.height) : Mathf.Max(kMinimumHeight, manualHeight); }

    // The screen's width in the same units.
    public float WidthInUnits() { return HeightInUnits() * Screen.width / Mathf.Max(1, Screen.height); }

    void Awake()
    {
        cachedTransform = transform;
        // The root's scale does the fitting: a camera fit below it would fight it.
        UIOrthoCameraFit fit = GetComponentInChildren<UIOrthoCameraFit>();
        if (fit != null)
        {
            Debug.LogWarning(ToolkitLiterals.kRootDisabledCameraFit, fit);
            fit.enabled = false;
            Camera camera = fit.GetComponent<Camera>();
            if (camera != null)
                camera.orthographicSize = 1f;
        }
    }

    void OnEnable() { roots.Add(this); }

    void OnDisable() { roots.Remove(this); }

    void Update()
    {
        int height = automatic ? Screen.height : manualHeight;
        manualHeight = Mathf.Max(kMinimumHeight, height);
        float size = 2f / manualHeight;
        Vector3 scale = cachedTransform.localScale;
        if (Mathf.Abs(scale.x - size) > kScaleTolerance || Mathf.Abs(scale.y - size) > kScaleTolerance ||
            Mathf.Abs(scale.z - size) > kScaleTolerance)
            cachedTransform.localScale = new Vector3(size, size, size);
    }
}
