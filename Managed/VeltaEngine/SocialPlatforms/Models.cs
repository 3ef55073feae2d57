// The records behind the social interfaces: achievements, descriptions, scores, profiles and
// leaderboards, and placeholder texts.
using System;

namespace VeltaEngine.SocialPlatforms
{
    // Texts that stand in for values a profile, achievement or board does not have yet.
    internal static class Placeholders
    {
        public const string UserName = "Uninitialized";
        public const string UserID = "0";
        public const string AchievementID = "unknown";
        public const string LeaderboardID = "unassigned";
    }

    public class AchievementRecord : IAchievement
    {
        string m_Identifier;
        double m_Percent;
        bool m_Completed;
        bool m_Hidden;
        DateTime m_LastReportTime;

        public AchievementRecord(string identifier, double percent, bool completed, bool hidden, DateTime lastReportTime)
        {
            m_Identifier = identifier;
            m_Percent = percent;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportTime = lastReportTime;
        }

        public AchievementRecord(string identifier, double percent) : this(identifier, percent, false, false, DateTime.MinValue) {}

        public AchievementRecord() : this(Placeholders.AchievementID, 0.0) {}

        public string identifier { get { return m_Identifier; } set { m_Identifier = value; } }
        public double percent { get { return m_Percent; } set { m_Percent = value; } }
        public bool isCompleted { get { return m_Completed; } }
        public bool isHidden { get { return m_Hidden; } }
        public DateTime lastReportTime { get { return m_LastReportTime; } }

        public override string ToString()
        {
            return m_Identifier + " - " + m_Percent + " - completed: " + m_Completed + " - hidden: " + m_Hidden + " - last reported: " + m_LastReportTime;
        }
    }

    public class AchievementDescriptionRecord : IAchievementDescription
    {
        string m_Identifier;
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        bool m_Hidden;
        int m_Points;

        public AchievementDescriptionRecord(string identifier, string title, Texture2D image, string achievedDescription, string unachievedDescription,
                                            bool hidden, int points)
        {
            m_Identifier = identifier;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedDescription;
            m_UnachievedDescription = unachievedDescription;
            m_Hidden = hidden;
            m_Points = points;
        }

        public void SetImage(Texture2D image) { m_Image = image; }

        public string identifier { get { return m_Identifier; } set { m_Identifier = value; } }
        public string title { get { return m_Title; } }
        public Texture2D image { get { return m_Image; } }
        public string achievedText { get { return m_AchievedDescription; } }
        public string unachievedText { get { return m_UnachievedDescription; } }
        public bool isHidden { get { return m_Hidden; } }
        public int points { get { return m_Points; } }

        public override string ToString()
        {
            return m_Identifier + " - " + m_Title + " - " + m_AchievedDescription + " - " + m_UnachievedDescription + " - " + m_Points + " - " + m_Hidden;
        }
    }

    public class ScoreRecord : IScore
    {
        string m_LeaderboardID;
        long m_Value;
        string m_UserID;
        DateTime m_Date;
        string m_FormattedValue;
        int m_Rank;

        public ScoreRecord(string leaderboardID, long value) : this(leaderboardID, value, Placeholders.UserID, DateTime.Now, "", -1) {}

        public ScoreRecord(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            m_LeaderboardID = leaderboardID;
            m_Value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public string leaderboardIdentifier { get { return m_LeaderboardID; } set { m_LeaderboardID = value; } }
        public long value { get { return m_Value; } set { m_Value = value; } }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string userID { get { return m_UserID; } }
        public int rank { get { return m_Rank; } }

        public override string ToString()
        {
            return "Rank: '" + m_Rank + "' Value: '" + m_Value + "' Category: '" + m_LeaderboardID + "' PlayerID: '" + m_UserID + "' Date: '" + m_Date + "'";
        }
    }

