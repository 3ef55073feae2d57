// The GUI input event, its types and modifiers.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        FunctionKey = 64
    }

    // One GUI input event. The instance fields are the engine's input-event record in its order:
    // the engine fills them by copying a native event into a new object of this class.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        private EventType m_Type;
        private Vector2 m_MousePosition;
        private Vector2 m_Delta;
        private int m_Button;
        private EventModifiers m_Modifiers;
        private float m_Pressure;
        private int m_ClickCount;
        private char m_Character;
        private ushort m_KeyCode;
        private IntPtr m_CommandName;

        private static Event s_CurrentEvent;
        private static Dictionary<string, Event> s_KeyNames;

        public Event() {}

        public EventType unfilteredType { get { return m_Type; } }

        // The current event as the GUI sees it: a disabled GUI turns everything but repaint, layout
        // and used into ignore; a pointer outside the visible clip turns presses, releases and
        // drag-and-drop into ignore. Other events read their own type.
        public EventType type
        {
            get
            {
                if (this != s_CurrentEvent)
                    return m_Type;
                if (!GUI.enabled)
                    return m_Type == EventType.Repaint || m_Type == EventType.Layout || m_Type == EventType.Used ? m_Type : EventType.Ignore;
                if (GUIClip.enabled)
                    return m_Type;
                return m_Type == EventType.MouseDown || m_Type == EventType.MouseUp || m_Type == EventType.DragUpdated || m_Type == EventType.DragPerform
                           ? EventType.Ignore
                           : m_Type;
            }
            set { m_Type = value; }
        }

        // The type one control sees: while a control holds the pointer, pointer events reach only
        // it (and key events it or the keyboard control) unless the pointer is inside the clip.
        public EventType GetTypeForControl(int controlID)
        {
            int capture = GUIUtility.captureControl;
            if (capture == 0)
                return type;
            int raw = (int)m_Type;
            if (raw <= 3)
            {
                if (!GUI.enabled)
                    return EventType.Ignore;
                return GUIClip.enabled || capture == controlID ? m_Type : EventType.Ignore;
            }
            if (raw <= 6)
            {
                if (!GUI.enabled)
                    return EventType.Ignore;
                return GUIClip.enabled || capture == controlID || GUIUtility.keyboardControl == controlID ? m_Type : EventType.Ignore;
            }
            return m_Type;
        }

        public Vector2 mousePosition { get { return m_MousePosition; } }
        public Vector2 delta { get { return m_Delta; } }

        public EventModifiers modifiers
        {
            get { return m_Modifiers; }
            set { m_Modifiers = value; }
        }

        public char character
        {
            get { return m_Character; }
            set { m_Character = value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)m_KeyCode; }
            set { m_KeyCode = (ushort)value; }
        }

        public bool hasShift { get { return (m_Modifiers & EventModifiers.Shift) != 0; } }

        public static Event current
        {
            get { return s_CurrentEvent; }
            set { s_CurrentEvent = value; }
        }

        public void Use() { m_Type = EventType.Used; }

        public bool isKeyEvent
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouseEvent
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        // A key-down event from a description: modifier prefixes '#' shift, '^' control, '&' alt,
        // '%' command, then a key name of the table, one character, or a KeyCode member's name.
        public static Event CreateKeyEvent(string key)
        {
            Event evt = new Event();
            evt.m_Type = EventType.KeyDown;
            if (key == null || key.Length == 0)
                return evt;
            int start = 0;
            bool prefix = true;
            while (prefix && start < key.Length)
            {
                switch (key[start])
                {
                    case '#': evt.m_Modifiers |= EventModifiers.Shift; start++; break;
                    case '^': evt.m_Modifiers |= EventModifiers.Control; start++; break;
                    case '&': evt.m_Modifiers |= EventModifiers.Alt; start++; break;
                    case '%': evt.m_Modifiers |= EventModifiers.Command; start++; break;
                    default: prefix = false; break;
                }
            }
            string rest = key.Substring(start);
            Event row;
            if (KeyNames().TryGetValue(rest.ToLowerInvariant(), out row))
            {
                evt.m_Character = row.m_Character;
                evt.m_KeyCode = row.m_KeyCode;
                evt.m_Modifiers |= row.m_Modifiers;
                return evt;
            }
            if (rest.Length == 1)
            {
                evt.m_Character = rest[0];
                evt.m_KeyCode = (ushort)rest[0];
                if (evt.m_Modifiers != EventModifiers.None)
                    evt.m_Character = '\0';
                return evt;
            }
            evt.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), rest, true);
            return evt;
        }

        private static Dictionary<string, Event> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            Dictionary<string, Event> table = new Dictionary<string, Event>(49);
            for (int i = 0; i <= 9; ++i)
                AddKey(table, "[" + i + "]", KeyCode.Keypad0 + i, (char)('0' + i), false);
            AddKey(table, "[.]", KeyCode.KeypadPeriod, '.', false);
            AddKey(table, "[/]", KeyCode.KeypadDivide, '/', false);
            AddKey(table, "[-]", KeyCode.KeypadMinus, '-', false);
            AddKey(table, "[+]", KeyCode.KeypadPlus, '+', false);
            AddKey(table, "[=]", KeyCode.KeypadEquals, '=', false);
            AddKey(table, "[equals]", KeyCode.KeypadEquals, '=', false);
            AddKey(table, "[enter]", KeyCode.KeypadEnter, '\n', false);
            AddKey(table, "up", KeyCode.UpArrow, '\0', true);
            AddKey(table, "down", KeyCode.DownArrow, '\0', true);
            AddKey(table, "left", KeyCode.LeftArrow, '\0', true);
            AddKey(table, "right", KeyCode.RightArrow, '\0', true);
            AddKey(table, "insert", KeyCode.Insert, '\0', true);
            AddKey(table, "home", KeyCode.Home, '\0', true);
            AddKey(table, "end", KeyCode.End, '\0', true);
            AddKey(table, "pgdown", KeyCode.PageDown, '\0', true);
            AddKey(table, "page up", KeyCode.PageUp, '\0', true);
            AddKey(table, "pgup", KeyCode.PageUp, '\0', true);
            AddKey(table, "page down", KeyCode.PageDown, '\0', true);
            AddKey(table, "backspace", KeyCode.Backspace, '\0', true);
            AddKey(table, "delete", KeyCode.Delete, '\0', true);
            AddKey(table, "tab", KeyCode.Tab, '\0', false);
            for (int i = 1; i <= 15; ++i)
                AddKey(table, "f" + i, KeyCode.F1 + (i - 1), '\0', true);
            AddKey(table, "escape", KeyCode.Escape, '\0', false);
            AddKey(table, "return", KeyCode.Return, '\n', false);
            AddKey(table, "space", KeyCode.Space, ' ', false);
            s_KeyNames = table;
            return table;
        }

        private static void AddKey(Dictionary<string, Event> table, string name, KeyCode code, char character, bool functionKey)
        {
            Event row = new Event();
            row.m_KeyCode = (ushort)code;
            row.m_Character = character;
            if (functionKey)
                row.m_Modifiers = EventModifiers.FunctionKey;
            table[name] = row;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKeyEvent)
                hash = (int)m_KeyCode;
            if (isMouseEvent)
                hash = m_MousePosition.GetHashCode();
            return hash * 37 | (int)m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (object.ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKeyEvent)
                return m_KeyCode == other.m_KeyCode;
            if (isMouseEvent)
                return m_MousePosition.Equals(other.m_MousePosition);
            return false;
        }

        public override string ToString()
        {
            if (isKeyEvent)
            {
                if (m_Character == '\0')
                    return String.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, m_Modifiers, keyCode);
                return String.Format("Event:" + type + "   Character:" + (int)m_Character + "   Modifiers:" + m_Modifiers + "   KeyCode:" + keyCode);
            }
            if (isMouseEvent)
                return String.Format("Event: {0}   Position: {1} Modifiers: {2}", type, m_MousePosition, m_Modifiers);
            return "" + type;
        }
    }
}
