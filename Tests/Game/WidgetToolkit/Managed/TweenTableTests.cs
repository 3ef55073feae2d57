// Hears a tween's end; the first time it sends the tween back.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class TweenEndProbe : MonoBehaviour
    {
        public static string journal = "";
        public static bool toggleOnce = false;
        void OnTweenDone(UITweenBase tween)
        {
            journal += "done:" + tween.factor + " ";
            if (toggleOnce)
            {
                toggleOnce = false;
                tween.Toggle();
            }
        }
    }

    // The real-time tweens and the table layout over frames the native test drives.
    public static class TweenTableTests
    {
        static List<GameObject> s_Made = new List<GameObject>();
        static UIPositionTween s_Tween;
        static UITableLayout s_Table;
        static int s_Repositions;

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent;
            else
                s_Made.Add(go);
            return go;
        }

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Tween = null;
            s_Table = null;
            s_Repositions = 0;
            TweenEndProbe.journal = "";
            TweenEndProbe.toggleOnce = false;
            Time.timeScale = 1f;
        }

        public static void SetTimeScale(float scale) { Time.timeScale = scale; }

        // A position tween from the origin to x = 1, started in the next frame.
        public static void StartTween(int method, int style, float duration)
        {
            s_Tween = Make("Tween", null).AddComponent<UIPositionTween>();
            s_Tween.from = Vector3.zero;
            s_Tween.to = new Vector3(1f, 0f, 0f);
            s_Tween.method = (UITweenMethod)method;
            s_Tween.style = (UITweenStyle)style;
            s_Tween.duration = duration;
        }

        public static float TweenFactor() { return s_Tween.factor; }
        public static float TweenX() { return s_Tween.transform.localPosition.x; }
        public static int TweenDirection() { return s_Tween.direction; }
        public static bool TweenEnabled() { return s_Tween.enabled; }
        public static void PlayTween(bool forward) { s_Tween.Play(forward); }

        // The tween's end goes to a probe that sends it back the first time.
        public static void ReportEnd(bool toggleOnce)
        {
            GameObject receiver = Make("Receiver", null);
            receiver.AddComponent<TweenEndProbe>();
            TweenEndProbe.toggleOnce = toggleOnce;
            s_Tween.eventReceiver = receiver;
            s_Tween.finishedMessage = "OnTweenDone";
        }

        public static string EndJournal() { return TweenEndProbe.journal; }

        // The easing curves at fixed points, straight from Sample.
        public static string Curves()
        {
            GameObject go = Make("Curves", null);
            UIPositionTween tween = go.AddComponent<UIPositionTween>();
            tween.enabled = false;
            tween.from = Vector3.zero;
            tween.to = Vector3.one;
            List<string> parts = new List<string>();
            foreach (UITweenMethod m in new UITweenMethod[] { UITweenMethod.Linear, UITweenMethod.EaseIn, UITweenMethod.EaseOut, UITweenMethod.EaseInOut })
                foreach (bool steeper in new bool[] { false, true })
                {
                    tween.method = m;
                    tween.steeperCurves = steeper;
                    List<string> values = new List<string>();
                    foreach (float t in new float[] { -1f, 0.25f, 0.5f, 0.75f, 2f })
                    {
                        tween.Sample(t);
                        values.Add(go.transform.localPosition.x.ToString("0.0000"));
                    }
                    parts.Add(m + (steeper ? "+" : "") + "=" + string.Join(",", values));
                }
            return string.Join(" ", parts);
        }

        // Duration 0 moves the factor by 1000 per second; Begin with it lands on the target at once.
        public static void ZeroDuration()
        {
            GameObject go = Make("Instant", null);
            go.transform.localScale = new Vector3(2f, 2f, 2f);
            UIScaleTween tween = UIScaleTween.Begin(go, 0f, new Vector3(3f, 4f, 5f));
            ToolkitChecks.Exactly(1000f, tween.amountPerDelta, "amount per delta");
            ToolkitChecks.Near(new Vector3(3f, 4f, 5f), go.transform.localScale, 1e-6f, "scale at once");
            Check.True(!tween.enabled, "the tween rests");
            ToolkitChecks.Near(new Vector3(2f, 2f, 2f), tween.from, 1e-6f, "from the former scale");
            tween.duration = 0.5f;
            ToolkitChecks.Exactly(2f, tween.amountPerDelta, "amount per delta of 0.5 s");
            tween.Play(false);
            Check.Equal(-1, tween.direction, "played back");
            tween.Reset();
            ToolkitChecks.Exactly(1f, tween.factor, "reset to the start of going back");
            tween.duration = 0.25f;
            Check.Equal(1, tween.direction, "a new duration goes forward again");
        }

        // Begin of each kind reads the current value as its start.
        public static void BeginReadsCurrentValues()
        {
            GameObject go = Make("Values", null);
            go.transform.localPosition = new Vector3(1f, 2f, 3f);
            go.transform.localRotation = Quaternion.Euler(0f, 0f, 90f);
            UIPositionTween move = UIPositionTween.Begin(go, 1f, new Vector3(4f, 5f, 6f));
            ToolkitChecks.Near(new Vector3(1f, 2f, 3f), move.from, 1e-6f, "position from");
            Check.True(move.enabled, "a tween with a duration runs");
            Check.Equal(UITweenStyle.Once, move.style, "once");
            UIRotationTween turn = UIRotationTween.Begin(go, 0f, Quaternion.Euler(0f, 0f, 45f));
            ToolkitChecks.Near(90f, turn.from.z, 1e-3f, "rotation from");
            ToolkitChecks.Near(45f, go.transform.localEulerAngles.z, 1e-3f, "rotation at once");

            GameObject lit = Make("Light", null);
            Light lamp = lit.AddComponent<Light>();
            lamp.color = new Color(1f, 0.5f, 0.25f, 1f);
            UIColorTween fade = UIColorTween.Begin(lit, 0f, Color.black);
            ToolkitChecks.Near(1f, fade.from.r, 1e-6f, "light colour read");
            Check.True(!lamp.enabled, "a black light is off");
            UIColorTween.Begin(lit, 0f, new Color(0.2f, 0f, 0f, 1f));
            Check.True(lamp.enabled, "a lit light is on");

            GameObject bare = Make("Bare", null);
            UIColorTween none = UIColorTween.Begin(bare, 1f, Color.white);
            ToolkitChecks.Near(0f, none.from.r + none.from.g + none.from.b, 1e-6f, "black without a target");

            GameObject a = Make("From", null);
            GameObject b = Make("To", null);
            a.transform.position = new Vector3(0f, 0f, 0f);
            b.transform.position = new Vector3(10f, 0f, 0f);
            b.transform.localScale = new Vector3(3f, 3f, 3f);
            GameObject rider = Make("Rider", null);
            UITransformTween carry = UITransformTween.Begin(rider, 1f, a.transform, b.transform);
            carry.Sample(0.5f);
            ToolkitChecks.Near(new Vector3(5f, 0f, 0f), rider.transform.position, 1e-5f, "half way");
            ToolkitChecks.Near(new Vector3(2f, 2f, 2f), rider.transform.localScale, 1e-5f, "half scale");
            carry.to = null;
            carry.Sample(1f);
            ToolkitChecks.Near(new Vector3(5f, 0f, 0f), rider.transform.position, 1e-5f, "no end, no motion");
        }

        // A volume tween on an object without a sound reports it and stops.
        public static bool VolumeWithoutSource()
        {
            UIVolumeTween tween = UIVolumeTween.Begin(Make("Silent", null), 1f, 0.5f);
            return tween.enabled;
        }

        public static string VolumeFade()
        {
            GameObject go = Make("Sound", null);
            AudioSource source = go.AddComponent<AudioSource>();
            source.volume = 1f;
            UIVolumeTween.Begin(go, 0f, 0.005f);
            string first = source.volume.ToString("0.000") + ":" + source.enabled;
            UIVolumeTween.Begin(go, 0f, 0.5f);
            return first + " " + source.volume.ToString("0.000") + ":" + source.enabled;
        }

        // ---- Table

        // A table under a fresh root with boxes of the given sizes (pivot centre), in child order.
        public static void MakeTable(int columns, string sizes, float padX, float padY, int direction)
        {
            s_Table = Make("Table", null).AddComponent<UITableLayout>();
            s_Table.columns = columns;
            s_Table.cellPadding = new Vector2(padX, padY);
            s_Table.direction = (UITableDirection)direction;
            s_Table.onReposition = () => { ++s_Repositions; };
            int index = 0;
            foreach (string size in sizes.Split(' '))
            {
                string[] wh = size.Split('x');
                GameObject child = Make("Cell " + (char)('E' - index), s_Table.transform);
                BoxWidget box = child.AddComponent<BoxWidget>();
                box.pivot = UIWidgetPivot.Center;
                child.transform.localScale = new Vector3(float.Parse(wh[0]), float.Parse(wh[1]), 1f);
                child.transform.localPosition = new Vector3(0f, 0f, 7f);
                ++index;
            }
        }

        public static void SetTableFlags(bool sorted, bool hideInactive, int inactiveChild)
        {
            s_Table.sorted = sorted;
            s_Table.hideInactive = hideInactive;
            if (inactiveChild >= 0)
                s_Table.transform.GetChild(inactiveChild).gameObject.active = false;
        }

        // The cell centres as "x,y" in child order.
        public static string CellPositions()
        {
            List<string> parts = new List<string>();
            Transform t = s_Table.transform;
            for (int i = 0; i < t.childCount; ++i)
            {
                Vector3 p = t.GetChild(i).localPosition;
                Check.Equal(7f, p.z, "z kept");
                parts.Add(p.x.ToString("0.##") + "," + p.y.ToString("0.##"));
            }
            return string.Join(" ", parts);
        }

        public static void RequestRepositions(int count)
        {
            for (int i = 0; i < count; ++i)
                s_Table.repositionNow = true;
        }

        public static int Repositions() { return s_Repositions; }

        // The first cell grows by a scale tween that asks the table to arrange again.
        public static void GrowFirstCell(float factor, float duration)
        {
            Transform first = s_Table.transform.GetChild(0);
            UIScaleTween tween = UIScaleTween.Begin(first.gameObject, duration, first.localScale * factor);
            tween.updateTable = true;
        }
    }
}
