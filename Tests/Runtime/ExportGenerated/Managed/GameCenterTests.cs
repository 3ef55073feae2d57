// GameCenterPlatform against the backend over a simulator the test set up
// (GameCenterBindingTests.cpp runs the frames in between).
using System;
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;
using VeltaEngine.SocialPlatforms;
using VeltaEngine.SocialPlatforms.GameCenter;

namespace BindingTests
{
    public static class GameCenterTests
    {
        static GameCenterPlatform s_Platform = new GameCenterPlatform();
        static string s_Heard = "";

        static FieldInfo Field(string name) { return typeof(GameCenterPlatform).GetField(name, BindingFlags.Static | BindingFlags.NonPublic); }

        static object Invoke(string name, params object[] arguments)
        {
            return typeof(GameCenterPlatform).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, arguments);
        }

        public static void Forget()
        {
            Field("s_LocalPlayer").SetValue(null, null);
            s_Heard = "";
        }

        // The platform keeps its last boards until the next load; their holders must not outlive
        // the test.
        public static void DisposeBoards()
        {
            List<GcLeaderboard> boards = (List<GcLeaderboard>)Field("leaderboards").GetValue(null);
            foreach (GcLeaderboard adapter in boards)
                adapter.Dispose();
            boards.Clear();
            s_Board = null;
        }

        public static string TakeHeard()
        {
            string heard = s_Heard;
            s_Heard = "";
            return heard;
        }

        public static void ReportScoreBeforeSignInAnswersFalseAtOnce()
        {
            Action<bool> earlier = delegate(bool ok) { s_Heard += "earlier "; };
            Field("scoreCallback").SetValue(null, earlier);
            s_Platform.ReportScore(5, "laps", delegate(bool ok) { s_Heard += "score " + ok; });
            Check.Equal("score False", TakeHeard(), "answered at once");
            Check.True((Delegate)Field("scoreCallback").GetValue(null) == earlier, "the slot keeps its callback");
        }

        public static void StartAuthenticate() { s_Platform.Authenticate(s_Platform.localPlayer, delegate(bool ok) { s_Heard += "signed in " + ok; }); }

        public static void LocalPlayerIsTheSignedInOne()
        {
            ILocalPlayerView player = s_Platform.localPlayer;
            Check.True(player.authenticated, "authenticated");
            Check.Equal("Me", player.userName, "alias");
            Check.Equal("G:1", player.identifier, "player ID");
            Check.True(((LocalPlayerProfile)player).underage, "under age");
        }

        public static string LocalImageSize()
        {
            Texture2D image = s_Platform.localPlayer.image;
            return image == null ? "none" : image.width + "x" + image.height;
        }

        public static void LocalPlayerRefreshesOnceWhileItHasThePlaceholder()
        {
            Check.Equal("Me", s_Platform.localPlayer.userName, "refreshed on the first read");
        }

        public static void LocalPlayerIsNotReadAgain() { Check.Equal("Me", s_Platform.localPlayer.userName, "the first answer stays"); }

        public static void StartProgress(double progress) { s_Platform.ReportProgress("sixty", progress, delegate(bool ok) { s_Heard += "progress " + ok + " "; }); }

        public static void StartTwoAchievementLoads()
        {
            s_Platform.LoadAchievements(delegate(IAchievement[] got) { s_Heard += "first "; });
            s_Platform.LoadAchievements(delegate(IAchievement[] got)
            {
                s_Heard += "second " + got.Length;
                foreach (IAchievement a in got)
                    s_Heard += " " + a.identifier + " " + a.percent + " " + a.isCompleted + " " + a.lastReportTime.ToString("yyyy-MM-dd HH:mm:ss");
                s_Heard += ";";
            });
        }

        public static void StartCategoryLoad(string board)
        {
            s_Platform.LoadScores(board, delegate(IScore[] got)
            {
                s_Heard += "scores " + got.Length;
                foreach (IScore sc in got)
                    s_Heard += " " + sc.leaderboardIdentifier + " " + sc.value + " " + sc.userID + " " + sc.formattedValue + " " + sc.rank + " " +
                               sc.date.ToString("yyyy-MM-dd HH:mm:ss");
                s_Heard += ";";
            });
        }

        static string Profiles(IUserProfile[] profiles)
        {
            string text = "";
            foreach (IUserProfile p in profiles)
                text += " " + p.userName + "/" + p.identifier + "/" + p.isFriend + "/" + (p.image == null ? "none" : p.image.width + "x" + p.image.height);
            return text;
        }

        public static void StartFriendsLoad()
        {
            s_Platform.LoadFriends(s_Platform.localPlayer, delegate(bool ok)
            {
                s_Heard += "friends " + ok + Profiles(((LocalPlayerProfile)s_Platform.localPlayer).friends) + ";";
            });
        }

