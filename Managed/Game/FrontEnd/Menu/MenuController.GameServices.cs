using System.Collections;
using VeltaEngine;

// The game services, the cloud progress and the reset alert (and the splash's removal).
public partial class MenuController
{
    // The native alert's button event: the progress reset or the cloud copy's removal.
    // The native alert's button event: the progress reset or the cloud copy's removal. Titles
    // compare exactly; a cancel button or another alert's buttons do nothing.
    public virtual void StartProgressRoutines(string buttonTitle)
    {
        if (string.Equals(buttonTitle, GameLiterals.resetTitleA, System.StringComparison.Ordinal) ||
            string.Equals(buttonTitle, GameLiterals.resetTitleB, System.StringComparison.Ordinal))
            StartCoroutine(ResetProgressRoutine());
        else if (string.Equals(buttonTitle, GameLiterals.clearCloudTitle, System.StringComparison.Ordinal))
            ClearCloudProgress();
    }

    // Only the cloud's copy goes; the preference store stays as it is.
    public virtual void ClearCloudProgress()
    {
        if (!CloudKeyValueStore.IsAvailable())
            return;
        print(GameLiterals.clearCloudLog);
        for (int w = 1; w <= 3; w++)
            for (int n = 1; n <= 4; n++)
                foreach (string suffix in kRecordSuffixes)
                    CloudKeyValueStore.RemoveObjectForKey(LevelName(w, n) + suffix);
        CloudKeyValueStore.RemoveObjectForKey(GameLiterals.upgradeKey);
        CloudKeyValueStore.RemoveObjectForKey(GameLiterals.itemCounterKey);
        CloudKeyValueStore.RemoveObjectForKey(GameLiterals.skinCounterKey);
        CloudKeyValueStore.RemoveObjectForKey(GameLiterals.modelCounterKey);
        foreach (string key in GameLiterals.modelUnlockKeys)
            CloudKeyValueStore.RemoveObjectForKey(key);
    }

    // Both ways over the 80 mirrored keys (levels 1 to 4 of each world, the upgrade level, the
    // three counters and the four model unlocks); counters that come down unlock what they
    // stand for. The sign-in follows also without the cloud.
    public virtual void SyncProgressWithCloud()
    {
        if (CloudKeyValueStore.IsAvailable())
        {
            for (int w = 1; w <= 3; w++)
                for (int n = 1; n <= 4; n++)
                    foreach (string suffix in kRecordSuffixes)
                    {
                        string key = LevelName(w, n) + suffix;
                        if (suffix == GameLiterals.recordTimeSuffix)
                            MergeBestTime(key);
                        else
                            MergeLarger(key);
                    }

            if (MergeLarger(GameLiterals.upgradeKey))
            {
                float upgrade = PlayerPrefs.GetFloat(GameLiterals.upgradeKey);
                GameGlobals.thrustFactor = 1 + upgrade * 0.065f;
                GameGlobals.extraForceFactor = 1 + upgrade * 0.065f;
            }

            if (MergeLarger(GameLiterals.itemCounterKey))
                for (int n = 1; n <= 10; n++)
                    if (PlayerPrefs.GetFloat(GameLiterals.itemCounterKey) >= n)
                        UnlockItem(n);

            // Skins 5 to 14 only, whatever the counter.
            if (MergeLarger(GameLiterals.skinCounterKey))
            {
                float skins = PlayerPrefs.GetFloat(GameLiterals.skinCounterKey);
                for (int k = 1; k < skins + 1 && k <= 10; k++)
                    PlayerPrefs.SetFloat(SkinLockKey(k + 4), 2);
            }

            // Model 8 only at exactly 4.
            if (MergeLarger(GameLiterals.modelCounterKey))
            {
                float models = PlayerPrefs.GetFloat(GameLiterals.modelCounterKey);
                if (models >= 1)
                {
                    UnlockModel(0);
                    if (models >= 2)
                    {
                        UnlockModel(1);
                        if (models >= 3)
                        {
                            UnlockModel(2);
                            if (models == 4)
                                UnlockModel(3);
                        }
                    }
                }
            }

            for (int m = 0; m < 4; m++)
            {
                string key = GameLiterals.modelUnlockKeys[m];
                double cloud = CloudValue(key);
                float local = PlayerPrefs.GetFloat(key);
                if (cloud == local)
                    continue;
                if (cloud < local)
                    CloudKeyValueStore.SetDouble(key, local);
                else
                    PlayerPrefs.SetFloat(key, (float)cloud);
                SetModelUnlockValue(m, PlayerPrefs.GetFloat(key));
            }
        }
        SignInGameServices();
    }

