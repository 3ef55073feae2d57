// The Transform component as scripts see it.
using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    public enum Space
    {
        World = 0,
        Self = 1
    }

    // Position, rotation and scale of a game object, and its place in the hierarchy.
    public class Transform : Component, IEnumerable
    {
        // The rotate-about-axis calls take radians.
        private const float kDegreesToRadians = 0.0174532924f;

        public Vector3 position { get { Vector3 value; INTERNAL_get_position(out value); return value; } set { INTERNAL_set_position(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_position(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_position(ref Vector3 value);

        public Vector3 localPosition { get { Vector3 value; INTERNAL_get_localPosition(out value); return value; } set { INTERNAL_set_localPosition(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localPosition(ref Vector3 value);

        public Vector3 eulerAngles { get { return rotation.eulerAngles; } set { rotation = Quaternion.Euler(value); } }

        public Vector3 localEulerAngles { get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; } set { INTERNAL_set_localEulerAngles(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localEulerAngles(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localEulerAngles(ref Vector3 value);

        public Vector3 right { get { return rotation * new Vector3(1, 0, 0); } set { rotation = Quaternion.FromToRotation(new Vector3(1, 0, 0), value); } }

        public Vector3 up { get { return rotation * new Vector3(0, 1, 0); } set { rotation = Quaternion.FromToRotation(new Vector3(0, 1, 0), value); } }

        public Vector3 forward { get { return rotation * new Vector3(0, 0, 1); } set { rotation = Quaternion.LookRotation(value); } }

        public Quaternion rotation { get { Quaternion value; INTERNAL_get_rotation(out value); return value; } set { INTERNAL_set_rotation(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rotation(ref Quaternion value);

        public Quaternion localRotation { get { Quaternion value; INTERNAL_get_localRotation(out value); return value; } set { INTERNAL_set_localRotation(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localRotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localRotation(ref Quaternion value);

        public Vector3 localScale { get { Vector3 value; INTERNAL_get_localScale(out value); return value; } set { INTERNAL_set_localScale(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localScale(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localScale(ref Vector3 value);

        public extern Transform parent { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Matrix4x4 worldToLocalMatrix { get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        public Matrix4x4 localToWorldMatrix { get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        public void Translate(Vector3 translation) { Translate(translation, Space.Self); }

        public void Translate(Vector3 translation, Space relativeTo)
        {
            if (relativeTo == Space.World)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void Translate(float x, float y, float z) { Translate(new Vector3(x, y, z), Space.Self); }

        public void Translate(float x, float y, float z, Space relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        public void Translate(Vector3 translation, Transform relativeTo)
        {
            if (relativeTo)
                position = position + relativeTo.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void Translate(float x, float y, float z, Transform relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        public void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space.Self); }

        public void Rotate(Vector3 eulerAngles, Space relativeTo)
        {
            Quaternion e = Quaternion.Euler(eulerAngles);
            if (relativeTo == Space.Self)
                localRotation = localRotation * e;
            else
                rotation = rotation * ((Quaternion.Inverse(rotation) * e) * rotation);
        }

        public void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(new Vector3(xAngle, yAngle, zAngle), Space.Self); }

        public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) { Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo); }

        public void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space.Self); }

        public void Rotate(Vector3 axis, float angle, Space relativeTo)
        {
            if (relativeTo == Space.Self)
                RotateAround(TransformDirection(axis), angle * kDegreesToRadians);
            else
                RotateAround(axis, angle * kDegreesToRadians);
        }

        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            Vector3 p = position;
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            p = point + q * (p - point);
            position = p;
            INTERNAL_CALL_RotateAround(this, ref axis, angle * kDegreesToRadians);
        }

        public void LookAt(Transform target) { LookAt(target, new Vector3(0, 1, 0)); }

        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAt(target.position, worldUp);
        }

        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp); }

        public void LookAt(Vector3 worldPosition)
        {
            Vector3 up = new Vector3(0, 1, 0);
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref up);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        public Vector3 TransformDirection(Vector3 direction) { Vector3 result; INTERNAL_CALL_TransformDirection(out result, this, ref direction); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_TransformDirection(out Vector3 result, Transform self, ref Vector3 direction);

        public Vector3 TransformDirection(float x, float y, float z) { return TransformDirection(new Vector3(x, y, z)); }

        public Vector3 InverseTransformDirection(Vector3 direction) { Vector3 result; INTERNAL_CALL_InverseTransformDirection(out result, this, ref direction); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_InverseTransformDirection(out Vector3 result, Transform self, ref Vector3 direction);

        public Vector3 InverseTransformDirection(float x, float y, float z) { return InverseTransformDirection(new Vector3(x, y, z)); }

        public Vector3 TransformPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_TransformPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_TransformPoint(out Vector3 result, Transform self, ref Vector3 position);

        public Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(new Vector3(x, y, z)); }

        public Vector3 InverseTransformPoint(Vector3 position) { Vector3 result; INTERNAL_CALL_InverseTransformPoint(out result, this, ref position); return result; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_InverseTransformPoint(out Vector3 result, Transform self, ref Vector3 position);

        public Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(new Vector3(x, y, z)); }

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachChildren();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform Find(string name);

        public Vector3 lossyScale { get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_lossyScale(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsChildOf(Transform parent);

        public Transform FindByPath(string name) { return Find(name); }

        public IEnumerator GetEnumerator() { return new Enumerator(this); }

        // Reads the child count at every step: children added or removed meanwhile change the walk.
        private sealed class Enumerator : IEnumerator
        {
            private Transform owner;
            private int childIndex = -1;

            internal Enumerator(Transform owner) { this.owner = owner; }

            public object Current { get { return owner.GetChild(childIndex); } }

            public bool MoveNext()
            {
                int count = owner.childCount;
                return ++childIndex < count;
            }

            public void Reset() { childIndex = -1; }
        }

        public void RotateAround(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(this, ref axis, angle); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);

        public void RotateAroundLocal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);
    }
}
