// The control-ID list of a GUI pass, named controls and focus listeners.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // A state object that wants to know when its control gains or loses the keyboard focus.
    public interface KeyboardFocusListener
    {
        void OnKeyboardFocusGained();
        void OnKeyboardFocusLost();
    }

    // A control named with GUI.SetNextControlName: where it lives, so focusing it by name can
    // bring its window and behaviour forward too.
    internal sealed class NamedControl
    {
        public int windowID;
        public int controlID;
        public int instanceID;

        public NamedControl(int controlID)
        {
            this.controlID = controlID;
            // The window being drawn, -1 outside windows.
            windowID = InGameWindow.current != null ? InGameWindow.current.id : -1;
            instanceID = GUIUtility.currentInstanceID;
        }

        public void Activate()
        {
            GUIUtility.keyboardControl = controlID;
            GUI.focusedWindow = windowID;
            GUIUtility.SetKeyboardScriptInstanceID(instanceID);
        }
    }

    // One behaviour's control IDs: the native list of (hint, ID) pairs behind the first instance
    // field, and the keyboard-focusable IDs of the last key-down pass. The state objects and the
    // named controls are shared by every behaviour.
    [StructLayout(LayoutKind.Sequential)]
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;
        internal List<int> focusList = new List<int>();

        internal static Hashtable controlStates = new Hashtable();
        internal static Dictionary<string, NamedControl> namedControls = new Dictionary<string, NamedControl>();
        internal static string nextControlName;

        public IDList() {}

        internal void Reset(bool clearFocusList)
        {
            if (focusList == null)
            {
                Debug.LogError("The GUI ID list has no focus list");
                return;
            }
            ResetIdx(m_Ptr);
            if (clearFocusList)
                focusList.Clear();
        }

        internal void SkipToControlID(int id) { Internal_SkipToControlID(m_Ptr, id); }

        internal int NextID(int hint, FocusKind kind) { return NextID(hint, kind, GUIUtility.noRect); }

        // A used event asks for no control; otherwise the ID this position kept from earlier passes.
        // Key-down passes collect the keyboard-focusable controls in their order, follow the Tab
        // search, and remember where each focusable control was.
        internal int NextID(int hint, FocusKind kind, Rect rect)
        {
            Event current = Event.current;
            if (current != null && current.type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (nextControlName != null)
            {
                namedControls[nextControlName] = new NamedControl(id);
                nextControlName = null;
            }
            if (current != null && current.type != EventType.Layout && current.unfilteredType == EventType.KeyDown && GUI.enabled)
            {
                if (GUIUtility.IsKeyboardFocusable(kind))
                {
                    focusList.Add(id);
                    GUIUtility.AdvanceTabSearch(id);
                    if (rect != GUIUtility.noRect)
                        GUIUtility.RememberFocusRect(id, rect);
                }
            }
            return id;
        }

        // The state object of that exact class for the control, made fresh when there is none
        // or one of another class.
        internal static object GetControlState(Type type, int id)
        {
            object state = controlStates[id];
            if (state != null && state.GetType() == type)
                return state;
            state = Activator.CreateInstance(type, true);
            controlStates[id] = state;
            return state;
        }

        // The control's state object when it is one of type (or derives from it), else null.
        internal static object FindControlState(Type type, int id)
        {
            object state = controlStates[id];
            return state != null && type.IsInstanceOfType(state) ? state : null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void ResetIdx(IntPtr list);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int CalculateNextFromHintList(IntPtr list, int hint);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_SkipToControlID(IntPtr list, int id);
    }
}
