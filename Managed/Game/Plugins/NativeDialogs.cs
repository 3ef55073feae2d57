// The native-dialog plug-in: native alerts whose pressed button comes back through
// NativeDialogEvents, and the review prompt, which decides itself whether and when to show.
// Off the phone player every call does nothing.
using System.Runtime.InteropServices;

public static class NativeDialogs
{
    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kShowAlertEntry)]
    static extern void NativeShowAlert(string title, string message, string[] buttons, int count);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kAskForReviewEntry)]
    static extern void NativeAskForReview(int launchCount, double hoursBetweenPrompts, string title, string message, string storeAddress);

    // Shows an alert with the buttons in order; returns at once. The pressed button's title is
    // raised later, in a frame, as NativeDialogEvents' button event.
    public static void ShowAlert(string title, string message, string[] buttonTitles)
    {
        if (!PluginPlatform.HasNativeSide)
            return;
        NativeDialogsManager.Create();
        string[] buttons = buttonTitles ?? new string[0];
        NativeShowAlert(title, message, buttons, buttons.Length);
    }

    // The prompt shows once the player was launched launchCount times and the hours have passed
    // since the first launch and since the last prompt; its accept button opens the address.
    public static void AskForReview(int launchCount, double hoursBetweenPrompts, string title, string message, string storeAddress)
    {
        if (PluginPlatform.HasNativeSide)
            NativeAskForReview(launchCount, hoursBetweenPrompts, title, message, storeAddress);
    }
}
