// One transform a panel watches, between a widget and the panel: its last seen activity and
// local pose, so that the panel notices movement once per frame, and its change flag for the
// frame (-1 unresolved, 0 unchanged, 1 changed itself or through an ancestor).
using VeltaEngine;

public class UIPanelNode
{
    // A widget below this alpha counts as inactive.
    const float kHiddenAlpha = 0.001f;

    public Transform transform;
    public UIWidget widget;
    public GameObject gameObject;
    int mVisibleFlag = -1;
    bool lastActive = false;
    Vector3 lastPosition;
    Quaternion lastRotation;
    Vector3 lastScale;
    public int changeFlag = -1;

    public UIPanelNode(Transform t)
    {
        transform = t;
        gameObject = t.gameObject;
        lastPosition = t.localPosition;
        lastRotation = t.localRotation;
        lastScale = t.localScale;
    }

    // The widget's own flag when there is a widget.
    public int visibleFlag
    {
        get { return widget != null ? widget.visibleFlag : mVisibleFlag; }
        set
        {
            if (widget != null)
                widget.visibleFlag = value;
            else
                mVisibleFlag = value;
        }
    }

    public bool HasChanged()
    {
        bool active = gameObject.active && (widget == null || (widget.enabled && widget.alpha > kHiddenAlpha));
        if (active == lastActive && !active)
            return false;
        // Each pose value is read once: every read is a call into the engine.
        Vector3 position = transform.localPosition;
        Quaternion rotation = transform.localRotation;
        Vector3 scale = transform.localScale;
        if (active == lastActive && position == lastPosition && rotation == lastRotation && scale == lastScale)
            return false;
        lastActive = active;
        lastPosition = position;
        lastRotation = rotation;
        lastScale = scale;
        return true;
    }
}
