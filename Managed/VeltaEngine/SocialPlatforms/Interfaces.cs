// The social interfaces scripts program against (achievements, scores, profiles, leaderboards, the
// service) and their enums and ranges.
using System;

namespace VeltaEngine.SocialPlatforms
{
    public enum LeaderboardTimeSpan { Today = 0, Week = 1, AllTime = 2 }

    public enum LeaderboardPlayerScope { Global = 0, FriendsOnly = 1 }

    // The state of a player profile; profiles made here are always Offline.
    public enum PlayerPresence { Unknown = 0, Online = 1, InGame = 2, Offline = 3 }

    // Ranks from 'from' (the first is 1), 'count' of them.
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }

    public interface IAchievement
    {
        string identifier { get; set; }
        double percent { get; set; }
        bool isCompleted { get; }
        bool isHidden { get; }
        DateTime lastReportTime { get; }
    }

    public interface IAchievementDescription
    {
        string identifier { get; set; }
        string title { get; }
        Texture2D image { get; }
        string achievedText { get; }
        string unachievedText { get; }
        bool isHidden { get; }
        int points { get; }
    }

    public interface IScore
    {
        string leaderboardIdentifier { get; set; }
        long value { get; set; }
        DateTime date { get; }
        string formattedValue { get; }
        string userID { get; }
        int rank { get; }
    }

    public interface IUserProfile
    {
        string userName { get; }
        string identifier { get; }
        bool isFriend { get; }
        PlayerPresence presence { get; }
        Texture2D image { get; }
    }

    public interface ILeaderboardView
    {
        string identifier { get; set; }
        LeaderboardPlayerScope playerScope { get; set; }
        Range range { get; set; }
        LeaderboardTimeSpan timeSpan { get; set; }
    }

    public interface ILocalPlayerView : IUserProfile
    {
        bool authenticated { get; }
    }

    // The requests of a game-services platform.
    public interface ISocialService
    {
        ILocalPlayerView localPlayer { get; }
        void Authenticate(ILocalPlayerView player, Action<bool> callback);
        void ReportScore(long score, string board, Action<bool> callback);
        void ReportProgress(string id, double progress, Action<bool> callback);
        void LoadAchievements(Action<IAchievement[]> callback);
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
    }
}
