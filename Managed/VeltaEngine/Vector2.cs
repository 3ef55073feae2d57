// The two-float vector value type.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Native code reads and writes this layout in place (Vector2f).
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        public float x;
        public float y;

        // Squared length below which two vectors compare equal.
        internal const float kEqualityThreshold = 9.99999944E-11f;
        private const string kFormat = "({0:F2}, {1:F2})";

        public Vector2(float x, float y) { this.x = x; this.y = y; }

        public static Vector2 Lerp(Vector2 a, Vector2 b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }

        public static Vector2 Scale(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }

        public override string ToString() { return string.Format(kFormat, x, y); }

        public override int GetHashCode() { return Mathf.FloatBits(x) ^ (Mathf.FloatBits(y) << 2); }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public float magnitude { get { float sum = x * x + y * y; return Mathf.Sqrt(sum); } }
        public float sqrMagnitude { get { return x * x + y * y; } }
        public static float SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }

        public static Vector2 zero { get { return new Vector2(0f, 0f); } }
        public static Vector2 one { get { return new Vector2(1f, 1f); } }

        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
        public static bool operator ==(Vector2 a, Vector2 b) { return SqrMagnitude(a - b) < kEqualityThreshold; }
        public static bool operator !=(Vector2 a, Vector2 b) { return SqrMagnitude(a - b) >= kEqualityThreshold; }
        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }
    }
}
