// The launchers: each cleans the caller's table into a copy of its own, writes the kind and
// variant into the copy and launches it, so nothing it stores reaches the caller's table.
using System.Collections;
using VeltaEngine;

public partial class TweenEngine
{
    // Stored as the enumeration itself, which the component takes as it is: a bare number would
    // be read as a name, warn and fall back to the default curve.
    const EaseKind kLinearEasing = EaseKind.Linear;
    const EaseKind kPunchEasing = EaseKind.Punch;

    // The camera-fade object; null until one is made.
    public static GameObject cameraFade;

    static void LaunchKind(GameObject target, Hashtable args, string kind, string variant)
    {
        args["kind"] = kind;
        args["variant"] = variant;
        Launch(target, args);
    }

    static void DefaultEasing(Hashtable args, EaseKind easing)
    {
        if (!args.Contains("easing"))
            args.Add("easing", easing);
    }

    // A Transform under the launcher's key stands for where that object is now: its position,
    // angles and scale are read once, at launch.
    static void ExpandTransform(Hashtable args, string key)
    {
        if (!args.Contains(key) || args[key] == null || args[key].GetType() != typeof(Transform))
            return;
        Transform source = (Transform)args[key];
        args["position"] = new Vector3(source.position.x, source.position.y, source.position.z);
        args["rotation"] = new Vector3(source.eulerAngles.x, source.eulerAngles.y, source.eulerAngles.z);
        args["scale"] = new Vector3(source.localScale.x, source.localScale.y, source.localScale.z);
    }

    public static void ValueLaunch(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        if (!args.Contains("onstep") || !args.Contains("from") || !args.Contains("to"))
        {
            Debug.LogError("TweenEngine: a value tween needs \"from\", \"to\" and \"onstep\".");
            return;
        }
        args["kind"] = "value";
        System.Type type = args["from"] != null ? args["from"].GetType() : null;
        if (type == typeof(Vector2))
            args["variant"] = "vector2";
        else if (type == typeof(Vector3))
            args["variant"] = "vector3";
        else if (type == typeof(Rect))
            args["variant"] = "rect";
        else if (type == typeof(float))
            args["variant"] = "float";
        else if (type == typeof(Color))
            args["variant"] = "color";
        else
        {
            Debug.LogError("TweenEngine: a value tween runs over Vector2, Vector3, Rect, float or Color values only.");
            return;
        }
        DefaultEasing(args, kLinearEasing);
        Launch(target, args);
    }

    public static void ColorTo(GameObject target, Color color, float duration) { ColorTo(target, BuildArgs("color", color, "duration", duration)); }

