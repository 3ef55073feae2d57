// Tests of the vector value types: equality, lengths, arithmetic, damping, indexers.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class VectorTests
    {
        const float NaN = float.NaN;

        public static void EqualityAndHashes()
        {
            object[] equalities = {
                // a, b, a == b, a != b
                new Vector3(1f, 2f, 3f), new Vector3(1f, 2f, 3.000001f), true, false,
                new Vector3(0f, 0f, 0f), new Vector3(0.0000099f, 0f, 0f), true, false,
                // The squared difference rounds to exactly the threshold; the test is strict.
                new Vector3(0f, 0f, 0f), new Vector3(0.00001f, 0f, 0f), false, true,
                new Vector3(NaN, 0f, 0f), new Vector3(NaN, 0f, 0f), false, false,
                new Vector3(NaN, 0f, 0f), Vector3.zero, false, false,
            };
            for (int i = 0; i < equalities.Length; i += 4)
            {
                Vector3 a = (Vector3)equalities[i], b = (Vector3)equalities[i + 1];
                Check.Equal(equalities[i + 2], a == b, "Vector3 " + i / 4 + " ==");
                Check.Equal(equalities[i + 3], a != b, "Vector3 " + i / 4 + " !=");
                Vector2 a2 = a, b2 = b;
                Check.Equal(equalities[i + 2], a2 == b2, "Vector2 " + i / 4 + " ==");
                Check.Equal(equalities[i + 3], a2 != b2, "Vector2 " + i / 4 + " !=");
                Vector4 a4 = a, b4 = b;
                Check.Equal(equalities[i + 3], a4 != b4, "Vector4 " + i / 4 + " !=");
            }

            Vector3 nan = new Vector3(NaN, 1f, 2f);
            Check.True(nan.Equals((object)nan), "Equals of not-a-number with itself");
            Check.True(new Vector3(-0f, 0f, 0f).Equals((object)Vector3.zero), "Equals: -0 equals 0");
            Check.True(!Vector3.zero.Equals(null) && !Vector3.zero.Equals((object)Vector2.zero), "Equals of null or another type");
            Check.True(!new Vector2(1f, 2f).Equals((object)new Vector2(1f, 2.0000002f)), "Equals is exact");
            Check.True(new Vector4(1f, 2f, 3f, NaN).Equals((object)new Vector4(1f, 2f, 3f, NaN)), "Vector4 Equals");

            object[] hashes = {
                Vector3.zero, 0,
                new Vector3(-0f, 0f, 0f), int.MinValue,
                // bits(1) = 0x3F800000; y << 2 drops high bits, z >> 2 extends the sign.
                new Vector3(1f, 1f, -1f), 0x3F800000 ^ (0x3F800000 << 2) ^ (unchecked((int)0xBF800000) >> 2),
            };
            for (int i = 0; i < hashes.Length; i += 2)
                Check.Equal(hashes[i + 1], hashes[i].GetHashCode(), "Vector3 hash " + i / 2);
            Check.Equal(0x3F800000 ^ (0x40000000 << 2), new Vector2(1f, 2f).GetHashCode(), "Vector2 hash");
            Check.Equal(0x3F800000 ^ (0x40000000 << 2) ^ (0x40400000 >> 2) ^ (unchecked((int)0xC0800000) >> 1), new Vector4(1f, 2f, 3f, -4f).GetHashCode(), "Vector4 hash");
        }

        public static void LengthsAndNormalization()
        {
            object[] normalizations = {
                new Vector3(0.000005f, 0f, 0f), Vector3.zero,
                new Vector3(0.00001f, 0f, 0f), Vector3.zero,
                new Vector3(3f, 4f, 0f), new Vector3(0.6f, 0.8f, 0f),
                new Vector3(0f, 0f, -2f), new Vector3(0f, 0f, -1f),
                new Vector3(NaN, 1f, 0f), Vector3.zero,
            };
            for (int i = 0; i < normalizations.Length; i += 2)
            {
                Vector3 v = (Vector3)normalizations[i];
                MathCheck.Same((Vector3)normalizations[i + 1], Vector3.Normalize(v), "Normalize case " + i / 2);
                MathCheck.Same((Vector3)normalizations[i + 1], v.normalized, "normalized case " + i / 2);
            }
            Vector3 inPlace = new Vector3(3f, 4f, 0f);
            Vector3 copy = inPlace.normalized;
            MathCheck.Same(new Vector3(3f, 4f, 0f), inPlace, "normalized leaves the vector");
            inPlace.Normalize();
            MathCheck.Same(copy, inPlace, "Normalize() changes it");

            object[] clamps = {
                new Vector3(3f, 4f, 0f), 2f, new Vector3(1.2f, 1.6f, 0f),
                new Vector3(3f, 4f, 0f), 5f, new Vector3(3f, 4f, 0f),
                new Vector3(3f, 4f, 0f), -2f, new Vector3(-1.2f, -1.6f, -0f),
            };
            for (int i = 0; i < clamps.Length; i += 3)
                MathCheck.Same((Vector3)clamps[i + 2], Vector3.ClampLength((Vector3)clamps[i], (float)clamps[i + 1]), "ClampLength case " + i / 3);

            Vector3 v345 = new Vector3(3f, 4f, 12f);
            MathCheck.Same(13f, v345.magnitude, "magnitude");
            MathCheck.Same(13f, Vector3.Magnitude(v345), "Magnitude");
            MathCheck.Same(169f, v345.sqrMagnitude, "sqrMagnitude");
            MathCheck.Same(169f, Vector3.SqrMagnitude(v345), "SqrMagnitude");
            MathCheck.Same(13f, Vector3.Distance(v345, Vector3.zero), "Distance");
            MathCheck.Same(5f, new Vector2(3f, 4f).magnitude, "Vector2 magnitude");
            MathCheck.Same(25f, Vector2.SqrMagnitude(new Vector2(3f, 4f)), "Vector2 SqrMagnitude");
            MathCheck.Same(30f, Vector4.SqrMagnitude(new Vector4(1f, 2f, 3f, 4f)), "Vector4 SqrMagnitude");
            MathCheck.Same(32f, Vector3.Dot(new Vector3(1f, 2f, 3f), new Vector3(4f, 5f, 6f)), "Dot");
        }

        public static void ArithmeticAndInterpolation()
        {
            Vector3 a = new Vector3(1f, 2f, 3f), b = new Vector3(5f, -2f, 0f);
            MathCheck.Same(new Vector3(6f, 0f, 3f), a + b, "+");
            MathCheck.Same(new Vector3(-4f, 4f, 3f), a - b, "-");
            MathCheck.Same(new Vector3(-1f, -2f, -3f), -a, "unary -");
            MathCheck.Same(new Vector3(2f, 4f, 6f), a * 2f, "* d");
            MathCheck.Same(new Vector3(2f, 4f, 6f), 2f * a, "d *");
            MathCheck.Same(new Vector3(0.5f, 1f, 1.5f), a / 2f, "/");
            MathCheck.Same(new Vector3(5f, -4f, 0f), Vector3.Scale(a, b), "Scale");
            Vector3 scaled = a;
            scaled.Scale(b);
            MathCheck.Same(new Vector3(5f, -4f, 0f), scaled, "Scale in place");
            MathCheck.Same(new Vector3(1f, -2f, 0f), Vector3.Min(a, b), "Min");
            MathCheck.Same(new Vector3(5f, 2f, 3f), Vector3.Max(a, b), "Max");
            MathCheck.Same(b, Vector3.Lerp(a, b, 1.5f), "Lerp past the end");
            MathCheck.Same(a, Vector3.Lerp(a, b, -1f), "Lerp before the start");
            MathCheck.Same(new Vector3(3f, 0f, 1.5f), Vector3.Lerp(a, b, 0.5f), "Lerp middle");
            MathCheck.Same(new Vector3(0f, 0f, 0f), new Vector3(0f, 0f), "two-component constructor");

            Vector3[] constants = { Vector3.zero, Vector3.one, Vector3.forward, Vector3.back, Vector3.up, Vector3.left, Vector3.right };
            Vector3[] values = { new Vector3(0f, 0f, 0f), new Vector3(1f, 1f, 1f), new Vector3(0f, 0f, 1f), new Vector3(0f, 0f, -1f), new Vector3(0f, 1f, 0f), new Vector3(-1f, 0f, 0f), new Vector3(1f, 0f, 0f) };
            for (int i = 0; i < constants.Length; i++)
                MathCheck.Same(values[i], constants[i], "constant " + i);

            Vector2 p = new Vector2(1f, 2f), q = new Vector2(3f, 5f);
            Check.True((p + q).Equals(new Vector2(4f, 7f)) && (q - p).Equals(new Vector2(2f, 3f)) && (-p).Equals(new Vector2(-1f, -2f)), "Vector2 + - unary -");
            Check.True((p * 2f).Equals(new Vector2(2f, 4f)) && (2f * p).Equals(new Vector2(2f, 4f)), "Vector2 *");
            Check.True(Vector2.Scale(p, q).Equals(new Vector2(3f, 10f)) && Vector2.Lerp(p, q, 2f).Equals(q), "Vector2 Scale and Lerp");
            Check.True(Vector2.zero.Equals(new Vector2(0f, 0f)) && Vector2.one.Equals(new Vector2(1f, 1f)), "Vector2 constants");
            Vector3 fromTwo = p;
            MathCheck.Same(new Vector3(1f, 2f, 0f), fromTwo, "Vector2 to Vector3");
            Vector2 fromThree = a;
            Check.True(fromThree.Equals(new Vector2(1f, 2f)), "Vector3 to Vector2");

            Vector4 four = new Vector4(1f, 2f, 3f, 4f);
            MathCheck.Same(new Vector4(2f, 4f, 6f, 8f), four * 2f, "Vector4 *");
            MathCheck.Same(new Vector4(0f, 1f, 2f, 3f), four - new Vector4(1f, 1f, 1f, 1f), "Vector4 -");
            MathCheck.Same(new Vector4(1f, 2f, 3f, 0f), (Vector4)a, "Vector3 to Vector4");
            MathCheck.Same(new Vector4(1f, 2f, 0f, 0f), (Vector4)p, "Vector2 to Vector4");
            MathCheck.Same(new Vector4(1f, 2f, 0f, 0f), new Vector4(1f, 2f), "two-component constructor");
            MathCheck.Same(30f, Vector4.Dot(four, four), "Vector4 Dot");
            MathCheck.Same(Vector4.zero, new Vector4(0f, 0f, 0f, 0f), "Vector4 zero");
        }

        public static void DampTowards()
        {
            Vector3 velocity = Vector3.zero;
            Vector3 output = Vector3.DampTowards(Vector3.zero, new Vector3(10f, 0f, 0f), ref velocity, 0.3f, Mathf.Infinity, 1f / 30f);
            MathCheck.Near(new Vector3(0.2105121f, 0f, 0f), output, 2e-7f, "the first step");
            MathCheck.Near(new Vector3(11.86605f, 0f, 0f), velocity, 2e-5f, "the velocity after it");

            // A maximum speed of 0 holds the vector where it is.
            velocity = Vector3.zero;
            Vector3 start = new Vector3(1f, 2f, 3f);
            MathCheck.Same(start, Vector3.DampTowards(start, new Vector3(-7f, 5f, 9f), ref velocity, 0.3f, 0f, 0.02f), "maxSpeed 0");
            MathCheck.Same(Vector3.zero, velocity, "its velocity");

            velocity = new Vector3(0f, 80f, 0f);
            output = Vector3.DampTowards(new Vector3(0f, 9.9f, 0f), new Vector3(0f, 10f, 0f), ref velocity, 0.3f, Mathf.Infinity, 0.1f);
            MathCheck.Same(new Vector3(0f, 10f, 0f), output, "a crossing step stops on the target");
            MathCheck.Same(Vector3.zero, velocity, "with zero velocity");
        }

        public static void Vector4Indexer()
        {
            Vector4 v = new Vector4(1f, 2f, 3f, 4f);
            for (int i = 0; i < 4; i++)
                MathCheck.Same(i + 1f, v[i], "component " + i);
            foreach (int index in new int[] { 4, -1, int.MinValue })
                Check.Throws<IndexOutOfRangeException>(() => { float f = v[index]; }, "index " + index);
        }
    }
}
