using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The stream handed to OnSerializeNetworkView: the view's field packer. Writing on the peer
    // that sends the state, reading on the one that receives it; the script calls the same
    // Serialize calls in the same order on both sides, and while reading each call stores the
    // received value into its variable. In a view that sends deltas a float (each component of a
    // vector or rotation) travels only when it moved by at least maxDelta. The first field is
    // the native packer, set only for the duration of the call: used after it, every call raises.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;

        const float kDefaultMaxDelta = 0.00001f;

        public extern bool isReading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isWriting { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void Serialize(ref bool value) { SerializeBool(ref value); }
        public void Serialize(ref byte value) { SerializeByte(ref value); }
        public void Serialize(ref int value) { SerializeInt(ref value); }
        public void Serialize(ref float value) { SerializeFloat(ref value, kDefaultMaxDelta); }
        public void Serialize(ref float value, float maxDelta) { SerializeFloat(ref value, maxDelta); }
        public void Serialize(ref Vector3 value) { INTERNAL_CALL_SerializeVector3(this, ref value, kDefaultMaxDelta); }
        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_SerializeVector3(this, ref value, maxDelta); }
        public void Serialize(ref Quaternion value) { INTERNAL_CALL_SerializeQuaternion(this, ref value, kDefaultMaxDelta); }
        public void Serialize(ref Quaternion value, float maxDelta) { INTERNAL_CALL_SerializeQuaternion(this, ref value, maxDelta); }
        public void Serialize(ref NetworkViewID value) { INTERNAL_CALL_SerializeNetworkViewID(this, ref value); }
        // A block of data.Length bytes, read into the array in place; both sides agree on the
        // length (the script's own field, sent before the block).
        public void Serialize(byte[] data) { SerializeBytes(data); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SerializeBool(ref bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SerializeByte(ref byte value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SerializeInt(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SerializeFloat(ref float value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SerializeVector3(BitStream self, ref Vector3 value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SerializeQuaternion(BitStream self, ref Quaternion value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SerializeNetworkViewID(BitStream self, ref NetworkViewID value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SerializeBytes(byte[] data);
    }
}
