using System.Collections;
using VeltaEngine;

// The frame's touch steering: the control schemes, the buttons, the stick and the start tap.
public partial class HudController
{
    // Slot 7: the per-frame update.
    public virtual void UpdateHud()
    {
        touchCount = Input.touchCount;
        if (touchCount == 0 && !hudIdle)
        {
            ResetHud();
        }
        else if (LevelManager.flag589 && LevelManager.flag593)
        {
            float scheme = GameGlobals.controlSetting;
            if (scheme == 1 || scheme == 2 || scheme == 3)
                RunScheme(scheme);
        }
        else if (!RunWaitingSteps())
        {
            return;
        }
        FrameTail();
    }

    // Slot 8: the left control is released.
    public virtual void SetHudWidget2()
    {
        leftControlActive = false;
        jumpButtonDown = false;
        flag847 = false;
        leftFingerId = kLeftReleased;
        jumpButtonSprite.spriteName = GameLiterals.hudJumpButtonUpSprite;
    }

    // Slot 9: the right control is released.
    public virtual void SetHudWidget1()
    {
        rightControlActive = false;
        flag828 = false;
        flag829 = false;
        flag846 = false;
        rightFingerId = kRightReleased;
        if (upperButtonDown)
        {
            upperButtonDown = false;
            upperButtonSprite.spriteName = GameLiterals.hudUpperButtonUpSprite;
        }
        if (lowerButtonDown)
        {
            lowerButtonDown = false;
            lowerButtonSprite.spriteName = GameLiterals.hudLowerButtonUpSprite;
        }
    }

    // The scheme steps of one frame of touch play.
    void RunScheme(float scheme)
    {
        bool buttons = scheme == 1;
        if (!buttons && LevelManager.flag625 && !stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = true;
            stickBaseSprite.enabled = true;
        }
        Touch[] touches = Input.touches;
        bool stickHandled = false;
        for (int i = 0; i < touches.Length; i++)
        {
            Touch touch = touches[i];
            float finger = touch.touchId;
            TouchPhase phase = touch.phase;
            rightStarted = false;
            leftStarted = false;
            stickStarted = false;
            touchPosition = touch.position;

            if (phase == TouchPhase.Began)
                cornerTouchBegan = InPauseCorner(touchPosition);
            if (cornerTouchBegan && phase == TouchPhase.Ended && InPauseCorner(touchPosition) && PauseAllowed())
                PauseFromCorner();

            bool playOn = !LevelManager.flag633 && !GameGlobals.runEnded && !LevelManager.flag591 && GameGlobals.levelStartedFlag &&
                          LevelManager.flag627;
            if (playOn && LevelManager.flag625 && !LevelManager.flag626)
            {
                TwoControlSteps(buttons, scheme, finger, phase);
            }
            else if (playOn && LevelManager.flag626)
            {
                StickSteps(buttons, finger, phase);
                stickHandled = true;
                if (!buttons)
                    KnobStep(finger);
            }
            else if (!buttons)
            {
                KnobStep(finger);
            }
        }
        if (stickHandled)
        {
            stickMagnitude = new Vector2(Mathf.Abs(stickRaw.x), Mathf.Abs(stickRaw.y));
            stickOutput = new Vector2(DeadZoned(stickRaw.x, deadZone.x), DeadZoned(stickRaw.y, deadZone.y));
        }
    }

    void StickSteps(bool buttons, float finger, TouchPhase phase)
    {
        if (rightControlActive)
            SetHudWidget1();
        if (leftControlActive)
            SetHudWidget2();
        if (!buttons && stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = false;
            stickBaseSprite.enabled = false;
        }
        if (flag831)
            PlaceMarker();
        if (fingerTrail.emissionRate != kTrailRate && flag839 && flag831 && stickFingerId == finger && !GameGlobals.flag40)
            fingerTrail.emissionRate = kTrailRate;
        else if (fingerTrail.isPlaying && !flag839)
            fingerTrail.Stop();

        bool held = phase == TouchPhase.Began || phase == TouchPhase.Moved || phase == TouchPhase.Stationary;
        if (touchPosition.x >= screenMidX && !flag839 && held)
        {
            stickFingerId = kStickStarted;
            flag839 = true;
            flag830 = true;
            stickOutput = Vector2.zero;
            stickRaw = Vector2.zero;
            dragOrigin = touchPosition;
            value876 = touchPosition;
            if (GameGlobals.optionOn2 && !GameGlobals.flag40)
            {
                markerPosition = touchPosition;
                PlaceMarker();
                fingerTrail.Play();
                flag831 = true;
            }
            stickStarted = true;
            hudIdle = false;
        }
        if (stickStarted && stickFingerId == kStickStarted)
            stickFingerId = finger;

        if (stickFingerId == finger && flag839 && flag830 && held)
        {
            Vector2 moved = touchPosition - dragOrigin;
            stickRaw.x = Mathf.Clamp(moved.x * kPixelsToOutput / dragScale, -value851, value851);
            stickRaw.y = Mathf.Clamp(moved.y * kPixelsToOutput / dragScale, -value851, value851);
            markerPosition = touchPosition;
        }
        else if (stickFingerId == finger && flag839 && flag830 && (phase == TouchPhase.Ended || phase == TouchPhase.Canceled))
        {
            ResetHudParticles();
        }
    }