    // The children go first, each with a copy marked so that it sends no messages.
    public static void ColorTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        if (!args.Contains("withchildren") || (bool)args["withchildren"])
        {
            foreach (Transform child in target.transform)
            {
                Hashtable copy = (Hashtable)args.Clone();
                copy["childcopy"] = true;
                ColorTo(child.gameObject, copy);
            }
        }
        DefaultEasing(args, kLinearEasing);
        LaunchKind(target, args, "color", "to");
    }

    public static void FadeTo(GameObject target, float opacity, float duration) { FadeTo(target, BuildArgs("opacity", opacity, "duration", duration)); }
    public static void FadeTo(GameObject target, Hashtable args) { ColorTo(target, args); }

    public static void CameraFadeTo(float delta, float duration)
    {
        if (!cameraFade)
        {
            Debug.LogError("TweenEngine: there is no camera fade; add one with CameraFadeAdd first.");
            return;
        }
        CameraFadeTo(BuildArgs("delta", delta, "duration", duration));
    }

    public static void CameraFadeTo(Hashtable args)
    {
        if (!cameraFade)
        {
            Debug.LogError("TweenEngine: there is no camera fade; add one with CameraFadeAdd first.");
            return;
        }
        ColorTo(cameraFade, args);
    }

    public static void AudioTo(GameObject target, float volume, float pitch, float duration) { AudioTo(target, BuildArgs("volume", volume, "pitch", pitch, "duration", duration)); }

    public static void AudioTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        DefaultEasing(args, kLinearEasing);
        LaunchKind(target, args, "audio", "to");
    }

    public static void PlaySoundTween(GameObject target, AudioClip clip, float startDelay) { PlaySoundTween(target, BuildArgs("clip", clip, "startdelay", startDelay)); }

    public static void PlaySoundTween(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        args["kind"] = "sound";
        Launch(target, args);
    }

    public static void LookTo(GameObject target, Vector3 lookAt, float duration) { LookTo(target, BuildArgs("lookat", lookAt, "duration", duration)); }

    public static void LookTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        if (args.Contains("lookat") && args["lookat"] != null && args["lookat"].GetType() == typeof(Transform))
        {
            Transform source = (Transform)args["lookat"];
            args["position"] = new Vector3(source.position.x, source.position.y, source.position.z);
            args["rotation"] = new Vector3(source.eulerAngles.x, source.eulerAngles.y, source.eulerAngles.z);
        }
        LaunchKind(target, args, "look", "to");
    }

    public static void MoveTo(GameObject target, Vector3 position, float duration) { MoveTo(target, BuildArgs("position", position, "duration", duration)); }

    public static void MoveTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        ExpandTransform(args, "position");
        LaunchKind(target, args, "move", "to");
    }

    public static void MoveAdd(GameObject target, Vector3 delta, float duration) { MoveAdd(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void MoveAdd(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "move", "add"); }

    public static void MoveBy(GameObject target, Vector3 delta, float duration) { MoveBy(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void MoveBy(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "move", "by"); }

    public static void ScaleTo(GameObject target, Vector3 scale, float duration) { ScaleTo(target, BuildArgs("scale", scale, "duration", duration)); }

    public static void ScaleTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        ExpandTransform(args, "scale");
        LaunchKind(target, args, "scale", "to");
    }

    public static void ScaleAdd(GameObject target, Vector3 delta, float duration) { ScaleAdd(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void ScaleAdd(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "scale", "add"); }

    public static void ScaleBy(GameObject target, Vector3 delta, float duration) { ScaleBy(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void ScaleBy(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "scale", "by"); }

    public static void RotateTo(GameObject target, Vector3 rotation, float duration) { RotateTo(target, BuildArgs("rotation", rotation, "duration", duration)); }

    public static void RotateTo(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        ExpandTransform(args, "rotation");
        LaunchKind(target, args, "rotate", "to");
    }

    public static void RotateAdd(GameObject target, Vector3 delta, float duration) { RotateAdd(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void RotateAdd(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "rotate", "add"); }

    public static void RotateBy(GameObject target, Vector3 delta, float duration) { RotateBy(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void RotateBy(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "rotate", "by"); }

    public static void ShakePosition(GameObject target, Vector3 delta, float duration) { ShakePosition(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void ShakePosition(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "shake", "position"); }

    public static void ShakeScale(GameObject target, Vector3 delta, float duration) { ShakeScale(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void ShakeScale(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "shake", "scale"); }

    public static void ShakeRotation(GameObject target, Vector3 delta, float duration) { ShakeRotation(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void ShakeRotation(GameObject target, Hashtable args) { LaunchKind(target, CleanArgs(args), "shake", "rotation"); }

    // The punches run on their own impulse curve whatever easing the caller gave.
    static void LaunchPunch(GameObject target, Hashtable args, string variant)
    {
        args = CleanArgs(args);
        args["kind"] = "punch";
        args["variant"] = variant;
        args["easing"] = kPunchEasing;
        Launch(target, args);
    }

    public static void PunchPosition(GameObject target, Vector3 delta, float duration) { PunchPosition(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void PunchPosition(GameObject target, Hashtable args) { LaunchPunch(target, args, "position"); }

    public static void PunchRotation(GameObject target, Vector3 delta, float duration) { PunchRotation(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void PunchRotation(GameObject target, Hashtable args) { LaunchPunch(target, args, "rotation"); }

    public static void PunchScale(GameObject target, Vector3 delta, float duration) { PunchScale(target, BuildArgs("delta", delta, "duration", duration)); }
    public static void PunchScale(GameObject target, Hashtable args) { LaunchPunch(target, args, "scale"); }

    public static void LaunchEmptyMove(GameObject target) { MoveBy(target, Vector3.zero, 0f); }
}
