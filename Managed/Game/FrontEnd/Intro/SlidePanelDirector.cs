// The introductory panel sequence before play: five panels come in from the right and leave to
// the left one at a time, a side panel slides in and out, two hint trails and a depth object
// move on their own, and an object drops in from above when a step is left alone for 8 seconds.
// Each SlideAllPanels advances one step unless the last step's slide is still on its way; the
// sliding flag is the interlock, set when a step starts and cleared by the operation the step's
// tween completion reaches (its message is that operation's name). While the panels own the
// screen the body waits at the start marker, kinematic and without gravity.
using System.Collections;
using VeltaEngine;

public partial class SlidePanelDirector : MonoBehaviour
{
    public Camera panelCamera;
    public Camera mainCamera;
    public GameObject playCameraRig;
    public GameObject optionTarget;
    // Not begun (taps do nothing) until HidePanels or ShowPanels places the panels.
    public float panelStep = 9;
    public bool sliding;

    const float kOffScreen = 1.1f;
    const float kPanelIn = 1.2f;
    const float kPanelOut = 1.0f;
    const float kSideSeconds = 0.6f;
    const float kDepthSeconds = 1.0f;
    const float kDropSeconds = 0.8f;
    const int kSideOut = 500;
    const int kHintHigh = 80;
    const int kHintWide = 160;
    const float kHintEmission = 80;
    const int kLargeScreenHeight = 768;
    const int kLayoutHeight = 640;

    static readonly string[] kPanels = {
        GameLiterals.introPanel1Object, GameLiterals.introPanel2Object, GameLiterals.introPanel3Object,
        GameLiterals.introPanel4Object, GameLiterals.introPanel5Object,
    };

    void Awake() { FindPanelCamera(); FitInterface(); }

    // The cards are laid out for a screen of at least 640 pixels' height, one unit a pixel: on a
    // smaller one (the small phone) the interface takes 640 units over the screen's height, as
    // the level's other interfaces do, or the cards would run off both edges. The places off
    // screen are in the interface's units.
    UIRootScaler interfaceRoot;

    void FitInterface()
    {
        GameObject root = GameObject.Find(GameLiterals.introUIRootObject);
        interfaceRoot = root != null ? root.GetComponent<UIRootScaler>() : null;
        if (interfaceRoot != null && Screen.height < kLayoutHeight)
        {
            interfaceRoot.automatic = false;
            interfaceRoot.manualHeight = kLayoutHeight;
        }
    }

    float UnitsHigh() { return interfaceRoot != null ? interfaceRoot.HeightInUnits() : Screen.height; }

    float UnitsWide() { return interfaceRoot != null ? interfaceRoot.WidthInUnits() : Screen.width; }

    // The demo's introduction begins with its scene; the automatic run's (the language scenes')
    // once the heads-up display's start hand-over has ended, when its message places the panels.
    void Start()
    {
        if (!GameGlobals.flag37)
            HidePanels();
        else
            ShowIntroText(false);
    }

    public virtual void Main() {}

    public virtual void FinishPanelSequence()
    {
        Rigidbody body = GameObject.Find(GameLiterals.levelObjectName).rigidbody;
        body.useGravity = true;
        body.isKinematic = false;
        GameGlobals.flag42 = false;
        playCameraRig.camera.enabled = true;
        GameGlobals.flag44 = false;
        sliding = false;
        GameGlobals.flag43 = false;
        TrickScorer.value1075 = 0;
        TrickScorer.value1076 = 0;
        Slide(GameLiterals.introDropInObject, false, GameLiterals.tweenYArg, kOffScreen * UnitsHigh(), kDropSeconds,
              GameLiterals.pausePanelOutEaseText, true, null);
        GameObject.Find(GameLiterals.pauseTargetObjectName).SendMessage(GameLiterals.introPlayPhaseMessage);
        PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
        ShowLevelMessage(true);
    }

    public virtual void ShowPanelCamera3()
    {
        playCameraRig.camera.enabled = true;
        GameGlobals.flag44 = false;
        sliding = false;
        GameGlobals.flag40 = false;
        GameGlobals.flag43 = false;
    }

    public virtual void ShowPanelCamera2()
    {
        playCameraRig.camera.enabled = true;
        GameGlobals.flag44 = false;
        sliding = false;
        GameGlobals.flag41 = false;
        optionTarget.SetActiveRecursively(true);
        LevelManager.flag626 = true;
        LevelManager.flag625 = false;
        LevelManager.flag637 = true;
        LevelManager.flag631 = false;
        LevelManager.value702 = 0;
        LevelManager.value703 = 0;
    }

