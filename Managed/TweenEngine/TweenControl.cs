// Stopping, pausing, resuming and counting tweens: on one object, on it and its children, or on
// every object in the registry, narrowed by kind name or label.
using System.Collections;
using VeltaEngine;

public partial class TweenEngine
{
    // A name matches when it is a beginning of kind and variant written together, in any letter
    // case; a name longer than both together matches nothing.
    static bool MatchesKind(string kind, string variant, string name)
    {
        string full = ((kind ?? "") + (variant ?? "")).ToLower();
        name = name.ToLower();
        return name.Length <= full.Length && full.Substring(0, name.Length) == name;
    }

    bool MatchesKind(string name) { return MatchesKind(kind, variant, name); }

    static TweenEngine[] TweensOf(GameObject target)
    {
        Component[] components = target.GetComponents(typeof(TweenEngine));
        TweenEngine[] tweens = new TweenEngine[components.Length];
        for (int i = 0; i < components.Length; i++)
            tweens[i] = (TweenEngine)components[i];
        return tweens;
    }

    // The objects of the registry in its order, copied first: stopping removes tables from it.
    static GameObject[] RegistryObjects()
    {
        GameObject[] objects = new GameObject[registry.Count];
        for (int i = 0; i < registry.Count; i++)
            objects[i] = (GameObject)((Hashtable)registry[i])["object"];
        return objects;
    }

    static void ForChildren(GameObject target, System.Action<GameObject> call)
    {
        foreach (Transform child in target.transform)
            call(child.gameObject);
    }

    public static void Stop()
    {
        foreach (GameObject target in RegistryObjects())
            if (target)
                Stop(target);
        registry.Clear();
    }

    public static void Stop(string name)
    {
        foreach (GameObject target in RegistryObjects())
            if (target)
                Stop(target, name);
    }

    public static void StopByLabel(string label)
    {
        foreach (GameObject target in RegistryObjects())
            if (target)
                StopByLabel(target, label);
    }

    public static void Stop(GameObject target)
    {
        foreach (TweenEngine tween in TweensOf(target))
            tween.Dispose();
    }

    public static void Stop(GameObject target, bool includeChildren)
    {
        Stop(target);
        if (includeChildren)
            ForChildren(target, child => Stop(child, true));
    }

    public static void Stop(GameObject target, string name)
    {
        foreach (TweenEngine tween in TweensOf(target))
            if (tween.MatchesKind(name))
                tween.Dispose();
    }

    public static void Stop(GameObject target, string name, bool includeChildren)
    {
        Stop(target, name);
        if (includeChildren)
            ForChildren(target, child => Stop(child, name, true));
    }

    public static void StopByLabel(GameObject target, string label)
    {
        foreach (TweenEngine tween in TweensOf(target))
            if (tween.label == label)
                tween.Dispose();
    }

    public static void StopByLabel(GameObject target, string label, bool includeChildren)
    {
        StopByLabel(target, label);
        if (includeChildren)
            ForChildren(target, child => StopByLabel(child, label, true));
    }

    // A pending start delay keeps what is left of it; the component is disabled, so it gets no
    // updates until it is enabled again.
    void PauseTween()
    {
        if (delayLeft > 0f)
        {
            delayLeft -= Time.time - delayStarted;
            StopCoroutine("TweenDelay");
        }
        isPaused = true;
        enabled = false;
    }

    public static void Pause()
    {
        for (int i = 0; i < registry.Count; i++)
        {
            GameObject target = (GameObject)((Hashtable)registry[i])["object"];
            if (target)
                Pause(target);
        }
    }

    public static void Pause(string name)
    {
        foreach (GameObject target in RegistryObjects())
            if (target)
                Pause(target, name);
    }

    public static void Pause(GameObject target)
    {
        foreach (TweenEngine tween in TweensOf(target))
            tween.PauseTween();
    }

    public static void Pause(GameObject target, bool includeChildren)
    {
        Pause(target);
        if (includeChildren)
            ForChildren(target, child => Pause(child, true));
    }

    public static void Pause(GameObject target, string name)
    {
        foreach (TweenEngine tween in TweensOf(target))
            if (tween.MatchesKind(name))
                tween.PauseTween();
    }

    public static void Pause(GameObject target, string name, bool includeChildren)
    {
        Pause(target, name);
        if (includeChildren)
            ForChildren(target, child => Pause(child, name, true));
    }

    public static void Resume()
    {
        for (int i = 0; i < registry.Count; i++)
        {
            GameObject target = (GameObject)((Hashtable)registry[i])["object"];
            if (target)
                Resume(target);
        }
    }

    public static void Resume(string name)
    {
        foreach (GameObject target in RegistryObjects())
            if (target)
                Resume(target, name);
    }

    public static void Resume(GameObject target)
    {
        foreach (TweenEngine tween in TweensOf(target))
            tween.enabled = true;
    }

    public static void Resume(GameObject target, bool includeChildren)
    {
        Resume(target);
        if (includeChildren)
            ForChildren(target, child => Resume(child, true));
    }

    public static void Resume(GameObject target, string name)
    {
        foreach (TweenEngine tween in TweensOf(target))
            if (tween.MatchesKind(name))
                tween.enabled = true;
    }

    public static void Resume(GameObject target, string name, bool includeChildren)
    {
        Resume(target, name);
        if (includeChildren)
            ForChildren(target, child => Resume(child, name, true));
    }

    public static int Count() { return registry.Count; }

    public static int Count(string name)
    {
        int count = 0;
        foreach (Hashtable table in registry)
            if (MatchesKind((string)table["kind"], (string)table["variant"], name))
                count++;
        return count;
    }

    public static int Count(GameObject target) { return target.GetComponents(typeof(TweenEngine)).Length; }

    public static int Count(GameObject target, string name)
    {
        int count = 0;
        foreach (TweenEngine tween in TweensOf(target))
            if (tween.MatchesKind(name))
                count++;
        return count;
    }
}
