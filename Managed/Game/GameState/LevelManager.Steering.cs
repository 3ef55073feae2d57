using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

// The physics tick's work: the steering and forces, the motion flags and the level state.
public partial class LevelManager
{
    // Slots 21 to 28 (steering and forces). Force(v, k): the relative force v x k x dt x mass.
    // Slot 21: the push of the heads-up display's push area, once until back on the ground.
    public virtual void ApplyExtraForce()
    {
        if (!flag628 && !GameGlobals.runEnded && !flag640 && !flag637)
        {
            flag628 = true;
            body.AddRelativeForce(Vector3.up * GameGlobals.extraForceFactor * 380 * body.mass);
            body.AddRelativeForce(Vector3.forward * GameGlobals.extraForceFactor * 180 * body.mass);
        }
        else if (flag628 && flag625)
            flag628 = false;
    }

    // Slot 22: on the ground the roll is published (signed, softened by speed); in the air roll
    // and pitch are damped back to level.
    public virtual void WrapBodyAngles()
    {
        Vector3 e = bodyTransform.localEulerAngles;
        if (e.z >= 0 && e.z < 180)
            signedRoll = flag625 ? e.z : DampRollTowards(e.z, 0);
        else if (e.z >= 180 && e.z <= 360)
            signedRoll = flag625 ? e.z - 360 : DampRollTowards(e.z, 360);
        else
            signedRoll = 0;
        if (flag625 && !flag631 && !flag633)
            signedRoll = signedRoll / (1 + Mathf.Clamp(localVelocity.z * 0.2f, 0, 10));
        value650 = signedRoll;
        if (flag625)
            return;
        e = bodyTransform.localEulerAngles;
        if (e.x >= 0 && e.x < 180)
            SetLocalAngleX(Mathf.DampTowards(e.x, 0, ref pitchDampVelocity, pitchDampTime, pitchDampMaxSpeed));
        else if (e.x >= 180 && e.x <= 360)
            SetLocalAngleX(Mathf.DampTowards(e.x, 360, ref pitchDampVelocity, pitchDampTime, pitchDampMaxSpeed));
    }

