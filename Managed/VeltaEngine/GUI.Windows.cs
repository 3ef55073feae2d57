// The GUI's in-game windows: their list, dragging, and the window functions.
using System;
using System.Collections;
using System.Collections.Generic;

namespace VeltaEngine
{
    // The function that draws a window's contents, given the window's ID.
    public delegate void WindowFunction(int id);

    // Where a window drag began: the pointer's offset from the window's corner, and its rectangle.
    internal sealed class DragWindowState
    {
        public Vector2 dragStartPos;
        public Rect dragStartRect;
    }

    // One in-game window: what its last Window call said, and its layering.
    internal sealed class InGameWindow : IComparable
    {
        public GUIStyle style;
        public ControlContent title = new ControlContent();
        public WindowFunction func;
        // The skin of the pass at the Window call, the window's function draws in it again.
        public GUISkin skin;
        public Rect rect;
        // Lower is nearer the front.
        public int depth;
        public float opacity;
        public int id;
        // A Window call was made for it since the last layout event.
        public bool used;
        // rect was dragged, and is returned once instead of the caller's rectangle.
        public bool moved;
        public bool forceRect;
        public Color color, backgroundColor, contentColor;
        public Matrix4x4 matrix;
        public int hint;
        public bool enabled;

        // The drags of this window's DragWindow areas, by their control IDs. They live with the
        // window, apart from the per-control states, so that no other control's state can take
        // their place or be replaced by them.
        internal readonly Dictionary<int, DragWindowState> drags = new Dictionary<int, DragWindowState>();

        // The window whose function runs now.
        internal static InGameWindow current;

        public InGameWindow(int id)
        {
            this.id = id;
            hint = ("InGameWindow" + id).GetHashCode();
            depth = WindowList.current.windows.Count;
        }

        public int CompareTo(object other) { return depth - ((InGameWindow)other).depth; }

        // Runs the window's function inside the window's clip; whatever the function does, the
        // clip is popped and the window is no longer current afterwards.
        public void Do()
        {
            GUIUtility.NextControlID(hint, FocusKind.Passive);
            current = this;
            GUIClip.Push(rect);
            try
            {
                GUIStyle.showKeyboardFocus = GUI.focusedWindow == id;
                func(id);
            }
            finally
            {
                GUIStyle.showKeyboardFocus = true;
                GUIClip.Pop();
                current = null;
            }
        }

        public void LoadGUIState()
        {
            GUI.color = color;
            GUI.backgroundColor = backgroundColor;
            GUI.contentColor = contentColor;
            GUIClip.matrix = matrix;
            GUI.skin = skin;
            GUI.enabled = enabled;
        }

        internal DragWindowState DragState(int controlID)
        {
            DragWindowState state;
            if (!drags.TryGetValue(controlID, out state))
            {
                state = new DragWindowState();
                drags[controlID] = state;
            }
            return state;
        }
    }

    // The windows of one behaviour (or of the engine's own list), by ID.
    internal sealed class WindowList
    {
        public Hashtable windows = new Hashtable();

        // The list of the windows pass that runs now.
        internal static WindowList current = new WindowList();
        static Hashtable s_ListsByInstance;

        internal static WindowList ForInstance(int instanceID)
        {
            if (instanceID == 0)
            {
                if (GUI.inGameWindows == null)
                    GUI.inGameWindows = new WindowList();
                return GUI.inGameWindows;
            }
            if (s_ListsByInstance == null)
                s_ListsByInstance = new Hashtable();
            WindowList list = (WindowList)s_ListsByInstance[instanceID];
            if (list == null)
            {
                list = new WindowList();
                s_ListsByInstance[instanceID] = list;
            }
            return list;
        }

        public InGameWindow Get(int id)
        {
            InGameWindow window = (InGameWindow)windows[id];
            if (window == null)
                Debug.LogError("Unable to find a window with the ID " + id);
            return window;
        }
    }

    // The three fields of the current layout record, which running a window's function replaces.
    struct SavedLayoutFields
    {
        LayoutRecord m_Record;
        LayoutGroup m_Group, m_Windows;
        Stack m_GroupStack;

        internal static SavedLayoutFields Take()
        {
            SavedLayoutFields saved = new SavedLayoutFields();
            saved.m_Record = GUILayoutUtility.current;
            if (saved.m_Record != null)
            {
                saved.m_Group = saved.m_Record.group;
                saved.m_GroupStack = saved.m_Record.groupStack;
                saved.m_Windows = saved.m_Record.windows;
            }
            return saved;
        }

        internal void Restore()
        {
            if (m_Record == null)
                return;
            m_Record.group = m_Group;
            m_Record.groupStack = m_GroupStack;
            m_Record.windows = m_Windows;
        }
    }

