// A fixed number of item places shown as a grid of slot views made from a template.
using System.Collections.Generic;
using VeltaEngine;

public class UIItemStorageGrid : MonoBehaviour
{
    public GameObject template;
    public UIWidget background;
    public int maxItemCount = 8;
    public int maxRows = 4;
    public int maxColumns = 4;
    public int spacing = 128;
    public int margin = 10;

    List<ItemInstance> mItems = new List<ItemInstance>();

    public List<ItemInstance> storedItems
    {
        get
        {
            while (mItems.Count < maxItemCount)
                mItems.Add(null);
            return mItems;
        }
    }

    public ItemInstance GetItem(int slot)
    {
        List<ItemInstance> items = storedItems;
        return slot >= 0 && slot < items.Count ? items[slot] : null;
    }

    public ItemInstance Replace(int slot, ItemInstance item)
    {
        if (slot < 0 || slot >= maxItemCount)
            return item;
        List<ItemInstance> items = storedItems;
        ItemInstance previous = items[slot];
        items[slot] = item;
        return previous;
    }

    void Start()
    {
        if (template == null)
            return;
        int count = 0;
        Bounds box = new Bounds(Vector3.zero, Vector3.zero);
        for (int y = 0; y < maxRows && count < maxItemCount; ++y)
        {
            for (int x = 0; x < maxColumns; ++x)
            {
                GameObject go = UIToolkitUtil.AddChildFromPrefab(gameObject, template);
                go.transform.localPosition = new Vector3(margin + (x + 0.5f) * spacing, -margin - (y + 0.5f) * spacing, 0f);
                UIStorageSlotView view = go.GetComponent<UIStorageSlotView>();
                if (view != null)
                {
                    view.storage = this;
                    view.slot = count;
                }
                box.Include(new Vector3(margin * 2f + (x + 1) * spacing, -margin * 2f - (y + 1) * spacing, 0f));
                if (++count >= maxItemCount)
                    break;
            }
        }
        if (background != null)
            background.cachedTransform.localScale = box.size;
    }
}
