// The GUI's machinery: control IDs and states, keyboard focus and tab search, the begin
// and end of a GUI pass.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // How a control takes part in keyboard focus.
    public enum FocusKind
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }

    // Where the Tab search stands in the controls of a key-down event.
    internal enum TabSearchState
    {
        NotStarted = 0,
        BeforeCurrent = 1,
        AtCurrent = 2,
        AfterCurrent = 3,
    }

    // Thrown to abandon the rest of a GUI pass; the pass ends quietly.
    public sealed class ExitGUIException : Exception
    {
        public ExitGUIException() {}
    }

    // The state of the immediate-mode GUI between control calls: the pass frame the engine runs
    // around each OnGUI, control IDs, and the mouse and keyboard controls.
    public partial class GUIUtility
    {
        internal static readonly Rect noRect = new Rect(0, 0, 1, 1);

        static int s_CaptureControl;
        static int s_KeyboardControl;
        internal static int s_SkinMode;
        internal static int s_InstanceID;
        static IDList s_PendingIDList;
        internal static bool s_UseGUILayout;
        static bool s_InsideGUI;
        static IDList s_CurrentIDList;

        // The last rectangle of each keyboard-focusable control, from key-down passes.
        static Dictionary<int, Rect> s_FocusRects = new Dictionary<int, Rect>();
        static TabSearchState s_TabSearchState = TabSearchState.BeforeCurrent;
        static int s_TabFirstID, s_TabPreviousID, s_TabNextID, s_TabLastID;

        // The scroll view around the control holding the keyboard, scrolled when Tab moves on.
        static ScrollViewState s_FocusedScrollView;

        // ---- The pass frame (the engine calls these by name)

        internal static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, bool useGUILayout, IDList idList)
        {
            Event.current = evt;
            s_SkinMode = skinMode;
            s_InstanceID = instanceID;
            s_UseGUILayout = useGUILayout;
            s_PendingIDList = idList;
        }

        internal static void BeginGUI()
        {
            s_InsideGUI = true;
            GUI.skin = null;
            GUI.ResetGlobals();
            GUI.mouseTooltip = "";
            GUI.ForgetOpenScrollViews();
            Event current = Event.current;
            GUIClip.Begin(current, (int)current.type);
            SelectIDList(s_PendingIDList, s_InstanceID, false, current.type == EventType.Layout, true);
            if (s_UseGUILayout)
                GUILayoutUtility.BeginPass(s_InstanceID);
            GUI.changed = false;
        }

        internal static void EndGUI(bool layoutPass, bool drawWindows, IDList idList)
        {
            try
            {
                s_CurrentIDList = idList;
                if (layoutPass)
                    GUILayoutUtility.LayoutIfLayoutEvent();
                if (drawWindows)
                    GUI.DrawWindows(GetInGameWindowsIDList());
                SelectIDList(idList, s_InstanceID, false, false, true);
                Event current = Event.current;
                GUIClip.End((int)current.type);
            }
            finally
            {
                LeaveGUI();
            }
        }

        // True when the pass ended through ExitGUI (the exception or one inside it); the engine
        // logs any other exception.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is ExitGUIException) && !(exception.InnerException is ExitGUIException))
                return false;
            // The pass ends as a finished one does, its event forgotten too: the engine reads the
            // event it made, and a later GUI call outside a pass must not see this one.
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                LeaveGUI();
            }
            return true;
        }

        static void LeaveGUI()
        {
            Event.current = null;
            Internal_ExitGUI();
            s_InsideGUI = false;
            s_CurrentIDList = null;
        }

        internal static void SelectIDList(IDList list, int instanceID, bool isWindow, bool clearFocusList, bool reset)
        {
            s_CurrentIDList = list;
            GUILayoutUtility.SelectLayout(instanceID, isWindow);
            if (reset && list != null)
                list.Reset(clearFocusList);
        }

        internal static void RequireInsideGUI()
        {
            if (!s_InsideGUI)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static void ExitGUI() { throw new ExitGUIException(); }

        // ---- Control IDs

        public static int NextControlID(FocusKind focus) { return NextControlID(0, focus); }

        public static int NextControlID(int hint, FocusKind focus)
        {
            RequireInsideGUI();
            return s_CurrentIDList.NextID(hint, focus);
        }

        public static int NextControlID(int hint, FocusKind focus, Rect position)
        {
            RequireInsideGUI();
            return s_CurrentIDList.NextID(hint, focus, position);
        }

        public static int NextControlID(ControlContent content, FocusKind focus) { return NextControlID(content.GetHashCode(), focus); }
        public static int NextControlID(FocusKind focus, Rect position) { return NextControlID(0, focus, position); }
        public static int NextControlID(ControlContent content, FocusKind focus, Rect position) { return NextControlID(content.GetHashCode(), focus, position); }

        internal static void SkipToControlID(int id)
        {
            if (s_CurrentIDList != null)
                s_CurrentIDList.SkipToControlID(id);
        }

        internal static bool IsKeyboardFocusable(FocusKind kind) { return kind != FocusKind.Native && kind != FocusKind.Passive; }

        // ---- Mouse and keyboard controls

        public static int captureControl { get { return s_CaptureControl; } set { s_CaptureControl = value; } }
        internal static bool HasCaptureControl() { return s_CaptureControl != 0; }

        // Setting it tells the state objects of the old and the new control (when they listen)
        // and makes the running behaviour the keyboard's owner.
        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set
            {
                KeyboardFocusListener lost = (KeyboardFocusListener)FindControlState(typeof(KeyboardFocusListener), s_KeyboardControl);
                if (lost != null)
                    lost.OnKeyboardFocusLost();
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_InstanceID);
                KeyboardFocusListener gained = (KeyboardFocusListener)FindControlState(typeof(KeyboardFocusListener), value);
                if (gained != null)
                    gained.OnKeyboardFocusGained();
            }
        }

        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        // The engine clears the focus with it when nobody takes a press; no notifications.
        internal static void Internal_SetKeyboardControl(int control) { s_KeyboardControl = control; }

        // ---- Tab navigation (the engine brackets a Tab key-down event with these)

        internal static void BeginTabControlSearch()
        {
            s_TabSearchState = TabSearchState.BeforeCurrent;
            s_TabFirstID = s_TabPreviousID = s_TabNextID = s_TabLastID = 0;
        }

        // Nobody took the Tab: forward goes to the control after the focused one, from the last to
        // the first; backward to the one before, from the first to the last.
        internal static void EndTabControlSearch(int direction)
        {
            if (s_TabSearchState == TabSearchState.NotStarted)
            {
                Debug.LogError("The Tab search ended without having begun; direction " + direction);
                return;
            }
            if (direction == 1)
            {
                if (s_TabSearchState == TabSearchState.BeforeCurrent || s_TabSearchState == TabSearchState.AtCurrent)
                    s_KeyboardControl = s_TabFirstID;
                else if (s_TabSearchState == TabSearchState.AfterCurrent)
                    s_KeyboardControl = s_TabNextID;
                else
                    Debug.Log("The Tab search is in no known state: " + s_TabSearchState);
            }
            else if (direction == -1)
            {
                if (s_TabSearchState == TabSearchState.BeforeCurrent)
                    s_KeyboardControl = s_TabLastID;
                else if (s_TabSearchState == TabSearchState.AtCurrent || s_TabSearchState == TabSearchState.AfterCurrent)
                    s_KeyboardControl = s_TabPreviousID != 0 ? s_TabPreviousID : s_TabLastID;
                else
                    Debug.Log("The Tab search is in no known state: " + s_TabSearchState);
            }
        }

        // A keyboard-focusable control of a key-down pass, in drawing order.
        internal static void AdvanceTabSearch(int id)
        {
            switch (s_TabSearchState)
            {
                case TabSearchState.BeforeCurrent:
                    if (s_TabFirstID == 0)
                        s_TabFirstID = id;
                    if (id == s_KeyboardControl)
                        s_TabSearchState = TabSearchState.AtCurrent;
                    else
                        s_TabPreviousID = id;
                    break;
                case TabSearchState.AtCurrent:
                    s_TabNextID = id;
                    s_TabSearchState = TabSearchState.AfterCurrent;
                    break;
                case TabSearchState.AfterCurrent:
                    s_TabLastID = id;
                    break;
            }
        }

        internal static void RememberFocusRect(int id, Rect rect)
        {
            if (id == s_KeyboardControl)
                s_FocusedScrollView = GUI.GetTopScrollView();
            s_FocusRects[id] = rect;
        }

        internal static void ClearFocusRects()
        {
            s_FocusRects.Clear();
            s_FocusedScrollView = null;
        }

        // The next or previous focusable control of this behaviour; past either end, with
        // handOver, the engine moves on to the next behaviour, else the focus wraps round.
        internal static void MoveKeyboardFocus(int current, bool forward, bool handOver)
        {
            List<int> list = s_CurrentIDList != null ? s_CurrentIDList.focusList : null;
            int n = list != null ? list.Count : 0;
            int i;
            if (current == -1)
                i = forward ? -1 : n;
            else
            {
                i = list != null ? list.IndexOf(current) : -1;
                if (i < 0)
                    i = n;
            }
            i += forward ? 1 : -1;
            if (i >= n)
            {
                if (handOver)
                    SetKeyboardDirection(1);
                else if (n >= 1)
                    keyboardControl = list[0];
            }
            else if (i < 0)
            {
                if (handOver)
                    SetKeyboardDirection(-1);
                else if (n >= 1)
                    keyboardControl = list[n - 1];
            }
            else
                keyboardControl = list[i];
        }

        internal static void MoveKeyboardFocusAndScroll(bool forward)
        {
            int old = s_KeyboardControl;
            MoveKeyboardFocus(old, forward, true);
            Rect rect;
            if (s_KeyboardControl != old && s_FocusedScrollView != null && s_FocusRects.TryGetValue(s_KeyboardControl, out rect))
                s_FocusedScrollView.ScrollTo(rect);
        }

        // Tab within the behaviour's own controls, wrapping round; Shift goes backward.
        internal static void HandleTabKey()
        {
            Event evt = Event.current;
            if (evt == null || evt.unfilteredType != EventType.KeyDown || evt.keyCode != KeyCode.Tab)
                return;
            if (s_CurrentIDList == null || !s_CurrentIDList.focusList.Contains(s_KeyboardControl))
                return;
            MoveKeyboardFocus(s_KeyboardControl, !evt.hasShift, false);
        }

        // ---- Named controls

        internal static void SetNameOfNextControl(string name) { IDList.nextControlName = name; }

        // The name of the focused control; empty, never null, when it has none.
        internal static string NameOfFocusedControl()
        {
            if (s_KeyboardControl < 0)
                return "";
            foreach (KeyValuePair<string, NamedControl> entry in IDList.namedControls)
                if (entry.Value.controlID == s_KeyboardControl)
                    return entry.Key;
            return "";
        }

        internal static void FocusNamedControl(string name)
        {
            NamedControl named;
            if (name != null && IDList.namedControls.TryGetValue(name, out named) && named.controlID != s_KeyboardControl)
                named.Activate();
        }

        // ---- Control states

        // The control's state object of exactly that class, made when missing (or replacing one
        // of another class).
        public static object GetControlState(Type type, int id) { return IDList.GetControlState(type, id); }

        // The control's state object when it is of that class or derives from it, else null.
        public static object FindControlState(Type type, int id) { return IDList.FindControlState(type, id); }

        // ---- Coordinates

        public static Vector2 ClipToScreenPoint(Vector2 clipPoint) { return GUIClip.Unclip(clipPoint); }
        public static Vector2 ScreenToClipPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        public static void RotateGUIAroundPivot(float angle, Vector2 pivotPoint)
        {
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.Euler(0, 0, angle), Vector3.one) *
                               Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.matrix = around * GUI.matrix;
        }

        public static void ScaleGUIAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                               Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one);
            GUI.matrix = around * GUI.matrix;
        }

        internal static int currentInstanceID { get { return s_InstanceID; } }

        // Whether the GUI marked the current mouse event as taken.
        internal static bool mouseUsed { get { return GetMouseUsed(); } set { SetMouseUsed(value); } }

        // ---- Engine state

        // The text behind copy and paste; the engine keeps it.
        public static extern string systemCopyBuffer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        internal static extern bool textFieldInput { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardScriptInstanceID(int instanceID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool CurrentScriptHasKeyboardFocus();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetKeyboardDirection();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetKeyboardDirection(int direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetHasKeyboardControl(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetMouseUsed(bool used);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool GetMouseUsed();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern IDList GetInGameWindowsIDList();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();
    }
}
