using System;
using System.Text;

namespace VeltaEngine
{
    // Turns the runtime's stack traces into the engine's form: one frame per line, the source
    // location as "(at File.cs:12)" with the project folder removed from its path.
    public class StackTraceUtility
    {
        static string projectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder.Replace('\\', '/');
        }

        public static string ExtractStackTrace()
        {
            var trace = new System.Diagnostics.StackTrace(1, true);
            return PostprocessStacktrace(trace.ToString(), true);
        }

        // The message of an exception, and the stack traces of it and of the exceptions it wraps,
        // innermost first so that the first location is where the fault happened.
        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");

            message = Describe(exception);
            var trace = new StringBuilder();
            Exception inner = exception;
            var chain = new System.Collections.Generic.List<Exception>();
            while (inner != null)
            {
                chain.Add(inner);
                inner = inner.InnerException;
            }
            for (int i = chain.Count - 1; i >= 0; i--)
            {
                if (i != chain.Count - 1)
                    trace.Append("Rethrow as ").Append(Describe(chain[i])).Append('\n');
                string frames = chain[i].StackTrace;
                if (!string.IsNullOrEmpty(frames))
                {
                    trace.Append(frames);
                    if (!frames.EndsWith("\n"))
                        trace.Append('\n');
                }
            }
            stackTrace = trace.ToString();
        }

        static string Describe(Exception e)
        {
            string name = e.GetType().Name;
            return string.IsNullOrEmpty(e.Message) ? name : name + ": " + e.Message;
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            string[] lines = oldString.Split('\n');
            var result = new StringBuilder(oldString.Length);
            foreach (string raw in lines)
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                if (stripEngineInternalInformation)
                {
                    if (line.StartsWith("(wrapper "))
                        continue;
                    if (line.StartsWith("VeltaEngine.StackTraceUtility") || line.StartsWith("VeltaEngine.SetupCoroutine")
                        || line.StartsWith("System.Reflection.") || line.StartsWith("System.RuntimeType.")
                        || line.StartsWith("System.Type.InvokeMember"))
                        continue;
                }
                result.Append(ProcessFrame(line)).Append('\n');
            }
            return result.ToString();
        }

        // "Method (args) [0x00001] in /path/File.cs:12" becomes "Method (args) (at File.cs:12)".
        static string ProcessFrame(string line)
        {
            string location = null;
            int offset = line.IndexOf(" [0x");
            if (offset >= 0)
            {
                int inPos = line.IndexOf("] in ", offset);
                if (inPos >= 0)
                    location = line.Substring(inPos + 5).Trim();
                line = line.Substring(0, offset);
            }
            else
            {
                int inPos = line.LastIndexOf(" in ");
                if (inPos >= 0 && line.IndexOf(':', inPos) >= 0)
                {
                    location = line.Substring(inPos + 4).Trim();
                    line = line.Substring(0, inPos);
                }
            }
            if (location == null || location.StartsWith("<"))
                return line;
            int colon = location.LastIndexOf(':');
            if (colon <= 0)
                return line;
            string path = location.Substring(0, colon).Replace('\\', '/');
            string lineNumber = location.Substring(colon + 1);
            if (projectFolder.Length != 0 && path.StartsWith(projectFolder))
                path = path.Substring(projectFolder.Length);
            return line + " (at " + path + ":" + lineNumber + ")";
        }
    }
}
