// Lays the children of its transform on a grid of fixed cells, row by row or column by column
// (optionally ordered by name), from the parent's origin to the right and downwards, then lets
// an enclosing scroll panel refresh its bars. Requests made before Start wait for it.
using System.Collections.Generic;
using VeltaEngine;

public class UIGridLayout : MonoBehaviour
{
    public UIGridArrangement arrangement = UIGridArrangement.Horizontal;
    public int maxPerLine = 0;
    public float cellWidth = 200f;
    public float cellHeight = 200f;
    public bool repositionNow = false;
    public bool sorted = false;
    public bool hideInactive = true;

    bool started = false;

    void Start()
    {
        started = true;
        Reposition();
    }

    void Update()
    {
        if (repositionNow)
        {
            repositionNow = false;
            Reposition();
        }
    }

    public static int SortByName(Transform a, Transform b) { return string.Compare(a.name, b.name); }

    public void Reposition()
    {
        if (!started)
        {
            repositionNow = true;
            return;
        }
        Transform t = transform;
        List<Transform> children = new List<Transform>();
        foreach (Transform child in t)
            if (child != null)
                children.Add(child);
        if (sorted)
            children.Sort(SortByName);
        int x = 0;
        int y = 0;
        foreach (Transform child in children)
        {
            if (hideInactive && !child.gameObject.active)
                continue;
            float z = child.localPosition.z;
            child.localPosition = arrangement == UIGridArrangement.Horizontal ? new Vector3(cellWidth * x, -cellHeight * y, z)
                                                                               : new Vector3(cellWidth * y, -cellHeight * x, z);
            if (++x >= maxPerLine && maxPerLine > 0)
            {
                x = 0;
                ++y;
            }
        }
        UIScrollPanel scrollPanel = UIToolkitUtil.FindInParents<UIScrollPanel>(gameObject);
        if (scrollPanel != null)
            scrollPanel.UpdateScrollBars(true);
    }
}
