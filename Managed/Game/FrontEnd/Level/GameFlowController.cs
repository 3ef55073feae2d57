using System.Collections;
using VeltaEngine;

// The flow of a level scene around the play itself: the cameras and interface at start, the
// flow panels that halt play, the hand-overs between the play, panel and result views, the
// in-level options, and the departure for another scene. Everything it touches is found by name
// and told by message; its state is the shared flags of GameGlobals and LevelManager.
public class GameFlowController : MonoBehaviour
{
    // The result view has been reached: panels open even while the run is still marked as going.
    public static bool flag404;
    // The level the demo stands in for: the one the loading scene was asked for when it played
    // the demo instead. Kept across the demo's restarts, which ask for the demo itself.
    public static string demoStandIn;

    public GameObject panelRig;
    public GameObject playCameraRig;
    public GameObject playOverlay;
    public Camera mainCamera;
    public Camera panelCamera;
    public Camera transitionCamera;
    public GameObject resultBackdrop;
    // Kept from set-up: the button is switched off while the next level is closed, and a switched
    // off object is found by name no more.
    GameObject resultNextButton;
    public float offscreenX;
    public float offscreenY;
    public bool panelsReady;
    // Set-up found every object of the scene's contract; the handlers act only then.
    public bool setupDone;
    // Whether the calibration panel is in: the slider calibrates only while the player can move
    // it, not when the options screen places it or the slider first shows its value.
    bool calibrationPanelIn;

    const float kPanelSeconds = 0.8f;
    const float kExtraResultSeconds = 1.0f;
    const float kForceStep = 0.065f;
    const float kCalibrationRange = 3.2f;

    // The objects the flow needs and looks up on its own; the optional ones are tested at use.
    static readonly string[] kRequired = {
        GameLiterals.flowIntroCameraObject, GameLiterals.flowPanelRigObject, GameLiterals.flowPlayCameraRigObject,
        GameLiterals.flowMainPanelObject, GameLiterals.flowSecondPanelObject, GameLiterals.flowThirdPanelObject,
        GameLiterals.flowResultPanelObject, GameLiterals.flowResultExtraPanelObject, GameLiterals.flowAltResultPanelObject,
        GameLiterals.flowResultBackdropObject, GameLiterals.flowPanelCameraObject, GameLiterals.flowLevelManagerObject,
        GameLiterals.flowHudObject, GameLiterals.flowSoundToggleObject, GameLiterals.flowMusicToggleObject,
        GameLiterals.flowLibraryToggleObject, GameLiterals.flowControlLabelObject, GameLiterals.flowControl2LabelObject,
        GameLiterals.flowOption1ToggleObject, GameLiterals.flowOption2ToggleObject, GameLiterals.flowOption3ToggleObject,
        GameLiterals.flowOption4ToggleObject, GameLiterals.flowCalibrationSliderObject };
    static readonly string[] kLargeScreenRequired = {
        GameLiterals.flowPanelRootObject, GameLiterals.flowBackdropObject, GameLiterals.flowLargeScreenShiftXObject,
        GameLiterals.flowLargeScreenShiftYObjectA, GameLiterals.flowLargeScreenShiftYObjectB, GameLiterals.flowLargeScreenCornerObject };
    static readonly string[] kPausable = { GameLiterals.flowPausableObjectA, GameLiterals.flowPausableObjectB,
                                           GameLiterals.flowPausableObjectC, GameLiterals.flowPausableObjectD };

    // The engine's awake and start callbacks: the cameras and distances first, then the scene,
    // on which every handler relies.
    void Awake() { SetupPlayCameras(); }

    IEnumerator Start() { return SetupSceneRoutine(); }

    // The first object of the contract that the scene lacks, or null.
    static string MissingObject(string[] names)
    {
        foreach (string name in names)
            if (GameObject.Find(name) == null)
                return name;
        return null;
    }