    public virtual void ShowPanelCamera1()
    {
        GameGlobals.flag44 = true;
        playCameraRig.camera.enabled = false;
        SlidePanel9();
        SlidePanel11();
    }

    public virtual IEnumerator TransitionPanelsRoutine()
    {
        GameGlobals.flag44 = GameGlobals.flag42 = GameGlobals.flag43 = true;
        if (panelCamera != null)
            yield return ScreenTransitionController.instance.StartCoroutine_Auto(
                ScreenTransitionController.instance.StartCaptureTransition(mainCamera, panelCamera, 1.0f));

        playCameraRig.camera.enabled = false;
        SetLocalY(GameLiterals.introDropInObject, kOffScreen * UnitsHigh());
        GameObject body = GameObject.Find(GameLiterals.levelObjectName);
        body.transform.position = GameObject.Find(GameLiterals.introBodyStartObject).transform.position;
        body.rigidbody.useGravity = false;
        body.rigidbody.isKinematic = true;
        yield return new WaitForSeconds(0.5f);

        LevelManager.flag625 = false;
        LevelManager.flag626 = true;
        LevelManager.flag637 = true;
        LevelManager.flag631 = false;
        LevelManager.value702 = 0;
        LevelManager.value703 = 0;
        ZeroRotationY(body.transform);
        ZeroRotationY(GameObject.Find(GameLiterals.pauseBodyObject).transform);
        if (panelCamera != null)
            yield return ScreenTransitionController.instance.StartCoroutine_Auto(
                ScreenTransitionController.instance.StartCaptureTransition(panelCamera, mainCamera, 1.0f));

        SlidePanel7();
        SlidePanel11();
    }

    public virtual void SlidePanel15()
    {
        Slide(GameLiterals.introDropInObject, false, GameLiterals.tweenYArg, kOffScreen * UnitsHigh(), kDropSeconds,
              GameLiterals.pausePanelOutEaseText, true, null);
    }

    public virtual IEnumerator LateSlideRoutine3() { return LateDropIn(8); }

    public virtual IEnumerator LateSlideRoutine2() { return LateDropIn(6); }

    public virtual IEnumerator LateSlideRoutine1() { return LateDropIn(4); }

    public virtual IEnumerator DelayedSlideRoutine4()
    {
        return DelayedHint(GameLiterals.introHintHorizontalObject, GameLiterals.hudTweenXArg, kHintWide, GameLiterals.introHintStep4DoneMessage);
    }

    public virtual IEnumerator DelayedSlideRoutine3()
    {
        return DelayedHint(GameLiterals.introHintHorizontalObject, GameLiterals.hudTweenXArg, 0, GameLiterals.introHintStep3DoneMessage);
    }

    public virtual IEnumerator DelayedSlideRoutine2()
    {
        return DelayedHint(GameLiterals.introHintVerticalObject, GameLiterals.tweenYArg, kHintHigh, GameLiterals.introHintStep2DoneMessage);
    }

    public virtual IEnumerator DelayedSlideRoutine1()
    {
        return DelayedHint(GameLiterals.introHintVerticalObject, GameLiterals.tweenYArg, -kHintHigh, GameLiterals.introHintStep1DoneMessage);
    }

    public virtual void SlidePanel14()
    {
        Slide(GameLiterals.introDepthObject, true, GameLiterals.tweenZArg, -7, kDepthSeconds, GameLiterals.introCommonEaseText, true,
              GameLiterals.introDepthBackDoneMessage);
    }

    public virtual void SlidePanel13()
    {
        Slide(GameLiterals.introDepthObject, true, GameLiterals.tweenZArg, 7, kDepthSeconds, GameLiterals.introCommonEaseText, true,
              GameLiterals.introDepthOutDoneMessage);
    }

    public virtual void SlidePanel12()
    {
        Slide(GameLiterals.introSidePanelObject, false, GameLiterals.hudTweenXArg, kSideOut, kSideSeconds,
              GameLiterals.pausePanelOutEaseText, true, null);
    }

    public virtual void SlidePanel11()
    {
        Slide(GameLiterals.introSidePanelObject, false, GameLiterals.hudTweenXArg, 0, kSideSeconds, GameLiterals.pausePanelInEaseText,
              false, null);
    }

