// Helpers the toolkit's components and the game's interface scripts share: the interface sound
// volume and one-shot sounds, colour codes inside text, object and hierarchy helpers, pixel
// rounding, a random integer and a web request. Class-wide only; main thread only.
using System;
using System.Collections.Generic;
using VeltaEngine;

public static class UIToolkitUtil
{
    // Sounds at or below this volume (after the interface volume) are not played.
    const float kAudibleVolume = 0.01f;

    // Behind the soundVolume property.
    static float soundVolumeValue = 1f;
    static bool soundVolumeLoaded = false;
    static AudioListener listener;

    // The interface sound volume, read from the preference store on first use (1 without a
    // stored value, nothing written then) and stored at once when it changes.
    public static float soundVolume
    {
        get
        {
            if (!soundVolumeLoaded)
            {
                soundVolumeLoaded = true;
                soundVolumeValue = PlayerPrefs.GetFloat(ToolkitLiterals.kSoundVolumeKey, 1f);
            }
            return soundVolumeValue;
        }
        set
        {
            if (soundVolumeValue != value)
            {
                soundVolumeLoaded = true;
                soundVolumeValue = value;
                PlayerPrefs.SetFloat(ToolkitLiterals.kSoundVolumeKey, value);
            }
        }
    }

    public static AudioSource PlaySoundDefault(AudioClip clip) { return PlaySound(clip, 1f, 1f); }

    public static AudioSource PlaySound(AudioClip clip, float volume) { return PlaySound(clip, volume, 1f); }

    // The clip once, on the audio source of the listener's object, so that overlapping interface
    // sounds do not cut each other; none when nothing is played.
    public static AudioSource PlaySound(AudioClip clip, float volume, float pitch)
    {
        volume *= soundVolume;
        if (clip == null || !(volume > kAudibleVolume))
            return null;
        if (listener == null)
            listener = FindOrMakeListener();
        if (listener == null)
            return null;
        AudioSource source = listener.audio;
        if (source == null)
            source = listener.gameObject.AddComponent<AudioSource>();
        source.pitch = pitch;
        source.PlayOneShot(clip, volume);
        return source;
    }

    // The first active listener, else one added to the main camera (or the first active one).
    static AudioListener FindOrMakeListener()
    {
        AudioListener[] listeners = FindActive<AudioListener>();
        if (listeners.Length > 0)
            return listeners[0];
        Camera camera = Camera.main;
        if (camera == null)
        {
            Camera[] cameras = FindActive<Camera>();
            if (cameras.Length > 0)
                camera = cameras[0];
        }
        return camera != null ? camera.gameObject.AddComponent<AudioListener>() : null;
    }

    // Red, green and blue from the three hexadecimal pairs at offset; alpha 1.
    public static Color ParseColor(string text, int offset)
    {
        int r = (UIGeometryMath.HexDigitValue(text[offset]) << 4) | UIGeometryMath.HexDigitValue(text[offset + 1]);
        int g = (UIGeometryMath.HexDigitValue(text[offset + 2]) << 4) | UIGeometryMath.HexDigitValue(text[offset + 3]);
        int b = (UIGeometryMath.HexDigitValue(text[offset + 4]) << 4) | UIGeometryMath.HexDigitValue(text[offset + 5]);
        return new Color(r / 255f, g / 255f, b / 255f);
    }

    // The body of an opening colour code: six hexadecimal digits, alpha left out.
    public static string EncodeColor(Color color)
    {
        uint packed = (uint)UIGeometryMath.ColorToInt(color) >> 8;
        return packed.ToString(ToolkitLiterals.kColorCodeFormat);
    }