    void TwoControlSteps(bool buttons, float scheme, float finger, TouchPhase phase)
    {
        if (flag839)
            ResetHudParticles();
        if (buttons && stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = false;
            stickBaseSprite.enabled = false;
        }
        if (fingerTrail.isPlaying)
            fingerTrail.Stop();

        float x = touchPosition.x;
        bool moving = phase == TouchPhase.Moved || phase == TouchPhase.Stationary;
        bool ended = phase == TouchPhase.Ended || phase == TouchPhase.Canceled;
        if (x >= screenMidX && !rightControlActive && (phase == TouchPhase.Began || (moving && flag846 && leftFingerId != finger)))
        {
            flag846 = false;
            rightFingerId = kRightStarted;
            rightControlActive = true;
            if (!buttons)
            {
                flag830 = true;
                stickOutput = Vector2.zero;
                stickRaw = Vector2.zero;
                dragOutput = Vector2.zero;
                if (scheme == 2)
                {
                    dragOrigin = touchPosition;
                    value876 = touchPosition;
                }
                else
                {
                    dragOrigin = word877;
                }
            }
            else
            {
                RightButtonStart(x);
            }
            rightStarted = true;
            hudIdle = false;
        }
        else if (x <= screenMidX && !leftControlActive && (phase == TouchPhase.Began || (moving && flag847 && rightFingerId != finger)))
        {
            flag847 = false;
            leftFingerId = kLeftStarted;
            leftControlActive = true;
            if (!LevelManager.flag640 && !LevelManager.flag637 && x <= jumpZoneRight)
            {
                levelManager.ApplyExtraForce();
                jumpButtonDown = true;
                jumpButtonSprite.spriteName = GameLiterals.hudJumpButtonDownSprite;
            }
            else if (!LevelManager.flag640 && x >= jumpZoneRight && GameGlobals.choiceFlagA)
            {
                characterAnimator.PlayStateClip7(GameLiterals.hudLeftActionClip, (WrapMode)1, kFadeSeconds);
                NudgeAction(-kNudgeDistance);
            }
            leftStarted = true;
            hudIdle = false;
        }

        if (rightStarted && rightFingerId == kRightStarted)
        {
            rightFingerId = finger;
            if (rightFingerId == leftFingerId && leftControlActive)
            {
                leftFingerId = kLeftReleased;
                leftControlActive = false;
                flag847 = true;
            }
        }
        else if (leftStarted && leftFingerId == kLeftStarted)
        {
            leftFingerId = finger;
            if (leftFingerId == rightFingerId && rightControlActive)
            {
                rightFingerId = kRightReleased;
                rightControlActive = false;
                flag846 = true;
            }
        }

        if (!buttons && rightFingerId == finger && rightControlActive && flag830 && x >= screenMidX && moving)
        {
            dragOutput = (touchPosition - dragOrigin) * (kPixelsToOutput / dragScale);
        }
        else if (rightFingerId == finger && rightControlActive && (ended || x <= screenMidX))
        {
            SetHudWidget1();
        }
        else if (leftFingerId == finger && leftControlActive && (ended || x >= screenMidX))
        {
            SetHudWidget2();
        }
        if (!buttons)
            KnobStep(finger);
    }

    // Scheme 1's right start: the upper or lower button, or the right action left of them.
    void RightButtonStart(float x)
    {
        float y = touchPosition.y;
        if (y >= upperButtonBottom && y <= upperButtonTop && x >= rightButtonsLeft)
        {
            flag829 = true;
            flag828 = false;
            upperButtonDown = true;
            if (LevelManager.localVelocity.z > kBriskSpeed)
            {
                characterAnimator.PlayStateClip7(GameLiterals.hudUpperButtonClip, (WrapMode)1, kFadeSeconds);
                SoundEvent(kUpperButtonSound);
            }
            upperButtonSprite.spriteName = GameLiterals.hudUpperButtonDownSprite;
        }
        else if (y >= lowerButtonBottom && y <= lowerButtonTop && x >= rightButtonsLeft)
        {
            flag828 = true;
            flag829 = false;
            lowerButtonDown = true;
            lowerButtonSprite.spriteName = GameLiterals.hudLowerButtonDownSprite;
        }
        else if (!LevelManager.flag640 && x <= rightButtonsLeft && GameGlobals.choiceFlagA)
        {
            flag828 = false;
            flag829 = false;
            characterAnimator.PlayStateClip7(GameLiterals.hudRightActionClip, (WrapMode)1, kFadeSeconds);
            NudgeAction(kNudgeDistance);
        }
    }

