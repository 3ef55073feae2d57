using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    // The menu hub with its screen work left out (no layout, no touches, no labels or model
    // loads: those calls are only noted), so that its progress operations run against the
    // preference store, the cloud store and the game services alone.
    public class ProgressProbeMenu : MenuController
    {
        public static string calls = "";

        public override void SetupFrameRateAndScreen() {}
        public override void LayoutMenuForDevice() {}
        public override void HandleMenuTouch() {}
        public override void AskForReview() { calls += "review "; }
        public override void RefreshMenuLabels() { calls += "labels "; }
        public override IEnumerator ApplySelectedModelRoutine() { calls += "model "; yield break; }
        public override IEnumerator ApplySelectedSkinRoutine() { calls += "skin "; yield break; }
    }

    // The receiver of the reset notice.
    public class ResetNoticeProbe : MonoBehaviour
    {
        public void ShowResetNotice() { ProgressProbeMenu.calls += "notice "; }
    }

    public static class MenuProgressTests
    {
        static GameObject s_Hub;
        static GameObject s_Notice;
        static IEnumerator s_Reset;

        static ProgressProbeMenu Hub()
        {
            if (s_Hub == null)
            {
                s_Hub = new GameObject("MenuProgressHub");
                s_Hub.AddComponent(typeof(ProgressProbeMenu));
            }
            return (ProgressProbeMenu)s_Hub.GetComponent(typeof(ProgressProbeMenu));
        }

        public static void Setup()
        {
            ProgressProbeMenu.calls = "";
            GameGlobals.servicesIdPrefix = GameLiterals.servicesIdPrefixText;
            GameGlobals.languageName = GameLiterals.defaultLanguageName;
            GameGlobals.savedValue98 = GameGlobals.savedValue99 = GameGlobals.savedValue100 = GameGlobals.savedValue101 = 1;
            GameGlobals.savedValue102 = GameGlobals.savedValue103 = GameGlobals.savedValue104 = GameGlobals.savedValue105 = 1;
            GameGlobals.savedValue106 = GameGlobals.savedValue107 = 1;
            GameGlobals.savedValue108 = GameGlobals.savedValue109 = GameGlobals.savedValue110 = GameGlobals.savedValue111 = 1;
            GameGlobals.thrustFactor = GameGlobals.extraForceFactor = 1;
            Hub();
        }

        public static void Authenticate() { GameServices.AuthenticateLocalPlayer(); }

        public static void Sync() { Hub().SyncProgressWithCloud(); }

        public static void Clear() { Hub().ClearCloudProgress(); }

        public static void Report() { Hub().ReportScores(); }

        public static void ReportAllModels() { Hub().ReportAchievement(GameLiterals.allModelsAchievement); }

        public static void Leaderboard() { Hub().ShowLeaderboard(); }

        public static void Achievements() { Hub().ShowAchievements(); }

        public static string Calls() { return ProgressProbeMenu.calls; }

        public static bool Authenticated() { return Hub().playerAuthenticated; }

        // The ten item lock values in button order 1 to 10, then the four model unlock values,
        // then the two force factors.
        public static string Fields()
        {
            float[] values = {
                GameGlobals.savedValue98, GameGlobals.savedValue99, GameGlobals.savedValue100, GameGlobals.savedValue101,
                GameGlobals.savedValue102, GameGlobals.savedValue103, GameGlobals.savedValue104, GameGlobals.savedValue105,
                GameGlobals.savedValue106, GameGlobals.savedValue107, GameGlobals.savedValue108, GameGlobals.savedValue109,
                GameGlobals.savedValue110, GameGlobals.savedValue111,
            };
            string text = "";
            for (int i = 0; i < values.Length; i++)
                text += (i == 10 ? " " : "") + values[i].ToString(System.Globalization.CultureInfo.InvariantCulture);
            return text + " " + GameGlobals.thrustFactor.ToString("0.000", System.Globalization.CultureInfo.InvariantCulture) + " " +
                   GameGlobals.extraForceFactor.ToString("0.000", System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string Slots()
        {
            float[] values = {
                GameGlobals.savedValue90, GameGlobals.savedValue91, GameGlobals.savedValue92, GameGlobals.savedValue93,
                GameGlobals.savedValue94, GameGlobals.savedValue95, GameGlobals.savedValue96, GameGlobals.savedValue97,
            };
            string text = "";
            foreach (float value in values)
                text += value.ToString(System.Globalization.CultureInfo.InvariantCulture) + " ";
            return text.Trim();
        }

        // The alert's buttons for a language value; the titles as the handler gets them.
        public static string AlertFor(string language)
        {
            GameGlobals.languageName = language;
            Hub().ShowAlert();
            return string.Join(",", Hub().alertButtonTitles);
        }

        public static void Press(string title) { Hub().StartProgressRoutines(title); }

        public static void MakeNotice()
        {
            s_Notice = new GameObject(GameLiterals.resetNoticeObjectName);
            s_Notice.AddComponent(typeof(ResetNoticeProbe));
        }

        // The reset's two stretches, stepped by hand: up to the wait, then the rest.
        public static void ResetFirstStretch()
        {
            s_Reset = Hub().ResetProgressRoutine();
            Check.True(s_Reset.MoveNext(), "the reset waits");
            Check.True(s_Reset.Current is WaitForSeconds, "a timed wait");
        }

        public static void ResetSecondStretch()
        {
            Check.True(!s_Reset.MoveNext(), "the reset ends");
            s_Reset = null;
        }

        public static void TearDown()
        {
            if (s_Hub != null)
                Object.DestroyImmediate(s_Hub);
            if (s_Notice != null)
                Object.DestroyImmediate(s_Notice);
            s_Hub = null;
            s_Notice = null;
            s_Reset = null;
            GameGlobals.languageName = null;
        }
    }
}
