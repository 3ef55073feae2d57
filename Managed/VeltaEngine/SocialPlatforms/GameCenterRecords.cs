// Records the engine writes field by field; their layouts are the engine's.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine.SocialPlatforms.GameCenter
{
    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;

        public AchievementRecord ToRecord()
        {
            return new AchievementRecord(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                         new DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind.Utc).AddSeconds(m_LastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public Texture2D m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;

        public AchievementDescriptionRecord ToRecord()
        {
            return new AchievementDescriptionRecord(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public long m_Value;
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public ScoreRecord ToRecord()
        {
            return new ScoreRecord(m_Category, m_Value, m_PlayerID, new DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind.Utc).AddSeconds(m_Date),
                                   m_FormattedValue, m_Rank);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;

        public PlayerProfile ToRecord() { return new PlayerProfile(userName, userID, isFriend == 1, PlayerPresence.Offline, image); }

        public void StoreInArray(ref PlayerProfile[] array, int number)
        {
            if (array != null && number >= 0 && number < array.Length)
                array[number] = ToRecord();
            else
                Debug.Log("Failed to store a user profile: index " + number + " is outside the list.");
        }
    }
}
