// The AudioListener component as scripts see it.
namespace VeltaEngine
{
    // The ears of the scene: the engine's listener component. Scripts find and add it by type;
    // it has no script operations of its own.
    public sealed class AudioListener : Behaviour
    {
    }
}
