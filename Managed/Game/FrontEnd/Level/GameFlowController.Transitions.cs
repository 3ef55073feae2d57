using System.Collections;
using VeltaEngine;

// The hand-overs between the play, panel and result views, and the scene changes.
public partial class GameFlowController
{
    static void SendSoundEvent(int value)
    {
        GameObject audio = GameObject.Find(GameLiterals.audioObjectName);
        if (audio != null)
            audio.SendMessage(GameLiterals.hudSoundEventMessage, (SignalArgB)value);
    }

    // Starts a transition on the scene's transition controller; the caller waits on the result.
    static Coroutine Transition(IEnumerator routine)
    {
        return ScreenTransitionController.instance.StartCoroutine_Auto(routine);
    }

    static void ClearRunFlags()
    {
        GameGlobals.flag76 = false;
        LevelManager.flag590 = false;
        LevelManager.flag593 = false;
        GameGlobals.flag37 = false;
        GameGlobals.flag41 = false;
        GameGlobals.flag40 = false;
        GameGlobals.flag43 = false;
        GameGlobals.flag44 = false;
    }

    // The guard of the panel buttons: the panels are open and one has finished arriving. A press
    // that passes it takes the ready mark, so a second press before the next arrival is ignored.
    bool TakePanelPress()
    {
        if (!setupDone || !LevelManager.flag590 || !panelsReady)
            return false;
        panelsReady = false;
        return true;
    }

    public virtual IEnumerator TransitionRestartRoutine()
    {
        if (!setupDone)
            yield break;
        if (GameGlobals.choiceFlagA || GameGlobals.flag77 || !flag404)
            yield break;
        flag404 = false;
        GameGlobals.flag77 = true;
        yield return Transition(ScreenTransitionController.instance.StartCaptureTransition2(mainCamera, panelCamera, 0.5f));
        SendIfThere(GameLiterals.flowTargetObject, GameLiterals.flowRestartMessage);
    }

    // The end of the restart the result view's restart button began: the level the run was in
    // again, through the loading scene and in the same mode, so the run starts over from the
    // level's opening with its clock, points and body as at the first start. The restart's mark
    // goes with the scene, or the new level's heads-up display and animator would keep skipping.
    public void RestartLevel()
    {
        GameGlobals.nextSceneName = Application.loadedLevelName;
        ClearRunFlags();
        GameGlobals.flag77 = false;
        LoadScene(GameLiterals.loadingSceneName);
    }

    // The pause panel's restart: the level left as the menu buttons leave it (run flags, force
    // factors, the looping sound), through the loading scene into the level itself, which starts
    // over from its opening.
    public void RestartIfOver()
    {
        if (!TakePanelPress())
            return;
        ClearRunFlags();
        ApplyForceFactors();
        SendSoundEvent(9);
        GameGlobals.nextSceneName = Application.loadedLevelName;
        StartCoroutine_Auto(TransitionThenLoadRoutine());
    }

    public virtual IEnumerator TransitionBackRoutine()
    {
        if (!setupDone)
            yield break;
        if (GameGlobals.flag77 || !flag404)
            yield break;
        flag404 = false;
        yield return Transition(ScreenTransitionController.instance.StartCaptureTransition2(mainCamera, panelCamera, 0.5f));
        StartCoroutine_Auto(StartPlayRoutine(3));
    }

    public virtual void PrepareSceneChange()
    {
        if (GameGlobals.flag37)
        {
            GameGlobals.nextSceneName = GameGlobals.word45;
            GameGlobals.choiceFlagA = GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = GameGlobals.choiceFlagE = false;
            switch ((int)GameGlobals.value46 == GameGlobals.value46 ? (int)GameGlobals.value46 : 0)
            {
                case 1: GameGlobals.choiceFlagB = true; break;
                case 2: GameGlobals.choiceFlagA = true; break;
                case 3: GameGlobals.choiceFlagD = true; break;
                case 4: GameGlobals.choiceFlagE = true; break;
                case 5: GameGlobals.choiceFlagC = true; break;
            }
        }
        else if (DemoLeadsOn())
            GameGlobals.nextSceneName = demoStandIn;
        else if (!string.IsNullOrEmpty(LevelManager.levelKeyPrefix))
            GameGlobals.nextSceneName = GameGlobals.choiceFlagA ? LevelManager.levelKeyPrefix + GameLiterals.flowChoiceASceneSuffix
                                                                : LevelManager.levelKeyPrefix;
        else
            GameGlobals.nextSceneName = GameLiterals.menuSceneName;
        ClearRunFlags();
        ApplyForceFactors();
        SendSoundEvent(9);
        StartCoroutine_Auto(TransitionThenLoadRoutine());
    }

    // After the demo the player goes on where the level it stood in for starts, not back to the
    // menu: the result view's next button leads there.
    static bool DemoLeadsOn() { return LevelManager.IsDemoScene(Application.loadedLevelName) && !string.IsNullOrEmpty(demoStandIn); }

