// A draggable interface item: while dragged it hangs under the drag root and follows the
// pointer; released, it drops into the free slot under the pointer or goes back home, and tells
// the slot it lands in its value.
using System.Reflection;
using VeltaEngine;

public class ReparentOnEvent : MonoBehaviour
{
    public Transform cachedTransform;
    public Transform homeParent;
    public float itemValue;
    public bool dragging;
    public Vector3 homeLocalPosition;
    public float dragScale;

    static readonly Vector3 kSlotPlace = new Vector3(0.0f, 0.0f, -10.0f);

    void Start()
    {
        cachedTransform = transform;
        dragScale = Screen.width == 2048 ? 0.5f : 1.0f;
    }

    // The interface camera's press message: the collider is off while held, so that the
    // pointer's ray reaches the slot below.
    public void OnPress(bool pressed)
    {
        dragging = false;
        if (collider)
            collider.enabled = !pressed;
        if (!pressed)
            Drop();
    }

    // The interface camera's drag message, in pixels.
    public void OnDrag(Vector2 delta)
    {
        if (UICamera.currentPointerId != -1 && (UICamera.currentPointer == null || UICamera.currentPointer.pressed == null))
            return;
        if (!dragging)
        {
            homeLocalPosition = cachedTransform.localPosition;
            dragging = true;
            homeParent = cachedTransform.parent;
            cachedTransform.parent = StaticTransformHolder.heldTransform;
            homeParent.gameObject.SendMessage(GameLiterals.itemVacateMessage, SendMessageOptions.RequireReceiver);
            Vector3 place = cachedTransform.localPosition;
            place.z = 0.0f;
            cachedTransform.localPosition = place;
            BroadcastMessage(GameLiterals.itemDragStartMessage, SendMessageOptions.DontRequireReceiver);
        }
        else
        {
            cachedTransform.localPosition += new Vector3(delta.x, delta.y, 0.0f) * dragScale;
        }
    }

    public void Drop()
    {
        Collider hit = UICamera.lastHit.collider;
        FindAndSendMessage slot = hit != null ? hit.GetComponent<FindAndSendMessage>() : null;
        if (slot != null && !slot.slotOccupied)
        {
            cachedTransform.parent = slot.transform;
            cachedTransform.localPosition = kSlotPlace;
            slot.gameObject.SendMessage(GameLiterals.itemValueMessage, itemValue, SendMessageOptions.RequireReceiver);
        }
        else
        {
            cachedTransform.parent = homeParent;
            cachedTransform.localPosition = homeLocalPosition;
            homeParent.gameObject.SendMessage(GameLiterals.itemValueMessage, itemValue, SendMessageOptions.RequireReceiver);
        }
        RequestTableReposition();
    }

    public void MoveInto(string name)
    {
        Transform parent = GameObject.Find(name).transform;
        cachedTransform.parent = parent;
        cachedTransform.localPosition = kSlotPlace;
        homeParent = parent;
        parent.gameObject.SendMessage(GameLiterals.itemValueMessage, itemValue, SendMessageOptions.RequireReceiver);
    }

    // The nearest table layout on the item or its parents lays its children out again at its
    // next update. The layout component lives in the toolkit and is found by its class name.
    public void RequestTableReposition()
    {
        for (Transform at = transform; at != null; at = at.parent)
        {
            Component table = at.GetComponent(GameLiterals.tableLayoutClassName);
            if (table == null)
                continue;
            FieldInfo flag = table.GetType().GetField(GameLiterals.tableRepositionField);
            if (flag != null)
                flag.SetValue(table, true);
            return;
        }
    }
}
