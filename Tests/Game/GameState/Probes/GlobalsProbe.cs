// Added to the game's first scene by the game-state tests: once every awake callback of the
// scene has run, it logs each class-wide variable of GameGlobals and the quality level, one
// "GlobalsProbe <phase> <name> <value>" line each. With GLOBALS_PROBE_REENTER set it then
// changes every variable, empties the store and loads the first scene again, and logs the same
// lines a frame after the second copy woke, with the variables that no longer hold what it set
// and the objects the reload left.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VeltaEngine;

public class GlobalsProbe : MonoBehaviour
{
    static int s_Starts;
    static Dictionary<string, object> s_Set = new Dictionary<string, object>();

    // The scene's boot splash is switched off before any start-up runs: its quality raise and its
    // menu load are the splash tests' business, and the values logged here are the launch's.
    void Awake()
    {
        foreach (VeltaEngine.Object splash in FindObjectsOfType(typeof(BootSplash)))
            ((Behaviour)splash).enabled = false;
    }

    void Start()
    {
        s_Starts++;
        if (s_Starts == 1)
        {
            Dump("launch");
            if (Environment.GetEnvironmentVariable("GLOBALS_PROBE_REENTER") != null)
            {
                Tamper();
                PlayerPrefs.DeleteAll();
                Application.LoadLevel(GameLiterals.firstSceneName);
            }
        }
        else if (s_Starts == 2)
            StartCoroutine(AfterReentry());
    }

    IEnumerator AfterReentry()
    {
        yield return null;
        Dump("reentry");
        List<string> changed = new List<string>();
        foreach (KeyValuePair<string, object> set in s_Set)
            if (!object.Equals(set.Value, typeof(GameGlobals).GetField(set.Key).GetValue(null)))
                changed.Add(set.Key);
        Debug.Log("GlobalsProbe reentry changedVariables " + (changed.Count == 0 ? "none" : string.Join(",", changed.ToArray())));
        Debug.Log("GlobalsProbe reentry persistentObject " + (GameObject.Find(GameLiterals.persistentObjectName) != null));
        Debug.Log("GlobalsProbe reentry sceneObject " + (GameObject.Find(GameLiterals.sceneObjectName) != null));
        Debug.Log("GlobalsProbe reentry storedSound " + PlayerPrefs.HasKey(GameLiterals.soundKey));
    }

    static void Dump(string phase)
    {
        foreach (FieldInfo field in typeof(GameGlobals).GetFields(BindingFlags.Public | BindingFlags.Static))
            Debug.Log("GlobalsProbe " + phase + " " + field.Name + " " + Text(field.GetValue(null)));
        Debug.Log("GlobalsProbe " + phase + " qualityLevel " + QualitySettings.GetQualityLevel());
        Debug.Log("GlobalsProbe " + phase + " generation " + iPhone.generation + " screen " + Screen.width + "x" + Screen.height);
    }

    // Every float becomes -7, every flag flips, every text becomes "changed".
    static void Tamper()
    {
        foreach (FieldInfo field in typeof(GameGlobals).GetFields(BindingFlags.Public | BindingFlags.Static))
        {
            if (field.FieldType == typeof(float))
                field.SetValue(null, -7.0f);
            else if (field.FieldType == typeof(bool))
                field.SetValue(null, !(bool)field.GetValue(null));
            else if (field.FieldType == typeof(string))
                field.SetValue(null, "changed");
            s_Set[field.Name] = field.GetValue(null);
        }
    }

    static string Text(object value)
    {
        if (value == null)
            return "null";
        if (value is float)
            return ((float)value).ToString("R", CultureInfo.InvariantCulture);
        return value.ToString();
    }
}
