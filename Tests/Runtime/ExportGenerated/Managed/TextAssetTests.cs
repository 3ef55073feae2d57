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
