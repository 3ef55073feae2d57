// Script classes of every shape, well formed and not, for the script asset's checks.
using System.Collections;
using VeltaEngine;

namespace MonoTests
{
    // Script classes whose method shapes the script asset checks.
    public class GoodBehaviour : MonoBehaviour
    {
        void Update() {}
        void LateUpdate() {}
        IEnumerator Start() { yield break; }
        void Main() {}
        void OnDestroy() {}
        void OnRenderImage(RenderTexture source, RenderTexture destination) {}
        void OnAudioFilterRead(float[] data, int channels) {}
        void OnCollisionEnter(object collision) {}
        void OnApplicationPause(bool paused) {}
        void OnLevelWasLoaded(int level) {}
        void OnJointBreak(float force) {}
        void OnApplicationQuit() {}
        void OnTransformChanged() {}
        void OnTestComponent(Component component) {}
        void OnTestNamed(Vector3 value) {}
        static void FixedUpdate() {}
    }

    public class BadShapes : MonoBehaviour
    {
        void Update(int frame) {}
        IEnumerator Awake() { yield break; }
        void OnAudioFilterRead(float[] data) {}
        void OnRenderImage(RenderTexture source, int destination) {}
        void OnApplicationQuit(int code) {}
        void OnTriggerEnter(int a, int b) {}
        void OnCollisionEnter(int contact) {}
        void OnTestComponent(Behaviour behaviour) {}
        void OnTestNamed(object value) {}
    }

    public class BaseScript : MonoBehaviour
    {
        public virtual void Update() {}
        public void LateUpdate() {}
    }

    public class HidingScript : BaseScript
    {
        public new void LateUpdate() {}
    }

    public abstract class AbstractScript : MonoBehaviour {}

    public interface InterfaceScript {}

    public class GenericScript<T> : MonoBehaviour {}

    public class PlainClass {}

    public class DataAsset : ScriptableObject
    {
        void OnEnable() {}
    }

    public class RemoteScript : MonoBehaviour
    {
        [RPC] void Ping() {}
        void NotRemote() {}
    }
}
