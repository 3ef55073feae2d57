// Tests of the shape value types: colours, rectangles, edge offsets, bounds, rays, planes.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class ShapeTests
    {
        const float NaN = float.NaN;

        static void SameRect(Rect expected, Rect actual, string what)
        {
            MathCheck.Same(expected.x, actual.x, what + ".x");
            MathCheck.Same(expected.y, actual.y, what + ".y");
            MathCheck.Same(expected.width, actual.width, what + ".width");
            MathCheck.Same(expected.height, actual.height, what + ".height");
        }

        public static void ColorsAndConversion()
        {
            object[] conversions = {
                // colour, bytes r g b a
                new Color(1.5f, -0.2f, 0.5f, NaN), new byte[] { 255, 0, 127, 0 },
                new Color(1f, 0.999f, 0f, 0.5f), new byte[] { 255, 254, 0, 127 },
                Color.yellow, new byte[] { 255, 235, 4, 255 },
            };
            for (int i = 0; i < conversions.Length; i += 2)
            {
                Color32 c = (Color)conversions[i];
                byte[] bytes = (byte[])conversions[i + 1];
                Check.True(c.r == bytes[0] && c.g == bytes[1] && c.b == bytes[2] && c.a == bytes[3], "Color32 case " + i / 2 + ": " + c);
            }

            Check.True(!(new Color(1f, 0f, 0f, 1f) != new Color(1f, 0f, 0f, 0.999995f)), "a difference below the threshold");
            Check.True(new Color(1f, 0f, 0f, 1f) != new Color(1f, 0f, 0f, 0.99999f), "a difference above it");

            Check.Equal(0x3F6BEBEC, Bits.Of(Color.yellow.g), "yellow g");
            Check.Equal(0x3C808081, Bits.Of(Color.yellow.b), "yellow b");
            Color[] named = { Color.red, Color.green, Color.blue, Color.white, Color.black, Color.cyan, Color.magenta, Color.gray, Color.grey };
            Vector4[] values = {
                new Vector4(1f, 0f, 0f, 1f), new Vector4(0f, 1f, 0f, 1f), new Vector4(0f, 0f, 1f, 1f), new Vector4(1f, 1f, 1f, 1f),
                new Vector4(0f, 0f, 0f, 1f), new Vector4(0f, 1f, 1f, 1f), new Vector4(1f, 0f, 1f, 1f), new Vector4(0.5f, 0.5f, 0.5f, 1f),
                new Vector4(0.5f, 0.5f, 0.5f, 1f),
            };
            for (int i = 0; i < named.Length; i++)
                MathCheck.Same(values[i], named[i], "named colour " + i);

            Color half = new Color(0.5f, 0.5f, 0.5f);
            MathCheck.Same(1f, half.a, "the three-channel constructor's alpha");
            MathCheck.Same(new Vector4(1f, 1f, 1f, 2f), half * 2f, "* doubles alpha too");
            MathCheck.Same(new Vector4(1f, 1f, 1f, 2f), 2f * half, "float * colour");
            MathCheck.Same(new Vector4(1f, 1f, 1f, 2f), half + half, "+");
            MathCheck.Same(new Vector4(0.25f, 0.25f, 0.25f, 1f), half * half, "colour * colour");
            MathCheck.Same(new Vector4(0.75f, 0.25f, 0.25f, 1f), Color.Lerp(half, Color.red, 0.5f), "Lerp");
            MathCheck.Same(new Vector4(1f, 0f, 0f, 1f), Color.Lerp(half, Color.red, 3f), "Lerp clamps t");
            Color fromVector = new Vector4(0.1f, 0.2f, 0.3f, 0.4f);
            MathCheck.Same(0.3f, fromVector.b, "from Vector4");
            Check.Equal(((Vector4)half).GetHashCode(), half.GetHashCode(), "hash as a Vector4");
            Check.True(new Color(NaN, 0f, 0f, 1f).Equals((object)new Color(NaN, 0f, 0f, 1f)) && !half.Equals((object)(Vector4)half), "Equals");
        }

        public static void RectContainsEdgesAndEquality()
        {
            Rect r = new Rect(0f, 0f, 10f, 10f);
            object[] points = {
                new Vector2(0f, 0f), true,
                new Vector2(9.99f, 9.99f), true,
                new Vector2(10f, 5f), false,
                new Vector2(5f, 10f), false,
                new Vector2(-0.001f, 5f), false,
                new Vector2(NaN, 5f), false,
            };
            for (int i = 0; i < points.Length; i += 2)
                Check.Equal(points[i + 1], r.Contains((Vector2)points[i]), "Contains " + points[i]);
            Check.True(!new Rect(10f, 0f, -10f, 10f).Contains(new Vector2(5f, 5f)), "a negative width contains nothing");

            object[] edges = {
                // edge, value, result
                "xMin", 4f, new Rect(4f, 0f, 6f, 10f),
                "xMax", 4f, new Rect(0f, 0f, 4f, 10f),
                "xMin", 12f, new Rect(12f, 0f, -2f, 10f),
                "yMin", 3f, new Rect(0f, 3f, 10f, 7f),
                "yMax", 2f, new Rect(0f, 0f, 10f, 2f),
            };
            for (int i = 0; i < edges.Length; i += 3)
            {
                Rect moved = new Rect(r);
                float value = (float)edges[i + 1];
                switch ((string)edges[i])
                {
                    case "xMin": moved.xMin = value; break;
                    case "xMax": moved.xMax = value; break;
                    case "yMin": moved.yMin = value; break;
                    case "yMax": moved.yMax = value; break;
                }
                SameRect((Rect)edges[i + 2], moved, edges[i] + " := " + value);
            }
            Rect far = new Rect(2f, 3f, 4f, 5f);
            MathCheck.Same(6f, far.xMax, "xMax");
            MathCheck.Same(8f, far.yMax, "yMax");

            Check.True(new Rect(-0f, 1f, 2f, 3f) == new Rect(0f, 1f, 2f, 3f), "== is exact, 0 equals -0");
            Check.True(new Rect(0f, 1f, 2f, 3f) != new Rect(0f, 1f, 2f, 3.0000002f), "!= sees the last bit");
            Rect nan = new Rect(NaN, 0f, 1f, 1f), sameNan = nan;
            Check.True(!(nan == sameNan) && nan != sameNan && nan.Equals((object)sameNan), "not-a-number: unequal, yet Equals");
            Check.Equal(Bits.Of(2f) ^ (Bits.Of(4f) << 2) ^ (Bits.Of(3f) >> 2) ^ (Bits.Of(5f) >> 1), far.GetHashCode(), "hash");
        }

        public static void EdgeOffsets()
        {
            EdgeOffsets offsets = new EdgeOffsets();
            Check.True(offsets.left == 0 && offsets.right == 0 && offsets.top == 0 && offsets.bottom == 0, "a new one is all zeros");
            offsets.left = 2;
            offsets.right = 3;
            offsets.top = 4;
            offsets.bottom = 5;
            SameRect(new Rect(8f, 6f, 105f, 59f), offsets.Grow(new Rect(10f, 10f, 100f, 50f)), "Grow");
            SameRect(new Rect(12f, 14f, 95f, 41f), offsets.Shrink(new Rect(10f, 10f, 100f, 50f)), "Shrink");
            Check.Equal(5, offsets.horizontalTotal, "horizontalTotal");
            Check.Equal(9, offsets.verticalTotal, "verticalTotal");
        }

        public static void BoundsRaysAndPlanes()
        {
            Bounds box = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            box.Include(new Vector3(5f, 0f, 0f));
            MathCheck.Same(new Vector3(-1f, -1f, -1f), box.min, "min");
            MathCheck.Same(new Vector3(5f, 1f, 1f), box.max, "max");
            MathCheck.Same(new Vector3(2f, 0f, 0f), box.center, "center");
            MathCheck.Same(new Vector3(3f, 1f, 1f), box.extents, "extents");
            MathCheck.Same(new Vector3(6f, 2f, 2f), box.size, "size");

            Bounds other = new Bounds(new Vector3(0f, 4f, 0f), new Vector3(1f, 1f, 1f));
            box.Include(other);
            MathCheck.Same(new Vector3(5f, 4.5f, 1f), box.max, "Include(Bounds) max");
            MathCheck.Same(new Vector3(-1f, -1f, -1f), box.min, "Include(Bounds) min");

            Bounds inverted = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            inverted.min = new Vector3(3f, -1f, -1f);
            MathCheck.Same(new Vector3(-2f, 2f, 2f), inverted.size, "a min above max gives a negative size");
            Bounds grown = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            grown.max = new Vector3(3f, 1f, 1f);
            MathCheck.Same(new Vector3(1f, 0f, 0f), grown.center, "the max setter keeps min");
            Check.True(grown.Equals((object)grown) && !grown.Equals((object)inverted), "Equals");
            Check.Equal(grown.center.GetHashCode() ^ (grown.extents.GetHashCode() << 2), grown.GetHashCode(), "hash");

            Plane plane = new Plane(Vector3.up, new Vector3(0f, 2f, 0f));
            MathCheck.Same(-2f, plane.distance, "distance");
            MathCheck.Same(Vector3.up, plane.normal, "normal");
            MathCheck.Same(new Vector3(0f, 1f, 0f), new Plane(new Vector3(0f, 5f, 0f), Vector3.zero).normal, "the normal is normalized");

            object[] casts = {
                // direction from (0, 5, 0), result, enter
                new Vector3(0f, -1f, 0f), true, 3f,
                new Vector3(0f, 1f, 0f), false, -3f,
                new Vector3(1f, 0f, 0f), false, 0f,
            };
            for (int i = 0; i < casts.Length; i += 3)
            {
                Vector3 origin = new Vector3(0f, 5f, 0f), direction = (Vector3)casts[i];
                Ray ray;
                MathNative.MakeRay(out ray, ref origin, ref direction);
                float enter;
                Check.Equal(casts[i + 1], plane.Raycast(ray, out enter), "Raycast " + direction);
                MathCheck.Same((float)casts[i + 2], enter, "enter " + direction);
            }

            Vector3 start = new Vector3(1f, 2f, 3f), along = new Vector3(0f, 2f, 0f);
            Ray unnormalized;
            MathNative.MakeRay(out unnormalized, ref start, ref along);
            MathCheck.Same(start, unnormalized.origin, "origin");
            MathCheck.Same(along, unnormalized.direction, "the direction is kept as it is");
            MathCheck.Same(new Vector3(1f, 8f, 3f), unnormalized.GetPoint(3f), "GetPoint");

            CombineInstance entry = new CombineInstance();
            Mesh mesh = new Mesh();
            entry.mesh = mesh;
            entry.transform = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.one);
            Matrix4x4 read;
            Check.True(MathNative.ReadCombineInstance(ref entry, mesh, out read), "the engine reads the mesh first");
            Check.True(read.Equals(Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.one)), "and the transform after the sub-mesh index");
        }

        public static void ToStringFormats()
        {
            object[] texts = {
                new Vector2(1f, 2.5f), "(1.00, 2.50)",
                new Vector3(1f, -2f, 0.125f), "(1.00, -2.00, 0.13)",
                new Vector4(1f, 2f, 3f, 4f), "(1.00, 2.00, 3.00, 4.00)",
                new Quaternion(0f, 0f, 0f, 1f), "(0.00, 0.00, 0.00, 1.00)",
                new Color(1f, 0.5f, 0f, 1f), "Color(1.000, 0.500, 0.000, 1.000)",
                new Color32(255, 1, 2, 3), "Color32(255, 1, 2, 3)",
                new Rect(1f, 2f, 3f, 4f), "Rect(x 1.00, y 2.00, width 3.00, height 4.00)",
                new Bounds(Vector3.zero, Vector3.one), "Bounds(center (0.00, 0.00, 0.00), extents (0.50, 0.50, 0.50))",
                new Ray(), "Ray(origin (0.00, 0.00, 0.00), direction (0.00, 0.00, 0.00))",
                Matrix4x4.identity, "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n",
            };
            for (int i = 0; i < texts.Length; i += 2)
                Check.Equal(texts[i + 1], texts[i].ToString(), "ToString of " + texts[i].GetType().Name);
            EdgeOffsets offsets = new EdgeOffsets();
            offsets.right = 7;
            Check.Equal("EdgeOffsets(left 0, right 7, top 0, bottom 0)", offsets.ToString(), "ToString of EdgeOffsets");
        }
    }
}
