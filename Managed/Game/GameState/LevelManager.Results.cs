using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

// The end of a run: the result screen, the records it saves and the cloud upload.
public partial class LevelManager
{
    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the better of the local and the cloud value wins, key by key. A time of 0 is no
    // record on either side: it is never written over a real time, and a real time replaces it.
    public virtual void UploadLevelRecordsToCloud()
    {
        if (!CloudKeyValueStore.IsAvailable())
            return;
        UploadHigher(SceneKey(GameLiterals.pointsRecordSuffix));
        UploadHigher(SceneKey(GameLiterals.completedPointsSuffix));
        string timeKey = SceneKey(GameLiterals.timeRecordSuffix);
        float cloudTime = CloudKeyValueStore.DoubleForKey(timeKey);
        float localTime = PlayerPrefs.GetFloat(timeKey);
        if (localTime > 0 && (cloudTime == 0 || localTime < cloudTime))
            CloudKeyValueStore.SetDouble(timeKey, localTime);
        UploadHigher(SceneKey(GameLiterals.completedTimedSuffix));
        if (GameGlobals.choiceFlagA)
            UploadHigher(SceneKey(GameLiterals.completedChoiceASuffix));
        UploadHigher(SceneKey(GameLiterals.unlockSuffix));
        UploadHigher(GameLiterals.unlockedLevelsCounterKey);
        UploadHigher(GameLiterals.pointsRunsCounterKey);
        UploadHigher(GameLiterals.timedRunsCounterKey);
        UploadHigher(GameLiterals.stageKey);
        foreach (string key in kStageRewardKeys)
            UploadHigher(key);
    }

    // Slot 3.
    public virtual void ReportAchievement(string identifier)
    {
        GameServices.ReportAchievement(GameGlobals.servicesIdPrefix + identifier, 100);
    }

    // Slot 4: the view object's projector decides the direction of the switch; the two further
    // view objects follow it, each only where it exists.
    public virtual void SwitchProjectorsAndCameras()
    {
        bool switchOff = viewProjector != null && viewProjector.enabled;
        SetViewEnabled(viewProjector, viewCamera, !switchOff);
        SetViewEnabled(GameObject.Find(GameLiterals.viewObjectNameB), !switchOff);
        SetViewEnabled(GameObject.Find(GameLiterals.viewObjectNameC), !switchOff);
        flag630 = !switchOff;
    }

