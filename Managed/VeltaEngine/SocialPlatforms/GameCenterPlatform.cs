// The platform's game services. Every request is one internal call that returns at once; its
// result comes back later as a call by name of one of the static methods below, made by the
// engine. One callback slot per kind of request: a new request replaces the previous callback,
// and a late result goes to the latest one.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VeltaEngine.SocialPlatforms.GameCenter
{
    public class GameCenterPlatform : ISocialService
    {
        static Action<bool> authenticateCallback;
        static Action<bool> friendsCallback;
        static Action<IUserProfile[]> usersCallback;
        static PlayerProfile[] users = new PlayerProfile[0];
        static Action<IAchievement[]> achievementsCallback;
        static Action<IAchievementDescription[]> achievementDescriptionsCallback;
        static AchievementDescriptionRecord[] achievementDescriptions = new AchievementDescriptionRecord[0];
        static Action<bool> progressCallback;
        static Action<IScore[]> scoreLoaderCallback;
        static Action<bool> leaderboardCallback;
        static List<GcLeaderboard> leaderboards = new List<GcLeaderboard>();
        static Action<bool> scoreCallback;
        static Action<bool> resetAchievementsCallback;
        static PlayerProfile[] friends = new PlayerProfile[0];
        static LocalPlayerProfile s_LocalPlayer;

        public void Authenticate(ILocalPlayerView player, Action<bool> callback)
        {
            authenticateCallback = callback;
            Internal_Authenticate();
        }

        public ILocalPlayerView localPlayer
        {
            get
            {
                if (s_LocalPlayer == null)
                    s_LocalPlayer = new LocalPlayerProfile();
                if (Internal_Authenticated() && s_LocalPlayer.identifier == Placeholders.UserID)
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
            progressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadFriends(ILocalPlayerView player, Action<bool> callback)
        {
            friendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new PlayerProfile[0]);
                return;
            }
            usersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new AchievementDescriptionRecord[0]);
                return;
            }
            achievementDescriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new AchievementRecord[0]);
                return;
            }
            achievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            scoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new ScoreRecord[0]);
                return;
            }
            scoreLoaderCallback = callback;
            Internal_LoadScores(leaderboardID);
        }

        public void LoadScores(ILeaderboardView board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            leaderboardCallback = callback;
            LeaderboardRecord record = (LeaderboardRecord)board;
            // Finished adapters leave the list, so that their requests are freed.
            leaderboards.RemoveAll(delegate(GcLeaderboard adapter)
            {
                if (adapter.Loading())
                    return false;
                adapter.Dispose();
                return true;
            });
            GcLeaderboard leaderboard = new GcLeaderboard(record);
            leaderboards.Add(leaderboard);
            if (record.playerIdentifiers.Length > 0)
                leaderboard.Internal_LoadScoresWithUsers(record.identifier, (int)record.timeSpan, record.playerIdentifiers);
            else
                leaderboard.Internal_LoadScores(record.identifier, record.range.from, record.range.count, (int)record.playerScope, (int)record.timeSpan);
        }

        public bool IsLeaderboardLoading(ILeaderboardView board)
        {
            if (!CheckAuthenticated())
                return false;
            LeaderboardRecord record = (LeaderboardRecord)board;
            foreach (GcLeaderboard adapter in leaderboards)
                if (adapter.Wraps(record))
                    return adapter.Loading();
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            resetAchievementsCallback = callback;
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
            if (authenticateCallback == null)
                return;
            if (s_LocalPlayer == null)
                s_LocalPlayer = new LocalPlayerProfile();
            RefreshLocalPlayer();
            authenticateCallback(result == 1);
        }

        static void ClearFriends(int size) { ResizeProfileArray(ref friends, size); }

        static void SetFriends(GcUserProfileData data, int number) { data.StoreInArray(ref friends, number); }

        static void SetFriendImage(Texture2D texture, int number) { SetProfileImage(ref friends, texture, number); }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (friends != null && s_LocalPlayer != null)
                s_LocalPlayer.SetFriendList(friends);
            if (friendsCallback != null)
                friendsCallback(result == 1);
        }

        static void FriendsCallbackWrapper(int result) { TriggerFriendsCallbackWrapper(result); }

        static void ClearUsers(int size) { ResizeProfileArray(ref users, size); }
        static void SetUser(GcUserProfileData data, int number) { data.StoreInArray(ref users, number); }
        static void SetUserImage(Texture2D texture, int number) { SetProfileImage(ref users, texture, number); }

        static void TriggerUsersCallbackWrapper()
        {
            if (usersCallback != null)
                usersCallback(users);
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
            if (achievementsCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("No achievements returned");
            AchievementRecord[] records = new AchievementRecord[result.Length];
            for (int i = 0; i < result.Length; i++)
                records[i] = result[i].ToRecord();
            achievementsCallback(records);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (scoreLoaderCallback == null)
                return;
            ScoreRecord[] records = new ScoreRecord[result.Length];
            for (int i = 0; i < result.Length; i++)
                records[i] = result[i].ToRecord();
            scoreLoaderCallback(records);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (achievementDescriptions == null || achievementDescriptions.Length != size)
                achievementDescriptions = new AchievementDescriptionRecord[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            if (achievementDescriptions != null && number >= 0 && number < achievementDescriptions.Length)
                achievementDescriptions[number] = data.ToRecord();
            else
                Debug.Log("Failed to store an achievement description: index " + number + " is outside the list.");
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (achievementDescriptions != null && number >= 0 && number < achievementDescriptions.Length && achievementDescriptions[number] != null)
                achievementDescriptions[number].SetImage(texture);
            else
                Debug.Log("Failed to set an achievement image: index " + number + " is outside the list.");
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (achievementDescriptionsCallback == null || achievementDescriptions == null)
                return;
            if (achievementDescriptions.Length == 0)
                Debug.Log("No achievement descriptions returned");
            achievementDescriptionsCallback(achievementDescriptions);
        }

        static void LeaderboardCallbackWrapper(bool success) { if (leaderboardCallback != null) leaderboardCallback(success); }

        static void ProgressCallbackWrapper(bool success) { if (progressCallback != null) progressCallback(success); }
        static void ScoreCallbackWrapper(bool success) { if (scoreCallback != null) scoreCallback(success); }
        static void TriggerResetAchievementCallback(bool success) { if (resetAchievementsCallback != null) resetAchievementsCallback(success); }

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