    public virtual void ReportAchievement(string achievementName)
    {
        GameServices.ReportAchievement(GameGlobals.servicesIdPrefix + achievementName, 100);
    }

    // Everything that qualifies is reported again on every call. Level achievements of levels 2
    // to 4 that are open count without the sign-in; scores and the rest need it.
    public virtual void ReportScores()
    {
        playerAuthenticated = GameServices.IsPlayerAuthenticated();
        for (int w = 1; w <= 3; w++)
            for (int n = 1; n <= 4; n++)
            {
                string level = LevelName(w, n);
                float state = PlayerPrefs.GetFloat(level + GameLiterals.recordStateSuffix);
                if ((n > 1 && state == 1) || (state == 2 && playerAuthenticated))
                    ReportAchievement(level + GameLiterals.levelAchievementSuffix);
                float time = PlayerPrefs.GetFloat(level + GameLiterals.recordTimeSuffix);
                if (time > 0 && playerAuthenticated)
                    GameServices.ReportScore((long)(double)time, GameGlobals.servicesIdPrefix + level + GameLiterals.timeBoardSuffix);
                float score = PlayerPrefs.GetFloat(level + GameLiterals.recordScoreSuffix);
                if (score > 0 && playerAuthenticated)
                    GameServices.ReportScore((long)(double)score, GameGlobals.servicesIdPrefix + level + GameLiterals.pointsBoardSuffix);
            }
        if (PlayerPrefs.GetFloat(GameLiterals.modelCounterKey) == 4 && playerAuthenticated)
            ReportAchievement(GameLiterals.allModelsAchievement);
        if (PlayerPrefs.GetFloat(GameLiterals.itemCounterKey) == 10 && playerAuthenticated)
            ReportAchievement(GameLiterals.allItemsAchievement);
        if (PlayerPrefs.GetFloat(GameLiterals.skinCounterKey) == 10 && playerAuthenticated)
            ReportAchievement(GameLiterals.allSkinsAchievement);
    }

    // The boot splash's objects go; the camera kept across loads waits, off, in front of the
    // others for the next start.
    public virtual IEnumerator RemoveSplashRoutine()
    {
        GameObject picture = GameObject.Find(GameLiterals.splashTextureObjectName);
        if (picture != null)
            Destroy(picture);
        GameObject splashCamera = GameObject.Find(GameLiterals.splashRootObjectName);
        if (splashCamera != null)
            Destroy(splashCamera);
        if (splashCameraObject != null)
            Destroy(splashCameraObject);
        persistentCamera.gameObject.active = false;
        persistentCamera.depth = 99;
        yield return new WaitForSeconds(0.5f);
        AnimateMenuGroups1();
    }

    // The all-time scope; the services' screen picks the board.
    public virtual void ShowLeaderboard()
    {
        if (GameServices.IsAvailable())
            GameServices.ShowLeaderboard(2);
    }

    public virtual void ShowAchievements()
    {
        if (GameServices.IsAvailable())
            GameServices.ShowAchievements();
    }

    // The local progress goes, the language stays; the cloud's copy comes back down at the end
    // (a reset starts from nothing only after the cloud has been cleared). Without the notice
    // object the reset goes on after one warning.
    public virtual IEnumerator ResetProgressRoutine()
    {
        GameGlobals.languageName = PlayerPrefs.GetString(GameLiterals.languageKey);
        PlayerPrefs.DeleteAll();
        KeepLanguage();
        PlayerPrefs.SetFloat(GameLiterals.upgradeKey, 1);
        float upgrade = PlayerPrefs.GetFloat(GameLiterals.upgradeKey);
        GameGlobals.thrustFactor = 1 + upgrade * 0.065f;
        GameGlobals.extraForceFactor = 1 + upgrade * 0.065f;
        GameObject notice = GameObject.Find(GameLiterals.resetNoticeObjectName);
        if (notice != null)
            notice.SendMessage(GameLiterals.resetNoticeMessage);
        else
            Debug.LogWarning(GameLiterals.resetNoticeMissing);
        yield return new WaitForSeconds(0.3f);
        KeepLanguage();
        GameGlobals.savedValue90 = 13;
        GameGlobals.savedValue91 = 12;
        GameGlobals.savedValue92 = 1;
        GameGlobals.savedValue93 = 5;
        GameGlobals.savedValue94 = 7;
        GameGlobals.savedValue95 = 8;
        GameGlobals.savedValue96 = 2;
        GameGlobals.savedValue97 = 14;
        SyncProgressWithCloud();
        RefreshMenuLabels();
        StartCoroutine(ApplySelectedModelRoutine());
        StartCoroutine(ApplySelectedSkinRoutine());
    }

