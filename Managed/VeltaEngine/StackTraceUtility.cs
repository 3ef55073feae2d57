// Stack traces in the engine's form, for logs and exceptions.
using System;
using System.Diagnostics;
using System.Text;

namespace VeltaEngine
{
    // Turns the runtime's stack traces into the engine's form: one frame per line, the source
    // location as "(at File.cs:12)" with the project folder removed from its path. The texts
    // below follow the frame lines of the Mono class library in use, for example
    // "  at Game.Player.Jump (System.Int32 height) [0x00012] in /game/Scripts/Player.cs:33 ".
    public class StackTraceUtility
    {
        static string projectFolder = "";

        const string kNamespaceSeparator = ".";
        const string kMemberSeparator = ":";
        const string kParameterSeparator = ", ";
        const string kMessageSeparator = ": ";
        const string kParameterOpener = "(";
        const string kParameterCloser = ")";
        const string kLocationOpener = " (at ";
        const string kLineBreak = "\n";
        const string kRethrowPrefix = "Rethrow as ";

        // Frames of this class show no location: a log call's own frame would hide the caller's.
        const string kHiddenClassName = "Debug";
        const string kHiddenClassNamespace = "VeltaEngine";

        // The engine, the class library and the script dialect's run time, as Mono prints them.
        static readonly string[] kHiddenFramePrefixes =
        {
            "at VeltaEngine.", "at System.", "at Mono.", "at DialectRuntime.", "at VeltaScript.Lang.", "at (wrapper "
        };

        const string kSkipPrefix = "--- End of";                 // inner-exception and rethrow separators
        const string kStopPrefix = "at VeltaEngine.SetupCoroutine"; // below it only the engine's invoke frames
        const string kFrameCutMarker = " in ";
        static readonly string[] kNoiseFragments =
        {
            "VeltaEngine.StackTraceUtility:", "VeltaEngine.StackTraceUtility.", "System.Diagnostics.StackTrace."
        };
        const string kWrapperPrefix = "at (wrapper ";
        const string kWrapperSuffix = "]";
        const string kFramePrefix = "at ";
        const string kBracketOpener = "[0x";
        const string kRemovalFragment = "  in <filename unknown>:0";
        const string kLocationMarker = "  in ";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder;
        }

        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return FormatStackTrace(trace);
        }

        internal static bool IsHiddenFrameLine(object name)
        {
            string line = (string)name;
            foreach (string prefix in kHiddenFramePrefixes)
            {
                if (line.StartsWith(prefix))
                    return true;
            }
            return false;
        }

        internal static string ExtractStringFromException(object exception)
        {
            string message, stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kLineBreak + stackTrace;
        }

        // message ends as the innermost exception's description; the trace lists the innermost
        // exception's frames first, each outer level after the rethrow prefix, then the frames
        // current at extraction.
        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an object that is not an exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string trace = "";
            while (exception != null)
            {
                if (trace.Length == 0)
                    trace = exception.StackTrace;
                else
                    trace = exception.StackTrace + kLineBreak + trace;
                string text = exception.GetType().Name;
                string exceptionMessage = exception.Message;
                if (exceptionMessage != null && exceptionMessage.Trim().Length != 0)
                    text = text + kMessageSeparator + exceptionMessage;
                message = text;
                if (exception.InnerException != null)
                    trace = kRethrowPrefix + text + kLineBreak + trace;
                exception = exception.InnerException;
            }
            builder.Append(trace + kLineBreak);
            builder.Append(FormatStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            string[] lines = oldString.Split('\n');
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line.StartsWith(kSkipPrefix))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStopPrefix))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsHiddenFrameLine(line))
                {
                    if (IsHiddenFrameLine(lines[i + 1]))
                        continue;
                    int cut = line.IndexOf(kFrameCutMarker);
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }
                if (ContainsNoise(line))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kWrapperPrefix) && line.EndsWith(kWrapperSuffix))
                    continue;
                if (line.StartsWith(kFramePrefix))
                    line = line.Remove(0, 3);
                int bracket = line.IndexOf(kBracketOpener);
                int closing = bracket == -1 ? -1 : line.IndexOf(kWrapperSuffix, bracket);
                if (bracket != -1 && closing != -1)
                    line = line.Remove(bracket, closing - bracket + kWrapperSuffix.Length);
                line = line.Replace(kRemovalFragment, "");
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');
                int location = line.LastIndexOf(kLocationMarker);
                if (location != -1)
                {
                    line = line.Remove(location, 5);
                    line = line.Insert(location, kLocationOpener);
                    line = line + kParameterCloser;
                }
                builder.Append(line + kLineBreak);
            }
            return builder.ToString();
        }

        static bool ContainsNoise(string line)
        {
            foreach (string fragment in kNoiseFragments)
            {
                if (line.IndexOf(fragment) != -1)
                    return true;
            }
            return false;
        }

        internal static string FormatStackTrace(StackTrace trace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < trace.FrameCount; i++)
            {
                StackFrame frame = trace.GetFrame(i);
                System.Reflection.MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;
                string typeNamespace = type.Namespace;
                if (typeNamespace != null && typeNamespace.Length != 0)
                    builder.Append(typeNamespace).Append(kNamespaceSeparator);
                builder.Append(type.Name).Append(kMemberSeparator).Append(method.Name).Append(kParameterOpener);
                System.Reflection.ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(kParameterSeparator);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(kParameterCloser);

                string file = frame.GetFileName();
                bool hidden = type.Name == kHiddenClassName && type.Namespace == kHiddenClassNamespace;
                if (file != null && !hidden)
                {
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(kLocationOpener).Append(file).Append(kMemberSeparator)
                        .Append(frame.GetFileLineNumber()).Append(kParameterCloser);
                }
                builder.Append(kLineBreak);
            }
            return builder.ToString();
        }
    }
}
