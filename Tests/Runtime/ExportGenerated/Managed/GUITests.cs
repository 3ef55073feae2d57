// Binding tests of the GUI: control IDs, passes and their state.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class GUINative
    {
        // A fresh native control-ID list, owned by the test.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr NewIDList();
    }

    // The GUI's internal calls that scripts reach only through the engine's own classes, called
    // here by reflection so that each goes through its registration.
    public static class GUITests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static object CallStatic(Type type, string name, params object[] arguments)
        {
            MethodInfo method = type.GetMethod(name, kStatic);
            Check.True(method != null, "method " + name);
            return method.Invoke(null, arguments);
        }

        static Type IDListType { get { return typeof(GUIStyle).Assembly.GetType("VeltaEngine.IDList"); } }

        static int Next(IntPtr list, int hint) { return (int)CallStatic(IDListType, "CalculateNextFromHintList", list, hint); }

        // The same hints in the same order give the same IDs after a reset. A control inserted
        // among them gets fresh IDs from there on, which then hold from pass to pass as well.
        public static void ControlIDsSurviveFromPassToPass()
        {
            IntPtr list = GUINative.NewIDList();
            int a = Next(list, 7), b = Next(list, 7), c = Next(list, 9);
            Check.True(a > 0 && b > a && c > b, "fresh IDs grow");
            CallStatic(IDListType, "ResetIdx", list);
            Check.Equal(a, Next(list, 7), "first again");
            Check.Equal(b, Next(list, 7), "second again");
            Check.Equal(c, Next(list, 9), "third again");
            int[] inserted = new int[4];
            for (int pass = 0; pass < 2; pass++)
            {
                CallStatic(IDListType, "ResetIdx", list);
                int[] ids = { Next(list, 7), Next(list, 3), Next(list, 7), Next(list, 9) };
                Check.Equal(a, ids[0], "the control before the insertion");
                Check.True(ids[1] > c && ids[2] > ids[1] && ids[3] > ids[2], "fresh IDs from the insertion on");
                if (pass == 1)
                    for (int i = 0; i < 4; i++)
                        Check.Equal(inserted[i], ids[i], "the pass after the insertion repeats its IDs");
                inserted = ids;
            }
            // Skipping moves the position to a known ID; an unknown one leaves it.
            CallStatic(IDListType, "ResetIdx", list);
            CallStatic(IDListType, "Internal_SkipToControlID", list, c);
            Check.Equal(c, Next(list, 9), "skipped to the third");
            CallStatic(IDListType, "ResetIdx", list);
            Check.Equal(6, (int)CallStatic(IDListType, "Internal_SkipToControlID", list, 123456), "the pair count");
            Check.Equal(a, Next(list, 7), "an unknown ID leaves the position");
        }

        static void ExpectDestroyed(string name, object[] arguments, string message)
        {
            TargetInvocationException thrown = Check.Throws<TargetInvocationException>(() => CallStatic(IDListType, name, arguments), name);
            Check.True(thrown.InnerException is NullReferenceException, name + " raises a null reference");
            Check.Equal(message, thrown.InnerException.Message, name + " message");
        }

        public static void AListOfADestroyedBehaviourRaises()
        {
            ExpectDestroyed("ResetIdx", new object[] { IntPtr.Zero }, "ResetIDx accessing GUI state from destroyed monobehaviour");
            ExpectDestroyed("CalculateNextFromHintList", new object[] { IntPtr.Zero, 1 },
                            "CalculateNextFromHintList accessing GUI state from destroyed monobehaviour");
            ExpectDestroyed("Internal_SkipToControlID", new object[] { IntPtr.Zero, 1 },
                            "SkipToControlID accessing GUI state from destroyed monobehaviour");
        }

        public static void PlatformValues()
        {
            Check.Equal(true, typeof(GUI).GetProperty("usePageScrollbars", kStatic).GetValue(null, null), "usePageScrollbars");
            GUISettings settings = new GUISettings();
            Check.Equal(2f, settings.cursorFlashSpeed, "a speed of -1 is the platform's");
            Check.True(settings.cursorColor == new Color(1, 1, 1, 1) && settings.selectionColor == new Color(0.5f, 0.5f, 1, 1), "settings colours");
            Check.True(settings.doubleClickSelectsWord && settings.tripleClickSelectsLine, "click flags");
            GUIUtility.systemCopyBuffer = "copied";
            Check.Equal("copied", GUIUtility.systemCopyBuffer, "copy buffer");
        }

        // Outside a repaint the manager does not allow the flag to change.
        public static void MouseUsedOutsideARepaintStays()
        {
            CallStatic(typeof(GUIUtility), "SetMouseUsed", true);
            Check.Equal(false, CallStatic(typeof(GUIUtility), "GetMouseUsed"), "mouse used");
        }

        public static void ColoursDepthAndEnabledReachTheEngine()
        {
            GUI.color = new Color(1, 0.5f, 0.25f, 1);
            GUI.backgroundColor = new Color(0, 1, 0, 1);
            GUI.contentColor = new Color(0, 0, 1, 0.5f);
            GUI.enabled = false;
            GUI.depth = -3;
        }

        public static void RestoreGUIGlobals()
        {
            GUI.color = GUI.backgroundColor = GUI.contentColor = new Color(1, 1, 1, 1);
            GUI.enabled = true;
            GUI.depth = 1;
        }
    }
}

