// The four-float vector value type.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Native code reads and writes this layout in place (Vector4f).
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        public float x;
        public float y;
        public float z;
        public float w;

        // Shared with Quaternion.ToString.
        internal const string kFormat = "({0:F2}, {1:F2}, {2:F2}, {3:F2})";
        private const string kIndexMessage = "Vector4 has the components 0 to 3 only.";

        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
        public Vector4(float x, float y) { this.x = x; this.y = y; this.z = 0f; this.w = 0f; }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public override int GetHashCode()
        {
            return Mathf.FloatBits(x) ^ (Mathf.FloatBits(y) << 2) ^ (Mathf.FloatBits(z) >> 2) ^ (Mathf.FloatBits(w) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override string ToString() { return string.Format(kFormat, x, y, z, w); }

        public static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        public static float SqrMagnitude(Vector4 a) { return Dot(a, a); }

        public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }

        public static Vector4 operator -(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
        public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        // The compiler requires == beside !=; it is the approximate test of the other vectors.
        public static bool operator ==(Vector4 a, Vector4 b) { return SqrMagnitude(a - b) < Vector2.kEqualityThreshold; }
        public static bool operator !=(Vector4 a, Vector4 b) { return SqrMagnitude(a - b) >= Vector2.kEqualityThreshold; }
        public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
        public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0f, 0f); }
    }
}
