// The automatic-layout GUI: its options, its records and the layout controls.
using System;
using System.Collections;

namespace VeltaEngine
{
    // One sizing wish passed with a layout request. Kinds 0 to 5 carry a boxed float, 6, 7 and 13
    // a boxed Int32; 8 to 12 are reserved and change nothing.
    public sealed class GUILayoutOption
    {
        internal const int kFixedWidth = 0;
        internal const int kFixedHeight = 1;
        internal const int kMinWidth = 2;
        internal const int kMaxWidth = 3;
        internal const int kMinHeight = 4;
        internal const int kMaxHeight = 5;
        internal const int kStretchWidth = 6;
        internal const int kStretchHeight = 7;
        internal const int kSpacing = 13;

        private readonly int m_Kind;
        private readonly object m_Value;

        internal GUILayoutOption(int kind, object value)
        {
            m_Kind = kind;
            m_Value = value;
        }

        internal int kind { get { return m_Kind; } }
        internal object value { get { return m_Value; } }
    }

    // The layout state of one behaviour or window: the group receiving requests, the open groups
    // (the root at the bottom) and the roots of the in-game windows.
    internal sealed class LayoutRecord
    {
        internal LayoutGroup group = new LayoutGroup();
        internal Stack groupStack = new Stack();
        internal LayoutGroup windows = new LayoutGroup();

        internal LayoutRecord() { groupStack.Push(group); }
    }

    // The automatic-layout forms of the controls: each asks the layout for a rectangle and hands
    // it to the fixed-rectangle control.
    public static partial class GUILayout
    {
        public static void Label(string text, GUIStyle style, params GUILayoutOption[] options) { DoLabel(ControlContent.SharedText(text), style, options); }
        public static void Label(Texture image, GUIStyle style, params GUILayoutOption[] options) { DoLabel(ControlContent.SharedImage(image), style, options); }
        public static void Label(ControlContent content, GUIStyle style, params GUILayoutOption[] options) { DoLabel(content, style, options); }

        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options) { return DoButton(ControlContent.SharedText(text), style, options); }
        public static bool Button(Texture image, GUIStyle style, params GUILayoutOption[] options) { return DoButton(ControlContent.SharedImage(image), style, options); }
        public static bool Button(ControlContent content, GUIStyle style, params GUILayoutOption[] options) { return DoButton(content, style, options); }