    void KnobStep(float finger)
    {
        if (((rightControlActive && rightFingerId == finger) || (flag839 && stickFingerId == finger)) && !GameGlobals.runEnded &&
            !LevelManager.flag591)
            value875 = touchPosition;
    }

    // The start tap and the message tap; false when the frame ends without its tail. While an
    // introduction's panels run, their taps are theirs: the demo's end starts the level instead,
    // and the automatic run's message tap waits for it.
    bool RunWaitingSteps()
    {
        Touch[] touches = Input.touches;
        if (panelDirector != null && panelDirector.panelStep < kPanelsDoneStep)
            return true;
        if (LevelManager.flag593 || flag849 || !setupDone || !flag832)
        {
            if (flag849 && flag833)
            {
                for (int i = 0; i < touches.Length; i++)
                {
                    if (touches[i].phase != TouchPhase.Ended)
                        continue;
                    TakeStartTap();
                    break;
                }
            }
            return true;
        }
        for (int i = 0; i < touches.Length; i++)
        {
            if (!GameGlobals.flag38 && GameGlobals.flag37)
                return false;
            bool ended = touches[i].phase == TouchPhase.Ended;
            if (LevelManager.flag592 && ended && InPauseCorner(touches[i].position) && PauseAllowed())
            {
                PauseFromCorner();
                continue;
            }
            if (LevelManager.flag592 && ended)
            {
                if (GameGlobals.flag76)
                    continue;
                LevelManager.flag592 = false;
                GameObject.Find(GameLiterals.hudLevelPromptObject).SendMessage(GameLiterals.hudPromptTappedMessage, SendMessageOptions.DontRequireReceiver);
                StartCoroutine(HudMessageRoutine());
            }
        }
        return true;
    }

    void TakeStartTap()
    {
        setupDone = false;
        flag849 = false;
        StartCoroutine(HudSetupRoutine());
    }

    void FrameTail()
    {
        LevelManager.hudInputB = stickOutput.x;
        LevelManager.hudInputA = stickOutput.y;
        float scheme = GameGlobals.controlSetting;
        if ((scheme == 2 || scheme == 3) && GameGlobals.optionOn3)
        {
            LevelManager.touchSteerY = dragOutput.x;
            LevelManager.touchSteerX = dragOutput.y;
            SetLocalXY(stickKnob, value875 * hudScale);
            SetLocalXY(stickBase, value876 * hudScale);
        }
        if (GameGlobals.controlSetting2 == 2 && flag839 && GameGlobals.optionOn2)
            SetGaugeHeight(kGaugeBase + kGaugeRange * Mathf.Abs(RotationDynamics.value792));
    }

    bool InPauseCorner(Vector2 position)
    {
        return position.x >= screenWidth - cornerWidth && position.y >= screenHeight - cornerHeight;
    }

    static bool PauseAllowed()
    {
        return !LevelManager.flag590 && !GameGlobals.flag76 && !GameGlobals.flag77 && !GameGlobals.flag78 && !GameGlobals.flag44;
    }

    static void PauseFromCorner()
    {
        GameGlobals.flag76 = true;
        GameObject.Find(GameLiterals.hudPauseTargetObject).SendMessage(GameLiterals.hudCornerPauseMessage);
        GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.hudMusicCommandMessage, (SignalArgA)kCornerMusicCommand);
    }

    void NudgeAction(float x)
    {
        TweenEngine.MoveTo(actionObject,
                           TweenEngine.BuildArgs(GameLiterals.hudTweenXArg, x, GameLiterals.hudTweenTimeArg, kNudgeSeconds,
                                                 GameLiterals.hudTweenEaseArg, GameLiterals.hudNudgeEaseText, GameLiterals.hudTweenSpaceArg,
                                                 GameLiterals.hudTweenSpaceText, GameLiterals.hudTweenIsLocalArg, true,
                                                 GameLiterals.hudTweenCompleteTargetArg, gameObject, GameLiterals.hudTweenCompleteArg,
                                                 GameLiterals.hudNudgeMessage));
    }

    void PlaceMarker()
    {
        SetLocalXY(fingerMarker, markerPosition * hudScale);
    }

    static float DeadZoned(float value, float zone)
    {
        float magnitude = Mathf.Abs(value);
        if (magnitude < zone)
            return 0;
        return Mathf.Sign(value) * (magnitude - zone) / (1 - zone);
    }
}
