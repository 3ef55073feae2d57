// Tests of Mathf against the engine's single-precision results.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class MathfTests
    {
        const float NaN = float.NaN;
        // Built at run time: the compiler stores -0f in array initializers as 0.
        static readonly float NegativeZero = Bits.Float(unchecked((int)0x80000000));

        // Fields, so that neither compiler folds the expressions below.
        static float s_Large = 16777216f;
        static float s_One = 1f;

        // The runtime runs with --optimize=-float32, as the player does: float arithmetic within
        // one expression is carried out in double precision, rounded when stored.
        public static void ExpressionsAreEvaluatedInDoublePrecision()
        {
            float inDouble = (s_Large + s_One) - s_Large;
            MathCheck.Same(1f, inDouble, "2^24 + 1 - 2^24 within one expression");
            float stored = s_Large + s_One;
            MathCheck.Same(0f, stored - s_Large, "the same with the sum stored");
        }

        public static void ConstantsHaveTheirBits()
        {
            Check.Equal(0x40490FDB, Bits.Of(Mathf.Pi), "Pi");
            Check.Equal(0x3C8EFA35, Bits.Of(Mathf.DegreesToRadians), "DegreesToRadians");
            Check.Equal(0x42652EE1, Bits.Of(Mathf.RadiansToDegrees), "RadiansToDegrees");
            Check.Equal(0x7F800000, Bits.Of(Mathf.Infinity), "Infinity");
        }

        public static void MinMaxClampAndSign()
        {
            MathCheck.Same(0f, Mathf.Min(new float[0]), "Min {}");
            MathCheck.Same(0f, Mathf.Max(new float[0]), "Max {}");
            MathCheck.Same(0f, Mathf.Min(new float[] { 0f, NegativeZero }), "Min {0, -0}");
            MathCheck.Same(NegativeZero, Mathf.Min(new float[] { NegativeZero, 0f }), "Min {-0, 0}");
            MathCheck.Same(NegativeZero, Mathf.Max(new float[] { NegativeZero, 0f }), "Max {-0, 0}");
            MathCheck.Same(-3f, Mathf.Min(new float[] { 2f, -3f, 5f, -3f }), "Min of four");
            MathCheck.Same(5f, Mathf.Max(new float[] { 2f, -3f, 5f, 1f }), "Max of four");
            MathCheck.Same(NaN, Mathf.Min(1f, NaN), "Min(1, NaN) is the second");
            MathCheck.Same(1f, Mathf.Max(NaN, 1f), "Max(NaN, 1) is the second");
            Check.Equal(-2, Mathf.Min(-2, 7), "int Min");
            Check.Equal(7, Mathf.Max(-2, 7), "int Max");

            float[,] clamps = {
                // value, min, max, result
                { 5f, 10f, 0f, 10f },
                { -5f, 10f, 0f, 10f },
                { 5f, 0f, 10f, 5f },
                { 15f, 0f, 10f, 10f },
                { NaN, 0f, 10f, NaN },
            };
            for (int i = 0; i < clamps.GetLength(0); i++)
                MathCheck.Same(clamps[i, 3], Mathf.Clamp(clamps[i, 0], clamps[i, 1], clamps[i, 2]), "Clamp case " + i);
            Check.Equal(10, Mathf.Clamp(5, 10, 0), "int Clamp(5, 10, 0)");
            Check.Equal(10, Mathf.Clamp(-5, 10, 0), "int Clamp(-5, 10, 0)");
            MathCheck.Same(NaN, Mathf.Clamp01(NaN), "Clamp01(NaN)");
            MathCheck.Same(1f, Mathf.Clamp01(1.5f), "Clamp01(1.5)");

            float[,] signs = { { 0f, 1f }, { NegativeZero, 1f }, { -0.0001f, -1f }, { 3f, 1f }, { NaN, -1f } };
            for (int i = 0; i < signs.GetLength(0); i++)
                MathCheck.Same(signs[i, 1], Mathf.Sign(signs[i, 0]), "Sign case " + i);
        }

        public static void RoundingAndConversionToInt()
        {
            float[,] rounds = {
                // f, Round, Floor, Ceil
                { 2.5f, 2f, 2f, 3f },
                { 3.5f, 4f, 3f, 4f },
                { 0.5f, 0f, 0f, 1f },
                { 1.5f, 2f, 1f, 2f },
                { -0.5f, 0f, -1f, -0f },
                { -1.5f, -2f, -2f, -1f },
                { -2.5f, -2f, -3f, -2f },
                { 2.4999998f, 2f, 2f, 3f },
                { 7f, 7f, 7f, 7f },
            };
            for (int i = 0; i < rounds.GetLength(0); i++)
            {
                float f = rounds[i, 0];
                Check.Equal(rounds[i, 1], Mathf.Round(f), "Round(" + f + ")");
                Check.Equal(rounds[i, 2], Mathf.Floor(f), "Floor(" + f + ")");
                Check.Equal(rounds[i, 3], Mathf.Ceil(f), "Ceil(" + f + ")");
                Check.Equal((int)rounds[i, 1], Mathf.RoundToInt(f), "RoundToInt(" + f + ")");
                Check.Equal((int)rounds[i, 2], Mathf.FloorToInt(f), "FloorToInt(" + f + ")");
                Check.Equal((int)rounds[i, 3], Mathf.CeilToInt(f), "CeilToInt(" + f + ")");
            }

            // Beyond the Int32 range the nearest bound; not-a-number gives 0.
            object[] conversions = {
                3e9f, int.MaxValue, int.MaxValue, int.MaxValue,
                -3e9f, int.MinValue, int.MinValue, int.MinValue,
                float.PositiveInfinity, int.MaxValue, int.MaxValue, int.MaxValue,
                float.NegativeInfinity, int.MinValue, int.MinValue, int.MinValue,
                NaN, 0, 0, 0,
            };
            for (int i = 0; i < conversions.Length; i += 4)
            {
                float f = (float)conversions[i];
                Check.Equal(conversions[i + 1], Mathf.FloorToInt(f), "FloorToInt(" + f + ")");
                Check.Equal(conversions[i + 2], Mathf.CeilToInt(f), "CeilToInt(" + f + ")");
                Check.Equal(conversions[i + 3], Mathf.RoundToInt(f), "RoundToInt(" + f + ")");
            }
        }

        public static void InterpolationAndAngles()
        {
            float[,] lerps = {
                // from, to, t, Lerp
                { 0f, 10f, 2f, 10f },
                { 0f, 10f, -1f, 0f },
                { 0f, 10f, 0.25f, 2.5f },
            };
            for (int i = 0; i < lerps.GetLength(0); i++)
                MathCheck.Same(lerps[i, 3], Mathf.Lerp(lerps[i, 0], lerps[i, 1], lerps[i, 2]), "Lerp case " + i);

            MathCheck.Same(360f, Mathf.LerpAngle(350f, 10f, 0.5f), "LerpAngle(350, 10, 0.5)");
            MathCheck.Same(10f, Mathf.LerpAngle(10f, 350f, 0f), "LerpAngle at 0");

            float[,] differences = { { 0f, 180f, 180f }, { 0f, -180f, 180f }, { 10f, 350f, -20f }, { 350f, 10f, 20f } };
            for (int i = 0; i < differences.GetLength(0); i++)
                MathCheck.Same(differences[i, 2], Mathf.AngleDifference(differences[i, 0], differences[i, 1]), "AngleDifference case " + i);

            MathCheck.Same(359f, Mathf.Repeat(-1f, 360f), "Repeat(-1, 360)");
            MathCheck.Same(0f, Mathf.Repeat(720f, 360f), "Repeat(720, 360)");
            MathCheck.Same(NaN, Mathf.Repeat(5f, 0f), "Repeat by 0");

            float[,] inverses = {
                // from, to, value, InverseLerp
                { 10f, 0f, 2.5f, 0.75f },
                { 5f, 5f, 5f, 0f },
                { 0f, 10f, -1f, 0f },
                { 0f, 10f, 11f, 1f },
                { 0f, 10f, 2.5f, 0.25f },
                { 10f, 0f, -1f, 1f },
                { 10f, 0f, 11f, 0f },
                { NaN, 10f, 5f, 0f },
            };
            for (int i = 0; i < inverses.GetLength(0); i++)
                MathCheck.Same(inverses[i, 3], Mathf.InverseLerp(inverses[i, 0], inverses[i, 1], inverses[i, 2]), "InverseLerp case " + i);

            MathCheck.Same(0.5f, Mathf.SmoothStep(0f, 1f, 0.5f), "SmoothStep middle");
            MathCheck.Same(0.15625f, Mathf.SmoothStep(0f, 1f, 0.25f), "SmoothStep quarter");
            MathCheck.Same(1f, Mathf.SmoothStep(0f, 1f, 3f), "SmoothStep clamps t");

            MathCheck.Same(1f, Mathf.Sqrt(1f), "Sqrt");
            MathCheck.Same(8f, Mathf.Pow(2f, 3f), "Pow");
            MathCheck.Same(3f, Mathf.Log(8f, 2f), "Log");
            MathCheck.Same(-0.87422776E-07f, Mathf.Sin(Mathf.Pi), "Sin(Pi) of the float Pi, in double");
            MathCheck.Same(2f, Mathf.Abs(-2f), "Abs");
        }

        public static void Approximately()
        {
            object[] cases = {
                1f, 1.000001f, true,
                1f, 1.00001f, false,
                0f, 0f, true,
                0f, 1e-37f, false,
                0f, 9e-38f, true,
                NaN, NaN, false,
                // The floor is exactly 2^-123 and the test strict.
                0f, Bits.Float(0x02000000), false,
                0f, Bits.Float(0x01FFFFFF), true,
                -1000000f, -1000000.9f, true,
            };
            for (int i = 0; i < cases.Length; i += 3)
                Check.Equal(cases[i + 2], Mathf.Approximately((float)cases[i], (float)cases[i + 1]), "Approximately(" + cases[i] + ", " + cases[i + 1] + ")");
        }

        public static void DampTowardsStepsInDoubleAndStopsOnTheTarget()
        {
            float velocity = 0f;
            float output = Mathf.DampTowards(0f, 10f, ref velocity, 0.3f, Mathf.Infinity, 1f / 30f);
            // Single-precision evaluation would give 0.210512161.
            MathCheck.Same(0.210512057f, output, "the first step");
            MathCheck.Same(11.866046f, velocity, "the velocity after it");

            velocity = 50f;
            output = Mathf.DampTowards(9.9f, 10f, ref velocity, 0.3f, Mathf.Infinity, 0.1f);
            MathCheck.Same(10f, output, "a crossing step stops on the target");
            MathCheck.Same(0f, velocity, "with velocity 0");

            velocity = 0f;
            output = Mathf.DampTowards(4f, 4f, ref velocity, 0.3f, Mathf.Infinity, 0.02f);
            MathCheck.Same(4f, output, "at the target it stays");
            MathCheck.Same(0f, velocity, "with velocity 0");

            velocity = 2f;
            output = Mathf.DampTowards(1f, 4f, ref velocity, 0.3f, Mathf.Infinity, 0f);
            MathCheck.Same(1f, output, "a delta time of 0 stays");
            MathCheck.Same(2f, velocity, "and keeps the velocity");
            velocity = 2f;
            Mathf.DampTowards(4f, 4f, ref velocity, 0.3f, Mathf.Infinity, 0f);
            MathCheck.Same(NaN, velocity, "except on the target, where it is 0/0");

            velocity = 0f;
            output = Mathf.DampTowards(0f, 100f, ref velocity, 0.3f, 1f, 1f / 30f);
            Check.True(output > 0f && output < 0.3f, "the speed limit bounds the change: " + output);

            velocity = 0f;
            output = Mathf.DampTowardsAngle(350f, 10f, ref velocity, 0.3f, Mathf.Infinity, 1f / 30f);
            MathCheck.Near(350.421f, output, 0.001f, "the angle form moves the short way, unwrapped");
        }

        public static void DampTowardsOverloadsReadTheFramesDeltaTime()
        {
            MathNative.SetFrameTimes(10.0, 10.05);
            float delta = Time.deltaTime;
            Check.True(Math.Abs(delta - 0.05f) < 1e-5f, "the frame's delta time: " + delta);

            float full = 0f, limited = 0f, unlimited = 0f, angle = 0f, angleFull = 0f;
            float expected = Mathf.DampTowards(1f, 5f, ref full, 0.4f, 3f, delta);
            MathCheck.Same(expected, Mathf.DampTowards(1f, 5f, ref limited, 0.4f, 3f), "five-argument form");
            MathCheck.Same(full, limited, "its velocity");
            full = 0f;
            expected = Mathf.DampTowards(1f, 5f, ref full, 0.4f, Mathf.Infinity, delta);
            MathCheck.Same(expected, Mathf.DampTowards(1f, 5f, ref unlimited, 0.4f), "four-argument form");
            MathCheck.Same(full, unlimited, "its velocity");
            expected = Mathf.DampTowardsAngle(20f, 300f, ref angleFull, 0.4f, Mathf.Infinity, delta);
            MathCheck.Same(expected, Mathf.DampTowardsAngle(20f, 300f, ref angle, 0.4f), "angle form");

            Vector3 velocityFull = Vector3.zero, velocityShort = Vector3.zero;
            Vector3 vectorExpected = Vector3.DampTowards(Vector3.zero, new Vector3(1f, 2f, 3f), ref velocityFull, 0.4f, Mathf.Infinity, delta);
            MathCheck.Same(vectorExpected, Vector3.DampTowards(Vector3.zero, new Vector3(1f, 2f, 3f), ref velocityShort, 0.4f), "Vector3 form");
            MathCheck.Same(velocityFull, velocityShort, "its velocity");
        }

        public static void IsPowerOfTwo()
        {
            int[] yes = { 0, 1, 2, 1024, 1 << 30, int.MinValue };
            int[] no = { 3, 6, -2, int.MaxValue, 1023 };
            foreach (int value in yes)
                Check.True(Mathf.IsPowerOfTwo(value), "IsPowerOfTwo(" + value + ")");
            foreach (int value in no)
                Check.True(!Mathf.IsPowerOfTwo(value), "!IsPowerOfTwo(" + value + ")");
        }
    }
}