    public virtual IEnumerator QuickTransitionResultRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.RenderTextureTransition(panelCamera, mainCamera, 0.2f));
    }

    public virtual IEnumerator QuickTransitionArrangeRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.RenderTextureTransition2(mainCamera, panelCamera, 0.2f));
    }

    public virtual IEnumerator TransitionThenResultCameraRoutine()
    {
        if (!setupDone)
            yield break;
        panelRig.SetActiveRecursively(true);
        panelRig.camera.enabled = true;
        yield return Transition(ScreenTransitionController.instance.RenderTextureTransition(panelCamera, mainCamera, 0.5f));
        panelsReady = true;
    }

    public virtual IEnumerator TransitionThenPanelsCameraRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.StartCaptureTransition2(mainCamera, panelCamera, 0.5f));
        panelRig.camera.enabled = false;
        panelRig.SetActiveRecursively(false);
        GameGlobals.flag78 = true;
        Application.LoadLevelAsync(GameGlobals.languageName == GameLiterals.unsetProfileText ? GameLiterals.flowNoProfileScene
                                                                                             : GameLiterals.flowProfileScene);
    }

    public virtual IEnumerator TransitionThenPanelsRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.StartCaptureTransition2(mainCamera, panelCamera, 0.5f));
    }

    public virtual IEnumerator TransitionThenResultRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.RenderTextureTransition(panelCamera, mainCamera, 0.5f));
        flag404 = true;
        HudController.flag832 = true;
    }

    public virtual void ShowPanelsIfOver6()
    {
        if (!TakePanelPress())
            return;
        TweenPanels(6);
        CalibrateTilt();
    }

    public virtual void SetReadyFlag3() { panelsReady = true; }

    public virtual void ShowPanelsIfOver5() { if (TakePanelPress()) TweenPanels(5); }

    public virtual void ShowPanelsIfOver4() { if (TakePanelPress()) TweenPanels(3); }

    public virtual void LoadMenuIfOver()
    {
        if (TakePanelPress())
            StartCoroutine_Auto(TransitionThenPanelsCameraRoutine());
    }

    public virtual void SetReadyFlag2() { panelsReady = true; }

    public virtual void ShowPanelsIfOver3() { if (TakePanelPress()) TweenPanels(4); }

    public virtual void StartPlayIfOver2()
    {
        if (TakePanelPress())
            StartCoroutine_Auto(StartPlayRoutine(5));
    }

    public virtual void StartPlayIfOver1()
    {
        if (TakePanelPress())
            StartCoroutine_Auto(StartPlayRoutine(4));
    }

    public virtual IEnumerator TransitionThenPlayRoutine()
    {
        if (!setupDone)
            yield break;
        yield return Transition(ScreenTransitionController.instance.StartCaptureTransition2(mainCamera, panelCamera, 0.5f));
        StartCoroutine_Auto(StartPlayRoutine(3));
    }

    public virtual void ShowPanelsIfOver2() { if (TakePanelPress()) TweenPanels(2); }

    public virtual void StartPlay()
    {
        if (setupDone)
            StartCoroutine_Auto(StartPlayRoutine(1));
    }

    public virtual void ShowPanelsIfOver1() { if (TakePanelPress()) TweenPanels(1); }

    public virtual void SetReadyFlag1() { panelsReady = true; }

    public virtual void StartPlayIfReady()
    {
        if (!setupDone || LevelManager.flag590 || !(flag404 || !GameGlobals.runEnded))
            return;
        StartCoroutine_Auto(StartPlayRoutine(0));
        SendSoundEvent(9);
    }

    public virtual void SendToFound() { Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowLevelNotifyMessage); }

    public virtual IEnumerator StartPlayRoutine(int mode)
    {
        if (!setupDone)
            yield break;
        switch (mode)
        {
            case 0:
                GameGlobals.runInProgress = false;
                LevelManager.flag589 = false;
                LevelManager.flag590 = true;
                if (!GameGlobals.choiceFlagA)
                    GameGlobals.flag81 = false;
                Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowPlayPausedMessage);
                foreach (string name in kPausable)
                    SendIfThere(name, GameLiterals.flowPauseObjectsMessage);
                if (playOverlay != null)
                    playOverlay.SetActiveRecursively(false);
                panelRig.SetActiveRecursively(true);
                panelRig.camera.enabled = true;
                TweenPanels(0);
                yield return new WaitForSeconds(0.15f);
                playCameraRig.camera.enabled = false;
                break;
            case 1:
                Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowPlayResumedMessage);
                foreach (string name in kPausable)
                    SendIfThere(name, GameLiterals.flowResumeObjectsMessage);
                if (playOverlay != null)
                    playOverlay.SetActiveRecursively(true);
                playCameraRig.camera.enabled = true;
                panelRig.camera.enabled = false;
                panelRig.SetActiveRecursively(false);
                GameGlobals.flag76 = false;
                LevelManager.flag590 = false;
                if (LevelManager.flag593)
                    LevelManager.flag589 = true;
                if (!GameGlobals.runEnded && LevelManager.flag593 && !GameGlobals.flag37 && !GameGlobals.choiceFlagE)
                {
                    GameGlobals.runInProgress = true;
                    if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
                        GameGlobals.flag81 = true;
                }
                break;
            case 3:
                if (playOverlay != null)
                    playOverlay.SetActiveRecursively(true);
                Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowResultClosedMessage);
                playCameraRig.camera.enabled = true;
                panelRig.camera.enabled = false;
                panelRig.SetActiveRecursively(false);
                ArrangeResultObjects();
                LevelManager.flag593 = false;
                GameGlobals.flag76 = false;
                LevelManager.flag590 = false;
                flag404 = false;
                break;
            case 4:
            case 5:
                ClearRunFlags();
                ApplyForceFactors();
                SendSoundEvent(9);
                if (mode == 4)
                    GameGlobals.flag79 = true;
                if (mode == 4 && DemoLeadsOn())
                    MenuLevelChoice.startPanelOnReturn = demoStandIn;
                GameGlobals.nextSceneName = GameLiterals.menuSceneName;
                StartCoroutine_Auto(TransitionThenLoadRoutine());
                break;
        }
    }

    public virtual IEnumerator TransitionThenLoadRoutine()
    {
        if (transitionCamera != null)
            yield return Transition(ScreenTransitionController.instance.StartCaptureTransition(mainCamera, transitionCamera, 0.5f));
        LoadScene(GameLiterals.loadingSceneName);
    }
}
