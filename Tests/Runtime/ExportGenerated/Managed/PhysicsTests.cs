// Binding tests of the physics types over the Bullet kit.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // The physics kit on Bullet and its manager, made and released on the engine side
    // (registered by PhysicsBindingTests.cpp).
    public static class PhysicsNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Start();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Stop();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Step();
        // A record of a and b in contact (A: a, B: b), relative velocity (1, 2, 3), one contact at
        // (0, 1, 0) with normal (0, 1, 0), converted as side A (flipped false) or B hears it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Collision Converted(Collider a, Collider b, bool flipped);
        // A character controller added to go and awake (a Collider to scripts).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Collider AddController(GameObject go);
        // The controller hits other at (1, 2, 3), normal (0, 0, -1), moving along +Z by length;
        // then the frame's controller update runs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void HitAndUpdate(Collider controller, Collider other, float length);
    }

    // Records the controller hits its game object hears.
    public class ControllerHitListener : MonoBehaviour
    {
        public static string heard = "";

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            heard += name + " hit " + hit.collider.name + " at " + hit.point.ToString() + " normal " + hit.normal.ToString() + " along " +
                     hit.moveDirection.ToString() + " by " + hit.moveLength.ToString() + " body " + (hit.rigidbody != null) + " object " +
                     hit.gameObject.name + ";";
        }
    }

    // Records the physics messages its game object hears.
    public class CollisionListener : MonoBehaviour
    {
        public static string heard = "";

        void OnCollisionEnter(Collision collision)
        {
            heard += name + " enter " + collision.collider.name + " " + collision.contacts.Length.ToString() + " up " +
                     (collision.contacts.Length > 0 && collision.contacts[0].normal.y > 0.9f && collision.contacts[0].thisCollider == collider) + ";";
        }

        void OnTriggerEnter(Collider other) { heard += name + " trigger " + other.name + ";"; }
    }

    public static class PhysicsTests
    {
        const float kTolerance = 0.0001f;

        static BoxCollider Box(string name, Vector3 position)
        {
            GameObject go = new GameObject(name);
            go.transform.position = position;
            return go.AddComponent<BoxCollider>();
        }

        public static void RayCastsNormalizeTheDirectionSkipLayerTwoAndCastNothingWithoutADirection()
        {
            PhysicsNative.Start();
            try
            {
                BoxCollider wall = Box("wall", new Vector3(0, 0, 5));
                RaycastHit hit;
                Check.True(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 5), out hit, 100.0f), "hits the wall");
                Check.True(hit.collider == wall, "the wall's collider");
                MathCheck.Near(4.5f, hit.distance, kTolerance, "the distance is not scaled by the direction");
                MathCheck.Near(new Vector3(0, 0, 4.5f), hit.point, kTolerance, "point");
                MathCheck.Near(new Vector3(0, 0, -1), hit.normal, kTolerance, "normal");
                Check.True(hit.rigidbody == null, "a static wall has no body");

                Check.True(!Physics.Raycast(Vector3.zero, Vector3.zero, out hit, 100.0f), "a zero direction casts nothing");
                Check.True(hit.collider == null, "and leaves the collider null");
                Check.True(!Physics.Raycast(Vector3.zero, Vector3.forward, out hit, 4.0f), "too short");

                wall.gameObject.layer = 2;
                Check.True(!Physics.Raycast(Vector3.zero, Vector3.forward, out hit, 100.0f), "the default mask skips layer 2");
                Check.True(Physics.Raycast(new Ray(), out hit, 100.0f, 1 << 2) == Physics.Raycast(Vector3.zero, Vector3.zero, out hit, 100.0f, 1 << 2),
                           "a ray and its parts agree");
                Check.True(Physics.Raycast(Vector3.zero, Vector3.forward, out hit, 100.0f, 1 << 2), "a mask with layer 2 hits it");
                Object.DestroyImmediate(wall.gameObject);
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }

        public static void BoxCollidersAndBodiesAnswerThroughTheirActors()
        {
            PhysicsNative.Start();
            try
            {
                BoxCollider box = Box("body", new Vector3(0, 10, 0));
                box.size = new Vector3(2, 4, 6);
                box.center = new Vector3(0, 1, 0);
                MathCheck.Near(new Vector3(1, 2, 3), box.extents, 0.0f, "extents");
                MathCheck.Near(new Vector3(0, 1, 0), box.center, 0.0f, "center");
                MathCheck.Near(new Vector3(0, 11, 0), box.bounds.center, 0.05f, "world bounds around the centre");
                MathCheck.Near(new Vector3(1, 2, 3), box.bounds.extents, 0.05f, "and the half size");
                Check.True(box.enabled, "enabled");
                Check.True(box.attachedRigidbody == null, "no body yet");
                Check.True(box.sharedMaterial == null, "no material");

                Rigidbody body = box.gameObject.AddComponent<Rigidbody>();
                Check.True(box.attachedRigidbody == body, "the collider's shape went onto the body");
                MathCheck.Near(new Vector3(0, 1, 0), body.centerOfMass, kTolerance, "the centre of the box");
                body.centerOfMass = new Vector3(0, -1, 0);
                MathCheck.Near(new Vector3(0, -1, 0), body.centerOfMass, 0.0f, "set");
                MathCheck.Near(1.0f, body.mass, 0.0f, "mass");
                body.drag = 0.5f;
                MathCheck.Near(0.5f, body.drag, 0.0f, "drag");
                body.useGravity = false;
                body.drag = 0.0f;
                body.angularDrag = 0.0f;

                Rigidbody other = Box("other", new Vector3(10, 10, 0)).gameObject.AddComponent<Rigidbody>();
                other.useGravity = false;
                other.angularDrag = 0.0f;
                body.AddForce(50, 0, 0);
                other.AddForce(new Vector3(50, 0, 0));
                PhysicsNative.Step();
                Check.True(body.velocity.x > 0.9f, "pushed: " + body.velocity);
                MathCheck.Near(other.velocity, body.velocity, 0.0f, "three floats and the vector of them agree");

                body.velocity = new Vector3(0, 0, 3);
                MathCheck.Near(new Vector3(0, 0, 3), body.velocity, 0.0f, "velocity");
                body.isKinematic = true;
                Check.True(body.isKinematic, "kinematic");
                body.AddForce(100, 0, 0);
                body.MovePosition(new Vector3(0, 20, 0));
                PhysicsNative.Step();
                MathCheck.Near(new Vector3(0, 20, 0), body.transform.position, kTolerance, "moved to its target");
                body.maxAngularVelocity = 3.0f;
                body.Sleep();
                body.WakeUp();
                Object.DestroyImmediate(box.gameObject);
                Object.DestroyImmediate(other.gameObject);
                Check.Throws<NullReferenceException>(() => { float m = body.mass; }, "a destroyed body");
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }

        public static void AScriptOnAFallingBodyHearsItLandAndPassATrigger()
        {
            PhysicsNative.Start();
            try
            {
                BoxCollider ground = Box("ground", new Vector3(0, -0.5f, 0));
                ground.size = new Vector3(20, 1, 20);
                BoxCollider zone = Box("zone", new Vector3(0, 2, 0));
                zone.isTrigger = true;
                BoxCollider falling = Box("falling", new Vector3(0, 4, 0));
                falling.gameObject.AddComponent<Rigidbody>();
                falling.gameObject.AddComponent<CollisionListener>();
                CollisionListener.heard = "";
                for (int i = 0; i < 100; i++)
                    PhysicsNative.Step();
                Check.Equal("falling trigger zone;falling enter ground 4 up True;", CollisionListener.heard, "heard");
                Object.DestroyImmediate(ground.gameObject);
                Object.DestroyImmediate(zone.gameObject);
                Object.DestroyImmediate(falling.gameObject);
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }

        public static void AControllerHitReachesTheScriptAsAControllerColliderHit()
        {
            PhysicsNative.Start();
            try
            {
                BoxCollider wall = Box("wall", new Vector3(0, 0, 5));
                GameObject walker = new GameObject("walker");
                walker.transform.position = new Vector3(0, 1, 0);
                Collider controller = PhysicsNative.AddController(walker);
                Check.True(controller != null, "a controller");
                Check.True(controller is Collider && controller.attachedRigidbody == null, "a collider to scripts, on no body");
                MathCheck.Near(new Vector3(0, 1, 0), controller.bounds.center, kTolerance, "bounds around the centre");
                MathCheck.Near(new Vector3(0.5f, 0.5f, 0.5f), controller.bounds.extents, kTolerance, "a cube of the radius a new controller fits to");

                ControllerHitListener.heard = "";
                PhysicsNative.HitAndUpdate(controller, wall, 0.5f);
                Check.Equal("", ControllerHitListener.heard, "nobody listens yet");
                walker.AddComponent<ControllerHitListener>();
                PhysicsNative.HitAndUpdate(controller, wall, 0.5f);
                Check.Equal("walker hit wall at (1.00, 2.00, 3.00) normal (0.00, 0.00, -1.00) along (0.00, 0.00, 1.00) by 0.5 body False object wall;",
                            ControllerHitListener.heard, "heard");
                PhysicsNative.HitAndUpdate(controller, null, 0.5f);
                Check.Equal(1, ControllerHitListener.heard.Split(';').Length - 1, "each hit is heard once");
                MathCheck.Near(new Vector3(0, 1, 0), walker.transform.position, kTolerance, "where its controller stands");
                Object.DestroyImmediate(walker);
                Object.DestroyImmediate(wall.gameObject);
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }

        public static void ACollisionSeenFromEitherSideIsMirrored()
        {
            PhysicsNative.Start();
            try
            {
                BoxCollider a = Box("a", new Vector3(0, 0, 0));
                BoxCollider b = Box("b", new Vector3(5, 0, 0));
                Rigidbody bodyB = b.gameObject.AddComponent<Rigidbody>();
                Collision toA = PhysicsNative.Converted(a, b, false);
                Collision toB = PhysicsNative.Converted(a, b, true);
                Check.True(toA.collider == b && toA.rigidbody == bodyB, "A's partner is B");
                Check.True(toB.collider == a && toB.rigidbody == null, "B's partner is A, without a body");
                MathCheck.Near(new Vector3(-1, -2, -3), toA.relativeVelocity, 0.0f, "A sees the velocity negated");
                MathCheck.Near(new Vector3(1, 2, 3), toB.relativeVelocity, 0.0f, "B as stored");
                Check.Equal(1, toA.contacts.Length, "one contact");
                Check.True(toA.contacts[0].thisCollider == a && toA.contacts[0].otherCollider == b, "A's contact");
                Check.True(toB.contacts[0].thisCollider == b && toB.contacts[0].otherCollider == a, "B's contact swapped");
                MathCheck.Near(new Vector3(0, 1, 0), toA.contacts[0].normal, 0.0f, "A's normal");
                MathCheck.Near(new Vector3(0, -1, 0), toB.contacts[0].normal, 0.0f, "B's normal negated");
                MathCheck.Near(new Vector3(0, 1, 0), toB.contacts[0].point, 0.0f, "the point stays");
                Check.True(toB.gameObject == a.gameObject, "gameObject of the partner");
                Object.DestroyImmediate(a.gameObject);
                Object.DestroyImmediate(b.gameObject);
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }

        public static void JointsTakeTheirConnectedBodyAnchorAndSpringFromScripts()
        {
            PhysicsNative.Start();
            try
            {
                GameObject swinging = Box("swinging", new Vector3(0, 0, 0)).gameObject;
                Rigidbody other = Box("other", new Vector3(2, 0, 0)).gameObject.AddComponent<Rigidbody>();
                HingeJoint hinge = swinging.AddComponent<HingeJoint>();
                Check.True(swinging.hingeJoint == hinge, "the game object's hinge");
                Check.True(hinge.connectedBody == null, "joined to the world");
                hinge.connectedBody = other;
                Check.True(hinge.connectedBody == other, "connected");
                hinge.anchor = new Vector3(0, 1, 0);
                hinge.connectedBody = null;
                Check.True(hinge.connectedBody == null, "back to the world");

                SpringJoint spring = other.gameObject.AddComponent<SpringJoint>();
                spring.spring = 5.0f;
                spring.damper = 0.5f;
                spring.maxDistance = 2.0f;
                Object.DestroyImmediate(spring);
                Check.Throws<NullReferenceException>(() => { spring.maxDistance = 1.0f; }, "a destroyed joint");
                Object.DestroyImmediate(swinging);
                Object.DestroyImmediate(other.gameObject);
            }
            finally
            {
                PhysicsNative.Stop();
            }
        }
    }
}
