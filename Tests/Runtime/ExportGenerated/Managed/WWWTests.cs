// Binding tests of WWW over a loopback server.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    // The loopback server and the transfer engine as the engine side runs them (registered by WWWBindingTests.cpp).
    public static class WWWNative
    {
        // An address on the test's loopback server.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Url(string path);

        // An address on loopback where nothing listens.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string RefusedUrl();

        // Polls the transfers until none is running.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PollUntilIdle();

        // A texture's size, format, readability and pixels (registered by WWWBindingTests.cpp).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Describe(Texture2D texture);

        // The head of the last request the server received.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastRequestHead();

        // How many requests the server has received.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RequestCount();
    }

    public static class WWWTests
    {
        public static void ADisposedHandleRaisesAndDisposingTwiceIsHarmless()
        {
            WWW www = new WWW(WWWNative.Url("/ok"));
            WWWNative.PollUntilIdle();
            Check.Equal(null, www.error, "no error");
            www.Dispose();
            NullReferenceException e = Check.Throws<NullReferenceException>(() => { string s = www.error; }, "error of a disposed handle");
            Check.Equal("WWW class has already been disposed.", e.Message, "the message");
            www.Dispose();
        }

        public static void ARefusedConnectionFinishesWithAnErrorText()
        {
            WWW www = new WWW(WWWNative.RefusedUrl());
            WWWNative.PollUntilIdle();
            Check.True(www.error != null && www.error.Length > 0, "an error text");
            www.Dispose();
        }

        public static void ARedirectLoopEndsAtTheRedirectLimitWithAnErrorText()
        {
            WWW www = new WWW(WWWNative.Url("/loop"));
            WWWNative.PollUntilIdle();
            Check.True(www.error != null && www.error.Contains("redirects"), "the redirect error: " + www.error);
            Check.Equal(31, WWWNative.RequestCount(), "the first request and 30 redirects");
            www.Dispose();
        }

        public static void AHeaderArrayOfThreeStringsSendsOnePair()
        {
            WWW www = new WWW(WWWNative.Url("/post"), new byte[] { 65, 66 }, new string[] { "X-First", "1", "X-Odd" });
            WWWNative.PollUntilIdle();
            string head = WWWNative.LastRequestHead();
            Check.True(head.StartsWith("POST /post "), "a POST: " + head);
            Check.True(head.Contains("\r\nX-First: 1"), "the pair is sent: " + head);
            Check.True(!head.Contains("X-Odd"), "the odd last element is not: " + head);
            www.Dispose();
        }

        static string DescribeDownload(string path, bool markNonReadable, bool throughProperty)
        {
            WWW www = new WWW(WWWNative.Url(path));
            WWWNative.PollUntilIdle();
            Texture2D texture = throughProperty ? www.texture
                                                : (Texture2D)typeof(WWW).GetMethod("GetTexture", BindingFlags.Instance | BindingFlags.NonPublic)
                                                      .Invoke(www, new object[] { markNonReadable });
            Texture2D again = www.texture;
            Check.True(texture != again, "a new texture on every read");
            string text = WWWNative.Describe(texture);
            VeltaEngine.Object.DestroyImmediate(texture);
            VeltaEngine.Object.DestroyImmediate(again);
            www.Dispose();
            return text;
        }

        public static string DownloadedTexture() { return DescribeDownload("/picture.png", false, true); }
        public static string DownloadedTextureNonReadable() { return DescribeDownload("/picture.png", true, false); }
        public static string TextureOfText() { return DescribeDownload("/ok", false, true); }

        public static void TextureOfADisposedHandleRaises()
        {
            WWW www = new WWW(WWWNative.Url("/picture.png"));
            WWWNative.PollUntilIdle();
            www.Dispose();
            NullReferenceException e = Check.Throws<NullReferenceException>(() => { Texture2D t = www.texture; }, "texture of a disposed handle");
            Check.Equal("WWW class has already been disposed.", e.Message, "the message");
        }
    }
}
