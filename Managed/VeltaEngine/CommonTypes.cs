using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Classes the engine looks up by name when the assemblies load. Each holds what native code
    // already relies on; the rest of its API grows with the subsystem that owns it.

    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        private float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
        private int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }

    // A loading operation's progress; the first instance field holds the engine's operation, of
    // which this object holds one reference. The finalizer gives it back.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : WaitInstruction
    {
        internal IntPtr m_Ptr;

        public AsyncOperation() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InternalDestroy();

        ~AsyncOperation() { InternalDestroy(); }
    }

    public sealed class AssetBundleRequest : AsyncOperation {}

    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // A downloadable package of assets, made by an AssetBundleCreateRequest.
    public sealed class AssetBundle : Object {}

    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }
}
