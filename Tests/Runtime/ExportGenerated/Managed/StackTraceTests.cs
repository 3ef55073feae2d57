// Tests of stack traces in the engine's form.
using System;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using VeltaEngine;

// A type of the global namespace: its frame lines have no namespace separator.
public static class GlobalStackTraceFixture
{
    public static string Trace(int count, string name) { return StackTraceUtility.ExtractStackTrace(); }
}

namespace BindingTests
{
    public static class StackTraceTests
    {
        static int innerLine, callLine, rethrowLine, catchLine;

        static object CallUtility(string name, params object[] arguments)
        {
            MethodInfo method = typeof(StackTraceUtility).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
            try
            {
                return method.Invoke(null, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static FieldInfo ProjectFolderField()
        {
            return typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.Static | BindingFlags.NonPublic);
        }

        static string Postprocess(string text, bool strip) { return (string)CallUtility("PostprocessStacktrace", text, strip); }

        // Runs the check with the project folder set, and puts the engine's folder back.
        static void WithProjectFolder(string folder, Action check)
        {
            object saved = ProjectFolderField().GetValue(null);
            CallUtility("SetProjectFolder", folder);
            try { check(); }
            finally { ProjectFolderField().SetValue(null, saved); }
        }

        // The line of GlobalStackTraceFixture.Trace's body, the first of this file's declarations.
        static int GlobalFixtureLine() { return 11; }

        static int Here() { return new StackFrame(1, true).GetFileLineNumber(); }

        static string SourceFile() { return new StackFrame(0, true).GetFileName(); }

        static void ThrowInner() { innerLine = Here(); throw new InvalidOperationException("inner fail"); }

        static void ThrowOuter()
        {
            try
            {
                callLine = Here(); ThrowInner();
            }
            catch (Exception e)
            {
                rethrowLine = Here(); throw new ArgumentException("outer fail", e);
            }
        }

        static Exception CatchNested()
        {
            try
            {
                catchLine = Here(); ThrowOuter();
            }
            catch (Exception e)
            {
                return e;
            }
            throw new CheckFailed("nothing thrown");
        }

        // The processed trace of a real nested exception: the inner exception's frames first, then
        // the rethrow prefix with the outer description and the outer frames.
        public static void NestedExceptionGivesInnerFramesFirst()
        {
            string folder = Path.GetDirectoryName(SourceFile()) + "/";
            WithProjectFolder(folder, () =>
            {
                Exception e = CatchNested();
                object[] arguments = { e, null, null };
                CallUtility("ExtractStringFromExceptionInternal", arguments);
                Check.Equal("InvalidOperationException: inner fail", arguments[1], "message");
                string processed = Postprocess((string)arguments[2], true);
                string expected =
                    "BindingTests.StackTraceTests.ThrowInner () (at StackTraceTests.cs:" + innerLine + ")\n" +
                    "BindingTests.StackTraceTests.ThrowOuter () (at StackTraceTests.cs:" + callLine + ")\n" +
                    "Rethrow as ArgumentException: outer fail\n" +
                    "BindingTests.StackTraceTests.ThrowOuter () (at StackTraceTests.cs:" + rethrowLine + ")\n" +
                    "BindingTests.StackTraceTests.CatchNested () (at StackTraceTests.cs:" + catchLine + ")\n";
                Check.True(processed.StartsWith(expected), "processed trace:\n" + processed);
                string joined = (string)CallUtility("ExtractStringFromException", e);
                Check.True(joined.StartsWith("InvalidOperationException: inner fail\n" + e.InnerException.StackTrace + "\n"),
                           "joined:\n" + joined);
            });
        }

        public static void ExceptionWithoutInnerHasNoRethrow()
        {
            Exception e;
            try { throw new FormatException("  "); }
            catch (Exception caught) { e = caught; }
            object[] arguments = { e, null, null };
            CallUtility("ExtractStringFromExceptionInternal", arguments);
            Check.Equal("FormatException", arguments[1], "a blank message leaves the class name");
            Check.True(((string)arguments[2]).IndexOf("Rethrow as ") == -1, "no rethrow prefix");
            Check.True(((string)arguments[2]).StartsWith(e.StackTrace + "\n"), "own frames first");
        }

        public static void ExtractionRefusesNonExceptions()
        {
            Check.Throws<ArgumentException>(() => CallUtility("ExtractStringFromExceptionInternal", null, null, null), "null");
            Check.Throws<ArgumentException>(() => CallUtility("ExtractStringFromExceptionInternal", "text", null, null), "string");
        }

        // A path outside the project folder keeps it whole, in both the exception and the current trace.
        public static void PathsOutsideTheFolderAreKept()
        {
            WithProjectFolder("/nowhere/", () =>
            {
                string processed = Postprocess(CallUtility("ExtractStringFromException", CatchNested()).ToString(), true);
                string location = "(at " + SourceFile() + ":" + innerLine + ")";
                Check.True(processed.IndexOf(location) != -1, location + " in\n" + processed);
            });
        }

        public static void FormatStackTraceWritesFrameLines()
        {
            string folder = Path.GetDirectoryName(SourceFile()) + "/";
            WithProjectFolder(folder, () =>
            {
                int line = Here(); string trace = GlobalStackTraceFixture.Trace(1, "a");
                string[] lines = trace.Split('\n');
                Check.Equal("GlobalStackTraceFixture:Trace(Int32, String) (at StackTraceTests.cs:" + GlobalFixtureLine() + ")", lines[0], "global type");
                Check.True(lines[1].IndexOf(":<FormatStackTraceWritesFrameLines>") != -1, lines[1]);
                Check.True(lines[1].EndsWith(" (at StackTraceTests.cs:" + line + ")"), lines[1]);
                Check.True(trace.EndsWith("\n"), "line break after every frame");
            });
            string fromDebug = (string)CallUtility("FormatStackTrace", new StackTrace(new StackFrame(0, true)));
            Check.True(fromDebug.StartsWith("BindingTests.StackTraceTests:FormatStackTraceWritesFrameLines() (at "), fromDebug);
        }

        public static void HiddenFrameLines()
        {
            Check.Equal(true, CallUtility("IsHiddenFrameLine", "at System.Reflection.MethodBase.Invoke ()"), "class library");
            Check.Equal(true, CallUtility("IsHiddenFrameLine", "at VeltaEngine.Debug.Log (System.Object message)"), "engine");
            Check.Equal(true, CallUtility("IsHiddenFrameLine", "at (wrapper managed-to-native) X.Y()"), "wrapper");
            Check.Equal(false, CallUtility("IsHiddenFrameLine", "at Game.Player.Jump ()"), "script");
            Check.Throws<InvalidCastException>(() => CallUtility("IsHiddenFrameLine", 5), "not a string");
        }

        const string kEngineFrames =
            "  at Game.Player.Jump () [0x00001] in /p/Player.cs:3 \n" +
            "  at VeltaEngine.SetupCoroutine.InvokeMember (System.Object behaviour, System.String name, System.Object variable) [0x00010] in <abc>:0 \n" +
            "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) [0x00020] in <filename unknown>:0 \n";

        public static void PostprocessCases()
        {
            WithProjectFolder("/q/", () =>
            {
                string[,] cases =
                {
                    { "  at Game.A.B () [0x00012] in C:\\game\\Scripts\\A.cs:33 ", "Game.A.B () (at C:/game/Scripts/A.cs:33)\n" },
                    { "  at Game.A.B (System.Int32 x) [0x00012] in /q/Scripts/A.cs:7 \n   --- End of inner exception stack trace ---\n\n",
                      "Game.A.B (System.Int32 x) (at Scripts/A.cs:7)\n" },
                    // Only the last of a run of hidden frames stays, without its location.
                    { "  at System.A.B () [0x1] in <m>:0 \n  at System.C.D () [0x2] in <m>:0 \n  at Game.E () [0x3] in /q/E.cs:9 \n",
                      "System.C.D () \nGame.E () (at E.cs:9)\n" },
                    { kEngineFrames, "Game.Player.Jump () (at /p/Player.cs:3)\n" },
                };
                for (int i = 0; i < cases.GetLength(0); i++)
                    Check.Equal(cases[i, 1], Postprocess(cases[i, 0], true), "case " + i);
                // Without stripping nothing stops early and the wrapper line stays.
                Check.Equal("Game.Player.Jump () (at /p/Player.cs:3)\n" +
                            "VeltaEngine.SetupCoroutine.InvokeMember (System.Object behaviour, System.String name, System.Object variable) (at <abc>:0)\n" +
                            "(wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr)\n",
                            Postprocess(kEngineFrames, false), "strip false");
                Check.Equal("", Postprocess(null, true), "null");
            });
        }

        // Leaves the utility unable to postprocess, for the engine's failure path; RestoreProjectFolder mends it.
        static object savedFolder;
        public static void BreakProjectFolder() { savedFolder = ProjectFolderField().GetValue(null); ProjectFolderField().SetValue(null, null); }
        public static void RestoreProjectFolder() { ProjectFolderField().SetValue(null, savedFolder); }

        public static Exception NestedException() { return CatchNested(); }

        public static int InnerLine() { return innerLine; }

        public static void PrintLogs() { MonoBehaviour.print(42); MonoBehaviour.print(null); }
    }
}