    void LayoutLargeScreen()
    {
        GameObject.Find(GameLiterals.flowPanelRootObject).GetComponent<UIRootScaler>().manualHeight = 768;
        if (Screen.width == 2048)
            GameObject.Find(GameLiterals.flowBackdropObject).guiTexture.pixelInset = new Rect(-1024, -1024, 2048, 2048);
        GameObject secondRoot = GameObject.Find(GameLiterals.flowSecondRootObject);
        if (secondRoot != null)
        {
            secondRoot.GetComponent<UIRootScaler>().manualHeight = 768;
            GameObject scaled = GameObject.Find(GameLiterals.flowLargeScreenScaledObject);
            if (scaled != null)
            {
                Vector3 scale = scaled.transform.localScale;
                scaled.transform.localScale = new Vector3(0.4f, 0.4f, scale.z);
            }
        }
        GameObject.Find(GameLiterals.flowMainCameraObject).camera.fieldOfView = 76;
        panelRig.camera.orthographicSize = 0.83f;
        Transform shiftX = GameObject.Find(GameLiterals.flowLargeScreenShiftXObject).transform;
        Vector3 position = shiftX.localPosition;
        position.x += 28.4151f;
        shiftX.localPosition = position;
        foreach (string name in new[] { GameLiterals.flowLargeScreenShiftYObjectA, GameLiterals.flowLargeScreenShiftYObjectB })
        {
            Transform shiftY = GameObject.Find(name).transform;
            position = shiftY.localPosition;
            position.y -= 84.26933f;
            shiftY.localPosition = position;
        }
        Transform corner = GameObject.Find(GameLiterals.flowLargeScreenCornerObject).transform;
        Vector3 cornerScale = corner.localScale;
        corner.localScale = new Vector3(0.6f, 0.6f, cornerScale.z);
        Vector3 cornerPosition = corner.localPosition;
        corner.localPosition = new Vector3(40, -70, cornerPosition.z);
    }

    static void SetLocalX(string name, float x)
    {
        Transform t = GameObject.Find(name).transform;
        Vector3 position = t.localPosition;
        position.x = x;
        t.localPosition = position;
    }

    static void SetLocalY(string name, float y)
    {
        Transform t = GameObject.Find(name).transform;
        Vector3 position = t.localPosition;
        position.y = y;
        t.localPosition = position;
    }