        internal static void DoLabel(ControlContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        internal static bool DoButton(ControlContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static void BeginRow(params GUILayoutOption[] options) { BeginRow(ControlContent.none, GUIStyle.none, options); }

        // A row drawn with a style shows it as a box behind its children.
        public static void BeginRow(ControlContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            LayoutGroup group = GUILayoutUtility.BeginGroup(style, options, typeof(LayoutGroup));
            group.vertical = false;
            if (style != GUIStyle.none)
                GUI.Box(group.rect, content, style);
        }

        public static void EndRow() { GUILayoutUtility.EndGroup("GUILayout.EndRow"); }

        public static GUILayoutOption FixedWidth(float width) { return new GUILayoutOption(GUILayoutOption.kFixedWidth, width); }
        public static GUILayoutOption FixedHeight(float height) { return new GUILayoutOption(GUILayoutOption.kFixedHeight, height); }
    }

    // The bookkeeping of automatic layout: one tree per behaviour and per window, recorded during
    // the layout event, measured at its end and replayed in request order by the later events.
    public static partial class GUILayoutUtility
    {
        // Records are never removed: one per behaviour instance and window ID seen.
        static readonly Hashtable s_LayoutsByID = new Hashtable();
        static readonly Hashtable s_WindowLayoutsByID = new Hashtable();
        static readonly LayoutRecord s_Current = new LayoutRecord();
        static GUIStyle s_SpacerStyle;

        internal static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);

        internal static LayoutRecord current { get { return s_Current; } }

        // Items with this very style are spacers: they bring no spacing and no margins.
        internal static GUIStyle spacerStyle
        {
            get
            {
                if (s_SpacerStyle == null)
                {
                    s_SpacerStyle = new GUIStyle();
                    s_SpacerStyle.stretchWidth = false;
                }
                return s_SpacerStyle;
            }
        }

        internal static LayoutRecord SelectLayout(int id, bool isWindow)
        {
            Hashtable table = isWindow ? s_WindowLayoutsByID : s_LayoutsByID;
            LayoutRecord record = (LayoutRecord)table[id];
            if (record == null)
            {
                record = new LayoutRecord();
                table[id] = record;
            }
            CopyToCurrent(record);
            return record;
        }

        // A layout event starts a fresh tree; every other event replays the stored one, which
        // selecting the record made current.
        internal static void BeginPass(int instanceID)
        {
            LayoutRecord record = SelectLayout(instanceID, false);
            if (Event.current.type == EventType.Layout)
                StartTree(record, new LayoutGroup());
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutRecord record = SelectLayout(windowID, true);
            if (Event.current.type == EventType.Layout)
            {
                LayoutGroup root = new LayoutGroup();
                root.style = style;
                root.windowID = windowID;
                if (options != null)
                    root.ApplyOptions(options);
                StartTree(record, root);
            }
        }

        static void StartTree(LayoutRecord record, LayoutGroup root)
        {
            record.group = s_Current.group = root;
            s_Current.groupStack.Clear();
            s_Current.groupStack.Push(root);
            record.windows = s_Current.windows = new LayoutGroup();
        }

        static void CopyToCurrent(LayoutRecord record)
        {
            s_Current.group = record.group;
            s_Current.groupStack = record.groupStack;
            s_Current.windows = record.windows;
        }

        internal static void LayoutIfLayoutEvent()
        {
            if (Event.current.type == EventType.Layout)
                Layout();
        }

        // Widths first (a group before its children is placed, children before their group are
        // measured), then heights, so wrapped text knows its width when its height is asked.
        internal static void Layout()
        {
            LayoutGroup root = s_Current.group;
            if (root.windowID == -1)
            {
                root.CalcWidth();
                root.SetHorizontal(0, Math.Min(Screen.width, root.maxWidth));
                root.CalcHeight();
                root.SetVertical(0, Math.Min(Screen.height, root.maxHeight));
            }
            else
                LayoutOneGroup(root);
            LayoutWindows(s_Current.windows);
        }

        static void LayoutWindows(LayoutGroup windows)
        {
            foreach (LayoutItem child in windows.items)
                LayoutOneGroup((LayoutGroup)child);
            windows.ResetCursor();
        }

        static void LayoutOneGroup(LayoutGroup group)
        {
            float minWidth = group.minWidth, maxWidth = group.maxWidth;
            group.CalcWidth();
            group.SetHorizontal(group.rect.x, Mathf.Clamp(group.maxWidth, minWidth, maxWidth));
            float minHeight = group.minHeight, maxHeight = group.maxHeight;
            group.CalcHeight();
            group.SetVertical(group.rect.y, Mathf.Clamp(group.maxHeight, minHeight, maxHeight));
        }


        internal static LayoutGroup BeginGroup(GUIStyle style, GUILayoutOption[] options, Type groupType)
        {
            EventType type = Event.current.type;
            LayoutGroup group;
            if (type == EventType.Layout || type == EventType.Used)
            {
                if (groupType == null || !typeof(LayoutGroup).IsAssignableFrom(groupType))
                    throw new ArgumentException("A layout group's type must be LayoutGroup or derive from it.");
                group = (LayoutGroup)Activator.CreateInstance(groupType, true);
                group.style = style;
                if (options != null)
                    group.ApplyOptions(options);
                s_Current.group.Add(group);
            }
            else
            {
                group = s_Current.group.GetNext() as LayoutGroup;
                if (group == null)
                    throw new ArgumentException("GUI Error: a group was opened where a control was recorded in the layout event (event type " + type + "). Make sure the layout requests are the same in every event.");
                group.ResetCursor();
            }
            s_Current.groupStack.Push(group);
            s_Current.group = group;
            return group;
        }

        internal static void EndGroup(string callerName)
        {
            s_Current.groupStack.Pop();
            s_Current.group = (LayoutGroup)s_Current.groupStack.Peek();
        }

        // The layout event records the request and answers a placeholder; a used event answers
        // the placeholder without consuming anything; every other event replays the next item.
        public static Rect GetRect(ControlContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUIUtility.RequireInsideGUI();
            switch (Event.current.type)
            {
                case EventType.Layout:
                    if (style.isHeightDependantOnWidth)
                        s_Current.group.Add(new WrappedTextItem(style, content, options));
                    else
                    {
                        Vector2 size = style.CalcSize(content);
                        s_Current.group.Add(new LayoutItem(size.x, size.x, size.y, size.y, style, options));
                    }
                    return placeholderRect;
                case EventType.Used:
                    return placeholderRect;
                default:
                    return s_Current.group.GetNext().rect;
            }
        }
    }
}
