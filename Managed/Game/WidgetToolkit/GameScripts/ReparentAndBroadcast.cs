// A drag-and-drop item: dragged by the mouse below the drag root, dropped into the container
// under the pointer or back where it came from.
using VeltaEngine;

public class ReparentAndBroadcast : MonoBehaviour
{
    public GameObject prefab;
    public Transform homeParent;
    public bool dragging;

    Transform mTrans;

    void Awake() { mTrans = transform; }

    void OnDrag(Vector2 delta)
    {
        if (!enabled || UICamera.currentPointerId != -1)
            return;
        if (!dragging)
        {
            dragging = true;
            homeParent = mTrans.parent;
            mTrans.parent = StaticTransformRef.instance;
            SetLocalZ(0f);
            BroadcastMessage(GameLiterals.dragParentCheckMessage, SendMessageOptions.DontRequireReceiver);
        }
        else
        {
            mTrans.localPosition += new Vector3(delta.x, delta.y, 0f);
        }
    }

    void OnPress(bool pressed)
    {
        if (!enabled)
            return;
        dragging = false;
        Collider c = collider;
        if (c != null)
            c.enabled = !pressed;
        if (!pressed)
            Drop();
    }

    void Drop()
    {
        Collider hit = UICamera.lastHit.collider;
        EmptyMarker container = hit != null ? hit.gameObject.GetComponent<EmptyMarker>() : null;
        if (container != null)
        {
            mTrans.parent = container.transform;
            SetLocalZ(0f);
        }
        else
        {
            mTrans.parent = homeParent;
        }
        UITableLayout table = UIToolkitUtil.FindInParents<UITableLayout>(gameObject);
        if (table != null)
            table.repositionNow = true;
        BroadcastMessage(GameLiterals.dragParentCheckMessage, SendMessageOptions.DontRequireReceiver);
    }

    void SetLocalZ(float z)
    {
        Vector3 p = mTrans.localPosition;
        p.z = z;
        mTrans.localPosition = p;
    }
}
