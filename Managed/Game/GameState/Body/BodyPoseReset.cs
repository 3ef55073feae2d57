// Keeps the second body parked on its pose marker until the level manager launches it with the
// main body's motion; after the launch the marker follows the body instead.
using VeltaEngine;

public partial class BodyPoseReset : MonoBehaviour
{
    public Transform poseSource;
    public Transform poseTransform;
    public Rigidbody poseBody;
    public bool launched;

    const float kLaunchPush = 500;
    const float kLaunchVelocityFactor = 1.5f;
    const float kLaunchSpinFactor = 500;

    void Start() { FindBody(); }

    void Update() { RestorePose(); }

    // The pause screen's resume: the replay moved the body about; it takes its pose again.
    void OnBodyResume() { RestorePose(); }

    public virtual void FindBody()
    {
        GameObject source = GameObject.Find(GameLiterals.poseMarkerObjectName);
        poseSource = source != null ? source.transform : null;
        poseTransform = transform;
        poseBody = GetComponent<Rigidbody>();
        launched = false;
    }

    public virtual void RestorePose()
    {
        if (!LevelManager.flag589)
            return;
        if (!launched)
        {
            poseTransform.position = poseSource.position;
            poseTransform.rotation = poseSource.rotation;
        }
        else
        {
            poseSource.position = poseTransform.position;
            poseSource.rotation = poseTransform.rotation;
        }
    }

    // Makes the body dynamic again and pushes it.
    public virtual void LaunchBody(Vector3 velocity, Vector3 angularVelocity)
    {
        launched = true;
        poseBody.isKinematic = false;
        poseBody.useGravity = true;
        poseBody.AddRelativeForce(poseTransform.up * kLaunchPush * poseBody.mass, 0);
        poseBody.velocity = velocity * kLaunchVelocityFactor;
        poseBody.angularVelocity = angularVelocity * kLaunchSpinFactor;
    }

    // Makes the body kinematic and resets its marker's local pose.
    public virtual void ParkBody()
    {
        poseBody.useGravity = false;
        poseBody.isKinematic = true;
        launched = false;
        poseSource.localPosition = Vector3.zero;
        poseSource.localEulerAngles = Vector3.zero;
    }

    public virtual void Main() {}
}