    // When the chosen page keeps them, the force factors stay; else both follow the saved upgrade.
    static void ApplyForceFactors()
    {
        if (GameGlobals.selectedPage == 2)
            return;
        GameGlobals.thrustFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.flowForceUpgradeKey) * kForceStep;
        GameGlobals.extraForceFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.flowForceUpgradeKey) * kForceStep;
    }

    // The level manager's object need not answer every setting message: those it has no use for
    // go unreceived without a report.
    static void Send(string objectName, string message)
    {
        GameObject.Find(objectName).SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    static void SendIfThere(string objectName, string message)
    {
        GameObject found = GameObject.Find(objectName);
        if (found != null)
            found.SendMessage(message);
    }

    static void SendSoundEvent(int value)
    {
        GameObject audio = GameObject.Find(GameLiterals.audioObjectName);
        if (audio != null)
            audio.SendMessage(GameLiterals.hudSoundEventMessage, (SignalArgB)value);
    }

    static void SendMusicCommand(int value)
    {
        GameObject audio = GameObject.Find(GameLiterals.audioObjectName);
        if (audio != null)
            audio.SendMessage(GameLiterals.musicCommandMessage, (SignalArgA)value);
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

    Hashtable Arrival(string axis, float seconds, string callback)
    {
        return TweenEngine.BuildArgs(axis, 0, GameLiterals.flowTweenTimeArg, seconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelInEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText, GameLiterals.flowTweenCompleteTargetArg, gameObject,
                                     GameLiterals.flowTweenCompleteArg, callback);
    }

    static Hashtable Departure(string axis, float to)
    {
        return TweenEngine.BuildArgs(axis, to, GameLiterals.flowTweenTimeArg, kPanelSeconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelOutEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText);
    }

    Hashtable DepartureWithCallback(float to, string callback)
    {
        return TweenEngine.BuildArgs(GameLiterals.flowTweenXArg, to, GameLiterals.flowTweenTimeArg, kPanelSeconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelOutEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText, GameLiterals.flowTweenCompleteTargetArg, gameObject,
                                     GameLiterals.flowTweenCompleteArg, callback);
    }

    static void Launch(string panel, Hashtable args) { TweenEngine.MoveTo(GameObject.Find(panel), args); }

    void ArriveX(string panel, string callback) { Launch(panel, Arrival(GameLiterals.flowTweenXArg, kPanelSeconds, callback)); }

    static void SaveFloat(string key, float value) { PlayerPrefs.SetFloat(key, value); }

    static void SetSprite(string objectName, string sprite)
    {
        GameObject.Find(objectName).GetComponent<UIAtlasSprite>().spriteName = sprite;
    }

    // The control labels name their setting in the interface language: the mode texts are the
    // language tables' keys.
    static void SetLabel(string objectName, string text)
    {
        UILocalization language = UILocalization.GetInstance();
        GameObject.Find(objectName).GetComponent<UITextWidget>().text = language != null ? language.Get(text) : text;
    }

    static string OnOff(bool on) { return on ? GameLiterals.flowToggleOnSprite : GameLiterals.flowToggleOffSprite; }

    static void ShowHudWarningOff()
    {
        GameObject.Find(GameLiterals.flowHudObject).GetComponent<HudController>().ShowHudWarning(0, false);
    }

    // One on/off option: on (1) becomes off (2), off becomes on, with its sprite; any other value
    // stays. The result is +1 switched on, -1 switched off, 0 unchanged; the caller saves.
    static int ToggleBeforeSave(ref float value, ref bool on, string widget)
    {
        if (value == 1)
        {
            value = 2;
            on = false;
            SetSprite(widget, OnOff(false));
            return -1;
        }
        if (value == 2)
        {
            value = 1;
            on = true;
            SetSprite(widget, OnOff(true));
            return 1;
        }
        return 0;
    }

    static void DeactivateOption4Target()
    {
        GameObject target = GameObject.Find(GameLiterals.flowOption4TargetObject);
        if (target != null)
            target.SetActiveRecursively(false);
    }

    // Shows one on/off option as it is and saves it: +1 on, -1 off, 0 a value neither shows.
    static int ShowOption(float value, string widget, string key)
    {
        int result = 0;
        if (value == 1)
        {
            SetSprite(widget, OnOff(true));
            result = 1;
        }
        else if (value == 2)
        {
            SetSprite(widget, OnOff(false));
            result = -1;
        }
        SaveFloat(key, value);
        return result;
    }

    // ---- The operations, in the order of their slots.

    public virtual void ShowOptionsScreen()
    {
        float sound = GameGlobals.soundSetting;
        if (sound == 1)
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(true));
        else if (sound == 2)
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(false));
        GameGlobals.soundSetting = sound;
        SaveFloat(GameLiterals.soundKey, sound);

        float music = GameGlobals.musicSetting;
        if (music == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
        }
        else if (music == 3 && GameGlobals.musicSourceSetting == 1)
        {
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(true));
        }
        else if (music == 2)
        {
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(false));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
        }
        GameGlobals.musicSetting = music;
        SaveFloat(GameLiterals.musicKey, music);

        float control = GameGlobals.controlSetting;
        if (control == 1)
        {
            GameGlobals.controlSettingFlag = true;
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode1Text);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
        }
        else if (control == 2 || control == 3)
        {
            GameGlobals.controlSettingFlag = false;
            SetLabel(GameLiterals.flowControlLabelObject, control == 2 ? GameLiterals.flowControlMode2Text : GameLiterals.flowControlMode3Text);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
        }
        GameGlobals.controlSetting = control;
        SaveFloat(GameLiterals.controlKey, control);

        float control2 = GameGlobals.controlSetting2;
        if (control2 == 2)
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode2Text);
        else if (control2 == 1)
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode1Text);
        GameGlobals.controlSetting2 = control2;
        SaveFloat(GameLiterals.control2Key, control2);

        ShowOption(GameGlobals.optionValue3, GameLiterals.flowOption3ToggleObject, GameLiterals.option3Key);

        int option1 = ShowOption(GameGlobals.optionValue1, GameLiterals.flowOption1ToggleObject, GameLiterals.option1Key);
        if (option1 > 0 && !LevelManager.flag626)
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OnMessage);
        else if (option1 < 0)
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OffMessage);

        if (ShowOption(GameGlobals.optionValue2, GameLiterals.flowOption2ToggleObject, GameLiterals.option2Key) < 0)
            ShowHudWarningOff();

        if (ShowOption(GameGlobals.optionValue4, GameLiterals.flowOption4ToggleObject, GameLiterals.option4Key) < 0 && LevelManager.flag626)
            DeactivateOption4Target();

        float saved = PlayerPrefs.GetFloat(GameLiterals.tiltKey);
        GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue =
            (saved - GameGlobals.tiltCalibrationDefault) / kCalibrationRange;
        GameGlobals.tiltCalibration = PlayerPrefs.GetFloat(GameLiterals.tiltKey);
    }

    public virtual void CalibrateTilt()
    {
        if (!setupDone || (UIValueSlider.current != null && !calibrationPanelIn))
            return;
        float s = GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue;
        GameGlobals.tiltCalibration = GameGlobals.tiltCalibrationDefault + s * kCalibrationRange;
        SaveFloat(GameLiterals.tiltKey, GameGlobals.tiltCalibration);
    }

    public virtual void ToggleOption4()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue4;
        bool on = GameGlobals.optionOn4;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption4ToggleObject);
        GameGlobals.optionValue4 = value;
        GameGlobals.optionOn4 = on;
        if (result < 0 && LevelManager.flag626)
            DeactivateOption4Target();
        SaveFloat(GameLiterals.option4Key, value);
    }

    public virtual void ToggleOption3()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue3;
        bool on = GameGlobals.optionOn3;
        ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption3ToggleObject);
        GameGlobals.optionValue3 = value;
        GameGlobals.optionOn3 = on;
        SaveFloat(GameLiterals.option3Key, value);
    }

    public virtual void ToggleOption2()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue2;
        bool on = GameGlobals.optionOn2;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption2ToggleObject);
        GameGlobals.optionValue2 = value;
        GameGlobals.optionOn2 = on;
        if (result < 0)
            ShowHudWarningOff();
        SaveFloat(GameLiterals.option2Key, value);
    }

    public virtual void ToggleOption1()
    {
        if (!setupDone)
            return;
        float value = GameGlobals.optionValue1;
        bool on = GameGlobals.optionOn1;
        int result = ToggleBeforeSave(ref value, ref on, GameLiterals.flowOption1ToggleObject);
        GameGlobals.optionValue1 = value;
        GameGlobals.optionOn1 = on;
        if (result < 0)
        {
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OffMessage);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
        }
        else if (result > 0)
        {
            if (!LevelManager.flag626)
                Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowOption1OnMessage);
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
        }
        SaveFloat(GameLiterals.option1Key, value);
    }

    public virtual void ToggleControlSetting2()
    {
        if (!setupDone)
            return;
        if (GameGlobals.controlSetting2 == 1)
        {
            GameGlobals.controlSetting2 = 2;
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode2Text);
        }
        else if (GameGlobals.controlSetting2 == 2)
        {
            GameGlobals.controlSetting2 = 1;
            SetLabel(GameLiterals.flowControl2LabelObject, GameLiterals.flowControl2Mode1Text);
        }
        SaveFloat(GameLiterals.control2Key, GameGlobals.controlSetting2);
    }

    public virtual void ToggleControlSetting()
    {
        if (!setupDone)
            return;
        if (GameGlobals.controlSetting == 1)
        {
            GameGlobals.controlSetting = 2;
            GameGlobals.controlSettingFlag = false;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode2Text);
        }
        else if (GameGlobals.controlSetting == 2)
        {
            GameGlobals.controlSetting = 3;
            GameGlobals.controlSettingFlag = false;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOffMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode3Text);
        }
        else if (GameGlobals.controlSetting == 3)
        {
            GameGlobals.controlSetting = 1;
            GameGlobals.controlSettingFlag = true;
            Send(GameLiterals.flowLevelManagerObject, GameLiterals.flowControlOnMessage);
            SetLabel(GameLiterals.flowControlLabelObject, GameLiterals.flowControlMode1Text);
        }
        SaveFloat(GameLiterals.controlKey, GameGlobals.controlSetting);
    }

    public virtual void ToggleMusicSourceInPlay2()
    {
        if (!setupDone)
            return;
        if (GameGlobals.musicSourceSetting == 1)
        {
            GameGlobals.musicSourceSetting = 2;
            GameGlobals.musicSetting = 1;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(1);
        }
        else if (GameGlobals.musicSourceSetting == 2)
        {
            GameGlobals.musicSourceSetting = 1;
            GameGlobals.musicSetting = 3;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(true));
            SendMusicCommand(2);
            MusicPlayer.ShowMediaPicker();
        }
        SaveFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }

    public virtual void ToggleSoundSettingInPlay()
    {
        if (!setupDone)
            return;
        if (GameGlobals.soundSetting == 1)
        {
            GameGlobals.soundSetting = 2;
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(false));
        }
        else if (GameGlobals.soundSetting == 2)
        {
            GameGlobals.soundSetting = 1;
            SetSprite(GameLiterals.flowSoundToggleObject, OnOff(true));
        }
        SaveFloat(GameLiterals.soundKey, GameGlobals.soundSetting);
    }

    public virtual void ToggleMusicSourceInPlay()
    {
        if (!setupDone)
            return;
        if (GameGlobals.musicSetting == 1 || GameGlobals.musicSetting == 3)
        {
            GameGlobals.musicSetting = 2;
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(false));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(2);
        }
        else if (GameGlobals.musicSetting == 2)
        {
            GameGlobals.musicSetting = 1;
            GameGlobals.musicSourceSetting = 2;
            SetSprite(GameLiterals.flowMusicToggleObject, OnOff(true));
            SetSprite(GameLiterals.flowLibraryToggleObject, OnOff(false));
            MusicPlayer.Stop();
            SendMusicCommand(1);
        }
        SaveFloat(GameLiterals.musicKey, GameGlobals.musicSetting);
    }

    public virtual void TweenPanels(int mode)
    {
        if (!setupDone)
            return;
        switch (mode)
        {
            case 0:
                ArriveX(GameLiterals.flowMainPanelObject, GameLiterals.flowMainPanelInMessage);
                break;
            case 1:
                Launch(GameLiterals.flowMainPanelObject, DepartureWithCallback(-offscreenX, GameLiterals.flowMainPanelOutMessage));
                break;
            case 2:
                Launch(GameLiterals.flowMainPanelObject, DepartureWithCallback(-offscreenX, GameLiterals.flowMainPanelOutAltMessage));
                break;
            case 3:
                ArriveX(GameLiterals.flowMainPanelObject, GameLiterals.flowMainPanelInMessage);
                Launch(GameLiterals.flowSecondPanelObject, Departure(GameLiterals.flowTweenXArg, -offscreenX));
                break;
            case 4:
                ArriveX(GameLiterals.flowSecondPanelObject, GameLiterals.flowSecondPanelInMessage);
                Launch(GameLiterals.flowMainPanelObject, Departure(GameLiterals.flowTweenXArg, offscreenX));
                break;
            case 5:
                calibrationPanelIn = true;
                ArriveX(GameLiterals.flowThirdPanelObject, GameLiterals.flowThirdPanelInMessage);
                Launch(GameLiterals.flowSecondPanelObject, Departure(GameLiterals.flowTweenXArg, -offscreenX));
                break;
            case 6:
                calibrationPanelIn = false;
                ArriveX(GameLiterals.flowSecondPanelObject, GameLiterals.flowSecondPanelInMessage);
                Launch(GameLiterals.flowThirdPanelObject, Departure(GameLiterals.flowTweenXArg, offscreenX));
                break;
        }
    }

    public virtual void SetFlowState() { flag404 = true; }

    public virtual void ArrangeResultObjects()
    {
        if (!setupDone)
            return;
        if (GameObject.Find(GameLiterals.flowResultPanelObject) == null)
            return;
        SetLocalY(GameLiterals.flowResultPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowResultExtraPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowAltResultPanelObject, offscreenY);
        resultBackdrop.SetActiveRecursively(false);
    }

    public virtual void TweenResultPanel()
    {
        if (!setupDone)
            return;
        resultBackdrop.SetActiveRecursively(true);
        string panel = (GameGlobals.levelEndFlag && !GameGlobals.choiceFlagC) || GameGlobals.flag37 ? GameLiterals.flowResultPanelObject
                                                                                                      : GameLiterals.flowAltResultPanelObject;
        Launch(panel, Arrival(GameLiterals.flowTweenYArg, kPanelSeconds, GameLiterals.flowResultShownMessage));
        if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
        {
            // A failed run leaves the next level closed: the panel then offers the restart alone,
            // or its next button would load a level the player has not opened.
            if (resultNextButton != null)
                resultNextButton.SetActiveRecursively(NextLevelOpen());
            Launch(GameLiterals.flowResultExtraPanelObject,
                   TweenEngine.BuildArgs(GameLiterals.flowTweenYArg, 0, GameLiterals.flowTweenTimeArg, kExtraResultSeconds,
                                         GameLiterals.flowTweenEaseArg, GameLiterals.flowPanelInEaseText, GameLiterals.flowTweenIsLocalArg, true,
                                         GameLiterals.flowTweenSpaceArg, GameLiterals.flowTweenSpaceText));
        }
    }

    // The scene change's next scene is open: the level key's level is unlocked or done (no key
    // leads to the menu, the demo to the level the player chose).
    static bool NextLevelOpen()
    {
        if (string.IsNullOrEmpty(LevelManager.levelKeyPrefix) || DemoLeadsOn())
            return true;
        float unlock = PlayerPrefs.GetFloat(LevelManager.levelKeyPrefix + GameLiterals.unlockSuffix);
        return unlock == 1 || unlock == 2;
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

    public virtual void LoadScene(string sceneName) { Application.LoadLevel(sceneName); }

    public virtual void NotifyPlayObjects()
    {
        if (!LevelManager.flag593 || LevelManager.flag590 || GameGlobals.flag42)
            return;
        if (GameGlobals.paused)
            SendIfThere(GameLiterals.flowTargetObject, GameLiterals.flowPausedNotifyMessage);
        else
            StartPlayIfReady();
    }

    public virtual IEnumerator SetupSceneRoutine()
    {
        // A scene without its flow objects is reported once, here (the main camera at awake),
        // rather than failing mid-play; the handlers then stay idle.
        if (mainCamera == null)
            yield break;
        string missing = MissingObject(kRequired);
        if (missing == null && GameGlobals.largeScreenDevice)
            missing = MissingObject(kLargeScreenRequired);
        if (missing != null)
        {
            Debug.LogError(GameLiterals.flowMissingObjectMessage + missing);
            yield break;
        }

        GameObject.Find(GameLiterals.flowIntroCameraObject).camera.enabled = true;
        GameObject transition = GameObject.Find(GameLiterals.flowTransitionCameraObject);
        if (transition != null)
        {
            transitionCamera = transition.camera;
            // The level opens on its intro view: the transition camera's picture (a dark screen
            // under the heads-up display) stays for the departure, whose transition shows it
            // again. The opening fade below then blends the intro view into itself and still
            // arms the start tap when it ends.
            transition.active = false;
        }
        GameObject overlay = GameObject.Find(GameLiterals.flowPlayOverlayObject);
        if (overlay != null)
            playOverlay = overlay;
        panelRig = GameObject.Find(GameLiterals.flowPanelRigObject);
        panelRig.camera.enabled = false;
        playCameraRig = GameObject.Find(GameLiterals.flowPlayCameraRigObject);

        if (GameGlobals.largeScreenDevice)
            LayoutLargeScreen();

        SetLocalX(GameLiterals.flowMainPanelObject, offscreenX);
        SetLocalX(GameLiterals.flowSecondPanelObject, -offscreenX);
        SetLocalX(GameLiterals.flowThirdPanelObject, offscreenX);
        SetLocalY(GameLiterals.flowResultPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowResultExtraPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowAltResultPanelObject, offscreenY);
        if (GameObject.Find(GameLiterals.flowOptionalResultObject) != null)
            SetLocalY(GameLiterals.flowOptionalResultObject, offscreenY);

        resultBackdrop = GameObject.Find(GameLiterals.flowResultBackdropObject);
        resultBackdrop.SetActiveRecursively(false);
        resultNextButton = GameObject.Find(GameLiterals.flowResultNextButtonObject);
        string requested = GameGlobals.nextSceneName;
        if (LevelManager.IsDemoScene(Application.loadedLevelName) && !string.IsNullOrEmpty(requested) && !LevelManager.IsDemoScene(requested) &&
            requested != GameLiterals.menuSceneName && requested != GameLiterals.loadingSceneName)
            demoStandIn = requested;
        GameObject panelCameraObject = GameObject.Find(GameLiterals.flowPanelCameraObject);
        panelCamera = panelCameraObject.camera;
        panelCamera.depth = 80;
        panelCameraObject.active = false;
        panelsReady = false;

        float[] distances = new float[32];
        distances[11] = 20;
        distances[12] = 10;
        distances[26] = 125 * GameGlobals.deviceLayoutValue;
        distances[27] = 250;
        distances[28] = 350;
        distances[29] = 3800;
        distances[31] = 20;
        mainCamera.layerCullDistances = distances;

        GameGlobals.flag43 = false;
        GameGlobals.runInProgress = false;
        // A new scene's flow has shown no result view yet. The mark is static, and the result
        // view's next and menu buttons leave the scene with it still set, which kept the next
        // level's finish from ever opening its result view.
        flag404 = false;
        if (!GameGlobals.flag37)
        {
            GameGlobals.flag41 = false;
            GameGlobals.flag40 = false;
            GameGlobals.flag43 = false;
            GameGlobals.flag44 = false;
            if (GameGlobals.choiceFlagE)
            {
                GameGlobals.thrustFactor = 1.85f;
                GameGlobals.extraForceFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.flowForceUpgradeKey) * kForceStep;
                if (GameGlobals.extraForceFactor < 1.45f)
                    GameGlobals.extraForceFactor = 1.45f;
            }
            else
                ApplyForceFactors();
        }
        setupDone = true;

        yield return new WaitForSeconds(0.5f);

        ShowOptionsScreen();
        panelRig.camera.depth = 2;
        panelRig.SetActiveRecursively(false);
        if (transitionCamera != null)
        {
            Camera intro = GameObject.Find(GameLiterals.flowIntroCameraObject).camera;
            yield return Transition(ScreenTransitionController.instance.StartCaptureTransition(transitionCamera, intro, 1.0f));
            HudController.flag833 = true;
        }
    }

    public virtual void SetupPlayCameras()
    {
        useGUILayout = false;
        GameObject main = GameObject.Find(GameLiterals.flowMainCameraObject);
        if (main == null)
        {
            Debug.LogError(GameLiterals.flowMissingObjectMessage + GameLiterals.flowMainCameraObject);
            return;
        }
        mainCamera = main.camera;
        mainCamera.layerCullSpherical = true;

        if (GameGlobals.choiceFlagA)
        {
            LevelManager.flag638 = false;
            LevelManager.flag639 = false;
        }
        else if (GameGlobals.choiceFlagB || GameGlobals.choiceFlagD)
        {
            LevelManager.flag638 = false;
            LevelManager.flag639 = true;
        }
        else if (GameGlobals.choiceFlagC)
        {
            LevelManager.flag638 = true;
            LevelManager.flag639 = false;
        }

        string generation = iPhone.generation.ToString();
        if (generation == GameLiterals.flowTopDeviceGeneration || generation == GameLiterals.flowReducedRateGeneration || GameGlobals.reservedFlag)
        {
            ShadowProjectorA.shadowsEnabled = false;
            Application.targetFrameRate = 30;
        }
        else
        {
            if (GameGlobals.choiceFlagA)
                ShadowProjectorA.shadowsEnabled = false;
            else
            {
                ShadowProjectorA.shadowsEnabled = true;
                ShadowProjectorA.useAltMaterials = false;
                ShadowProjectorA.textureSize = 1024;
            }
            Application.targetFrameRate = 60;
        }
        // The opponents' shadows go with the body's: where it has none, they never start.
        if (!ShadowProjectorA.shadowsEnabled)
            foreach (Object found in FindObjectsOfType(typeof(BoundsShadowProjector)))
            {
                BoundsShadowProjector shadow = (BoundsShadowProjector)found;
                shadow.enabled = false;
                Destroy(shadow);
            }

        mainCamera.enabled = false;
        offscreenX = Screen.width * 1.1f;
        offscreenY = Screen.height * 1.1f;
    }
}
