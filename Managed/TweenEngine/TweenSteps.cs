// The immediate steps: called once a frame, each moves one property a damped part of the way
// toward its target and forgets everything, with no tween component. The velocities start at
// rest on every call.
using System.Collections;
using VeltaEngine;

public partial class TweenEngine
{
    static float SmoothingTime(Hashtable args)
    {
        return args.Contains("duration") ? (float)args["duration"] * TweenDefaults.stepTimeFactor : TweenDefaults.stepTime;
    }

    static Vector3 DampVector(Vector3 current, Vector3 target, float time, bool angles)
    {
        Vector3 velocity = Vector3.zero;
        Vector3 result;
        if (angles)
        {
            result.x = Mathf.DampTowardsAngle(current.x, target.x, ref velocity.x, time);
            result.y = Mathf.DampTowardsAngle(current.y, target.y, ref velocity.y, time);
            result.z = Mathf.DampTowardsAngle(current.z, target.z, ref velocity.z, time);
        }
        else
        {
            result.x = Mathf.DampTowards(current.x, target.x, ref velocity.x, time);
            result.y = Mathf.DampTowards(current.y, target.y, ref velocity.y, time);
            result.z = Mathf.DampTowards(current.z, target.z, ref velocity.z, time);
        }
        return result;
    }

    static void ReplaceAxes(Hashtable args, ref Vector3 target)
    {
        if (args.Contains("x"))
            target.x = (float)args["x"];
        if (args.Contains("y"))
            target.y = (float)args["y"];
        if (args.Contains("z"))
            target.z = (float)args["z"];
    }

    // The colour of the object's first colour holder: its GUI texture, its GUI text's material,
    // its renderer's material or its light; (0, 0, 0, 0) without one.
    static Color HolderColor(GameObject target)
    {
        GUITexture texture = target.guiTexture;
        if (texture)
            return texture.color;
        GUIText text = target.guiText;
        if (text)
            return text.material.color;
        Renderer renderer = target.renderer;
        if (renderer)
            return renderer.material.color;
        Light light = target.light;
        if (light)
            return light.color;
        return new Color(0f, 0f, 0f, 0f);
    }

    // Writes the first colour holder; an object without one is left alone.
    static void SetHolderColor(GameObject target, Color color)
    {
        GUITexture texture = target.guiTexture;
        if (texture)
        {
            texture.color = color;
            return;
        }
        GUIText text = target.guiText;
        if (text)
        {
            text.material.color = color;
            return;
        }
        Renderer renderer = target.renderer;
        if (renderer)
        {
            renderer.material.color = color;
            return;
        }
        Light light = target.light;
        if (light)
            light.color = color;
    }

    public static void ColorUpdate(GameObject target, Color color, float duration) { ColorUpdate(target, BuildArgs("color", color, "duration", duration)); }

