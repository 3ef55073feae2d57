// Holds its object at the source object's world pose, every frame.
using VeltaEngine;

public class TransformCopier : MonoBehaviour
{
    public Transform sourceTransform;
    public Transform ownTransform;
    public Quaternion sourceRotation;

    void Start() { FindSource(); }
    void Update() { CopyPose(); }

    public void FindSource()
    {
        ownTransform = transform;
        sourceTransform = GameObject.Find(GameLiterals.copySourceObjectName).transform;
    }

    public void CopyPose()
    {
        sourceRotation = sourceTransform.rotation;
        ownTransform.rotation = sourceRotation;
        ownTransform.position = sourceTransform.position;
    }
}
