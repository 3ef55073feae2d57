// The automatic layout's groups and items: sizes gathered, then rectangles placed.
using System;
using System.Collections.Generic;
using System.Text;

namespace VeltaEngine
{
    // One recorded request for a rectangle: size limits, stretch weights and the style whose
    // margins it keeps; rect is where the last layout placed it.
    internal class LayoutItem
    {
        public float minWidth, maxWidth, minHeight, maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth, stretchHeight;
        private GUIStyle m_Style = GUIStyle.none;

        protected static int indentLevel;

        public LayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style ?? GUIStyle.none;
        }

        public LayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyOptions(options);
        }

        public GUIStyle style { get { return m_Style; } set { m_Style = value; ApplyStyle(value); } }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                    case GUILayoutOption.kFixedWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.kFixedHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.kMinWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutOption.kMaxWidth:
                        maxWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.kMinHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutOption.kMaxHeight:
                        maxHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.kStretchWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case GUILayoutOption.kStretchHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        // A fixed size in the style never stretches.
        public virtual void ApplyStyle(GUIStyle style)
        {
            stretchWidth = style.fixedWidth != 0 ? 0 : (style.stretchWidth ? 1 : 0);
            stretchHeight = style.fixedHeight != 0 ? 0 : (style.stretchHeight ? 1 : 0);
            m_Style = style;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void CalcHeight() {}
        public virtual void CalcWidth() {}

        public virtual EdgeOffsets margin { get { return m_Style.margin; } }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < indentLevel; i++)
                text.Append(' ');
            text.AppendFormat("{0}-{1} ({2} - {3}, {4} - {5})", m_Style != null ? m_Style.name : "NULL STYLE", GetType(),
                              rect.x, rect.x + rect.width, rect.y, rect.y + rect.height);
            text.AppendFormat("   -   W: {0}-{1}{2}, H: {3}-{4}{5}", minWidth, maxWidth, stretchWidth != 0 ? "+" : "",
                              minHeight, maxHeight, stretchHeight != 0 ? "+" : "");
            return text.ToString();
        }
    }

    // A column (vertical) or a row of items that is itself an item. It measures its children,
    // then divides its space among them by their limits and stretch weights.
    internal class LayoutGroup : LayoutItem
    {
        public List<LayoutItem> items = new List<LayoutItem>();
        public EdgeOffsets ownMargin = new EdgeOffsets();
        public bool vertical = true;
        public float spacing;
        public int windowID = -1;
        public int cursor;
        public int stretchCountX = 100;
        public int stretchCountY = 100;
        public bool heightOptionGiven;
        public bool widthOptionGiven;
        public float childMinWidth = 100;
        public float childMaxWidth = 100;
        public float childMinHeight = 100;
        public float childMaxHeight = 100;

        public LayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) {}

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.kind)
                {
                    case GUILayoutOption.kFixedWidth:
                    case GUILayoutOption.kMinWidth:
                    case GUILayoutOption.kMaxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUILayoutOption.kFixedHeight:
                    case GUILayoutOption.kMinHeight:
                    case GUILayoutOption.kMaxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUILayoutOption.kSpacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        public override void ApplyStyle(GUIStyle style)
        {
            base.ApplyStyle(style);
            EdgeOffsets m = style.margin;
            ownMargin.left = m.left;
            ownMargin.right = m.right;
            ownMargin.top = m.top;
            ownMargin.bottom = m.bottom;
        }

        public override EdgeOffsets margin { get { return ownMargin; } }

        public void Add(LayoutItem item) { items.Add(item); }

        public void ResetCursor() { cursor = 0; }

        public LayoutItem GetNext()
        {
            if (cursor < items.Count)
                return items[cursor++];
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " + items.Count +
                                        " controls when doing " + Event.current.type + ". Make sure the layout requests are the same in every event.");
        }

        static bool IsSpacer(LayoutItem item) { return item.style == GUILayoutUtility.spacerStyle; }

        public override void CalcWidth()
        {
            if (items.Count == 0)
            {
                maxWidth = minWidth = style.padding.left + style.padding.right;
                return;
            }
            childMinWidth = childMaxWidth = 0;
            stretchCountX = 0;
            int leftMargin = 0, rightMargin = 0;
            if (vertical)
            {
                int leftMin = 0, rightMin = 0;
                bool first = true;
                foreach (LayoutItem child in items)
                {
                    child.CalcWidth();
                    EdgeOffsets m = child.margin;
                    if (!IsSpacer(child))
                    {
                        if (first)
                        {
                            leftMin = m.left;
                            rightMin = m.right;
                            first = false;
                        }
                        else
                        {
                            leftMin = Math.Min(leftMin, m.left);
                            rightMin = Math.Min(rightMin, m.right);
                        }
                        childMinWidth = Math.Max(childMinWidth, child.minWidth + m.left + m.right);
                        childMaxWidth = Math.Max(childMaxWidth, child.maxWidth + m.left + m.right);
                    }
                    stretchCountX += child.stretchWidth;
                }
                childMinWidth -= leftMin + rightMin;
                childMaxWidth -= leftMin + rightMin;
                leftMargin = leftMin;
                rightMargin = rightMin;
            }
            else
            {
                int lastRight = 0;
                bool first = true;
                foreach (LayoutItem child in items)
                {
                    child.CalcWidth();
                    EdgeOffsets m = child.margin;
                    if (IsSpacer(child))
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    else
                    {
                        int gap = first ? 0 : Math.Max(lastRight, m.left);
                        childMinWidth += child.minWidth + spacing + gap;
                        childMaxWidth += child.maxWidth + spacing + gap;
                        lastRight = m.right;
                        first = false;
                    }
                    stretchCountX += child.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                leftMargin = items[0].margin.left;
                rightMargin = lastRight;
            }
            float leftPad = 0, rightPad = 0;
            // The height flag decides here, as it always has: a group given only a width option
            // and no style still hands its children's outer margins on.
            if (style != GUIStyle.none || heightOptionGiven)
            {
                leftPad = Math.Max(style.padding.left, leftMargin);
                rightPad = Math.Max(style.padding.right, rightMargin);
            }
            else
            {
                ownMargin.left = leftMargin;
                ownMargin.right = rightMargin;
            }
            minWidth = Math.Max(minWidth, childMinWidth + leftPad + rightPad);
            if (maxWidth == 0)
            {
                stretchWidth += stretchCountX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + leftPad + rightPad;
            }
            else
                stretchWidth = 0;
            maxWidth = Math.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void CalcHeight()
        {
            if (items.Count == 0)
            {
                maxHeight = minHeight = style.padding.top + style.padding.bottom;
                return;
            }
            childMinHeight = childMaxHeight = 0;
            stretchCountY = 0;
            int topMargin = 0, bottomMargin = 0;
            if (vertical)
            {
                int lastBottom = 0;
                bool first = true;
                foreach (LayoutItem child in items)
                {
                    child.CalcHeight();
                    EdgeOffsets m = child.margin;
                    if (IsSpacer(child))
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    else
                    {
                        int gap = first ? 0 : Math.Max(lastBottom, m.top);
                        childMinHeight += child.minHeight + spacing + gap;
                        childMaxHeight += child.maxHeight + spacing + gap;
                        lastBottom = m.bottom;
                        first = false;
                    }
                    stretchCountY += child.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                topMargin = items[0].margin.top;
                bottomMargin = lastBottom;
            }
            else
            {
                int topMin = 0, bottomMin = 0;
                bool first = true;
                foreach (LayoutItem child in items)
                {
                    child.CalcHeight();
                    EdgeOffsets m = child.margin;
                    if (!IsSpacer(child))
                    {
                        if (first)
                        {
                            topMin = m.top;
                            bottomMin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            topMin = Math.Min(topMin, m.top);
                            bottomMin = Math.Min(bottomMin, m.bottom);
                        }
                        childMinHeight = Math.Max(childMinHeight, child.minHeight);
                        childMaxHeight = Math.Max(childMaxHeight, child.maxHeight);
                    }
                    stretchCountY += child.stretchHeight;
                }
                topMargin = topMin;
                bottomMargin = bottomMin;
            }
            float topPad = 0, bottomPad = 0;
            if (style != GUIStyle.none || widthOptionGiven)
            {
                topPad = Math.Max(style.padding.top, topMargin);
                bottomPad = Math.Max(style.padding.bottom, bottomMargin);
            }
            else
            {
                ownMargin.top = topMargin;
                ownMargin.bottom = bottomMargin;
            }
            minHeight = Math.Max(minHeight, childMinHeight + topPad + bottomPad);
            if (maxHeight == 0)
            {
                stretchHeight += stretchCountY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + topPad + bottomPad;
            }
            else
                stretchHeight = 0;
            maxHeight = Math.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        // Halves go to the even neighbour.
        static float Round(float value) { return (float)Math.Round((double)value); }

        static float Fit(float size, LayoutItem child, bool horizontal)
        {
            if (horizontal)
                return child.stretchWidth != 0 ? size : Mathf.Clamp(size, child.minWidth, child.maxWidth);
            return child.stretchHeight != 0 ? size : Mathf.Clamp(size, child.minHeight, child.maxHeight);
        }


        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            EdgeOffsets pad = style.padding;
            if (vertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (LayoutItem child in items)
                    {
                        EdgeOffsets m = child.margin;
                        int l = Math.Max(m.left, pad.left), r = Math.Max(m.right, pad.right);
                        child.SetHorizontal(x + l, Fit(width - r - l, child, true));
                    }
                }
                else
                {
                    float x0 = x - margin.left, w0 = width + margin.left + margin.right;
                    foreach (LayoutItem child in items)
                    {
                        EdgeOffsets m = child.margin;
                        child.SetHorizontal(x0 + m.left, Fit(w0 - m.left - m.right, child, true));
                    }
                }
                return;
            }
            if (style != GUIStyle.none)
            {
                int padL = pad.left, padR = pad.right;
                if (items.Count != 0)
                {
                    padL = Math.Max(padL, items[0].margin.left);
                    padR = Math.Max(padR, items[items.Count - 1].margin.right);
                }
                x += padL;
                width -= padL + padR;
            }
            float avail = width - spacing * (items.Count - 1);
            float t = 0;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((avail - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
            float extra = 0;
            if (avail > childMaxWidth && stretchCountX > 0)
                extra = (avail - childMaxWidth) / stretchCountX;
            int lastRight = 0;
            bool first = true;
            foreach (LayoutItem child in items)
            {
                float w = child.minWidth + (child.maxWidth - child.minWidth) * t + extra * child.stretchWidth;
                if (!IsSpacer(child))
                {
                    EdgeOffsets m = child.margin;
                    int gap = first ? 0 : m.left;
                    x += Math.Max(lastRight, gap);
                    lastRight = m.right;
                    first = false;
                }
                child.SetHorizontal(Round(x), Round(w));
                x += w + spacing;
            }
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (items.Count == 0)
                return;
            EdgeOffsets pad = style.padding;
            if (!vertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (LayoutItem child in items)
                    {
                        EdgeOffsets m = child.margin;
                        int top = Math.Max(m.top, pad.top), bottom = Math.Max(m.bottom, pad.bottom);
                        child.SetVertical(y + top, Fit(height - bottom - top, child, false));
                    }
                }
                else
                {
                    float y0 = y - margin.top, h0 = height + margin.top + margin.bottom;
                    foreach (LayoutItem child in items)
                    {
                        EdgeOffsets m = child.margin;
                        child.SetVertical(y0 + m.top, Fit(h0 - m.top - m.bottom, child, false));
                    }
                }
                return;
            }
            if (style != GUIStyle.none)
            {
                int padT = Math.Max(pad.top, items[0].margin.top);
                int padB = Math.Max(pad.bottom, items[items.Count - 1].margin.bottom);
                y += padT;
                height -= padT + padB;
            }
            float avail = height - spacing * (items.Count - 1);
            float t = 0;
            if (childMinHeight != childMaxHeight)
                t = Mathf.Clamp((avail - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
            float extra = 0;
            if (avail > childMaxHeight && stretchCountY > 0)
                extra = (avail - childMaxHeight) / stretchCountY;
            int lastBottom = 0;
            bool first = true;
            foreach (LayoutItem child in items)
            {
                float h = child.minHeight + (child.maxHeight - child.minHeight) * t + extra * child.stretchHeight;
                if (!IsSpacer(child))
                {
                    EdgeOffsets m = child.margin;
                    int gap = first ? 0 : m.top;
                    y += Math.Max(lastBottom, gap);
                    lastBottom = m.bottom;
                    first = false;
                }
                child.SetVertical(Round(y), Round(h));
                y += h + spacing;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            string indent = new string(' ', indentLevel);
            text.Append(indent).Append(base.ToString()).Append(" Margins: ").Append(childMinHeight).Append(" {\n");
            indentLevel += 4;
            foreach (LayoutItem child in items)
                text.Append(child.ToString()).Append('\n');
            indentLevel -= 4;
            text.Append(indent).Append('}');
            return text.ToString();
        }
    }

    // A group whose content may be larger than its visible area: it keeps the content's own
    // sizes and gives the content what it needs, scrolled, when the area is too small.
    internal class ScrollLayoutGroup : LayoutGroup
    {
        // Set by the scroll view that lays itself out through this group.
        public GUIStyle horizontalBarStyle = null, verticalBarStyle = null;
        public float calcMinWidth, calcMaxWidth, calcMinHeight, calcMaxHeight;
        public float clientWidth, clientHeight;
        public bool allowHorizontalScroll = true, allowVerticalScroll = true;
        public bool needsHorizontalBar, needsVerticalBar = false;

        // The smallest visible size a scrolling direction is squeezed to.
        const float kMinScrollSize = 32;

        public ScrollLayoutGroup() {}

        // A bar without a style takes no room.
        static float Thickness(GUIStyle bar, bool horizontal)
        {
            if (bar == null)
                return 0;
            return horizontal ? bar.fixedHeight + bar.margin.top : bar.fixedWidth + bar.margin.left;
        }

        public override void CalcWidth()
        {
            float m0 = minWidth, M0 = maxWidth;
            if (allowHorizontalScroll)
            {
                minWidth = 0;
                maxWidth = 0;
            }
            base.CalcWidth();
            calcMinWidth = minWidth;
            calcMaxWidth = maxWidth;
            if (allowHorizontalScroll)
            {
                if (minWidth > kMinScrollSize)
                    minWidth = kMinScrollSize;
                if (m0 != 0)
                    minWidth = m0;
                if (M0 != 0)
                {
                    maxWidth = M0;
                    stretchWidth = 0;
                }
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            float cw = needsVerticalBar ? width - Thickness(verticalBarStyle, false) : width;
            if (allowHorizontalScroll && cw < calcMinWidth)
            {
                needsHorizontalBar = true;
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
                base.SetHorizontal(x, calcMinWidth);
                rect.width = width;
                clientWidth = calcMinWidth;
            }
            else
            {
                needsHorizontalBar = false;
                if (allowHorizontalScroll)
                {
                    minWidth = calcMinWidth;
                    maxWidth = calcMaxWidth;
                }
                base.SetHorizontal(x, cw);
                rect.width = width;
                clientWidth = cw;
            }
        }

        public override void CalcHeight()
        {
            float m0 = minHeight, M0 = maxHeight;
            if (allowVerticalScroll)
            {
                minHeight = 0;
                maxHeight = 0;
            }
            base.CalcHeight();
            calcMinHeight = minHeight;
            calcMaxHeight = maxHeight;
            if (needsHorizontalBar)
            {
                float bar = Thickness(horizontalBarStyle, true);
                minHeight += bar;
                maxHeight += bar;
            }
            if (allowVerticalScroll)
            {
                if (minHeight > kMinScrollSize)
                    minHeight = kMinScrollSize;
                if (m0 != 0)
                    minHeight = m0;
                if (M0 != 0)
                {
                    maxHeight = M0;
                    stretchHeight = 0;
                }
            }
        }

        public override void SetVertical(float y, float height)
        {
            float ch = needsHorizontalBar ? height - Thickness(horizontalBarStyle, true) : height;
            if (allowVerticalScroll && ch < calcMinHeight)
            {
                if (!needsHorizontalBar && !needsVerticalBar)
                {
                    clientWidth = Math.Max(calcMinWidth, rect.width - Thickness(verticalBarStyle, false));
                    float width = rect.width;
                    SetHorizontal(rect.x, clientWidth);
                    CalcHeight();
                    rect.width = width;
                }
                float savedMin = minHeight, savedMax = maxHeight;
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.SetVertical(y, calcMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                clientHeight = calcMinHeight;
            }
            else
            {
                if (allowVerticalScroll)
                {
                    minHeight = calcMinHeight;
                    maxHeight = calcMaxHeight;
                }
                base.SetVertical(y, ch);
                rect.height = height;
                clientHeight = ch;
            }
        }
    }

    // Word-wrapped text: its height is asked once its width is final.
    internal class WrappedTextItem : LayoutItem
    {
        public ControlContent content;
        public float forcedMinHeight, forcedMaxHeight;

        public WrappedTextItem(GUIStyle style, ControlContent content, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            this.content = new ControlContent(content);
            ApplyOptions(options);
            forcedMinHeight = minHeight;
            forcedMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float low, high;
            style.CalcMinMaxWidth(content, out low, out high);
            if (minWidth == 0)
                minWidth = low;
            if (maxWidth == 0)
                maxWidth = high;
        }

        public override void CalcHeight()
        {
            if (forcedMinHeight != 0 && forcedMaxHeight != 0)
                return;
            float h = style.CalcHeight(content, rect.width);
            minHeight = forcedMinHeight != 0 ? forcedMinHeight : h;
            maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : h;
        }
    }
}
