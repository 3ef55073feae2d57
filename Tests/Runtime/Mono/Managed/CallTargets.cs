// The managed classes and methods that the native script-runtime tests call.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace MonoTests
{
    // Methods the native tests call.
    public class CallTarget : MonoBehaviour
    {
        public static int lastInt;
        public static double lastDouble;
        public static string lastString;
        public static int calls;

        public void TakeInt(int value) { lastInt = value; calls++; }
        public void TakeDouble(double value) { lastDouble = value; calls++; }
        public void TakeString(string value) { lastString = value; calls++; }
        public void TakeObject(object value) { lastString = value == null ? "null" : value.GetType().Name; calls++; }
        public void TakeVector(Vector3 value) { lastDouble = value.x + value.y + value.z; calls++; }
        public int NoArguments() { calls++; return 42; }
        public void TwoArguments(int a, int b) { calls++; }

        public static int StaticTakeInt(int value) { lastInt = value; calls++; return value * 2; }
        public static void StaticTakeDouble(double value) { lastDouble = value; calls++; }
        public static void Count() { calls++; }

        public void Fail()
        {
            throw new InvalidOperationException("boom");
        }

        public static void StaticFail()
        {
            throw new ArgumentException("static boom");
        }
    }

    public class Derived : CallTarget {}

    public class NotAnEngineObject
    {
        public static int constructed;
        public NotAnEngineObject() { constructed++; }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new NotSupportedException("no construction"); }
    }

    public class Holder
    {
        public List<int> items = new List<int>();
    }

    // Internal calls the native tests register; each raises a managed exception.
    public static class Natives
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseVelta(int length);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseNullReference();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseOutOfRange();

        public static string CatchVelta(int length)
        {
            try { RaiseVelta(length); }
            catch (VeltaException e) { return e.Message; }
            return "not raised";
        }

        public static string CatchNullReference()
        {
            try { RaiseNullReference(); }
            catch (NullReferenceException e) { return "null:" + e.Message; }
            return "not raised";
        }

        public static string CatchOutOfRange()
        {
            try { RaiseOutOfRange(); }
            catch (IndexOutOfRangeException e) { return e.Message; }
            return "not raised";
        }
    }
}

namespace MonoTests
{
    public static class FloatProbe
    {
        static float big = 16777216.0f;
        static float one = 1.0f;
        // 2^24 + 1 - 2^24: 0 when every step rounds to single precision, 1 when the
        // intermediate keeps double precision.
        public static float AddAndSubtract()
        {
            return (big + one) - big;
        }
    }
}

namespace MonoTests
{
    public class Attributed
    {
        [RPC]
        public void Remote() {}
    }
}
