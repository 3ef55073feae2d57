// Fits a growing list of text entries into the fixed area of one label: each entry is wrapped to
// the area's width once, as many whole lines as fit the height are shown, the oldest entries go
// beyond a maximum count, and the scroll wheel moves through the lines while the list is
// selected. The chat style keeps the newest lines at the bottom.
using System.Collections.Generic;
using VeltaEngine;

public class UITextFit : MonoBehaviour
{
    public enum Style
    {
        Text = 0,
        Chat = 1,
    }

    // Lines when the area has no height.
    const int kUnlimitedLines = 100000;
    const float kScrollStep = 10f;

    public UITextWidget textLabel;
    public Style style = Style.Text;
    public float maxWidth = 0f;
    public float maxHeight = 0f;
    public int maxEntries = 50;
    public bool supportScrollWheel = true;

    public char[] lineSeparator = new char[] { '\n' };
    public List<UITextFitCache> paragraphs = new List<UITextFitCache>();
    public float scrollOffset = 0f;
    public bool isSelected = false;
    public int totalLines = 0;

    void Awake()
    {
        if (textLabel == null)
            textLabel = GetComponentInChildren<UITextWidget>();
        if (textLabel != null)
            textLabel.lineWidth = 0;
        Collider area = GetComponent<Collider>();
        if (area != null)
        {
            Vector3 size = area.bounds.size;
            Vector3 scale = transform.lossyScale;
            if (maxHeight <= 0f && scale.y != 0f)
                maxHeight = size.y / scale.y;
            if (maxWidth <= 0f && scale.x != 0f)
                maxWidth = size.x / scale.x;
        }
    }

    void OnSelect(bool selected) { isSelected = selected; }

    void OnScroll(float delta)
    {
        if (!isSelected || !supportScrollWheel)
            return;
        scrollOffset = Mathf.Max(0f, scrollOffset + delta * (style == Style.Chat ? kScrollStep : -kScrollStep));
        UpdateVisibleText();
    }

    public void Add(string text) { Add(text, true); }

    public void Add(string text, bool updateVisible)
    {
        UITextFitCache entry;
        if (paragraphs.Count < maxEntries)
        {
            entry = new UITextFitCache();
        }
        else
        {
            // Reused, so a full list allocates no more entries.
            entry = paragraphs[0];
            paragraphs.RemoveAt(0);
        }
        entry.text = text;
        paragraphs.Add(entry);
        if (textLabel != null && textLabel.font != null)
        {
            float scaleY = textLabel.cachedTransform.localScale.y;
            string wrapped = textLabel.font.WrapText(text, maxWidth / scaleY, textLabel.maxLineCount, textLabel.encoding, textLabel.symbolStyle);
            entry.lines = (wrapped ?? "").Split(lineSeparator);
            totalLines = 0;
            foreach (UITextFitCache p in paragraphs)
                if (p.lines != null)
                    totalLines += p.lines.Length;
        }
        if (updateVisible)
            UpdateVisibleText();
    }

    public void Clear()
    {
        paragraphs.Clear();
        // No lines are left to count.
        totalLines = 0;
        UpdateVisibleText();
    }

    public void UpdateVisibleText()
    {
        if (textLabel == null || textLabel.font == null)
            return;
        float scaleY = textLabel.cachedTransform.localScale.y;
        int maxLines = maxHeight > 0f ? Mathf.FloorToInt(maxHeight / scaleY) : kUnlimitedLines;
        int offset = Mathf.RoundToInt(scrollOffset);
        if (maxLines + offset > totalLines)
        {
            offset = Mathf.Max(0, totalLines - maxLines);
            scrollOffset = offset;
        }
        if (style == Style.Chat)
            offset = Mathf.Max(0, totalLines - maxLines - offset);
        System.Text.StringBuilder result = new System.Text.StringBuilder();
        int taken = 0;
        foreach (UITextFitCache p in paragraphs)
        {
            if (p.lines == null)
                continue;
            foreach (string line in p.lines)
            {
                if (offset > 0)
                {
                    --offset;
                    continue;
                }
                if (taken == maxLines)
                    break;
                if (result.Length > 0)
                    result.Append(ToolkitLiterals.kTextFitLineSeparator);
                result.Append(line);
                ++taken;
            }
            if (taken == maxLines)
                break;
        }
        textLabel.text = result.ToString();
    }
}
