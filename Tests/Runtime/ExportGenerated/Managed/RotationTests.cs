// Tests of Quaternion and Matrix4x4: products, comparison, internal calls, look rotations.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class RotationTests
    {
        const float NaN = float.NaN;
        const float kRounding = 1e-6f;

        public static void ProductsAndComparison()
        {
            Quaternion q = new Quaternion(0.1f, -0.7f, 0.3f, 0.25f);
            Quaternion product = Quaternion.identity * q;
            Check.True(product.Equals(q), "identity * q is q exactly");

            object[] comparisons = {
                // a, b, ==, !=
                Quaternion.identity, new Quaternion(0f, 0f, 0f, -1f), false, true,
                Quaternion.identity, new Quaternion(0f, 0f, 0.0001f, 1f), true, false,
                Quaternion.identity, new Quaternion(0f, 0f, 0.002f, 0.999998f), false, true,
                Quaternion.identity, new Quaternion(NaN, 0f, 0f, 1f), false, false,
            };
            for (int i = 0; i < comparisons.Length; i += 4)
            {
                Quaternion a = (Quaternion)comparisons[i], b = (Quaternion)comparisons[i + 1];
                Check.Equal(comparisons[i + 2], a == b, "case " + i / 4 + " ==");
                Check.Equal(comparisons[i + 3], a != b, "case " + i / 4 + " !=");
            }
            Check.True(new Quaternion(NaN, 0f, 0f, 1f).Equals((object)new Quaternion(NaN, 0f, 0f, 1f)), "Equals with not-a-number");
            Check.True(!Quaternion.identity.Equals((object)new Vector4(0f, 0f, 0f, 1f)), "Equals of another type");
            Check.Equal(0x3F800000 >> 1, Quaternion.identity.GetHashCode(), "hash of the identity");
            MathCheck.Same(0.25f * 0.25f + 0.1f * 0.1f, Quaternion.Dot(q, new Quaternion(0.1f, 0f, 0f, 0.25f)), "Dot");

            object[] rotations = {
                // rotation, point, rotated point (up to rounding)
                new Quaternion(0.70710677f, 0f, 0f, 0.70710677f), new Vector3(0f, 1f, 0f), new Vector3(0f, 0f, 1f),
                Quaternion.Euler(0f, 90f, 0f), Vector3.forward, new Vector3(1f, 0f, 0f),
                Quaternion.Euler(new Vector3(0f, 0f, 90f)), Vector3.right, new Vector3(0f, 1f, 0f),
                Quaternion.identity, new Vector3(1f, 2f, 3f), new Vector3(1f, 2f, 3f),
            };
            for (int i = 0; i < rotations.Length; i += 3)
                MathCheck.Near((Vector3)rotations[i + 2], (Quaternion)rotations[i] * (Vector3)rotations[i + 1], kRounding, "rotation " + i / 3);

            // Two quarter turns about y are a half turn: forward becomes back.
            Quaternion quarter = Quaternion.Euler(0f, 90f, 0f);
            MathCheck.Near(Vector3.back, (quarter * quarter) * Vector3.forward, kRounding, "product of rotations");
            Quaternion unit = Quaternion.Euler(10f, 20f, 30f);
            MathCheck.Near(Quaternion.identity, unit * Quaternion.Inverse(unit), kRounding, "q * Inverse(q) of a unit q");
            Check.True(q * Quaternion.Inverse(q) != Quaternion.identity, "q * Inverse(q) of a non-unit q is not the identity");
        }

        public static void QuaternionInternalCalls()
        {
            Quaternion inverse = Quaternion.Inverse(new Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
            Check.True(inverse.Equals(new Quaternion(-0.5f, -0.5f, -0.5f, 0.5f)), "Inverse is the conjugate");
            MathCheck.Same(-0f, Quaternion.Inverse(new Quaternion(0f, 1f, 0f, 0f)).x, "Inverse flips the sign bit of 0");

            Quaternion unitAxis = Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f));
            MathCheck.Near(new Quaternion(0f, 0.70710677f, 0f, 0.70710677f), unitAxis, kRounding, "AngleAxis 90 about y");
            Quaternion longAxis = Quaternion.AngleAxis(90f, new Vector3(0f, 2f, 0f));
            MathCheck.Near(unitAxis, longAxis, kRounding, "the axis need not be of unit length");
            Check.True(Quaternion.AngleAxis(90f, Vector3.zero).Equals(Quaternion.identity), "a zero axis gives the identity");

            MathCheck.Near(new Vector3(0f, 1f, 0f), Quaternion.FromToRotation(Vector3.right, Vector3.up) * Vector3.right, kRounding, "FromToRotation");

            Quaternion from = Quaternion.identity, to = Quaternion.Euler(0f, 90f, 0f);
            Check.True(Quaternion.Slerp(from, to, 1.5f).Equals(Quaternion.Slerp(from, to, 1f)), "Slerp clamps t above 1");
            MathCheck.Near(to, Quaternion.Slerp(from, to, 1.5f), kRounding, "Slerp t 1.5 is the end");
            MathCheck.Near(from, Quaternion.Slerp(from, to, -1f), kRounding, "Slerp t -1 is the start");
            MathCheck.Near(Quaternion.Euler(0f, 45f, 0f), Quaternion.Slerp(from, to, 0.5f), kRounding, "Slerp halfway");

            object[] eulers = {
                // Euler degrees, eulerAngles read back
                new Vector3(-10f, 0f, 0f), new Vector3(350f, 0f, 0f),
                new Vector3(30f, 45f, 60f), new Vector3(30f, 45f, 60f),
                new Vector3(0f, -90f, 0f), new Vector3(0f, 270f, 0f),
            };
            for (int i = 0; i < eulers.Length; i += 2)
                MathCheck.Near((Vector3)eulers[i + 1], Quaternion.Euler((Vector3)eulers[i]).eulerAngles, 1e-3f, "eulerAngles " + i / 2);
            MathCheck.Near(Vector3.zero, new Quaternion(0f, 0f, 0f, 0f).eulerAngles, 0f, "a zero rotation reads as the identity");
            MathCheck.Near(new Vector3(0f, 90f, 0f), new Quaternion(0f, 2f, 0f, 2f).eulerAngles, 1e-3f, "a long rotation is made unit length");
        }

        public static void LookRotation()
        {
            MathCheck.Near(Quaternion.Euler(0f, 90f, 0f), Quaternion.LookRotation(new Vector3(3f, 0f, 0f)), kRounding, "looking along +x");
            // Forward parallel to up: the rotation of z onto forward.
            Quaternion up = Quaternion.LookRotation(new Vector3(0f, 1f, 0f));
            MathCheck.Near(new Vector3(0f, 1f, 0f), up * Vector3.forward, kRounding, "looking up turns z onto up");
            Check.Equal(0, MathNative.ConsoleCount("Look rotation viewing vector is zero"), "no message so far");

            Check.True(Quaternion.LookRotation(Vector3.zero).Equals(Quaternion.identity), "zero gives the identity");
            Check.Equal(1, MathNative.ConsoleCount("Look rotation viewing vector is zero"), "and one message");
        }

        public static void MatrixElementsAndIndexers()
        {
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                m[i] = i + 1;
            MathCheck.Same(1f, m.m00, "element 0 is m00");
            MathCheck.Same(2f, m.m10, "element 1 is m10");
            MathCheck.Same(5f, m.m01, "element 4 is m01");
            MathCheck.Same(16f, m.m33, "element 15 is m33");
            MathCheck.Same(16f, m[3, 3], "(3, 3) is m33");
            MathCheck.Same(5f, m[4, 0], "(4, 0) reaches element 4");
            MathCheck.Same(m.m12, m[1, 2], "(1, 2) is m12");
            m[2, 1] = 40f;
            MathCheck.Same(40f, m.m21, "(2, 1) set");
            foreach (int index in new int[] { 16, -1 })
            {
                Check.Throws<IndexOutOfRangeException>(() => { float f = m[index]; }, "get " + index);
                Check.Throws<IndexOutOfRangeException>(() => { Matrix4x4 c = m; c[index] = 0f; }, "set " + index);
            }
            Check.Throws<IndexOutOfRangeException>(() => { float f = m[0, 4]; }, "(0, 4) is index 16");
            Check.Throws<IndexOutOfRangeException>(() => { m.GetColumn(4); }, "GetColumn(4)");
            Check.Throws<IndexOutOfRangeException>(() => { Matrix4x4 c = m; c.SetRow(4, Vector4.zero); }, "SetRow(4)");

            Matrix4x4 rows = Matrix4x4.zero;
            rows.SetRow(1, new Vector4(1f, 2f, 3f, 4f));
            MathCheck.Same(1f, rows.m10, "m10");
            MathCheck.Same(2f, rows.m11, "m11");
            MathCheck.Same(3f, rows.m12, "m12");
            MathCheck.Same(4f, rows.m13, "m13");
            MathCheck.Same(new Vector4(0f, 2f, 0f, 0f), rows.GetColumn(1), "GetColumn(1)");

            Matrix4x4 identity = Matrix4x4.identity;
            for (int i = 0; i < 16; i++)
                MathCheck.Same(i % 5 == 0 ? 1f : 0f, identity[i], "identity element " + i);
            Check.True(identity.Equals((object)Matrix4x4.identity) && !identity.Equals((object)Matrix4x4.zero), "Equals");
            Check.True(!identity.Equals(null) && !identity.Equals((object)Quaternion.identity), "Equals of null or another type");
            int h0 = new Vector4(1f, 0f, 0f, 0f).GetHashCode(), h1 = new Vector4(0f, 1f, 0f, 0f).GetHashCode();
            int h2 = new Vector4(0f, 0f, 1f, 0f).GetHashCode(), h3 = new Vector4(0f, 0f, 0f, 1f).GetHashCode();
            Check.Equal(h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1), identity.GetHashCode(), "hash from the columns");
        }

        public static void MatrixProductsAndTransforms()
        {
            Matrix4x4 a = new Matrix4x4(), b = new Matrix4x4();
            for (int i = 0; i < 16; i++)
            {
                a[i] = i + 1;
                b[i] = 16 - i;
            }
            Matrix4x4 product = a * b;
            for (int row = 0; row < 4; row++)
            {
                for (int column = 0; column < 4; column++)
                {
                    float expected = 0f;
                    for (int k = 0; k < 4; k++)
                        expected += a[row, k] * b[k, column];
                    MathCheck.Same(expected, product[row, column], "product (" + row + ", " + column + ")");
                }
            }
            Vector4 column1 = a * new Vector4(0f, 1f, 0f, 0f);
            MathCheck.Same(a.GetColumn(1), column1, "matrix * vector picks a column");

            Vector3 point = new Vector3(1f, 2f, 3f);
            MathCheck.Same(point, Matrix4x4.identity.MultiplyPoint(point), "MultiplyPoint with identity");
            Vector3 zeroPoint = Matrix4x4.zero.MultiplyPoint(point);
            Check.True(float.IsNaN(zeroPoint.x) && float.IsNaN(zeroPoint.y) && float.IsNaN(zeroPoint.z), "MultiplyPoint with zero: not-a-number");

            Matrix4x4 projective = Matrix4x4.identity;
            projective.m03 = 10f;
            projective.m32 = 1f;
            MathCheck.Same(new Vector3(11f / 4f, 0.5f, 0.75f), projective.MultiplyPoint(point), "MultiplyPoint divides by w");
            MathCheck.Same(new Vector3(11f, 2f, 3f), projective.MultiplyPointAffine(point), "MultiplyPointAffine");
            MathCheck.Same(point, projective.MultiplyVector(point), "MultiplyVector skips the translation");
        }

        public static void MatrixInternalCalls()
        {
            Check.True(Matrix4x4.Inverse(Matrix4x4.zero).Equals(Matrix4x4.zero), "Inverse of zero is zero");
            Matrix4x4 zeroRow = Matrix4x4.identity;
            zeroRow.SetRow(2, Vector4.zero);
            Check.True(zeroRow.inverse.Equals(Matrix4x4.zero), "a zero row gives zero");

            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.Euler(0f, 90f, 0f), new Vector3(2f, 2f, 2f));
            MathCheck.Near(new Vector3(3f, 2f, 3f), trs.MultiplyPoint(Vector3.forward), 1e-5f, "TRS scales, rotates, then translates");
            MathCheck.Near(new Vector3(1f, 2f, 3f), trs.MultiplyPoint(Vector3.zero), 0f, "TRS translation");
            Matrix4x4 back = trs * trs.inverse;
            for (int i = 0; i < 16; i++)
                MathCheck.Near(i % 5 == 0 ? 1f : 0f, back[i], 1e-5f, "TRS * inverse element " + i);

            Matrix4x4 a = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                a[i] = i;
            Matrix4x4 t = Matrix4x4.Transpose(a);
            for (int row = 0; row < 4; row++)
            {
                for (int column = 0; column < 4; column++)
                    MathCheck.Same(a[column, row], t[row, column], "transpose (" + row + ", " + column + ")");
            }
            Check.True(a.transpose.Equals(t), "transpose property");
        }
    }
}
