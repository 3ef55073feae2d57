using System.Collections;
using VeltaEngine;

// The menu's touch handling: the model turned under the finger and the hidden gestures.
public partial class MenuController
{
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

    static float DeadZone(float value, float magnitude, float zone)
    {
        if (magnitude < zone)
            return 0;
        return Mathf.Sign(value) * (magnitude - zone) / (1 - zone);
    }
}
