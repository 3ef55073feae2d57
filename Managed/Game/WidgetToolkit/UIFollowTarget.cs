// Sets its own camera's viewport to the screen rectangle between two world objects as another
// camera sees them, and its orthographic size to match.
using VeltaEngine;

public class UIFollowTarget : MonoBehaviour
{
    // Sees the two objects; the main camera when empty.
    public Camera worldCamera;
    public Transform topLeft;
    public Transform bottomRight;
    public Camera cachedCamera;
    // Orthographic size per unit of viewport height.
    public float sizeFactor = 1f;

    void Start()
    {
        cachedCamera = GetComponent<Camera>();
        if (worldCamera == null)
            worldCamera = Camera.main;
    }

    void Update()
    {
        // Without a world camera (no main camera in the scene) there is nothing to follow.
        if (topLeft == null || bottomRight == null || worldCamera == null || cachedCamera == null)
            return;
        Vector3 a = worldCamera.WorldToScreenPoint(topLeft.position);
        Vector3 b = worldCamera.WorldToScreenPoint(bottomRight.position);
        float width = Screen.width;
        float height = Screen.height;
        Rect v = new Rect(a.x / width, b.y / height, (b.x - a.x) / width, (a.y - b.y) / height);
        if (v != cachedCamera.rect)
            cachedCamera.rect = v;
        float size = sizeFactor * v.height;
        if (cachedCamera.orthographicSize != size)
            cachedCamera.orthographicSize = size;
    }
}
