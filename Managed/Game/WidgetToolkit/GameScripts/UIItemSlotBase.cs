// A slot view: shows the item of the place it observes and lets the player carry items between
// places by clicking or dragging. One item is carried for the whole program.
using System.Text;
using VeltaEngine;

public abstract class UIItemSlotBase : MonoBehaviour
{
    public static ItemInstance draggedItem;

    public UIAtlasSprite icon;
    public UIWidget background;
    public UITextWidget label;
    public AudioClip grabSound;
    public AudioClip placeSound;
    public AudioClip errorSound;
    public string emptyText = "";

    ItemInstance mItem;

    protected abstract ItemInstance observedItem { get; }

    protected abstract ItemInstance Replace(ItemInstance item);

    void OnTooltip(bool show)
    {
        ItemInstance item = show ? mItem : null;
        BaseItemDefinition definition = item != null ? item.baseItem : null;
        if (definition == null)
        {
            UITooltipPopup.ShowText(null);
            return;
        }
        UITooltipPopup.ShowText(TooltipText(item, definition));
    }

    public static string TooltipText(ItemInstance item, BaseItemDefinition definition)
    {
        StringBuilder text = new StringBuilder();
        text.Append('[').Append(UIToolkitUtil.EncodeColor(item.color)).Append(']').Append(item.name).Append(GameLiterals.tooltipCloseColor);
        text.Append('\n');
        text.Append(GameLiterals.tooltipLevelLead).Append(item.itemLevel).Append(GameLiterals.tooltipSeparator).Append(definition.slot.ToString());
        foreach (InvStat stat in item.CalculateStats())
        {
            if (stat.amount == 0)
                continue;
            text.Append('\n').Append(stat.amount < 0 ? GameLiterals.tooltipNegative : GameLiterals.tooltipPositive);
            text.Append(stat.amount);
            if (stat.modifier == InvStat.StatModifier.Percent)
                text.Append(GameLiterals.tooltipPercent);
            text.Append(GameLiterals.tooltipSeparator).Append(InvStat.GetName(stat.id)).Append(GameLiterals.tooltipCloseColor);
        }
        if (!string.IsNullOrEmpty(definition.description))
            text.Append('\n').Append(GameLiterals.tooltipDescription).Append(definition.description);
        return text.ToString();
    }

    void OnClick()
    {
        if (draggedItem != null)
        {
            OnDrop(null);
        }
        else if (mItem != null)
        {
            draggedItem = Replace(null);
            if (draggedItem != null)
                UIToolkitUtil.PlaySoundDefault(grabSound);
            UpdateCursor();
        }
    }

    void OnDrag(Vector2 delta)
    {
        if (draggedItem == null && mItem != null)
        {
            if (UICamera.currentPointer != null)
                UICamera.currentPointer.clickMode = UIClickMode.WithinDistance;
            draggedItem = Replace(null);
            UIToolkitUtil.PlaySoundDefault(grabSound);
            UpdateCursor();
        }
    }

    void OnDrop(GameObject go)
    {
        ItemInstance item = Replace(draggedItem);
        if (item == draggedItem)
            UIToolkitUtil.PlaySoundDefault(errorSound);
        else if (item != null)
            UIToolkitUtil.PlaySoundDefault(grabSound);
        else
            UIToolkitUtil.PlaySoundDefault(placeSound);
        draggedItem = item;
        UpdateCursor();
    }

    static void UpdateCursor()
    {
        BaseItemDefinition definition = draggedItem != null ? draggedItem.baseItem : null;
        if (definition != null)
            UIPointerCursor.Set(definition.iconAtlas, definition.iconName);
        else
            UIPointerCursor.Clear();
    }

    void Update()
    {
        ItemInstance item = observedItem;
        if (mItem == item)
            return;
        mItem = item;
        BaseItemDefinition definition = item != null ? item.baseItem : null;
        if (label != null)
        {
            string name = item != null ? item.name : null;
            if (string.IsNullOrEmpty(emptyText))
                emptyText = label.text;
            label.text = name != null ? name : emptyText;
        }
        if (icon != null)
        {
            if (definition == null || definition.iconAtlas == null)
            {
                icon.enabled = false;
            }
            else
            {
                icon.atlas = definition.iconAtlas;
                icon.spriteName = definition.iconName;
                icon.enabled = true;
                icon.MakePixelPerfect();
            }
        }
        if (background != null)
            background.color = item != null ? item.color : Color.white;
    }
}
