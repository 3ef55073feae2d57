using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VeltaEngine.SocialPlatforms.GameCenter
{
    // The platform's game services. Every request is one internal call that returns at once; its
    // result comes back later as a call by name of one of the static methods below, made by the
    // engine. One callback slot per kind of request: a new request replaces the previous callback,
    // and a late result goes to the latest one.
    public class GameCenterPlatform : ISocialService
    {
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static PlayerProfile[] s_Users = new PlayerProfile[0];
        static Action<IAchievement[]> s_AchievementsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionsCallback;
        static AchievementDescriptionRecord[] s_AchievementDescriptions = new AchievementDescriptionRecord[0];
        static Action<bool> s_ProgressCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static List<GcLeaderboard> s_Leaderboards = new List<GcLeaderboard>();
        static Action<bool> s_ScoreCallback;
        static Action<bool> s_ResetAchievementsCallback;
        static PlayerProfile[] s_Friends = new PlayerProfile[0];
        static LocalPlayerProfile s_LocalPlayer;

        public void Authenticate(ILocalPlayerView player, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public ILocalPlayerView localPlayer
        {
            get
            {
                if (s_LocalPlayer == null)
                    s_LocalPlayer = new LocalPlayerProfile();
                if (Internal_Authenticated() && s_LocalPlayer.id == Placeholders.UserID)
                    RefreshLocalPlayer();
                return s_LocalPlayer;
            }
        }

        static void RefreshLocalPlayer()
        {
            s_LocalPlayer.SetAuthenticated(Internal_Authenticated());
            s_LocalPlayer.SetUserName(Internal_UserName());
            s_LocalPlayer.SetUserIdentifier(Internal_UserID());
            s_LocalPlayer.SetUnderage(Internal_Underage());
            s_LocalPlayer.SetImage(Internal_UserImage());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadFriends(ILocalPlayerView player, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new PlayerProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new AchievementDescriptionRecord[0]);
                return;
            }
            s_AchievementDescriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new AchievementRecord[0]);
                return;
            }
            s_AchievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new ScoreRecord[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(leaderboardID);
        }

        public void LoadScores(ILeaderboardView board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            LeaderboardRecord record = (LeaderboardRecord)board;
            // Finished adapters leave the list, so that their requests are freed.
            s_Leaderboards.RemoveAll(delegate(GcLeaderboard adapter)
            {
                if (adapter.Loading())
                    return false;
                adapter.Dispose();
                return true;
            });
            GcLeaderboard leaderboard = new GcLeaderboard(record);
            s_Leaderboards.Add(leaderboard);
            if (record.playerIdentifiers.Length > 0)
                leaderboard.Internal_LoadScoresWithUsers(record.id, (int)record.timeScope, record.playerIdentifiers);
            else
                leaderboard.Internal_LoadScores(record.id, record.range.from, record.range.count, (int)record.userScope, (int)record.timeScope);
        }

        public bool IsLeaderboardLoading(ILeaderboardView board)
        {
            if (!CheckAuthenticated())
                return false;
            LeaderboardRecord record = (LeaderboardRecord)board;
            foreach (GcLeaderboard adapter in s_Leaderboards)
                if (adapter.Wraps(record))
                    return adapter.Loading();
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetAchievementsCallback = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }

        public void ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
        public void ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }

        public ILeaderboardView NewLeaderboard() { return new LeaderboardRecord(); }
        public IAchievement NewAchievement() { return new AchievementRecord(); }

        bool CheckAuthenticated()
        {
            if (localPlayer.authenticated)
                return true;
            Debug.Log("Not authenticated: authenticate the local player before making requests.");
            return false;
        }

        // ---- Results, called by the engine by name

        static void AuthenticateCallbackWrapper(int result)
        {
            if (s_AuthenticateCallback == null)
                return;
            if (s_LocalPlayer == null)
                s_LocalPlayer = new LocalPlayerProfile();
            RefreshLocalPlayer();
            s_AuthenticateCallback(result == 1);
        }

        static void ClearFriends(int size) { ResizeProfileArray(ref s_Friends, size); }

        static void SetFriends(GcUserProfileData data, int number) { data.StoreInArray(ref s_Friends, number); }

        static void SetFriendImage(Texture2D texture, int number) { SetProfileImage(ref s_Friends, texture, number); }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (s_Friends != null && s_LocalPlayer != null)
                s_LocalPlayer.SetFriendList(s_Friends);
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        static void FriendsCallbackWrapper(int result) { TriggerFriendsCallbackWrapper(result); }

        static void ClearUsers(int size) { ResizeProfileArray(ref s_Users, size); }
        static void SetUser(GcUserProfileData data, int number) { data.StoreInArray(ref s_Users, number); }
        static void SetUserImage(Texture2D texture, int number) { SetProfileImage(ref s_Users, texture, number); }

        static void TriggerUsersCallbackWrapper()
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_Users);
        }

        // A texture is stored only at an index inside the list; nothing is made for another.
        static void SetProfileImage(ref PlayerProfile[] array, Texture2D texture, int number)
        {
            if (array != null && number >= 0 && number < array.Length && array[number] != null)
                array[number].SetImage(texture);
            else
                Debug.Log("Failed to set a profile image: index " + number + " is outside the list.");
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementsCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("No achievements returned");
            AchievementRecord[] records = new AchievementRecord[result.Length];
            for (int i = 0; i < result.Length; i++)
                records[i] = result[i].ToRecord();
            s_AchievementsCallback(records);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (s_ScoreLoaderCallback == null)
                return;
            ScoreRecord[] records = new ScoreRecord[result.Length];
            for (int i = 0; i < result.Length; i++)
                records[i] = result[i].ToRecord();
            s_ScoreLoaderCallback(records);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_AchievementDescriptions == null || s_AchievementDescriptions.Length != size)
                s_AchievementDescriptions = new AchievementDescriptionRecord[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            if (s_AchievementDescriptions != null && number >= 0 && number < s_AchievementDescriptions.Length)
                s_AchievementDescriptions[number] = data.ToRecord();
            else
                Debug.Log("Failed to store an achievement description: index " + number + " is outside the list.");
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (s_AchievementDescriptions != null && number >= 0 && number < s_AchievementDescriptions.Length && s_AchievementDescriptions[number] != null)
                s_AchievementDescriptions[number].SetImage(texture);
            else
                Debug.Log("Failed to set an achievement image: index " + number + " is outside the list.");
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionsCallback == null || s_AchievementDescriptions == null)
                return;
            if (s_AchievementDescriptions.Length == 0)
                Debug.Log("No achievement descriptions returned");
            s_AchievementDescriptionsCallback(s_AchievementDescriptions);
        }

        static void LeaderboardCallbackWrapper(bool success) { if (s_LeaderboardCallback != null) s_LeaderboardCallback(success); }

        static void ProgressCallbackWrapper(bool success) { if (s_ProgressCallback != null) s_ProgressCallback(success); }
        static void ScoreCallbackWrapper(bool success) { if (s_ScoreCallback != null) s_ScoreCallback(success); }
        static void TriggerResetAchievementCallback(bool success) { if (s_ResetAchievementsCallback != null) s_ResetAchievementsCallback(success); }

        static void ResizeProfileArray(ref PlayerProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new PlayerProfile[size];
        }

        // ---- Internal calls

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LoadUsers(string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ShowDefaultAchievementBanner(bool value);
    }
}
