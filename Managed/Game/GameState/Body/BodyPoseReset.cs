using VeltaEngine;

// The second body's pose store, as the level manager calls it. Its behaviour comes with the
// small level behaviours.
public partial class BodyPoseReset : MonoBehaviour
{
    // Makes the body kinematic and resets its local pose.
    public virtual void ParkBody() {}

    // Makes the body dynamic again and pushes it.
    public virtual void LaunchBody(Vector3 velocity, Vector3 angularVelocity) {}
}
