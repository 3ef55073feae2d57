// Tolerant comparisons of the shadow and water fixtures.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class ShadowWaterCheck
    {
        // The text of a GameLiterals constant.
        public static string Literal(string name)
        {
            return (string)typeof(GameLiterals).GetField(name).GetValue(null);
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + " (x)");
            Near(expected.y, actual.y, tolerance, what + " (y)");
            Near(expected.z, actual.z, tolerance, what + " (z)");
        }

        public static void Near(Vector4 expected, Vector4 actual, float tolerance, string what)
        {
            for (int i = 0; i < 4; ++i)
                Near(expected[i], actual[i], tolerance, what + " [" + i + "]");
        }

        public static void Near(Matrix4x4 expected, Matrix4x4 actual, float tolerance, string what)
        {
            for (int i = 0; i < 16; ++i)
                Near(expected[i], actual[i], tolerance, what + " element " + i);
        }
    }
}
