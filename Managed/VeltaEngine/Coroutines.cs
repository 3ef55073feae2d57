// Coroutines and what they can yield: waits for seconds, fixed updates, frame ends, downloads.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The base of every value a coroutine yields to the engine.
    public class WaitInstruction
    {
        public WaitInstruction() {}
    }

    // A running coroutine; the first instance field holds the native coroutine's address. The
    // engine makes these; the finalizer gives up this object's share of the record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : WaitInstruction
    {
        internal IntPtr m_Ptr;
        private Coroutine() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ReleaseCoroutine();

        ~Coroutine() { ReleaseCoroutine(); }
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : WaitInstruction
    {
        internal float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }

    public sealed class WaitForFixedUpdate : WaitInstruction {}

    // A download; the first instance field holds the engine's download while it exists.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : WaitInstruction, IDisposable
    {
        internal IntPtr m_Ptr;

        public WWW(string url) { InitWWW(url, null, null); }
        // Posts the data (a GET when it is empty).
        public WWW(string url, byte[] postData) { InitWWW(url, postData, null); }
        // Posts the data with the headers given as alternating names and values.
        public WWW(string url, byte[] postData, string[] headers) { InitWWW(url, postData, headers); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitWWW(string url, byte[] postData, string[] headers);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void DestroyWWW(bool cancel);

        public void Dispose() { DestroyWWW(true); }
        ~WWW() { DestroyWWW(false); }

        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new texture holding the downloaded image (PNG or JPEG); bytes that are no image, or a
        // download still running, give the 8 x 8 error image.
        public Texture2D texture { get { return GetTexture(false); } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Texture2D GetTexture(bool markNonReadable);

        // A three-dimensional clip over the downloaded bytes, decoded once they have all arrived.
        public AudioClip audioClip { get { return GetAudioClip(true); } }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, 0); }
        // audioType 0 takes the type from the address's extension; null when no clip can be made.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, int audioType);
    }

    public sealed class WaitForEndOfFrame : WaitInstruction
    {
        public WaitForEndOfFrame() {}
    }

    // Calls that the engine cannot make with its own argument conversion.
    internal class SetupCoroutine
    {
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.InvokeMethod;
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.InvokeMethod;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name, kInstance, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name, kStatic, null, null, args, null, null, null);
        }
    }
}
