// Binding tests of Application: levels, paths, quit, log handlers and URLs.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Text;
using VeltaEngine;

namespace BindingTests
{
    // The engine's side of the application fixtures (registered by ApplicationBindingTests.cpp).
    public static class ApplicationNative
    {
        // A managed AsyncOperation over a native operation that counts its deletion.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation NewCountedOperation();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsDone(AsyncOperation operation);

        // The preload manager's frame step and the level completion it runs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadingFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GameObjectExists(string name);
    }

    public static class ApplicationTests
    {
        // The member of that name taking that many arguments.
        static object Invoke(string method, params object[] args)
        {
            MethodInfo info = null;
            foreach (MethodInfo candidate in typeof(Application).GetMethods(BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public))
                if (candidate.Name == method && candidate.GetParameters().Length == args.Length)
                    info = candidate;
            try
            {
                return info.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static string Literal(object o) { return (string)Invoke("ToScriptLiteral", o); }

        public static void FixedFactsOfThisPlayer()
        {
            Check.Equal(8, Application.platform, "platform");
            Check.Equal("3.5.5f3", Application.veltaVersion, "version");
            Check.True(!Application.isEditor && Application.isPlayerBuild, "not an editor");
            Check.True(!Application.isWebPlayer, "not a web player");
            Check.True(!Application.webSecurityEnabled, "no web security");
            Check.Equal("", Application.webSecurityHostUrl, "no host address");
            Check.Equal(0, Application.streamedBytes, "nothing streamed");
            Check.True(Application.isPlaying, "always playing");
            Check.Equal(1.0f, Application.GetStreamProgressForLevel("anything"), "levels by name are always complete");
            int numeric = (int)Invoke("GetNumericVeltaVersion", "3.5.5f3");
            Check.True(numeric > (int)Invoke("GetNumericVeltaVersion", "3.5.4f9"), "a later patch compares higher");
            Check.True(numeric > (int)Invoke("GetNumericVeltaVersion", "3.5.5b2"), "a final release compares above a beta");
        }

        public static void WithoutLevelsNothingCanBeLoaded()
        {
            Check.Equal("", Application.loadedLevelName, "no level loaded");
            Check.Equal(0, Application.levelCount, "no build settings");
            Check.True(!Application.CanStreamedLevelBeLoaded(-1), "index -1");
            Check.True(!Application.CanStreamedLevelBeLoaded(0), "index 0 of none");
            Check.Equal(0.0f, Application.GetStreamProgressForLevel(-1), "progress of -1");
            Check.True(!Application.isLoadingLevel, "nothing loading");
            Application.DontDestroyOnLoad(null);
        }

        public static void PathsComeFromThePlayersFolders(string bundle, string home)
        {
            Check.Equal(bundle + "/Data", Application.dataPath, "data path");
            Check.Equal(bundle + "/Data/Raw", Application.streamingAssetsPath, "streaming assets");
            Check.Equal(home + "/Documents", Application.persistentDataPath, "persistent data");
            Check.True(System.IO.Directory.Exists(home + "/Documents"), "the documents folder is made when asked for");
            Check.Equal(home + "/Library/Caches", Application.temporaryCachePath, "caches");
            Check.True(System.IO.Directory.Exists(home + "/Library/Caches"), "the caches folder is made when asked for");
        }

        public static void HostCallsAreLoggedAsText()
        {
            Application.EvaluateInHost("");
            Application.EvaluateInHost("done();");
            Application.EvaluateInHost("go()");
            Application.ExternalCall("show", 3, "say \"hi\"\n", new object[] { 1, new List<object> { (short)2, 'c' } }, '"', 1.5f, 0.25, null, new StringBuilder("built"));
            Check.Throws<NullReferenceException>(() => Application.ExternalCall("nothing", (object[])null), "a null argument array");
        }

        public static void ScriptLiteralsOfEachKind()
        {
            Check.Equal("null", Literal(null), "null");
            Check.Equal("\"a\\\\b\\\"c\\nd\"", Literal("a\\b\"c\nd"), "string escapes, the backslash first");
            Check.Equal("-7", Literal(-7), "Int32");
            Check.Equal("65535", Literal((ushort)65535), "UInt16");
            Check.Equal("200", Literal((byte)200), "Byte");
            Check.Equal("4294967295", Literal(uint.MaxValue), "UInt32");
            Check.Equal("0.5", Literal(0.5f), "Single, invariant");
            Check.Equal("1E+20", Literal(1e20), "Double, invariant");
            Check.Equal("\"\\\"\"", Literal('"'), "the double quote character");
            Check.Equal("\"x\"", Literal('x'), "another character");
            Check.Equal("new Array(1, new Array(\"two\", new Array()), null)", Literal(new ArrayList { 1, new object[] { "two", new int[0] }, null }), "nested lists");
            Check.Equal("\"3000000000\"", Literal(3000000000L), "Int64 becomes its text");
        }

        public static void AListThatContainsItselfIsRefused()
        {
            ArrayList list = new ArrayList();
            list.Add(1);
            list.Add(list);
            Check.Throws<ArgumentException>(() => Literal(list), "self-containing list");
        }

        public static void QuitRequest() { Application.Quit(); }
        public static void CancelQuitRequest() { Application.CancelQuit(); }

        public static void CaptureScreenshot(string name, int superSize) { Application.CaptureScreenshot(name, superSize); }
        public static void CaptureScreenshotPlain(string name) { Application.CaptureScreenshot(name); }

        public static void SetRunInBackground(bool value) { Application.runInBackground = value; }

        public static void TargetFrameRate()
        {
            Application.targetFrameRate = 20;
            Check.Equal(20, Application.targetFrameRate, "stored");
        }

        public static void OpenAddress(string url) { Application.OpenURL(url); }

        public static void Suicide(int mode) { Invoke("CommitSuicide", mode); }

        public static void LoadingPriority()
        {
            Application.backgroundLoadingPriority = 4;
            Check.Equal(4, Application.backgroundLoadingPriority, "high");
            Application.backgroundLoadingPriority = 0;
            Check.Equal(0, Application.backgroundLoadingPriority, "low");
            Application.backgroundLoadingPriority = 1;
        }

        public static void AuthorizationRequests()
        {
            Check.True(Application.HasUserAuthorization(3), "both modes granted from the start");
            Check.True(!Application.HasUserAuthorization(4), "mode 4 is not");
            AsyncOperation granted = Application.RequestUserAuthorization(3);
            Check.True(granted != null && ApplicationNative.IsDone(granted), "granted modes give a finished operation");

            AsyncOperation pending = Application.RequestUserAuthorization(4);
            Check.True(pending != null && !ApplicationNative.IsDone(pending), "pending");
            Check.Equal(4, (int)typeof(Application).GetProperty("userAuthorizationRequestMode", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null, null), "pending mode");
            AsyncOperation second = Application.RequestUserAuthorization(1);
            Check.True(second != null && ApplicationNative.IsDone(second), "a second request gives a finished error operation");
            Invoke("ReplyToUserAuthorizationRequest", true);
            Check.True(ApplicationNative.IsDone(pending), "answered");
            Check.True(Application.HasUserAuthorization(7), "mode 4 granted by the reply");
            Check.Equal(0, (int)Invoke("GetUserAuthorizationRequestMode_Internal"), "nothing pending");
        }

        // ---- Operations given back by the collector

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void MakeAndDropOperations()
        {
            for (int i = 0; i < 8; i++)
                ApplicationNative.NewCountedOperation();
        }

        public static void DroppedOperationsAreFinalized()
        {
            MakeAndDropOperations();
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        // ---- The log handler

        static StringBuilder s_Heard = new StringBuilder();
        static int s_Calls;

        static void Record(string message, string stackTrace, int type)
        {
            s_Calls++;
            s_Heard.Append(type).Append(':').Append(message).Append('|');
        }

        static void RecordAndLog(string message, string stackTrace, int type)
        {
            Record(message, stackTrace, type);
            Debug.Log("from the handler");
        }

        static void Throwing(string message, string stackTrace, int type)
        {
            Record(message, stackTrace, type);
            throw new InvalidOperationException("the handler failed");
        }

        static void RecordTrace(string message, string stackTrace, int type)
        {
            Record(message, stackTrace, type);
            s_Heard.Append(stackTrace.Contains("ThrowForTheLog") ? "trace" : "no trace").Append('|');
        }

        public static string TakeHeard()
        {
            string text = s_Calls + "#" + s_Heard.ToString();
            s_Heard.Length = 0;
            s_Calls = 0;
            return text;
        }

        public static void InstallRecorder() { Application.SetLogHandler(Record); }
        public static void InstallThreadedRecorder() { Application.SetLogHandlerThreaded(Record); }
        public static void InstallThreadedThrower() { Application.SetLogHandlerThreaded(Throwing); }
        public static void RemoveHandler() { Application.SetLogHandler(null); }

        public static void HandlerHearsTypes()
        {
            Application.SetLogHandler(Record);
            Debug.Log("plain");
            Debug.LogWarning("careful");
            Debug.LogError("broken");
        }

        public static void InstallTraceRecorder() { Application.SetLogHandler(RecordTrace); }

        public static void HandlerThatLogsDoesNotRecurse()
        {
            Application.SetLogHandler(RecordAndLog);
            Debug.Log("outer");
            Application.SetLogHandler(null);
        }

        public static void ThrowingHandlerIsLoggedAndTheCallerGoesOn()
        {
            Application.SetLogHandler(Throwing);
            Debug.Log("first");
            Debug.Log("second");
            Application.SetLogHandler(null);
        }

        public static void NullRemovesTheHook()
        {
            Application.SetLogHandler(Record);
            Application.SetLogHandler(null);
            // The field alone does not bring the hook back.
            typeof(Application).GetField("s_LogHandler", BindingFlags.Static | BindingFlags.NonPublic)
                .SetValue(null, new Application.LogHandler(Record));
            Debug.Log("nobody hears this");
            typeof(Application).GetField("s_LogHandler", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null);
        }

        public static void ThrowForTheLog() { throw new InvalidProgramException("thrown for the log"); }

        // ---- Levels

        public static void LevelFacts()
        {
            Check.Equal(3, Application.levelCount, "three levels");
            Check.Equal(0, Application.loadedLevel, "the first level is in");
            Check.Equal("Main", Application.loadedLevelName, "its name");
            Check.True(!Application.CanStreamedLevelBeLoaded(-1) && Application.CanStreamedLevelBeLoaded(2) && !Application.CanStreamedLevelBeLoaded(3), "by index");
            Check.True(Application.CanStreamedLevelBeLoaded("third") && !Application.CanStreamedLevelBeLoaded("Fourth"), "by name, without regard to case");
            Check.Equal(1.0f, Application.GetStreamProgressForLevel(0), "progress of 0");
            Check.Equal(0.0f, Application.GetStreamProgressForLevel(3), "progress of the level count");
            Check.Equal((int)Invoke("GetNumericVeltaVersion", "3.5.5f3"), (int)Invoke("GetBuildVeltaVersion"), "the build's version number");
        }

        public static void LevelNameOutsideTheBuild() { Check.Equal("", Application.loadedLevelName, "an index past the list"); }

        public static void KeptObjectsSurviveASingleLoad(VeltaEngine.Object kept)
        {
            Application.DontDestroyOnLoad(kept);
            Application.LoadLevel("Second");
            ApplicationNative.LoadingFrame();
            Check.True(ApplicationNative.GameObjectExists("Second"), "loaded");
            Check.True(ApplicationNative.GameObjectExists("Kept"), "the kept object");
            Check.True(!ApplicationNative.GameObjectExists("Main"), "the rest of the scene is gone");
        }

        public static void LevelsOutsideTheBuildLoadNothing()
        {
            Application.LoadLevel("");
            Application.LoadLevel(3);
            Check.True(Application.LoadLevelAsync("Nowhere") == null, "async by an unknown name");
            Check.True(Application.LoadLevelAdditiveAsync(-2) == null, "additive by a bad index");
            Check.True(!Application.isLoadingLevel, "nothing queued");
        }

        public static void LoadLevelAndCheck(int form, string expectedObject, int expectedLevel, bool keepsMain)
        {
            AsyncOperation operation = null;
            switch (form)
            {
                case 0: Application.LoadLevel(1); break;
                case 1: Application.LoadLevel("Second"); break;
                case 2: operation = Application.LoadLevelAsync(2); break;
                case 3: operation = Application.LoadLevelAsync("third"); break;
                case 4: operation = Application.LoadLevelAdditiveAsync(1); break;
                case 5: operation = Application.LoadLevelAdditiveAsync("Third"); break;
                case 6: Application.LoadLevelAdditive(2); break;
                case 7: Application.LoadLevelAdditive("second"); break;
            }
            Check.True(form == 0 || form == 1 || form == 6 || form == 7 || operation != null, "the operation");
            Check.True(Application.isLoadingLevel, "queued");
            Check.True(!ApplicationNative.GameObjectExists(expectedObject), "not in before the frame");
            for (int frame = 0; frame < 200 && !ApplicationNative.GameObjectExists(expectedObject); frame++)
                ApplicationNative.LoadingFrame();
            Check.True(ApplicationNative.GameObjectExists(expectedObject), "the level's object is in");
            Check.Equal(keepsMain, ApplicationNative.GameObjectExists("Main"), "the first scene's object");
            Check.Equal(expectedLevel, Application.loadedLevel, "loaded level");
            if (operation != null)
                Check.True(ApplicationNative.IsDone(operation), "the operation is done");
        }
    }

    // Loads a level from a coroutine and notes when it resumes.
    public class LevelLoader : MonoBehaviour
    {
        public static string s_Notes = "";

        public static void Begin(LevelLoader loader, string name) { loader.StartCoroutine(loader.LoadAdditive(name)); }

        public static string TakeNotes()
        {
            string notes = s_Notes;
            s_Notes = "";
            return notes;
        }

        public IEnumerator LoadAdditive(string name)
        {
            s_Notes += "start ";
            yield return Application.LoadLevelAdditiveAsync(name);
            s_Notes += ApplicationNative.GameObjectExists(name) ? "resumed with the level" : "resumed early";
        }
    }
}
