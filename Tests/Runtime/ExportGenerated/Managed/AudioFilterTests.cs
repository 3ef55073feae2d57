// Script audio filters for the filter tests, and what they saw.
using System;
using System.Threading;
using VeltaEngine;

namespace BindingTests
{
    // What the script filters saw, read by AudioFilterScriptTests.cpp.
    public static class FilterLog
    {
        public static int Calls;
        public static int LastLength;
        public static int LastChannels;
        public static float LastPeak;
        public static int MainThreadId;
        public static bool RanOffMain;

        public static void Clear()
        {
            Calls = 0;
            LastLength = 0;
            LastChannels = 0;
            LastPeak = 0;
            RanOffMain = false;
            MainThreadId = Thread.CurrentThread.ManagedThreadId;
        }
        public static int GetCalls() { return Calls; }
        public static int GetLastLength() { return LastLength; }
        public static int GetLastChannels() { return LastChannels; }
        public static float GetLastPeak() { return LastPeak; }
        public static bool GetRanOffMain() { return RanOffMain; }
    }

    // Leaves the samples alone and records the block.
    public class PassFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            FilterLog.Calls++;
            FilterLog.LastLength = data.Length;
            FilterLog.LastChannels = channels;
            float peak = 0;
            for (int i = 0; i < data.Length; i++)
                peak = Math.Max(peak, Math.Abs(data[i]));
            FilterLog.LastPeak = peak;
            if (Thread.CurrentThread.ManagedThreadId != FilterLog.MainThreadId)
                FilterLog.RanOffMain = true;
        }
    }

    public class ZeroFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 0;
        }
    }

    public class HalfFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] *= 0.5f;
        }
    }

    public class AddQuarterFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] += 0.25f;
        }
    }

    public class ThrowFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 1;
            throw new InvalidOperationException("filter broke");
        }
    }

    // A sine of 441 Hz (100 output frames a period at 44100 Hz), amplitude 0.5, on every channel.
    public class SineFilter : MonoBehaviour
    {
        int m_Frame;
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i + channels <= data.Length; i += channels)
            {
                float v = (float)(0.5 * Math.Sin(m_Frame * 2.0 * Math.PI / 100.0));
                for (int c = 0; c < channels; c++)
                    data[i + c] = v;
                m_Frame++;
            }
        }
    }
}
