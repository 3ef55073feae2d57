// A projector that keeps turned to its target.
using VeltaEngine;

public class ProjectorFollower : MonoBehaviour
{
    public Projector projector;
    public Transform lookTarget;

    void Start() { FindProjector(); }
    void Update() { FollowParent(); }

    public void FindProjector() { projector = GetComponent<Projector>(); }

    public void FollowParent() { transform.LookAt(lookTarget); }
}