    // In-game windows: floating, draggable, layered rectangles whose contents a script function
    // draws. The engine hands each event to the windows (BeginWindows) and has them laid out and
    // painted after the behaviour at their place among the GUI depths (DrawWindows).
    public static partial class GUI
    {
        // The ID of the focused window, -1 for none.
        internal static int focusedWindow = -1;
        internal static WindowList inGameWindows;
        // A window was made or brought to the front or the back: the next touch renumbers depths.
        internal static bool windowLayoutChanged;

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, ControlContent.SharedText(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, ControlContent.SharedImage(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, ControlContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, true);
        }

        // Registers the window for this pass; it is drawn later, with the other windows. A dragged
        // rectangle is returned once: the caller keeps it and passes it back from then on.
        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, ControlContent title, GUIStyle style, bool forceRectOnLayout)
        {
            GUIUtility.RequireInsideGUI();
            InGameWindow window = (InGameWindow)WindowList.current.windows[id];
            if (window == null)
            {
                window = new InGameWindow(id);
                WindowList.current.windows[id] = window;
                windowLayoutChanged = true;
            }
            if (!window.moved)
                window.rect = clientRect;
            window.moved = false;
            window.opacity = 1;
            window.style = style;
            window.title.text = title.text;
            window.title.image = title.image;
            window.title.tooltip = title.tooltip;
            window.func = func;
            window.used = true;
            window.enabled = enabled;
            window.color = color;
            window.backgroundColor = backgroundColor;
            window.contentColor = contentColor;
            window.matrix = GUIClip.matrix;
            window.skin = s_Skin;
            window.forceRect = forceRectOnLayout;
            return window.rect;
        }

        public static void DragWindow() { DragWindow(new Rect(0, 0, 10000, 10000)); }