    // The length of the colour code at index ("[" seen there): 8 for an opening code
    // "[RRGGBB]", which pushes its colour (keeping the current alpha) onto colors, 3 for a closing
    // "[-]", which pops one unless only the base colour is left; 0 when there is no code.
    public static int ParseSymbol(string text, int index, List<Color> colors)
    {
        if (text == null)
            return 0;
        int length = text.Length;
        if (index + 2 >= length)
            return 0;
        if (text[index + 1] == '-')
        {
            if (text[index + 2] != ']')
                return 0;
            if (colors != null && colors.Count > 1)
                colors.RemoveAt(colors.Count - 1);
            return 3;
        }
        if (index + 7 >= length || text[index + 7] != ']')
            return 0;
        if (colors != null)
        {
            Color color = ParseColor(text, index + 1);
            // Without a colour to inherit from, the code's colour is opaque.
            if (colors.Count > 0)
                color.a = colors[colors.Count - 1].a;
            colors.Add(color);
        }
        return 8;
    }

    // The text with escaped line breaks made real and every colour code removed.
    public static string StripSymbols(string text)
    {
        if (text == null)
            return null;
        text = text.Replace("\\n", "\n");
        for (int i = 0; i < text.Length;)
        {
            if (text[i] == '[')
            {
                int symbol = ParseSymbol(text, i, null);
                if (symbol > 0)
                {
                    text = text.Remove(i, symbol);
                    continue;
                }
            }
            ++i;
        }
        return text;
    }

    // Every component of the type in the loaded scene whose game object is active. Scans the
    // whole scene: for rare events only.
    public static T[] FindActive<T>() where T : Component
    {
        List<T> active = new List<T>();
        VeltaEngine.Object[] found = VeltaEngine.Object.FindSceneObjectsOfType(typeof(T));
        if (found != null)
        {
            foreach (VeltaEngine.Object candidate in found)
            {
                T component = candidate as T;
                if (component != null && component.gameObject.active)
                    active.Add(component);
            }
        }
        return active.ToArray();
    }

    // The first active camera that draws the layer.
    public static Camera FindCameraLayerMask(int layer)
    {
        int mask = 1 << layer;
        foreach (Camera camera in FindActive<Camera>())
            if ((camera.cullingMask & mask) != 0)
                return camera;
        return null;
    }

