// What every cloud component offers without its generic parameters: markers and other helpers
// reach the cloud through it.
using VeltaEngine;

public abstract class CloudComponentBase : MonoBehaviour
{
    protected CloudComponentBase() {}

    // Asks for a rebuild of the cloud's output at its next render.
    public abstract void Refresh();

    // Releases the output data the particle component generated (edit mode; nothing while
    // playing).
    public abstract void ReleaseGeneratedData();

    // The cloud's uniform scale.
    public abstract float cloudScale { get; }
}
