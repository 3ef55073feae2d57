// The quaternion value type.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Native code reads and writes this layout in place (Quaternionf): x, y, z the vector part,
    // w the scalar part. Rotations are unit quaternions; nothing here normalizes.
    [StructLayout(LayoutKind.Sequential)]
    public struct Quaternion
    {
        public float x;
        public float y;
        public float z;
        public float w;

        // Dot product above which two rotations compare equal.
        private const float kEqualityThreshold = 0.999999f;

        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

        public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

        // angle in degrees; the axis need not be of unit length.
        public static Quaternion AngleAxis(float angle, Vector3 axis)
        {
            Quaternion result;
            INTERNAL_CALL_AngleAxis(out result, angle, ref axis);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AngleAxis(out Quaternion result, float angle, ref Vector3 axis);

        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            Quaternion result;
            INTERNAL_CALL_FromToRotation(out result, ref fromDirection, ref toDirection);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_FromToRotation(out Quaternion result, ref Vector3 fromDirection, ref Vector3 toDirection);

        public static Quaternion LookRotation(Vector3 forward)
        {
            Quaternion result;
            Vector3 up = Vector3.up;
            INTERNAL_CALL_LookRotation(out result, ref forward, ref up);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_LookRotation(out Quaternion result, ref Vector3 forward, ref Vector3 up);

        // t is clamped to [0, 1] by the engine.
        public static Quaternion Slerp(Quaternion from, Quaternion to, float t)
        {
            Quaternion result;
            INTERNAL_CALL_Slerp(out result, ref from, ref to, t);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Slerp(out Quaternion result, ref Quaternion from, ref Quaternion to, float t);

        // The conjugate.
        public static Quaternion Inverse(Quaternion rotation)
        {
            Quaternion result;
            INTERNAL_CALL_Inverse(out result, ref rotation);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Inverse(out Quaternion result, ref Quaternion rotation);

        public override string ToString() { return string.Format(Vector4.kFormat, x, y, z, w); }

        public Vector3 eulerAngles { get { return Internal_ToEulerRad(this) * Mathf.RadiansToDegrees; } }

        public static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z) * Mathf.DegreesToRadians); }
        public static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * Mathf.DegreesToRadians); }

        private static Vector3 Internal_ToEulerRad(Quaternion rotation)
        {
            Vector3 result;
            INTERNAL_CALL_Internal_ToEulerRad(out result, ref rotation);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_ToEulerRad(out Vector3 result, ref Quaternion rotation);

        private static Quaternion Internal_FromEulerRad(Vector3 euler)
        {
            Quaternion result;
            INTERNAL_CALL_Internal_FromEulerRad(out result, ref euler);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_FromEulerRad(out Quaternion result, ref Vector3 euler);

        public override int GetHashCode()
        {
            return Mathf.FloatBits(x) ^ (Mathf.FloatBits(y) << 2) ^ (Mathf.FloatBits(z) >> 2) ^ (Mathf.FloatBits(w) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Quaternion))
                return false;
            Quaternion q = (Quaternion)other;
            return x.Equals(q.x) && y.Equals(q.y) && z.Equals(q.z) && w.Equals(q.w);
        }

        // The rotation rhs followed by lhs.
        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(
                lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }

        // The rotation matrix of the quaternion applied to point.
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2f;
            float y2 = rotation.y * 2f;
            float z2 = rotation.z * 2f;
            float xx = rotation.x * x2;
            float yy = rotation.y * y2;
            float zz = rotation.z * z2;
            float xy = rotation.x * y2;
            float xz = rotation.x * z2;
            float yz = rotation.y * z2;
            float wx = rotation.w * x2;
            float wy = rotation.w * y2;
            float wz = rotation.w * z2;
            Vector3 result;
            result.x = (1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z;
            result.y = (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z;
            result.z = (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z;
            return result;
        }

        public static bool operator ==(Quaternion a, Quaternion b) { return Dot(a, b) > kEqualityThreshold; }
        public static bool operator !=(Quaternion a, Quaternion b) { return Dot(a, b) <= kEqualityThreshold; }
    }
}
