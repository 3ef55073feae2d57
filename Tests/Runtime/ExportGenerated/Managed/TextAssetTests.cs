// Binding tests of TextAsset and pointer references.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // Assets made on the engine side (registered by TextAssetBindingTests.cpp).
    public static class TextAssetNative
    {
        // A text asset holding "ab", a zero byte and "cd".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset MakeTextWithZero();
    }

    public static class TextAssetTests
    {
        public static void TextEndsAtTheFirstZeroBytesHoldEverything()
        {
            TextAsset asset = TextAssetNative.MakeTextWithZero();
            Check.Equal("ab", asset.text, "the text");
            byte[] bytes = asset.bytes;
            Check.Equal(5, bytes.Length, "the byte count");
            Check.Equal((byte)0, bytes[2], "the zero byte");
            Check.Equal((byte)'d', bytes[4], "the last byte");
        }

        public static void NameToLayerGivesTheIndexOrMinusOne()
        {
            Check.Equal(0, LayerMask.NameToLayer("Default"), "a built-in layer");
            Check.Equal(-1, LayerMask.NameToLayer("No Such Layer"), "an unknown name");
        }
    }
}

namespace BindingTests
{
    public static class PointerReferenceTests
    {
        static PointerReference At(long address)
        {
            PointerReference handle = new PointerReference();
            typeof(PointerReference).GetField("nativePtr", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .SetValue(handle, new IntPtr(address));
            return handle;
        }

        public static void AZeroPointerEqualsNull()
        {
            PointerReference none = At(0);
            Check.True(none == null, "zero == null");
            Check.True(null == none, "null == zero");
            Check.True(none.Equals(null), "Equals(null)");
            Check.True(!none, "a zero handle tests false");
            Check.True(none.Equals("text"), "another class counts as null");
            PointerReference some = At(16);
            Check.True(some != null && (bool)some, "a live handle");
            Check.True(some == At(16) && some != At(32), "equal exactly at the same address");
            Check.Equal(16, some.GetHashCode(), "the hash is the address");
        }
    }
}
