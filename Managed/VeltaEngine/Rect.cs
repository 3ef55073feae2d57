// The rectangle value type and the edge offsets of GUI styles.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Native code reads and writes this layout in place (Rectf). x, y is the corner with the
    // smallest coordinates; width and height may be negative.
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        private float m_XMin;
        private float m_YMin;
        private float m_Width;
        private float m_Height;

        private const string kFormat = "Rect(x {0:F2}, y {1:F2}, width {2:F2}, height {3:F2})";

        public Rect(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }
        public Rect(Rect source) { m_XMin = source.m_XMin; m_YMin = source.m_YMin; m_Width = source.m_Width; m_Height = source.m_Height; }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        // The edge setters keep the opposite edge, computed before the near edge moves.
        public float xMin
        {
            get { return m_XMin; }
            set { float max = xMax; m_XMin = value; m_Width = max - m_XMin; }
        }
        public float yMin
        {
            get { return m_YMin; }
            set { float max = yMax; m_YMin = value; m_Height = max - m_YMin; }
        }
        public float xMax
        {
            get { return m_XMin + m_Width; }
            set { m_Width = value - m_XMin; }
        }
        public float yMax
        {
            get { return m_YMin + m_Height; }
            set { m_Height = value - m_YMin; }
        }

        public override string ToString() { return string.Format(kFormat, x, y, width, height); }

        // The near edges belong to the rectangle, the far ones do not.
        public bool Contains(Vector2 point)
        {
            return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
        }

        public override int GetHashCode()
        {
            return Mathf.FloatBits(x) ^ (Mathf.FloatBits(width) << 2) ^ (Mathf.FloatBits(y) >> 2) ^ (Mathf.FloatBits(height) >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return x.Equals(r.x) && y.Equals(r.y) && width.Equals(r.width) && height.Equals(r.height);
        }

        public static bool operator !=(Rect a, Rect b) { return !(a == b); }

        // Exact: not-a-number is unequal to everything, 0 equals -0.
        public static bool operator ==(Rect a, Rect b)
        {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        }
    }

    // The four insets a GUI style uses for its border, padding, margin and overflow.
    [StructLayout(LayoutKind.Sequential)]
    [Serializable]
    public class EdgeOffsets
    {
        [SerializeField] private int m_Left;
        [SerializeField] private int m_Right;
        [SerializeField] private int m_Top;
        [SerializeField] private int m_Bottom;
        // The style whose native record copies these values; changing one re-applies it.
        internal GUIStyle m_Owner;

        private const string kFormat = "EdgeOffsets(left {0}, right {1}, top {2}, bottom {3})";

        public EdgeOffsets() {}

        public int left { get { return m_Left; } set { m_Left = value; ApplyOwner(); } }
        public int right { get { return m_Right; } set { m_Right = value; ApplyOwner(); } }
        public int top { get { return m_Top; } set { m_Top = value; ApplyOwner(); } }
        public int bottom { get { return m_Bottom; } set { m_Bottom = value; ApplyOwner(); } }

        private void ApplyOwner()
        {
            if (m_Owner != null)
                m_Owner.Apply();
        }

        public int horizontalTotal { get { return m_Left + m_Right; } }
        public int verticalTotal { get { return m_Top + m_Bottom; } }

        public Rect Grow(Rect rect)
        {
            return new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + m_Left + m_Right, rect.height + m_Top + m_Bottom);
        }

        public Rect Shrink(Rect rect)
        {
            return new Rect(rect.x + m_Left, rect.y + m_Top, rect.width - m_Left - m_Right, rect.height - m_Top - m_Bottom);
        }

        public override string ToString() { return string.Format(kFormat, left, right, top, bottom); }
    }
}
