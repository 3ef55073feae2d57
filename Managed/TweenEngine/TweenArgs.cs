// The argument table of a tween: built from alternating keys and values, cleaned to lower-case
// keys and float numbers, and read into the component's settings when it wakes.
using System;
using System.Collections;
using VeltaEngine;

public partial class TweenEngine
{
    public static Hashtable BuildArgs(params object[] values)
    {
        Hashtable table = new Hashtable(values.Length / 2);
        if (values.Length % 2 != 0)
        {
            Debug.LogError("TweenEngine: the arguments must come in key/value pairs.");
            return null;
        }
        for (int i = 0; i < values.Length - 1; i += 2)
            table.Add(values[i], values[i + 1]);
        return table;
    }

    public static Hashtable CleanArgs(Hashtable table)
    {
        Hashtable copy = new Hashtable(table.Count);
        Hashtable cleaned = new Hashtable(table.Count);
        foreach (DictionaryEntry entry in table)
            copy.Add(entry.Key, entry.Value);
        // Numbers become floats in the caller's table too.
        foreach (DictionaryEntry entry in copy)
        {
            if (entry.Value != null && entry.Value.GetType() == typeof(int))
                table[entry.Key] = (float)(int)entry.Value;
            else if (entry.Value != null && entry.Value.GetType() == typeof(double))
                table[entry.Key] = (float)(double)entry.Value;
        }
        foreach (DictionaryEntry entry in table)
            cleaned.Add(entry.Key.ToString().ToLower(), entry.Value);
        return cleaned;
    }

    // An enumeration setting: the value itself, or a member name in any letter case; anything
    // else warns and takes the fallback.
    int RetrieveEnum(Type type, string key, int absent, int fallback)
    {
        if (!args.Contains(key))
            return absent;
        object value = args[key];
        if (value != null && value.GetType() == type)
            return Convert.ToInt32(value);
        try
        {
            return Convert.ToInt32(Enum.Parse(type, (string)value, true));
        }
        catch (Exception)
        {
            Debug.LogWarning("TweenEngine: \"" + value + "\" under \"" + key + "\" is not a member of " + type.Name + "; using the default.");
            return fallback;
        }
    }

    bool TakenByAnother(Component[] tweens, Hashtable table)
    {
        foreach (Component component in tweens)
            if (component != this && ((TweenEngine)component).args == table)
                return true;
        return false;
    }

    public void RetrieveArgs()
    {
        // The newest table for this object that no other tween of it took: on an inactive object
        // several launches queue before any component wakes.
        Component[] tweens = GetComponents(typeof(TweenEngine));
        foreach (Hashtable table in registry)
        {
            if ((GameObject)table["object"] == gameObject && !TakenByAnother(tweens, table))
            {
                args = table;
                break;
            }
        }

        tweenId = (string)args["tweenid"];
        kind = (string)args["kind"];
        label = (string)args["label"];
        variant = (string)args["variant"];
        duration = args.Contains("duration") ? (float)args["duration"] : TweenDefaults.duration;
        physics = rigidbody != null;
        delay = args.Contains("startdelay") ? (float)args["startdelay"] : TweenDefaults.startDelay;
        colorProperty = RetrieveEnum(typeof(ColorProperty), "colorproperty", (int)TweenDefaults.colorProperty, 0);
        loopKind = RetrieveEnum(typeof(LoopKind), "repeat", (int)LoopKind.None, 0);
        easeKind = RetrieveEnum(typeof(EaseKind), "easing", (int)TweenDefaults.easeKind, (int)TweenDefaults.easeKind);
        space = RetrieveEnum(typeof(Space), "coordspace", (int)TweenDefaults.space, (int)TweenDefaults.space);
        useLocal = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        useRealTime = args.Contains("realtime") ? (bool)args["realtime"] : TweenDefaults.useRealTime;
        SelectEaseFunction();
    }
}