    public virtual void OnPanelStepArrived()
    {
        if (panelStep == 1)
        {
            SlidePanel13();
            SlidePanel11();
        }
        else if (panelStep == 3 || panelStep == 7)
        {
            SetIntroText();
            if (panelStep == 7)
            {
                SetHintEmission(kHintEmission);
                StartCoroutine_Auto(DelayedSlideRoutine1());
            }
        }
        else if (panelStep == 4)
        {
            GameGlobals.flag38 = true;
            GameGlobals.flag44 = false;
            playCameraRig.camera.enabled = true;
        }
        sliding = false;
    }

    public virtual void SlidePanel10() { PanelOut(4, GameLiterals.introPanel5OutDoneMessage); }

    public virtual void SlidePanel9() { PanelIn(4); }

    public virtual void SlidePanel8() { PanelOut(3, GameLiterals.introPanel4OutDoneMessage); }

    public virtual void SlidePanel7() { PanelIn(3); }

    public virtual void SlidePanel6() { PanelOut(2, GameLiterals.introSlideDoneMessage); }

    public virtual void SlidePanel5() { PanelIn(2); }

    public virtual void SlidePanel4() { PanelOut(1, null); }

    public virtual void SlidePanel3() { PanelIn(1); }

    public virtual void SlidePanel2() { PanelOut(0, null); }

    public virtual void SlidePanel1() { PanelIn(0); }

    public virtual void SlideAllPanels()
    {
        if (sliding || panelStep >= 9)
            return;
        if (panelStep == 4 && LevelManager.flag633)
            return;
        float step = panelStep;
        sliding = step != 8;
        panelStep = step + 1;
        if (step == 0)
            SlidePanel1();
        else if (step == 1)
        {
            SlidePanel2();
            SlidePanel3();
        }
        else if (step == 2)
        {
            SlidePanel4();
            SlidePanel5();
        }
        else if (step == 3)
        {
            SlidePanel6();
            SlidePanel12();
        }
        else if (step == 4)
        {
            StartCoroutine_Auto(TransitionPanelsRoutine());
            SlidePanel15();
        }
        else if (step == 5)
        {
            SlidePanel8();
            SlidePanel12();
            StartCoroutine_Auto(LateSlideRoutine2());
        }
        else if (step == 6)
        {
            ShowPanelCamera1();
            SlidePanel15();
        }
        else if (step == 7)
        {
            SetHintEmission(0);
            SlidePanel10();
            SlidePanel12();
            StartCoroutine_Auto(LateSlideRoutine3());
        }
        else if (step == 8)
            FinishPanelSequence();
    }

    public virtual void ShowPanels()
    {
        panelStep = 4;
        sliding = false;
        GameGlobals.flag42 = false;
        GameGlobals.flag43 = false;
        GameGlobals.flag41 = true;
        GameGlobals.flag40 = true;
        PlacePanels();
        SetHintEmission(0);
        SetLocalY(GameLiterals.introHintVerticalObject, kHintHigh);
        SetLocalX(GameLiterals.introHintHorizontalObject, kHintWide);
        GameObject overlay = GameObject.Find(GameLiterals.introPlayOverlayObject);
        if (overlay != null)
            overlay.camera.enabled = true;
        SetLocalY(GameLiterals.introDropInObject, kOffScreen * UnitsHigh());
        ShowLevelMessage(false);
        ShowIntroText(true);
    }

    public virtual void HidePanels()
    {
        panelStep = 0;
        GameGlobals.flag44 = true;
        GameGlobals.flag38 = false;
        GameGlobals.flag40 = true;
        GameGlobals.flag41 = true;
        GameGlobals.flag43 = false;
        PlacePanels();
        SetHintEmission(0);
        if (GameGlobals.largeScreenDevice)
            GameObject.Find(GameLiterals.hudAutoRunObject).GetComponent<UIRootScaler>().manualHeight = kLargeScreenHeight;
        sliding = false;
        FindSceneObjects();
        Time.timeScale = 1.0f;
        ShowLevelMessage(false);
        ShowIntroText(true);
    }

    // The level's own start message ("tap to start") waits under the cards while they say what to
    // tap; it comes back with the level's start.
    static void ShowLevelMessage(bool shown)
    {
        foreach (string name in new[] { GameLiterals.hudMessageTitleObject, GameLiterals.hudMessageTextObject })
        {
            GameObject found = GameObject.Find(name);
            UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
            if (label != null)
                label.enabled = shown;
        }
    }

