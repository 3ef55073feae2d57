// The tween component: its registry of tables, its life from launch to completion, and
// the per-frame advance.
using System.Collections;
using VeltaEngine;

// One running tween: a component on the object it animates. Launch queues its table and adds
// the component; the component takes the table when it wakes, waits its delay, generates its
// targets through its kind, then advances a 0..1 percentage each frame (each fixed step with a
// rigid body) until it completes, repeats or disposes of itself.
public partial class TweenEngine : MonoBehaviour
{
    public delegate void ApplyStep();

    // Tables from launch until their tween is disposed; the newest first.
    public static ArrayList registry = new ArrayList();

    const string kIdCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
    const int kIdLength = 15;

    public string tweenId, kind, variant, label;
    public Hashtable args = new Hashtable();
    public EasingFunction easeFunction;
    public ApplyStep applyStep;
    public Vector3[] vector3Targets;
    public float[] floatTargets;
    public TweenPathSpline pathSpline;
    public int easeKind;
    public float duration, delay;
    public int loopKind;
    public bool isRunning, isPaused;
    public float runningTime, percentage, delayStarted;
    public bool useLocal, loopRestarted, reverse, resumeDelay, physics;
    public int space;
    public Vector3 positionBeforeStep, positionAfterStep;
    public int colorProperty;
    public float lastRealTime;
    // What is left of the start delay; kept apart from delay, which every repetition waits again.
    public float delayLeft;
    public bool useRealTime;
    // Set by Dispose: a tween disposed during its own start (by its generator or the conflict
    // check) never runs.
    bool disposed;

    public static void Launch(GameObject target, Hashtable args)
    {
        if (!args.Contains("tweenid"))
            args["tweenid"] = GenerateId();
        if (!args.Contains("object"))
            args["object"] = target;
        registry.Insert(0, args);
        target.AddComponent("TweenEngine");
    }

    public static string GenerateId()
    {
        string id = "";
        for (int i = 0; i < kIdLength; i++)
            id += kIdCharacters[(int)Mathf.Floor(Random.Range(0, kIdCharacters.Length - 1))];
        return id;
    }

    void Awake()
    {
        RetrieveArgs();
        delayLeft = delay;
        lastRealTime = Time.realtimeSinceStartup;
    }

    // The start delay runs as its own coroutine, which starts the tween at its end: a pause stops
    // it and a resume starts it again for what was left.
    void Start()
    {
        if (delayLeft > 0f)
            StartCoroutine("TweenDelay");
        else
            TweenStart();
    }

    IEnumerator TweenDelay()
    {
        delayStarted = Time.time;
        yield return new WaitForSeconds(delayLeft);
        delayLeft = 0f;
        resumeDelay = false;
        TweenStart();
    }

    IEnumerator TweenRestart()
    {
        if (delay > 0f)
        {
            delayStarted = Time.time;
            yield return new WaitForSeconds(delay);
        }
        loopRestarted = true;
        TweenStart();
    }

    public void ResumeDelay() { StartCoroutine("TweenDelay"); }

    void TweenStart()
    {
        CallBack("onbegin");
        if (!loopRestarted)
        {
            ConflictCheck();
            GenerateTargets();
        }
        if (kind == "sound" && !disposed)
            audioSource.PlayOneShot(audioSource.clip);
        if (!disposed)
            isRunning = true;
    }

    void Update()
    {
        if (isRunning && !physics)
            Advance();
    }

    void FixedUpdate()
    {
        if (isRunning && physics)
            Advance();
    }

    void Advance()
    {
        if (!reverse ? percentage < 1f : percentage > 0f)
            TweenUpdate();
        else
            TweenComplete();
    }

    // The step of a kind or variant that has none does nothing, so such a tween completes normally.
    void Apply()
    {
        if (applyStep != null)
            applyStep();
    }

    void TweenUpdate()
    {
        Apply();
        CallBack("onstep");
        UpdatePercentage();
    }

    void UpdatePercentage()
    {
        double elapsed = useRealTime ? (double)Time.realtimeSinceStartup - lastRealTime : Time.deltaTime;
        runningTime = (float)(runningTime + elapsed);
        percentage = reverse ? (float)(1.0 - (double)runningTime / duration) : (float)((double)runningTime / duration);
        lastRealTime = Time.realtimeSinceStartup;
    }

    void TweenComplete()
    {
        isRunning = false;
        percentage = percentage > 0.5f ? 1f : 0f;
        Apply();
        if (kind == "value")
            CallBack("onstep");
        if (loopKind == (int)LoopKind.None)
            Dispose();
        else
            TweenLoop();
        CallBack("onend");
    }

    void TweenLoop()
    {
        if (loopKind == (int)LoopKind.Restart)
        {
            percentage = 0f;
            runningTime = 0f;
            Apply();
            StartCoroutine("TweenRestart");
        }
        else if (loopKind == (int)LoopKind.Alternate)
        {
            reverse = !reverse;
            runningTime = 0f;
            StartCoroutine("TweenRestart");
        }
    }

    public void Dispose()
    {
        disposed = true;
        isRunning = false;
        for (int i = 0; i < registry.Count; i++)
        {
            Hashtable table = (Hashtable)registry[i];
            if ((string)table["tweenid"] == tweenId)
            {
                registry.RemoveAt(i);
                break;
            }
        }
        Destroy(this);
    }

    void CallBack(string callbackKey)
    {
        if (!args.Contains(callbackKey) || args.Contains("childcopy"))
            return;
        GameObject receiver = args.Contains(callbackKey + "object") ? (GameObject)args[callbackKey + "object"] : gameObject;
        object method = args[callbackKey];
        if (method != null && method.GetType() == typeof(string))
        {
            receiver.SendMessage((string)method, args[callbackKey + "arg"], SendMessageOptions.DontRequireReceiver);
            return;
        }
        Debug.LogError("TweenEngine: callback method references must be given as strings (\"" + callbackKey + "\").");
        Destroy(this);
    }

    // A new tween replaces a running one of the same kind and variant whose arguments differ, and
    // is dropped when it is identical to a running one.
    void ConflictCheck()
    {
        Component[] others = GetComponents(typeof(TweenEngine));
        foreach (Component component in others)
        {
            TweenEngine other = (TweenEngine)component;
            if (other.kind == "value")
                return;
            if (!other.isRunning || other.kind != kind)
                continue;
            if (other.variant != variant)
                return;
            if (other.args.Count != args.Count)
            {
                other.Dispose();
                return;
            }
            foreach (DictionaryEntry entry in args)
            {
                if (!other.args.Contains(entry.Key))
                {
                    other.Dispose();
                    return;
                }
                if (!other.args[entry.Key].Equals(args[entry.Key]) && (string)entry.Key != "tweenid")
                {
                    other.Dispose();
                    return;
                }
            }
            Dispose();
        }
    }

    // Moving, shaking and punching objects keep facing their look target, turned after the
    // frame's updates.
    void LateUpdate()
    {
        if (args.Contains("lookat") && isRunning && (kind == "move" || kind == "shake" || kind == "punch"))
            LookUpdate(gameObject, args);
    }

    void OnEnable()
    {
        if (isPaused)
        {
            isPaused = false;
            if (delayLeft > 0f)
            {
                resumeDelay = true;
                ResumeDelay();
            }
        }
    }

    void OnDisable() {}
}
