// The Application class: the running player, its levels, paths, platform, language, quit,
// log handlers and URL calls; and the system languages.
using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace VeltaEngine
{
    // The device's language, by the values of the platform layer's language table.
    public enum SystemLanguage
    {
        Afrikaans = 0,
        Arabic = 1,
        Basque = 2,
        Belarusian = 3,
        Bulgarian = 4,
        Catalan = 5,
        Chinese = 6,
        Czech = 7,
        Danish = 8,
        Dutch = 9,
        English = 10,
        Estonian = 11,
        Faroese = 12,
        Finnish = 13,
        French = 14,
        German = 15,
        Greek = 16,
        Hebrew = 17,
        Hungarian = 18,
        Icelandic = 19,
        Indonesian = 20,
        Italian = 21,
        Japanese = 22,
        Korean = 23,
        Latvian = 24,
        Lithuanian = 25,
        Norwegian = 26,
        Polish = 27,
        Portuguese = 28,
        Romanian = 29,
        Russian = 30,
        SerboCroatian = 31,
        Slovak = 32,
        Slovenian = 33,
        Spanish = 34,
        Swedish = 35,
        Thai = 36,
        Turkish = 37,
        Ukrainian = 38,
        Vietnamese = 39,
        Unknown = 40
    }

    // The running player as scripts control it: level loading, quitting, paths and version
    // texts, frame rate, background behaviour, authorization requests, screenshots, the calls of
    // a hosting page and the script's handler of the engine's log. The engine calls
    // CallLogCallback by name.
    public sealed class Application
    {
        // (message, stack trace, log type: 0 error, 1 assertion, 2 warning, 3 message, 4 exception)
        public delegate void LogHandler(string logString, string stackTrace, int type);

        static LogHandler s_LogHandler;

        // ---- Level loading: every form goes through LoadLevelAsync (name or null, index or -1).

        public static void LoadLevel(int index) { LoadLevelAsync(null, index, false, true); }

        public static void LoadLevel(string name) { LoadLevelAsync(name, -1, false, true); }

        public static AsyncOperation LoadLevelAsync(int index) { return LoadLevelAsync(null, index, false, false); }

        public static AsyncOperation LoadLevelAsync(string levelName) { return LoadLevelAsync(levelName, -1, false, false); }

        public static AsyncOperation LoadLevelAdditiveAsync(int index) { return LoadLevelAsync(null, index, true, false); }

        public static AsyncOperation LoadLevelAdditiveAsync(string levelName) { return LoadLevelAsync(levelName, -1, true, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive, bool mustCompleteNextFrame);

        public static void LoadLevelAdditive(int index) { LoadLevelAsync(null, index, true, true); }

        public static void LoadLevelAdditive(string name) { LoadLevelAsync(name, -1, true, true); }

        // ---- The other members, in declaration order.

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string loadedLevelName { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isLoadingLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float GetStreamProgressForLevelByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName) { return GetStreamProgressForLevelByName(levelName); }

        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName) { return CanStreamedLevelBeLoadedByName(levelName); }

        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isWebPlayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // 8 in this player.
        public static extern int platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename) { CaptureScreenshot(filename, 0); }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static bool isPlayerBuild { get { return !isEditor; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object mono);

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string streamingAssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string persistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string temporaryCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string srcValue { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string absoluteURL { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static string absoluteAddress { get { return absoluteURL; } }

        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildCallText(functionName, args));
        }

        // Lists deeper than this are taken to contain themselves.
        const int kMaxLiteralDepth = 64;
        const string kNullLiteral = "null";
        const string kQuote = "\"";
        const string kEscapedQuote = "\"\\\"\"";
        const string kArrayOpener = "new Array(";
        // The separator and closer of parameter lists in formatted stack traces.
        const string kSeparator = ", ";
        const string kArrayCloser = ")";

        static string ToScriptLiteral(object o) { return ToScriptLiteral(o, 0); }

        static string ToScriptLiteral(object o, int depth)
        {
            if (o == null)
                return kNullLiteral;
            if (o is string)
            {
                // The backslash first, so that the escapes added after it stay single.
                string text = o.ToString().Replace("\\", "\\\\").Replace("\"", "\\\"").Replace("\n", "\\n");
                return kQuote + text + kQuote;
            }
            if (o is int)
                return ((int)o).ToString();
            if (o is short)
                return ((short)o).ToString();
            if (o is uint)
                return ((uint)o).ToString();
            if (o is ushort)
                return ((ushort)o).ToString();
            if (o is byte)
                return ((byte)o).ToString();
            if (o is float)
                return ((float)o).ToString(NumberFormatInfo.InvariantInfo);
            if (o is double)
                return ((double)o).ToString(NumberFormatInfo.InvariantInfo);
            if (o is char)
            {
                char c = (char)o;
                if (c == '"')
                    return kEscapedQuote;
                return kQuote + c.ToString() + kQuote;
            }
            IList list = o as IList;
            if (list != null)
            {
                if (depth >= kMaxLiteralDepth)
                    throw new ArgumentException("The list is nested too deeply to be a script literal (does it contain itself?)");
                StringBuilder builder = new StringBuilder();
                builder.Append(kArrayOpener);
                int count = list.Count;
                for (int i = 0; i < count; i++)
                {
                    if (i != 0)
                        builder.Append(kSeparator);
                    builder.Append(ToScriptLiteral(list[i], depth + 1));
                }
                builder.Append(kArrayCloser);
                return builder.ToString();
            }
            return ToScriptLiteral(o.ToString(), depth);
        }

        static string BuildCallText(string functionName, object[] args)
        {
            StringBuilder builder = new StringBuilder();
            builder.Append(functionName);
            builder.Append('(');
            int count = args.Length;
            for (int i = 0; i < count; i++)
            {
                if (i != 0)
                    builder.Append(kSeparator);
                builder.Append(ToScriptLiteral(args[i]));
            }
            builder.Append(')');
            builder.Append(';');
            return builder.ToString();
        }

        public static void EvaluateInHost(string script)
        {
            if (script != "" && script[script.Length - 1] != ';')
                script += ";";
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_ExternalCall(string script);

        public static extern string veltaVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetBuildVeltaVersion();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetNumericVeltaVersion(string version);

        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        // A test hook: 0 ends the process at once, 1 reports a fatal error, 2 aborts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void CommitSuicide(int mode);

        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern SystemLanguage systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static void SetLogHandler(LogHandler handler)
        {
            s_LogHandler = handler;
            SetLogCallbackDefined(handler != null, false);
        }

        public static void SetLogHandlerThreaded(LogHandler handler)
        {
            s_LogHandler = handler;
            SetLogCallbackDefined(handler != null, true);
        }

        // Called by the engine for every report while a handler is registered.
        static void CallLogCallback(string logString, string stackTrace, int type)
        {
            if (s_LogHandler != null)
                s_LogHandler(logString, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void SetLogCallbackDefined(bool defined, bool threaded);

        // 0 low, 1 below normal, 2 normal, 4 high.
        public static extern int backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // 0 not reachable, 1 through the carrier data network, 2 through the local network.
        public static extern int internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(int mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(int mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        internal static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int GetUserAuthorizationRequestMode_Internal();

        internal static int userAuthorizationRequestMode { get { return GetUserAuthorizationRequestMode_Internal(); } }
    }
}
