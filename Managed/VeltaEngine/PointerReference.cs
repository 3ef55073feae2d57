// The base of script handles over native addresses.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // The base of script handles whose identity is a native address: a handle whose native
    // object is gone (address zero) equals null.
    [StructLayout(LayoutKind.Sequential)]
    public class PointerReference
    {
        internal IntPtr nativePtr;

        public PointerReference() {}

        public override bool Equals(object o) { return (o as PointerReference) == this; }
        public override int GetHashCode() { return nativePtr.ToInt32(); }

        public static bool operator ==(PointerReference x, PointerReference y)
        {
            object a = x, b = y;
            if (a == null && b == null)
                return true;
            if (b == null)
                return x.nativePtr == IntPtr.Zero;
            if (a == null)
                return y.nativePtr == IntPtr.Zero;
            return x.nativePtr == y.nativePtr;
        }

        public static bool operator !=(PointerReference x, PointerReference y) { return !(x == y); }

        public static implicit operator bool(PointerReference exists) { return exists != null; }
    }
}
