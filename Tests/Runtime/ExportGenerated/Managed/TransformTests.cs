// Binding tests of Transform.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    // Transform seen from scripts; the engine side compares the poses with the native transform.
    public static class TransformTests
    {
        const float kTolerance = 0.0001f;

        static Transform Make(string name) { return new GameObject(name).transform; }

        public static void ChildrenAreReachedByIndexWithinBounds()
        {
            Transform parent = Make("parent");
            Transform first = Make("first");
            Transform last = Make("last");
            first.parent = parent;
            last.parent = parent;
            Check.Equal(2, parent.childCount, "childCount");
            Check.Equal(2, parent.GetChildCount(), "GetChildCount");
            Check.True(parent.GetChild(1) == last, "last child");
            Check.True(last.root == parent && parent.root == parent, "root");
            Check.True(last.IsChildOf(parent) && parent.IsChildOf(parent) && !parent.IsChildOf(last), "IsChildOf");
            Check.True(parent.Find("last") == last && parent.Find("none") == null, "Find");
            foreach (int index in new int[] { -1, 2 })
            {
                VeltaException e = Check.Throws<VeltaException>(() => parent.GetChild(index), "index " + index);
                Check.Equal("Transform child out of bounds", e.Message, "message");
            }
            Check.Throws<VeltaException>(() => { object current = parent.GetEnumerator().Current; }, "Current before MoveNext");
            parent.DetachChildren();
            Check.Equal(0, parent.childCount, "detached");
            Object.DestroyImmediate(parent.gameObject);
            Object.DestroyImmediate(first.gameObject);
            Object.DestroyImmediate(last.gameObject);
        }

        public static void ANullParentKeepsTheWorldPosition()
        {
            Transform parent = Make("movedParent");
            Transform child = Make("keptChild");
            parent.position = new Vector3(1, 2, 3);
            parent.localScale = new Vector3(2, 2, 2);
            child.parent = parent;
            child.localPosition = new Vector3(1, 0, 0);
            MathCheck.Near(new Vector3(3, 2, 3), child.position, kTolerance, "below the parent");
            MathCheck.Near(new Vector3(0.5f, 0.5f, 0.5f), child.localScale, kTolerance, "the world scale was kept on parenting");
            child.parent = null;
            Check.True(child.parent == null, "root");
            MathCheck.Near(new Vector3(3, 2, 3), child.position, kTolerance, "kept");
            MathCheck.Near(new Vector3(1, 1, 1), child.localScale, kTolerance, "world scale kept");
            Object.DestroyImmediate(parent.gameObject);
            Object.DestroyImmediate(child.gameObject);
        }

        public static void LookAtTurnsTheForwardAxis()
        {
            Transform looker = Make("looker");
            looker.position = new Vector3(1, 1, 1);
            looker.LookAt(new Vector3(1, 1, 5));
            MathCheck.Near(new Vector3(0, 0, 1), looker.forward, kTolerance, "ahead");
            looker.LookAt(new Vector3(4, 1, 1));
            MathCheck.Near(new Vector3(1, 0, 0), looker.forward, kTolerance, "right");
            Quaternion before = looker.rotation;
            looker.LookAt(looker.position);
            MathCheck.Near(before, looker.rotation, 0.0f, "its own position changes nothing");
            looker.LookAt(new Vector3(1, 9, 1), new Vector3(0, 1, 0));
            MathCheck.Near(new Vector3(0, 1, 0), looker.forward, kTolerance, "straight up still faces up");
            Transform target = Make("target");
            looker.LookAt(target);
            MathCheck.Near(new Vector3(-1, -1, -1).normalized, looker.forward, kTolerance, "a target");
            Object.DestroyImmediate(target.gameObject);
            before = looker.rotation;
            looker.LookAt(target);
            MathCheck.Near(before, looker.rotation, 0.0f, "a destroyed target changes nothing");
            Object.DestroyImmediate(looker.gameObject);
        }

        public static void TranslateMovesInTheChosenSpace()
        {
            Transform mover = Make("mover");
            mover.rotation = Quaternion.Euler(0, 90, 0);
            mover.Translate(new Vector3(0, 0, 1));
            MathCheck.Near(new Vector3(1, 0, 0), mover.position, kTolerance, "own axes");
            mover.Translate(new Vector3(0, 0, 1), Space.World);
            MathCheck.Near(new Vector3(1, 0, 1), mover.position, kTolerance, "world space");
            mover.Translate(new Vector3(0, 0, 1), (Transform)null);
            MathCheck.Near(new Vector3(1, 0, 2), mover.position, kTolerance, "relative to none");
            mover.Translate(0, 1, 0);
            MathCheck.Near(new Vector3(1, 1, 2), mover.position, kTolerance, "floats");
            Object.DestroyImmediate(mover.gameObject);
        }

        public static void RotateInSelfAndWorldSpaceAgreeOnlyWhileUnrotated()
        {
            Transform self = Make("selfSpace");
            Transform world = Make("worldSpace");
            self.Rotate(new Vector3(0, 90, 0));
            world.Rotate(new Vector3(0, 90, 0), Space.World);
            MathCheck.Near(self.rotation, world.rotation, kTolerance, "unrotated");
            self.rotation = Quaternion.Euler(90, 0, 0);
            world.rotation = Quaternion.Euler(90, 0, 0);
            self.Rotate(0, 90, 0);
            world.Rotate(0, 90, 0, Space.World);
            Check.True(Quaternion.Dot(self.rotation, world.rotation) < 0.99f && Quaternion.Dot(self.rotation, world.rotation) > -0.99f, "rotated about x");
            MathCheck.Near(Quaternion.Euler(90, 0, 0) * new Vector3(0, 1, 0), self.up, kTolerance, "about the own up axis keeps up");
            Object.DestroyImmediate(self.gameObject);
            Object.DestroyImmediate(world.gameObject);
        }

        public static void RotateAroundTheOwnPositionTurnsWithoutMoving()
        {
            Transform turner = Make("turner");
            turner.position = new Vector3(2, 0, 0);
            turner.RotateAround(new Vector3(2, 0, 0), new Vector3(0, 1, 0), 90);
            MathCheck.Near(new Vector3(2, 0, 0), turner.position, kTolerance, "not moved");
            MathCheck.Near(new Vector3(1, 0, 0), turner.forward, kTolerance, "turned");
            turner.RotateAround(Vector3.zero, new Vector3(0, 1, 0), 90);
            MathCheck.Near(new Vector3(0, 0, -2), turner.position, kTolerance, "about the origin");
            Object.DestroyImmediate(turner.gameObject);
        }

        // Every child after the removed one moves down a place under the walking index.
        public static void RemovingTheCurrentChildSkipsTheNext()
        {
            Transform parent = Make("walked");
            foreach (string name in new string[] { "a", "b", "c" })
                Make(name).parent = parent;
            string seen = "";
            Transform removed = null;
            foreach (Transform child in parent)
            {
                seen += child.name;
                if (child.name == "a")
                {
                    removed = child;
                    child.parent = null;
                }
            }
            Check.Equal("ac", seen, "b skipped");
            Transform empty = Make("empty");
            seen = "";
            foreach (Transform child in empty)
                seen += child.name;
            Check.Equal("", seen, "no children");
            Object.DestroyImmediate(parent.gameObject);
            Object.DestroyImmediate(removed.gameObject);
            Object.DestroyImmediate(empty.gameObject);
        }

        // A pose for the engine side to check against the native transform.
        public static GameObject Pose()
        {
            Transform parent = Make("poseParent");
            Transform child = Make("poseChild");
            parent.position = new Vector3(1, 2, 3);
            parent.rotation = Quaternion.Euler(10, 20, 30);
            parent.localScale = new Vector3(1, 2, 3);
            child.parent = parent;
            child.localPosition = new Vector3(4, 5, 6);
            child.localEulerAngles = new Vector3(40, 50, 60);
            child.localScale = new Vector3(2, 2, 2);
            return child.gameObject;
        }

        // What the script side reads of the same pose, to compare natively.
        public static Vector3[] Read(Transform child)
        {
            Matrix4x4 m = child.localToWorldMatrix;
            Matrix4x4 inverse = child.worldToLocalMatrix;
            Vector3 p = new Vector3(0.5f, -1, 2);
            return new Vector3[] {
                child.position, child.lossyScale, child.TransformPoint(p), child.InverseTransformPoint(p),
                child.TransformDirection(p), child.InverseTransformDirection(p), m.MultiplyPoint(p), inverse.MultiplyPoint(p),
                child.eulerAngles, child.localEulerAngles
            };
        }
    }
}