    // Slot 23: on the ground the body turns about a point beside it and leans; in the air the
    // stick picks a direction gesture by the chosen scheme.
    public virtual void UpdateMotionFlags()
    {
        if (flag625)
        {
            turnPivotOffset = 0.2f / Mathf.Sin((90 - steerOutX * 45) * 0.0174532924f);
            turnRate = Mathf.Clamp(Mathf.Abs(localVelocity.z * 0.05f) + Mathf.Abs(steerOutX * 0.9f), 0.3f, 1.6f);
            if (!flag631)
                value702 = Mathf.Clamp(steerOutX * localVelocity.z * 1.2f, -30, 30);
            Vector3 point = bodyTransform.position + bodyTransform.right * turnPivotOffset * steerOutX;
            bodyTransform.RotateAround(point, bodyTransform.up, turnRate * 57.2957802f * Time.deltaTime * steerOutX);
            // A divisor at or below 0 (fast backwards) would give an endless or undefined lean that
            // then sticks in the animator's smoothing: no lean there.
            float divisor = 1 + localVelocity.z * 0.2f;
            if (flag640 || flag629 || !(divisor > 0))
                value703 = 0;
            else
                value703 = Mathf.Clamp(steerOutX * 30 * turnRate / divisor, -30, 30);
            return;
        }
        if (GameGlobals.runEnded || GameGlobals.flag40)
            return;
        value703 = 0;
        float a = hudInputA;
        float b = hudInputB;
        if (GameGlobals.controlSetting2 == 1)
        {
            if (HudController.flag830 && !flag663 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                MatchDirection(1, a, b);
            else if (!HudController.flag830 && !flag664 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                flag664 = true;
            else if (!GameGlobals.flag40)
                value661 = steerOutX;
        }
        else if (GameGlobals.controlSetting2 == 2)
        {
            value661 = b;
            value660 = a;
            value662 = (Mathf.Abs(b) + Mathf.Abs(a)) / 2;
            if (HudController.flag830 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                MatchDirection(2, a, b);
            else
            {
                flag673 = false;
                if (!GameGlobals.flag40)
                    value661 = steerOutX;
            }
        }
    }

    // Slot 24: quadratic drag against the body-space velocity, pushed in world space.
    public virtual void ApplyDragForce()
    {
        Vector3 v = localVelocity;
        velocitySquared = new Vector3(-v.x * Mathf.Abs(v.x), -v.y * Mathf.Abs(v.y), -v.z * Mathf.Abs(v.z));
        Vector3 coefficients = GameGlobals.runEnded ? dragFinished : flag625 ? dragGrounded : dragAirborne;
        dragForce = new Vector3(coefficients.x * velocitySquared.x, coefficients.y * velocitySquared.y, coefficients.z * velocitySquared.z);
        body.AddForce(bodyTransform.TransformDirection(dragForce) * body.mass * Time.deltaTime);
    }

    // Slot 25: thrust, braking and the sideways grip, on the ground only.
    public virtual void ApplyThrustForces()
    {
        if (!flag625)
            return;
        float z = localVelocity.z;
        float x = localVelocity.x;
        if (HudController.flag828 && !flag633)
        {
            Push(Vector3.forward, 600 * GameGlobals.thrustFactor);
            return;
        }
        if (z > 0.05f && !GameGlobals.runEnded)
        {
            if (HudController.flag829)
                Push(Vector3.forward, -900 * GameGlobals.thrustFactor);
            else if (flag633)
                Push(Vector3.forward, -100);
        }
        else if (z < -1.5f)
            Push(Vector3.forward, 300);
        else if (GameGlobals.runEnded || (GameGlobals.choiceFlagE && !flag593))
        {
            if (z > 0.05f)
                Push(Vector3.forward, -800);
            else if (z < -0.1f)
                Push(Vector3.forward, 400);
        }
        if (z > -4 && z < 4)
        {
            if (x > 0.05f)
                Push(Vector3.right, -800);
            else if (x < -0.05f)
                Push(Vector3.right, 800);
        }
    }

    // Slot 26 (every hudRefreshInterval): standstill, distance, clock text, gauge, score labels,
    // speed particles and the respawn point.
    public virtual void UpdateLevelState()
    {
        float z = localVelocity.z;
        if (flag589 && flag627 && flag625 && !flag633 && !flag637)
            UpdateStandstill(z);
        // The distance is kept in every run, not in races only: the position label compares the
        // opponents with it whenever play goes on, whatever the kind of run.
        if (flag589 && flag627 && flag593 && distanceTarget != null)
            value608 = Vector3.Distance(bodyTransform.position, distanceTarget.position);

        hundredths = Mathf.Clamp(value597 - value596 * 100, 0, 99);
        string clock = ClockNumber(value595) + GameLiterals.clockSeparator1 + ClockNumber(value596 - value595 * 60) +
                       GameLiterals.clockSeparator2 + ClockNumber(hundredths);
        if (flag638)
            timerLabel.text = clock;
        else if (flag639)
        {
            if (value597 < 500)
                timerLabel.text = string.IsNullOrEmpty(timerLabel.text) ? GameLiterals.clockUrgentPrefix + clock : "";
            else if (value597 < 1000)
                timerLabel.text = GameLiterals.clockWarningPrefix + clock;
            else
                timerLabel.text = clock;
        }

        value605 = Mathf.Clamp(Mathf.Round(z / maxSpeed * 10), 0, 10);
        if (value605 != lastGaugeValue)
        {
            lastGaugeValue = value605;
            speedGauge.spriteName = GameLiterals.gaugeSpritePrefix + value605.ToString(CultureInfo.InvariantCulture);
        }

        if (flag626 && !scoreShown && flag593)
        {
            scoreLabel.text = GameGlobals.flag42 ? "" : BuildText(TrickScorer.value1075);
            scoreTextLabel.text = TrickScorer.word1121;
        }

        if (flag625 && !flag626 && flag593)
        {
            if (z > 5 && word566.emissionRate == 0)
                word566.emissionRate = kSpeedEmission;
            else if (z < 4 && word566.emissionRate != 0)
                word566.emissionRate = 0;
        }

        if (Time.time > nextRespawnSample && !flag712 && !respawnPending)
        {
            respawnPoint = respawnSample;
            if (flag625)
            {
                nextRespawnSample = Time.time + 2;
                respawnSample = bodyTransform.position + new Vector3(0, 1, 0);
                value708 = TrickScorer.value1077;
            }
            else
                nextRespawnSample = Time.time + 0.5f;
        }
        if (flag712 && !respawnPending)
        {
            respawnPending = true;
            StartCoroutine(ResetBodyRoutine());
        }
    }

    // Slot 27 (second half of the tick): steering values from tilt or touch, the motion flags,
    // the body-space velocity, thrust and drag, the wheel angle and the ramp effect.
    public virtual void UpdateSteeringAndForces()
    {
        if (!flag589 || !flag627 || flag632 || GameGlobals.paused)
            return;
        tiltSteer = -Input.acceleration.y * GameGlobals.tiltCalibration;
        if (flag593)
        {
            if (GameGlobals.controlSettingFlag)
            {
                steerMagnitudeX = Mathf.Abs(tiltSteer);
                tiltSteer = steerMagnitudeX < tiltDeadZone ? 0 : Mathf.Sign(tiltSteer) * (steerMagnitudeX - tiltDeadZone) / (1 - tiltDeadZone);
                steerOutX = Mathf.Clamp(tiltSteer, -1, 1);
            }
            else
            {
                if (flag625)
                {
                    steerX = touchSteerY * GameGlobals.tiltCalibration * 0.8f;
                    steerY = touchSteerX * GameGlobals.tiltCalibration * 0.8f;
                }
                else
                {
                    steerX = tiltSteer;
                    steerY = 0;
                }
                steerMagnitudeX = Mathf.Abs(steerX);
                steerMagnitudeY = Mathf.Abs(steerY);
                steerX = steerMagnitudeX < touchDeadZoneX ? 0 : Mathf.Sign(steerX) * (steerMagnitudeX - touchDeadZoneX) / (1 - touchDeadZoneX);
                steerOutX = Mathf.Clamp(steerX, -1, 1);
                steerY = steerMagnitudeY < touchDeadZoneY ? 0 : Mathf.Sign(steerY) * (steerMagnitudeY - touchDeadZoneY) / (1 - touchDeadZoneY);
                steerOutY = Mathf.Clamp(steerY, -1, 1);
                HudController.flag828 = HudController.flag830 && steerOutY > 0;
                HudController.flag829 = HudController.flag830 && steerOutY < 0;
            }
        }
        if (!flag633 && flag593 && !GameGlobals.runEnded)
            UpdateMotionFlags();
        localVelocity = bodyTransform.InverseTransformDirection(body.velocity);
        value620 = Mathf.Abs(body.velocity.magnitude);
        ApplyThrustForces();
        ApplyDragForce();
        value684 = localVelocity.z / 0.8f * Time.deltaTime * 57.2957802f;
        if (flag633 && !GameGlobals.highDetailDevice && !GameGlobals.reservedFlag && rampEffect.edgeBlur < 3 && rampEffect.enabled)
        {
            rampEffect.edgeBlur += 0.05f;
            rampEffect.vignetteAmount += 0.1f;
        }
    }

    // Slot 28 (first half of the tick): ground contact with the launch and landing moments, the
    // angles, the view offset and the run clock.
    public virtual void UpdateLevelFlags()
    {
        if (GameGlobals.paused)
            return;
        if (!flag682 && !flag683 && !flag632)
        {
            flag625 = false;
            if (!flag626 && !flag637 && !flag633)
                Launched();
        }
        else if (!flag625 && !flag632)
        {
            if (flag626 && !flag629 && !flag631 && !flag633)
            {
                flag631 = true;
                flag629 = true;
                TrickScorer.flag1074 = false;
                StartCoroutine(LevelSequenceRoutine());
            }
            flag625 = true;
        }
        WrapBodyAngles();
        offsetCurrent = Vector3.Lerp(offsetCurrent, offsetTarget, Time.deltaTime);
        if (GameGlobals.runInProgress && !GameGlobals.flag37 && !GameGlobals.choiceFlagE)
            TickRunClock();
    }

    // The first tick off the ground: the launch moment.
    void Launched()
    {
        flag626 = true;
        flag637 = true;
        flag631 = false;
        value702 = 0;
        characterAnimator.PlayStateClip7(GameLiterals.airborneState, (WrapMode)2, 0.2f);
        if (flag593)
            motionFilter.StartTrickPhase();
        hideOnLaunch.SetActiveRecursively(false);
        if (GameGlobals.optionOn4 && flag593 && !GameGlobals.flag41)
            showOnLaunch.SetActiveRecursively(true);
        HudController.flag848 = true;
        word566.emissionRate = 0;
        audioController.SelectTrackForState(SignalArgB.Event4);
    }

    // Counting up adds at most one second and one minute per tick; a countdown that reaches a
    // hundredth ends the run and tells the heads-up display.
    void TickRunClock()
    {
        if (flag638)
        {
            value597 += Time.deltaTime * 100;
            if (value597 > (1 + value596) * 100)
                value596 += 1;
            if (value596 > (1 + value595) * 60)
                value595 += 1;
            return;
        }
        if (!flag639)
            return;
        if (value597 > 1)
        {
            value597 -= Time.deltaTime * 100;
            if (value597 < value596 * 100 && value596 > 0)
                value596 -= 1;
            if (value596 < value595 * 60 && value595 > 0)
                value595 -= 1;
            return;
        }
        value597 = 0;
        GameGlobals.runInProgress = false;
        GameGlobals.runEnded = true;
        GameGlobals.levelIntroFlag = true;
        StartCoroutine(EndLevelRoutine());
        HudController timeOutHud = (HudController)Found(GameLiterals.levelHudObjectName, typeof(HudController));
        if (timeOutHud != null)
            timeOutHud.SendMessage(GameLiterals.timeOutMessage, null, SendMessageOptions.DontRequireReceiver);
    }

    // Idle after four seconds of standing still; left as soon as the body moves on.
    void UpdateStandstill(float z)
    {
        if (z > -0.1f && z < 0.1f && !flag640 && !HudController.flag828 && CharacterAnimator.flag473 && flag593 && !GameGlobals.runEnded)
        {
            if (!idleTimerArmed)
            {
                idleTimerArmed = true;
                idleDeadline = Time.time + 4;
            }
            else if (Time.time > idleDeadline)
            {
                flag640 = true;
                idleTimerArmed = false;
                idleDeadline = 0;
                characterAnimator.SetStateClip2(GameLiterals.idleState, 0);
                characterAnimator.PlayStateClip7(GameLiterals.idleState, (WrapMode)8, 0.3f);
            }
            return;
        }
        if (flag640 && ((HudController.flag828 && z > 0.4f) || (!HudController.flag828 && z > 0.2f)))
        {
            characterAnimator.SetStateClip2(GameLiterals.idleState, 1);
            characterAnimator.PlayStateClip5(GameLiterals.idleState, (WrapMode)1, -2);
            flag640 = false;
        }
        idleTimerArmed = false;
        idleDeadline = 0;
    }

    // The direction gestures of the stick in the air: the first match of the table wins; a
    // direction already set is skipped.
    void MatchDirection(int scheme, float a, float b)
    {
        bool one = scheme == 1;
        if (TryDirection(one, one ? flag665 : flag674, one ? b > 0.5f && a > -0.2f && a < 0.2f : b >= 0.2f && a > -0.2f && a < 0.2f, 0, -90, 'V'))
            return;
        if (TryDirection(one, one ? flag666 : flag675, one ? b < -0.5f && a > -0.2f && a < 0.2f : b <= -0.2f && a > -0.2f && a < 0.2f, 1, 90, 'V'))
            return;
        if (TryDirection(one, one ? flag667 : flag676, one ? a > 0.5f && b > -0.2f && b < 0.2f : a >= 0.2f && b > -0.2f && b < 0.2f, 2, 0, 'H'))
            return;
        if (TryDirection(one, one ? flag668 : flag677, one ? a < -0.5f && b > -0.2f && b < 0.2f : a <= -0.2f && b > -0.2f && b < 0.2f, 3, 180, 'H'))
            return;
        if (TryDirection(one, one ? flag669 : flag678, one ? a > 0.4f && b < -0.4f : a > 0.3f && b < -0.3f, 4, 45, 'D'))
            return;
        if (TryDirection(one, one ? flag670 : flag679, one ? a > 0.4f && b > 0.4f : a > 0.3f && b > 0.3f, 5, -45, 'D'))
            return;
        if (TryDirection(one, one ? flag671 : flag680, one ? a < -0.4f && b < -0.4f : a < -0.3f && b < -0.3f, 6, 135, 'D'))
            return;
        TryDirection(one, one ? flag672 : flag681, one ? a < -0.4f && b > 0.4f : a < -0.3f && b > 0.3f, 7, -135, 'D');
    }

    bool TryDirection(bool schemeOne, bool alreadySet, bool matches, int row, float angle, char kind)
    {
        if (alreadySet || !matches)
            return false;
        if (schemeOne)
        {
            SetDirectionFlag(row, true, true);
            flag663 = true;
            flag664 = false;
        }
        else
        {
            for (int other = 0; other < 8; other++)
                SetDirectionFlag(other, false, other == row);
            flag673 = true;
        }
        if (GameGlobals.optionOn2)
            hud.ShowHudWarning(angle, true);
        flag657 = kind == 'H';
        flag658 = kind == 'V';
        flag659 = kind == 'D';
        return true;
    }

    static void SetDirectionFlag(int row, bool schemeOne, bool value)
    {
        switch (row)
        {
            case 0: if (schemeOne) flag665 = value; else flag674 = value; break;
            case 1: if (schemeOne) flag666 = value; else flag675 = value; break;
            case 2: if (schemeOne) flag667 = value; else flag676 = value; break;
            case 3: if (schemeOne) flag668 = value; else flag677 = value; break;
            case 4: if (schemeOne) flag669 = value; else flag678 = value; break;
            case 5: if (schemeOne) flag670 = value; else flag679 = value; break;
            case 6: if (schemeOne) flag671 = value; else flag680 = value; break;
            default: if (schemeOne) flag672 = value; else flag681 = value; break;
        }
    }

    void Push(Vector3 direction, float factor) { body.AddRelativeForce(direction * factor * Time.deltaTime * body.mass); }

    // Damps the roll towards the target, writes it back, and publishes no roll.
    float DampRollTowards(float roll, float target)
    {
        Vector3 e = bodyTransform.localEulerAngles;
        e.z = Mathf.DampTowards(roll, target, ref rollDampVelocity, rollDampTime, rollDampMaxSpeed);
        bodyTransform.localEulerAngles = e;
        return 0;
    }

    void SetLocalAngleX(float x)
    {
        Vector3 e = bodyTransform.localEulerAngles;
        e.x = x;
        bodyTransform.localEulerAngles = e;
    }

    static string ClockNumber(float value) { return value.ToString(GameLiterals.clockNumberFormat, CultureInfo.InvariantCulture); }
}
