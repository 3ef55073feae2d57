// Five information panels, one step at a time: each step slides the current panel out to the left
// and the next one in from the right. The first page brings a hint panel and a rocking pointer,
// the last two moving particle hints; after the last page a transition runs, the finish target
// hears of it, and the interface and this component go. The first step is taken by the start-up,
// each further one by the sequence's next button (SlideAllPanels by name); the tweens' completion
// messages, all naming operations of this component, drive the rest.
using System.Collections;
using VeltaEngine;

public class SlidePanelSequencer : MonoBehaviour
{
    const float kOffScreenFactor = 1.1f;
    const float kIncomingSeconds = 1.2f;
    const float kOutgoingSeconds = 1.0f;
    const float kHintPanelSeconds = 0.6f;
    const float kHintPanelParked = 500;
    const float kPointerAngle = 7;
    const float kPointerSeconds = 1.0f;
    const float kHintEmission = 80;
    const float kHintDelay = 0.5f;
    const float kHintSeconds = 1.0f;
    const float kHintLow = -80;
    const float kHintHigh = 80;
    const float kHintLeft = 0;
    const float kHintRight = 160;
    const float kTransitionSeconds = 1.0f;
    const int kLargeScreenHeight = 768;
    const int kLastStep = 6;

    public Camera sequencerCamera;
    public float panelStep;
    public bool slideBusy;

    IEnumerator Start() { return ArrangePanelsRoutine(); }

    public virtual IEnumerator ArrangePanelsRoutine()
    {
        panelStep = 0;
        // Parked off the right edge; the width is read for each panel.
        for (int i = 0; i < GameLiterals.panelObjectNames.Length; i++)
        {
            Transform panel = GameObject.Find(GameLiterals.panelObjectNames[i]).transform;
            Vector3 position = panel.localPosition;
            position.x = Screen.width * kOffScreenFactor;
            panel.localPosition = position;
        }
        Transform hintPanel = GameObject.Find(GameLiterals.panelsHintPanelName).transform;
        Vector3 hintPosition = hintPanel.localPosition;
        hintPosition.x = kHintPanelParked;
        hintPanel.localPosition = hintPosition;
        SetHintEmission(0);
        if (GameGlobals.largeScreenDevice)
        {
            UIRootScaler scaler = GameObject.Find(GameLiterals.panelsUiRootName).GetComponent(typeof(UIRootScaler)) as UIRootScaler;
            scaler.manualHeight = kLargeScreenHeight;
        }
        slideBusy = false;
        GameObject sequenceObject = GameObject.Find(GameLiterals.sequenceCameraObjectName);
        if (sequenceObject != null)
            sequencerCamera = sequenceObject.camera;
        Time.timeScale = 1;
        if (sequenceObject != null)
        {
            ScreenTransitionController controller = ScreenTransitionController.instance;
            yield return controller.StartCoroutine_Auto(controller.StartCaptureTransition(sequencerCamera, SceneCamera(), kTransitionSeconds));
        }
        SlideAllPanels();
    }

    public virtual void SlideAllPanels()
    {
        if (slideBusy || panelStep >= kLastStep)
            return;
        int step = (int)panelStep;
        slideBusy = true;
        panelStep += 1;
        switch (step)
        {
            case 0: SlidePanel1(); break;
            case 1: SlidePanel2(); SlidePanel3(); break;
            case 2: SlidePanel4(); SlidePanel5(); break;
            case 3: SlidePanel6(); SlidePanel7(); break;
            case 4: SlidePanel8(); SlidePanel9(); break;
            default:
                SetHintEmission(0);
                SlidePanel10();
                SlidePanel12();
                break;
        }
    }

    public virtual void SlidePanel1() { SlideIn(0); }
    public virtual void SlidePanel2() { SlideOut(0, null); }
    public virtual void SlidePanel3() { SlideIn(1); }
    public virtual void SlidePanel4() { SlideOut(1, null); }
    public virtual void SlidePanel5() { SlideIn(2); }
    public virtual void SlidePanel6() { SlideOut(2, null); }
    public virtual void SlidePanel7() { SlideIn(3); }
    public virtual void SlidePanel8() { SlideOut(3, null); }
    public virtual void SlidePanel9() { SlideIn(4); }
    public virtual void SlidePanel10() { SlideOut(4, GameLiterals.panelsFinishingMessage); }

    // The hint panel comes in with no completion target at all.
    public virtual void SlidePanel11()
    {
        TweenEngine.MoveTo(GameObject.Find(GameLiterals.panelsHintPanelName),
                           TweenEngine.BuildArgs(GameLiterals.tweenXKey, 0f, GameLiterals.tweenTimeKey, kHintPanelSeconds,
                                                 GameLiterals.tweenEaseKey, GameLiterals.hintPanelInEase, GameLiterals.tweenLocalKey,
                                                 true, GameLiterals.tweenSpaceKey, GameLiterals.tweenSpaceName));
    }

    public virtual void SlidePanel12()
    {
        Move(GameLiterals.panelsHintPanelName, GameLiterals.tweenXKey, kHintPanelParked, kHintPanelSeconds, GameLiterals.hintPanelOutEase, null);
    }

