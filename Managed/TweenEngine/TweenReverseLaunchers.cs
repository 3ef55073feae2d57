// The reverse launchers: the object jumps at once to the given state, and a to tween brings it
// back to the state it had.
using System.Collections;
using VeltaEngine;

public partial class TweenEngine
{
    static Vector3 GivenVector(Hashtable args, string key, Vector3 start)
    {
        if (args.Contains(key))
        {
            object value = args[key];
            if (value != null && value.GetType() == typeof(Transform))
                return key == "scale" ? ((Transform)value).localScale : key == "rotation" ? ((Transform)value).eulerAngles : ((Transform)value).position;
            if (value != null && value.GetType() == typeof(Vector3))
                return (Vector3)value;
            return start;
        }
        ReplaceAxes(args, ref start);
        return start;
    }

    // The object jumps to the given colour at once and a colour tween brings back the old one.
    public static void ColorFrom(GameObject target, Color color, float duration) { ColorFrom(target, BuildArgs("color", color, "duration", duration)); }

    public static void ColorFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        if (!args.Contains("withchildren") || (bool)args["withchildren"])
        {
            foreach (Transform child in target.transform)
            {
                Hashtable copy = (Hashtable)args.Clone();
                copy["childcopy"] = true;
                ColorFrom(child.gameObject, copy);
            }
        }
        DefaultEasing(args, kLinearEasing);
        Color old = HolderColor(target);
        Color start = old;
        if (args.Contains("color"))
            start = (Color)args["color"];
        else
        {
            if (args.Contains("r"))
                start.r = (float)args["r"];
            if (args.Contains("g"))
                start.g = (float)args["g"];
            if (args.Contains("b"))
                start.b = (float)args["b"];
            if (args.Contains("a"))
                start.a = (float)args["a"];
        }
        if (args.Contains("delta"))
        {
            start.a = (float)args["delta"];
            args.Remove("delta");
        }
        else if (args.Contains("opacity"))
        {
            start.a = (float)args["opacity"];
            args.Remove("opacity");
        }
        SetHolderColor(target, start);
        args["color"] = old;
        LaunchKind(target, args, "color", "to");
    }

    public static void FadeFrom(GameObject target, float opacity, float duration) { FadeFrom(target, BuildArgs("opacity", opacity, "duration", duration)); }
    public static void FadeFrom(GameObject target, Hashtable args) { ColorFrom(target, args); }

    public static void CameraFadeFrom(float delta, float duration)
    {
        if (!cameraFade)
        {
            Debug.LogError("TweenEngine: there is no camera fade; add one with CameraFadeAdd first.");
            return;
        }
        CameraFadeFrom(BuildArgs("delta", delta, "duration", duration));
    }

    public static void CameraFadeFrom(Hashtable args)
    {
        if (!cameraFade)
        {
            Debug.LogError("TweenEngine: there is no camera fade; add one with CameraFadeAdd first.");
            return;
        }
        ColorFrom(cameraFade, args);
    }

    public static void AudioFrom(GameObject target, float volume, float pitch, float duration) { AudioFrom(target, BuildArgs("volume", volume, "pitch", pitch, "duration", duration)); }

    public static void AudioFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        AudioSource source;
        if (args.Contains("source"))
            source = (AudioSource)args["source"];
        else if (target.GetComponent(typeof(AudioSource)))
            source = target.audio;
        else
        {
            Debug.LogError("TweenEngine: an audio tween needs an AudioSource on its object or under \"source\".");
            return;
        }
        Vector2 old = new Vector2(source.volume, source.pitch);
        Vector2 start = old;
        if (args.Contains("volume"))
            start.x = (float)args["volume"];
        if (args.Contains("pitch"))
            start.y = (float)args["pitch"];
        source.volume = start.x;
        source.pitch = start.y;
        args["volume"] = old.x;
        args["pitch"] = old.y;
        DefaultEasing(args, kLinearEasing);
        LaunchKind(target, args, "audio", "to");
    }

    public static void LookFrom(GameObject target, Vector3 lookAt, float duration) { LookFrom(target, BuildArgs("lookat", lookAt, "duration", duration)); }

    // The tween that follows turns back to the old angles: it is a rotation, not a look tween.
    public static void LookFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        Vector3 old = transform.eulerAngles;
        object up = args.Contains("upvector") ? args["upvector"] : null;
        Vector3 upVector = up != null && up.GetType() == typeof(Vector3) ? (Vector3)up : TweenDefaults.upVector;
        object look = args["lookat"];
        if (look.GetType() == typeof(Transform))
            transform.LookAt((Transform)look, upVector);
        else if (look.GetType() == typeof(Vector3))
            transform.LookAt((Vector3)look, upVector);
        if (args.Contains("onlyaxis"))
        {
            Vector3 turned = transform.eulerAngles;
            object axis = args["onlyaxis"];
            if (axis is string && (string)axis == "x")
            {
                turned.y = old.y;
                turned.z = old.z;
            }
            else if (axis is string && (string)axis == "y")
            {
                turned.x = old.x;
                turned.z = old.z;
            }
            else if (axis is string && (string)axis == "z")
            {
                turned.x = old.x;
                turned.y = old.y;
            }
            transform.eulerAngles = turned;
        }
        args["rotation"] = old;
        LaunchKind(target, args, "rotate", "to");
    }

    public static void MoveFrom(GameObject target, Vector3 position, float duration) { MoveFrom(target, BuildArgs("position", position, "duration", duration)); }

    public static void MoveFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        if (args.Contains("waypoints"))
        {
            object waypoints = args["waypoints"];
            Vector3[] points;
            if (waypoints != null && waypoints.GetType() == typeof(Vector3[]))
                points = (Vector3[])((Vector3[])waypoints).Clone();
            else
                points = PathPoints((Transform[])waypoints);
            // The path runs from its first point back to where the object is.
            Vector3 first = points[0];
            if (points[points.Length - 1] != transform.position)
            {
                Vector3[] path = new Vector3[points.Length + 1];
                points.CopyTo(path, 0);
                path[path.Length - 1] = local ? transform.localPosition : transform.position;
                points = path;
            }
            if (local)
                transform.localPosition = first;
            else
                transform.position = first;
            args["waypoints"] = points;
        }
        else
        {
            Vector3 old = local ? transform.localPosition : transform.position;
            Vector3 start = GivenVector(args, "position", old);
            if (local)
                transform.localPosition = start;
            else
                transform.position = start;
            args["position"] = old;
        }
        LaunchKind(target, args, "move", "to");
    }

    public static void ScaleFrom(GameObject target, Vector3 scale, float duration) { ScaleFrom(target, BuildArgs("scale", scale, "duration", duration)); }

    public static void ScaleFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        Vector3 old = transform.localScale;
        transform.localScale = GivenVector(args, "scale", old);
        args["scale"] = old;
        LaunchKind(target, args, "scale", "to");
    }

    public static void RotateFrom(GameObject target, Vector3 rotation, float duration) { RotateFrom(target, BuildArgs("rotation", rotation, "duration", duration)); }

    public static void RotateFrom(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Vector3 old = local ? transform.localEulerAngles : transform.eulerAngles;
        Vector3 start = GivenVector(args, "rotation", old);
        if (local)
            transform.localEulerAngles = start;
        else
            transform.eulerAngles = start;
        args["rotation"] = old;
        LaunchKind(target, args, "rotate", "to");
    }
}
