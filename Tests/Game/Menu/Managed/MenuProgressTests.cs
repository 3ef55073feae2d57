// The menu hub with its screen work left out (no layout, no touches, no labels or model
// loads: those calls are only noted), so that its progress operations run against the
// preference store, the cloud store and the game services alone.
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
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

    // The item screen and the level screen's records on objects made here: the item table,
    // its parts, buttons with pictures, slots, items 1 to 14 (without the ones a test leaves
    // out), the goal displays and the level markers.
    public static class MenuScreenBuildTests
    {
        static System.Collections.Generic.List<GameObject> s_Made = new System.Collections.Generic.List<GameObject>();

        static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        static ProgressProbeMenu Hub() { return (ProgressProbeMenu)GameObject.Find("MenuProgressHub").GetComponent(typeof(ProgressProbeMenu)); }

        public static void MakeItemScreen(string missingItems)
        {
            Make(GameLiterals.menuItemTableName);
            foreach (string part in GameLiterals.menuItemPartNames)
                Make(part);
            for (int j = 1; j <= 10; j++)
            {
                Make(GameLiterals.menuItemButtonPrefix + j).AddComponent(typeof(BoxCollider));
                UIAtlasSprite picture = (UIAtlasSprite)Make(GameLiterals.menuItemButtonPicturePrefix + j).AddComponent(typeof(UIAtlasSprite));
                picture.spriteName = "Start";
            }
            for (int i = 1; i <= 8; i++)
                Make(GameLiterals.menuItemSlotPrefix + i);
            string[] missing = missingItems.Split(',');
            for (int n = 1; n <= 14; n++)
            {
                if (System.Array.IndexOf(missing, n.ToString()) >= 0)
                    continue;
                GameObject gear = Make(GameLiterals.menuGearObjectPrefix + n + GameLiterals.menuGearSuffix);
                gear.AddComponent(typeof(MenuGear));
                gear.transform.position = new Vector3(50, 0, 0);
                Make(GameLiterals.menuGearPicturePrefix + n + GameLiterals.menuGearSuffix).AddComponent(typeof(UIAtlasSprite));
            }
        }

        public static void SetLocks(string values)
        {
            string[] parts = values.Split(' ');
            float[] locks = new float[10];
            for (int j = 0; j < 10; j++)
                locks[j] = float.Parse(parts[j], System.Globalization.CultureInfo.InvariantCulture);
            GameGlobals.savedValue98 = locks[0];
            GameGlobals.savedValue99 = locks[1];
            GameGlobals.savedValue100 = locks[2];
            GameGlobals.savedValue101 = locks[3];
            GameGlobals.savedValue102 = locks[4];
            GameGlobals.savedValue103 = locks[5];
            GameGlobals.savedValue104 = locks[6];
            GameGlobals.savedValue105 = locks[7];
            GameGlobals.savedValue106 = locks[8];
            GameGlobals.savedValue107 = locks[9];
        }

        public static void SetPage(float page) { GameGlobals.selectedPage = page; }

        public static void SetSlots()
        {
            GameGlobals.savedValue90 = 13;
            GameGlobals.savedValue91 = 12;
            GameGlobals.savedValue92 = 1;
            GameGlobals.savedValue93 = 5;
            GameGlobals.savedValue94 = 7;
            GameGlobals.savedValue95 = 8;
            GameGlobals.savedValue96 = 2;
            GameGlobals.savedValue97 = 14;
        }

        public static void Build() { Hub().BuildMenuScreens(); }

        // Per button 1 to 10: "L" locked sprite and no touches, "O" own sprite and touches,
        // "?" anything else; then where the slot items are.
        public static string Buttons()
        {
            string text = "";
            for (int j = 1; j <= 10; j++)
            {
                string sprite = ((UIAtlasSprite)GameObject.Find(GameLiterals.menuItemButtonPicturePrefix + j).GetComponent(typeof(UIAtlasSprite))).spriteName;
                bool touches = GameObject.Find(GameLiterals.menuItemButtonPrefix + j).collider.enabled;
                if (sprite == GameLiterals.menuItemLockedSprite && !touches)
                    text += "L";
                else if (sprite == GameLiterals.menuItemButtonSpritePrefix + j && touches)
                    text += "O";
                else
                    text += "?";
            }
            return text;
        }

        // The slot each item of the default slots is under, with its place and its message's
        // slot name; and whether the parts and the buttons are under the table.
        public static string Placement()
        {
            string text = "";
            int[] items = { 13, 12, 1, 5, 7, 8, 2, 14 };
            foreach (int n in items)
            {
                GameObject gear = GameObject.Find(GameLiterals.menuGearObjectPrefix + n + GameLiterals.menuGearSuffix);
                if (gear == null)
                {
                    text += "- ";
                    continue;
                }
                Transform parent = gear.transform.parent;
                MenuGear script = (MenuGear)gear.GetComponent(typeof(MenuGear));
                bool placed = parent != null && parent.gameObject.name == script.slotName && gear.transform.localPosition == Vector3.zero;
                bool shown = ((UIAtlasSprite)GameObject.Find(GameLiterals.menuGearPicturePrefix + n + GameLiterals.menuGearSuffix).GetComponent(typeof(UIAtlasSprite))).enabled;
                text += (placed && shown ? script.slotName.Substring(GameLiterals.menuItemSlotPrefix.Length) : "?") + " ";
            }
            Transform table = GameObject.Find(GameLiterals.menuItemTableName).transform;
            bool under = true;
            foreach (string part in GameLiterals.menuItemPartNames)
                under &= GameObject.Find(part).transform.parent == table;
            for (int j = 1; j <= 10; j++)
                under &= GameObject.Find(GameLiterals.menuItemButtonPrefix + j).transform.parent == table;
            return text + (under ? "under" : "apart");
        }

        public static void MakeLevelScreen()
        {
            for (int k = 1; k <= 3; k++)
                ((UIAtlasSprite)Make(GameLiterals.menuGoalDisplayPrefix + k).AddComponent(typeof(UIAtlasSprite))).spriteName = "Start";
            for (int w = 1; w <= 3; w++)
                for (int n = 1; n <= 5; n++)
                {
                    Make(GameLiterals.menuLevelMarkerPrefix + w + GameLiterals.levelNameJoin + n).transform.position = new Vector3(w, n, 7);
                }
            GameObject holder = Make("MenuProgressModelHolder");
            Hub().modelHolder = holder;
            Hub().pivotTargetD = new Vector3(20, 0, 0);
        }

        public static void Focus(float item, bool busy, bool recordsOpen)
        {
            ProgressProbeMenu hub = Hub();
            hub.focusedItem = item;
            hub.focusedItem1 = item == 1;
            hub.focusedItem2 = item == 2;
            hub.focusedItem3 = item == 3;
            hub.focusedPage = 1;
            hub.groupsAnimating = busy;
            hub.screenOpen6 = recordsOpen;
            hub.screenOpen5 = true;
            hub.positionTweenTime = 1;
            hub.rotationTweenTime = 1;
            hub.modelTarget = Vector3.zero;
            hub.pivotTarget = Vector3.zero;
        }

        public static void Page2() { Hub().ShowPageRecords2(); }

        public static void Labels() { Hub().ShowRecordLabels(); }

        // The hub's focus state, the goal sprites and whether a tween moves the holder.
        public static string Records()
        {
            ProgressProbeMenu hub = Hub();
            string text = "page " + hub.focusedPage + " times " + hub.positionTweenTime.ToString(System.Globalization.CultureInfo.InvariantCulture) + "/" +
                          hub.rotationTweenTime.ToString(System.Globalization.CultureInfo.InvariantCulture) + " target " + hub.modelTarget.x + "," +
                          hub.modelTarget.y + "," + hub.modelTarget.z + " pivot " + hub.pivotTarget.x + " busy " + hub.groupsAnimating + " open5 " + hub.screenOpen5 + " goals";
            for (int k = 1; k <= 3; k++)
                text += " " + ((UIAtlasSprite)GameObject.Find(GameLiterals.menuGoalDisplayPrefix + k).GetComponent(typeof(UIAtlasSprite))).spriteName;
            return text + " tween " + (hub.modelHolder.GetComponent(typeof(TweenEngine)) != null);
        }

        // Only the wait: the pass after it needs the scene's materials.
        public static void Textures()
        {
            IEnumerator routine = Hub().ShowUnlockedTexturesRoutine();
            Check.True(routine.MoveNext() && routine.Current is WaitForSeconds, "the routine waits first");
        }

        public static void TearDown()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            GameGlobals.selectedPage = 0;
        }
    }
}