    // Children first, with the same cleaned table. The holder is the first of the object's GUI
    // texture, GUI text material, renderer material and light; without one only the children
    // change.
    public static void ColorUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        if (!args.Contains("withchildren") || (bool)args["withchildren"])
            foreach (Transform child in target.transform)
                ColorUpdate(child.gameObject, args);
        float time = SmoothingTime(args);
        Color current = HolderColor(target);
        Color end = ArgsColor(args, current);
        Color velocity = new Color(0f, 0f, 0f, 0f);
        Color result;
        result.r = Mathf.DampTowards(current.r, end.r, ref velocity.r, time);
        result.g = Mathf.DampTowards(current.g, end.g, ref velocity.g, time);
        result.b = Mathf.DampTowards(current.b, end.b, ref velocity.b, time);
        result.a = Mathf.DampTowards(current.a, end.a, ref velocity.a, time);
        SetHolderColor(target, result);
    }

    public static void FadeUpdate(GameObject target, float opacity, float duration) { FadeUpdate(target, BuildArgs("opacity", opacity, "duration", duration)); }

    // The caller's table keeps the a entry: this is the one step that writes into it.
    public static void FadeUpdate(GameObject target, Hashtable args)
    {
        args["a"] = args["opacity"];
        ColorUpdate(target, args);
    }

    public static void AudioUpdate(GameObject target, float volume, float pitch, float duration) { AudioUpdate(target, BuildArgs("volume", volume, "pitch", pitch, "duration", duration)); }

    public static void AudioUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        float time = SmoothingTime(args);
        AudioSource source;
        if (args.Contains("source"))
            source = (AudioSource)args["source"];
        else if (target.GetComponent(typeof(AudioSource)))
            source = target.audio;
        else
        {
            Debug.LogError("TweenEngine: an audio step needs an AudioSource on its object or under \"source\".");
            return;
        }
        Vector2 current = new Vector2(source.volume, source.pitch);
        Vector2 end = current;
        if (args.Contains("volume"))
            end.x = (float)args["volume"];
        if (args.Contains("pitch"))
            end.y = (float)args["pitch"];
        float volumeVelocity = 0f, pitchVelocity = 0f;
        float volume = Mathf.DampTowardsAngle(current.x, end.x, ref volumeVelocity, time);
        float pitch = Mathf.DampTowardsAngle(current.y, end.y, ref pitchVelocity, time);
        source.volume = volume;
        source.pitch = pitch;
    }

    public static void RotateUpdate(GameObject target, Vector3 rotation, float duration) { RotateUpdate(target, BuildArgs("rotation", rotation, "duration", duration)); }

    // Without a rotation the target is (0, 0, 0). On a rigid body the body makes the turn.
    public static void RotateUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        Vector3 before = transform.eulerAngles;
        float time = SmoothingTime(args);
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Vector3 current = local ? transform.localEulerAngles : transform.eulerAngles;
        Vector3 end = Vector3.zero;
        if (args.Contains("rotation"))
        {
            object rotation = args["rotation"];
            if (rotation != null && rotation.GetType() == typeof(Transform))
                end = ((Transform)rotation).eulerAngles;
            else if (rotation != null && rotation.GetType() == typeof(Vector3))
                end = (Vector3)rotation;
        }
        Vector3 result = DampVector(current, end, time, true);
        if (local)
            transform.localEulerAngles = result;
        else
            transform.eulerAngles = result;
        if (target.rigidbody != null)
        {
            Vector3 after = transform.eulerAngles;
            transform.eulerAngles = before;
            target.rigidbody.MoveRotation(Quaternion.Euler(after));
        }
    }

    public static void ScaleUpdate(GameObject target, Vector3 scale, float duration) { ScaleUpdate(target, BuildArgs("scale", scale, "duration", duration)); }

    public static void ScaleUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        float time = SmoothingTime(args);
        Transform transform = target.transform;
        Vector3 current = transform.localScale;
        Vector3 end = current;
        if (args.Contains("scale"))
        {
            object scale = args["scale"];
            if (scale != null && scale.GetType() == typeof(Transform))
                end = ((Transform)scale).localScale;
            else if (scale != null && scale.GetType() == typeof(Vector3))
                end = (Vector3)scale;
        }
        else
            ReplaceAxes(args, ref end);
        transform.localScale = DampVector(current, end, time, false);
    }

    public static void MoveUpdate(GameObject target, Vector3 position, float duration) { MoveUpdate(target, BuildArgs("position", position, "duration", duration)); }

    // Facing comes first, toward the point the object is about to move to.
    public static void MoveUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        Transform transform = target.transform;
        Vector3 before = transform.position;
        float time = SmoothingTime(args);
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Vector3 current = local ? transform.localPosition : transform.position;
        Vector3 end = current;
        if (args.Contains("position"))
        {
            object position = args["position"];
            if (position != null && position.GetType() == typeof(Transform))
                end = ((Transform)position).position;
            else if (position != null && position.GetType() == typeof(Vector3))
                end = (Vector3)position;
        }
        else
            ReplaceAxes(args, ref end);
        Vector3 result = DampVector(current, end, time, false);
        if (args.Contains("alignwithpath") && (bool)args["alignwithpath"])
            args["lookat"] = result;
        if (args.Contains("lookat"))
            LookUpdate(target, args);
        if (local)
            transform.localPosition = result;
        else
            transform.position = result;
        if (target.rigidbody != null)
        {
            Vector3 after = transform.position;
            transform.position = before;
            target.rigidbody.MovePosition(after);
        }
    }

    public static void LookUpdate(GameObject target, Vector3 lookAt, float duration) { LookUpdate(target, BuildArgs("lookat", lookAt, "duration", duration)); }

    public static void LookUpdate(GameObject target, Hashtable args)
    {
        args = CleanArgs(args);
        float time;
        if (args.Contains("turntime"))
            time = (float)args["turntime"] * TweenDefaults.stepTimeFactor;
        else if (args.Contains("duration"))
            time = (float)((float)args["duration"] * 0.15) * TweenDefaults.stepTimeFactor;
        else
            time = TweenDefaults.stepTime;
        Transform transform = target.transform;
        Vector3 current = transform.eulerAngles;
        if (!args.Contains("lookat"))
        {
            Debug.LogError("TweenEngine: a look step needs a \"lookat\" target.");
            return;
        }
        object up = args.Contains("upvector") ? args["upvector"] : null;
        Vector3 upVector = up != null && up.GetType() == typeof(Vector3) ? (Vector3)up : TweenDefaults.upVector;
        object look = args["lookat"];
        if (look != null && look.GetType() == typeof(Transform))
            transform.LookAt((Transform)look, upVector);
        else if (look != null && look.GetType() == typeof(Vector3))
            transform.LookAt((Vector3)look, upVector);
        Vector3 end = transform.eulerAngles;
        transform.eulerAngles = current;
        transform.eulerAngles = DampVector(current, end, time, true);
        if (args.Contains("onlyaxis"))
        {
            Vector3 restricted = transform.eulerAngles;
            object axis = args["onlyaxis"];
            if (axis is string && (string)axis == "x")
            {
                restricted.y = current.y;
                restricted.z = current.z;
            }
            else if (axis is string && (string)axis == "y")
            {
                restricted.x = current.x;
                restricted.z = current.z;
            }
            else if (axis is string && (string)axis == "z")
            {
                restricted.x = current.x;
                restricted.y = current.y;
            }
            transform.eulerAngles = restricted;
        }
    }

    // No clamping: with speed times the frame time above 1 the result passes the target.
    public static float SmoothFloat(float current, float target, float speed)
    {
        float difference = target - current;
        return (float)(current + (double)difference * speed * Time.deltaTime);
    }

    public static Vector2 SmoothVector2(Vector2 current, Vector2 target, float speed)
    {
        float delta = Time.deltaTime;
        return current + ((target - current) * speed) * delta;
    }

    public static Vector3 SmoothVector3(Vector3 current, Vector3 target, float speed)
    {
        float delta = Time.deltaTime;
        return current + ((target - current) * speed) * delta;
    }

    public static Rect SmoothRect(Rect current, Rect target, float speed)
    {
        float x = SmoothFloat(current.x, target.x, speed);
        float y = SmoothFloat(current.y, target.y, speed);
        float width = SmoothFloat(current.width, target.width, speed);
        float height = SmoothFloat(current.height, target.height, speed);
        return new Rect(x, y, width, height);
    }
}
