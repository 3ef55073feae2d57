// Script components for the behaviour tests: life cycle, messages, invokes, coroutines.
using System;
using System.Collections;
using System.Text;
using VeltaEngine;

namespace BindingTests
{
    // What the script components of these fixtures were called with, in order.
    public static class Journal
    {
        static StringBuilder s_Entries = new StringBuilder();

        public static void Add(string entry)
        {
            if (s_Entries.Length > 0)
                s_Entries.Append(' ');
            s_Entries.Append(entry);
        }

        public static bool Fail() { return true; }

        public static string Take()
        {
            string text = s_Entries.ToString();
            s_Entries.Length = 0;
            return text;
        }
    }

    public class LifeCycle : MonoBehaviour
    {
        void Awake() { Journal.Add("Awake"); }
        void OnEnable() { Journal.Add("OnEnable"); }
        void Main() { Journal.Add("Main"); }
        void Start() { Journal.Add("Start"); }
        void Update() { Journal.Add("Update"); }
        void LateUpdate() { Journal.Add("LateUpdate"); }
        void FixedUpdate() { Journal.Add("FixedUpdate"); }
        void OnDisable() { Journal.Add("OnDisable"); }
        void OnDisableINTERNAL() { Journal.Add("OnDisableINTERNAL"); }
        void OnDestroy() { Journal.Add("OnDestroy"); }
    }

    // Awake and Start only: no update list, Awake from the delayed call when loaded.
    public class AwakeAndStart : MonoBehaviour
    {
        void Awake() { Journal.Add("Awake"); }
        void Start() { Journal.Add("Start"); }
    }

    public class StartCoroutineScript : MonoBehaviour
    {
        void Main() { Journal.Add("Main"); }
        IEnumerator Start()
        {
            Journal.Add("Start0");
            yield return null;
            Journal.Add("Start1");
        }
        void Update() { Journal.Add("Update"); }
    }

    // Destroys itself again from OnDestroy.
    public class DestroysAgain : MonoBehaviour
    {
        void Awake() { Journal.Add("Awake"); }
        void OnDestroy() { Journal.Add("OnDestroy"); }
    }

    public class Ticker : MonoBehaviour
    {
        void Update() { Journal.Add("Tick" + name); }
    }

    public class ScriptObjectLife : ScriptableObject
    {
        void OnEnable() { Journal.Add("OnEnable"); }
        void Awake() { Journal.Add("Awake"); }
        void OnDisable() { Journal.Add("OnDisable"); }
        void OnDestroy() { Journal.Add("OnDestroy"); }
    }

