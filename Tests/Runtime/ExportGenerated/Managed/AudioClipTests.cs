// Binding tests of AudioClip.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Clips made on the engine side (registered by AudioClipBindingTests.cpp).
    public static class AudioClipNative
    {
        // 16-bit stereo at 8000 Hz, 1000 frames: frame f is left f, right -f (in 16-bit units).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeStereo();
        // Mono Ogg Vorbis kept compressed, so it plays as a stream.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeStreamed();
        // A clip with no sound yet, hence no channels.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeEmpty();
        // The kit mode words of the clip.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Mode(AudioClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Play(AudioClip clip);
        // Gives an unconstructed WWW a finished download of the stereo clip's bytes at the address.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FeedDownload(WWW www, string url, bool cached);
    }

    public static class AudioClipTests
    {
        static float Unit(int value) { return value / 32768.0f; }

        public static void PropertiesDescribeTheClip()
        {
            AudioClip clip = AudioClipNative.MakeStereo();
            Check.Equal(2, clip.channels, "channels");
            Check.Equal(8000, clip.frequency, "frequency");
            Check.Equal(1000, clip.samples, "sample frames");
            Check.Equal(0.125f, clip.length, "seconds");
            Check.True(clip.isReadyToPlay, "ready");
        }

        public static void GetDataCountsFramesByChannelsAndWraps()
        {
            AudioClip clip = AudioClipNative.MakeStereo();
            float[] data = new float[200];
            clip.GetData(data, 950);
            for (int i = 0; i < 100; i++)
            {
                int frame = i < 50 ? 950 + i : i - 50;
                Check.Equal(Unit(frame), data[i * 2], "left of read frame " + i);
                Check.Equal(Unit(-frame), data[i * 2 + 1], "right of read frame " + i);
            }
            // Five floats hold two whole stereo frames; the fifth is left alone.
            float[] odd = new float[] { 9, 9, 9, 9, 9 };
            clip.GetData(odd, 3);
            Check.Equal(Unit(4), odd[2], "left of the second frame");
            Check.Equal(9.0f, odd[4], "the float past the last frame");
        }

        public static void SetDataStoresWhatGetDataReads()
        {
            AudioClip clip = AudioClipNative.MakeStereo();
            clip.SetData(new float[] { 1.0f, 0.5f, -1.0f, 0.0f }, 10);
            float[] back = new float[4];
            clip.GetData(back, 10);
            Check.Equal(-1.0f, back[0], "1.0 kept in 16 bits");
            Check.Equal(0.5f, back[1], "0.5");
            Check.Equal(-1.0f, back[2], "-1.0");
            Check.Equal(0.0f, back[3], "0.0");

            // 1000 floats on a stereo clip are 500 frames: frame 500 keeps its samples.
            float[] quarter = new float[1000];
            for (int i = 0; i < quarter.Length; i++)
                quarter[i] = 0.25f;
            clip.SetData(quarter, 0);
            float[] edge = new float[4];
            clip.GetData(edge, 499);
            Check.Equal(0.25f, edge[1], "the last written frame");
            Check.Equal(Unit(500), edge[2], "the first frame after");
            Check.Equal(Unit(-500), edge[3], "its right sample");
        }

        public static void AClipWithoutChannelsIgnoresData()
        {
            AudioClip clip = AudioClipNative.MakeEmpty();
            Check.Equal(0, clip.channels, "channels");
            float[] data = new float[] { 7, 7, 7, 7 };
            clip.GetData(data, 0);
            clip.SetData(data, 0);
            clip.GetData(null, 0);
            clip.SetData(null, 0);
            Check.Equal(7.0f, data[0], "untouched");
        }

        public static void AStreamedClipRefusesData()
        {
            AudioClip clip = AudioClipNative.MakeStreamed();
            Check.Equal(1, clip.channels, "channels");
            float[] data = new float[] { 7, 7 };
            clip.GetData(data, 0);
            clip.SetData(data, 0);
            Check.Equal(7.0f, data[0], "untouched");
        }

        public static void ADestroyedClipRaisesNullReference()
        {
            AudioClip clip = AudioClipNative.MakeStereo();
            VeltaEngine.Object.DestroyImmediate(clip);
            Check.Throws<NullReferenceException>(() => { int n = clip.channels; }, "channels");
            Check.Throws<NullReferenceException>(() => { int n = clip.samples; }, "samples");
            Check.Throws<NullReferenceException>(() => { float s = clip.length; }, "length");
            Check.Throws<NullReferenceException>(() => { int f = clip.frequency; }, "frequency");
            Check.Throws<NullReferenceException>(() => { bool r = clip.isReadyToPlay; }, "isReadyToPlay");
            Check.Throws<NullReferenceException>(() => clip.GetData(new float[2], 0), "GetData");
            Check.Throws<NullReferenceException>(() => clip.SetData(new float[2], 0), "SetData");
        }

        public static void AScriptClipReadsItsSamplesFromTheReaderInPieces()
        {
            System.Collections.Generic.List<int> requests = new System.Collections.Generic.List<int>();
            int next = 0;
            AudioClip clip = AudioClip.Create("tone", 5000, 1, 8000, false, false, data =>
            {
                requests.Add(data.Length);
                for (int i = 0; i < data.Length; i++)
                    data[i] = (next++ % 1000) / 1000.0f;
            });
            Check.Equal("tone", clip.name, "name");
            Check.Equal(1, clip.channels, "channels");
            Check.Equal(8000, clip.frequency, "frequency");
            Check.Equal(5000, clip.samples, "sample frames");
            Check.Equal(0x400800A | 0x400, AudioClipNative.Mode(clip), "mode of a 2D script clip");
            Check.Equal(2, requests.Count, "reads");
            Check.Equal(4096, requests[0], "the first piece is the whole array");
            Check.Equal(904, requests[1], "the rest");
            float[] back = new float[3];
            clip.GetData(back, 4095);
            Check.Equal(0.095f, back[0], "the last float of the first piece");
            Check.Equal(0.096f, back[1], "the first float of the second piece");
            VeltaEngine.Object.DestroyImmediate(clip);
        }

        public static void AThrowingReaderLeavesTheSamplesAsTheyWere()
        {
            AudioClip clip = AudioClip.Create("broken", 10, 2, 8000, true, false, data =>
            {
                data[0] = 1.0f;
                throw new InvalidOperationException("reader broke");
            });
            float[] back = new float[] { 9, 9 };
            clip.GetData(back, 0);
            Check.Equal(0.0f, back[0], "nothing copied");
            Check.Equal(0x4008012 | 0x400, AudioClipNative.Mode(clip), "mode of a 3D script clip");
            VeltaEngine.Object.DestroyImmediate(clip);
        }

        public static void CreateWithoutCallbacksLeavesTheFieldsNull()
        {
            AudioClip clip = AudioClip.Create("silent", 10, 1, 8000, false, true);
            System.Reflection.BindingFlags flags = System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic;
            Check.True(typeof(AudioClip).GetField("m_PCMReaderCallback", flags).GetValue(clip) == null, "reader");
            Check.True(typeof(AudioClip).GetField("m_PCMSetPositionCallback", flags).GetValue(clip) == null, "position");
            Check.Equal(0x400800A | 0x400 | 0x80, AudioClipNative.Mode(clip), "mode of a streamed script clip");
            VeltaEngine.Object.DestroyImmediate(clip);
        }

        public static void AStreamedScriptClipIsReadOnTheStreamThread()
        {
            int mainThread = System.Threading.Thread.CurrentThread.ManagedThreadId;
            int calls = 0, otherThread = 0, largest = 0;
            AudioClip clip = AudioClip.Create("stream", 100000, 2, 8000, false, true, data =>
            {
                if (System.Threading.Thread.CurrentThread.ManagedThreadId != mainThread)
                    System.Threading.Interlocked.Increment(ref otherThread);
                if (data.Length > largest)
                    largest = data.Length;
                System.Threading.Interlocked.Increment(ref calls);
            });
            AudioClipNative.Play(clip);
            for (int wait = 0; wait < 500 && System.Threading.Volatile.Read(ref calls) == 0; wait++)
                System.Threading.Thread.Sleep(10);
            VeltaEngine.Object.DestroyImmediate(clip);
            Check.True(calls > 0, "the reader was called");
            Check.Equal(calls, otherThread, "calls off the main thread");
            Check.True(largest <= 4096, "no piece above the array");
        }
    

        static WWW Download(string url, bool cached)
        {
            WWW www = (WWW)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(WWW));
            AudioClipNative.FeedDownload(www, url, cached);
            return www;
        }

        public static void ADownloadGivesAClipTypedByItsAddress()
        {
            WWW www = Download("http://host/Stereo.WAV", false);
            AudioClip clip = www.audioClip;
            Check.True(clip != null, "a clip");
            Check.True(clip.isReadyToPlay, "ready once complete");
            Check.Equal(1000, clip.samples, "sample frames");
            Check.Equal(0x4008012 | 0x40 | 0x80, AudioClipNative.Mode(clip), "a three-dimensional download clip");
            AudioClip flat = www.GetAudioClip(false, true);
            Check.Equal(0x400800A | 0x40 | 0x80, AudioClipNative.Mode(flat), "a two-dimensional one");

            WWW untyped = Download("http://host/loop.ogg", false);
            Check.True(untyped.GetAudioClip(true) == null, "no type from .ogg");
            AudioClip typed = untyped.GetAudioClip(true, false, 20);
            Check.True(typed != null, "the type given");
            Check.Equal(1000, typed.samples, "typed sample frames");
            VeltaEngine.Object.DestroyImmediate(typed);
            untyped.Dispose();
            Check.Throws<NullReferenceException>(() => untyped.GetAudioClip(true), "disposed");

            WWW cached = Download("http://host/a.wav", true);
            Check.True(cached.audioClip == null, "cached data");
            VeltaEngine.Object.DestroyImmediate(clip);
            VeltaEngine.Object.DestroyImmediate(flat);
            www.Dispose();
            cached.Dispose();
        }
    }
}