        public static void StartUsersLoad(string[] ids)
        {
            s_Platform.LoadUsers(ids, delegate(IUserProfile[] got) { s_Heard += "users" + Profiles(got) + ";"; });
        }

        public static void StartDescriptionsLoad()
        {
            s_Platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] got)
            {
                s_Heard += "descriptions " + got.Length;
                foreach (IAchievementDescription d in got)
                    s_Heard += " " + d.identifier + "/" + d.title + "/" + d.unachievedText + "/" + d.isHidden + "/" + d.points + "/" +
                               (d.image == null ? "none" : d.image.width + "x" + d.image.height);
                s_Heard += ";";
            });
        }

        static LeaderboardRecord s_Board;

        public static void StartBoardLoad(string id, bool withUsers)
        {
            s_Board = (LeaderboardRecord)s_Platform.NewLeaderboard();
            s_Board.identifier = id;
            if (withUsers)
                typeof(LeaderboardRecord).GetField("m_PlayerIdentifiers", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(s_Board, new string[] { "G:2" });
            Check.True(!s_Platform.IsLeaderboardLoading(s_Board), "never loaded: not loading");
            s_Platform.LoadScores(s_Board, delegate(bool ok) { s_Heard += "board " + ok + " loading " + s_Platform.IsLeaderboardLoading(s_Board); });
            Check.True(s_Platform.IsLeaderboardLoading(s_Board), "loading until the answer");
        }

        public static string BoardText()
        {
            string text = s_Board.title + " max " + s_Board.maxRange + " local " + s_Board.localUserScore.value + " scores";
            foreach (IScore score in s_Board.scores)
                text += " " + score.userID + ":" + score.value;
            return text;
        }

        public static void DisposeTwice()
        {
            const BindingFlags flags = BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public;
            GcLeaderboard adapter = (GcLeaderboard)Activator.CreateInstance(typeof(GcLeaderboard), flags, null, new object[] { new LeaderboardRecord() }, null);
            Func<bool> loading = delegate { return (bool)typeof(GcLeaderboard).GetMethod("Loading", flags).Invoke(adapter, null); };
            typeof(GcLeaderboard).GetMethod("Internal_LoadScores", flags).Invoke(adapter, new object[] { "laps", 1, 10, 0, 2 });
            Check.True(loading(), "a holder");
            adapter.Dispose();
            adapter.Dispose();
            Check.True(!loading(), "no holder after Dispose");
        }

        public static void StartResetAndScreens()
        {
            GameCenterPlatform.ResetAllAchievements(delegate(bool ok) { s_Heard += "reset " + ok; });
            s_Platform.ShowLeaderboardUI();
            GameCenterPlatform.ShowDefaultAchievementBanner(true);
        }

        public static void RecordsConvert()
        {
            GcAchievementData achievement = new GcAchievementData();
            achievement.m_Identifier = "a";
            achievement.m_Completed = 2;
            achievement.m_LastReportedDate = 86400;
            AchievementRecord record = achievement.ToRecord();
            Check.Equal(new DateTime(1970, 1, 2, 0, 0, 0), record.lastReportTime, "a day after 1970");
            Check.True(record.isCompleted, "any non-zero flag");

            GcUserProfileData profile = new GcUserProfileData();
            profile.userName = "Ann";
            profile.isFriend = 2;
            Check.True(!profile.ToRecord().isFriend, "is-friend 2 is not a friend");
            Check.Equal(PlayerPresence.Offline, profile.ToRecord().presence, "presence");

            GcScoreData score = new GcScoreData();
            score.m_Value = -5000000000;
            score.m_Rank = 3;
            Check.Equal(-5000000000L, score.ToRecord().value, "the 64-bit value");
        }

        public static void ClearFriendsWithTheSameLengthKeepsTheProfiles()
        {
            Invoke("ClearFriends", 2);
            GcUserProfileData profile = new GcUserProfileData();
            profile.userName = "Ann";
            Invoke("SetFriends", profile, 1);
            Invoke("SetFriends", profile, 2);   // outside: logged and skipped
            PlayerProfile[] before = (PlayerProfile[])Field("friends").GetValue(null);
            Invoke("ClearFriends", 2);
            PlayerProfile[] after = (PlayerProfile[])Field("friends").GetValue(null);
            Check.True(before == after && after[1] != null && after[1].userName == "Ann", "the same array and profile");
            Invoke("ClearFriends", 0);
            Check.Equal(0, ((PlayerProfile[])Field("friends").GetValue(null)).Length, "another length: a new array");
        }

        // Indexes outside the list the engine announced are skipped: no record, no image stored.
        public static void BadIndexesStoreNothing()
        {
            Texture2D texture = new Texture2D(2, 2);
            Invoke("ClearAchievementDescriptions", 1);
            GcAchievementDescriptionData data = new GcAchievementDescriptionData();
            data.m_Identifier = "a";
            Invoke("SetAchievementDescription", data, 0);
            Invoke("SetAchievementDescription", data, 1);
            Invoke("SetAchievementDescription", data, -1);
            Invoke("SetAchievementDescriptionImage", texture, 1);
            Invoke("SetAchievementDescriptionImage", texture, -1);
            AchievementDescriptionRecord[] descriptions = (AchievementDescriptionRecord[])Field("achievementDescriptions").GetValue(null);
            Check.Equal(1, descriptions.Length, "the announced length");
            Check.True(descriptions[0] != null && descriptions[0].identifier == "a" && descriptions[0].image == null, "the one inside, without an image");

            Invoke("ClearFriends", 1);
            Invoke("SetFriendImage", texture, 0);   // no profile there yet
            Invoke("SetFriendImage", texture, 3);
            Invoke("ClearFriends", 0);
            Invoke("ClearUsers", 0);
            Invoke("SetUserImage", texture, 0);
            Check.Equal(0, ((PlayerProfile[])Field("users").GetValue(null)).Length, "no user made for an image");
        }

        // Scripts read the model through these names; the interfaces and the classes agree.
        public static void ModelMembersCarryTheirNames()
        {
            string missing = "";
            Action<Type, string[]> expect = delegate(Type type, string[] names)
            {
                foreach (string name in names)
                    if (type.GetProperty(name) == null)
                        missing += " " + type.Name + "." + name;
            };
            string[] achievement = { "identifier", "percent", "isCompleted", "isHidden", "lastReportTime" };
            string[] description = { "identifier", "title", "achievedText", "unachievedText", "isHidden", "points" };
            string[] score = { "leaderboardIdentifier", "value" };
            string[] profile = { "userName", "identifier", "isFriend", "presence" };
            string[] board = { "identifier", "playerScope", "range", "timeSpan" };
            expect(typeof(IAchievement), achievement);
            expect(typeof(AchievementRecord), achievement);
            expect(typeof(IAchievementDescription), description);
            expect(typeof(AchievementDescriptionRecord), description);
            expect(typeof(IScore), score);
            expect(typeof(ScoreRecord), score);
            expect(typeof(IUserProfile), profile);
            expect(typeof(PlayerProfile), profile);
            expect(typeof(ILeaderboardView), board);
            expect(typeof(LeaderboardRecord), board);
            expect(typeof(LeaderboardRecord), new string[] { "playerIdentifiers" });
            expect(typeof(ILocalPlayerView), new string[] { "authenticated" });
            expect(typeof(LocalPlayerProfile), new string[] { "authenticated" });
            foreach (string name in new string[] { "authenticateCallback", "friendsCallback", "achievementDescriptionsCallback", "achievementsCallback",
                                                   "progressCallback", "scoreCallback", "scoreLoaderCallback", "leaderboardCallback", "usersCallback",
                                                   "resetAchievementsCallback", "achievementDescriptions", "friends", "users", "leaderboards" })
                if (Field(name) == null)
                    missing += " GameCenterPlatform." + name;
            Check.Equal("", missing, "members missing");

            AchievementRecord record = new AchievementRecord("a", 50.0, true, false, new DateTime(2001, 2, 3));
            record.identifier = "b";
            record.percent = 75.0;
            Check.True(record.identifier == "b" && record.percent == 75.0 && record.isCompleted && !record.isHidden, "achievement");
            Check.Equal(new DateTime(2001, 2, 3), record.lastReportTime, "last report time");
            AchievementDescriptionRecord d = new AchievementDescriptionRecord("d", "T", null, "done", "to do", true, 5);
            Check.True(d.achievedText == "done" && d.unachievedText == "to do" && d.isHidden && d.points == 5, "description");
            ScoreRecord sc = new ScoreRecord("laps", 7);
            sc.leaderboardIdentifier = "rounds";
            Check.True(sc.leaderboardIdentifier == "rounds" && sc.value == 7, "score");
            LeaderboardRecord lb = new LeaderboardRecord();
            lb.playerScope = LeaderboardPlayerScope.FriendsOnly;
            lb.timeSpan = LeaderboardTimeSpan.Week;
            Check.True(lb.playerScope == LeaderboardPlayerScope.FriendsOnly && lb.timeSpan == LeaderboardTimeSpan.Week, "leaderboard");
        }

        public static void NewLeaderboardDefaults()
        {
            ILeaderboardView board = s_Platform.NewLeaderboard();
            Check.Equal(1, board.range.from, "from");
            Check.Equal(10, board.range.count, "count");
            Check.Equal(LeaderboardPlayerScope.Global, board.playerScope, "scope");
            Check.Equal(LeaderboardTimeSpan.AllTime, board.timeSpan, "time span");
            Check.Equal(0.0, s_Platform.NewAchievement().percent, "a new achievement");
        }
    }
}
