// Comparisons of the toolkit fixtures; every fixture runs under the invariant culture.
using System;
using System.Globalization;
using System.Reflection;
using System.Threading;
using VeltaEngine;

namespace BindingTests
{
    public static class ToolkitChecks
    {
        public static void InvariantCulture() { Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture; }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new CheckFailed(what + ": expected <" + expected.ToString("R") + "> but was <" + actual.ToString("R") + ">");
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + " x");
            Near(expected.y, actual.y, tolerance, what + " y");
            Near(expected.z, actual.z, tolerance, what + " z");
        }

        public static void Exactly(float expected, float actual, string what)
        {
            if (!(expected == actual))
                throw new CheckFailed(what + ": expected <" + expected.ToString("R") + "> but was <" + actual.ToString("R") + ">");
        }

        public static void SameRect(Rect expected, Rect actual, float tolerance, string what)
        {
            Near(expected.xMin, actual.xMin, tolerance, what + " xMin");
            Near(expected.xMax, actual.xMax, tolerance, what + " xMax");
            Near(expected.yMin, actual.yMin, tolerance, what + " yMin");
            Near(expected.yMax, actual.yMax, tolerance, what + " yMax");
        }

        // A class-wide field of a toolkit class, public or not.
        public static object Field(Type type, string name)
        {
            return type.GetField(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public).GetValue(null);
        }

        public static void SetField(Type type, string name, object value)
        {
            type.GetField(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public).SetValue(null, value);
        }

        public static object InstanceField(object target, string name)
        {
            return target.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public).GetValue(target);
        }
    }
}
