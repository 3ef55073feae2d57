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
        string id { get; set; }
        double percentCompleted { get; set; }
        bool completed { get; }
        bool hidden { get; }
        DateTime lastReportedDate { get; }
    }

    public interface IAchievementDescription
    {
        string id { get; set; }
        string title { get; }
        Texture2D image { get; }
        string achievedDescription { get; }
        string unachievedDescription { get; }
        bool hidden { get; }
        int points { get; }
    }

    public interface IScore
    {
        string leaderboardID { get; set; }
        long value { get; set; }
        DateTime date { get; }
        string formattedValue { get; }
        string userID { get; }
        int rank { get; }
    }

    public interface IUserProfile
    {
        string userName { get; }
        string id { get; }
        bool isFriend { get; }
        PlayerPresence state { get; }
        Texture2D image { get; }
    }

    public interface ILeaderboardView
    {
        string id { get; set; }
        LeaderboardPlayerScope userScope { get; set; }
        Range range { get; set; }
        LeaderboardTimeSpan timeScope { get; set; }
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
