// Binding tests of animation events: the native event behind the script object.
using System.Collections;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public enum EventKind { First, Second, Third }

    public static class AnimationEventNative
    {
        // What the native event behind the script object looks like during the call.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Describe(AnimationEvent animationEvent);
    }

    // Records every event it receives with its argument.
    public class EventReceiver : MonoBehaviour
    {
        public static AnimationEvent s_LastEvent;

        void Hit() { Journal.Add("A.Hit"); }
        void WithInt(int value) { Journal.Add("A.int:" + value); }
        void WithFloat(float value) { Journal.Add("A.float:" + value); }
        void WithString(string value) { Journal.Add("A.string:" + value); }
        void WithEnum(EventKind kind) { Journal.Add("A.enum:" + kind); }
        void WithDouble(double value) { Journal.Add("A.double"); }
        void WithTwo(int a, int b) { Journal.Add("A.two"); }
        void WithObject(Object value) { Journal.Add("A.object:" + (value == null ? "null" : value.name)); }
        void WithEvent(AnimationEvent value)
        {
            s_LastEvent = value;
            Journal.Add("A.event:" + AnimationEventNative.Describe(value));
        }
        void Throws() { throw new System.InvalidOperationException("from the event"); }
        IEnumerator Routine()
        {
            Journal.Add("A.routine");
            yield return null;
            Journal.Add("A.resumed");
        }

        public static string LastEventDescription() { return AnimationEventNative.Describe(s_LastEvent); }
    }

    public class SecondEventReceiver : MonoBehaviour
    {
        void Hit() { Journal.Add("B.Hit"); }
    }
}