    // The automatic run's introduction waits for the level's own start tap: until its panels are
    // placed, its prompt ("tap to begin") stays hidden under the level's, so that one prompt
    // only stands on the screen.
    static void ShowIntroText(bool shown)
    {
        GameObject found = GameObject.Find(GameLiterals.introTextObject);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label != null)
            label.enabled = shown;
    }

    public virtual void FindPanelCamera()
    {
        GameObject found = GameObject.Find(GameLiterals.introPanelCameraObject);
        if (found != null)
            panelCamera = found.camera;
    }

    // --- helpers ---

    void FindSceneObjects()
    {
        mainCamera = GameObject.Find(GameLiterals.hudMainCameraObject).camera;
        playCameraRig = GameObject.Find(GameLiterals.hudPlayCameraRigObject);
        playCameraRig.camera.enabled = false;
        optionTarget = GameObject.Find(GameLiterals.introOptionTargetObject);
    }

    void PlacePanels()
    {
        foreach (string panel in kPanels)
            SetLocalX(panel, kOffScreen * UnitsWide());
        SetLocalX(GameLiterals.introSidePanelObject, kSideOut);
    }

    void PanelIn(int panel)
    {
        Slide(kPanels[panel], false, GameLiterals.hudTweenXArg, 0, kPanelIn, GameLiterals.introPanelSlideEaseText, true,
              GameLiterals.introSlideDoneMessage);
    }

    void PanelOut(int panel, string message)
    {
        Slide(kPanels[panel], false, GameLiterals.hudTweenXArg, -kOffScreen * UnitsWide(), kPanelOut, GameLiterals.introPanelSlideEaseText,
              true, message);
    }

    // One tween of one object: the target on one axis (an int or a float, as given), local, in
    // the tween space; the completion goes to this object when asked, with a message when given.
    void Slide(string objectName, bool relative, string axis, object target, float seconds, string ease, bool completionTarget,
               string message)
    {
        ArrayList args = new ArrayList {
            axis, target, GameLiterals.hudTweenTimeArg, seconds, GameLiterals.hudTweenEaseArg, ease,
            GameLiterals.hudTweenIsLocalArg, true, GameLiterals.hudTweenSpaceArg, GameLiterals.hudTweenSpaceText,
        };
        if (completionTarget)
            args.AddRange(new object[] { GameLiterals.hudTweenCompleteTargetArg, gameObject });
        if (message != null)
            args.AddRange(new object[] { GameLiterals.hudTweenCompleteArg, message });
        GameObject moved = GameObject.Find(objectName);
        // A delayed slide can come due after the introduction's end has put its objects away
        // (quick taps through the last steps): there is nothing left to move.
        if (moved == null)
            return;
        if (relative)
            TweenEngine.MoveBy(moved, TweenEngine.BuildArgs(args.ToArray()));
        else
            TweenEngine.MoveTo(moved, TweenEngine.BuildArgs(args.ToArray()));
    }

    IEnumerator LateDropIn(float step)
    {
        yield return new WaitForSeconds(8);
        if (panelStep == step)
            Slide(GameLiterals.introDropInObject, false, GameLiterals.tweenYArg, 0, kDropSeconds, GameLiterals.pausePanelInEaseText, true, null);
    }

    IEnumerator DelayedHint(string objectName, string axis, int target, string message)
    {
        yield return new WaitForSeconds(0.5f);
        Slide(objectName, false, axis, target, 1.0f, GameLiterals.introCommonEaseText, true, message);
    }

    void SetIntroText()
    {
        UITextWidget text = GameObject.Find(GameLiterals.introTextObject).GetComponent<UITextWidget>();
        if (GameGlobals.languageName == GameLiterals.alternativeLanguageName || GameGlobals.languageName == GameLiterals.unsetProfileText)
            text.text = UILocalization.GetInstance().Get(GameLiterals.introGoOnText);
    }

    static void SetHintEmission(float rate)
    {
        foreach (string name in new[] { GameLiterals.introHintVerticalObject, GameLiterals.introHintHorizontalObject })
            GameObject.Find(name).GetComponent<ParticleSystem>().emissionRate = rate;
    }

    // The quaternion's y component set to 0 as it is; the engine normalises what it is given.
    static void ZeroRotationY(Transform moved)
    {
        Quaternion rotation = moved.rotation;
        rotation.y = 0;
        moved.rotation = rotation;
    }

    static void SetLocalX(string objectName, float x)
    {
        Transform moved = GameObject.Find(objectName).transform;
        Vector3 position = moved.localPosition;
        moved.localPosition = new Vector3(x, position.y, position.z);
    }

    static void SetLocalY(string objectName, float y)
    {
        Transform moved = GameObject.Find(objectName).transform;
        Vector3 position = moved.localPosition;
        moved.localPosition = new Vector3(position.x, y, position.z);
    }
}
