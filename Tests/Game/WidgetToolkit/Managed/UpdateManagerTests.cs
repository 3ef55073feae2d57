// An owner of update-manager callbacks; each logs its label and the time it was given.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class UpdateOwner : MonoBehaviour
    {
        public static string journal = "";
        public string label;
        public void Tick(float delta) { journal += label + "@" + Mathf.RoundToInt(delta * 10000f) + " "; }
        public void Late(float delta) { journal += "late" + label + "@" + Mathf.RoundToInt(delta * 10000f) + " "; }
        public void Real(float delta) { journal += "real" + label + "@" + Mathf.RoundToInt(delta * 10000f) + " "; }
    }

    // The update manager over frames the native test drives. Times in the journal are tenths of
    // milliseconds.
    public static class UpdateManagerTests
    {
        static List<GameObject> s_Made = new List<GameObject>();
        static List<UpdateOwner> s_Owners = new List<UpdateOwner>();
        static GameObject s_Target;
        static GameObject s_Second;

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Owners.Clear();
            GameObject manager = GameObject.Find(ToolkitLiterals.kUpdateManagerObject);
            if (manager != null)
                VeltaEngine.Object.DestroyImmediate(manager);
            UpdateOwner.journal = "";
            Time.timeScale = 1f;
        }

        static UpdateOwner Owner(string label)
        {
            GameObject go = new GameObject("Owner " + label);
            s_Made.Add(go);
            UpdateOwner owner = go.AddComponent<UpdateOwner>();
            owner.label = label;
            s_Owners.Add(owner);
            return owner;
        }

        // Three owners of indexes 5, 1 and 3 in all three lists.
        public static void RegisterInOrder()
        {
            foreach (int index in new[] { 5, 1, 3 })
            {
                UpdateOwner owner = Owner(index.ToString());
                UpdateManager.AddUpdate(owner, index, owner.Tick);
                UpdateManager.AddLateUpdate(owner, index, owner.Late);
                UpdateManager.AddCoroutine(owner, index, owner.Real);
                // A second registration of the same callback is ignored.
                UpdateManager.AddUpdate(owner, index, owner.Tick);
            }
            Check.Equal(3, Count("updateList"), "registered once each");
        }

        public static int Count(string list)
        {
            UpdateManager manager = UpdateManager.GetInstance();
            System.Collections.ICollection entries = (System.Collections.ICollection)ToolkitChecks.InstanceField(manager, list);
            return entries.Count;
        }

        public static string Journal() { string text = UpdateOwner.journal; UpdateOwner.journal = ""; return text; }

        public static void SetTimeScale(float scale) { Time.timeScale = scale; }

        public static void DisableOwner(int i) { s_Owners[i].enabled = false; }
        public static void EnableOwner(int i) { s_Owners[i].enabled = true; }
        public static void DeactivateOwner(int i) { s_Owners[i].gameObject.active = false; }
        public static void ActivateOwner(int i) { s_Owners[i].gameObject.active = true; }
        public static void DestroyOwner(int i) { VeltaEngine.Object.DestroyImmediate(s_Owners[i].gameObject); }
        public static void DestroyAllOwners()
        {
            foreach (UpdateOwner owner in s_Owners)
                if (owner != null)
                    VeltaEngine.Object.DestroyImmediate(owner.gameObject);
        }

        // An entry without owner always runs.
        public static void RegisterOwnerless()
        {
            UpdateOwner holder = Owner("free");
            UpdateManager.AddUpdate(null, 2, holder.Tick);
        }

        public static void DestroyLater(float delay)
        {
            s_Target = new GameObject("Doomed");
            s_Made.Add(s_Target);
            UpdateManager.AddDestroy(s_Target, delay);
        }

        public static bool TargetAlive() { return s_Target != null; }

        public static bool ManagerObjectExists() { return GameObject.Find(ToolkitLiterals.kUpdateManagerObject) != null; }

        public static void AddDestroyOfNothing()
        {
            UpdateManager.AddDestroy(null, 1f);
            Check.True(!ManagerObjectExists(), "no target, no manager");
            GameObject now = new GameObject("Now");
            UpdateManager.AddDestroy(now, 0f);
            Check.True(!ManagerObjectExists(), "a delay of 0 is the engine's own destruction");
            s_Target = now;
        }

        public static void AddSecondManager()
        {
            s_Second = new GameObject("Second manager");
            s_Made.Add(s_Second);
            s_Second.AddComponent<UpdateManager>();
        }

        public static bool SecondManagerAlive() { return s_Second != null; }
    }
}
