// Tests of the tween engine's pure parts and of the tween component over frames.
using System;
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    // The tween engine's pure parts as tables of cases, and the tween component driven over
    // frames by the native side (TweenEngineTests.cpp).
    public static class TweenEngineTests
    {
        static GameObject s_Mover;

        static TweenEngine Component()
        {
            GameObject holder = new GameObject("Easing");
            TweenEngine tween = (TweenEngine)holder.AddComponent("TweenEngine");
            return tween;
        }

        static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new CheckFailed(what + ": expected <" + expected.ToString("R") + "> but was <" + actual.ToString("R") + ">");
        }

        struct EaseCase
        {
            public EaseKind kind;
            public float start, end, value, expected, tolerance;
            public EaseCase(EaseKind kind, float start, float end, float value, float expected, float tolerance)
            {
                this.kind = kind; this.start = start; this.end = end; this.value = value; this.expected = expected; this.tolerance = tolerance;
            }
        }

        public static void EasingCurves()
        {
            const float exact = 0f;
            const float near = 1e-6f;
            EaseCase[] cases =
            {
                new EaseCase(EaseKind.QuadIn, 0f, 10f, 0.5f, 2.5f, exact),
                new EaseCase(EaseKind.QuadOut, 0f, 10f, 0.5f, 7.5f, exact),
                new EaseCase(EaseKind.QuadInOut, 0f, 10f, 0.25f, 1.25f, exact),
                new EaseCase(EaseKind.QuadInOut, 0f, 10f, 0.75f, 8.75f, exact),
                new EaseCase(EaseKind.CubicIn, 0f, 10f, 0.5f, 1.25f, exact),
                new EaseCase(EaseKind.CubicOut, 0f, 10f, 0.5f, 8.75f, exact),
                new EaseCase(EaseKind.CubicInOut, 0f, 10f, 0.5f, 5f, exact),
                new EaseCase(EaseKind.QuartIn, 0f, 16f, 0.5f, 1f, exact),
                new EaseCase(EaseKind.QuartOut, 0f, 16f, 0.5f, 15f, exact),
                new EaseCase(EaseKind.QuartInOut, 0f, 16f, 0.25f, 0.5f, exact),
                new EaseCase(EaseKind.QuintIn, 0f, 32f, 0.5f, 1f, exact),
                new EaseCase(EaseKind.QuintOut, 0f, 32f, 0.5f, 31f, exact),
                new EaseCase(EaseKind.QuintInOut, 0f, 32f, 0.75f, 31.5f, exact),
                new EaseCase(EaseKind.SineIn, 0f, 1f, 1f, 1f, near),
                new EaseCase(EaseKind.SineOut, 0f, 1f, 1f, 1f, near),
                new EaseCase(EaseKind.SineInOut, 0f, 1f, 0.5f, 0.5f, near),
                new EaseCase(EaseKind.ExpoIn, 0f, 1f, 0f, 0.0009765625f, exact),
                new EaseCase(EaseKind.ExpoOut, 0f, 1f, 1f, 0.9990234375f, exact),
                new EaseCase(EaseKind.ExpoInOut, 0f, 1f, 0.5f, 0.5f, exact),
                new EaseCase(EaseKind.CircIn, 0f, 1f, 1f, 1f, exact),
                new EaseCase(EaseKind.CircOut, 0f, 1f, 0f, 0f, exact),
                new EaseCase(EaseKind.CircInOut, 0f, 1f, 0.5f, 0.5f, exact),
                new EaseCase(EaseKind.Linear, 0f, 10f, 0.25f, 2.5f, exact),
                new EaseCase(EaseKind.Linear, 0f, 10f, 1.5f, 10f, exact),
                new EaseCase(EaseKind.Linear, 0f, 10f, -0.5f, 0f, exact),
                new EaseCase(EaseKind.Spring, 0f, 1f, 0.5f, 1.0510159f, near),
                new EaseCase(EaseKind.Spring, 0f, 1f, 2f, 1f, exact),
                new EaseCase(EaseKind.Spring, 0f, 1f, -1f, 0f, exact),
                new EaseCase(EaseKind.BounceOut, 0f, 1f, 0.2f, 0.3025f, near),
                new EaseCase(EaseKind.BounceOut, 0f, 1f, 1f, 1f, exact),
                new EaseCase(EaseKind.BounceIn, 0f, 1f, 0f, 0f, exact),
                new EaseCase(EaseKind.BounceInOut, 0f, 1f, 0.5f, 0.5f, exact),
                new EaseCase(EaseKind.BackIn, 0f, 1f, 0.5f, -0.0876975f, near),
                new EaseCase(EaseKind.BackOut, 0f, 1f, 1f, 1f, exact),
                new EaseCase(EaseKind.BackInOut, 0f, 1f, 0.5f, 0.5f, near),
                new EaseCase(EaseKind.ElasticIn, 0f, 1f, 0f, 0f, exact),
                new EaseCase(EaseKind.ElasticIn, 0f, 1f, 1f, 1f, exact),
                new EaseCase(EaseKind.ElasticOut, 0f, 1f, 0f, 0f, exact),
                new EaseCase(EaseKind.ElasticOut, 0f, 1f, 1f, 1f, exact),
                new EaseCase(EaseKind.ElasticInOut, 0f, 1f, 0f, 0f, exact),
                new EaseCase(EaseKind.ElasticInOut, 0f, 1f, 1f, 1f, exact),
                // No clamping outside 0..1 except Linear and Spring.
                new EaseCase(EaseKind.QuadIn, 0f, 1f, 2f, 4f, exact),
                new EaseCase(EaseKind.CubicIn, 0f, 1f, -1f, -1f, exact),
            };
            TweenEngine tween = Component();
            foreach (EaseCase c in cases)
            {
                tween.easeFunction = null;
                tween.easeKind = (int)c.kind;
                tween.SelectEaseFunction();
                Check.True(tween.easeFunction != null, c.kind + " has a function");
                Near(c.expected, tween.easeFunction(c.start, c.end, c.value), c.tolerance, c.kind + " (" + c.start + ", " + c.end + ", " + c.value + ")");
            }
            // Punch and values outside the curves leave the component without a function.
            foreach (int kind in new int[] { (int)EaseKind.Punch, 33, -1 })
            {
                tween.easeFunction = null;
                tween.easeKind = kind;
                tween.SelectEaseFunction();
                Check.True(tween.easeFunction == null, "no function for " + kind);
            }
            VeltaEngine.Object.DestroyImmediate(tween.gameObject);
        }

        public static void AngleAndPunch()
        {
            Check.Equal(360f, TweenEngine.EaseAngle(350f, 10f, 0.5f), "350 to 10");
            Check.Equal(0f, TweenEngine.EaseAngle(10f, 350f, 0.5f), "10 to 350");
            Check.Equal(30f, TweenEngine.EaseAngle(10f, 50f, 0.5f), "10 to 50");
            Check.Equal(0f, TweenEngine.Punch(1f, 0f), "punch at 0");
            Check.Equal(0f, TweenEngine.Punch(1f, 1f), "punch at 1");
            Near(Mathf.Pow(2f, -1f) * Mathf.Sin(0.1f * 6.28318548f / 0.3f), TweenEngine.Punch(1f, 0.1f), 1e-6f, "punch at 0.1");
        }

        public static void Defaults()
        {
            Check.Equal(1f, TweenDefaults.duration, "duration");
            Check.Equal(0f, TweenDefaults.startDelay, "start delay");
            Check.Equal(16, (int)TweenDefaults.easeKind, "ease kind");
            Check.Equal(1, (int)TweenDefaults.space, "space");
            Check.Equal(0.05f, TweenDefaults.stepTime, "step time");
            Check.Equal(999999, TweenDefaults.cameraFadeDepth, "fade depth");
            Check.Equal(0.05f, TweenDefaults.pathLookAhead, "look-ahead");
            Check.Equal(new Vector3(0f, 1f, 0f), TweenDefaults.upVector, "up");
            Check.Equal(15, TweenEngine.GenerateId().Length, "identifier length");
        }

        public static void BuildArgsPairsValues()
        {
            Hashtable table = TweenEngine.BuildArgs("duration", 2f, "easing", "Linear");
            Check.Equal(2, table.Count, "pairs");
            Check.Equal(2f, table["duration"], "duration");
            Check.Equal(0, TweenEngine.BuildArgs().Count, "empty");
            Check.Throws<ArgumentException>(() => TweenEngine.BuildArgs("x", 1f, "x", 2f), "repeated key");
        }

        // An odd count: one error (checked by the native side), no table.
        public static void BuildArgsOddCount()
        {
            Check.True(TweenEngine.BuildArgs("duration", 2f, "easing") == null, "null for three values");
        }

        public static void CleanArgsLowersKeysAndMakesFloats()
        {
            Hashtable table = new Hashtable();
            table.Add("Duration", 2);
            table.Add("StartDelay", 0.5);
            table.Add("easing", "QuadIn");
            Hashtable cleaned = TweenEngine.CleanArgs(table);
            Check.Equal(2f, cleaned["duration"], "duration as float");
            Check.Equal(0.5f, cleaned["startdelay"], "double as float");
            Check.Equal("QuadIn", cleaned["easing"], "string values unchanged");
            Check.Equal(2f, table["Duration"], "caller's table converted in place");
            Check.True(!cleaned.Contains("Duration"), "capitalised key gone");

            Hashtable twice = new Hashtable();
            twice.Add("Duration", 1f);
            twice.Add("duration", 2f);
            Check.Throws<ArgumentException>(() => TweenEngine.CleanArgs(twice), "case variants");
        }

        // Wakes a component on its own table and returns it (the table holds no kind: it runs nothing).
        static TweenEngine Woken(params object[] values)
        {
            GameObject holder = new GameObject("Woken");
            Hashtable table = TweenEngine.CleanArgs(TweenEngine.BuildArgs(values));
            TweenEngine.Launch(holder, table);
            TweenEngine tween = (TweenEngine)holder.GetComponent(typeof(TweenEngine));
            Check.True(tween != null, "component added");
            Check.True(tween.args == table, "own table taken");
            return tween;
        }

        static void Drop(TweenEngine tween)
        {
            tween.Dispose();
            VeltaEngine.Object.DestroyImmediate(tween.gameObject);
        }

        public static void RetrieveArgsReadsSettings()
        {
            TweenEngine plain = Woken();
            Check.Equal(1f, plain.duration, "default duration");
            Check.Equal(0f, plain.delay, "default delay");
            Check.Equal(16, plain.easeKind, "default easing");
            Check.Equal(0, plain.loopKind, "default repeat");
            Check.Equal(1, plain.space, "default space");
            Check.Equal(15, plain.tweenId.Length, "generated id");
            Drop(plain);

            TweenEngine lower = Woken("easing", "quadin", "repeat", "ALTERNATE", "duration", 3, "startdelay", 0.5, "label", "hop");
            Check.Equal((int)EaseKind.QuadIn, lower.easeKind, "lower-case name");
            Check.Equal((int)LoopKind.Alternate, lower.loopKind, "upper-case name");
            Check.Equal(3f, lower.duration, "duration");
            Check.Equal(0.5f, lower.delay, "delay");
            Check.Equal("hop", lower.label, "label");
            Drop(lower);

            TweenEngine upper = Woken("easing", "QUADIN", "coordspace", Space.World);
            Check.Equal((int)EaseKind.QuadIn, upper.easeKind, "upper-case ease name");
            Check.Equal(0, upper.space, "enumeration value");
            Drop(upper);
        }

        // Unknown names warn (checked by the native side) and fall back.
        public static void RetrieveArgsUnknownNames()
        {
            TweenEngine tween = Woken("easing", "Wobble", "repeat", "Sometimes");
            Check.Equal(16, tween.easeKind, "ease fallback");
            Check.Equal(0, tween.loopKind, "repeat fallback");
            Drop(tween);
        }

        public static void TwoLaunchesTakeTheirOwnTables()
        {
            GameObject holder = new GameObject("Twice");
            Hashtable first = TweenEngine.BuildArgs("label", "first");
            Hashtable second = TweenEngine.BuildArgs("label", "second");
            TweenEngine.Launch(holder, first);
            TweenEngine.Launch(holder, second);
            Component[] tweens = holder.GetComponents(typeof(TweenEngine));
            Check.Equal(2, tweens.Length, "two components");
            Check.Equal("first", ((TweenEngine)tweens[0]).label, "first table");
            Check.Equal("second", ((TweenEngine)tweens[1]).label, "second table");
            ((TweenEngine)tweens[0]).Dispose();
            ((TweenEngine)tweens[1]).Dispose();
            Check.Equal(0, TweenEngine.registry.Count, "registry emptied");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        // A straight move to (10, 0, 0), linear, over 0.1 s; the native side runs the frames.
        public static void LaunchMove()
        {
            s_Mover = new GameObject("Mover");
            Hashtable table = TweenEngine.CleanArgs(TweenEngine.BuildArgs("position", new Vector3(10f, 0f, 0f), "easing", "linear", "duration", 0.1));
            table["kind"] = "move";
            table["variant"] = "to";
            TweenEngine.Launch(s_Mover, table);
        }

        public static float MoverX() { return s_Mover.transform.position.x; }
        public static int MoverTweens() { return s_Mover.GetComponents(typeof(TweenEngine)).Length; }
        public static int RegistryCount() { return TweenEngine.registry.Count; }
        public static void DropMover() { VeltaEngine.Object.DestroyImmediate(s_Mover); s_Mover = null; }
    
        // Two launches queued on an inactive object: each component takes a table no other took.
        public static void TwoLaunchesOnAnInactiveObjectTakeDistinctTables()
        {
            GameObject holder = new GameObject("Sleeping");
            holder.active = false;
            TweenEngine.Launch(holder, TweenEngine.BuildArgs("label", "first"));
            TweenEngine.Launch(holder, TweenEngine.BuildArgs("label", "second"));
            holder.active = true;
            Component[] tweens = holder.GetComponents(typeof(TweenEngine));
            Check.Equal(2, tweens.Length, "two components");
            string first = ((TweenEngine)tweens[0]).label;
            string second = ((TweenEngine)tweens[1]).label;
            Check.True(first != null && second != null && first != second, "distinct tables: " + first + ", " + second);
            ((TweenEngine)tweens[0]).Dispose();
            ((TweenEngine)tweens[1]).Dispose();
            Check.Equal(0, TweenEngine.registry.Count, "none left in the registry");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        static Hashtable MoveTable(params object[] values)
        {
            Hashtable table = TweenEngine.CleanArgs(TweenEngine.BuildArgs(values));
            table["kind"] = "move";
            table["variant"] = "to";
            return table;
        }

        // A tween with messages to a recorder: begin, end, and a looping variant.
        public static void LaunchWithMessages(string repeat)
        {
            s_Mover = new GameObject("Mover");
            s_Mover.AddComponent(typeof(TweenRecorder));
            TweenRecorder.journal = "";
            TweenEngine.Launch(s_Mover, MoveTable("position", new Vector3(10f, 0f, 0f), "easing", "linear", "duration", 0.1,
                "repeat", repeat, "onbegin", "Began", "onend", "Ended", "onendarg", "done"));
        }

        public static string Messages() { string text = TweenRecorder.journal; TweenRecorder.journal = ""; return text; }

        // An identical second launch is dropped; one differing argument replaces the running one.
        public static void LaunchConflicting(bool differing)
        {
            s_Mover = new GameObject("Mover");
            TweenEngine.Launch(s_Mover, MoveTable("position", new Vector3(10f, 0f, 0f), "easing", "linear", "label", "running"));
        }

        public static void LaunchSecond(bool differing)
        {
            TweenEngine.Launch(s_Mover, MoveTable("position", new Vector3(differing ? 20f : 10f, 0f, 0f), "easing", "linear", "label", "running"));
        }

        public static int RunningMoverTweens()
        {
            int running = 0;
            foreach (Component component in s_Mover.GetComponents(typeof(TweenEngine)))
                if (((TweenEngine)component).isRunning)
                    running++;
            return running;
        }

        public static float RunningEndX()
        {
            foreach (Component component in s_Mover.GetComponents(typeof(TweenEngine)))
                if (((TweenEngine)component).isRunning)
                    return ((TweenEngine)component).vector3Targets[1].x;
            return float.NaN;
        }

        // A callback that is no string: an error, and the component goes.
        public static void LaunchBadCallback()
        {
            s_Mover = new GameObject("Mover");
            TweenEngine.Launch(s_Mover, MoveTable("position", new Vector3(1f, 0f, 0f), "onbegin", 5));
        }

        // A float value from 0 to 10 at pace 50 (0.2 s), reported through onstep.
        public static void LaunchFloatValue()
        {
            s_Mover = new GameObject("Mover");
            s_Mover.AddComponent(typeof(TweenRecorder));
            TweenRecorder.journal = "";
            Hashtable table = TweenEngine.CleanArgs(TweenEngine.BuildArgs("from", 0, "to", 10, "pace", 50, "easing", "linear", "onstep", "Stepped"));
            table["kind"] = "value";
            table["variant"] = "float";
            TweenEngine.Launch(s_Mover, table);
        }

        public static float MoverDuration()
        {
            return ((TweenEngine)s_Mover.GetComponent(typeof(TweenEngine))).duration;
        }

        static void SameVector(Vector3 expected, Vector3 actual, string what)
        {
            if (expected.x != actual.x || expected.y != actual.y || expected.z != actual.z)
                throw new CheckFailed(what + ": expected <" + expected + "> but was <" + actual + ">");
        }

        public static void Paths()
        {
            Vector3[] line = { new Vector3(0f, 0f, 0f), new Vector3(10f, 0f, 0f) };
            Vector3[] control = TweenEngine.PathControlPoints(line);
            Check.Equal(4, control.Length, "control point count");
            SameVector(new Vector3(-10f, 0f, 0f), control[0], "leading point");
            SameVector(new Vector3(0f, 0f, 0f), control[1], "first point");
            SameVector(new Vector3(10f, 0f, 0f), control[2], "last point");
            SameVector(new Vector3(20f, 0f, 0f), control[3], "trailing point");
            SameVector(new Vector3(5f, 0f, 0f), TweenEngine.Interpolate(control, 0.5f), "middle of the line");
            SameVector(new Vector3(10f, 0f, 0f), TweenEngine.Interpolate(control, 1f), "end of the line");
            Near(10f, TweenEngine.PathLength(line), 1e-4f, "line length");
            SameVector(new Vector3(5f, 0f, 0f), new TweenPathSpline(control).Interp(0.5f), "spline object");

            Vector3[] corner = { new Vector3(0f, 0f, 0f), new Vector3(10f, 0f, 0f), new Vector3(10f, 10f, 0f) };
            SameVector(new Vector3(10f, 0f, 0f), TweenEngine.PointOnPath(corner, 0.5f), "three points: the middle one");

            // A closed path wraps its extra points to the other end.
            Vector3[] loop = { new Vector3(0f, 0f, 0f), new Vector3(10f, 0f, 0f), new Vector3(10f, 10f, 0f), new Vector3(0f, 0f, 0f) };
            Vector3[] wrapped = TweenEngine.PathControlPoints(loop);
            SameVector(loop[2], wrapped[0], "leading point wraps");
            SameVector(loop[1], wrapped[wrapped.Length - 1], "trailing point wraps");
            SameVector(new Vector3(0f, 0f, 0f), loop[0], "caller's path unchanged");

            GameObject holder = new GameObject("OnPath");
            TweenEngine.PutOnPath(holder, line, 0.5f);
            SameVector(new Vector3(5f, 0f, 0f), holder.transform.position, "put on the path");
            VeltaEngine.Object.DestroyImmediate(holder);

            Check.Throws<ArgumentException>(() => TweenEngine.PathControlPoints(new Vector3[] { Vector3.zero }), "one point");
        }

        static Transform[] Markers(int count)
        {
            Transform[] markers = new Transform[count];
            for (int i = 0; i < count; i++)
            {
                markers[i] = new GameObject("Marker" + i).transform;
                markers[i].position = new Vector3(i * 3f, i, 0f);
            }
            return markers;
        }

        static void DropMarkers(Transform[] markers)
        {
            foreach (Transform marker in markers)
                VeltaEngine.Object.DestroyImmediate(marker.gameObject);
        }

        // Every gizmo form of the line and path drawing, which draw nothing in the player and
        // report nothing.
        public static void DrawGizmoForms()
        {
            Vector3[] points = { Vector3.zero, new Vector3(10f, 0f, 0f), new Vector3(10f, 10f, 0f) };
            Transform[] markers = Markers(3);
            TweenEngine.DrawLine(points);
            TweenEngine.DrawLine(points, Color.red);
            TweenEngine.DrawLine(markers);
            TweenEngine.DrawLine(markers, Color.red);
            TweenEngine.DrawLineGizmos(points);
            TweenEngine.DrawLineGizmos(points, Color.red);
            TweenEngine.DrawLineGizmos(markers);
            TweenEngine.DrawLineGizmos(markers, Color.red);
            TweenEngine.DrawPath(points);
            TweenEngine.DrawPath(points, Color.red);
            TweenEngine.DrawPath(markers);
            TweenEngine.DrawPath(markers, Color.red);
            TweenEngine.DrawPathGizmos(points);
            TweenEngine.DrawPathGizmos(points, Color.red);
            TweenEngine.DrawPathGizmos(markers);
            TweenEngine.DrawPathGizmos(markers, Color.red);
            TweenEngine.DrawLine(new Vector3[] { Vector3.one });
            DropMarkers(markers);
        }

        // The handle forms report once per segment: 2 + 1 + 0.
        public static void DrawLineHandles()
        {
            Transform[] markers = Markers(2);
            TweenEngine.DrawLineHandles(new Vector3[] { Vector3.zero, Vector3.one, Vector3.up });
            TweenEngine.DrawLineHandles(markers, Color.red);
            TweenEngine.DrawLineHandles(new Vector3[] { Vector3.one }, Color.red);
            DropMarkers(markers);
        }

        // The handle forms report once per step, 20 per path point: 40 + 60.
        public static void DrawPathHandles()
        {
            Transform[] markers = Markers(3);
            TweenEngine.DrawPathHandles(new Vector3[] { Vector3.zero, Vector3.one });
            TweenEngine.DrawPathHandles(markers, Color.red);
            DropMarkers(markers);
        }

        // A path of one point has no spline: reported, nothing drawn, nothing raised.
        public static void DrawPathOfOnePoint() { TweenEngine.DrawPath(new Vector3[] { Vector3.one }); }

        // A path move from the origin through (1, 0, 0) to (2, 0, 0), linear over 0.1 s.
        public static void LaunchPathMove(int pointCount)
        {
            s_Mover = new GameObject("Mover");
            Vector3[] points = pointCount == 1 ? new Vector3[] { Vector3.zero } : new Vector3[] { new Vector3(1f, 0f, 0f), new Vector3(2f, 0f, 0f) };
            TweenEngine.Launch(s_Mover, MoveTable("waypoints", points, "easing", "linear", "duration", 0.1));
        }

        public static void CheckPathControlPoints()
        {
            TweenEngine tween = (TweenEngine)s_Mover.GetComponent(typeof(TweenEngine));
            Vector3[] expected = { new Vector3(-1f, 0f, 0f), Vector3.zero, new Vector3(1f, 0f, 0f), new Vector3(2f, 0f, 0f), new Vector3(3f, 0f, 0f) };
            Check.Equal(expected.Length, tween.vector3Targets.Length, "control points");
            for (int i = 0; i < expected.Length; i++)
                SameVector(expected[i], tween.vector3Targets[i], "control point " + i);
        }

        public static void ClearRegistry() { TweenEngine.registry.Clear(); }
    }

    public class TweenRecorder : MonoBehaviour
    {
        public static string journal = "";
        void Began() { journal += "begin@" + transform.position.x + " "; }
        void Stepped(object value) { journal += value + " "; }
        void Ended(object argument) { journal += "end:" + argument + "@" + transform.position.x + "/" + TweenEngine.registry.Count + " "; }
    }
}