namespace BindingTests
{
    // The pass frame the engine runs around OnGUI, driven here as the engine drives it.
    public static class GUIPassTests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static object CallStatic(Type type, string name, params object[] arguments)
        {
            MethodInfo method = type.GetMethod(name, kStatic);
            Check.True(method != null, "method " + name);
            return method.Invoke(null, arguments);
        }

        static void Begin(EventType type, object list)
        {
            Event evt = new Event();
            evt.type = type;
            CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, false, list);
            CallStatic(typeof(GUIUtility), "BeginGUI");
        }

        static void End(object list) { CallStatic(typeof(GUIUtility), "EndGUI", false, false, list); }

        static int[] Controls(bool withLabel)
        {
            if (withLabel)
                GUIUtility.NextControlID(11, FocusKind.Passive);
            return new int[] { GUIUtility.NextControlID(5, FocusKind.Native), GUIUtility.NextControlID(5, FocusKind.Native) };
        }

        // Two controls asked for in the same order get the same IDs in the layout and the repaint
        // pass; a used event asks for none.
        public static void ControlsKeepTheirIDsAcrossPasses()
        {
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Layout, list);
            int[] layout = Controls(false);
            End(list);
            Begin(EventType.Repaint, list);
            int[] repaint = Controls(false);
            End(list);
            Check.True(layout[0] > 0 && layout[1] > layout[0], "two IDs");
            Check.Equal(layout[0], repaint[0], "first control");
            Check.Equal(layout[1], repaint[1], "second control");
            Begin(EventType.Used, list);
            Check.Equal(-1, GUIUtility.NextControlID(5, FocusKind.Native), "a used event");
            End(list);
            Check.True(Event.current == null, "no event after the pass");
        }

        public static void AControlOutsideOnGUIThrows()
        {
            Check.Throws<ArgumentException>(() => GUIUtility.NextControlID(5, FocusKind.Native), "outside the pass");
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Repaint, list);
            End(list);
            Check.Throws<ArgumentException>(() => GUIUtility.NextControlID(5, FocusKind.Native), "after the pass");
        }

        static bool EndFromException(Exception exception) { return (bool)CallStatic(typeof(GUIUtility), "EndGUIFromException", exception); }

        public static void OnlyExitGUIEndsAPassQuietly()
        {
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Repaint, list);
            Check.Equal(false, EndFromException(new InvalidOperationException("x")), "another exception");
            Check.Equal(false, EndFromException(null), "no exception");
            GUIUtility.NextControlID(5, FocusKind.Native);
            Check.Equal(true, EndFromException(new ExitGUIException()), "ExitGUI");
            Check.Throws<ArgumentException>(() => GUIUtility.NextControlID(5, FocusKind.Native), "the pass has ended");
            Begin(EventType.Repaint, list);
            Check.Equal(true, EndFromException(new TargetInvocationException(new ExitGUIException())), "ExitGUI inside another exception");
            Check.Throws<ExitGUIException>(() => GUIUtility.ExitGUI(), "ExitGUI throws");
        }

        // A disabled GUI hides everything but repaint, layout and used from the current event and
        // from every control; other events read their own type.
        public static void ADisabledGUIFiltersTheCurrentEvent()
        {
            Event evt = new Event();
            evt.type = EventType.MouseDown;
            Event other = new Event();
            other.type = EventType.KeyDown;
            Event.current = evt;
            try
            {
                GUI.enabled = false;
                Check.Equal(EventType.Ignore, evt.type, "mouse down while disabled");
                Check.Equal(EventType.MouseDown, evt.unfilteredType, "the raw type");
                Check.Equal(EventType.KeyDown, other.type, "an event that is not current");
                GUIUtility.captureControl = 7;
                Check.Equal(EventType.Ignore, evt.GetTypeForControl(7), "even the capturing control");
                foreach (EventType kept in new EventType[] { EventType.Repaint, EventType.Layout, EventType.Used })
                {
                    evt.type = kept;
                    Check.Equal(kept, evt.type, kept + " passes");
                    Check.Equal(kept, evt.GetTypeForControl(3), kept + " passes for any control");
                }
            }
            finally
            {
                GUI.enabled = true;
                GUIUtility.captureControl = 0;
                Event.current = null;
            }
        }
    }
}
