// On a camera: keeps its orthographic size at half its viewport's height in pixels times the
// object's world scale, so one unit is one pixel.
using VeltaEngine;

public class UIOrthoCameraFit : MonoBehaviour
{
    public Camera cachedCamera;
    public Transform cachedTransform;

    void Awake()
    {
        cachedCamera = GetComponent<Camera>();
        cachedTransform = transform;
        if (cachedCamera != null)
            cachedCamera.orthographic = true;
    }

    void Update()
    {
        if (cachedCamera == null)
            return;
        Rect r = cachedCamera.rect;
        float screenHeight = Screen.height;
        float bottom = r.y * screenHeight;
        float top = (r.y + r.height) * screenHeight;
        float size = (top - bottom) * 0.5f * cachedTransform.lossyScale.y;
        if (!Mathf.Approximately(cachedCamera.orthographicSize, size))
            cachedCamera.orthographicSize = size;
    }
}
