// One component that runs per-frame callbacks of other objects in a chosen order: per frame and
// after all per-frame updates on the game's frame time, and once per frame on the real-time
// clock (which runs on while the game is paused); plus destructions after a delay of real time.
// It makes itself on first use, on an object of its own that survives level loads, and goes
// when it has nothing left to do. Entries leave only when their owner is destroyed or, for
// destructions, when they are due.
using System.Collections;
using System.Collections.Generic;
using VeltaEngine;

public class UpdateManager : MonoBehaviour
{
    public delegate void UpdateCallback(float delta);

    public class UpdateEntry
    {
        public UpdateCallback callback;
        public MonoBehaviour owner;
        public int index;
        public bool hasOwner;
    }

    public class UpdateDestroyEntry
    {
        public VeltaEngine.Object target;
        public float time;
    }

    // Real-time steps closer together than this are skipped.
    const float kMinimumRealTimeStep = 0.001f;

    static UpdateManager instance;

    List<UpdateEntry> updateList = new List<UpdateEntry>();
    List<UpdateEntry> lateUpdateList = new List<UpdateEntry>();
    List<UpdateEntry> coroutineList = new List<UpdateEntry>();
    List<UpdateDestroyEntry> destroyList = new List<UpdateDestroyEntry>();
    float lastRealTime = 0f;

    // Outside play mode nothing is made and the result is none.
    public static UpdateManager GetInstance()
    {
        if (instance == null)
        {
            instance = VeltaEngine.Object.FindObjectOfType(typeof(UpdateManager)) as UpdateManager;
            if (instance == null && Application.isPlaying)
            {
                GameObject go = new GameObject(ToolkitLiterals.kUpdateManagerObject);
                DontDestroyOnLoad(go);
                instance = go.AddComponent<UpdateManager>();
            }
        }
        return instance;
    }

    public static void AddUpdate(MonoBehaviour owner, int index, UpdateCallback callback)
    {
        if (GetInstance() != null)
            instance.Add(owner, index, callback, instance.updateList);
    }

    public static void AddLateUpdate(MonoBehaviour owner, int index, UpdateCallback callback)
    {
        if (GetInstance() != null)
            instance.Add(owner, index, callback, instance.lateUpdateList);
    }

    public static void AddCoroutine(MonoBehaviour owner, int index, UpdateCallback callback)
    {
        if (GetInstance() != null)
            instance.Add(owner, index, callback, instance.coroutineList);
    }

    // Destroys target after delay seconds of real time, also while the game is paused.
    public static void AddDestroy(VeltaEngine.Object target, float delay)
    {
        if (target == null)
            return;
        if (!Application.isPlaying)
        {
            DestroyImmediate(target);
            return;
        }
        if (delay <= 0f)
        {
            Destroy(target);
            return;
        }
        if (GetInstance() == null)
            return;
        UpdateDestroyEntry entry = new UpdateDestroyEntry();
        entry.target = target;
        entry.time = Time.realtimeSinceStartup + delay;
        instance.destroyList.Add(entry);
    }

    // A callback registered before (same function on the same target) is not added again.
    public void Add(MonoBehaviour owner, int index, UpdateCallback callback, List<UpdateEntry> list)
    {
        foreach (UpdateEntry existing in list)
            if (existing.callback == callback)
                return;
        UpdateEntry entry = new UpdateEntry();
        entry.callback = callback;
        entry.owner = owner;
        entry.index = index;
        entry.hasOwner = owner != null;
        list.Add(entry);
        if (index != 0)
            list.Sort(CompareEntries);
    }

    // Highest index first; the walk runs from the back, so the smallest index runs first.
    public int CompareEntries(UpdateEntry a, UpdateEntry b)
    {
        if (a.index < b.index)
            return 1;
        if (a.index > b.index)
            return -1;
        return 0;
    }

    // Entries of destroyed owners are dropped; those of disabled or inactive owners wait.
    public void UpdateList(List<UpdateEntry> list, float delta)
    {
        for (int i = list.Count; i > 0;)
        {
            UpdateEntry entry = list[--i];
            if (entry.hasOwner)
            {
                if (entry.owner == null)
                {
                    list.RemoveAt(i);
                    continue;
                }
                if (!entry.owner.enabled || !entry.owner.gameObject.active)
                    continue;
            }
            entry.callback(delta);
        }
    }

    void Start()
    {
        if (Application.isPlaying)
        {
            lastRealTime = Time.realtimeSinceStartup;
            StartCoroutine(CoroutineLoop());
        }
    }

    // One manager only: another one found in the scene goes.
    void Update()
    {
        if (instance != this)
            UIToolkitUtil.Destroy(gameObject);
        else
            UpdateList(updateList, Time.deltaTime);
    }

    void LateUpdate()
    {
        UpdateList(lateUpdateList, Time.deltaTime);
        // Outside play mode there are no routines: the real-time step runs here.
        if (!Application.isPlaying)
            CoroutineStep();
    }

    // False when the manager had nothing left to do and removed its object.
    public bool CoroutineStep()
    {
        float now = Time.realtimeSinceStartup;
        float delta = now - lastRealTime;
        if (delta < kMinimumRealTimeStep)
            return true;
        lastRealTime = now;
        UpdateList(coroutineList, delta);

        bool playing = Application.isPlaying;
        for (int i = destroyList.Count; i > 0;)
        {
            UpdateDestroyEntry entry = destroyList[--i];
            if (!playing || entry.time < now)
            {
                if (entry.target != null)
                    UIToolkitUtil.Destroy(entry.target);
                destroyList.RemoveAt(i);
            }
        }

        if (updateList.Count == 0 && lateUpdateList.Count == 0 && coroutineList.Count == 0 && destroyList.Count == 0)
        {
            UIToolkitUtil.Destroy(gameObject);
            return false;
        }
        return true;
    }

    IEnumerator CoroutineLoop()
    {
        while (Application.isPlaying)
        {
            if (!CoroutineStep())
                yield break;
            yield return null;
        }
    }

    void OnApplicationQuit() { DestroyImmediate(gameObject); }
}
