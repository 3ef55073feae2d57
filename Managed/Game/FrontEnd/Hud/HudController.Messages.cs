using System.Collections;
using VeltaEngine;

// The set-up hand-over, the countdown and messages, the heading warning and the nudge.
public partial class HudController
{
    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the action nudge has arrived; the object goes back to x = 0.
    public virtual void NudgeHudElement()
    {
        Vector3 position = actionObject.transform.localPosition;
        position.x = 0;
        actionObject.transform.localPosition = position;
    }

    // Slot 3.
    public virtual void SetHudWidget3(bool on)
    {
        warningSprite.spriteName = on ? GameLiterals.hudWarningOnSprite : GameLiterals.hudWarningOffSprite;
    }

    // Slot 4: warning and gauge shown or hidden, the heading indicator turned to angle degrees.
    public virtual void ShowHudWarning(float angle, bool on)
    {
        if (LevelManager.flag663)
            SetGaugeHeight(kGaugeRange);
        gaugeSprite.enabled = on;
        warningSprite.enabled = on;
        SetHudWidget3(on);
        Vector3 angles = headingIndicator.transform.localEulerAngles;
        angles.z = angle;
        headingIndicator.transform.localEulerAngles = angles;
    }

    // Slot 5: after the start tap, the intro camera hands over to the main camera.
    public virtual IEnumerator HudSetupRoutine()
    {
        GameObject.Find(GameLiterals.hudMainCameraObject).camera.enabled = true;
        GameObject notify = GameObject.Find(GameLiterals.hudSetupNotifyObject);
        if (notify != null)
            notify.SendMessage(GameLiterals.hudSetupMessage);
        GameGlobals.levelStartedFlag = true;
        yield return new WaitForSeconds(0.2f);

        GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera.depth = 1;
        // The intro camera is optional: without it (gone, or already put away) the main camera,
        // on since the first step, takes over with no transition.
        GameObject introObject = GameObject.Find(GameLiterals.hudIntroCameraObject);
        if (introObject != null)
        {
            Camera main = GameObject.Find(GameLiterals.hudMainCameraObject).camera;
            ScreenTransitionController transitions = ScreenTransitionController.instance;
            yield return transitions.StartCoroutine(transitions.RenderTextureTransition(introObject.camera, main, 1));
        }

        if (GameGlobals.flag37)
            GameObject.Find(GameLiterals.hudAutoRunObject).SendMessage(GameLiterals.hudAutoRunSetupMessage);
        levelManager.ShowLevelRecords();
        introObject = GameObject.Find(GameLiterals.hudIntroCameraObject);
        if (introObject != null)
            introObject.SetActiveRecursively(false);
        yield return new WaitForSeconds(0.5f);

        setupDone = true;
        flag832 = true;
    }

    // Slot 6: after the level's message is tapped away, the countdown (or, for an automatic run
    // or the choice that has none, touch play at once).
    public virtual IEnumerator HudMessageRoutine()
    {
        if (GameGlobals.flag37 || GameGlobals.choiceFlagE)
        {
            levelManager.TweenFoundObject();
            LevelManager.flag593 = true;
            LevelManager.flag589 = true;
            if (GameGlobals.flag37)
                GameObject.Find(GameLiterals.hudAutoRunObject).SendMessage(GameLiterals.hudAutoRunStartMessage);
            yield break;
        }
        SoundEvent(kCountdownFirstSound);
        yield return new WaitForSeconds(0.4f);
        GameObject.Find(GameLiterals.hudMessageTitleObject).GetComponent<UITextWidget>().text = "";
        GameObject.Find(GameLiterals.hudMessageTextObject).GetComponent<UITextWidget>().text = "";
        UIAtlasSprite countdown = GameObject.Find(GameLiterals.hudCountdownObject).GetComponent<UIAtlasSprite>();
        countdown.enabled = true;
        ShowCountdown(countdown, GameLiterals.hudCountdown1Sprite);
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 1);
        yield return new WaitForSeconds(0.4f);
        ShowCountdown(countdown, GameLiterals.hudCountdown2Sprite);
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 2);
        yield return new WaitForSeconds(0.4f);
        ShowCountdown(countdown, GameLiterals.hudCountdown3Sprite);
        levelManager.TweenFoundObject();
        if (!GameGlobals.choiceFlagA)
            GameGlobals.flag81 = true;
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 3);
        yield return new WaitForSeconds(0.4f);
        GameObject.Find(GameLiterals.hudCountdownEndObject).SendMessage(GameLiterals.hudCountdownEndMessage);
        ShowCountdown(countdown, GameLiterals.hudCountdown4Sprite);
        yield return new WaitForSeconds(1);

        countdown.enabled = false;
    }

    // The picture in the player's language: the language table names another sprite for a
    // picture with a word on it.
    static void ShowCountdown(UIAtlasSprite countdown, string sprite)
    {
        countdown.spriteName = UILocalization.GetInstance().Get(sprite);
        countdown.MakePixelPerfect();
    }
}
