// The adapter between a LeaderboardRecord and the engine's request that loads it; the engine
// delivers the loaded scores to it by name.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine.SocialPlatforms.GameCenter
{
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
        IntPtr m_InternalLeaderboard;
        LeaderboardRecord m_GenericLeaderboard;

        internal GcLeaderboard(LeaderboardRecord board) { m_GenericLeaderboard = board; }

        ~GcLeaderboard() { Dispose(); }

        internal bool Wraps(LeaderboardRecord board) { return m_GenericLeaderboard == board; }

        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_GenericLeaderboard == null)
                return;
            ScoreRecord[] scores = new ScoreRecord[scoreDatas.Length];
            for (int i = 0; i < scoreDatas.Length; i++)
                scores[i] = scoreDatas[i].ToRecord();
            m_GenericLeaderboard.SetScoreList(scores);
        }

        internal void SetLocalScore(GcScoreData scoreData)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalPlayerScore(scoreData.ToRecord());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string identifier, int from, int count, int playerScope, int timeSpan);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string identifier, int timeSpan, string[] playerIdentifiers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
