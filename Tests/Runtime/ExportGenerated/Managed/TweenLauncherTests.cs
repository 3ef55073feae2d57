// Tests of the tween launchers, transform kinds and immediate steps.
using System;
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    // The launchers, the transform kinds and the immediate steps; the frames run on the native
    // side (TweenEngineTests.cpp), 0.02 s each.
    public static class TweenLauncherTests
    {
        static GameObject s_Mover;

        static TweenEngine Tween() { return (TweenEngine)s_Mover.GetComponent(typeof(TweenEngine)); }

        static void SameVector(Vector3 expected, Vector3 actual, string what)
        {
            if (expected.x != actual.x || expected.y != actual.y || expected.z != actual.z)
                throw new CheckFailed(what + ": expected <" + expected + "> but was <" + actual + ">");
        }

        static void Drop(GameObject holder)
        {
            foreach (Component component in holder.GetComponents(typeof(TweenEngine)))
                ((TweenEngine)component).Dispose();
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        struct LauncherCase
        {
            public string name, kind, variant;
            public Action<GameObject, Hashtable> launch;
            public int defaultEasing, givenEasing;
            public LauncherCase(string name, Action<GameObject, Hashtable> launch, string kind, string variant, int defaultEasing, int givenEasing)
            {
                this.name = name; this.launch = launch; this.kind = kind; this.variant = variant;
                this.defaultEasing = defaultEasing; this.givenEasing = givenEasing;
            }
        }

        // Every table form writes its kind and variant over the caller's; the value, colour and
        // audio launchers default to Linear, the punches always take the punch curve, and a
        // caller's easing stays everywhere else.
        public static void LaunchersWriteKindVariantAndEasing()
        {
            const int quadIn = (int)EaseKind.QuadIn;
            const int linear = (int)EaseKind.Linear;
            const int punch = (int)EaseKind.Punch;
            const int standard = (int)EaseKind.ExpoOut;
            LauncherCase[] cases =
            {
                new LauncherCase("ValueLaunch", TweenEngine.ValueLaunch, "value", "float", linear, quadIn),
                new LauncherCase("ColorTo", TweenEngine.ColorTo, "color", "to", linear, quadIn),
                new LauncherCase("FadeTo", TweenEngine.FadeTo, "color", "to", linear, quadIn),
                new LauncherCase("AudioTo", TweenEngine.AudioTo, "audio", "to", linear, quadIn),
                new LauncherCase("PlaySoundTween", TweenEngine.PlaySoundTween, "sound", "stale", standard, quadIn),
                new LauncherCase("LookTo", TweenEngine.LookTo, "look", "to", standard, quadIn),
                new LauncherCase("MoveTo", TweenEngine.MoveTo, "move", "to", standard, quadIn),
                new LauncherCase("MoveAdd", TweenEngine.MoveAdd, "move", "add", standard, quadIn),
                new LauncherCase("MoveBy", TweenEngine.MoveBy, "move", "by", standard, quadIn),
                new LauncherCase("ScaleTo", TweenEngine.ScaleTo, "scale", "to", standard, quadIn),
                new LauncherCase("ScaleAdd", TweenEngine.ScaleAdd, "scale", "add", standard, quadIn),
                new LauncherCase("ScaleBy", TweenEngine.ScaleBy, "scale", "by", standard, quadIn),
                new LauncherCase("RotateTo", TweenEngine.RotateTo, "rotate", "to", standard, quadIn),
                new LauncherCase("RotateAdd", TweenEngine.RotateAdd, "rotate", "add", standard, quadIn),
                new LauncherCase("RotateBy", TweenEngine.RotateBy, "rotate", "by", standard, quadIn),
                new LauncherCase("ShakePosition", TweenEngine.ShakePosition, "shake", "position", standard, quadIn),
                new LauncherCase("ShakeScale", TweenEngine.ShakeScale, "shake", "scale", standard, quadIn),
                new LauncherCase("ShakeRotation", TweenEngine.ShakeRotation, "shake", "rotation", standard, quadIn),
                new LauncherCase("PunchPosition", TweenEngine.PunchPosition, "punch", "position", punch, punch),
                new LauncherCase("PunchRotation", TweenEngine.PunchRotation, "punch", "rotation", punch, punch),
                new LauncherCase("PunchScale", TweenEngine.PunchScale, "punch", "scale", punch, punch),
            };
            foreach (LauncherCase c in cases)
            {
                foreach (bool given in new bool[] { false, true })
                {
                    GameObject holder = new GameObject(c.name);
                    Hashtable table = TweenEngine.BuildArgs("kind", "stale", "variant", "stale", "from", 0, "to", 1, "onstep", "Stepped");
                    if (given)
                        table["easing"] = "quadin";
                    int before = table.Count;
                    c.launch(holder, table);
                    Component[] tweens = holder.GetComponents(typeof(TweenEngine));
                    Check.Equal(1, tweens.Length, c.name + ": one tween");
                    TweenEngine tween = (TweenEngine)tweens[0];
                    Check.Equal(c.kind, tween.kind, c.name + ": kind");
                    Check.Equal(c.variant, tween.variant, c.name + ": variant");
                    Check.Equal(given ? c.givenEasing : c.defaultEasing, tween.easeKind, c.name + ": easing" + (given ? " given" : ""));
                    Check.Equal(before, table.Count, c.name + ": caller's table untouched");
                    Check.Equal("stale", table["kind"], c.name + ": caller's kind untouched");
                    Drop(holder);
                }
            }
            Check.Equal(0, TweenEngine.registry.Count, "registry emptied");
        }

        // A Transform under position stands for where that object is at launch.
        public static void MoveToExpandsATransform()
        {
            GameObject goal = new GameObject("Goal");
            goal.transform.position = new Vector3(1f, 2f, 3f);
            goal.transform.eulerAngles = new Vector3(0f, 90f, 0f);
            goal.transform.localScale = new Vector3(2f, 3f, 4f);
            Vector3 angles = goal.transform.eulerAngles;
            GameObject mover = new GameObject("Mover");
            Hashtable table = TweenEngine.BuildArgs("position", goal.transform, "duration", 1f);
            TweenEngine.MoveTo(mover, table);
            Check.Equal(2, table.Count, "caller's table keeps its entries only");
            Check.True(table["position"] == (object)goal.transform, "caller's position still the transform");
            Hashtable args = ((TweenEngine)mover.GetComponent(typeof(TweenEngine))).args;
            Check.Equal(new Vector3(1f, 2f, 3f), args["position"], "position");
            Check.Equal(angles, args["rotation"], "rotation");
            Check.Equal(new Vector3(2f, 3f, 4f), args["scale"], "scale");
            Check.Equal("move", args["kind"], "kind");
            Check.Equal("to", args["variant"], "variant");
            // Read once: moving the goal later changes nothing.
            goal.transform.position = new Vector3(9f, 9f, 9f);
            Check.Equal(new Vector3(1f, 2f, 3f), args["position"], "read at launch");
            Drop(mover);
            VeltaEngine.Object.DestroyImmediate(goal);
        }

        public static void ValueLaunchChecks()
        {
            GameObject holder = new GameObject("Value");
            TweenEngine.ValueLaunch(holder, TweenEngine.BuildArgs("from", 0, "to", 1, "onstep", "Stepped"));
            Check.Equal("float", ((TweenEngine)holder.GetComponent(typeof(TweenEngine))).variant, "integer from: float");
            Drop(holder);
            holder = new GameObject("Value");
            TweenEngine.ValueLaunch(holder, TweenEngine.BuildArgs("from", new Vector2(0f, 1f), "to", new Vector2(1f, 0f), "onstep", "Stepped"));
            Check.Equal("vector2", ((TweenEngine)holder.GetComponent(typeof(TweenEngine))).variant, "Vector2 from");
            Drop(holder);
        }

        // Checked by the native side: one error each, nothing launched.
        public static void ValueLaunchRefuses()
        {
            GameObject holder = new GameObject("Value");
            TweenEngine.ValueLaunch(holder, TweenEngine.BuildArgs("from", new Vector4(0f, 0f, 0f, 0f), "to", 1, "onstep", "Stepped"));
            TweenEngine.ValueLaunch(holder, TweenEngine.BuildArgs("from", 0, "to", 1));
            Check.Equal(0, holder.GetComponents(typeof(TweenEngine)).Length, "nothing launched");
            Check.Equal(0, TweenEngine.registry.Count, "nothing queued");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        public static void CameraFadeToWithoutAFade()
        {
            TweenEngine.CameraFadeTo(0.5f, 1.0f);
            Check.Equal(0, TweenEngine.registry.Count, "nothing queued");
        }

        public static void LaunchEmptyMoveLaunchesANullMove()
        {
            GameObject holder = new GameObject("Empty");
            TweenEngine.LaunchEmptyMove(holder);
            Component[] tweens = holder.GetComponents(typeof(TweenEngine));
            Check.Equal(1, tweens.Length, "one tween");
            TweenEngine tween = (TweenEngine)tweens[0];
            Check.Equal("move", tween.kind, "kind");
            Check.Equal("by", tween.variant, "variant");
            Check.Equal(Vector3.zero, tween.args["delta"], "delta");
            Check.Equal(0f, tween.duration, "duration");
            Drop(holder);
        }

        public static void ColorToLaunchesChildrenFirst()
        {
            GameObject parent = new GameObject("Parent");
            GameObject first = new GameObject("First");
            GameObject second = new GameObject("Second");
            first.transform.parent = parent.transform;
            second.transform.parent = parent.transform;
            TweenEngine.ColorTo(parent, TweenEngine.BuildArgs("color", Color.red, "onend", "Ended"));
            Check.Equal(3, TweenEngine.registry.Count, "three tweens");
            // The newest stands first: the parent, then the children in reverse launch order.
            Check.True((GameObject)((Hashtable)TweenEngine.registry[0])["object"] == parent, "parent last");
            Check.True(!((Hashtable)TweenEngine.registry[0]).Contains("childcopy"), "parent not marked");
            Check.True((GameObject)((Hashtable)TweenEngine.registry[2])["object"] == first, "first child first");
            Check.Equal(true, ((Hashtable)TweenEngine.registry[2])["childcopy"], "child marked");
            Check.Equal(true, ((Hashtable)TweenEngine.registry[1])["childcopy"], "second child marked");
            Drop(first);
            Drop(second);
            Drop(parent);
            Check.Equal(0, TweenEngine.registry.Count, "registry emptied");

            GameObject alone = new GameObject("Alone");
            GameObject child = new GameObject("Child");
            child.transform.parent = alone.transform;
            TweenEngine.ColorTo(alone, TweenEngine.BuildArgs("color", Color.red, "withchildren", false));
            Check.Equal(1, TweenEngine.registry.Count, "one tween without children");
            Drop(child);
            Drop(alone);
        }

        // Launches a tween on a fresh mover at the given start; the frames run natively.
        static void Start(Vector3 position, Vector3 angles, Vector3 scale)
        {
            s_Mover = new GameObject("Mover");
            s_Mover.transform.position = position;
            s_Mover.transform.eulerAngles = angles;
            s_Mover.transform.localScale = scale;
        }

        static Hashtable Linear(params object[] values)
        {
            Hashtable table = TweenEngine.BuildArgs(values);
            table["easing"] = "linear";
            table["duration"] = 0.1f;
            return table;
        }

        public static void LaunchMoveToValueForm()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.MoveTo(s_Mover, new Vector3(10f, 0f, -4f), 0.1f);
        }

        public static void LaunchRotateTo()
        {
            Start(Vector3.zero, new Vector3(0f, 350f, 0f), Vector3.one);
            TweenEngine.RotateTo(s_Mover, Linear("rotation", new Vector3(0f, 10f, 0f)));
        }

        public static void LaunchRotateToValueForm()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.RotateTo(s_Mover, new Vector3(0f, 270f, 0f), 0.1f);
        }

        // An object turned a quarter about y moves along its own forward axis (world x).
        public static void LaunchMoveBy(bool world)
        {
            Start(new Vector3(1f, 0f, 0f), new Vector3(0f, 90f, 0f), Vector3.one);
            Hashtable table = Linear("delta", new Vector3(0f, 0f, 5f));
            if (world)
                table["coordspace"] = Space.World;
            TweenEngine.MoveBy(s_Mover, table);
        }

        public static void LaunchMoveByValueForm()
        {
            Start(new Vector3(1f, 2f, 3f), Vector3.zero, Vector3.one);
            TweenEngine.MoveBy(s_Mover, new Vector3(1f, 1f, 1f), 0.1f);
        }

        // Elastic overshoots on its way; the last write is the end itself.
        public static void LaunchScaleTo()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            Hashtable table = Linear("scale", new Vector3(2f, 3f, 0.5f));
            table["easing"] = "elasticout";
            TweenEngine.ScaleTo(s_Mover, table);
        }

        public static void LaunchScaleToValueForm()
        {
            Start(Vector3.zero, Vector3.zero, new Vector3(1f, 3f, 1f));
            TweenEngine.ScaleTo(s_Mover, new Vector3(3f, 1f, 2f), 0.1f);
        }

        public static void LaunchScaleBy(string variant)
        {
            Start(Vector3.zero, Vector3.zero, new Vector3(1f, 3f, 1f));
            if (variant == "by")
                TweenEngine.ScaleBy(s_Mover, Linear("delta", new Vector3(2f, 2f, 2f)));
            else
                TweenEngine.ScaleAdd(s_Mover, Linear("y", 1));
        }

        public static void LaunchRotateBy(string variant, float y)
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            if (variant == "by")
                TweenEngine.RotateBy(s_Mover, Linear("y", y));
            else
                TweenEngine.RotateAdd(s_Mover, Linear("y", y));
        }

        public static void LaunchRotateByValueForm()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.RotateBy(s_Mover, new Vector3(0f, 0.25f, 0f), 0.1f);
        }

        public static void LaunchPace()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.MoveTo(s_Mover, TweenEngine.BuildArgs("position", new Vector3(10f, 0f, 0f), "pace", 2));
        }

        public static void LaunchShake()
        {
            Start(new Vector3(1f, 2f, 3f), Vector3.zero, Vector3.one);
            TweenEngine.ShakePosition(s_Mover, new Vector3(1f, 1f, 1f), 0.1f);
        }

        // A kinematic body: the tween runs in the fixed step, sets the transform back and hands
        // the move to the body.
        public static void LaunchOnABody(string kind)
        {
            PhysicsNative.Start();
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            s_Mover.AddComponent<BoxCollider>();
            Rigidbody body = s_Mover.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            if (kind == "move")
                TweenEngine.MoveTo(s_Mover, Linear("position", new Vector3(10f, 0f, 0f)));
            else
                TweenEngine.RotateTo(s_Mover, Linear("rotation", new Vector3(0f, 90f, 0f)));
        }

        // A kinematic body turned 40 degrees about y, stepped once toward (0, 0, 0).
        public static void RotateUpdateOnABody()
        {
            PhysicsNative.Start();
            Start(Vector3.zero, new Vector3(0f, 40f, 0f), Vector3.one);
            s_Mover.AddComponent<BoxCollider>();
            Rigidbody body = s_Mover.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            TweenEngine.RotateUpdate(s_Mover, TweenEngine.BuildArgs("duration", 1));
        }

        public static void StepPhysics() { PhysicsNative.Step(); }

        public static void DropBody()
        {
            Drop(s_Mover);
            s_Mover = null;
            PhysicsNative.Stop();
        }

        public static float X() { return s_Mover.transform.position.x; }
        public static float Y() { return s_Mover.transform.position.y; }
        public static float Z() { return s_Mover.transform.position.z; }
        public static float AngleY() { return s_Mover.transform.eulerAngles.y; }
        public static Vector3 Position() { return s_Mover.transform.position; }
        public static Vector3 Scale() { return s_Mover.transform.localScale; }
        public static Vector3 Angles() { return s_Mover.transform.eulerAngles; }
        public static Vector3 EndTarget() { return Tween().vector3Targets[1]; }
        public static Vector3 StartTarget() { return Tween().vector3Targets[0]; }
        public static float Duration() { return Tween().duration; }
        public static bool Physics() { return Tween().physics; }
        public static int Tweens() { return s_Mover.GetComponents(typeof(TweenEngine)).Length; }
        public static int RegistryCount() { return TweenEngine.registry.Count; }
        public static void DropMover()
        {
            if (s_Mover != null)
                Drop(s_Mover);
            s_Mover = null;
            TweenEngine.registry.Clear();
        }

        // The immediate steps.
        public static void MakeStill(Vector3 scale)
        {
            Start(Vector3.zero, Vector3.zero, scale);
        }

        public static void ScaleUpdateOnce(bool withDuration)
        {
            if (withDuration)
                TweenEngine.ScaleUpdate(s_Mover, new Vector3(2f, 0f, 1f), 1f);
            else
                TweenEngine.ScaleUpdate(s_Mover, TweenEngine.BuildArgs("scale", new Vector3(2f, 0f, 1f)));
        }

        public static void ScaleUpdateAxes()
        {
            TweenEngine.ScaleUpdate(s_Mover, TweenEngine.BuildArgs("y", 5, "duration", 1));
        }

        public static float DeltaTime() { return Time.deltaTime; }

        public static void RotateUpdateOnce(bool withRotation)
        {
            if (withRotation)
                TweenEngine.RotateUpdate(s_Mover, new Vector3(0f, 90f, 0f), 1f);
            else
                TweenEngine.RotateUpdate(s_Mover, TweenEngine.BuildArgs("duration", 1));
        }

        public static void TurnMover(float y) { s_Mover.transform.eulerAngles = new Vector3(0f, y, 0f); }

        public static void MoveUpdateOnce()
        {
            TweenEngine.MoveUpdate(s_Mover, TweenEngine.BuildArgs("position", new Vector3(0f, 0f, 10f), "duration", 1, "alignwithpath", true));
        }

        public static void LookUpdateOnlyY()
        {
            TweenEngine.LookUpdate(s_Mover, TweenEngine.BuildArgs("lookat", new Vector3(10f, 10f, 0f), "onlyaxis", "y", "duration", 1));
        }

        public static void LookUpdateWithoutTarget() { TweenEngine.LookUpdate(s_Mover, TweenEngine.BuildArgs("duration", 1)); }

        public static void FadeUpdateKeepsA()
        {
            GameObject holder = new GameObject("Fade");
            Hashtable table = TweenEngine.BuildArgs("opacity", 0.5f);
            TweenEngine.FadeUpdate(holder, table);
            Check.Equal(0.5f, table["a"], "a entry in the caller's table");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        public static void FadeUpdateWithoutOpacity()
        {
            GameObject holder = new GameObject("Fade");
            try
            {
                Check.Throws<NullReferenceException>(() => TweenEngine.FadeUpdate(holder, new Hashtable()), "empty a");
            }
            finally
            {
                VeltaEngine.Object.DestroyImmediate(holder);
            }
        }

        public static void WrongTypesFailWithInvalidCast()
        {
            GameObject holder = new GameObject("Wrong");
            holder.transform.localScale = Vector3.one;
            Check.Throws<InvalidCastException>(() => TweenEngine.ScaleUpdate(holder, TweenEngine.BuildArgs("x", Color.red)), "colour as an axis");
            Check.Equal(Vector3.one, holder.transform.localScale, "nothing written");
            Check.Throws<InvalidCastException>(() => TweenEngine.ColorTo(holder, TweenEngine.BuildArgs("withchildren", 1)), "number as withchildren");
            Check.Equal(0, TweenEngine.registry.Count, "nothing launched");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        public static float SmoothFloatAt(float current, float target, float speed) { return TweenEngine.SmoothFloat(current, target, speed); }

        // The control calls.
        public static void KindNameMatching()
        {
            GameObject holder = new GameObject("Matching");
            TweenEngine.MoveTo(holder, new Vector3(1f, 0f, 0f), 1f);
            string[] matching = { "move", "MOVE", "Move", "moveto", "MoveTo", "mov", "m" };
            string[] other = { "moveby", "scale", "movetox", "to" };
            foreach (string name in matching)
            {
                Check.Equal(1, TweenEngine.Count(holder, name), "matches " + name);
                Check.Equal(1, TweenEngine.Count(name), "registry matches " + name);
            }
            foreach (string name in other)
            {
                Check.Equal(0, TweenEngine.Count(holder, name), "does not match " + name);
                Check.Equal(0, TweenEngine.Count(name), "registry does not match " + name);
            }
            Check.Equal(1, TweenEngine.Count(holder), "one tween");
            TweenEngine.Stop(holder, "scale");
            Check.Equal(1, TweenEngine.Count(), "other kind not stopped");
            TweenEngine.StopByLabel("none");
            Check.Equal(1, TweenEngine.Count(), "other label not stopped");
            TweenEngine.Stop(holder, "MOVE");
            Check.Equal(0, TweenEngine.Count(), "stopped by kind");
            VeltaEngine.Object.DestroyImmediate(holder);
        }

        static GameObject[] s_Three;

        public static void LaunchOnThree()
        {
            s_Three = new GameObject[] { new GameObject("A"), new GameObject("B"), new GameObject("C") };
            foreach (GameObject holder in s_Three)
                TweenEngine.MoveTo(holder, new Vector3(1f, 0f, 0f), 1f);
            TweenEngine.ScaleTo(s_Three[0], new Vector3(2f, 2f, 2f), 1f);
            Check.Equal(4, TweenEngine.Count(), "four tweens");
            TweenEngine.Stop();
            Check.Equal(0, TweenEngine.Count(), "registry emptied at once");
        }

        public static int TweensOnThree()
        {
            int count = 0;
            foreach (GameObject holder in s_Three)
                count += TweenEngine.Count(holder);
            return count;
        }

        public static void DropThree()
        {
            foreach (GameObject holder in s_Three)
                VeltaEngine.Object.DestroyImmediate(holder);
            s_Three = null;
        }

        public static void StopWithChildren()
        {
            GameObject parent = new GameObject("Parent");
            GameObject child = new GameObject("Child");
            GameObject grandchild = new GameObject("Grandchild");
            child.transform.parent = parent.transform;
            grandchild.transform.parent = child.transform;
            foreach (GameObject holder in new GameObject[] { parent, child, grandchild })
                TweenEngine.MoveTo(holder, TweenEngine.BuildArgs("position", Vector3.one, "label", "slide"));
            TweenEngine.StopByLabel(parent, "slide");
            Check.Equal(2, TweenEngine.Count(), "the parent's only");
            TweenEngine.Stop(parent, "move", true);
            Check.Equal(0, TweenEngine.Count(), "and its children's, recursively");
            VeltaEngine.Object.DestroyImmediate(parent);
        }

        // A move with messages, a start delay and optionally a repetition.
        public static void LaunchDelayed(float delay, string repeat)
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            s_Mover.AddComponent(typeof(TweenRecorder));
            TweenRecorder.journal = "";
            Hashtable table = Linear("position", new Vector3(10f, 0f, 0f), "startdelay", delay, "onbegin", "Began");
            table["repeat"] = repeat;
            TweenEngine.MoveTo(s_Mover, table);
        }

        public static void PauseMover() { TweenEngine.Pause(s_Mover); }
        public static void ResumeMover() { TweenEngine.Resume(s_Mover); }
        public static void PauseAndResumeAll() { TweenEngine.Pause(); TweenEngine.Resume(); }
        public static float DelayLeft() { return Tween().delayLeft; }
        public static float Delay() { return Tween().delay; }
        public static bool Running() { return Tween().isRunning; }
        public static bool Paused() { return Tween().isPaused; }

        public static int Begins()
        {
            int count = 0;
            for (int at = TweenRecorder.journal.IndexOf("begin"); at >= 0; at = TweenRecorder.journal.IndexOf("begin", at + 1))
                count++;
            return count;
        }

        // The reverse launchers.
        public static void ScaleFromJumpsAndStoresTheOldScale()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.ScaleFrom(s_Mover, new Vector3(2f, 2f, 2f), 0.1f);
            SameVector(new Vector3(2f, 2f, 2f), s_Mover.transform.localScale, "at once");
            Hashtable args = Tween().args;
            Check.Equal(Vector3.one, args["scale"], "old scale stored");
            Check.Equal("scale", args["kind"], "kind");
            Check.Equal("to", args["variant"], "variant");
        }

        public static void MoveFromAxisJumps()
        {
            Start(new Vector3(1f, 2f, 3f), Vector3.zero, Vector3.one);
            TweenEngine.MoveFrom(s_Mover, TweenEngine.BuildArgs("x", 5, "duration", 0.1));
            SameVector(new Vector3(5f, 2f, 3f), s_Mover.transform.position, "at once");
            Check.Equal(new Vector3(1f, 2f, 3f), Tween().args["position"], "old position stored");
        }

        // A path [A, B] from P runs A, B, P; from B itself it stays [A, B].
        public static void MoveFromPath(bool atLastPoint)
        {
            Vector3 a = new Vector3(1f, 0f, 0f), b = new Vector3(2f, 0f, 0f), p = new Vector3(0f, 5f, 0f);
            Start(atLastPoint ? b : p, Vector3.zero, Vector3.one);
            Vector3[] points = { a, b };
            TweenEngine.MoveFrom(s_Mover, TweenEngine.BuildArgs("waypoints", points, "duration", 0.1, "easing", "linear"));
            SameVector(a, s_Mover.transform.position, "placed on the first point");
            Vector3[] stored = (Vector3[])Tween().args["waypoints"];
            Vector3[] expected = atLastPoint ? new Vector3[] { a, b } : new Vector3[] { a, b, p };
            Check.Equal(expected.Length, stored.Length, "points");
            for (int i = 0; i < expected.Length; i++)
                SameVector(expected[i], stored[i], "point " + i);
            Check.True(stored != points, "a copy of the caller's path");
        }

        public static void RotateFromJumps()
        {
            Start(Vector3.zero, new Vector3(0f, 30f, 0f), Vector3.one);
            TweenEngine.RotateFrom(s_Mover, new Vector3(0f, 90f, 0f), 0.1f);
            Check.True(Mathf.Abs(s_Mover.transform.eulerAngles.y - 90f) < 1e-3f, "at once: " + s_Mover.transform.eulerAngles);
            Vector3 old = (Vector3)Tween().args["rotation"];
            Check.True(Mathf.Abs(old.y - 30f) < 1e-3f, "old angles stored: " + old);
        }

        public static void LookFromOnlyY()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.LookFrom(s_Mover, TweenEngine.BuildArgs("lookat", new Vector3(10f, 10f, 0f), "onlyaxis", "y", "duration", 0.1));
            Vector3 angles = s_Mover.transform.eulerAngles;
            Check.True(Mathf.Abs(angles.y - 90f) < 1e-3f && Mathf.Abs(angles.x) < 1e-3f && Mathf.Abs(angles.z) < 1e-3f, "only y jumps: " + angles);
            Check.Equal("rotate", Tween().kind, "a rotation back");
            Check.Throws<NullReferenceException>(() => TweenEngine.LookFrom(s_Mover, TweenEngine.BuildArgs("duration", 1)), "no lookat");
            Check.Equal(1, TweenEngine.Count(s_Mover), "nothing more launched");
        }

        // Audio: a source on the mover, and a clip of the given seconds at 1000 Hz.
        static AudioClip s_Clip;

        public static void MakeSounding(bool withSource)
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            if (withSource)
            {
                AudioSource source = (AudioSource)s_Mover.AddComponent(typeof(AudioSource));
                source.volume = 0.8f;
                source.pitch = 1f;
            }
        }

        public static float Volume() { return s_Mover.audio.volume; }
        public static float Pitch() { return s_Mover.audio.pitch; }

        public static void LaunchAudioTo() { TweenEngine.AudioTo(s_Mover, 0.2f, 2f, 0.1f); }

        public static void LaunchAudioFrom()
        {
            TweenEngine.AudioFrom(s_Mover, TweenEngine.BuildArgs("volume", 0, "duration", 0.1));
            Check.Equal(0f, s_Mover.audio.volume, "silenced at once");
            Check.Equal(1f, s_Mover.audio.pitch, "pitch untouched");
            Check.Equal(0.8f, Tween().args["volume"], "old volume stored");
            Check.Equal((int)EaseKind.Linear, Tween().easeKind, "linear");
        }

        public static void AudioWithoutASource()
        {
            TweenEngine.AudioFrom(s_Mover, TweenEngine.BuildArgs("volume", 0));
            TweenEngine.AudioUpdate(s_Mover, 0.5f, 1f, 1f);
            Check.Equal(0, TweenEngine.Count(), "nothing launched");
            TweenEngine.AudioTo(s_Mover, 0.5f, 1f, 1f);
        }

        public static void AudioUpdateSteps() { TweenEngine.AudioUpdate(s_Mover, 0.2f, 1f, 1f); }

        public static void LaunchSound()
        {
            s_Clip = AudioClip.Create("two seconds", 2000, 1, 1000, false, false);
            Check.Equal(2f, s_Clip.length, "clip length");
            TweenEngine.PlaySoundTween(s_Mover, TweenEngine.BuildArgs("clip", s_Clip, "pitch", 2));
        }

        public static bool SourceAdded()
        {
            AudioSource source = s_Mover.audio;
            return source != null && source.clip == s_Clip;
        }

        public static void DropClip()
        {
            if (s_Clip != null)
                VeltaEngine.Object.DestroyImmediate(s_Clip);
            s_Clip = null;
        }

        // The colour kind's end colours: delta wins over opacity, both over the colour's alpha.
        public static void ColorEnds()
        {
            object[][] cases =
            {
                new object[] { new Color(1f, 0f, 0f, 0.5f), new object[] { "color", Color.red, "opacity", 0.5f } },
                new object[] { new Color(1f, 0f, 0f, 0.2f), new object[] { "color", Color.red, "opacity", 0.5f, "delta", 0.2f } },
                new object[] { new Color(0f, 0.5f, 0f, 0f), new object[] { "g", 0.5f } },
            };
            foreach (object[] c in cases)
            {
                GameObject holder = new GameObject("Coloured");
                TweenEngine.ColorTo(holder, TweenEngine.BuildArgs((object[])c[1]));
                TweenEngine tween = (TweenEngine)holder.GetComponent(typeof(TweenEngine));
                tween.SendMessage("TweenStart");
                Check.Equal(c[0], tween.colorTargets[0, 1], "end colour");
                Drop(holder);
            }
        }

        // The value variants report through onstep; the last report is the end exactly.
        public static void LaunchValue(string variant)
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            s_Mover.AddComponent(typeof(ValueRecorder));
            ValueRecorder.reports = 0;
            object from, to;
            if (variant == "vector2")
            {
                from = new Vector2(0f, 0f);
                to = new Vector2(10f, 20f);
            }
            else if (variant == "rect")
            {
                from = new Rect(0f, 0f, 0f, 0f);
                to = new Rect(10f, 20f, 30f, 40f);
            }
            else
            {
                from = new Color(0f, 0f, 0f, 0f);
                to = new Color(1f, 0.5f, 0.25f, 1f);
            }
            TweenEngine.ValueLaunch(s_Mover, TweenEngine.BuildArgs("from", from, "to", to, "onstep", "Stepped", "duration", 0.1));
            Check.Equal(variant, Tween().variant, "variant");
            s_To = to;
        }

        static object s_To;

        // Exactly the end, boxed as the variant's type, after the first report of the start.
        public static void CheckLastValue()
        {
            Check.True(ValueRecorder.reports > 2, "reported each step: " + ValueRecorder.reports);
            Check.Equal(s_To.GetType(), ValueRecorder.first.GetType(), "type");
            Check.True(s_To.Equals(ValueRecorder.last), "last report " + ValueRecorder.last + " is the end " + s_To);
        }

        public static void LaunchPunch(string variant)
        {
            Start(new Vector3(1f, 2f, 3f), Vector3.zero, Vector3.one);
            Vector3 amount = new Vector3(2f, -1f, 0f);
            if (variant == "position")
                TweenEngine.PunchPosition(s_Mover, amount, 0.1f);
            else if (variant == "scale")
                TweenEngine.PunchScale(s_Mover, amount, 0.1f);
            else
                TweenEngine.PunchRotation(s_Mover, new Vector3(0f, 30f, 0f), 0.1f);
        }

        public static void LaunchLook(bool onlyY)
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            Hashtable table = Linear("lookat", new Vector3(10f, 10f, 0f));
            if (onlyY)
                table["onlyaxis"] = "y";
            TweenEngine.LookTo(s_Mover, table);
        }

        public static void LaunchLookWithoutTarget()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.LookTo(s_Mover, TweenEngine.BuildArgs("duration", 0.1));
        }

        // A colour under delta, where the move needs a Vector3: the generator fails.
        public static void LaunchWrongType()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            TweenEngine.MoveBy(s_Mover, TweenEngine.BuildArgs("delta", Color.red, "duration", 0.1));
        }

        // Turned a quarter about y, moving along world z with or without facing its destination.
        public static void LaunchFacingMove(bool align)
        {
            Start(Vector3.zero, new Vector3(0f, 90f, 0f), Vector3.one);
            TweenEngine.MoveTo(s_Mover, Linear("position", new Vector3(0f, 0f, 10f), "alignwithpath", align));
        }

        // The camera fade.
        public static void CameraFadeObject()
        {
            GameObject fade = TweenEngine.CameraFadeAdd();
            Check.True(fade != null, "made");
            Check.Equal("TweenCameraFade", fade.name, "name");
            Check.Equal(new Vector3(0.5f, 0.5f, 999999f), fade.transform.position, "place");
            Check.True(TweenEngine.CameraFadeAdd() == null, "one at a time");
            TweenEngine.CameraFadeDepth(7);
            Check.Equal(new Vector3(0.5f, 0.5f, 7f), fade.transform.position, "depth");
            TweenEngine.CameraFadeTo(0.5f, 1f);
            Check.Equal(1, TweenEngine.Count(fade), "the fade tweens its colour");
            TweenEngine.Stop(fade);
            TweenEngine.CameraFadeDestroy();
            Check.True(TweenEngine.CameraFadeAdd() == null, "destroyed only with the frame");
        }

        // The colour holders: a GUI texture on the mover or on its child, a light.
        static GUITexture s_Overlay;
        static VeltaEngine.Light s_Light;
        public static Color OverlayColor() { return s_Overlay.color; }
        public static Color LightColor() { return s_Light.color; }

        public static void ColorFromRedClearOnWhite()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            s_Overlay = (GUITexture)s_Mover.AddComponent("GUITexture");
            s_Overlay.color = Color.white;
            TweenEngine.ColorFrom(s_Mover, Linear("color", Color.red, "opacity", 0f));
            Check.Equal(new Color(1f, 0f, 0f, 0f), s_Overlay.color, "at once");
        }

        public static void ColorUpdateOverAChild()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            GameObject child = new GameObject("Child");
            child.transform.parent = s_Mover.transform;
            s_Overlay = (GUITexture)child.AddComponent("GUITexture");
            s_Overlay.color = new Color(0f, 0f, 0f, 1f);
            TweenEngine.ColorUpdate(s_Mover, TweenEngine.BuildArgs("color", Color.white, "duration", 1f));
        }

        // A renderer with two materials beside a light: one row a material, the light untouched.
        const string kTint = "Shader \"Test/Tint\" { Properties { _Color (\"Colour\", Color) = (1, 1, 1, 1) } SubShader { Pass { Color [_Color] } } }";
        static Material[] s_Shared;

        public static void LaunchColorToOnTwoMaterialsBesideALight()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            MeshRenderer renderer = s_Mover.AddComponent<MeshRenderer>();
            s_Shared = new Material[] { new Material(kTint), new Material(kTint) };
            s_Shared[0].color = Color.red;
            s_Shared[1].color = Color.green;
            renderer.sharedMaterials = s_Shared;
            s_Light = s_Mover.AddComponent<VeltaEngine.Light>();
            s_Light.color = Color.black;
            TweenEngine.ColorTo(s_Mover, Linear("color", Color.blue));
        }

        public static int ColorRows() { return Tween().colorTargets.GetLength(0); }
        public static Color RowStart(int row) { return Tween().colorTargets[row, 0]; }
        public static Color MaterialColor(int slot) { return s_Mover.renderer.sharedMaterials[slot].color; }

        public static void DropTwoMaterials()
        {
            foreach (Material material in s_Mover.renderer.sharedMaterials)
                VeltaEngine.Object.DestroyImmediate(material);
            foreach (Material material in s_Shared)
                VeltaEngine.Object.DestroyImmediate(material);
        }

        public static void LaunchColorToOnALight()
        {
            Start(Vector3.zero, Vector3.zero, Vector3.one);
            s_Light = s_Mover.AddComponent<VeltaEngine.Light>();
            s_Light.color = Color.black;
            TweenEngine.ColorTo(s_Mover, Linear("color", Color.blue));
        }

        // A fade made with no arguments, then a second texture swapped in; the native side reads
        // what the GUI texture holds between the steps.
        static Texture2D s_FadeSecond;

        public static int CameraFadeWithNoArguments()
        {
            GameObject fade = TweenEngine.CameraFadeAdd();
            Check.Equal(new Color(0.5f, 0.5f, 0.5f, 0f), fade.guiTexture.color, "clear start colour");
            return fade.guiTexture.GetInstanceID();
        }

        public static int SwapCameraFade()
        {
            s_FadeSecond = TweenEngine.CameraTexture(Color.blue);
            TweenEngine.CameraFadeSwap(s_FadeSecond);
            return s_FadeSecond.GetInstanceID();
        }

        public static void DropCameraFade()
        {
            VeltaEngine.Object.DestroyImmediate(GameObject.Find("TweenCameraFade"));
            VeltaEngine.Object.DestroyImmediate(s_FadeSecond);
            // With no fade object the swap does nothing.
            TweenEngine.CameraFadeSwap(null);
        }

        public static void CameraFadeAfterTheFrame()
        {
            GameObject fade = TweenEngine.CameraFadeAdd();
            Check.True(fade != null, "a new one");
            VeltaEngine.Object.DestroyImmediate(fade);
        }

        public static void CameraTextureFillsTheScreen()
        {
            Texture2D texture = TweenEngine.CameraTexture(Color.black);
            Check.Equal(480, texture.width, "width");
            Check.Equal(320, texture.height, "height");
            VeltaEngine.Object.DestroyImmediate(texture);
        }

    }

    public class ValueRecorder : MonoBehaviour
    {
        public static int reports;
        public static object first, last;
        void Stepped(object value)
        {
            if (reports++ == 0)
                first = value;
            last = value;
        }
    }
}
