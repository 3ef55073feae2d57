// The engine side of the math and time fixtures, and the bit-exact checks.
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Engine state the math and time fixtures set up (registered by MathBindingTests.cpp).
    public static class MathNative
    {
        // Restarts the scripts' generator from seed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetRandomSeed(uint seed);

        // The time manager's frame clock at previous, then at current (delta current - previous).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetFrameTimes(double previous, double current);

        // A ray in the engine's layout, as the engine hands rays out.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MakeRay(out Ray ray, ref Vector3 origin, ref Vector3 direction);

        // Reads a mesh-combining entry as the engine does: true when its mesh field is mesh;
        // transform receives its matrix field.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ReadCombineInstance(ref CombineInstance entry, Mesh mesh, out Matrix4x4 transform);

        // How often the console printed text since the last call (cleared on reading).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ConsoleCount(string text);
    }

    public static class Bits
    {
        public static int Of(float f) { return System.BitConverter.ToInt32(System.BitConverter.GetBytes(f), 0); }
        public static float Float(int bits) { return System.BitConverter.ToSingle(System.BitConverter.GetBytes(bits), 0); }
    }
}

namespace BindingTests
{
    // Float checks of the math fixtures: exact ones compare bit patterns (so -0 differs from 0),
    // any not-a-number matching any other; near ones allow an absolute tolerance.
    public static class MathCheck
    {
        public static void Same(float expected, float actual, string what)
        {
            if (float.IsNaN(expected) && float.IsNaN(actual))
                return;
            if (Bits.Of(expected) != Bits.Of(actual))
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " (0x" + Bits.Of(expected).ToString("X8") + ") but was " + actual.ToString("R") + " (0x" + Bits.Of(actual).ToString("X8") + ")");
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(System.Math.Abs(expected - actual) <= tolerance))
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " within " + tolerance + " but was " + actual.ToString("R"));
        }

        public static void Same(VeltaEngine.Vector3 expected, VeltaEngine.Vector3 actual, string what)
        {
            Same(expected.x, actual.x, what + ".x");
            Same(expected.y, actual.y, what + ".y");
            Same(expected.z, actual.z, what + ".z");
        }

        public static void Near(VeltaEngine.Vector3 expected, VeltaEngine.Vector3 actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + ".x");
            Near(expected.y, actual.y, tolerance, what + ".y");
            Near(expected.z, actual.z, tolerance, what + ".z");
        }

        public static void Near(VeltaEngine.Quaternion expected, VeltaEngine.Quaternion actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + ".x");
            Near(expected.y, actual.y, tolerance, what + ".y");
            Near(expected.z, actual.z, tolerance, what + ".z");
            Near(expected.w, actual.w, tolerance, what + ".w");
        }

        public static void Same(VeltaEngine.Vector4 expected, VeltaEngine.Vector4 actual, string what)
        {
            Same(expected.x, actual.x, what + ".x");
            Same(expected.y, actual.y, what + ".y");
            Same(expected.z, actual.z, what + ".z");
            Same(expected.w, actual.w, what + ".w");
        }
    }
}
