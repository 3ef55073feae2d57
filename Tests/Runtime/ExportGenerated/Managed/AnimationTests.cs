// Binding tests of Animation, its states and clips, and the events they fire.
using System;
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    // Receives the events of the state tests: each handler records the event's text and may act
    // on the state "Clip" of its own animation component.
    public class StateEventReceiver : MonoBehaviour
    {
        public static GameObject s_Other;

        void Hit(string data) { Journal.Add(data); }
        void Rewind(string data)
        {
            Journal.Add(data);
            animation["Clip"].time = 0.6f;
        }
        void Hold(string data)
        {
            Journal.Add(data);
            animation["Clip"].speed = 0;
        }
        void Reverse(string data)
        {
            Journal.Add(data);
            animation["Clip"].speed = -1;
        }
        void KillClip(string data)
        {
            Journal.Add(data);
            VeltaEngine.Object.DestroyImmediate(animation["Clip"].clip);
        }
        void KillAnimation(string data)
        {
            Journal.Add(data);
            VeltaEngine.Object.DestroyImmediate(animation);
        }
        void KillGameObject(string data)
        {
            Journal.Add(data);
            VeltaEngine.Object.DestroyImmediate(gameObject);
        }
        void DisableOther(string data)
        {
            Journal.Add(data);
            s_Other.animation.enabled = false;
        }
    }

    public static class AnimationTests
    {
        public static void StatesAreFoundAndKeepTheirWrapper(Animation animation)
        {
            Check.Equal(false, animation.isPlaying, "no states yet");
            Check.Equal(2, animation.GetStateCount(), "states built by the count");
            AnimationState walk = animation["Walk"];
            Check.True(walk != null, "Walk found");
            Check.True(object.ReferenceEquals(walk, animation.GetState("Walk")), "the same wrapper twice");
            Check.True(animation["Nothing"] == null, "unknown name");
            Check.Equal("Walk", walk.name, "name");
            Check.Equal(3.0f, walk.length, "length is the stop time");
            walk.normalizedTime = 0.5f;
            Check.Equal(1.5f, walk.time, "normalized 0.5 on 1..3");
            Check.Equal(0.5f, walk.normalizedTime, "normalized time read back");
            walk.speed = 2;
            Check.Equal(2.0f, walk.speed, "speed");
            walk.wrapMode = WrapMode.PingPong;
            Check.Equal(WrapMode.PingPong, walk.wrapMode, "wrap mode");
            Check.Equal("Walk", walk.clip.name, "clip");
            Check.Equal(3.0f, walk.clip.length, "clip length is the range's end");

            int seen = 0;
            foreach (AnimationState state in animation)
            {
                Check.True(object.ReferenceEquals(state, animation.GetStateAtIndex(seen)), "enumerated in index order");
                seen++;
            }
            Check.Equal(2, seen, "every state enumerated");
            VeltaException error = Check.Throws<VeltaException>(() => animation.GetStateAtIndex(2), "index past the states");
            Check.Equal("Animation State out of bounds!", error.Message, "message");
            Check.Throws<VeltaException>(() => animation.GetStateAtIndex(-1), "negative index");
        }

        public static void PlaysAndQueues(Animation animation)
        {
            Check.Equal(true, animation.Play("Walk"), "play");
            Check.True(animation.IsPlaying("Walk"), "playing");
            Check.True(animation.isPlaying, "anything playing");
            AnimationState queued = animation.PlayQueued("Run", QueueMode.CompleteOthers);
            Check.Equal("Run - Queued Clone", queued.name, "the clone");
            Check.True(animation.PlayQueued("Nothing", QueueMode.PlayNow) == null, "nothing to queue");
            animation.CrossFade("Run");
            animation.Stop("Walk");
            animation.Stop();
            Check.Equal(false, animation.isPlaying, "stopped");
            Check.Equal(true, animation.Play(), "the default clip");
            animation.Sample();
        }

        public static AnimationState s_Kept;

        public static void KeepState(Animation animation) { s_Kept = animation["Walk"]; }

        public static void KeptStateIsGone()
        {
            Check.True(s_Kept == null, "a wrapper of a destroyed state equals null");
            Check.Throws<NullReferenceException>(() => { float t = s_Kept.time; }, "reading a destroyed state");
            s_Kept = null;
        }

        public static void CurvesFromTheFactories()
        {
            AnimationCurve linear = AnimationCurve.LinearCurve(0, 0, 2, 1);
            Keyframe[] keys = linear.keys;
            Check.Equal(2, keys.Length, "two keys");
            Check.Equal(0.0f, keys[0].inTangent, "in 0");
            Check.Equal(0.5f, keys[0].outTangent, "out 0");
            Check.Equal(0.5f, keys[1].inTangent, "in 1");
            Check.Equal(0.0f, keys[1].outTangent, "out 1");
            Check.Equal(2.0f, keys[1].time, "time 1");
            Check.Equal(0.5f, linear.Evaluate(1), "halfway");
            AnimationCurve ease = AnimationCurve.EaseInOutCurve(0, 0, 1, 1);
            Check.Equal(0.0f, ease[1].inTangent, "ease tangent");

            AnimationCurve empty = new AnimationCurve();
            Check.Equal(0, empty.length, "no keys");
            Check.True(empty.keys != null && empty.keys.Length == 0, "an empty array");

            AnimationCurve sorted = new AnimationCurve(new Keyframe(2, 1), new Keyframe(0, 3));
            Check.Equal(0.0f, sorted[0].time, "keys sorted by time");
            Check.Equal(1, sorted.AddKey(1, 2), "inserted in time order");
            Check.Equal(-1, sorted.AddKey(new Keyframe(1, 5)), "same time refused");
            Check.Equal(2, sorted.MoveKey(0, new Keyframe(3, 0)), "moved to the end");
            sorted.preWrapMode = WrapMode.Loop;
            Check.Equal(WrapMode.Loop, sorted.preWrapMode, "pre wrap");
            sorted.postWrapMode = WrapMode.PingPong;
            Check.Equal(WrapMode.PingPong, sorted.postWrapMode, "post wrap");
            sorted.SmoothTangents(1, 0);
            sorted.RemoveKey(0);
            Check.Equal(2, sorted.length, "one key removed");

            Action[] bad = {
                () => { Keyframe k = sorted[2]; },
                () => sorted.RemoveKey(-1),
                () => sorted.MoveKey(5, new Keyframe(0, 0)),
                () => sorted.SmoothTangents(2, 0),
            };
            foreach (Action action in bad)
            {
                IndexOutOfRangeException error = Check.Throws<IndexOutOfRangeException>(action, "bad index");
                Check.Equal("", error.Message, "empty message");
            }
            Check.Equal(2, sorted.length, "unchanged");
        }

        // Curves free their native curves when finalised.
        public static void CollectCurves()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        public static void SamplesAClipDirectly(GameObject target, AnimationClip clip)
        {
            target.SampleAnimation(clip, 0.5f);
        }
    }
}

namespace BindingTests
{
    public static class AnimationScriptFixtures
    {
        public static void SetOther(GameObject other) { StateEventReceiver.s_Other = other; }
        public static void CrossFadeRun(Animation animation) { animation.CrossFade("Run"); }
    }
}

namespace BindingTests
{
    // Script fields animated through the script runtime's field access.
    public class AnimatedFields : MonoBehaviour
    {
        public float speed;
        public bool flag;
        public int count;
        public Vector3 offset;

        public static string Describe(AnimatedFields fields)
        {
            return fields.speed + " " + fields.flag + " " + fields.count + " " + fields.offset.x;
        }
    }
}
