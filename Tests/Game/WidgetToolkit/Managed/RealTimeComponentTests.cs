// Measures its real-time delta once per frame.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class RealTimeProbe : UIRealTimeBehaviour
    {
        public static List<float> deltas = new List<float>();
        public float Measure() { return UpdateRealTimeDelta(); }
        void Update() { deltas.Add(UpdateRealTimeDelta()); }
    }

    // Hears the real-time animation's end.
    public class AnimationEndProbe : MonoBehaviour
    {
        public static string journal = "";
        void OnSlideEnded(UIRealTimeAnimation player) { journal += "ended:" + player.lastDirection + " "; }
    }

    // The real-time components over frames the native test drives: the delta measurement, the
    // world-position spring and the real-time animation player.
    public static class RealTimeComponentTests
    {
        static List<GameObject> s_Made = new List<GameObject>();
        static UISpringWorldPosition s_Spring;
        static List<float> s_Distances = new List<float>();
        static Animation s_Animation;
        static UIRealTimeAnimation s_Player;

        static GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            s_Made.Add(go);
            return go;
        }

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            RealTimeProbe.deltas.Clear();
            s_Distances.Clear();
            AnimationEndProbe.journal = "";
            Time.timeScale = 1f;
        }

        public static void SetTimeScale(float scale) { Time.timeScale = scale; }

        // A measurement before Start gives 0 and starts the clock.
        public static float AddProbe()
        {
            RealTimeProbe probe = Make("Probe").AddComponent<RealTimeProbe>();
            Check.Equal(0f, probe.realTimeDelta, "nothing measured yet");
            return probe.Measure();
        }

        // Milliseconds, rounded, joined by spaces.
        public static string Deltas()
        {
            List<string> parts = new List<string>();
            foreach (float delta in RealTimeProbe.deltas)
                parts.Add(Mathf.RoundToInt(delta * 1000f).ToString());
            RealTimeProbe.deltas.Clear();
            return string.Join(" ", parts);
        }

        public static void BeginSpring(bool ignoreTimeScale)
        {
            GameObject go = Make("Spring");
            go.transform.position = new Vector3(100, 0, 0);
            s_Spring = UISpringWorldPosition.Begin(go, Vector3.zero, 10f);
            s_Spring.worldSpace = true;
            s_Spring.ignoreTimeScale = ignoreTimeScale;
            s_Distances.Clear();
        }

        public static void RecordSpring() { s_Distances.Add(s_Spring.transform.position.magnitude); }

        public static bool SpringEnabled() { return s_Spring.enabled; }

        public static float SpringX() { return s_Spring.transform.position.x; }

        // Each frame closer, the last one exactly on the target after a distance of at most 0.1.
        public static void CheckSpringArrived()
        {
            Check.True(s_Distances.Count > 2, "frames recorded");
            Check.True(!s_Spring.enabled, "the spring disabled itself");
            ToolkitChecks.Near(0.1f, s_Spring.stopDistance, 1e-5f, "stop distance from the first distance");
            ToolkitChecks.Exactly(0f, s_Distances[s_Distances.Count - 1], "snapped onto the target");
            // The first frame measures from Start: 0 ms, no step.
            for (int i = 2; i < s_Distances.Count; ++i)
                Check.True(s_Distances[i] < s_Distances[i - 1], "closer each frame");
            Check.True(s_Distances[s_Distances.Count - 2] > 0.1f, "still outside the stop distance the frame before");
            // A new Begin on the disabled spring starts again with a fresh stop distance.
            s_Spring.transform.position = new Vector3(0, 50, 0);
            UISpringWorldPosition again = UISpringWorldPosition.Begin(s_Spring.gameObject, Vector3.zero, 20f);
            Check.True(again == s_Spring && again.enabled && again.stopDistance == 0f && again.strength == 20f, "restarted");
            again.stopDistance = 3f;
            UISpringWorldPosition.Begin(s_Spring.gameObject, new Vector3(1, 0, 0), 20f);
            ToolkitChecks.Exactly(3f, again.stopDistance, "a running spring keeps its stop distance");
            ToolkitChecks.Near(new Vector3(1, 0, 0), again.target, 0f, "and changes course");
        }

        // The native test gives the animation (its clip "Slide" moves x from 0 to 10 in 0.5 s).
        public static void TakeAnimation(Animation animation)
        {
            s_Animation = animation;
            s_Made.Add(animation.gameObject);
            GameObject receiver = Make("Receiver");
            receiver.AddComponent<AnimationEndProbe>();
        }

        public static void Play(int direction, int disableDirection)
        {
            s_Player = UIRealTimeAnimation.Play(s_Animation, "Slide", direction, 0, disableDirection);
            Check.True(s_Player != null, "a player");
            s_Player.eventReceiver = GameObject.Find("Receiver");
            s_Player.finishedMessage = "OnSlideEnded";
        }

        public static void PlayDefault(int direction)
        {
            s_Player = UIRealTimeAnimation.Play(s_Animation, direction);
            s_Player.eventReceiver = GameObject.Find("Receiver");
            s_Player.finishedMessage = "OnSlideEnded";
        }

        public static float StateTime() { return s_Animation["Slide"].time; }
        public static float StateSpeed() { return s_Animation["Slide"].speed; }
        public static void SetStateTime(float time) { s_Animation["Slide"].time = time; }
        public static float SlideX() { return s_Animation.transform.localPosition.x; }
        public static bool PlayerEnabled() { return s_Player.enabled; }
        public static bool ObjectActive() { return s_Animation.gameObject.active; }
        public static bool EngineAnimationEnabled() { return s_Animation.enabled; }
        public static int LastDirection() { return s_Player.lastDirection; }
        public static string Endings() { string text = AnimationEndProbe.journal; AnimationEndProbe.journal = ""; return text; }

        public static void PlayOnAnInactiveObject()
        {
            s_Animation.gameObject.active = false;
            Check.True(UIRealTimeAnimation.Play(s_Animation, "Slide", 1, 0, 0) == null, "an inactive object is not played");
            Check.True(!s_Animation.gameObject.active, "and stays inactive");
            Check.True(UIRealTimeAnimation.Play(s_Animation, "Slide", 1, 1, 0) != null, "unless asked to activate it");
            Check.True(s_Animation.gameObject.active, "activated");
            Check.True(UIRealTimeAnimation.Play((Animation)null, 1) == null, "no animation");
        }

        public static void ResetRewinds()
        {
            s_Player.Reset();
        }

        // Without an animation the player disables itself at its next step.
        public static void DropTarget() { s_Player.targetAnimation = null; }
    }
}
