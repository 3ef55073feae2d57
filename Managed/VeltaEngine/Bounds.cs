// The geometry value types shared with native code: Bounds, Ray, Plane, CombineInstance.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Native code reads and writes this layout in place (AABB): center, then half the size.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
        private Vector3 m_Center;
        private Vector3 m_Extents;

        private const string kFormat = "Bounds(center {0}, extents {1})";

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public override int GetHashCode() { return center.GetHashCode() ^ (extents.GetHashCode() << 2); }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds b = (Bounds)other;
            return center.Equals(b.center) && extents.Equals(b.extents);
        }

        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public Vector3 size { get { return m_Extents * 2f; } }
        public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
        // The largest corner stays.
        public Vector3 min { get { return center - extents; } set { SetCorners(value, max); } }
        // The smallest corner stays.
        public Vector3 max { get { return center + extents; } set { SetCorners(min, value); } }

        public void SetCorners(Vector3 min, Vector3 max)
        {
            extents = (max - min) * 0.5f;
            center = min + extents;
        }

        public void Include(Vector3 point) { SetCorners(Vector3.Min(min, point), Vector3.Max(max, point)); }

        public void Include(Bounds other)
        {
            Include(other.center - other.extents);
            Include(other.center + other.extents);
        }

        public override string ToString() { return string.Format(kFormat, m_Center, m_Extents); }
    }

    // Rays come from the engine (or are the zero value); the direction is used as it is.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        private Vector3 m_Origin;
        private Vector3 m_Direction;

        private const string kFormat = "Ray(origin {0}, direction {1})";

        public Vector3 origin { get { return m_Origin; } }
        public Vector3 direction { get { return m_Direction; } }

        public Vector3 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString() { return string.Format(kFormat, m_Origin, m_Direction); }
    }

    // The points p with Dot(normal, p) + distance = 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        private Vector3 m_Normal;
        private float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Vector3 normal { get { return m_Normal; } }
        public float distance { get { return m_Distance; } }

        // False for a parallel ray (enter 0) and for a plane behind the origin (enter negative).
        public bool Raycast(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float num = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
            if (Mathf.Approximately(a, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = num / a;
            return enter > 0f;
        }
    }

    // One entry of a mesh-combining list; the engine reads the three fields in this order.
    [StructLayout(LayoutKind.Sequential)]
    public struct CombineInstance
    {
        private Mesh m_Mesh;
        private int m_SubMeshIndex;
        private Matrix4x4 m_Transform;

        public Mesh mesh { set { m_Mesh = value; } }
        public Matrix4x4 transform { set { m_Transform = value; } }
    }
}