    // The first language's texts for the first language, the second's for every other value.
    public virtual void ShowAlert()
    {
        bool first = GameGlobals.languageName == GameLiterals.defaultLanguageName;
        alertButtonTitles = (first ? GameLiterals.progressAlertButtonsA : GameLiterals.progressAlertButtonsB).Split(GameLiterals.alertSeparator[0]);
        NativeDialogs.ShowAlert(first ? GameLiterals.progressAlertTitleA : GameLiterals.progressAlertTitleB,
                                first ? GameLiterals.progressAlertMessageA : GameLiterals.progressAlertMessageB, alertButtonTitles);
    }

    // A cloud value that is no finite number or is negative counts as absent.
    static double CloudValue(string key)
    {
        double value = CloudKeyValueStore.DoubleForKey(key);
        if (double.IsNaN(value) || double.IsInfinity(value) || value < 0)
            return 0;
        return value;
    }

    // The larger value goes to the other side; true when the cloud's came down.
    static bool MergeLarger(string key)
    {
        double cloud = CloudValue(key);
        float local = PlayerPrefs.GetFloat(key);
        if (cloud < local)
            CloudKeyValueStore.SetDouble(key, local);
        else if (local < cloud)
        {
            PlayerPrefs.SetFloat(key, (float)cloud);
            return true;
        }
        return false;
    }

    // The lower real time wins; 0 is no time on either side, so it never replaces a real one.
    static void MergeBestTime(string key)
    {
        double cloud = CloudValue(key);
        float local = PlayerPrefs.GetFloat(key);
        if (cloud == local)
            return;
        if (cloud == 0 || (local != 0 && local < cloud))
            CloudKeyValueStore.SetDouble(key, local);
        else
            PlayerPrefs.SetFloat(key, (float)cloud);
    }

    // The n-th unlock of the item order (1 to 10): its lock value and its key become 2.
    static void UnlockItem(int n)
    {
        switch (n)
        {
            case 1: GameGlobals.savedValue101 = 2; break;
            case 2: GameGlobals.savedValue98 = 2; break;
            case 3: GameGlobals.savedValue106 = 2; break;
            case 4: GameGlobals.savedValue100 = 2; break;
            case 5: GameGlobals.savedValue103 = 2; break;
            case 6: GameGlobals.savedValue105 = 2; break;
            case 7: GameGlobals.savedValue102 = 2; break;
            case 8: GameGlobals.savedValue107 = 2; break;
            case 9: GameGlobals.savedValue104 = 2; break;
            default: GameGlobals.savedValue99 = 2; break;
        }
        PlayerPrefs.SetFloat(GameLiterals.itemLockKeys[n - 1], 2);
    }

    static void SetModelUnlockValue(int index, float value)
    {
        if (index == 0)
            GameGlobals.savedValue108 = value;
        else if (index == 1)
            GameGlobals.savedValue109 = value;
        else if (index == 2)
            GameGlobals.savedValue110 = value;
        else
            GameGlobals.savedValue111 = value;
    }

    // Model 5 + index unlocked, in the field and under its key.
    static void UnlockModel(int index)
    {
        SetModelUnlockValue(index, 2);
        PlayerPrefs.SetFloat(GameLiterals.modelUnlockKeys[index], 2);
    }

    static void KeepLanguage()
    {
        PlayerPrefs.SetString(GameLiterals.languageKey, GameGlobals.languageName);
        PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
    }
}