    public class Effects : MonoBehaviour
    {
        void Start() { Journal.Add("Start"); }
        void OnGUI() {}
        void OnRenderObject() { Journal.Add("OnRenderObject"); }
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Journal.Add("OnRenderImage" + (source == null) + (destination == null)); }
        void OnAudioFilterRead(float[] data, int channels) {}
    }

    public abstract class AbstractBehaviour : MonoBehaviour {}

    public class GenericBehaviour<T> : MonoBehaviour {}

    public class ThrowingUpdate : MonoBehaviour
    {
        void Update() { Journal.Add("Update"); throw new InvalidOperationException("from Update"); }
    }

    public class Messages : MonoBehaviour
    {
        void OnCollisionEnter() { Journal.Add("OnCollisionEnter"); }
        void OnWillRenderObject() { Journal.Add("OnWillRenderObject"); }
        void OnPreRender() { Journal.Add("OnPreRender"); }
        IEnumerator OnApplicationPause(bool paused)
        {
            Journal.Add("Pause" + paused);
            yield return null;
            Journal.Add("PauseResumed");
        }
    }

    public class Receiver : MonoBehaviour
    {
        public string id = "";
        void Ping() { Journal.Add("Ping" + name); }
        void TakesLong(long value) { Journal.Add("Long" + value); }
        void TakesFloat(float value) { Journal.Add("Float" + (int)(value * 10)); }
        void TakesString(string value) { Journal.Add("String" + value); }
        void TakesTwo(int a, int b) { Journal.Add("Two"); }
        void TakesNothing() { Journal.Add("Nothing"); }
        void TakesInt(int value) { Journal.Add("Int" + value); }
        IEnumerator Routine(int steps)
        {
            for (int i = 0; i < steps; i++)
            {
                Journal.Add("Routine" + i);
                yield return null;
            }
        }
    }

    // Queues a message to itself from inside the delivery of the first one.
    public class Requeues : MonoBehaviour
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void QueueScriptMessage(string objectName, string methodName, string text);

        void Requeue(string text)
        {
            Journal.Add("Requeue" + text);
            if (text == "first")
                QueueScriptMessage(name, "Requeue", "second");
        }
    }

    public class ReceiverBase : MonoBehaviour
    {
        void Called() { Journal.Add("BaseCalled"); }
    }

    public class InvokeReceiver : ReceiverBase
    {
        void Called(int value) { Journal.Add("DerivedCalled"); }
        void Once() { Journal.Add("Once"); }
        void Repeated() { Journal.Add("Repeated"); }
    }

    public class Coroutines : MonoBehaviour
    {
        public Coroutine awaited;

        public IEnumerator YieldsNull() { Journal.Add("N0"); yield return null; Journal.Add("N1"); }
        public IEnumerator YieldsZeroSeconds() { Journal.Add("S0"); yield return new WaitForSeconds(0); Journal.Add("S1"); }
        public IEnumerator YieldsFixed() { Journal.Add("F0"); yield return new WaitForFixedUpdate(); Journal.Add("F1"); }
        public IEnumerator YieldsEndOfFrame() { Journal.Add("E0"); yield return new WaitForEndOfFrame(); Journal.Add("E1"); }
        public IEnumerator Finishes() { Journal.Add("Done"); yield break; }
        public IEnumerator Throws()
        {
            Journal.Add("T0");
            if (Journal.Fail())
                throw new InvalidOperationException("in coroutine");
            yield break;
        }
        public IEnumerator Waits(string name) { Journal.Add(name + "0"); yield return awaited; Journal.Add(name + "1"); }
        public IEnumerator Loops(string name)
        {
            for (int i = 0; ; i++)
            {
                Journal.Add(name + i);
                yield return null;
            }
        }
        public IEnumerator YieldsValue(object value) { Journal.Add("V0"); yield return value; Journal.Add("V1"); }
        public IEnumerator StopsAllOnResume(object value)
        {
            Journal.Add("A0");
            yield return value;
            Journal.Add("A1");
            // Deactivating stops every coroutine of the behaviour, this one too.
            gameObject.active = false;
            Journal.Add("A2");
            yield return null;
            Journal.Add("A3");
        }
        public IEnumerator Timer() { Journal.Add("Timer0"); yield return new WaitForSeconds(0); Journal.Add("Timer1"); }
        void Update() { Journal.Add("Update"); }
    }

    public static class MonoBehaviourTests
    {
        public static void StartCoroutineOfNullThrowsBeforeTheBehaviour()
        {
            MonoBehaviour nobody = null;
            NullReferenceException e = Check.Throws<NullReferenceException>(() => Unlinked().StartCoroutine_Auto(null), "null routine");
            Check.Equal("(null)", e.Message, "message");
            Check.Throws<NullReferenceException>(() => nobody.StartCoroutine_Auto(null), "null routine on null");
        }

        public static void CallsOnAnUnlinkedBehaviourRaiseNullReference()
        {
            MonoBehaviour unlinked = Unlinked();
            Check.Throws<NullReferenceException>(() => unlinked.Invoke("X", 0), "Invoke");
            Check.Throws<NullReferenceException>(() => unlinked.StopCoroutine("X"), "StopCoroutine");
            Check.Throws<NullReferenceException>(() => unlinked.StartCoroutine("X"), "StartCoroutine by name");
            Check.Throws<NullReferenceException>(() => { unlinked.useGUILayout = false; }, "useGUILayout");
        }

        public static void InvokeRepeatRateMustBeAboveTheMinimum(MonoBehaviour behaviour)
        {
            float[] rates = { 0.000005f, -1f, 0.00001f };
            for (int i = 0; i < rates.Length; i++)
            {
                float rate = rates[i];
                VeltaException e = Check.Throws<VeltaException>(() => behaviour.InvokeRepeating("Repeated", 0, rate), "rate " + i);
                Check.Equal("Invoke repeat rate has to be larger than 0.00001F)", e.Message, "message");
            }
        }

        public static void Start(MonoBehaviour behaviour, IEnumerator routine, bool expectHandle)
        {
            Coroutine handle = behaviour.StartCoroutine(routine);
            Check.Equal(expectHandle, handle != null, "handle");
        }

        public static void StartNamed(MonoBehaviour behaviour, string name, object value, bool expectHandle)
        {
            Coroutine handle = behaviour.StartCoroutine(name, value);
            Check.Equal(expectHandle, handle != null, "handle of " + name);
        }

        public static void SetAwaited(Coroutines behaviour, IEnumerator routine)
        {
            behaviour.awaited = behaviour.StartCoroutine(routine);
        }

        public static void SetUseGUILayout(MonoBehaviour behaviour, bool value) { behaviour.useGUILayout = value; }

        static MonoBehaviour Unlinked() { return new Receiver(); }
    }
}
