using System.Collections;
using VeltaEngine;

// The menu scene's hub, between the boot splash and the levels. It finds the scene's panels,
// groups, cameras and model holders by name at start and lays them out for the device, shows the
// selected model and skin and turns the model under the player's finger, keeps the settings and
// the saved items, and talks to the native dialogs and the game services. Its buttons and the
// tween completions reach the other operations by name.
//
// The virtual operations are in the order of their slots; the ones whose bodies are empty here
// (screens, choice and start, records, cloud progress, services screens) are filled where their
// own work is built. Scene objects are used without a check (except the boot splash's camera
// object): a missing one raises the script runtime's null-reference error at its first use,
// which the engine logs before it goes on with the next callback.
public class MenuController : MonoBehaviour
{
    public UITextureAtlas interfaceAtlas;
    public AudioController audioController;
    public GameObject menuCameraObject;
    public GameObject viewPivot;
    public GameObject modelHolder;
    public GameObject panelLeftA;
    public GameObject panelLeftB;
    public GameObject panelRightA;
    public GameObject panelBottomA;
    public GameObject panelRightB;
    public GameObject panelLeftC;
    public GameObject panelTopA;
    public GameObject hiddenGroup1;
    public GameObject hiddenGroup2;
    public GameObject hiddenGroup3;
    public GameObject hiddenGroup4;
    public GameObject hiddenGroup5;
    public GameObject panelBottomB;
    public GameObject hiddenGroup6;
    public GameObject hiddenGroup7;
    public Camera persistentCamera;
    public Camera menuCamera;
    public GameObject splashCameraObject;
    public Transform lookTarget;
    public string[] alertButtonTitles;
    public Vector3 modelStartPosition;
    public Vector3 pivotStartAngles;
    public Vector3 modelPositionA;
    public Vector3 pivotTargetA;
    public Vector3 modelPositionB;
    public Vector3 pivotTargetB;
    public Vector3 pivotPositionB;
    public Vector3 modelPositionC;
    public Vector3 pivotTargetC;
    public Vector3 modelPositionD;
    public Vector3 pivotTargetD;
    public Vector3 modelPositionE;
    public Vector3 pivotTargetE;
    public Vector3 modelPositionF;
    public Vector3 pivotTargetF;
    public bool groupsAnimating;
    public bool screenOpen1;
    public bool screenOpen2;
    public bool screenOpen3;
    public bool screenOpen4;
    public bool screenOpen5;
    public bool screenOpen6;
    public bool screenOpen7;
    public bool screenOpen8;
    public bool screenOpen9;
    public bool focusedItem1;
    public bool focusedItem2;
    public bool focusedItem3;
    public bool skinSwitching;
    public bool modelSwitching;
    public bool dragging;
    public bool touchReleased;
    public bool touchBeganInArea;
    public bool modelLocked;
    public bool skinLocked;
    public float positionTweenTime;
    public float rotationTweenTime;
    public Vector3 modelTarget;
    public Vector3 pivotTarget;
    public float touchCountValue;
    public float dragMagnitudeX;
    public float dragMagnitudeY;
    public float heightTarget;
    public float spinSpeed;
    public float activeFingerId;
    public Vector2 dragStartPosition;
    public Vector2 dragCurrentPosition;
    public Vector2 touchPosition;
    public Vector2 dragAmount;
    public Vector2 dragDeadZone;
    public Rect touchArea;
    public float offscreenRightX;
    public float offscreenLeftX;
    public float offscreenTopY;
    public float offscreenBottomY;
    public float modelSlideOut;
    public float modelSlideIn;
    public float skinSlideOut;
    public float skinSlideIn;
    public float modelCount;
    public float skinCount;
    public float fourFingerHoldStart;
    public float twoFingerHoldStart;
    public float focusedItem;
    public float focusedPage;
    public bool playerAuthenticated;
    public bool cloudSyncPending;

    // The sprite objects of the language buttons are made pixel-perfect in this order.
    static readonly int[] kPixelPerfectOrder = { 1, 2, 3, 6, 5, 4 };

    const int kLargeScreenWidth = 2048;

    public MenuController()
    {
        activeFingerId = -2;
        dragDeadZone = new Vector2(0.1f, 0.1f);
        modelCount = GameLiterals.modelCount;
        skinCount = GameLiterals.skinCount;
    }

    void Awake() { SetupFrameRateAndScreen(); }

    void OnEnable() { SubscribeDialogEvent(); }

    void OnDisable() { UnsubscribeDialogEvent(); }

    void Start() { LayoutMenuForDevice(); }

    void Update() { HandleMenuTouch(); }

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

    public virtual void RefreshMenuLabels()
    {
        if (GameGlobals.soundSetting == 1)
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOnSprite;
        else if (GameGlobals.soundSetting == 2)
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOffSprite;

        if (GameGlobals.musicSetting == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
        }
        else if (GameGlobals.musicSetting == 3 && GameGlobals.musicSourceSetting == 1)
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOffSprite;
        }

