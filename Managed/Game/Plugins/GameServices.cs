// The game-services plug-in: availability, sign-in, scores, achievements and the services' own
// screens. Off the phone player every call does nothing and answers false.
using System.Runtime.InteropServices;

public static class GameServices
{
    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kServicesAvailableEntry)]
    static extern int NativeIsAvailable();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kAuthenticateEntry)]
    static extern void NativeAuthenticate();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kAuthenticatedEntry)]
    static extern int NativeIsAuthenticated();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kReportScoreEntry)]
    static extern void NativeReportScore(long score, string leaderboardID);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kReportAchievementEntry)]
    static extern void NativeReportAchievement(string achievementID, float percentComplete);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kShowLeaderboardEntry)]
    static extern void NativeShowLeaderboard(int timeScope);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kShowAchievementsEntry)]
    static extern void NativeShowAchievements();

    public static bool IsAvailable() { return PluginPlatform.HasNativeSide && NativeIsAvailable() != 0; }

    // Returns at once; IsPlayerAuthenticated answers true once the services have signed in.
    public static void AuthenticateLocalPlayer()
    {
        if (PluginPlatform.HasNativeSide)
            NativeAuthenticate();
    }

    public static bool IsPlayerAuthenticated() { return PluginPlatform.HasNativeSide && NativeIsAuthenticated() != 0; }

    public static void ReportScore(long score, string leaderboardID)
    {
        if (PluginPlatform.HasNativeSide)
            NativeReportScore(score, leaderboardID);
    }

    public static void ReportAchievement(string achievementID, float percentComplete)
    {
        if (PluginPlatform.HasNativeSide)
            NativeReportAchievement(achievementID, percentComplete);
    }

    // Time scope 0 today, 1 this week, 2 all time.
    public static void ShowLeaderboard(int timeScope)
    {
        if (PluginPlatform.HasNativeSide)
            NativeShowLeaderboard(timeScope);
    }

    public static void ShowAchievements()
    {
        if (PluginPlatform.HasNativeSide)
            NativeShowAchievements();
    }
}
