// Arranges the child objects in rows and columns sized by their content: each column as wide as
// its widest child, each row as tall as its tallest, with padding around every cell. Requests
// through repositionNow are gathered and served once in the next frame.
using System.Collections.Generic;
using VeltaEngine;

public class UITableLayout : MonoBehaviour
{
    public delegate void OnReposition();

    public OnReposition onReposition;
    public UIWidgetPanel panel;
    public UIScrollPanel scrollPanel;
    public List<Transform> childList = new List<Transform>();
    public int columns = 0;
    public UITableDirection direction = UITableDirection.Down;
    public Vector2 cellPadding = Vector2.zero;
    public bool sorted = false;
    public bool hideInactive = true;
    public bool repositionNow = false;
    public bool keepWithinPanel = false;
    public bool started = false;

    public List<Transform> children
    {
        get
        {
            if (childList.Count == 0)
            {
                Transform own = transform;
                for (int i = 0; i < own.childCount; ++i)
                {
                    Transform child = own.GetChild(i);
                    if (child != null && child.gameObject != null && (!hideInactive || child.gameObject.active))
                        childList.Add(child);
                }
                if (sorted)
                    childList.Sort(CompareByName);
            }
            return childList;
        }
    }

    public static int CompareByName(Transform a, Transform b) { return string.CompareOrdinal(a.name, b.name); }

    public void RepositionVariableSize(List<Transform> cells)
    {
        int count = cells.Count;
        int rowCount = columns > 0 ? count / columns + 1 : 1;
        int columnCount = columns > 0 ? columns : count;
        Bounds[,] cellBounds = new Bounds[rowCount, columnCount];
        Bounds[] columnBounds = new Bounds[columnCount];
        Bounds[] rowBounds = new Bounds[rowCount];
        int x = 0;
        int y = 0;
        foreach (Transform child in cells)
        {
            Bounds b = UIGeometryMath.CalculateRelativeWidgetBounds(child);
            Vector3 scale = child.localScale;
            b.SetCorners(Vector3.Scale(b.min, scale), Vector3.Scale(b.max, scale));
            cellBounds[y, x] = b;
            columnBounds[x].Include(b);
            rowBounds[y].Include(b);
            if (++x >= columnCount && columns > 0)
            {
                x = 0;
                ++y;
            }
        }

        float xOffset = 0f;
        float yOffset = 0f;
        x = 0;
        y = 0;
        foreach (Transform child in cells)
        {
            Bounds b = cellBounds[y, x];
            Bounds col = columnBounds[x];
            Bounds row = rowBounds[y];
            Vector3 pos = child.localPosition;
            pos.x = xOffset + b.extents.x - b.center.x + (b.min.x - col.min.x) + cellPadding.x;
            float k = direction == UITableDirection.Down ? -yOffset - b.extents.y - b.center.y : yOffset + b.extents.y - b.center.y;
            pos.y = k + ((b.max.y - b.min.y) - (row.max.y - row.min.y)) * 0.5f - cellPadding.y;
            child.localPosition = pos;
            xOffset += col.max.x - col.min.x + cellPadding.x * 2f;
            if (++x >= columnCount && columns > 0)
            {
                x = 0;
                ++y;
                xOffset = 0f;
                yOffset += row.size.y + cellPadding.y * 2f;
            }
        }
    }

    public void Reposition()
    {
        if (!started)
        {
            repositionNow = true;
            return;
        }
        childList.Clear();
        List<Transform> cells = children;
        if (cells.Count > 0)
            RepositionVariableSize(cells);
        if (panel != null && scrollPanel == null)
            panel.ConstrainTarget(transform, true);
        if (scrollPanel != null)
            scrollPanel.UpdateScrollBars(true);
    }

    void Start()
    {
        started = true;
        if (keepWithinPanel)
        {
            panel = UIToolkitUtil.FindInParents<UIWidgetPanel>(gameObject);
            scrollPanel = UIToolkitUtil.FindInParents<UIScrollPanel>(gameObject);
        }
        Reposition();
    }

    // In the late pass, so that every request of the frame, also from tweens, is served at once.
    void LateUpdate()
    {
        if (!repositionNow)
            return;
        repositionNow = false;
        Reposition();
        if (onReposition != null)
            onReposition();
    }
}
