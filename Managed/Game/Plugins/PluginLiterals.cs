// The fixed texts of the native plug-in bindings: entry-point names, manager objects, messages.
// The player's native side (Kits/Plugins/NativePlugins) registers its entry points under these
// names and sends its answers to these objects.
public static class PluginLiterals
{
    // The library every platform-invoke declaration names; the player resolves it itself.
    public const string kNativeLibrary = "VeltaNativePlugins";
    // Application.platform of the phone player, the only player with the native side.
    public const int kPhonePlayerPlatform = 8;

    public const string kShowAlertEntry = "VeltaDialogsShowAlert";
    public const string kAskForReviewEntry = "VeltaDialogsAskForReview";

    public const string kServicesAvailableEntry = "VeltaGameServicesIsAvailable";
    public const string kAuthenticateEntry = "VeltaGameServicesAuthenticate";
    public const string kAuthenticatedEntry = "VeltaGameServicesIsAuthenticated";
    public const string kReportScoreEntry = "VeltaGameServicesReportScore";
    public const string kReportAchievementEntry = "VeltaGameServicesReportAchievement";
    public const string kShowLeaderboardEntry = "VeltaGameServicesShowLeaderboard";
    public const string kShowAchievementsEntry = "VeltaGameServicesShowAchievements";

    public const string kMusicPlayEntry = "VeltaMusicPlay";
    public const string kMusicPauseEntry = "VeltaMusicPause";
    public const string kMusicStopEntry = "VeltaMusicStop";
    public const string kMusicSkipEntry = "VeltaMusicSkipToNextItem";
    public const string kMusicPickerEntry = "VeltaMusicShowMediaPicker";

    public const string kCloudAvailableEntry = "VeltaCloudIsAvailable";
    public const string kCloudDoubleForKeyEntry = "VeltaCloudDoubleForKey";
    public const string kCloudSetDoubleEntry = "VeltaCloudSetDouble";
    public const string kCloudRemoveEntry = "VeltaCloudRemoveObjectForKey";

    // The hidden object that receives the native alerts' answers, and the message naming the
    // pressed button (the name of NativeDialogsManager's receiving method).
    public const string kDialogsManagerObject = "VeltaNativeDialogs";
    public const string kButtonPressedMessage = "ButtonPressed";
    // Managers are kept out of the hierarchy and of saved scenes.
    public const int kManagerHideFlags = 1 | 4;
}
