using System.Collections;
using VeltaEngine;

// The screens: the item screen, model and skin choice, focus, back and the group moves.
public partial class MenuController
{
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

    // On 4:3 screens the camera puts the rows of level cubes higher, under the start panel's
    // bottom edge: there the panel stops a little higher, so that the rows stay in sight beside
    // their words, as on the other screens.
    public virtual void MoveMenuGroup12()
    {
        Vector3 to = GameGlobals.largeScreenDevice ? new Vector3(0, kStartPanelRaise, 0) : Vector3.zero;
        Slide(panelBottomB, to, 0.6f, GameLiterals.menuCarouselInEase, null);
    }

    const float kStartPanelRaise = 30;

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

    // The click plays before the busy test, so a refused request is heard all the same. The
    // item strip comes in only with the item screen: a refusal leaves the model screen as it was.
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
        MoveMenuGroup4();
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
}
