// Logging from scripts, and the class library's console redirected into the engine's log.
using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VeltaEngine
{
    // Writing to the engine's log from scripts.
    public sealed class Debug
    {
        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, 0.0f, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);

        // level 0 message, 1 warning, 2 error
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Log(int level, string msg, Object obj);

        public static void Log(object message) { Internal_Log(0, message != null ? message.ToString() : "Null", null); }

        public static void Log(object message, Object context) { Internal_Log(0, message != null ? message.ToString() : "Null", context); }

        // No null test: a null message raises in the caller and logs nothing.
        public static void LogError(object message) { Internal_Log(2, message.ToString(), null); }

        public static void LogError(object message, Object context) { Internal_Log(2, message.ToString(), context); }

        public static void LogWarning(object message) { Internal_Log(1, message.ToString(), null); }

        public static void LogWarning(object message, Object context) { Internal_Log(1, message.ToString(), context); }
    }

    // The class library's console output, redirected into the engine's console.
    public class VeltaLogWriter : TextWriter
    {
        public VeltaLogWriter() : base() {}

        public static void Init() { Console.SetOut(new VeltaLogWriter()); }

        public override Encoding Encoding { get { return Encoding.UTF8; } }

        public override void Write(char value) { WriteStringToVeltaLog(value.ToString()); }

        public override void Write(string s) { WriteStringToVeltaLog(s); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToVeltaLog(string s);
    }

    // Called by the engine once, by name, when the API is initialised.
    internal class ConsoleSetup
    {
        public ConsoleSetup() {}

        public static void Install() { VeltaLogWriter.Init(); }
    }
}
