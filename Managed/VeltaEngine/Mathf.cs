// The scripts' single-precision math functions.
using System;
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // Single-precision math for scripts. The runtime evaluates float expressions in double
    // precision and rounds when a value is stored (field, local, argument, return), so the
    // formulas below keep their intermediates in locals exactly where that rounding matters.
    public struct Mathf
    {
        public const float Pi = 3.14159274f;
        public const float DegreesToRadians = 0.0174532924f;
        public const float RadiansToDegrees = 57.2957802f;
        public const float Infinity = float.PositiveInfinity;

        private const float kApproximateFactor = 0.000001f;
        private const float kApproximateFloor = 9.403955E-38f;   // 2^-123
        private const float kShortestSmoothTime = 0.0001f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Abs(float f) { return Math.Abs(f); }

        public static float Min(float a, float b) { return a < b ? a : b; }

        public static float Min(float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < values.Length; i++)
            {
                if (values[i] < result)
                    result = values[i];
            }
            return result;
        }

        public static int Min(int a, int b) { return a < b ? a : b; }

        public static float Max(float a, float b) { return a > b ? a : b; }

        public static float Max(float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < values.Length; i++)
            {
                if (values[i] > result)
                    result = values[i];
            }
            return result;
        }

        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Log(float f, float p) { return (float)Math.Log(f, p); }

        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        public static float Round(float f) { return (float)RoundHalfToEven(f); }

        public static int CeilToInt(float f) { return ToInt32(Math.Ceiling(f)); }
        public static int FloorToInt(float f) { return ToInt32(Math.Floor(f)); }
        public static int RoundToInt(float f) { return ToInt32(RoundHalfToEven(f)); }

        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float Clamp01(float value) { return Clamp(value, 0f, 1f); }

        public static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }

        public static float LerpAngle(float a, float b, float t)
        {
            float difference = AngleDifference(a, b);
            return a + difference * Clamp01(t);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            float s = -2f * t * t * t + 3f * t * t;
            return to * s + from * (1f - s);
        }

        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(kApproximateFactor * Max(Abs(a), Abs(b)), kApproximateFloor);
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime, float maxSpeed)
        {
            float deltaTime = Time.deltaTime;
            return DampTowards(current, target, ref velocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime)
        {
            float deltaTime = Time.deltaTime;
            return DampTowards(current, target, ref velocity, smoothTime, Infinity, deltaTime);
        }

        // A critically damped spring step towards target.
        public static float DampTowards(float current, float target, ref float velocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Max(kShortestSmoothTime, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float originalTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (velocity + omega * change) * deltaTime;
            velocity = (velocity - omega * temp) * decay;
            float output = target + (change + temp) * decay;
            // The step would pass the target: stop on it.
            if ((originalTarget - current > 0f) == (output > originalTarget))
            {
                output = originalTarget;
                velocity = (output - originalTarget) / deltaTime;
            }
            return output;
        }

        public static float DampTowardsAngle(float current, float target, ref float velocity, float smoothTime)
        {
            float deltaTime = Time.deltaTime;
            return DampTowardsAngle(current, target, ref velocity, smoothTime, Infinity, deltaTime);
        }

        public static float DampTowardsAngle(float current, float target, ref float velocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            target = current + AngleDifference(current, target);
            return DampTowards(current, target, ref velocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float Repeat(float t, float length) { return t - Floor(t / length) * length; }

        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                float v = value - from;
                return v / (to - from);
            }
            if (to < from)
            {
                if (value < to)
                    return 1f;
                if (value > from)
                    return 0f;
                return 1f - (value - to) / (from - to);
            }
            return 0f;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        // target - current wrapped into (-180, 180].
        public static float AngleDifference(float current, float target)
        {
            float difference = Repeat(target - current, 360f);
            if (difference > 180f)
                difference = difference - 360f;
            return difference;
        }

        // Ties go to the even neighbour; written out because the runtime's folded rounding does not.
        private static double RoundHalfToEven(double value)
        {
            double whole = Math.Floor(value);
            double fraction = value - whole;
            if (fraction > 0.5 || (fraction == 0.5 && Math.IEEERemainder(whole, 2.0) != 0.0))
                return whole + 1.0;
            return whole;
        }

        // Truncation with saturation at the Int32 bounds and 0 for not-a-number; the runtime's
        // own conversion does neither.
        private static int ToInt32(double value)
        {
            if (double.IsNaN(value))
                return 0;
            if (value >= 2147483647.0)
                return int.MaxValue;
            if (value <= -2147483648.0)
                return int.MinValue;
            return (int)value;
        }

        // The float's 32-bit pattern, for the hash codes of the value types.
        internal static unsafe int FloatBits(float f) { return *(int*)&f; }
    }
}
