// The AudioClip asset as scripts see it.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A sound of the audio system; samples cross as floats interleaved by channel.
    public sealed class AudioClip : Object
    {
        // Script clips: the reader fills data with the next samples, the position callback
        // hears where the sound moved its read position.
        public delegate void ReaderCallback(float[] data);
        public delegate void PositionCallback(int position);

        private ReaderCallback m_PCMReaderCallback = null;
        private PositionCallback m_PCMSetPositionCallback = null;

        public AudioClip() {}

        public event ReaderCallback readerCallback
        {
            add { m_PCMReaderCallback = (ReaderCallback)System.Delegate.Combine(m_PCMReaderCallback, value); }
            remove { m_PCMReaderCallback = (ReaderCallback)System.Delegate.Remove(m_PCMReaderCallback, value); }
        }

        public event PositionCallback positionCallback
        {
            add { m_PCMSetPositionCallback = (PositionCallback)System.Delegate.Combine(m_PCMSetPositionCallback, value); }
            remove { m_PCMSetPositionCallback = (PositionCallback)System.Delegate.Remove(m_PCMSetPositionCallback, value); }
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, ReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, ReaderCallback pcmreadercallback, PositionCallback pcmsetpositioncallback)
        {
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.readerCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.positionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        // Called by the engine, on the sound's thread, when it needs samples or moved.
        private void InvokePCMReaderCallback_Internal(float[] data)
        {
            if (m_PCMReaderCallback != null)
                m_PCMReaderCallback(data);
        }

        private void InvokePCMSetPositionCallback_Internal(int position)
        {
            if (m_PCMSetPositionCallback != null)
                m_PCMSetPositionCallback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Fills data from the sample frame offsetSamples on, wrapping past the clip's end.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);
    }
}
