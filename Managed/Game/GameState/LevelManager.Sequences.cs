using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

// The timed sequences of a run: messages, counters, the finish and the level sequence.
public partial class LevelManager
{
    // Slot 16: after a crash's score has fallen away, the score panel goes back to its place.
    public virtual IEnumerator ShowMessageRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        if (!flag593)
            yield break;
        ClearScoreLabels();
        ScorePanelBackToSize();
        scorePanel.transform.localPosition = Vector3.zero;
        scoreShown = false;
    }

    // Slot 17: the pending points join the total; the score panel and counter go back.
    public virtual IEnumerator ShowCounterRoutine()
    {
        AddPendingPoints();
        yield return new WaitForSeconds(0.5f);
        if (!flag593)
            yield break;
        ClearScoreLabels();
        ScorePanelBackToSize();
        counterPanel.transform.localPosition = new Vector3(0, -35, 0);
        scoreShown = false;
    }

    // Slot 18: after a crash the body is set back where it left the track. A restart while this
    // waits (flag632) wins: the routine ends at its next check.
    public virtual IEnumerator FinishLevelRoutine(float delay)
    {
        yield return new WaitForSeconds(delay);
        GameGlobals.flag81 = false;
        audioController.SelectTrackForState(SignalArgB.Silence);
        if (!GameGlobals.flag76)
        {
            SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingStopMessage);
            trackingStopped = true;
        }
        showOnLaunch.SetActiveRecursively(false);
        hud.ShowHudWarning(0, false);
        if (flag632)
            yield break;
        SetBodyUpright();
        bodyTransform.rotation = sequenceRotation;
        bodyTransform.position = sequencePosition;
        yield return new WaitForSeconds(0.2f);

        if (flag632)
            yield break;
        characterAnimator.StartCoroutine(characterAnimator.StopAndCrossFadeRoutine());
        bodyTransform.position = bodyTransform.position + new Vector3(0, 0.5f, 0);
        bodyPoseReset.ParkBody();
        RotationDynamics.vector780 = Vector3.zero;
        ResetRotation(RotationDynamics.word774);
        yield return new WaitForEndOfFrame();

        if (flag632)
            yield break;
        ResetRotationTargets();
        ResetRotation(sequenceAnchor);
        ResetLeanState();
        ZeroLocalYAngle(CharacterAnimator.word469);
        ZeroLocalYAngle(CharacterAnimator.word467);
        yield return new WaitForSeconds(0.2f);

        if (flag632)
            yield break;
        if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
            GameGlobals.flag81 = true;
        TrickPad.flag1037 = TrickPad.flag1028 = TrickPad.flag1029 = false;
        flag636 = flag637 = flag628 = flag629 = false;
        rampEffect.edgeBlur = 0;
        rampEffect.vignetteAmount = 0;
        rampEffect.enabled = false;
        flag631 = flag633 = false;
        if (GameGlobals.optionOn1)
            hideOnLaunch.SetActiveRecursively(true);
        StartEndOfRunIfOver();
        if (trackingStopped)
            SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingResumeMessage);
    }

    // Slot 19: after a clean landing the rotation pivots settle; a restart meanwhile wins.
    public virtual IEnumerator RotateIntoPlaceRoutine(float duration)
    {
        yield return new WaitForSeconds(duration);
        if (flag632)
            yield break;
        ResetRotation(RotationDynamics.word775);
        ResetRotation(RotationDynamics.word773);
        flag637 = flag628 = false;
        showOnLaunch.SetActiveRecursively(false);
        hud.ShowHudWarning(0, false);
        if (GameGlobals.optionOn1)
            hideOnLaunch.SetActiveRecursively(true);
        StartEndOfRunIfOver();
    }

    // Slot 20: the landing judge, started once per landing.
    public virtual IEnumerator LevelSequenceRoutine()
    {
        HudController.flag831 = false;
        scoreShown = true;
        AddPendingPoints();
        GameGlobals.flag63 = GameGlobals.flag64 = false;
        flag627 = true;

        if (IsCrash())
        {
            flag633 = true;
            flag635 = false;
            pendingPoints = false;
            audioController.SelectTrackForState(SignalArgB.Event2);
            body.centerOfMass = new Vector3(0, 1, 0.2f);
            body.maxAngularVelocity = 10;
            characterAnimator.PlayStateClip1(GameLiterals.crashClip, (WrapMode)1, 1);
            bodyPoseReset.LaunchBody(body.velocity, body.angularVelocity);
            ClearLandingFlags();
            restartRotation = placementTarget.rotation;
            restartPosition = placementTarget.position;
            sequenceRotation = bodyTransform.rotation;
            sequencePosition = bodyTransform.position;
            bodyTransform.rotation = restartRotation;
            bodyTransform.position = restartPosition;
            ResetRotationTargets();
            flag626 = false;
            StartCoroutine(FinishLevelRoutine(1.5f));
            TrickScorer.value1076 = TrickScorer.value1075;
            if (TrickScorer.value1076 > 500 * value603)
            {
                scoreLabel.text = GameLiterals.urgentScorePrefix + BuildText(TrickScorer.value1076);
                scoreTextLabel.text = TrickScorer.word1121;
                TweenEngine.ScaleTo(scorePanel, TweenEngine.BuildArgs("x", 1.5f, "y", 1.5f, "duration", 0.1f));
                TweenEngine.MoveAdd(scorePanel, TweenEngine.BuildArgs("y", -3f, "duration", 1f, "easing", "QuadIn", "repeat", "None",
                                                                      "onendobject", gameObject, "onend", GameLiterals.crashScoreDoneMessage));
            }
            else
                StartCoroutine(ShowMessageRoutine());
            StopStageEffects();
            value603 = 1;
            comboPoints = 0;
            ShowMultiplier();
            ViewsOn();
            if (!GameGlobals.highDetailDevice && !GameGlobals.reservedFlag)
                rampEffect.enabled = true;
            yield break;
        }

        flag633 = false;
        // The drop after a put-back is no jump: it earns nothing.
        if (Time.time < putBackTime + kPutBackDropTime)
            TrickScorer.value1075 = 0;
        pendingPoints = true;
        TrickScorer.value1076 = TrickScorer.value1075 * value603;
        comboPoints += TrickScorer.value1075;
        audioController.SelectTrackForState(SignalArgB.Event1);
        float before = value603;
        if (value603 < 10 && comboPoints > 1000 * value603)
        {
            value603 += 1;
            if (comboPoints > 2000 * before && value603 < 10)
                value603 += 1;
            if (value603 > 8 && GameGlobals.choiceFlagD)
                multiplierLabel.text = GameLiterals.topMultiplierPrefix + value603.ToString(CultureInfo.InvariantCulture) + GameLiterals.multiplierSuffix;
            else
                ShowMultiplier();
        }
        if (Mathf.Abs(value685 - value686) > 0.11f && TrickScorer.flag1072)
        {
            characterAnimator.PlayStateClip1(GameLiterals.roughLandingClip, (WrapMode)1, 1);
            TrickScorer.flag1072 = false;
        }
        else
            characterAnimator.PlayStateClip1(GameLiterals.landingClip, (WrapMode)1, 1);
        ClearLandingFlags();
        restartRotation = placementTarget.rotation;
        restartPosition = placementTarget.position;
        if (RotationDynamics.word777 != null)
            RotationDynamics.word777.rotation = restartRotation;
        RotationDynamics.word778 = restartRotation;
        bodyTransform.rotation = restartRotation;
        bodyTransform.position = restartPosition;
        ResetRotation(RotationDynamics.word772);
        ResetRotation(RotationDynamics.word773);
        ResetRotation(RotationDynamics.word774);
        ResetRotation(RotationDynamics.word775);
        RotationDynamics.vector781 = Vector3.zero;
        RotationDynamics.value782 = Vector3.zero;
        ResetRotation(sequenceAnchor);
        ResetLeanState();
        ZeroLocalYAngle(CharacterAnimator.word467);
        flag626 = flag629 = flag631 = false;
        HudController.flag846 = true;
        hud.ResetHudEffects();
        StartCoroutine(RotateIntoPlaceRoutine(0.15f));
        if (TrickScorer.value1076 > 500 * value603)
        {
            scoreLabel.text = BuildText(TrickScorer.value1076);
            scoreTextLabel.text = TrickScorer.word1121;
            TweenEngine.MoveAdd(counterPanel, TweenEngine.BuildArgs("y", -0.06f, "duration", 0.4f, "easing", "QuadOut"));
            TweenEngine.ScaleTo(scorePanel, TweenEngine.BuildArgs("x", 2f, "y", 2f, "duration", 0.6f, "easing", "QuadOut",
                                                                  "onendobject", gameObject, "onend", GameLiterals.cleanScoreDoneMessage));
        }
        else
            StartCoroutine(ShowCounterRoutine());

        if (GameGlobals.runEnded || !GameGlobals.choiceFlagD || !flag593)
            yield break;
        if (value603 > 4 && value622 == 0)
        {
            value622 = 1;
            flag624 = true;
            emitterSwitch.SetEmission2();
        }
        else if (value603 > 6 && value622 == 1)
        {
            value622 = 3;
            flag624 = true;
            if (viewProjector != null && flag630)
            {
                viewProjector.enabled = false;
                viewCamera.enabled = false;
            }
            audioController.SelectTrackForState(SignalArgB.Event14);
            trailParticlesA.emissionRate = kTrailEmission;
            trailParticlesB.emissionRate = kTrailEmission;
            emitterSwitch.SetEmission4();
            yield return new WaitForSeconds(0.3f);
            audioController.StartCoroutine(audioController.FadeOutClipRoutine());
        }
    }

    // The crash test, in its order; a landing while a respawn is pending is always clean.
    bool IsCrash()
    {
        if (!flag593 || respawnPending)
            return false;
        return flag634 || TrickPad.flag1028 || flag635 || (CharacterAnimator.flag497 && !CharacterAnimator.flag500) ||
               (CharacterAnimator.flag502 && !CharacterAnimator.flag505) ||
               (TrickPad.flag1029 && (CharacterAnimator.flag484 || CharacterAnimator.flag490));
    }

    // The landing's shared clearing: direction flags, gesture classes, the animator's trick
    // flags, the event flags, the spin rate and the stick value.
    void ClearLandingFlags()
    {
        ClearDirectionFlags();
        flag657 = flag658 = flag659 = false;
        CharacterAnimator.flag497 = CharacterAnimator.flag498 = CharacterAnimator.flag499 = CharacterAnimator.flag500 = false;
        CharacterAnimator.flag501 = CharacterAnimator.flag502 = CharacterAnimator.flag503 = CharacterAnimator.flag504 = false;
        CharacterAnimator.flag505 = CharacterAnimator.flag506 = CharacterAnimator.flag490 = CharacterAnimator.flag491 = false;
        TrickPad.flag1028 = TrickPad.flag1023 = false;
        RotationDynamics.vector780 = Vector3.zero;
        value661 = 0;
    }

    void AddPendingPoints()
    {
        if (pendingPoints)
        {
            TrickScorer.value1077 += TrickScorer.value1076;
            pointsLabel.text = BuildText(TrickScorer.value1077);
        }
        pendingPoints = false;
        TrickScorer.value1076 = 0;
    }

    // One step of the scale tween, short enough to land the panel at its own size.
    void ScorePanelBackToSize() { TweenEngine.ScaleUpdate(scorePanel, TweenEngine.BuildArgs("x", 1f, "y", 1f, "duration", 0.01f)); }

    void ClearScoreLabels()
    {
        scoreLabel.text = "";
        scoreTextLabel.text = "";
    }

    void StartEndOfRunIfOver()
    {
        if (!GameGlobals.runEnded)
            return;
        if (GameGlobals.levelIntroFlag)
            StartCoroutine(EndLevelRoutine());
        else
            StartCoroutine(ResultRoutine());
    }

    static void ZeroLocalYAngle(GameObject target)
    {
        if (target == null)
            return;
        Vector3 angles = target.transform.localEulerAngles;
        angles.y = 0;
        target.transform.localEulerAngles = angles;
    }
}