    // Slot 5: the end of a run that ran out of time; only on the ground, before the launch, and
    // once per run (shared with the result routine).
    public virtual IEnumerator EndLevelRoutine()
    {
        if (!flag625 || flag637 || endSequenceStarted)
            yield break;
        endSequenceStarted = true;
        yield return new WaitForSeconds(0.5f);
        PlayResultClip(GameLiterals.endClip);
        GameGlobals.levelEndFlag = false;
        audioController.SelectTrackForState(SignalArgB.Event8);
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.runEndMessage);
        StopStageEffects();
        ViewsOn();
        ShowProfileLabels(GameGlobals.levelEndFlag);
        if (!GameGlobals.choiceFlagC)
            SetLevelLight(true);
    }

    // Slot 6: the end of a run that reached the finish: outcome, scores, records, unlocks.
    public virtual IEnumerator ResultRoutine()
    {
        if (!flag625 || flag637 || endSequenceStarted)
            yield break;
        endSequenceStarted = true;
        audioController.SelectTrackForState(SignalArgB.Silence);
        if (GameGlobals.choiceFlagA)
            SendToObject(GameLiterals.resetObjectName5, GameLiterals.runResultMessage);
        resultValueText = "";
        yield return new WaitForSeconds(0.5f);

        float points = TrickScorer.value1077;
        if (GameGlobals.choiceFlagC)
            PlayResultClip(GameLiterals.freeRunClip);
        else if (RunSucceeded(points))
        {
            PlayResultClip(GameGlobals.flag74 ? GameLiterals.winClipA : GameLiterals.winClipB);
            GameGlobals.levelEndFlag = true;
            audioController.SelectTrackForState(SignalArgB.Event7);
        }
        else
        {
            PlayResultClip(GameLiterals.endClip);
            GameGlobals.levelEndFlag = false;
            audioController.SelectTrackForState(SignalArgB.Event8);
        }

        string sceneName = Application.loadedLevelName;
        // The demo teaches: its run earns nothing and is no level of the records, so a new
        // player's first finishes of the levels keep every reward for the levels.
        if (IsDemoScene(sceneName))
        {
            EndResult();
            yield break;
        }
        float elapsed = timeLimitB - value597;
        string timeKey = SceneKey(GameLiterals.timeRecordSuffix);
        string pointsKey = SceneKey(GameLiterals.pointsRecordSuffix);
        float timeRecord = PlayerPrefs.GetFloat(timeKey);
        float pointsRecord = PlayerPrefs.GetFloat(pointsKey);
        bool timeBetter = elapsed < timeRecord || timeRecord == 0;
        bool reportedTime = false;
        if (GameGlobals.choiceFlagB && GameServices.IsPlayerAuthenticated() && timeBetter)
        {
            GameServices.ReportScore((long)elapsed, GameGlobals.servicesIdPrefix + sceneName + GameLiterals.timeBoardSuffix);
            reportedTime = true;
        }
        if (!reportedTime && GameGlobals.choiceFlagD && pointsRecord < points)
            GameServices.ReportScore((long)points, GameGlobals.servicesIdPrefix + sceneName + GameLiterals.pointsBoardSuffix);

        string[] texts = ResultTexts();
        if (GameGlobals.levelEndFlag)
        {
            if (GameGlobals.choiceFlagB)
            {
                string doneKey = SceneKey(GameLiterals.completedTimedSuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    float counter = PlayerPrefs.GetFloat(GameLiterals.timedRunsCounterKey);
                    if (counter < 10)
                    {
                        resultValueText = texts[kFirstSuccessText];
                        counter += 1;
                        PlayerPrefs.SetFloat(GameLiterals.timedRunsCounterKey, counter);
                        PlayerPrefs.SetFloat(GameLiterals.timedRewardKeyPrefix + (4 + counter).ToString(CultureInfo.InvariantCulture) +
                                             GameLiterals.timedRewardKeySuffix, 2);
                    }
                    if (counter == 10)
                        ReportAchievement(GameLiterals.timedRunsAchievement);
                    PlayerPrefs.SetFloat(doneKey, 2);
                    PlayerPrefs.SetFloat(timeKey, elapsed);
                }
                else if (timeBetter)
                {
                    resultValueText = texts[kNewRecordText] + TimeText(elapsed) + texts[kNewRecordEndText];
                    PlayerPrefs.SetFloat(timeKey, elapsed);
                }
            }
            if (GameGlobals.choiceFlagD)
            {
                string doneKey = SceneKey(GameLiterals.completedPointsSuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    float counter = PlayerPrefs.GetFloat(GameLiterals.pointsRunsCounterKey);
                    if (counter < 10)
                    {
                        resultValueText = texts[kFirstSuccessText];
                        counter += 1;
                        PlayerPrefs.SetFloat(GameLiterals.pointsRunsCounterKey, counter);
                    }
                    if (counter == 10)
                        ReportAchievement(GameLiterals.pointsRunsAchievement);
                    PlayerPrefs.SetFloat(doneKey, 2);
                    PlayerPrefs.SetFloat(pointsKey, points);
                }
                else if (pointsRecord < points || pointsRecord == 0)
                {
                    resultValueText = texts[kNewPointsRecordText] + BuildText(points) + texts[kNewPointsRecordEndText];
                    PlayerPrefs.SetFloat(pointsKey, points);
                }
            }
            if (GameGlobals.choiceFlagA)
            {
                string doneKey = SceneKey(GameLiterals.completedChoiceASuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    resultValueText = texts[kFirstSuccessText];
                    PlayerPrefs.SetFloat(doneKey, 2);
                }
            }

            string levelName = GameGlobals.choiceFlagA ? LevelNameOf(sceneName) : sceneName;
            PlayerPrefs.SetFloat(levelName + GameLiterals.unlockSuffix, 2);
            if (!string.IsNullOrEmpty(levelKeyPrefix))
            {
                string nextKey = levelKeyPrefix + GameLiterals.unlockSuffix;
                float next = PlayerPrefs.GetFloat(nextKey);
                if (next != 1 && next != 2)
                {
                    PlayerPrefs.SetFloat(nextKey, 1);
                    resultValueText += texts[kUnlockText];
                    float unlocked = PlayerPrefs.GetFloat(GameLiterals.unlockedLevelsCounterKey);
                    if (unlocked < 10)
                        PlayerPrefs.SetFloat(GameLiterals.unlockedLevelsCounterKey, unlocked + 1);
                }
            }
            UnlockStage(texts);
        }
        else
        {
            if (GameGlobals.choiceFlagB && timeBetter)
                PlayerPrefs.SetFloat(timeKey, elapsed);
            if (GameGlobals.choiceFlagD && pointsRecord < points)
                PlayerPrefs.SetFloat(pointsKey, points);
        }
        EndResult();
    }

    public static bool IsDemoScene(string sceneName)
    {
        return sceneName == GameLiterals.demoSceneName1 || sceneName == GameLiterals.demoSceneName2;
    }

    // The result's end: the result panel filled, the tracking object told, the run's effects off.
    void EndResult()
    {
        ShowProfileLabels(GameGlobals.levelEndFlag);
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.runEndMessage);
        StopStageEffects();
        value603 = 1;
        comboPoints = 0;
        ShowMultiplier();
        ViewsOn();
        if (!GameGlobals.choiceFlagC)
            SetLevelLight(true);
    }

    // Slot 7: a number grouped by thousands for the labels. Every group is shown and the groups
    // are joined by one fixed separator, whatever the device's culture: a culture-dependent split
    // loses groups from 10^9 on and, in a culture without grouping, fails on every refresh.
    public virtual string BuildText(float value)
    {
        string grouped = ((double)value).ToString("#,0", CultureInfo.InvariantCulture);
        textParts = grouped.Split(',');
        if (value < 1000)
            return value.ToString(CultureInfo.InvariantCulture);
        if (value >= 1000000)
            textJoined = textParts[0] + GameLiterals.numberGroupSeparator + textParts[1];
        return string.Join(GameLiterals.numberGroupSeparator, textParts);
    }

    static readonly string[] kStageRewardKeys = {
        GameLiterals.savedValue108Key, GameLiterals.savedValue109Key, GameLiterals.savedValue110Key, GameLiterals.savedValue111Key,
    };

    // The result messages' set: the second only for the other language.
    static string[] ResultTexts()
    {
        return GameGlobals.languageName == GameLiterals.alternativeLanguageName ? GameLiterals.levelTextsSecond : GameLiterals.levelTextsFirst;
    }

    bool RunSucceeded(float points)
    {
        if (GameGlobals.choiceFlagA)
            return !ObjectLinker.flag239;
        if (GameGlobals.choiceFlagB)
            return true;
        if (GameGlobals.choiceFlagD)
            return points >= targetPoints;
        return false;
    }

    // The first stage, in order, whose three levels are all completed and that is above the
    // stage reached.
    void UnlockStage(string[] texts)
    {
        float reached = PlayerPrefs.GetFloat(GameLiterals.stageKey);
        for (int stage = 1; stage <= 4; stage++)
        {
            bool complete = true;
            for (int i = 0; i < 3; i++)
                complete &= PlayerPrefs.GetFloat(GameLiterals.stageLevelKeys[(stage - 1) * 3 + i]) == 2;
            if (!complete || reached >= stage)
                continue;
            PlayerPrefs.SetFloat(GameLiterals.stageKey, stage);
            if (stage == 1)
                GameGlobals.savedValue108 = 2;
            else if (stage == 2)
                GameGlobals.savedValue109 = 2;
            else if (stage == 3)
                GameGlobals.savedValue110 = 2;
            else
                GameGlobals.savedValue111 = 2;
            PlayerPrefs.SetFloat(kStageRewardKeys[stage - 1], 2);
            resultValueText += texts[kStageText1 + stage - 1];
            if (stage == 4)
                ReportAchievement(GameLiterals.lastStageAchievement);
            return;
        }
    }

    static void UploadHigher(string key)
    {
        float cloud = CloudKeyValueStore.DoubleForKey(key);
        float local = PlayerPrefs.GetFloat(key);
        if (cloud < local)
            CloudKeyValueStore.SetDouble(key, local);
    }

    void PlayResultClip(string clip)
    {
        characterAnimator.PlayStateClip7(clip, (WrapMode)2, 0.2f);
        GameGlobals.levelResultValue = clip;
    }
}
