// The plug-in bindings of GamePlugins.dll, called as the menu and the level call them; the
// native runner sets the platform code and checks what reached the kits.
using System;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using VeltaEngine;

namespace BindingTests
{
    public static class PluginBindingTests
    {
        sealed class Receiver
        {
            public int count;
            public string last;
            public void OnButton(string title)
            {
                count++;
                last = title;
            }
        }

        static Receiver s_Receiver;

        [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = "VeltaNoSuchEntryPoint")]
        static extern void MissingEntryPoint();

        // "library:entry" of every platform-invoke declaration of the bindings, in name order.
        public static string DeclaredEntryPoints()
        {
            var names = new System.Collections.Generic.List<string>();
            foreach (Type type in typeof(PluginLiterals).Assembly.GetTypes())
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic))
                    foreach (object attribute in method.GetCustomAttributes(typeof(DllImportAttribute), false))
                    {
                        DllImportAttribute import = (DllImportAttribute)attribute;
                        names.Add(import.Value + ":" + import.EntryPoint);
                    }
            names.Sort(string.CompareOrdinal);
            return string.Join(",", names.ToArray());
        }

        public static string ManagerTexts() { return PluginLiterals.kDialogsManagerObject + ":" + PluginLiterals.kButtonPressedMessage; }

        public static void EveryCallDoesNothingOffThePhonePlayer()
        {
            NativeDialogs.ShowAlert("Title", "Message", new string[] { "One" });
            NativeDialogs.AskForReview(1, 0.0, "Title", "Message", "https://store.example/app");
            Check.True(!GameServices.IsAvailable(), "game services unavailable");
            GameServices.AuthenticateLocalPlayer();
            Check.True(!GameServices.IsPlayerAuthenticated(), "not signed in");
            GameServices.ReportScore(63, "board");
            GameServices.ReportAchievement("all", 100f);
            GameServices.ShowLeaderboard(2);
            GameServices.ShowAchievements();
            MusicPlayer.Play();
            MusicPlayer.Pause();
            MusicPlayer.Stop();
            MusicPlayer.SkipToNextItem();
            MusicPlayer.ShowMediaPicker();
            Check.True(!CloudKeyValueStore.IsAvailable(), "cloud unavailable");
            Check.Equal(0f, CloudKeyValueStore.DoubleForKey("stored"), "no cloud value");
            CloudKeyValueStore.SetDouble("stored", 40);
            CloudKeyValueStore.RemoveObjectForKey("stored");
        }

        public static void SubscribeAndShowThreeButtons()
        {
            s_Receiver = new Receiver();
            NativeDialogEvents.AddHandlerD(new NativeDialogEvents.ButtonHandler(s_Receiver.OnButton));
            NativeDialogs.ShowAlert("Reset", "Reset the progress?", new string[] { "First", "Second", "Third" });
            Check.True(GameObject.Find(PluginLiterals.kDialogsManagerObject) != null, "the alert made the dialogs manager");
        }

        public static void ShowAnotherAlert() { NativeDialogs.ShowAlert("Again", "", new string[] { "Only" }); }

        public static void NothingWasPressed() { Check.Equal(0, s_Receiver.count, "button events"); }

        public static void TheSecondWasPressedOnce()
        {
            Check.Equal(1, s_Receiver.count, "button events");
            Check.Equal("Second", s_Receiver.last, "pressed title");
        }

        // A handler built anew for the same instance and method removes the subscribed one.
        public static void UnsubscribeWithANewHandler()
        {
            NativeDialogEvents.RemoveHandlerD(new NativeDialogEvents.ButtonHandler(s_Receiver.OnButton));
        }

        public static void AskForReview() { NativeDialogs.AskForReview(6, 2.0, "Enjoying it?", "Rate the game", "https://store.example/app"); }

        public static void Authenticate() { GameServices.AuthenticateLocalPlayer(); }
        public static void ServicesAvailable() { Check.True(GameServices.IsAvailable(), "game services available"); }
        public static void ServicesUnavailable() { Check.True(!GameServices.IsAvailable(), "game services unavailable"); }
        public static void SignedIn() { Check.True(GameServices.IsPlayerAuthenticated(), "signed in"); }
        public static void NotSignedIn() { Check.True(!GameServices.IsPlayerAuthenticated(), "not signed in"); }

        public static void ReportAndShowScreens()
        {
            GameServices.ReportScore(63, "velta.time.w1l2");
            GameServices.ReportScore(5000000000L, "velta.points.w1l2");
            GameServices.ReportAchievement("velta.allmodels", 100f);
            GameServices.ShowLeaderboard(2);
            GameServices.ShowAchievements();
        }

        public static void PickAndSkip()
        {
            MusicPlayer.ShowMediaPicker();
            MusicPlayer.Play();
            MusicPlayer.SkipToNextItem();
            MusicPlayer.Pause();
            MusicPlayer.SkipToNextItem();
            MusicPlayer.Stop();
        }

        public static void CloudValuesRoundTrip()
        {
            Check.Equal(0f, CloudKeyValueStore.DoubleForKey("absent"), "an absent key");
            CloudKeyValueStore.SetDouble("best", 40);
            Check.Equal(40f, CloudKeyValueStore.DoubleForKey("best"), "a stored 40");
            CloudKeyValueStore.RemoveObjectForKey("absent");
            // The stored 0.1 comes back as the float nearest to it, not as the double.
            float tenth = CloudKeyValueStore.DoubleForKey("tenth");
            Check.Equal(0.1f, tenth, "a stored 0.1");
            Check.True((double)tenth != 0.1, "narrowed to single precision");
        }

        public static void CloudAvailable() { Check.True(CloudKeyValueStore.IsAvailable(), "cloud available"); }
        public static void CloudUnavailable() { Check.True(!CloudKeyValueStore.IsAvailable(), "cloud unavailable"); }

        public static void AnUnregisteredEntryPointFailsNamingIt()
        {
            for (int call = 0; call < 2; call++)
            {
                EntryPointNotFoundException e = Check.Throws<EntryPointNotFoundException>(MissingEntryPoint, "an unregistered entry point");
                Check.True(e.Message.Contains("VeltaNoSuchEntryPoint"), "the error names it: " + e.Message);
            }
        }
    }
}
