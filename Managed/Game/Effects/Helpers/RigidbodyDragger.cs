// Lets the pointer pick a non-kinematic rigid body and pull it along with a spring joint on a
// kinematic helper object, made at the first pick and kept for later drags.
using System.Collections;
using VeltaEngine;

public class RigidbodyDragger : MonoBehaviour
{
    public SpringJoint springJoint;
    public float spring = 50.0f;
    public float damper = 5.0f;
    public float dragWhileHeld = 10.0f;
    public float angularDragWhileHeld = 5.0f;
    public float maxDistance = 0.2f;
    public bool attachToCenterOfMass;

    const float kPickLength = 100.0f;

    void Update() { PickAndDrag(); }

    public virtual Camera FindCamera()
    {
        if (camera)
            return camera;
        return Camera.main;
    }

    public virtual IEnumerator DragRoutine(float distance)
    {
        Rigidbody held = springJoint.connectedBody;
        float oldDrag = held.drag;
        float oldAngularDrag = held.angularDrag;
        held.drag = dragWhileHeld;
        held.angularDrag = angularDragWhileHeld;
        Camera view = FindCamera();
        while (Input.GetMouseButton(0))
        {
            Ray ray = view.ScreenPointToRay(Input.mousePosition);
            springJoint.transform.position = ray.GetPoint(distance);
            yield return null;
        }
        if (springJoint.connectedBody)
        {
            springJoint.connectedBody.drag = oldDrag;
            springJoint.connectedBody.angularDrag = oldAngularDrag;
            springJoint.connectedBody = null;
        }
    }

    public virtual void PickAndDrag()
    {
        if (!Input.GetMouseButtonDown(0))
            return;
        Camera view = FindCamera();
        RaycastHit hit;
        if (!Physics.Raycast(view.ScreenPointToRay(Input.mousePosition), out hit, kPickLength))
            return;
        Rigidbody body = hit.rigidbody;
        if (!body || body.isKinematic)
            return;
        if (!springJoint)
        {
            GameObject holder = new GameObject(GameLiterals.dragJointObjectName);
            Rigidbody anchorBody = (Rigidbody)holder.AddComponent(GameLiterals.dragBodyClassName);
            springJoint = (SpringJoint)holder.AddComponent(GameLiterals.dragJointClassName);
            anchorBody.isKinematic = true;
        }
        springJoint.transform.position = hit.point;
        if (attachToCenterOfMass)
        {
            Vector3 anchor = transform.TransformDirection(body.centerOfMass) + body.transform.position;
            springJoint.anchor = springJoint.transform.InverseTransformPoint(anchor);
        }
        else
        {
            springJoint.anchor = Vector3.zero;
        }
        springJoint.spring = spring;
        springJoint.damper = damper;
        springJoint.maxDistance = maxDistance;
        springJoint.connectedBody = body;
        StartCoroutine(GameLiterals.dragRoutineName, hit.distance);
    }
}
