using System.Collections;
using VeltaEngine;

// The flow of a level scene around the play itself: the cameras and interface at start, the
// flow panels that halt play, the hand-overs between the play, panel and result views, the
// in-level options, and the departure for another scene. Everything it touches is found by name
// and told by message; its state is the shared flags of GameGlobals and LevelManager.
//
// The class is split by concern into GameFlowController.<Concern>.cs files beside this one. The
// compiler takes the files in name order (this one last) and their operations in file order,
// so the files' names keep the slot order: an operation moves only where that order holds.
public partial class GameFlowController : MonoBehaviour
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

    // ---- The last operations, in the order of their slots (the concern files hold the others).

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
        // The panels' places are in their root's units. Where the root spreads more units than
        // the screen has pixels (the small phone: 640 over 320), a tenth past the screen's pixels
        // would leave the panels half on it: there the distances are taken in the root's units.
        float unitsPerPixel = Mathf.Max(1f, PanelRootHeight() / Mathf.Max(1, Screen.height));
        offscreenX = Screen.width * 1.1f * unitsPerPixel;
        offscreenY = Screen.height * 1.1f * unitsPerPixel;
    }

    // The panel root's height in its units, or the screen's pixels where the scene has no root.
    static float PanelRootHeight()
    {
        GameObject root = GameObject.Find(GameLiterals.flowPanelRootObject);
        UIRootScaler scaler = root != null ? root.GetComponent<UIRootScaler>() : null;
        return scaler != null ? scaler.HeightInUnits() : Screen.height;
    }
}
