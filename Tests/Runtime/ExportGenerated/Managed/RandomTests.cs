// Binding tests of Random.
using System;
using Random = VeltaEngine.Random;
using VeltaEngine;

namespace BindingTests
{
    public static class RandomTests
    {
        // The raw draws of the generator from a few seeds (the first value after seeding).
        const uint kSeedZeroFirstDraw = 1900725526;
        const uint kSeedWithLowBitsZero = 3351175;       // first draw 3707764736: low 23 bits 0
        const uint kSeedWithLowBitsOne = 7597963;        // first draw 1115684863: low 23 bits all set

        public static void DrawsFromTheScriptsGenerator()
        {
            // min + draw mod (max - min), unsigned: the raw value shows through the widest range.
            MathNative.SetRandomSeed(0);
            Check.Equal(unchecked((int)(kSeedZeroFirstDraw - 2147483648u)), Random.Range(int.MinValue, int.MaxValue), "the first raw draw of seed 0");
            MathNative.SetRandomSeed(0);
            Check.Equal(6, Random.Range(0, 10), "Range(0, 10) of seed 0");

            // Equal bounds draw nothing: the next draw is still the first one.
            MathNative.SetRandomSeed(0);
            Check.Equal(3, Random.Range(3, 3), "Range(3, 3)");
            Check.Equal(6, Random.Range(0, 10), "the first draw is still unused");

            // min - draw mod (min - max) for reversed bounds: 5 - 1900725526 mod 3 = 5 - 1.
            MathNative.SetRandomSeed(0);
            Check.Equal(4, Random.Range(5, 2), "Range(5, 2) of seed 0");
            for (int i = 0; i < 200; i++)
            {
                int value = Random.Range(5, 2);
                Check.True(value >= 3 && value <= 5, "Range(5, 2) gives 3 to 5: " + value);
                int forward = Random.Range(-3, 4);
                Check.True(forward >= -3 && forward < 4, "Range(-3, 4) gives -3 to 3: " + forward);
                float f = Random.Range(2f, -1f);
                Check.True(f >= -1f && f <= 2f, "float Range within its bounds: " + f);
            }

            // float Range: (1 - t) * max + t * min with t as for value.
            MathNative.SetRandomSeed(0);
            float t = (kSeedZeroFirstDraw & 0x7FFFFF) * Bits.Float(0x34000001);
            MathNative.SetRandomSeed(0);
            float oneMinusT = 1f - t;
            float maxPart = oneMinusT * 20f;
            float minPart = t * 10f;
            MathCheck.Same(maxPart + minPart, Random.Range(10f, 20f), "float Range of seed 0");
        }

        public static void ValueReachesBothEnds()
        {
            MathNative.SetRandomSeed(kSeedWithLowBitsZero);
            MathCheck.Same(0f, Random.value, "a draw with low bits 0");
            MathNative.SetRandomSeed(kSeedWithLowBitsOne);
            MathCheck.Same(1f, Random.value, "a draw with low bits all set");
            MathNative.SetRandomSeed(kSeedWithLowBitsZero);
            MathCheck.Same(20f, Random.Range(10f, 20f), "t 0 gives max");
            MathNative.SetRandomSeed(kSeedWithLowBitsOne);
            MathCheck.Same(10f, Random.Range(10f, 20f), "t 1 gives min");
        }

        public static void TimeReadsTheTimeManager()
        {
            // A time a float cannot hold: narrowed on read, kept in double by the manager.
            MathNative.SetFrameTimes(100000.0, 100000.0123);
            MathCheck.Same((float)100000.0123, Time.time, "time");
            MathNative.SetFrameTimes(100000.0123, 100000.0246);
            MathCheck.Same((float)100000.0246, Time.time, "time keeps counting in double");
            MathCheck.Same((float)(100000.0246 - 100000.0123), Time.deltaTime, "deltaTime");
            Check.True(Time.timeSinceLevelLoad >= 0f, "timeSinceLevelLoad");
            Check.True(Time.realtimeSinceStartup >= 0f, "realtimeSinceStartup");

            float scale = Time.timeScale;
            Time.timeScale = 0.5f;
            MathCheck.Same(0.5f, Time.timeScale, "timeScale set");
            Time.timeScale = scale;

            DateTime before = DateTime.Now;
            DateTime now = LocalClock.now;
            Check.True(now >= before && now.Kind == DateTimeKind.Local, "LocalClock.now is the local time");
        }
    }
}