        // Inside a window function: the part of the window under position (window coordinates)
        // drags the window.
        public static void DragWindow(Rect position)
        {
            GUIUtility.RequireInsideGUI();
            InGameWindow window = InGameWindow.current;
            if (window == null)
            {
                Debug.LogError("DragWindow can only be called inside a window function");
                return;
            }
            int id = GUIUtility.NextControlID(FocusKind.Passive);
            Event evt = Event.current;
            DragWindowState state = window.DragState(id);
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition) && GUIUtility.captureControl == 0)
                    {
                        GUIUtility.captureControl = id;
                        evt.Use();
                        Vector3 corner = window.matrix.MultiplyPoint(new Vector3(window.rect.x, window.rect.y, 0));
                        state.dragStartPos = GUIClip.GetAbsoluteMousePosition() - new Vector2(corner.x, corner.y);
                        state.dragStartRect = window.rect;
                    }
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.captureControl == id)
                    {
                        GUIUtility.captureControl = 0;
                        evt.Use();
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.captureControl == id)
                    {
                        Vector2 moved = GUIClip.GetAbsoluteMousePosition() - state.dragStartPos;
                        Vector3 corner = window.matrix.inverse.MultiplyPoint(new Vector3(moved.x, moved.y, 0));
                        window.rect = new Rect(corner.x, corner.y, state.dragStartRect.width, state.dragStartRect.height);
                        window.moved = true;
                        evt.Use();
                    }
                    break;
            }
        }

        public static void BringWindowToFront(int windowID)
        {
            GUIUtility.RequireInsideGUI();
            InGameWindow window = WindowList.current.Get(windowID);
            if (window == null)
                return;
            int front = 0;
            foreach (InGameWindow other in WindowList.current.windows.Values)
                if (other.depth < front)
                    front = other.depth;
            window.depth = front - 1;
            windowLayoutChanged = true;
        }

        public static void BringWindowToBack(int windowID)
        {
            GUIUtility.RequireInsideGUI();
            InGameWindow window = WindowList.current.Get(windowID);
            if (window == null)
                return;
            int back = 0;
            foreach (InGameWindow other in WindowList.current.windows.Values)
                if (other.depth > back)
                    back = other.depth;
            window.depth = back + 1;
            windowLayoutChanged = true;
        }

        public static void FocusWindow(int windowID)
        {
            GUIUtility.RequireInsideGUI();
            focusedWindow = windowID;
        }

        public static void UnfocusWindow()
        {
            GUIUtility.RequireInsideGUI();
            focusedWindow = -1;
        }

        // The current list's windows, front to back.
        internal static ArrayList GetSortedWindows()
        {
            ArrayList sorted = new ArrayList(WindowList.current.windows.Values);
            sorted.Sort();
            return sorted;
        }

        // The front window under the pointer; the GUI matrix is left at the last window's tried.
        internal static InGameWindow FindWindowUnderMouse()
        {
            Vector2 mouse = Event.current.mousePosition;
            foreach (InGameWindow window in GetSortedWindows())
            {
                GUIClip.matrix = window.matrix;
                if (window.rect.Contains(mouse))
                    return window;
            }
            return null;
        }

        // The engine's windows share of an event: at most one window gets it. A touch focuses the
        // front window under it and puts it in front of the others; a pointer captured by a
        // window's control keeps reaching that window through the focus.
        internal static void BeginWindows(int skinMode, IDList idList, int instanceID)
        {
            SavedLayoutFields savedLayout = SavedLayoutFields.Take();
            WindowList.current = WindowList.ForInstance(instanceID);
            Matrix4x4 savedMatrix = GUIClip.matrix;
            InGameWindow target = null;
            Event evt = Event.current;
            switch (evt.type)
            {
                case EventType.Layout:
                    foreach (InGameWindow window in WindowList.current.windows.Values)
                        window.used = false;
                    break;
                case EventType.MouseDown:
                {
                    target = FindWindowUnderMouse();
                    focusedWindow = target != null ? target.id : -1;
                    if (target != null)
                        target.depth = -1;
                    if (target != null || windowLayoutChanged)
                    {
                        int depth = 0;
                        foreach (InGameWindow window in GetSortedWindows())
                            window.depth = depth++;
                        windowLayoutChanged = false;
                    }
                    break;
                }
                case EventType.MouseUp:
                case EventType.MouseDrag:
                    target = GUIUtility.captureControl == 0 ? FindWindowUnderMouse() : (InGameWindow)WindowList.current.windows[focusedWindow];
                    break;
                case EventType.DragUpdated:
                case EventType.DragPerform:
                case (EventType)15:
                    target = FindWindowUnderMouse();
                    break;
                case EventType.Repaint:
                    // Painted by DrawWindows.
                    GUIClip.matrix = savedMatrix;
                    savedLayout.Restore();
                    return;
                default:
                    target = (InGameWindow)WindowList.current.windows[focusedWindow];
                    break;
            }
            if (target != null)
            {
                target.LoadGUIState();
                IDList saved = GUIUtility.currentIDList;
                bool layout = evt.type == EventType.Layout;
                GUIUtility.SelectIDList(idList, target.id, true, layout, true);
                try
                {
                    target.Do();
                }
                finally
                {
                    GUIUtility.SelectIDList(saved, 0, false, layout, false);
                }
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }
            GUIClip.matrix = savedMatrix;
            savedLayout.Restore();
        }

        internal static void EndWindows(IDList idList) { DrawWindows(idList); }

        // Layout: the windows called since the last layout event run, and the others are dropped.
        // Repaint: each window's background and contents, from the back to the front.
        internal static void DrawWindows(IDList idList)
        {
            SavedLayoutFields savedLayout = SavedLayoutFields.Take();
            ResetGlobals();
            Event evt = Event.current;
            IDList saved = GUIUtility.currentIDList;
            if (evt.type == EventType.Layout)
            {
                Hashtable kept = new Hashtable();
                try
                {
                    foreach (InGameWindow window in WindowList.current.windows.Values)
                    {
                        if (!window.used)
                            continue;
                        GUILayoutOption[] options = window.forceRect
                            ? new GUILayoutOption[] { GUILayout.FixedWidth(window.rect.width), GUILayout.FixedHeight(window.rect.height) }
                            : null;
                        GUILayoutUtility.BeginWindowLayout(window.id, window.style, options);
                        window.LoadGUIState();
                        GUIUtility.SelectIDList(idList, window.id, true, true, true);
                        window.Do();
                        GUILayoutUtility.Layout();
                        kept[window.id] = window;
                    }
                }
                finally
                {
                    GUIUtility.SelectIDList(saved, 0, false, true, false);
                }
                WindowList.current.windows = kept;
            }
            else if (evt.type == EventType.Repaint)
            {
                ArrayList sorted = GetSortedWindows();
                sorted.Reverse();
                try
                {
                    foreach (InGameWindow window in sorted)
                    {
                        window.LoadGUIState();
                        bool hover = window.rect.Contains(evt.mousePosition);
                        if (window.style != GUIStyle.none)
                            window.style.Draw(window.rect, window.title, hover, false, focusedWindow == window.id, false);
                        if (hover)
                            GUIUtility.mouseUsed = true;
                        GUIUtility.SelectIDList(idList, window.id, true, false, true);
                        window.Do();
                    }
                }
                finally
                {
                    GUIUtility.SelectIDList(saved, 0, false, false, false);
                }
            }
            savedLayout.Restore();
        }
    }
}