        GameGlobals.languageName = PlayerPrefs.GetString(GameLiterals.languageKey);
        PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            ReskinForLanguage(GameLiterals.languageSpriteA, GameLiterals.flagSpriteA);
        else if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
        else
        {
            GameGlobals.languageName = GameLiterals.alternativeLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
            PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
            PlayerPrefs.SetString(GameLiterals.languageKey, GameGlobals.languageName);
        }
        MakeLanguageButtonsPixelPerfect();
    }

    public virtual void ToggleLanguage()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
        {
            GameGlobals.languageName = GameLiterals.alternativeLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteB, GameLiterals.flagSpriteB);
        }
        else if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
        {
            GameGlobals.languageName = GameLiterals.defaultLanguageName;
            ReskinForLanguage(GameLiterals.languageSpriteA, GameLiterals.flagSpriteA);
        }
        PlayerPrefs.SetString(GameLiterals.languageMirrorKey, GameGlobals.languageName);
        PlayerPrefs.SetString(GameLiterals.languageKey, GameGlobals.languageName);
        MakeLanguageButtonsPixelPerfect();
    }

    public virtual void ToggleSoundSetting()
    {
        if (GameGlobals.soundSetting == 1)
        {
            GameGlobals.soundSetting = 2;
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOffSprite;
        }
        else if (GameGlobals.soundSetting == 2)
        {
            GameGlobals.soundSetting = 1;
            ToggleSprite(GameLiterals.menuSoundToggleName).spriteName = GameLiterals.toggleOnSprite;
        }
        PlayerPrefs.SetFloat(GameLiterals.soundKey, GameGlobals.soundSetting);
    }

    // Switching on always means the game's own music, never the device library.
    public virtual void ToggleMusic()
    {
        if (GameGlobals.musicSetting == 1 || GameGlobals.musicSetting == 3)
        {
            GameGlobals.musicSetting = 2;
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOffSprite;
            MusicPlayer.Stop();
            GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.musicCommandMessage, SignalArgA.Stop);
        }
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSetting = 1;
            GameGlobals.musicSourceSetting = 2;
            ToggleSprite(GameLiterals.menuMusicToggleName).spriteName = GameLiterals.toggleOnSprite;
            MusicPlayer.Stop();
            GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.musicCommandMessage, SignalArgA.Play);
        }
        PlayerPrefs.SetFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }

    public virtual void OpenLink3() { Application.OpenURL(GameLiterals.linkAddress3); }

    public virtual void OpenLink2() { Application.OpenURL(GameLiterals.linkAddress2); }

    public virtual void OpenLink1() { Application.OpenURL(GameLiterals.linkAddress1); }

    // Pages 2 to 4 of each world; pages 1 and 5 keep the scene's textures. A texture already
    // right is not loaded again.
    public virtual IEnumerator ShowUnlockedTexturesRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        for (int w = 1; w <= 3; w++)
            for (int n = 2; n <= 4; n++)
            {
                Material material = GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n).renderer.materials[0];
                string name = material.mainTexture != null ? material.mainTexture.name : null;
                if (LevelOpen(w, n))
                {
                    if (name != GameLiterals.menuOpenTextureNamePrefix + n + GameLiterals.menuTextureSuffix)
                        material.mainTexture = Resources.Load(GameLiterals.menuOpenTexturePathPrefix + n + GameLiterals.menuTextureSuffix) as Texture;
                }
                else if (name != GameLiterals.menuLockedTextureName)
                    material.mainTexture = Resources.Load(GameLiterals.menuLockedTexturePath) as Texture;
            }
    }

    // A slot keeps the number it is given; only a real item number (not 0) is stored.
    public virtual void SaveItemValue8(float item)
    {
        GameGlobals.savedValue97 = item;
        SaveSlot(GameLiterals.savedValue97Key, item);
    }

    public virtual void SaveItemValue7(float item)
    {
        GameGlobals.savedValue96 = item;
        SaveSlot(GameLiterals.savedValue96Key, item);
    }

    public virtual void SaveItemValue6(float item)
    {
        GameGlobals.savedValue95 = item;
        SaveSlot(GameLiterals.savedValue95Key, item);
    }

    public virtual void SaveItemValue5(float item)
    {
        GameGlobals.savedValue94 = item;
        SaveSlot(GameLiterals.savedValue94Key, item);
    }

    public virtual void SaveItemValue4(float item)
    {
        GameGlobals.savedValue93 = item;
        SaveSlot(GameLiterals.savedValue93Key, item);
    }

    public virtual void SaveItemValue3(float item)
    {
        GameGlobals.savedValue92 = item;
        SaveSlot(GameLiterals.savedValue92Key, item);
    }

    public virtual void SaveItemValue2(float item)
    {
        GameGlobals.savedValue91 = item;
        SaveSlot(GameLiterals.savedValue91Key, item);
    }

    public virtual void SaveItemValue1(float item)
    {
        GameGlobals.savedValue90 = item;
        SaveSlot(GameLiterals.savedValue90Key, item);
    }

    // The item screen, built anew at every opening: its objects under the item table, the
    // equipped items in their slots, the buttons unlocked by the item counter (for good) and
    // shown locked or usable. A slot whose item has no object is left out with a warning, so
    // that the other slots, the unlocks and the lock display still happen.
    public virtual void BuildMenuScreens()
    {
        Transform container = GameObject.Find(GameLiterals.menuItemTableName).transform;
        foreach (string part in GameLiterals.menuItemPartNames)
            GameObject.Find(part).transform.parent = container;
        for (int j = 1; j <= 10; j++)
            GameObject.Find(GameLiterals.menuItemButtonPrefix + j).transform.parent = container;
        // The moved widgets join their panel's watch of the container, or they would stay drawn
        // where they were when the screen's group slides away.
        container.BroadcastMessage(GameLiterals.dragParentCheckMessage, SendMessageOptions.DontRequireReceiver);

        float[] slots = {
            GameGlobals.savedValue90, GameGlobals.savedValue91, GameGlobals.savedValue92, GameGlobals.savedValue93,
            GameGlobals.savedValue94, GameGlobals.savedValue95, GameGlobals.savedValue96, GameGlobals.savedValue97,
        };
        for (int i = 1; i <= 8; i++)
        {
            string item = NumberText(slots[i - 1]) + GameLiterals.menuGearSuffix;
            GameObject gear = GameObject.Find(GameLiterals.menuGearObjectPrefix + item);
            GameObject picture = GameObject.Find(GameLiterals.menuGearPicturePrefix + item);
            if (gear == null || picture == null)
            {
                Debug.LogWarning(GameLiterals.menuItemNoObjectStart + NumberText(slots[i - 1]) + GameLiterals.menuItemNoObjectEnd + i);
                continue;
            }
            UIAtlasSprite sprite = (UIAtlasSprite)picture.GetComponent(typeof(UIAtlasSprite));
            sprite.enabled = false;
            string slotName = GameLiterals.menuItemSlotPrefix + i;
            gear.transform.parent = GameObject.Find(slotName).transform;
            gear.SendMessage(GameLiterals.menuItemSlotMessage, slotName);
            sprite.enabled = true;
        }

        for (int n = 1; n <= 10; n++)
            if (ItemLockValue(kUnlockOrder[n - 1]) != 2 && PlayerPrefs.GetFloat(GameLiterals.itemCounterKey) >= n)
            {
                SetItemLockValue(kUnlockOrder[n - 1], 2);
                PlayerPrefs.SetFloat(GameLiterals.itemLockKeys[n - 1], 2);
            }

        for (int j = 1; j <= 10; j++)
        {
            UIAtlasSprite picture = (UIAtlasSprite)GameObject.Find(GameLiterals.menuItemButtonPicturePrefix + j).GetComponent(typeof(UIAtlasSprite));
            Collider touch = GameObject.Find(GameLiterals.menuItemButtonPrefix + j).collider;
            bool locked = ItemLockValue(j) == 1 && GameGlobals.selectedPage != 2;
            picture.spriteName = locked ? GameLiterals.menuItemLockedSprite : GameLiterals.menuItemButtonSpritePrefix + j;
            touch.enabled = !locked;
        }
    }

    public virtual IEnumerator ChooseAndStartRoutine9()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, false);
        GameGlobals.value22 = focusedItem;
        GameGlobals.nextSceneName = FocusedLevelName();
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine8()
    {
        yield return StartLeaving();
        SetChoices(false, false, false, true, false);
        GameGlobals.value22 = focusedItem;
        GameGlobals.nextSceneName = FocusedLevelName();
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine7()
    {
        yield return StartLeaving();
        SetChoices(false, true, false, false, false);
        GameGlobals.value22 = focusedItem;
        GameGlobals.nextSceneName = FocusedLevelName();
        LoadScene(GameLiterals.loadingSceneName);
    }

    // The race: four other bodies with four different models, none of them the player's.
    public virtual IEnumerator ChooseAndStartRoutine6()
    {
        yield return StartLeaving();
        SetChoices(true, false, false, false, false);
        GameGlobals.value22 = focusedItem;
        float player = GameGlobals.selectedModelIndex;
        do
            GameGlobals.randomChoice1 = Random.Range(1, 8);
        while (GameGlobals.randomChoice1 == player);
        do
            GameGlobals.randomChoice2 = Random.Range(1, 8);
        while (GameGlobals.randomChoice2 == player || GameGlobals.randomChoice2 == GameGlobals.randomChoice1);
        do
            GameGlobals.randomChoice3 = Random.Range(1, 8);
        while (GameGlobals.randomChoice3 == player || GameGlobals.randomChoice3 == GameGlobals.randomChoice1 ||
               GameGlobals.randomChoice3 == GameGlobals.randomChoice2);
        do
            GameGlobals.randomChoice4 = Random.Range(1, 8);
        while (GameGlobals.randomChoice4 == player || GameGlobals.randomChoice4 == GameGlobals.randomChoice1 ||
               GameGlobals.randomChoice4 == GameGlobals.randomChoice2 || GameGlobals.randomChoice4 == GameGlobals.randomChoice3);
        GameGlobals.nextSceneName = FocusedLevelName() + GameLiterals.levelNameSuffix;
        LoadScene(GameLiterals.loadingSceneName);
    }

    // The language scene's run; on the all-open page the forces stay as the page set them.
    public virtual IEnumerator ChooseAndStartRoutine5()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, false);
        GameGlobals.flag37 = true;
        if (GameGlobals.selectedPage != 2)
        {
            GameGlobals.thrustFactor = 1.5f;
            GameGlobals.extraForceFactor = 1.25f;
        }
        GameGlobals.nextSceneName = GameGlobals.languageName == GameLiterals.defaultLanguageName ? GameLiterals.languageSceneA
                                                                                                : GameLiterals.languageSceneB;
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine4()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, false);
        GameGlobals.value22 = 3;
        GameGlobals.nextSceneName = GameLiterals.startSceneName4;
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine3()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, false);
        GameGlobals.value22 = 2;
        GameGlobals.nextSceneName = GameLiterals.startSceneName3;
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine2()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, false);
        GameGlobals.value22 = 1;
        GameGlobals.nextSceneName = GameLiterals.startSceneName2;
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual IEnumerator ChooseAndStartRoutine1()
    {
        yield return StartLeaving();
        SetChoices(false, false, true, false, true);
        GameGlobals.value22 = 1;
        GameGlobals.nextSceneName = GameLiterals.startSceneName1;
        LoadScene(GameLiterals.loadingSceneName);
    }

    public virtual void ClearFlagB() { skinSwitching = false; }

    // A locked skin is shown but not saved: the stored choice stays the last open one.
    public virtual IEnumerator ApplySelectedSkinRoutine()
    {
        GameGlobals.selectedSkinName = GameLiterals.skinNamePrefix + NumberText(GameGlobals.selectedSkinIndex);
        float skin = GameGlobals.selectedSkinIndex;
        skinLocked = IsSkinLocked(skin);
        if (!skinLocked)
        {
            PlayerPrefs.SetString(GameLiterals.skinNameKey, GameGlobals.selectedSkinName);
            PlayerPrefs.SetFloat(GameLiterals.skinIndexKey, GameGlobals.selectedSkinIndex);
        }
        Destroy(GameObject.Find(GameLiterals.menuSkinInstanceName));
        yield return new WaitForSeconds(0.2f);
        SetGroupHeight(GameLiterals.menuSkinGroupName, skinSlideIn);
        GameObject copy = Instantiate(Resources.Load(GameGlobals.selectedSkinName)) as GameObject;
        StopEmission(GameLiterals.trailParticlesC);
        Mount(copy, GameLiterals.menuSkinInstanceName, GameLiterals.menuSkinAnchorName);
        bool plainSkin = skin == 1 || skin == 3 || skin == 6 || skin == 7 || skin == 11 || skin == 13;
        GameGlobals.flag73 = plainSkin;
        GameGlobals.flag20 = !plainSkin;
        GameGlobals.flag21 = !plainSkin;
        if (skinLocked)
        {
            for (int display = 1; display <= 6; display++)
                MarkLocked(GameLiterals.menuSkinLockDisplayPrefix + display, GameLiterals.menuSkinLockTextureName);
            if (!GameGlobals.flag73)
                MarkLocked(GameLiterals.menuSkinLockDisplayPrefix + 7, GameLiterals.menuSkinLockTextureName);
            if (!GameGlobals.flag73)
                MarkLocked(GameLiterals.menuSkinLockDisplayPrefix + 8, GameLiterals.menuSkinLockTextureName);
        }
        yield return new WaitForSeconds(0.2f);
        MoveMenuGroup17();
    }

    public virtual void ClearFlagA() { modelSwitching = false; }

    // A locked model is shown but not saved: the stored choice stays the last open one.
    public virtual IEnumerator ApplySelectedModelRoutine()
    {
        GameGlobals.selectedModelName = GameLiterals.modelNamePrefix + NumberText(GameGlobals.selectedModelIndex);
        float model = GameGlobals.selectedModelIndex;
        modelLocked = model >= 5 && model <= 8 && ModelUnlockValue(model) != 2 && GameGlobals.selectedPage != 2;
        if (!modelLocked)
        {
            PlayerPrefs.SetString(GameLiterals.modelNameKey, GameGlobals.selectedModelName);
            PlayerPrefs.SetFloat(GameLiterals.modelIndexKey, GameGlobals.selectedModelIndex);
        }
        Destroy(GameObject.Find(GameLiterals.menuModelInstanceName));
        yield return new WaitForSeconds(0.2f);
        SetGroupHeight(GameLiterals.menuModelGroupName, modelSlideIn);
        string prefab = GameGlobals.selectedModelName;
        if (GameGlobals.highDetailDevice)
            prefab += GameLiterals.reducedDetailSuffix;
        GameObject copy = Instantiate(Resources.Load(prefab)) as GameObject;
        StopEmission(GameLiterals.trailParticlesA);
        StopEmission(GameLiterals.trailParticlesB);
        Mount(copy, GameLiterals.menuModelInstanceName, GameLiterals.menuModelAnchorName);
        GameGlobals.flag74 = model == 2 || model == 4 || model == 6 || model == 8;
        if (modelLocked)
            MarkLocked(GameLiterals.menuModelLockDisplayName, GameLiterals.menuModelLockTextureName);
        yield return new WaitForSeconds(0.2f);
        MoveMenuGroup15();
    }

    public virtual void MoveMenuGroup17() { SlideCarousel(GameLiterals.menuSkinGroupName, 0, GameLiterals.menuCarouselInEase, GameLiterals.menuCarouselBackMessageB); }

    public virtual void MoveMenuGroup16() { SlideCarousel(GameLiterals.menuSkinGroupName, skinSlideOut, GameLiterals.menuCarouselOutEase, GameLiterals.menuCarouselOutMessageB); }

    public virtual void MoveMenuGroup15() { SlideCarousel(GameLiterals.menuModelGroupName, 0, GameLiterals.menuCarouselInEase, GameLiterals.menuCarouselBackMessageA); }

    public virtual void MoveMenuGroup14() { SlideCarousel(GameLiterals.menuModelGroupName, modelSlideOut, GameLiterals.menuCarouselOutEase, GameLiterals.menuCarouselOutMessageA); }

    // The steps save nothing; the apply routine does once the carousel is out of sight.
    public virtual void PreviousSkin()
    {
        if (skinSwitching)
            return;
        skinSwitching = true;
        skinSlideOut = -4;
        skinSlideIn = 4;
        if (1 < GameGlobals.selectedSkinIndex)
            GameGlobals.selectedSkinIndex -= 1;
        else
            GameGlobals.selectedSkinIndex = skinCount;
        MoveMenuGroup16();
    }

    public virtual void NextSkin()
    {
        if (skinSwitching)
            return;
        skinSwitching = true;
        skinSlideOut = 4;
        skinSlideIn = -4;
        if (GameGlobals.selectedSkinIndex < skinCount)
            GameGlobals.selectedSkinIndex += 1;
        else
            GameGlobals.selectedSkinIndex = 1;
        MoveMenuGroup16();
    }

    public virtual void PreviousModel()
    {
        if (modelSwitching)
            return;
        modelSwitching = true;
        modelSlideOut = -4;
        modelSlideIn = 4;
        if (1 < GameGlobals.selectedModelIndex)
            GameGlobals.selectedModelIndex -= 1;
        else
            GameGlobals.selectedModelIndex = modelCount;
        MoveMenuGroup14();
    }

    public virtual void NextModel()
    {
        if (modelSwitching)
            return;
        modelSwitching = true;
        modelSlideOut = 4;
        modelSlideIn = -4;
        if (GameGlobals.selectedModelIndex < modelCount)
            GameGlobals.selectedModelIndex += 1;
        else
            GameGlobals.selectedModelIndex = 1;
        MoveMenuGroup14();
    }

    public virtual void ShowPageRecords4() { ShowPageRecords(5); }

    public virtual void ShowPageRecords3() { ShowPageRecords(4); }

    public virtual void ShowPageRecords2() { ShowPageRecords(3); }

    public virtual void ShowPageRecords1() { ShowPageRecords(2); }

    // The records spot of the focused start item; with no item focused the targets stay.
    public virtual void FocusItems()
    {
        if (groupsAnimating)
            return;
        focusedPage = 1;
        if (focusedItem1)
            AimAt(GameLiterals.menuRecordAnchor1Name);
        else if (focusedItem2)
            AimAt(GameLiterals.menuRecordAnchor2Name);
        else if (focusedItem3)
            AimAt(GameLiterals.menuRecordAnchor3Name);
        ShowRecordLabels();
    }

    public virtual void FocusItem3() { FocusItem(3); }

    public virtual void FocusItem2() { FocusItem(2); }

    public virtual void FocusItem1() { FocusItem(1); }

    // The back button steps back one state; a locked model or skin on display keeps the player
    // on the screen until an open one is chosen.
    public virtual void NavigateBack()
    {
        if (groupsAnimating)
            return;
        if (modelLocked || skinLocked)
        {
            audioController.StartCoroutine(audioController.MusicLibraryRoutine(SignalArgA.Click4));
            return;
        }
        if (screenOpen5)
            AnimateMenuGroups4();
        else if (screenOpen6)
        {
            MoveMenuGroup13();
            if (focusedItem1)
                AimAt(GameLiterals.menuItemAnchor1Name);
            else if (focusedItem2)
                AimAt(GameLiterals.menuItemAnchor2Name);
            else if (focusedItem3)
                AimAt(GameLiterals.menuItemAnchor3Name);
            MoveMenuGroup1();
        }
        else if (screenOpen2)
        {
            // The item screen is left only with an item in every one of the eight slots.
            if (GameGlobals.savedValue90 != 0 && GameGlobals.savedValue91 != 0 && GameGlobals.savedValue92 != 0 &&
                GameGlobals.savedValue93 != 0 && GameGlobals.savedValue94 != 0 && GameGlobals.savedValue95 != 0 &&
                GameGlobals.savedValue96 != 0 && GameGlobals.savedValue97 != 0)
            {
                groupsAnimating = true;
                AnimateMenuGroups8();
            }
        }
        else
            AnimateMenuGroups1();
        audioController.StartCoroutine(audioController.MusicLibraryRoutine(SignalArgA.Click5));
    }

    // Leaves the busy flag as it is: the model screen's change runs again now that the item
    // screen's panel has cleared it.
    public virtual void AnimateGroups2Again() { AnimateMenuGroups2(); }

    public virtual void MoveMenuGroup13() { Slide(panelBottomB, new Vector3(0, offscreenBottomY, 0), 0.6f, GameLiterals.menuCarouselOutEase, null); }

    public virtual void MoveMenuGroup12() { Slide(panelBottomB, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null); }

    public virtual void MoveMenuGroup11() { Slide(panelLeftC, new Vector3(offscreenLeftX, 0, 0), 0.6f, GameLiterals.menuCarouselOutEase, null); }

    public virtual void MoveMenuGroup10() { Slide(panelLeftC, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null); }

    public virtual void MoveMenuGroup9() { Slide(panelRightB, new Vector3(offscreenRightX, 0, 0), 0.6f, GameLiterals.menuCarouselOutEase, null); }

    public virtual void MoveMenuGroup8() { Slide(panelRightB, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null); }

    public virtual void MoveMenuGroup7() { Slide(panelTopA, new Vector3(0, offscreenTopY, 0), 1.0f, GameLiterals.menuCarouselOutEase, null); }

    public virtual void MoveMenuGroup6() { Slide(panelTopA, Vector3.zero, 1.0f, GameLiterals.menuCarouselInEase, null); }

    // The bottom panel leaves upwards, so that its next entrance comes from above.
    public virtual void MoveMenuGroup5() { Slide(panelBottomA, new Vector3(0, offscreenTopY, 0), 0.6f, GameLiterals.menuCarouselOutEase, GameLiterals.menuArrivalMessage12); }

    public virtual void MoveMenuGroup4() { Slide(panelBottomA, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null); }

    public virtual void AnimateMenuGroups10()
    {
        Slide(panelLeftB, new Vector3(offscreenLeftX, 0, 0), 0.6f, GameLiterals.menuCarouselOutEase, null);
        Slide(panelRightA, new Vector3(offscreenRightX, 0, 0), 0.6f, GameLiterals.menuCarouselOutEase, null);
    }

    public virtual void AnimateMenuGroups9()
    {
        Slide(panelLeftB, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null);
        Slide(panelRightA, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null);
    }

    public virtual void MoveMenuGroup3() { Slide(panelLeftA, new Vector3(offscreenLeftX, 0, 0), 0.6f, GameLiterals.menuCarouselOutEase, null); }

    public virtual void MoveMenuGroup2() { Slide(panelLeftA, Vector3.zero, 0.6f, GameLiterals.menuCarouselInEase, null); }

    public virtual void SwitchGroupB()
    {
        screenOpen8 = true;
        groupsAnimating = false;
        MoveMenuGroup8();
        MoveMenuGroup6();
    }

    public virtual void SwitchGroupA()
    {
        screenOpen7 = true;
        groupsAnimating = false;
        MoveMenuGroup10();
        MoveMenuGroup6();
    }

    public virtual void HideGroupAndMove()
    {
        screenOpen6 = true;
        groupsAnimating = false;
        GameObject group = FocusedGroup();
        if (group != null)
            group.SetActiveRecursively(false);
        MoveMenuGroup12();
    }

    public virtual void HideGroup()
    {
        screenOpen5 = true;
        groupsAnimating = false;
        hiddenGroup1.SetActiveRecursively(false);
        GameObject group = FocusedGroup();
        if (group != null)
            group.SetActiveRecursively(true);
    }

    public virtual void CloseGroupAndHide()
    {
        screenOpen4 = true;
        groupsAnimating = false;
        MoveMenuGroup6();
        hiddenGroup1.SetActiveRecursively(true);
        hiddenGroup2.SetActiveRecursively(false);
        hiddenGroup3.SetActiveRecursively(false);
        hiddenGroup4.SetActiveRecursively(false);
    }

    public virtual void OpenPlainScreen()
    {
        screenOpen3 = true;
        groupsAnimating = false;
        MoveMenuGroup6();
    }

    // The item table arranges its children at its next update.
    public virtual void FindMenuWidget()
    {
        screenOpen2 = true;
        groupsAnimating = false;
        ((UITableLayout)GameObject.Find(GameLiterals.menuItemTableName).GetComponent(typeof(UITableLayout))).repositionNow = true;
    }

    public virtual void OpenModelScreen()
    {
        screenOpen1 = true;
        groupsAnimating = false;
        AnimateMenuGroups9();
        MoveMenuGroup6();
        EnableMainSprites(false);
    }

    // The cloud and the background pictures only on the first arrival of a visit.
    public virtual void OpenMainScreen()
    {
        screenOpen9 = true;
        groupsAnimating = false;
        MoveMenuGroup2();
        positionTweenTime = 1.0f;
        rotationTweenTime = 1.0f;
        hiddenGroup5.SetActiveRecursively(false);
        hiddenGroup7.SetActiveRecursively(false);
        hiddenGroup6.SetActiveRecursively(false);
        if (cloudSyncPending)
        {
            cloudSyncPending = false;
            SyncProgressWithCloud();
            SetScreenTextures();
        }
    }

    public virtual void ClearTwoFlags()
    {
        screenOpen2 = false;
        groupsAnimating = false;
    }

    // Only from NavigateBack, which has set the busy flag: the rig comes down with the times the
    // item screen left and the bottom panel leaves.
    public virtual void AnimateMenuGroups8()
    {
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage8, modelTarget.y, pivotPositionB, false);
        MoveMenuGroup5();
    }

    // The click plays before the busy test, so a refused request is heard all the same.
    public virtual void AnimateMenuGroups7()
    {
        if (skinLocked || modelLocked)
        {
            audioController.StartCoroutine(audioController.MusicLibraryRoutine(SignalArgA.Click4));
            return;
        }
        audioController.StartCoroutine(audioController.MusicLibraryRoutine(SignalArgA.Click3));
        positionTweenTime = 0.85f;
        rotationTweenTime = 0.85f;
        if (groupsAnimating || screenOpen2)
            return;
        groupsAnimating = true;
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage7, modelTarget.y + 6, pivotPositionB, false);
        BuildMenuScreens();
        AnimateMenuGroups10();
    }

    public virtual void AnimateMenuGroups6()
    {
        SetTimes();
        if (groupsAnimating)
            return;
        LeaveMainPanel();
        StartChange();
        modelTarget = modelPositionF;
        pivotTarget = pivotTargetF;
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage6, float.NaN, Vector3.zero, false);
    }

    public virtual void AnimateMenuGroups5()
    {
        SetTimes();
        if (groupsAnimating)
            return;
        LeaveMainPanel();
        StartChange();
        modelTarget = modelPositionE;
        pivotTarget = pivotTargetE;
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage5, float.NaN, Vector3.zero, false);
    }

    // The tween times are written even when the move is refused.
    public virtual void ShowRecordLabels()
    {
        positionTweenTime = 0.65f;
        rotationTweenTime = 0.65f;
        if (groupsAnimating || screenOpen6)
            return;
        string level = FocusedLevelName();
        string[] goals = { GameLiterals.recordGoal1Suffix, GameLiterals.recordGoal2Suffix, GameLiterals.recordGoal3Suffix };
        for (int k = 1; k <= 3; k++)
        {
            UIAtlasSprite display = (UIAtlasSprite)GameObject.Find(GameLiterals.menuGoalDisplayPrefix + k).GetComponent(typeof(UIAtlasSprite));
            display.spriteName = PlayerPrefs.GetFloat(level + goals[k - 1]) == 2 ? GameLiterals.toggleOnSprite : GameLiterals.toggleOffSprite;
        }
        groupsAnimating = true;
        screenOpen5 = false;
        TweenEngine.MoveTo(modelHolder, TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, modelTarget, GameLiterals.menuTweenTimeKey, positionTweenTime,
                                                              GameLiterals.menuTweenEaseKey, GameLiterals.menuStandardEase,
                                                              GameLiterals.menuTweenSpaceKey, GameLiterals.menuTweenSpaceName,
                                                              GameLiterals.menuTweenCompletionTargetKey, gameObject,
                                                              GameLiterals.menuTweenCompletionKey, GameLiterals.menuArrivalMessage10));
    }

    // The focus move: the holder alone, to the target the caller set. The times are written
    // even when the move is refused.
    public virtual void MoveMenuGroup1()
    {
        positionTweenTime = 0.65f;
        rotationTweenTime = 0.65f;
        if (groupsAnimating || screenOpen5)
            return;
        groupsAnimating = true;
        screenOpen6 = false;
        TweenEngine.MoveTo(modelHolder, TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, modelTarget, GameLiterals.menuTweenTimeKey, 0.65f,
                                                              GameLiterals.menuTweenEaseKey, GameLiterals.menuStandardEase,
                                                              GameLiterals.menuTweenSpaceKey, GameLiterals.menuTweenSpaceName,
                                                              GameLiterals.menuTweenCompletionKey, GameLiterals.menuArrivalMessage9,
                                                              GameLiterals.menuTweenCompletionTargetKey, gameObject));
    }

    // On the close-up of a start item only the holder moves back, with the standard ease.
    public virtual void AnimateMenuGroups4()
    {
        SetTimes();
        if (groupsAnimating)
            return;
        LeaveMainPanel();
        hiddenGroup6.SetActiveRecursively(true);
        StartCoroutine(ShowUnlockedTexturesRoutine());
        groupsAnimating = true;
        screenOpen1 = false;
        screenOpen2 = false;
        screenOpen3 = false;
        screenOpen4 = false;
        screenOpen6 = false;
        screenOpen7 = false;
        screenOpen8 = false;
        screenOpen9 = false;
        focusedItem1 = false;
        focusedItem2 = false;
        focusedItem3 = false;
        modelTarget = modelPositionD;
        pivotTarget = pivotTargetD;
        if (screenOpen5)
            LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage4, float.NaN, Vector3.zero, true);
        else
            LaunchRig(GameLiterals.menuFlyInEase, GameLiterals.menuArrivalMessage4, float.NaN, Vector3.zero, false);
        screenOpen5 = false;
    }

    public virtual void AnimateMenuGroups3()
    {
        SetTimes();
        if (groupsAnimating)
            return;
        LeaveMainPanel();
        hiddenGroup5.SetActiveRecursively(true);
        hiddenGroup7.SetActiveRecursively(true);
        StartChange();
        modelTarget = modelPositionC;
        pivotTarget = pivotTargetC;
        LaunchRig(GameLiterals.menuFlyInEase, GameLiterals.menuArrivalMessage3, float.NaN, Vector3.zero, false);
    }

    // The page mark: the page-2 sprite on the all-open page, else the stored upgrade level's.
    public virtual void AnimateMenuGroups2()
    {
        SetTimes();
        if (groupsAnimating)
            return;
        LeaveMainPanel();
        UIAtlasSprite mark = (UIAtlasSprite)GameObject.Find(GameLiterals.menuPageMarkName).GetComponent(typeof(UIAtlasSprite));
        if (GameGlobals.selectedPage == 2)
            mark.spriteName = GameLiterals.menuPageTwoSprite;
        else
            mark.spriteName = GameLiterals.upgradeSpritePrefix + NumberText(PlayerPrefs.GetFloat(GameLiterals.progressLevelKey));
        StartChange();
        modelTarget = modelPositionB;
        pivotTarget = pivotTargetB;
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage2, float.NaN, pivotPositionB, false);
    }

    // The main screen keeps the times it finds: the slow ones after the start-up, 1 s later.
    public virtual void AnimateMenuGroups1()
    {
        if (groupsAnimating)
            return;
        EnableMainSprites(true);
        // The first open screen that matches is left; the pose C screen leaves nothing behind.
        if (screenOpen1)
            AnimateMenuGroups10();
        else if (!screenOpen3)
        {
            if (screenOpen4)
                hiddenGroup1.SetActiveRecursively(false);
            else if (screenOpen7)
                MoveMenuGroup11();
            else if (screenOpen8)
                MoveMenuGroup9();
        }
        MoveMenuGroup7();
        StartChange();
        modelTarget = modelPositionA;
        pivotTarget = pivotTargetA;
        LaunchRig(GameLiterals.menuStandardEase, GameLiterals.menuArrivalMessage1, float.NaN, Vector3.zero, false);
    }

    // The four-finger hold: every page, model and skin open and the forces of the top upgrade.
    public virtual void StartMenuRoutines()
    {
        print(GameLiterals.menuAllOpenLogLine);
        GameGlobals.selectedPage = 2;
        audioController.StartCoroutine(audioController.MusicLibraryRoutine(SignalArgA.Click4));
        GameGlobals.extraForceFactor = 1.65f;
        GameGlobals.thrustFactor = 1.65f;
    }

    // On the model screen one finger turns and lifts the model; on the screen of the hidden
    // gestures, holds of four and of two or three fingers.
    public virtual void HandleMenuTouch()
    {
        if (screenOpen1 && !screenOpen2 && !groupsAnimating)
        {
            viewPivot.transform.LookAt(lookTarget.position);
            touchCountValue = Input.touchCount;
            if (touchCountValue == 0 && !touchReleased)
                SetTouchFlags();
            Touch[] touches = Input.touches;
            for (int i = 0; i < touches.Length; i++)
            {
                Touch touch = touches[i];
                touchPosition = touch.position;
                touchBeganInArea = false;
                if (touchArea.Contains(touchPosition))
                {
                    // A finger that begins inside the area takes over from any other.
                    if (touch.phase == TouchPhase.Began)
                    {
                        dragStartPosition = touchPosition;
                        dragCurrentPosition = touchPosition;
                        touchBeganInArea = true;
                        touchReleased = false;
                        dragging = true;
                        activeFingerId = touch.touchId;
                    }
                    if (activeFingerId == touch.touchId)
                    {
                        dragCurrentPosition = touchPosition;
                        if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                            SetTouchFlags();
                    }
                }
                else if (activeFingerId == touch.touchId && !touchReleased)
                    SetTouchFlags();
            }

            dragAmount = dragCurrentPosition - dragStartPosition;
            dragMagnitudeX = Mathf.Abs(dragAmount.x);
            dragMagnitudeY = Mathf.Abs(dragAmount.y);
            dragAmount.x = DeadZone(dragAmount.x, dragMagnitudeX, dragDeadZone.x);
            dragAmount.y = DeadZone(dragAmount.y, dragMagnitudeY, dragDeadZone.y);

            if (dragging)
                spinSpeed = dragAmount.x / (Screen.width / 480.0f);
            else if (spinSpeed > 2)
                spinSpeed -= 2;
            else if (spinSpeed < -2)
                spinSpeed += 2;
            else
                spinSpeed = 0;
            Vector3 angles = modelHolder.transform.eulerAngles;
            angles.y += spinSpeed * 0.025f;
            modelHolder.transform.eulerAngles = angles;

            if (dragging)
            {
                if (heightTarget > -2.5f && heightTarget < 2.5f)
                    heightTarget = dragAmount.y * 0.03f / (Screen.height / 360.0f);
            }
            else if (heightTarget > 0.03f)
                heightTarget -= 0.05f;
            else if (heightTarget < -0.03f)
                heightTarget += 0.05f;
            Vector3 position = modelHolder.transform.position;
            position.y = Mathf.Lerp(position.y, heightTarget, 2 * Time.deltaTime);
            modelHolder.transform.position = position;
            return;
        }

        if (!screenOpen7)
            return;
        int count = Input.touchCount;
        if (count >= 4 && !groupsAnimating)
        {
            if (fourFingerHoldStart == 0)
                fourFingerHoldStart = Time.time;
            if (fourFingerHoldStart + 5 < Time.time)
            {
                fourFingerHoldStart = 0;
                StartMenuRoutines();
            }
        }
        if ((count == 2 || count == 3) && !groupsAnimating)
        {
            if (twoFingerHoldStart == 0)
                twoFingerHoldStart = Time.time;
            if (twoFingerHoldStart + 5 < Time.time)
            {
                twoFingerHoldStart = 0;
                alertButtonTitles = GameLiterals.resetAlertButtons.Split(GameLiterals.alertSeparator[0]);
                NativeDialogs.ShowAlert(GameLiterals.resetAlertTitle, GameLiterals.resetAlertMessage, alertButtonTitles);
            }
        }
        // Lifting a finger restarts the four-finger wait only.
        Touch[] all = Input.touches;
        for (int i = 0; i < all.Length; i++)
            if (all[i].phase == TouchPhase.Ended || all[i].phase == TouchPhase.Canceled)
                fourFingerHoldStart = 0;
    }

    public virtual void SetTouchFlags()
    {
        dragging = false;
        touchReleased = true;
        activeFingerId = -3;
    }

    // Completes at the next frame.
    public virtual void LoadScene(string sceneName) { Application.LoadLevel(sceneName); }

    // The review is asked for whether or not the services are there.
    public virtual void SignInGameServices()
    {
        if (GameServices.IsAvailable())
        {
            GameServices.AuthenticateLocalPlayer();
            ReportScores();
        }
        AskForReview();
    }

    public virtual void AskForReview()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            NativeDialogs.AskForReview(6, 2.0, GameLiterals.reviewTitleA, GameLiterals.reviewMessageA, GameLiterals.storeAddress);
        else
            NativeDialogs.AskForReview(6, 2.0, GameLiterals.reviewTitleB, GameLiterals.reviewMessageB, GameLiterals.storeAddress);
    }

    // The menu comes in from the boot splash's camera on the first entry of a run (from the
    // camera kept across loads when the splash left none), and from that camera later; a return
    // from a level that asked for the level screen opens it, any other the main screen.
    public virtual IEnumerator RefreshAfterTransitionRoutine()
    {
        yield return new WaitForSeconds(0.3f);
        RefreshMenuLabels();
        yield return new WaitForSeconds(0.3f);
        ScreenTransitionController controller = ScreenTransitionController.instance;
        GameObject splashCamera = GameGlobals.flag122 ? null : GameObject.Find(GameLiterals.splashRootObjectName);
        Camera from = splashCamera != null ? splashCamera.camera : persistentCamera;
        yield return controller.StartCoroutine(controller.StartCaptureTransition(from, menuCamera, 0.5f));
        if (!GameGlobals.flag122)
        {
            GameGlobals.flag122 = true;
            StartCoroutine(RemoveSplashRoutine());
            yield break;
        }
        yield return new WaitForSeconds(0.5f);
        if (GameGlobals.flag79)
        {
            GameGlobals.flag79 = false;
            AnimateMenuGroups4();
        }
        else
            AnimateMenuGroups1();
    }

    public virtual void SpawnMenuModel()
    {
        string modelName = GameGlobals.selectedModelName;
        if (GameGlobals.highDetailDevice)
            modelName += GameLiterals.reducedDetailSuffix;
        GameObject model = (GameObject)Instantiate(Resources.Load(modelName));
        GameObject skin = (GameObject)Instantiate(Resources.Load(GameGlobals.selectedSkinName));
        skin.name = GameLiterals.menuSkinInstanceName;
        model.name = GameLiterals.menuModelInstanceName;
        StopEmission(GameLiterals.trailParticlesA);
        StopEmission(GameLiterals.trailParticlesB);
        StopEmission(GameLiterals.trailParticlesC);
        model.transform.parent = GameObject.Find(GameLiterals.menuModelAnchorName).transform;
        model.transform.localPosition = Vector3.zero;
        model.transform.localEulerAngles = Vector3.zero;
        skin.transform.parent = GameObject.Find(GameLiterals.menuSkinAnchorName).transform;
        skin.transform.localPosition = Vector3.zero;
        skin.transform.localEulerAngles = Vector3.zero;
        ShadowProjectorA.textureSize = 1024;
        StartCoroutine(RefreshAfterTransitionRoutine());
    }

    // Once per run of the application: later visits keep the background as the scene has it.
    public virtual void SetScreenTextures()
    {
        if (GameGlobals.flag123)
            return;
        GUITexture background = GameObject.Find(GameLiterals.menuBackgroundObjectName).guiTexture;
        if (Screen.width == kLargeScreenWidth)
        {
            background.texture = Resources.Load(GameLiterals.menuBackgroundLargeResource) as Texture;
            background.pixelInset = new Rect(-1024, -1024, 2048, 2048);
        }
        else
        {
            background.texture = Resources.Load(IsSpecialGeneration() ? GameLiterals.menuBackgroundFirstResource
                                                                      : GameLiterals.menuBackgroundSecondResource) as Texture;
            background.pixelInset = new Rect(-512, -512, 1024, 1024);
        }
        GameGlobals.flag123 = true;
    }

    // A handler made anew for this instance and method matches the one added before.
    public virtual void UnsubscribeDialogEvent() { NativeDialogEvents.RemoveHandlerD(new NativeDialogEvents.ButtonHandler(StartProgressRoutines)); }

    public virtual void SubscribeDialogEvent() { NativeDialogEvents.AddHandlerD(new NativeDialogEvents.ButtonHandler(StartProgressRoutines)); }

    // The camera kept across loads is the first visit's: every visit's scene brings a copy of it
    // under the same name, and keeping each would add one camera a visit for the rest of the run.
    // A later visit's copies go; the kept one stays whether it is active or not.
    static Camera s_KeptCamera;

    public virtual Camera KeepPersistentCamera()
    {
        if (s_KeptCamera == null)
        {
            s_KeptCamera = GameObject.Find(GameLiterals.persistentCameraObjectName).camera;
            DontDestroyOnLoad(s_KeptCamera);
            return s_KeptCamera;
        }
        foreach (Object found in FindObjectsOfType(typeof(Camera)))
        {
            Camera camera = (Camera)found;
            if (camera != s_KeptCamera && camera.gameObject.name == GameLiterals.persistentCameraObjectName)
                Destroy(camera.gameObject);
        }
        return s_KeptCamera;
    }

    public virtual void LayoutMenuForDevice()
    {
        if (GameGlobals.largeScreenDevice)
            QualitySettings.SetQualityLevel(6, true);
        else if (GameGlobals.highDetailDevice)
        {
            QualitySettings.SetQualityLevel(IsSpecialGeneration() ? 9 : 8, true);
            Transform small = GameObject.Find(GameLiterals.menuSmallDeviceObjectA).transform;
            Vector3 place = small.localPosition;
            place.y = -500;
            small.localPosition = place;
            small = GameObject.Find(GameLiterals.menuSmallDeviceObjectB).transform;
            place = small.localPosition;
            place.x = 0;
            small.localPosition = place;
        }
        else
            QualitySettings.SetQualityLevel(6, true);

        GameObject splashCamera = GameObject.Find(GameLiterals.splashRootObjectName);
        if (splashCamera != null)
            splashCameraObject = splashCamera;
        GameGlobals.flag37 = false;
        GameGlobals.flag41 = false;
        GameGlobals.flag40 = false;
        GameGlobals.flag43 = false;
        GameGlobals.flag44 = false;
        audioController = (AudioController)GameObject.Find(GameLiterals.audioObjectName).GetComponent(typeof(AudioController));
        persistentCamera = KeepPersistentCamera();
        menuCamera = GameObject.Find(GameLiterals.menuCameraObjectName).camera;

        if (GameGlobals.largeScreenDevice)
        {
            menuCamera.fieldOfView = 72;
            GameObject.Find(GameLiterals.menuSecondCameraObjectName).camera.fieldOfView = 72;
            GameObject.Find(GameLiterals.menuInterfaceCameraObjectName).camera.orthographicSize = 1.181f;
            ScaleGroup(GameLiterals.menuGroup1Name, 0.9f, true);
            ScaleGroup(GameLiterals.menuGroup2Name, 0.9f, true);
            ScaleGroup(GameLiterals.menuGroup3Name, 0.9f, false);
            ScaleGroup(GameLiterals.menuGroup4Name, 0.75f, false);
            ScaleGroup(GameLiterals.menuGroup5Name, 0.9f, false);
        }

        hiddenGroup1 = GameObject.Find(GameLiterals.menuHiddenGroup1Name);
        hiddenGroup2 = GameObject.Find(GameLiterals.menuHiddenGroup2Name);
        hiddenGroup3 = GameObject.Find(GameLiterals.menuHiddenGroup3Name);
        hiddenGroup4 = GameObject.Find(GameLiterals.menuHiddenGroup4Name);
        hiddenGroup1.SetActiveRecursively(false);
        hiddenGroup2.SetActiveRecursively(false);
        hiddenGroup3.SetActiveRecursively(false);
        hiddenGroup4.SetActiveRecursively(false);
        hiddenGroup5 = GameObject.Find(GameLiterals.menuHiddenGroup5Name);
        hiddenGroup5.SetActiveRecursively(false);
        hiddenGroup6 = GameObject.Find(GameLiterals.menuHiddenGroup6Name);
        hiddenGroup6.SetActiveRecursively(false);
        hiddenGroup7 = GameObject.Find(GameLiterals.menuHiddenGroup7Name);
        hiddenGroup7.SetActiveRecursively(false);

        modelHolder = GameObject.Find(GameLiterals.menuModelHolderName);
        modelHolder.transform.position = modelStartPosition;
        modelHolder.transform.localEulerAngles = Vector3.zero;
        menuCameraObject = GameObject.Find(GameLiterals.menuCameraObjectName);
        menuCameraObject.transform.localPosition = Vector3.zero;
        menuCameraObject.transform.localEulerAngles = Vector3.zero;
        viewPivot = GameObject.Find(GameLiterals.menuViewPivotName);
        viewPivot.transform.localPosition = Vector3.zero;
        viewPivot.transform.localEulerAngles = pivotStartAngles;
        lookTarget = GameObject.Find(GameLiterals.menuLookTargetName).transform;

        panelLeftA = ParkX(GameLiterals.menuPanelLeftAName, offscreenLeftX);
        panelLeftB = ParkX(GameLiterals.menuPanelLeftBName, offscreenLeftX);
        panelRightA = ParkX(GameLiterals.menuPanelRightAName, offscreenRightX);
        panelBottomA = ParkY(GameLiterals.menuPanelBottomAName, offscreenBottomY);
        panelRightB = ParkX(GameLiterals.menuPanelRightBName, offscreenRightX);
        panelLeftC = ParkX(GameLiterals.menuPanelLeftCName, offscreenLeftX);
        panelBottomB = ParkY(GameLiterals.menuPanelBottomBName, offscreenBottomY);
        panelTopA = ParkY(GameLiterals.menuPanelTopAName, offscreenTopY);

        modelLocked = false;
        skinLocked = false;
        if (string.IsNullOrEmpty(GameGlobals.selectedModelName))
        {
            GameGlobals.selectedModelName = PlayerPrefs.GetString(GameLiterals.modelNameKey);
            if (string.IsNullOrEmpty(GameGlobals.selectedModelName))
            {
                GameGlobals.selectedModelName = GameLiterals.defaultModelName;
                PlayerPrefs.SetString(GameLiterals.modelNameKey, GameGlobals.selectedModelName);
                GameGlobals.selectedModelIndex = 1;
                PlayerPrefs.SetFloat(GameLiterals.modelIndexKey, 1);
            }
        }
        if (string.IsNullOrEmpty(GameGlobals.selectedSkinName))
        {
            GameGlobals.selectedSkinName = PlayerPrefs.GetString(GameLiterals.skinNameKey);
            if (string.IsNullOrEmpty(GameGlobals.selectedSkinName))
            {
                GameGlobals.selectedSkinName = GameLiterals.defaultSkinName;
                PlayerPrefs.SetString(GameLiterals.skinNameKey, GameGlobals.selectedSkinName);
                GameGlobals.selectedSkinIndex = 1;
                PlayerPrefs.SetFloat(GameLiterals.skinIndexKey, 1);
            }
        }
        if (GameGlobals.selectedModelIndex == 0)
            GameGlobals.selectedModelIndex = 1;
        if (GameGlobals.selectedSkinIndex == 0)
            GameGlobals.selectedSkinIndex = 1;

        float model = GameGlobals.selectedModelIndex;
        GameGlobals.flag74 = model == 2 || model == 4 || model == 6 || model == 8;
        float skin = GameGlobals.selectedSkinIndex;
        bool plainSkin = skin == 1 || skin == 3 || skin == 6 || skin == 7 || skin == 11 || skin == 13;
        GameGlobals.flag73 = plainSkin;
        GameGlobals.flag20 = !plainSkin;
        GameGlobals.flag21 = !plainSkin;

        // The first arrival (from the boot splash, or back from a level) takes the main screen's
        // own times: the main buttons come in with it, and a longer flight kept the menu empty.
        positionTweenTime = 1.0f;
        rotationTweenTime = 1.0f;
        // Whole steps of the 960 x 640 layout: the remainders are dropped on purpose.
        int kx = Screen.width / 960;
        int ky = Screen.height / 640;
        touchArea = new Rect(20 * kx, 40 * ky, 920 * kx, 600 * ky);

        screenOpen9 = false;
        screenOpen1 = false;
        screenOpen2 = false;
        screenOpen7 = false;
        screenOpen8 = false;
        screenOpen3 = false;
        screenOpen4 = false;
        screenOpen5 = false;
        screenOpen6 = false;
        groupsAnimating = false;
        skinSwitching = false;
        modelSwitching = false;
        GameGlobals.flag37 = false;

        // The all-open page keeps the forces the four-finger hold gave.
        if (GameGlobals.selectedPage != 2)
        {
            GameGlobals.thrustFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.progressLevelKey) * 0.065f;
            GameGlobals.extraForceFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.progressLevelKey) * 0.065f;
        }
        Time.timeScale = 1;
        cloudSyncPending = true;
        SpawnMenuModel();
    }

    // The shadows, the frame rate, the off-screen distances and the atlas for the device.
    public virtual void SetupFrameRateAndScreen()
    {
        useGUILayout = false;
        if (GameGlobals.highDetailDevice)
        {
            ShadowProjectorA.shadowsEnabled = false;
            Application.targetFrameRate = 30;
        }
        else
        {
            ShadowProjectorA.shadowsEnabled = true;
            ShadowProjectorA.useAltMaterials = false;
            Application.targetFrameRate = 60;
        }
        offscreenRightX = Screen.width * 1.1f;
        offscreenLeftX = -Screen.width * 1.1f;
        offscreenTopY = Screen.height * 1.1f;
        offscreenBottomY = -Screen.height * 1.1f;

        if (IsSpecialGeneration())
        {
            interfaceAtlas.replacement = Resources.Load(GameLiterals.menuAtlasFirstResource, typeof(UITextureAtlas)) as UITextureAtlas;
            GameObject badge = GameObject.Find(GameLiterals.menuGenerationSpriteObjectName);
            ((UIAtlasSprite)badge.GetComponent(typeof(UIAtlasSprite))).enabled = false;
            Destroy(badge);
        }
        else
            interfaceAtlas.replacement = Resources.Load(GameLiterals.menuAtlasSecondResource, typeof(UITextureAtlas)) as UITextureAtlas;
    }

    static void StopEmission(string objectName)
    {
        ((ParticleSystem)GameObject.Find(objectName).GetComponent(typeof(ParticleSystem))).emissionRate = 0;
    }

    // The item buttons in the order the item counter unlocks them.
    static readonly int[] kUnlockOrder = { 4, 1, 9, 3, 6, 8, 5, 10, 7, 2 };

    // The lock value of item button 1 to 10.
    static float ItemLockValue(int button)
    {
        switch (button)
        {
            case 1: return GameGlobals.savedValue98;
            case 2: return GameGlobals.savedValue99;
            case 3: return GameGlobals.savedValue100;
            case 4: return GameGlobals.savedValue101;
            case 5: return GameGlobals.savedValue102;
            case 6: return GameGlobals.savedValue103;
            case 7: return GameGlobals.savedValue104;
            case 8: return GameGlobals.savedValue105;
            case 9: return GameGlobals.savedValue106;
            default: return GameGlobals.savedValue107;
        }
    }

    static void SetItemLockValue(int button, float value)
    {
        switch (button)
        {
            case 1: GameGlobals.savedValue98 = value; break;
            case 2: GameGlobals.savedValue99 = value; break;
            case 3: GameGlobals.savedValue100 = value; break;
            case 4: GameGlobals.savedValue101 = value; break;
            case 5: GameGlobals.savedValue102 = value; break;
            case 6: GameGlobals.savedValue103 = value; break;
            case 7: GameGlobals.savedValue104 = value; break;
            case 8: GameGlobals.savedValue105 = value; break;
            case 9: GameGlobals.savedValue106 = value; break;
            default: GameGlobals.savedValue107 = value; break;
        }
    }

    // Open (1) or completed (2), or every level in the all-open mode.
    static bool LevelOpen(int world, int level)
    {
        float state = PlayerPrefs.GetFloat(LevelName(world, level) + GameLiterals.recordStateSuffix);
        return state == 1 || state == 2 || GameGlobals.selectedPage == 2;
    }

    // Page 2 to 5 of the focused world: focused in any case, its records shown when it is open.
    void ShowPageRecords(int page)
    {
        if (groupsAnimating)
            return;
        focusedPage = page;
        bool[] focused = { focusedItem1, focusedItem2, focusedItem3 };
        for (int w = 1; w <= 3; w++)
            if (focused[w - 1] && LevelOpen(w, page))
            {
                modelTarget = GameObject.Find(GameLiterals.menuLevelMarkerPrefix + w + GameLiterals.levelNameJoin + page).transform.position;
                pivotTarget = pivotTargetD;
                ShowRecordLabels();
                return;
            }
    }

    // The record suffixes in the order the cloud merge and the clearing take them.
    static readonly string[] kRecordSuffixes = {
        GameLiterals.recordScoreSuffix, GameLiterals.recordGoal2Suffix, GameLiterals.recordTimeSuffix,
        GameLiterals.recordGoal1Suffix, GameLiterals.recordGoal3Suffix, GameLiterals.recordStateSuffix,
    };

    static string LevelName(int world, int level) { return GameLiterals.levelNamePrefix + world + GameLiterals.levelNameJoin + level; }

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

    // A whole float as text without a decimal point (3.0 gives "3").
    static string NumberText(float value) { return value.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    static float ModelUnlockValue(float model)
    {
        if (model == 5)
            return GameGlobals.savedValue108;
        if (model == 6)
            return GameGlobals.savedValue109;
        if (model == 7)
            return GameGlobals.savedValue110;
        return GameGlobals.savedValue111;
    }

    // The lock value of skin k (5 to 14) is stored under the skin's availability key.
    static string SkinLockKey(int skin) { return GameLiterals.skinAvailabilityPrefix + skin + GameLiterals.availabilitySuffix; }

    static void ReloadSkinLocks()
    {
        GameGlobals.savedValue112 = PlayerPrefs.GetFloat(SkinLockKey(5));
        GameGlobals.savedValue113 = PlayerPrefs.GetFloat(SkinLockKey(6));
        GameGlobals.savedValue114 = PlayerPrefs.GetFloat(SkinLockKey(7));
        GameGlobals.savedValue115 = PlayerPrefs.GetFloat(SkinLockKey(8));
        GameGlobals.savedValue116 = PlayerPrefs.GetFloat(SkinLockKey(9));
        GameGlobals.savedValue117 = PlayerPrefs.GetFloat(SkinLockKey(10));
        GameGlobals.savedValue118 = PlayerPrefs.GetFloat(SkinLockKey(11));
        GameGlobals.savedValue119 = PlayerPrefs.GetFloat(SkinLockKey(12));
        GameGlobals.savedValue120 = PlayerPrefs.GetFloat(SkinLockKey(13));
        GameGlobals.savedValue121 = PlayerPrefs.GetFloat(SkinLockKey(14));
    }

    // The skin choice's lock test, on the lock values reloaded from the store (a level's reward
    // writes them there).
    public static bool IsSkinLocked(float skin)
    {
        ReloadSkinLocks();
        return skin >= 5 && skin <= 14 && SkinLockValue((int)skin) == 1 && GameGlobals.selectedPage != 2;
    }

    static float SkinLockValue(int skin)
    {
        switch (skin)
        {
            case 5: return GameGlobals.savedValue112;
            case 6: return GameGlobals.savedValue113;
            case 7: return GameGlobals.savedValue114;
            case 8: return GameGlobals.savedValue115;
            case 9: return GameGlobals.savedValue116;
            case 10: return GameGlobals.savedValue117;
            case 11: return GameGlobals.savedValue118;
            case 12: return GameGlobals.savedValue119;
            case 13: return GameGlobals.savedValue120;
            default: return GameGlobals.savedValue121;
        }
    }

    // The capture transition from the menu camera to the camera kept across loads, started on
    // the registered controller; the caller waits for it.
    Coroutine StartLeaving()
    {
        ScreenTransitionController controller = ScreenTransitionController.instance;
        return controller.StartCoroutine(controller.StartCaptureTransition(menuCamera, persistentCamera, 0.5f));
    }

    static void SetChoices(bool a, bool b, bool c, bool d, bool e)
    {
        GameGlobals.choiceFlagA = a;
        GameGlobals.choiceFlagB = b;
        GameGlobals.choiceFlagC = c;
        GameGlobals.choiceFlagD = d;
        GameGlobals.choiceFlagE = e;
    }

    // The focused world's focused level: prefix + world + separator + level.
    string FocusedLevelName()
    {
        return GameLiterals.levelNamePrefix + NumberText(focusedItem) + GameLiterals.levelNameJoin + NumberText(focusedPage);
    }

    // The next move's targets: the anchor's world place and the level screen's pivot angles.
    void AimAt(string anchorName)
    {
        modelTarget = GameObject.Find(anchorName).transform.position;
        pivotTarget = pivotTargetD;
    }

    void FocusItem(int item)
    {
        if (groupsAnimating)
            return;
        focusedItem = item;
        AimAt(item == 1 ? GameLiterals.menuItemAnchor1Name : item == 2 ? GameLiterals.menuItemAnchor2Name : GameLiterals.menuItemAnchor3Name);
        focusedItem1 = item == 1;
        focusedItem2 = item == 2;
        focusedItem3 = item == 3;
        MoveMenuGroup1();
    }

    void SetTimes()
    {
        positionTweenTime = 1.0f;
        rotationTweenTime = 1.0f;
    }

    void LeaveMainPanel()
    {
        if (screenOpen9)
            MoveMenuGroup3();
    }

    void StartChange()
    {
        groupsAnimating = true;
        screenOpen1 = false;
        screenOpen2 = false;
        screenOpen3 = false;
        screenOpen4 = false;
        screenOpen5 = false;
        screenOpen6 = false;
        screenOpen7 = false;
        screenOpen8 = false;
        screenOpen9 = false;
    }

    void EnableMainSprites(bool enable)
    {
        for (int i = 1; i <= 4; i++)
            ((UIAtlasSprite)GameObject.Find(GameLiterals.menuMainSpritePrefix + i).GetComponent(typeof(UIAtlasSprite))).enabled = enable;
    }

    GameObject FocusedGroup()
    {
        if (focusedItem1)
            return hiddenGroup2;
        if (focusedItem2)
            return hiddenGroup3;
        if (focusedItem3)
            return hiddenGroup4;
        return null;
    }

    // A panel's slide to a local place, with the completion (if any) calling back on this object.
    void Slide(GameObject panel, Vector3 target, float time, string ease, string completion)
    {
        Hashtable args = TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, target, GameLiterals.menuTweenTimeKey, time,
                                               GameLiterals.menuTweenEaseKey, ease, GameLiterals.menuTweenLocalKey, true,
                                               GameLiterals.menuTweenSpaceKey, GameLiterals.menuTweenSpaceName);
        if (completion != null)
        {
            args[GameLiterals.menuTweenCompletionKey] = completion;
            args[GameLiterals.menuTweenCompletionTargetKey] = gameObject;
        }
        TweenEngine.MoveTo(panel, args);
    }

    // The rig's tweens towards modelTarget and pivotTarget: the holder's move (its world y alone
    // when raiseY is a number) carries the arrival's completion; the holder's turn back, the
    // pivot's turn and move and the camera's return follow unless only the holder moves.
    void LaunchRig(string firstEase, string completion, float raiseY, Vector3 pivotPlace, bool holderOnly)
    {
        Hashtable move;
        if (float.IsNaN(raiseY))
            move = TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, modelTarget, GameLiterals.menuTweenTimeKey, positionTweenTime,
                                         GameLiterals.menuTweenEaseKey, firstEase, GameLiterals.menuTweenSpaceKey, GameLiterals.menuTweenSpaceName,
                                         GameLiterals.menuTweenCompletionKey, completion, GameLiterals.menuTweenCompletionTargetKey, gameObject);
        else
            move = TweenEngine.BuildArgs(GameLiterals.menuTweenYKey, raiseY, GameLiterals.menuTweenTimeKey, positionTweenTime,
                                         GameLiterals.menuTweenEaseKey, firstEase, GameLiterals.menuTweenSpaceKey, GameLiterals.menuTweenSpaceName,
                                         GameLiterals.menuTweenCompletionKey, completion, GameLiterals.menuTweenCompletionTargetKey, gameObject);
        TweenEngine.MoveTo(modelHolder, move);
        if (holderOnly)
            return;
        TweenEngine.RotateTo(modelHolder, TweenEngine.BuildArgs(GameLiterals.menuTweenRotationKey, Vector3.zero, GameLiterals.menuTweenTimeKey,
                                                                rotationTweenTime, GameLiterals.menuTweenEaseKey, firstEase,
                                                                GameLiterals.menuTweenLocalKey, true, GameLiterals.menuTweenSpaceKey,
                                                                GameLiterals.menuTweenSpaceName));
        TweenEngine.RotateTo(viewPivot, TweenEngine.BuildArgs(GameLiterals.menuTweenRotationKey, pivotTarget, GameLiterals.menuTweenTimeKey,
                                                              rotationTweenTime, GameLiterals.menuTweenEaseKey, GameLiterals.menuStandardEase,
                                                              GameLiterals.menuTweenLocalKey, true, GameLiterals.menuTweenSpaceKey,
                                                              GameLiterals.menuTweenSpaceName));
        TweenEngine.MoveTo(viewPivot, TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, pivotPlace, GameLiterals.menuTweenTimeKey,
                                                            positionTweenTime, GameLiterals.menuTweenEaseKey, GameLiterals.menuStandardEase,
                                                            GameLiterals.menuTweenLocalKey, true, GameLiterals.menuTweenSpaceKey,
                                                            GameLiterals.menuTweenSpaceName));
        TweenEngine.MoveTo(menuCameraObject, TweenEngine.BuildArgs(GameLiterals.menuTweenPositionKey, Vector3.zero, GameLiterals.menuTweenTimeKey,
                                                                   positionTweenTime, GameLiterals.menuTweenEaseKey, GameLiterals.menuStandardEase,
                                                                   GameLiterals.menuTweenLocalKey, true, GameLiterals.menuTweenSpaceKey,
                                                                   GameLiterals.menuTweenSpaceName));
    }

    // The carousel's tween: the group's world y alone, its completion calling back on this object.
    void SlideCarousel(string groupName, float y, string ease, string completion)
    {
        GameObject group = GameObject.Find(groupName);
        TweenEngine.MoveTo(group, TweenEngine.BuildArgs(GameLiterals.menuTweenYKey, y, GameLiterals.menuTweenTimeKey, 0.3f,
                                                        GameLiterals.menuTweenEaseKey, ease, GameLiterals.menuTweenSpaceKey,
                                                        GameLiterals.menuTweenSpaceName, GameLiterals.menuTweenCompletionKey, completion,
                                                        GameLiterals.menuTweenCompletionTargetKey, gameObject));
    }

    static void SetGroupHeight(string groupName, float y)
    {
        Transform group = GameObject.Find(groupName).transform;
        Vector3 place = group.localPosition;
        place.y = y;
        group.localPosition = place;
    }

    static void Mount(GameObject copy, string copyName, string mountName)
    {
        copy.name = copyName;
        copy.transform.parent = GameObject.Find(mountName).transform;
        copy.transform.localPosition = Vector3.zero;
        copy.transform.localEulerAngles = Vector3.zero;
    }

    static void MarkLocked(string displayName, string textureName)
    {
        Renderer display = GameObject.Find(displayName).renderer;
        display.materials[0].mainTexture = Resources.Load(textureName) as Texture;
    }

    static bool IsSpecialGeneration() { return iPhone.generation.ToString() == GameLiterals.topDeviceGenerationName; }

    static float DeadZone(float value, float magnitude, float zone)
    {
        if (magnitude < zone)
            return 0;
        return Mathf.Sign(value) * (magnitude - zone) / (1 - zone);
    }

    static void SaveSlot(string key, float item)
    {
        if (item != 0)
            PlayerPrefs.SetFloat(key, item);
    }

    static UIAtlasSprite ToggleSprite(string objectName)
    {
        return (UIAtlasSprite)GameObject.Find(objectName).GetComponent(typeof(UIAtlasSprite));
    }

    static UIAtlasSprite LanguageButtonPicture(int button)
    {
        return ToggleSprite(GameLiterals.languageButtonPrefix + button + GameLiterals.languageButtonPictureSuffix);
    }

    // The flag, then each button's picture, for one language's letter. Each button's swap
    // object must exist; the sprite names of its UIButtonSpriteSwap are set here once that
    // component is part of the toolkit (until then the button shows the picture alone).
    void ReskinForLanguage(string letter, string flagSprite)
    {
        ToggleSprite(GameLiterals.menuFlagObjectName).spriteName = flagSprite;
        for (int button = 1; button <= 6; button++)
        {
            string picture = GameLiterals.languageButtonPrefix + button + letter;
            GameObject holder = GameObject.Find(GameLiterals.languageButtonPrefix + button);
            UIButtonSpriteSwap swap = holder != null ? holder.GetComponent<UIButtonSpriteSwap>() : null;
            if (swap == null)
                throw new System.NullReferenceException();
            swap.normalSprite = picture;
            swap.hoverSprite = picture;
            swap.pressedSprite = picture + GameLiterals.pressedSpriteSuffix;
            LanguageButtonPicture(button).spriteName = picture;
        }
        // Every label of the interface follows the language of the game state.
        UILocalization.GetInstance().currentLanguage = GameGlobals.languageName;
    }

    static void MakeLanguageButtonsPixelPerfect()
    {
        for (int i = 0; i < kPixelPerfectOrder.Length; i++)
            LanguageButtonPicture(kPixelPerfectOrder[i]).MakePixelPerfect();
    }

    static void ScaleGroup(string objectName, float scale, bool raise)
    {
        Transform group = GameObject.Find(objectName).transform;
        Vector3 size = group.localScale;
        size.x = scale;
        group.localScale = size;
        size = group.localScale;
        size.y = scale;
        group.localScale = size;
        if (raise)
        {
            Vector3 place = group.localPosition;
            place.y = 170;
            group.localPosition = place;
        }
    }

    static GameObject ParkX(string objectName, float x)
    {
        GameObject panel = GameObject.Find(objectName);
        Vector3 place = panel.transform.localPosition;
        place.x = x;
        panel.transform.localPosition = place;
        return panel;
    }

    static GameObject ParkY(string objectName, float y)
    {
        GameObject panel = GameObject.Find(objectName);
        Vector3 place = panel.transform.localPosition;
        place.y = y;
        panel.transform.localPosition = place;
        return panel;
    }
}