    public class PlayerProfile : IUserProfile
    {
        protected string m_UserName;
        protected string m_ID;
        protected bool m_IsFriend;
        protected PlayerPresence m_State;
        protected Texture2D m_Image;

        public PlayerProfile() : this(Placeholders.UserName, Placeholders.UserID, false, PlayerPresence.Offline, new Texture2D(32, 32)) {}

        public PlayerProfile(string name, string id, bool friend, PlayerPresence state, Texture2D image)
        {
            m_UserName = name;
            m_ID = id;
            m_IsFriend = friend;
            m_State = state;
            m_Image = image;
        }

        public void SetUserName(string name) { m_UserName = name; }
        public void SetUserIdentifier(string id) { m_ID = id; }
        public void SetImage(Texture2D image) { m_Image = image; }

        public string userName { get { return m_UserName; } }
        public string identifier { get { return m_ID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public PlayerPresence presence { get { return m_State; } }
        public Texture2D image { get { return m_Image; } }

        public override string ToString() { return m_ID + " - " + m_UserName + " - " + m_IsFriend + " - " + m_State; }
    }

    public class LocalPlayerProfile : PlayerProfile, ILocalPlayerView
    {
        PlayerProfile[] m_Friends = new PlayerProfile[0];
        bool m_Authenticated;
        bool m_Underage;

        public void SetFriendList(PlayerProfile[] friends) { m_Friends = friends; }
        public void SetAuthenticated(bool value) { m_Authenticated = value; }
        public void SetUnderage(bool value) { m_Underage = value; }

        public IUserProfile[] friends { get { return m_Friends; } }
        public bool authenticated { get { return m_Authenticated; } }
        public bool underage { get { return m_Underage; } }
    }
}

namespace VeltaEngine.SocialPlatforms
{
    public class LeaderboardRecord : ILeaderboardView
    {
        string m_Identifier = Placeholders.LeaderboardID;
        string m_Title = Placeholders.LeaderboardID;
        IScore m_LocalPlayerScore = new ScoreRecord(Placeholders.LeaderboardID, 0);
        IScore[] m_Scores = new IScore[0];
        string[] m_PlayerIdentifiers = new string[0];
        uint m_MaxRange;
        LeaderboardPlayerScope m_PlayerScope = LeaderboardPlayerScope.Global;
        LeaderboardTimeSpan m_TimeSpan = LeaderboardTimeSpan.AllTime;
        Range m_Range = new Range(1, 10);
        bool m_Loading = false;

        public void SetLocalPlayerScore(IScore score) { m_LocalPlayerScore = score; }
        public void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        public void SetScoreList(IScore[] scores) { m_Scores = scores; }
        public void SetTitle(string title) { m_Title = title; }

        public string[] playerIdentifiers { get { return m_PlayerIdentifiers; } }
        public string identifier { get { return m_Identifier; } set { m_Identifier = value; } }
        public LeaderboardPlayerScope playerScope { get { return m_PlayerScope; } set { m_PlayerScope = value; } }
        public Range range { get { return m_Range; } set { m_Range = value; } }
        public LeaderboardTimeSpan timeSpan { get { return m_TimeSpan; } set { m_TimeSpan = value; } }
        public string title { get { return m_Title; } }
        public IScore localUserScore { get { return m_LocalPlayerScore; } }
        public IScore[] scores { get { return m_Scores; } }
        public uint maxRange { get { return m_MaxRange; } }
        public bool loading { get { return m_Loading; } }

        public override string ToString()
        {
            return "ID: '" + m_Identifier + "' Title: '" + m_Title + "' Loading: '" + m_Loading + "' Range: [" + m_Range.from + "," + m_Range.count +
                   "] MaxRange: '" + m_MaxRange + "' Scores: '" + m_Scores.Length + "' UserScope: '" + m_PlayerScope + "' TimeScope: '" + m_TimeSpan +
                   "' UserFilter: '" + m_PlayerIdentifiers.Length + "'";
        }
    }
}
