// The checks the managed binding tests fail with.
using System;

namespace BindingTests
{
    // Failures are exceptions: the native runner reports the exception's class and message.
    public sealed class CheckFailed : Exception
    {
        public CheckFailed(string message) : base(message) {}
    }

    public static class Check
    {
        public static void True(bool condition, string what)
        {
            if (!condition)
                throw new CheckFailed(what);
        }

        public static void Equal(object expected, object actual, string what)
        {
            if (!object.Equals(expected, actual))
                throw new CheckFailed(what + ": expected <" + expected + "> but was <" + actual + ">");
        }

        // The exception of exactly type T that the action throws.
        public static T Throws<T>(Action action, string what) where T : Exception
        {
            try
            {
                action();
            }
            catch (Exception e)
            {
                if (e.GetType() != typeof(T))
                    throw new CheckFailed(what + ": expected " + typeof(T).FullName + " but got " + e.GetType().FullName + ": " + e.Message);
                return (T)e;
            }
            throw new CheckFailed(what + ": expected " + typeof(T).FullName + " but nothing was thrown");
        }
    }
}