    // The component on go or on its nearest ancestor that has one.
    public static T FindInParents<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        T component = go.GetComponent<T>();
        for (Transform t = go.transform.parent; component == null && t != null; t = t.parent)
            component = t.gameObject.GetComponent<T>();
        return component;
    }

    public static bool IsChild(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (; child != null; child = child.parent)
            if (child == parent)
                return true;
        return false;
    }

    // The path of names from the root down to obj, quoted, for error messages.
    // Whether target is start or lies on the chain of next links from it. The walk stops at a
    // link it has seen, so a chain closed in saved data ends too.
    public static bool ChainReaches<T>(T start, T target, Func<T, T> next) where T : VeltaEngine.Object
    {
        if (target == null)
            return false;
        List<T> seen = null;
        for (T link = start; link != null; link = next(link))
        {
            if (link == target)
                return true;
            if (seen == null)
                seen = new List<T>();
            if (seen.Contains(link))
                return false;
            seen.Add(link);
        }
        return false;
    }

    public static string GetHierarchy(GameObject obj)
    {
        if (obj == null)
            return null;
        string path = obj.name;
        for (Transform t = obj.transform.parent; t != null; t = t.parent)
            path = t.name + ToolkitLiterals.kHierarchySeparator + path;
        return "\"" + path + "\"";
    }

    // Every active game object of the scene; scans the whole scene, for rare events only.
    public static void Broadcast(string message)
    {
        foreach (GameObject go in ActiveGameObjects())
            go.SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    public static void Broadcast(string message, object argument)
    {
        foreach (GameObject go in ActiveGameObjects())
            go.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    static List<GameObject> ActiveGameObjects()
    {
        List<GameObject> active = new List<GameObject>();
        VeltaEngine.Object[] found = VeltaEngine.Object.FindSceneObjectsOfType(typeof(GameObject));
        if (found != null)
            foreach (VeltaEngine.Object candidate in found)
            {
                GameObject go = candidate as GameObject;
                if (go != null && go.active)
                    active.Add(go);
            }
        return active;
    }

    // The object first, then its children, so each child wakes below an active parent.
    public static void SetActiveChildren(Transform t)
    {
        if (t == null)
            return;
        t.gameObject.active = true;
        for (int i = 0; i < t.childCount; ++i)
            SetActiveChildren(t.GetChild(i));
    }

    // The children first, then the object.
    public static void DeactivateChildren(Transform t)
    {
        if (t == null)
            return;
        for (int i = 0; i < t.childCount; ++i)
            DeactivateChildren(t.GetChild(i));
        t.gameObject.active = false;
    }

    public static void SetActive(GameObject go, bool state)
    {
        if (go == null)
            return;
        if (state)
            SetActiveChildren(go.transform);
        else
            DeactivateChildren(go.transform);
    }

    // At the end of the frame while playing, at once otherwise.
    public static void Destroy(VeltaEngine.Object obj)
    {
        if (obj == null)
            return;
        if (Application.isPlaying)
            VeltaEngine.Object.Destroy(obj);
        else
            VeltaEngine.Object.DestroyImmediate(obj);
    }

    // At once in the editor, at the end of the frame otherwise.
    public static void DestroyImmediate(VeltaEngine.Object obj)
    {
        if (obj == null)
            return;
        if (Application.isEditor)
            VeltaEngine.Object.DestroyImmediate(obj);
        else
            VeltaEngine.Object.Destroy(obj);
    }

    // A new empty object; below parent (when given) at its origin, unrotated, unscaled, on its layer.
    public static GameObject AddChild(GameObject parent)
    {
        GameObject go = new GameObject();
        if (parent != null)
            PlaceUnder(go, parent);
        return go;
    }

    public static GameObject AddChildFromPrefab(GameObject parent, GameObject prefab)
    {
        if (prefab == null)
            return null;
        GameObject go = VeltaEngine.Object.Instantiate(prefab) as GameObject;
        if (go != null && parent != null)
            PlaceUnder(go, parent);
        return go;
    }

    static void PlaceUnder(GameObject go, GameObject parent)
    {
        Transform t = go.transform;
        t.parent = parent.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        go.layer = parent.layer;
    }

    // A new child object named after the type, carrying a component of it.
    public static T AddChildWithComponent<T>(GameObject parent) where T : Component
    {
        GameObject go = AddChild(parent);
        go.name = GetTypeName<T>();
        return go.AddComponent<T>();
    }

    public static string GetTypeName<T>() { return GetTypeName(typeof(T)); }

    // The type's name without the toolkit's prefix or, failing that, the engine's namespace.
    public static string GetTypeName(Type type)
    {
        if (type == null)
            return null;
        string name = type.ToString();
        if (name.StartsWith(ToolkitLiterals.kToolkitTypePrefix, StringComparison.Ordinal))
            return name.Substring(ToolkitLiterals.kToolkitTypePrefix.Length);
        if (name.StartsWith(ToolkitLiterals.kEngineTypePrefix, StringComparison.Ordinal))
            return name.Substring(ToolkitLiterals.kEngineTypePrefix.Length);
        return name;
    }

    public static Vector3 RoundVector(Vector3 v)
    {
        v.x = Mathf.Round(v.x);
        v.y = Mathf.Round(v.y);
        v.z = Mathf.Round(v.z);
        return v;
    }

    // A whole number from min to max, both included.
    public static int RandomRange(int min, int max)
    {
        if (min == max)
            return min;
        return VeltaEngine.Random.Range(min, max + 1);
    }

    public static WWW OpenWWW(string url)
    {
        if (url == null)
            return null;
        return new WWW(url);
    }

    // from turned towards to along the shorter way, by at most maxStep degrees.
    public static float RotateAngleTowards(float from, float to, float maxStep)
    {
        float difference = UIGeometryMath.WrapAngle(to - from);
        if (Mathf.Abs(difference) > maxStep)
            difference = maxStep * Mathf.Sign(difference);
        return from + difference;
    }

    // One more than the deepest widget on and below go; 0 without widgets.
    public static int CalculateNextDepth(GameObject go)
    {
        if (go == null)
            return 0;
        int depth = -1;
        foreach (UIWidget w in go.GetComponentsInChildren<UIWidget>())
            depth = Mathf.Max(depth, w.depth);
        return depth + 1;
    }

    // A new child of go carrying the widget, drawn above go's other widgets, at one hundred
    // units per side on go's layer.
    public static T AddWidget<T>(GameObject go) where T : UIWidget
    {
        int depth = CalculateNextDepth(go);
        T widget = AddChildWithComponent<T>(go);
        widget.depth = depth;
        Transform t = widget.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = new Vector3(100f, 100f, 1f);
        if (go != null)
            widget.gameObject.layer = go.layer;
        return widget;
    }

    // A nine-slice sprite when the atlas's sprite of that name has a border, else a plain one;
    // the name is set even when the atlas lacks it.
    public static UIAtlasSprite AddSprite(GameObject go, UITextureAtlas atlas, string spriteName)
    {
        UIAtlasSpriteInfo info = atlas != null ? atlas.GetSprite(spriteName) : null;
        UIAtlasSprite sprite = info != null && info.inner != info.outer ? (UIAtlasSprite)AddWidget<UINineSliceSprite>(go) : AddWidget<UIAtlasSprite>(go);
        sprite.atlas = atlas;
        sprite.spriteName = spriteName;
        return sprite;
    }

    // A trigger box around the widgets on and below go, in go's space, nearer the camera the
    // higher they are drawn, so that later widgets win the ray casts. Another kind of collider
    // on go is replaced.
    public static BoxCollider AddWidgetCollider(GameObject go)
    {
        if (go == null)
            return null;
        Collider col = go.GetComponent<Collider>();
        BoxCollider box = col as BoxCollider;
        if (box == null)
        {
            if (col != null)
            {
                if (Application.isPlaying)
                    VeltaEngine.Object.Destroy(col);
                else
                    VeltaEngine.Object.DestroyImmediate(col);
            }
            box = go.AddComponent<BoxCollider>();
        }
        int depth = CalculateNextDepth(go);
        Bounds b = UIGeometryMath.CalculateRelativeWidgetBounds(go.transform);
        box.isTrigger = true;
        box.center = b.center + new Vector3(0f, 0f, -1f) * depth * 0.25f;
        box.size = new Vector3(b.size.x, b.size.y, 0f);
        return box;
    }

    // Every active sprite drawn from before, and every active label whose font draws from it,
    // moves to after. A full scan: for rare swaps only.
    public static void ReplaceAtlas(UITextureAtlas before, UITextureAtlas after)
    {
        foreach (UIAtlasSprite sprite in FindActive<UIAtlasSprite>())
            if (sprite.atlas == before)
                sprite.atlas = after;
        foreach (UITextWidget label in FindActive<UITextWidget>())
            if (label.font != null && label.font.atlas == before)
                label.font.atlas = after;
    }

    public static void ReplaceFont(UIBitmapFont before, UIBitmapFont after)
    {
        foreach (UITextWidget label in FindActive<UITextWidget>())
            if (label.font == before)
                label.font = after;
    }

    // A widget snaps itself (its children are left alone); other objects round their position
    // and scale, and so on down the hierarchy.
    public static void MakePixelPerfect(Transform t)
    {
        UIWidget w = t.GetComponent<UIWidget>();
        if (w != null)
        {
            w.MakePixelPerfect();
            return;
        }
        t.localPosition = RoundVector(t.localPosition);
        t.localScale = RoundVector(t.localScale);
        for (int i = 0; i < t.childCount; ++i)
            MakePixelPerfect(t.GetChild(i));
    }
}
