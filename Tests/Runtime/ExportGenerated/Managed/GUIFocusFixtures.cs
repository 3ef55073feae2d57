// The keyboard focus fixtures and tests: named controls, tab order and listeners.
using System;
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // A state object that counts its focus notifications.
    public class FocusCounter : KeyboardFocusListener
    {
        public int gained, lost;
        public void OnKeyboardFocusGained() { gained++; }
        public void OnKeyboardFocusLost() { lost++; }
    }

    public class CounterBase {}
    public class DerivedCounter : CounterBase {}

    // A behaviour with three keyboard-focusable controls around a passive and a native one; it
    // keeps the three IDs of its last pass.
    public class GUIFocusFixtureBehaviour : MonoBehaviour
    {
        public static int[] ids = new int[3];

        void OnGUI()
        {
            ids[0] = GUIUtility.NextControlID(21, FocusKind.Keyboard, new Rect(0, 0, 10, 10));
            GUIUtility.NextControlID(22, FocusKind.Passive);
            ids[1] = GUIUtility.NextControlID(21, FocusKind.Keyboard, new Rect(0, 20, 10, 10));
            GUIUtility.NextControlID(23, FocusKind.Native);
            ids[2] = GUIUtility.NextControlID(21, FocusKind.Keyboard, new Rect(0, 40, 10, 10));
        }

        public static void Clear()
        {
            ids = new int[3];
            GUIUtility.keyboardControl = 0;
        }

        public static int[] IDs() { return (int[])ids.Clone(); }

        public static void Focus(int index) { GUIUtility.keyboardControl = index < 0 ? 0 : ids[index]; }

        public static int Focused() { return GUIUtility.keyboardControl; }
    }

    // Keyboard focus, Tab search, named controls and control states through the pass frame,
    // driven as the engine drives it.
    public static class GUIFocusTests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static void Begin(Event evt, object list, int instanceID)
        {
            GUIReflection.CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, instanceID, false, list);
            GUIReflection.CallStatic(typeof(GUIUtility), "BeginGUI");
        }

        static void Begin(EventType type, object list)
        {
            Event evt = new Event();
            evt.type = type;
            Begin(evt, list, 0);
        }

        static void End(object list) { GUIReflection.CallStatic(typeof(GUIUtility), "EndGUI", false, false, list); }

        // kinds: K keyboard-focusable, P passive, N native; returns the IDs of the focusable ones.
        static int[] Controls(string kinds)
        {
            List<int> focusable = new List<int>();
            foreach (char k in kinds)
            {
                FocusKind kind = k == 'K' ? FocusKind.Keyboard : k == 'P' ? FocusKind.Passive : FocusKind.Native;
                int id = GUIUtility.NextControlID(30 + (int)kind, kind);
                if (kind == FocusKind.Keyboard)
                    focusable.Add(id);
            }
            return focusable.ToArray();
        }

        // One Tab through the engine's bracket: the search, a key-down pass, no one uses it.
        static int Tab(object list, string kinds, int focusIndex, int direction)
        {
            Begin(EventType.Layout, list);
            int[] ids = Controls(kinds);
            End(list);
            GUIUtility.keyboardControl = focusIndex < 0 ? 0 : ids[focusIndex];
            GUIReflection.CallStatic(typeof(GUIUtility), "BeginTabControlSearch");
            Event tab = Event.CreateKeyEvent("tab");
            Begin(tab, list, 0);
            int[] again = Controls(kinds);
            End(list);
            for (int i = 0; i < ids.Length; i++)
                Check.Equal(ids[i], again[i], "the key-down pass keeps the IDs");
            GUIReflection.CallStatic(typeof(GUIUtility), "EndTabControlSearch", direction);
            int focused = GUIUtility.keyboardControl;
            return focused == 0 ? -1 : Array.IndexOf(ids, focused);
        }

        public static void TabMovesTheFocusAndWrapsAtTheEnds()
        {
            // kinds, focused index (-1 none), direction, expected index (-1: no control)
            object[][] cases = {
                new object[] { "KKK", 2, 1, 0 },      // forward from the last: the first
                new object[] { "KKK", 0, -1, 2 },     // backward from the first: the last
                new object[] { "K", 0, -1, -1 },      // a single one backward: none (0)
                new object[] { "K", 0, 1, 0 },
                new object[] { "KKK", 1, 1, 2 },
                new object[] { "KKK", 1, -1, 0 },
                new object[] { "KKK", -1, 1, 0 },     // nothing focused: forward to the first
                new object[] { "KKK", -1, -1, -1 },   // backward the search never passed the focus: none
                new object[] { "KPNKNK", 0, 1, 1 },   // passive and native controls take no focus
                new object[] { "KPNKNK", 2, -1, 1 },
                new object[] { "KKKK", 2, 1, 3 },
                new object[] { "KKKK", 3, -1, 2 },
            };
            try
            {
                foreach (object[] c in cases)
                {
                    object list = GUIReflection.MakeIDList();
                    int got = Tab(list, (string)c[0], (int)c[1], (int)c[2]);
                    Check.Equal((int)c[3], got, (string)c[0] + " focused " + c[1] + " direction " + c[2]);
                }
            }
            finally
            {
                GUIUtility.keyboardControl = 0;
            }
        }

        // Within one behaviour, Tab wraps round its own focusable controls; moving with hand-over
        // past the end asks the engine for the next behaviour instead.
        public static void TabWithinABehaviourWrapsRound()
        {
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Layout, list);
            int[] ids = Controls("KNK");
            End(list);
            try
            {
                GUIUtility.keyboardControl = ids[1];
                Begin(Event.CreateKeyEvent("tab"), list, 0);
                Controls("KNK");
                GUIReflection.CallStatic(typeof(GUIUtility), "HandleTabKey");
                Check.Equal(ids[0], GUIUtility.keyboardControl, "forward from the last wraps to the first");
                GUIReflection.CallStatic(typeof(GUIUtility), "MoveKeyboardFocus", ids[0], false, false);
                Check.Equal(ids[1], GUIUtility.keyboardControl, "backward from the first wraps to the last");
                GUIReflection.CallStatic(typeof(GUIUtility), "SetKeyboardDirection", 0);
                GUIReflection.CallStatic(typeof(GUIUtility), "MoveKeyboardFocusAndScroll", true);
                Check.Equal(ids[1], GUIUtility.keyboardControl, "handed over, the focus stays");
                Check.Equal(1, (int)GUIReflection.CallStatic(typeof(GUIUtility), "GetKeyboardDirection"), "the engine moves on forward");
                GUIReflection.CallStatic(typeof(GUIUtility), "MoveKeyboardFocus", ids[0], false, true);
                Check.Equal(-1, (int)GUIReflection.CallStatic(typeof(GUIUtility), "GetKeyboardDirection"), "and backward");
                End(list);
                // A Shift-Tab goes backward.
                Event back = Event.CreateKeyEvent("#tab");
                Begin(back, list, 0);
                Controls("KNK");
                GUIUtility.keyboardControl = ids[0];
                GUIReflection.CallStatic(typeof(GUIUtility), "HandleTabKey");
                Check.Equal(ids[1], GUIUtility.keyboardControl, "Shift-Tab from the first");
                End(list);
            }
            finally
            {
                GUIReflection.CallStatic(typeof(GUIUtility), "SetKeyboardDirection", 0);
                GUIUtility.keyboardControl = 0;
            }
        }

        // Setting the keyboard control tells the listening state objects of the old and the new
        // control; a state object that does not listen is left alone. The engine's own setter
        // tells nobody.
        public static void KeyboardFocusNotifiesTheStateObjects()
        {
            object list = GUIReflection.MakeIDList();
            Event evt = new Event();
            evt.type = EventType.Repaint;
            Begin(evt, list, 4242);
            try
            {
                int a = GUIUtility.NextControlID(40, FocusKind.Keyboard), b = GUIUtility.NextControlID(40, FocusKind.Keyboard);
                int c = GUIUtility.NextControlID(40, FocusKind.Keyboard);
                FocusCounter first = (FocusCounter)GUIUtility.GetControlState(typeof(FocusCounter), a);
                FocusCounter second = (FocusCounter)GUIUtility.GetControlState(typeof(FocusCounter), b);
                GUIUtility.GetControlState(typeof(CounterBase), c);
                GUIUtility.keyboardControl = a;
                Check.True(first.gained == 1 && first.lost == 0, "a gained");
                GUIUtility.keyboardControl = b;
                Check.True(first.gained == 1 && first.lost == 1, "a lost");
                Check.True(second.gained == 1 && second.lost == 0, "b gained");
                GUIUtility.keyboardControl = c;
                Check.Equal(1, second.lost, "b lost to a control whose state does not listen");
                GUIUtility.keyboardControl = a;
                Check.Equal(2, first.gained, "a again");
                GUIReflection.CallStatic(typeof(GUIUtility), "Internal_SetKeyboardControl", 0);
                Check.Equal(1, first.lost, "the engine's reset tells nobody");
                Check.Equal(0, GUIUtility.keyboardControl, "reset");
            }
            finally
            {
                End(list);
                GUIUtility.keyboardControl = 0;
            }
        }

        // The same class finds the same object; another class replaces it; a base class or an
        // interface finds what derives from it; an unrelated class finds nothing.
        public static void ControlStatesAreReplacedByAnotherClass()
        {
            int id = 900001;
            object a = GUIUtility.GetControlState(typeof(CounterBase), id);
            Check.True(a is CounterBase && a.GetType() == typeof(CounterBase), "made on demand");
            Check.True(a == GUIUtility.GetControlState(typeof(CounterBase), id), "the same object again");
            object b = GUIUtility.GetControlState(typeof(DerivedCounter), id);
            Check.True(b != a && b is DerivedCounter, "another class replaces it");
            Check.True(b == GUIUtility.FindControlState(typeof(CounterBase), id), "a base class finds the derived object");
            Check.True(b == GUIUtility.FindControlState(typeof(object), id), "so does object");
            Check.True(GUIUtility.FindControlState(typeof(FocusCounter), id) == null, "an unrelated class finds nothing");
            Check.True(GUIUtility.FindControlState(typeof(CounterBase), 900002) == null, "no state for another control");
            Check.True(b == GUIUtility.FindControlState(typeof(DerivedCounter), id), "finding replaces nothing");
        }

        // A named control can be focused by name; the focused control's name is empty, never null,
        // while it has none.
        public static void NamedControlsTakeTheFocusByName()
        {
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Repaint, list);
            try
            {
                Check.Equal("", GUI.GetNameOfFocusedControl(), "nothing focused");
                GUI.SetNextControlName("first");
                int first = GUIUtility.NextControlID(50, FocusKind.Keyboard);
                int unnamed = GUIUtility.NextControlID(50, FocusKind.Keyboard);
                GUI.SetNextControlName("second");
                int second = GUIUtility.NextControlID(50, FocusKind.Keyboard);
                GUI.FocusControl("second");
                Check.Equal(second, GUIUtility.keyboardControl, "focused by name");
                Check.Equal("second", GUI.GetNameOfFocusedControl(), "its name");
                GUI.FocusControl("first");
                Check.Equal(first, GUIUtility.keyboardControl, "the other one");
                GUI.FocusControl("nobody");
                Check.Equal(first, GUIUtility.keyboardControl, "an unknown name changes nothing");
                GUI.FocusControl(null);
                GUIUtility.keyboardControl = unnamed;
                Check.Equal("", GUI.GetNameOfFocusedControl(), "a control without a name");
                GUIUtility.keyboardControl = -5;
                Check.Equal("", GUI.GetNameOfFocusedControl(), "a negative control");
            }
            finally
            {
                End(list);
                GUIUtility.keyboardControl = 0;
            }
        }

        static void NearPoint(Vector3 expected, Vector3 actual, string what)
        {
            Check.True(Math.Abs(expected.x - actual.x) < 1e-3f && Math.Abs(expected.y - actual.y) < 1e-3f && Math.Abs(expected.z - actual.z) < 1e-3f,
                       what + ": " + expected + " expected, got " + actual);
        }

        // Rotating and scaling about a pivot keeps the pivot in place.
        public static void PivotHelpersTurnAndScaleAboutThePivot()
        {
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Repaint, list);
            try
            {
                GUIUtility.RotateGUIAroundPivot(90, new Vector2(10, 10));
                NearPoint(new Vector3(10, 10, 0), GUI.matrix.MultiplyPoint(new Vector3(10, 10, 0)), "the pivot stays");
                NearPoint(new Vector3(10, 20, 0), GUI.matrix.MultiplyPoint(new Vector3(20, 10, 0)), "a quarter turn");
                GUI.matrix = Matrix4x4.identity;
                GUIUtility.ScaleGUIAroundPivot(new Vector2(2, 3), new Vector2(10, 10));
                NearPoint(new Vector3(10, 10, 0), GUI.matrix.MultiplyPoint(new Vector3(10, 10, 0)), "the pivot stays");
                NearPoint(new Vector3(30, 40, 0), GUI.matrix.MultiplyPoint(new Vector3(20, 20, 0)), "scaled away from it");
                // The helpers compose with what is there.
                GUIUtility.ScaleGUIAroundPivot(new Vector2(0.5f, 1f / 3), new Vector2(10, 10));
                NearPoint(new Vector3(20, 20, 0), GUI.matrix.MultiplyPoint(new Vector3(20, 20, 0)), "undone");
                GUI.matrix = Matrix4x4.identity;
                Vector2 p = new Vector2(3, 4);
                Check.True(GUIUtility.ClipToScreenPoint(p) == p && GUIUtility.ScreenToClipPoint(p) == p, "the top clip moves no point");
                GUI.matrix = Matrix4x4.identity;
            }
            finally
            {
                End(list);
            }
        }

        public static void ScrollAndWindowDefaults()
        {
            Check.Equal(10f, (float)typeof(GUI).GetField("scrollStepSize", kStatic).GetValue(null), "scrollStepSize");
            Check.Equal(-1, (int)typeof(GUI).GetField("focusedWindow", kStatic).GetValue(null), "focusedWindow");
        }
    }
}
