// Binding tests of Debug and the log.
using System;
using System.Reflection;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class DebugTests
    {
        // One report per level (0, 1, 2 and the unknown 5), each with the context given.
        public static int LogEveryLevel()
        {
            Texture2D context = new Texture2D(2, 2);
            Debug.Log("plain", context);
            Debug.LogWarning("warned", context);
            Debug.LogError("failed", context);
            typeof(Debug).GetMethod("Internal_Log", BindingFlags.NonPublic | BindingFlags.Static)
                .Invoke(null, new object[] { 5, "level five", context });
            Debug.Log(null);
            int id = context.GetInstanceID();
            Object.DestroyImmediate(context);
            return id;
        }

        // The destroyed context still names its object.
        public static int LogWithADestroyedContext()
        {
            Texture2D context = new Texture2D(2, 2);
            int id = context.GetInstanceID();
            Object.DestroyImmediate(context);
            Check.True(context == null, "destroyed");
            Debug.LogWarning("after destruction", context);
            return id;
        }

        public static void NullErrorsAndWarningsThrowBeforeLogging()
        {
            Check.Throws<NullReferenceException>(() => Debug.LogError(null), "LogError");
            Check.Throws<NullReferenceException>(() => Debug.LogWarning(null, null), "LogWarning");
        }

        public static void WriteToTheConsole()
        {
            VeltaLogWriter.WriteStringToVeltaLog("100% as %s written\n");
            new VeltaLogWriter().Write('c');
            // The engine installs the writer by name; the class library's output then arrives too.
            System.IO.TextWriter before = Console.Out;
            typeof(VeltaLogWriter).Assembly.GetType("VeltaEngine.ConsoleSetup")
                .GetMethod("Install", BindingFlags.Public | BindingFlags.Static).Invoke(null, null);
            try
            {
                Console.Write("|through Console");
            }
            finally
            {
                Console.SetOut(before);
            }
        }
    }
}
