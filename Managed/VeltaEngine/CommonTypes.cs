// Classes the engine looks up by name when the assemblies load. Each holds what native code
// already relies on; the rest of its API grows with the subsystem that owns it.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{

    // The skinning weights of one vertex, in the layout of the engine's influence record.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        private float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
        private int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } }
        public float weight2 { get { return m_Weight2; } }
        public float weight3 { get { return m_Weight3; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } }
        public int boneIndex2 { get { return m_BoneIndex2; } }
        public int boneIndex3 { get { return m_BoneIndex3; } }

        // The shifts of signed values are arithmetic, so negative indices keep their sign bits.
        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^ (m_Weight0.GetHashCode() << 5) ^
                   (m_Weight1.GetHashCode() << 4) ^ (m_Weight2.GetHashCode() >> 4) ^ (m_Weight3.GetHashCode() >> 3);
        }

        // Equal indices exactly; the weights by the approximate equality of vectors.
        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight o = (BoneWeight)other;
            if (m_BoneIndex0 != o.m_BoneIndex0 || m_BoneIndex1 != o.m_BoneIndex1 || m_BoneIndex2 != o.m_BoneIndex2 || m_BoneIndex3 != o.m_BoneIndex3)
                return false;
            return new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3) == new Vector4(o.m_Weight0, o.m_Weight1, o.m_Weight2, o.m_Weight3);
        }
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
    // A network view's identity: level prefix, number, type (1 scene ID, 0 allocated ID).
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        private uint m_LevelPrefix;
        private uint m_ID;
        private uint m_Type;

        public override string ToString()
        {
            return m_Type == 1 ? "SceneID: " + m_ID + " Level Prefix: " + m_LevelPrefix : "AllocatedID: " + (int)m_ID;
        }
    }

    // A connected peer, by its player ID.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkPlayer
    {
        internal int index;
        public override string ToString() { return index.ToString(); }
    }

    // Where a received state or call came from; -1.0 and -1 while sending.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        private double m_TimeStamp;
        private NetworkPlayer m_Sender;
        private NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        public NetworkViewID networkView { get { return m_ViewID; } }
    }
}