    // The pointer rocks between the two angles only while the first page shows.
    public virtual void SlidePanel13()
    {
        if (panelStep == 1)
            Rotate(kPointerAngle, GameLiterals.pointerMessageA);
    }

    public virtual void SlidePanel14()
    {
        if (panelStep == 1)
            Rotate(-kPointerAngle, GameLiterals.pointerMessageB);
    }

    public virtual void SlideInfoPanels()
    {
        if (panelStep == 1)
        {
            SlidePanel13();
            SlidePanel11();
        }
        else if (panelStep == 5)
        {
            SetHintEmission(kHintEmission);
            StartCoroutine_Auto(DelayedSlideRoutine1());
        }
        slideBusy = false;
    }

    public virtual IEnumerator DelayedSlideRoutine1() { return DelayedHintMove(GameLiterals.panelsParticleHintA, GameLiterals.tweenYKey, kHintLow, GameLiterals.hintDelayedMessage1); }
    public virtual IEnumerator DelayedSlideRoutine2() { return DelayedHintMove(GameLiterals.panelsParticleHintA, GameLiterals.tweenYKey, kHintHigh, GameLiterals.hintDelayedMessage2); }
    public virtual IEnumerator DelayedSlideRoutine3() { return DelayedHintMove(GameLiterals.panelsParticleHintB, GameLiterals.tweenXKey, kHintLeft, GameLiterals.hintDelayedMessage3); }
    public virtual IEnumerator DelayedSlideRoutine4() { return DelayedHintMove(GameLiterals.panelsParticleHintB, GameLiterals.tweenXKey, kHintRight, GameLiterals.hintDelayedMessage4); }

    public virtual IEnumerator TransitionSlideRoutine()
    {
        if (sequencerCamera != null)
        {
            ScreenTransitionController controller = ScreenTransitionController.instance;
            yield return controller.StartCoroutine_Auto(controller.StartCaptureTransition(SceneCamera(), sequencerCamera, kTransitionSeconds));
            GameObject.Find(GameLiterals.panelsFinishTargetName).SendMessage(GameLiterals.panelsFinishMessage);
        }
        GameGlobals.flag78 = false;
        Destroy(GameObject.Find(GameLiterals.panelsUiRootName));
        Destroy(this);
    }

    // The hints move only on the last page; once the wait has begun the move is made whatever
    // the step has become.
    IEnumerator DelayedHintMove(string hint, string key, float value, string message)
    {
        if (panelStep != 5)
            yield break;
        yield return new WaitForSeconds(kHintDelay);
        Move(hint, key, value, kHintSeconds, GameLiterals.standardEase, message);
    }

    void SlideIn(int panel)
    {
        Move(GameLiterals.panelObjectNames[panel], GameLiterals.tweenXKey, 0, kIncomingSeconds, GameLiterals.panelEase,
             GameLiterals.panelArrivedMessage);
    }

    void SlideOut(int panel, string message)
    {
        Move(GameLiterals.panelObjectNames[panel], GameLiterals.tweenXKey, -Screen.width * kOffScreenFactor, kOutgoingSeconds,
             GameLiterals.panelEase, message);
    }

    // A local position tween of one coordinate whose completion calls back on this object; with
    // no message it carries the target alone.
    void Move(string objectName, string key, float value, float seconds, string ease, string message)
    {
        Hashtable args = TweenEngine.BuildArgs(key, value, GameLiterals.tweenTimeKey, seconds, GameLiterals.tweenEaseKey, ease,
                                               GameLiterals.tweenLocalKey, true, GameLiterals.tweenSpaceKey,
                                               GameLiterals.tweenSpaceName, GameLiterals.tweenCompletionTargetKey, gameObject);
        if (message != null)
            args[GameLiterals.tweenCompletionKey] = message;
        TweenEngine.MoveTo(GameObject.Find(objectName), args);
    }

    void Rotate(float angle, string message)
    {
        TweenEngine.RotateTo(GameObject.Find(GameLiterals.panelsPointerName),
                             TweenEngine.BuildArgs(GameLiterals.tweenZKey, angle, GameLiterals.tweenTimeKey, kPointerSeconds,
                                                   GameLiterals.tweenEaseKey, GameLiterals.standardEase, GameLiterals.tweenLocalKey,
                                                   true, GameLiterals.tweenSpaceKey, GameLiterals.tweenSpaceName,
                                                   GameLiterals.tweenCompletionTargetKey, gameObject, GameLiterals.tweenCompletionKey,
                                                   message));
    }

    static void SetHintEmission(float rate)
    {
        (GameObject.Find(GameLiterals.panelsParticleHintA).GetComponent(typeof(ParticleSystem)) as ParticleSystem).emissionRate = rate;
        (GameObject.Find(GameLiterals.panelsParticleHintB).GetComponent(typeof(ParticleSystem)) as ParticleSystem).emissionRate = rate;
    }

    static Camera SceneCamera() { return GameObject.Find(GameLiterals.sceneCameraObjectName).camera; }
}
