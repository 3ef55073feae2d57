using System;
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

        // The head of the last request the server received.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastRequestHead();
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
    }
}
