using System.Collections;
using VeltaEngine;

// The menu scene's hub, between the boot splash and the levels. It finds the scene's panels,
// groups, cameras and model holders by name at start and lays them out for the device, shows the
// selected model and skin and turns the model under the player's finger, keeps the settings and
// the saved items, and talks to the native dialogs and the game services. Its buttons and the
// tween completions reach the other operations by name.
//
// The virtual operations are in the order of their slots; the ones whose bodies are empty here
// (screens, choice and start, records, cloud progress, services screens) are filled where their
// own work is built. Scene objects are used without a check (except the boot splash's camera
// object): a missing one raises the script runtime's null-reference error at its first use,
// which the engine logs before it goes on with the next callback.
//
// The class is split by concern into MenuController.<Concern>.cs files beside this one. The
// compiler takes the files in name order (this one last) and their operations in file order,
// so the files' names keep the slot order: an operation moves only where that order holds.
public partial class MenuController : MonoBehaviour
{
    public UITextureAtlas interfaceAtlas;
    public AudioController audioController;
    public GameObject menuCameraObject;
    public GameObject viewPivot;
    public GameObject modelHolder;
    public GameObject panelLeftA;
    public GameObject panelLeftB;
    public GameObject panelRightA;
    public GameObject panelBottomA;
    public GameObject panelRightB;
    public GameObject panelLeftC;
    public GameObject panelTopA;
    public GameObject hiddenGroup1;
    public GameObject hiddenGroup2;
    public GameObject hiddenGroup3;
    public GameObject hiddenGroup4;
    public GameObject hiddenGroup5;
    public GameObject panelBottomB;
    public GameObject hiddenGroup6;
    public GameObject hiddenGroup7;
    public Camera persistentCamera;
    public Camera menuCamera;
    public GameObject splashCameraObject;
    public Transform lookTarget;
    public string[] alertButtonTitles;
    public Vector3 modelStartPosition;
    public Vector3 pivotStartAngles;
    public Vector3 modelPositionA;
    public Vector3 pivotTargetA;
    public Vector3 modelPositionB;
    public Vector3 pivotTargetB;
    public Vector3 pivotPositionB;
    public Vector3 modelPositionC;
    public Vector3 pivotTargetC;
    public Vector3 modelPositionD;
    public Vector3 pivotTargetD;
    public Vector3 modelPositionE;
    public Vector3 pivotTargetE;
    public Vector3 modelPositionF;
    public Vector3 pivotTargetF;
    public bool groupsAnimating;
    public bool screenOpen1;
    public bool screenOpen2;
    public bool screenOpen3;
    public bool screenOpen4;
    public bool screenOpen5;
    public bool screenOpen6;
    public bool screenOpen7;
    public bool screenOpen8;
    public bool screenOpen9;
    public bool focusedItem1;
    public bool focusedItem2;
    public bool focusedItem3;
    public bool skinSwitching;
    public bool modelSwitching;
    public bool dragging;
    public bool touchReleased;
    public bool touchBeganInArea;
    public bool modelLocked;
    public bool skinLocked;
    public float positionTweenTime;
    public float rotationTweenTime;
    public Vector3 modelTarget;
    public Vector3 pivotTarget;
    public float touchCountValue;
    public float dragMagnitudeX;
    public float dragMagnitudeY;
    public float heightTarget;
    public float spinSpeed;
    public float activeFingerId;
    public Vector2 dragStartPosition;
    public Vector2 dragCurrentPosition;
    public Vector2 touchPosition;
    public Vector2 dragAmount;
    public Vector2 dragDeadZone;
    public Rect touchArea;
    public float offscreenRightX;
    public float offscreenLeftX;
    public float offscreenTopY;
    public float offscreenBottomY;
    public float modelSlideOut;
    public float modelSlideIn;
    public float skinSlideOut;
    public float skinSlideIn;
    public float modelCount;
    public float skinCount;
    public float fourFingerHoldStart;
    public float twoFingerHoldStart;
    public float focusedItem;
    public float focusedPage;
    public bool playerAuthenticated;
    public bool cloudSyncPending;

    const int kLargeScreenWidth = 2048;
    // The background picture's square inset as the scene has it, and as the large screen's.
    const int kBackdropSize = 1024;
    const int kLargeBackdropSize = 2048;
    const int kClearSolidColour = 2;
    const int kClearDepthOnly = 3;

    public MenuController()
    {
        activeFingerId = -2;
        dragDeadZone = new Vector2(0.1f, 0.1f);
        modelCount = GameLiterals.modelCount;
        skinCount = GameLiterals.skinCount;
    }

    void Awake() { SetupFrameRateAndScreen(); }

    void OnEnable() { SubscribeDialogEvent(); }

    void OnDisable() { UnsubscribeDialogEvent(); }

    void Start()
    {
        LayoutMenuForDevice();
        FitBackdropClear(kBackdropSize, GameLiterals.menuBackgroundSecondResource);
    }

    void Update() { HandleMenuTouch(); }

    // Completes at the next frame.
    public virtual void LoadScene(string sceneName) { Application.LoadLevel(sceneName); }

    // The review is asked for whether or not the services are there.
    public virtual void SignInGameServices()
    {
        if (GameServices.IsAvailable())
        {
            GameServices.AuthenticateLocalPlayer();
            ReportScores();
        }
        AskForReview();
    }

    public virtual void AskForReview()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            NativeDialogs.AskForReview(6, 2.0, GameLiterals.reviewTitleA, GameLiterals.reviewMessageA, GameLiterals.storeAddress);
        else
            NativeDialogs.AskForReview(6, 2.0, GameLiterals.reviewTitleB, GameLiterals.reviewMessageB, GameLiterals.storeAddress);
    }

    // The menu comes in from the boot splash's camera on the first entry of a run (from the
    // camera kept across loads when the splash left none), and from that camera later; a return
    // from a level that asked for the level screen opens it, any other the main screen.
    public virtual IEnumerator RefreshAfterTransitionRoutine()
    {
        yield return new WaitForSeconds(0.3f);
        RefreshMenuLabels();
        yield return new WaitForSeconds(0.3f);
        ScreenTransitionController controller = ScreenTransitionController.instance;
        GameObject splashCamera = GameGlobals.flag122 ? null : GameObject.Find(GameLiterals.splashRootObjectName);
        Camera from = splashCamera != null ? splashCamera.camera : persistentCamera;
        yield return controller.StartCoroutine(controller.StartCaptureTransition(from, menuCamera, 0.5f));
        if (!GameGlobals.flag122)
        {
            GameGlobals.flag122 = true;
            StartCoroutine(RemoveSplashRoutine());
            yield break;
        }
        yield return new WaitForSeconds(0.5f);
        if (GameGlobals.flag79)
        {
            GameGlobals.flag79 = false;
            AnimateMenuGroups4();
        }
        else
            AnimateMenuGroups1();
    }

    public virtual void SpawnMenuModel()
    {
        string modelName = GameGlobals.selectedModelName;
        if (GameGlobals.highDetailDevice)
            modelName += GameLiterals.reducedDetailSuffix;
        GameObject model = (GameObject)Instantiate(Resources.Load(modelName));
        GameObject skin = (GameObject)Instantiate(Resources.Load(GameGlobals.selectedSkinName));
        skin.name = GameLiterals.menuSkinInstanceName;
        model.name = GameLiterals.menuModelInstanceName;
        StopEmission(GameLiterals.trailParticlesA);
        StopEmission(GameLiterals.trailParticlesB);
        StopEmission(GameLiterals.trailParticlesC);
        model.transform.parent = GameObject.Find(GameLiterals.menuModelAnchorName).transform;
        model.transform.localPosition = Vector3.zero;
        model.transform.localEulerAngles = Vector3.zero;
        skin.transform.parent = GameObject.Find(GameLiterals.menuSkinAnchorName).transform;
        skin.transform.localPosition = Vector3.zero;
        skin.transform.localEulerAngles = Vector3.zero;
        ShadowProjectorA.textureSize = 1024;
        StartCoroutine(RefreshAfterTransitionRoutine());
    }

    // Once per run of the application: later visits keep the background as the scene has it.
    public virtual void SetScreenTextures()
    {
        if (GameGlobals.flag123)
            return;
        GUITexture background = GameObject.Find(GameLiterals.menuBackgroundObjectName).guiTexture;
        if (Screen.width == kLargeScreenWidth)
        {
            background.texture = Resources.Load(GameLiterals.menuBackgroundLargeResource) as Texture;
            background.pixelInset = new Rect(-1024, -1024, 2048, 2048);
            FitBackdropClear(kLargeBackdropSize, GameLiterals.menuBackgroundLargeResource);
        }
        else
        {
            string picture = IsSpecialGeneration() ? GameLiterals.menuBackgroundFirstResource : GameLiterals.menuBackgroundSecondResource;
            background.texture = Resources.Load(picture) as Texture;
            background.pixelInset = new Rect(-512, -512, 1024, 1024);
            FitBackdropClear(kBackdropSize, picture);
        }
        GameGlobals.flag123 = true;
    }

    // The backdrop camera clears the colour only while the background picture (opaque, centred)
    // leaves some of the screen bare: the large screen until its own picture is set. Under a
    // picture that covers the screen the colour clear would be filled twice over; there the
    // picture's flat bands stand in for it where they can.
    static void FitBackdropClear(int pictureSize, string pictureName)
    {
        GameObject found = GameObject.Find(GameLiterals.menuSecondCameraObjectName);
        if (found == null || found.camera == null)
            return;
        bool covered = pictureSize >= Screen.width && pictureSize >= Screen.height;
        found.camera.clearFlags = covered ? kClearDepthOnly : kClearSolidColour;
        GameObject bands = GameObject.Find(GameLiterals.menuBackdropBandsObjectName);
        GameObject background = GameObject.Find(GameLiterals.menuBackgroundObjectName);
        MenuBackdropBands stand = bands != null ? (MenuBackdropBands)bands.GetComponent(typeof(MenuBackdropBands)) : null;
        if (stand != null && background != null)
            stand.Cover(background.guiTexture, found.camera, pictureName, covered ? pictureSize : 0);
    }

    // A handler made anew for this instance and method matches the one added before.
    public virtual void UnsubscribeDialogEvent() { NativeDialogEvents.RemoveHandlerD(new NativeDialogEvents.ButtonHandler(StartProgressRoutines)); }

    public virtual void SubscribeDialogEvent() { NativeDialogEvents.AddHandlerD(new NativeDialogEvents.ButtonHandler(StartProgressRoutines)); }

    // The camera kept across loads is the first visit's: every visit's scene brings a copy of it
    // under the same name, and keeping each would add one camera a visit for the rest of the run.
    // A later visit's copies go; the kept one stays whether it is active or not.
    static Camera s_KeptCamera;

    public virtual Camera KeepPersistentCamera()
    {
        if (s_KeptCamera == null)
        {
            s_KeptCamera = GameObject.Find(GameLiterals.persistentCameraObjectName).camera;
            DontDestroyOnLoad(s_KeptCamera);
            return s_KeptCamera;
        }
        foreach (Object found in FindObjectsOfType(typeof(Camera)))
        {
            Camera camera = (Camera)found;
            if (camera != s_KeptCamera && camera.gameObject.name == GameLiterals.persistentCameraObjectName)
                Destroy(camera.gameObject);
        }
        return s_KeptCamera;
    }

    public virtual void LayoutMenuForDevice()
    {
        if (GameGlobals.largeScreenDevice)
            QualitySettings.SetQualityLevel(6, true);
        else if (GameGlobals.highDetailDevice)
        {
            QualitySettings.SetQualityLevel(IsSpecialGeneration() ? 9 : 8, true);
            Transform small = GameObject.Find(GameLiterals.menuSmallDeviceObjectA).transform;
            Vector3 place = small.localPosition;
            place.y = -500;
            small.localPosition = place;
            small = GameObject.Find(GameLiterals.menuSmallDeviceObjectB).transform;
            place = small.localPosition;
            place.x = 0;
            small.localPosition = place;
        }
        else
            QualitySettings.SetQualityLevel(6, true);

        GameObject splashCamera = GameObject.Find(GameLiterals.splashRootObjectName);
        if (splashCamera != null)
            splashCameraObject = splashCamera;
        GameGlobals.flag37 = false;
        GameGlobals.flag41 = false;
        GameGlobals.flag40 = false;
        GameGlobals.flag43 = false;
        GameGlobals.flag44 = false;
        audioController = (AudioController)GameObject.Find(GameLiterals.audioObjectName).GetComponent(typeof(AudioController));
        persistentCamera = KeepPersistentCamera();
        menuCamera = GameObject.Find(GameLiterals.menuCameraObjectName).camera;

        if (GameGlobals.largeScreenDevice)
        {
            menuCamera.fieldOfView = 72;
            GameObject.Find(GameLiterals.menuSecondCameraObjectName).camera.fieldOfView = 72;
            GameObject.Find(GameLiterals.menuInterfaceCameraObjectName).camera.orthographicSize = 1.181f;
            ScaleGroup(GameLiterals.menuGroup1Name, 0.9f, true);
            ScaleGroup(GameLiterals.menuGroup2Name, 0.9f, true);
            ScaleGroup(GameLiterals.menuGroup3Name, 0.9f, false);
            ScaleGroup(GameLiterals.menuGroup4Name, 0.75f, false);
            ScaleGroup(GameLiterals.menuGroup5Name, 0.9f, false);
        }

        hiddenGroup1 = GameObject.Find(GameLiterals.menuHiddenGroup1Name);
        hiddenGroup2 = GameObject.Find(GameLiterals.menuHiddenGroup2Name);
        hiddenGroup3 = GameObject.Find(GameLiterals.menuHiddenGroup3Name);
        hiddenGroup4 = GameObject.Find(GameLiterals.menuHiddenGroup4Name);
        hiddenGroup1.SetActiveRecursively(false);
        hiddenGroup2.SetActiveRecursively(false);
        hiddenGroup3.SetActiveRecursively(false);
        hiddenGroup4.SetActiveRecursively(false);
        hiddenGroup5 = GameObject.Find(GameLiterals.menuHiddenGroup5Name);
        hiddenGroup5.SetActiveRecursively(false);
        hiddenGroup6 = GameObject.Find(GameLiterals.menuHiddenGroup6Name);
        hiddenGroup6.SetActiveRecursively(false);
        hiddenGroup7 = GameObject.Find(GameLiterals.menuHiddenGroup7Name);
        hiddenGroup7.SetActiveRecursively(false);

        modelHolder = GameObject.Find(GameLiterals.menuModelHolderName);
        modelHolder.transform.position = modelStartPosition;
        modelHolder.transform.localEulerAngles = Vector3.zero;
        menuCameraObject = GameObject.Find(GameLiterals.menuCameraObjectName);
        menuCameraObject.transform.localPosition = Vector3.zero;
        menuCameraObject.transform.localEulerAngles = Vector3.zero;
        viewPivot = GameObject.Find(GameLiterals.menuViewPivotName);
        viewPivot.transform.localPosition = Vector3.zero;
        viewPivot.transform.localEulerAngles = pivotStartAngles;
        lookTarget = GameObject.Find(GameLiterals.menuLookTargetName).transform;

        panelLeftA = ParkX(GameLiterals.menuPanelLeftAName, offscreenLeftX);
        panelLeftB = ParkX(GameLiterals.menuPanelLeftBName, offscreenLeftX);
        panelRightA = ParkX(GameLiterals.menuPanelRightAName, offscreenRightX);
        panelBottomA = ParkY(GameLiterals.menuPanelBottomAName, offscreenBottomY);
        panelRightB = ParkX(GameLiterals.menuPanelRightBName, offscreenRightX);
        panelLeftC = ParkX(GameLiterals.menuPanelLeftCName, offscreenLeftX);
        panelBottomB = ParkY(GameLiterals.menuPanelBottomBName, offscreenBottomY);
        panelTopA = ParkY(GameLiterals.menuPanelTopAName, offscreenTopY);

        modelLocked = false;
        skinLocked = false;
        if (string.IsNullOrEmpty(GameGlobals.selectedModelName))
        {
            GameGlobals.selectedModelName = PlayerPrefs.GetString(GameLiterals.modelNameKey);
            if (string.IsNullOrEmpty(GameGlobals.selectedModelName))
            {
                GameGlobals.selectedModelName = GameLiterals.defaultModelName;
                PlayerPrefs.SetString(GameLiterals.modelNameKey, GameGlobals.selectedModelName);
                GameGlobals.selectedModelIndex = 1;
                PlayerPrefs.SetFloat(GameLiterals.modelIndexKey, 1);
            }
        }
        if (string.IsNullOrEmpty(GameGlobals.selectedSkinName))
        {
            GameGlobals.selectedSkinName = PlayerPrefs.GetString(GameLiterals.skinNameKey);
            if (string.IsNullOrEmpty(GameGlobals.selectedSkinName))
            {
                GameGlobals.selectedSkinName = GameLiterals.defaultSkinName;
                PlayerPrefs.SetString(GameLiterals.skinNameKey, GameGlobals.selectedSkinName);
                GameGlobals.selectedSkinIndex = 1;
                PlayerPrefs.SetFloat(GameLiterals.skinIndexKey, 1);
            }
        }
        if (GameGlobals.selectedModelIndex == 0)
            GameGlobals.selectedModelIndex = 1;
        if (GameGlobals.selectedSkinIndex == 0)
            GameGlobals.selectedSkinIndex = 1;

        float model = GameGlobals.selectedModelIndex;
        GameGlobals.flag74 = model == 2 || model == 4 || model == 6 || model == 8;
        float skin = GameGlobals.selectedSkinIndex;
        bool plainSkin = skin == 1 || skin == 3 || skin == 6 || skin == 7 || skin == 11 || skin == 13;
        GameGlobals.flag73 = plainSkin;
        GameGlobals.flag20 = !plainSkin;
        GameGlobals.flag21 = !plainSkin;

        // The first arrival (from the boot splash, or back from a level) takes the main screen's
        // own times: the main buttons come in with it, and a longer flight kept the menu empty.
        positionTweenTime = 1.0f;
        rotationTweenTime = 1.0f;
        // Whole steps of the 960 x 640 layout: the remainders are dropped on purpose.
        int kx = Screen.width / 960;
        int ky = Screen.height / 640;
        touchArea = new Rect(20 * kx, 40 * ky, 920 * kx, 600 * ky);

        screenOpen9 = false;
        screenOpen1 = false;
        screenOpen2 = false;
        screenOpen7 = false;
        screenOpen8 = false;
        screenOpen3 = false;
        screenOpen4 = false;
        screenOpen5 = false;
        screenOpen6 = false;
        groupsAnimating = false;
        skinSwitching = false;
        modelSwitching = false;
        GameGlobals.flag37 = false;

        // The all-open page keeps the forces the four-finger hold gave.
        if (GameGlobals.selectedPage != 2)
        {
            GameGlobals.thrustFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.progressLevelKey) * 0.065f;
            GameGlobals.extraForceFactor = 1 + PlayerPrefs.GetFloat(GameLiterals.progressLevelKey) * 0.065f;
        }
        Time.timeScale = 1;
        cloudSyncPending = true;
        SpawnMenuModel();
    }

    // The shadows, the frame rate, the off-screen distances and the atlas for the device.
    public virtual void SetupFrameRateAndScreen()
    {
        useGUILayout = false;
        if (GameGlobals.highDetailDevice)
        {
            ShadowProjectorA.shadowsEnabled = false;
            Application.targetFrameRate = 30;
        }
        else
        {
            ShadowProjectorA.shadowsEnabled = true;
            ShadowProjectorA.useAltMaterials = false;
            Application.targetFrameRate = 60;
        }
        offscreenRightX = Screen.width * 1.1f;
        offscreenLeftX = -Screen.width * 1.1f;
        offscreenTopY = Screen.height * 1.1f;
        offscreenBottomY = -Screen.height * 1.1f;

        if (IsSpecialGeneration())
        {
            interfaceAtlas.replacement = Resources.Load(GameLiterals.menuAtlasFirstResource, typeof(UITextureAtlas)) as UITextureAtlas;
            GameObject badge = GameObject.Find(GameLiterals.menuGenerationSpriteObjectName);
            ((UIAtlasSprite)badge.GetComponent(typeof(UIAtlasSprite))).enabled = false;
            Destroy(badge);
            TintPanelInsides(kPanelInsideFirst);
        }
        else
        {
            interfaceAtlas.replacement = Resources.Load(GameLiterals.menuAtlasSecondResource, typeof(UITextureAtlas)) as UITextureAtlas;
            TintPanelInsides(kPanelInsideSecond);
        }
    }

    // The large panels' flat insides, drawn untextured: the inside colour of the Panel sprite of
    // the atlas forwarded to (MenuAtlasTop, MenuAtlasStandard), as the atlases' content gives it.
    static readonly string[] kPanelInsideNames = { GameLiterals.menuPanelLeftAInsideName, GameLiterals.menuSettingsInsideName };
    static readonly Color kPanelInsideFirst = new Color(0.10f, 0.13f, 0.24f, 0.85f);
    static readonly Color kPanelInsideSecond = new Color(0.12f, 0.16f, 0.30f, 0.85f);

    static void TintPanelInsides(Color inside)
    {
        foreach (string name in kPanelInsideNames)
        {
            GameObject found = GameObject.Find(name);
            UISplitSprite sprite = found != null ? (UISplitSprite)found.GetComponent(typeof(UISplitSprite)) : null;
            if (sprite != null)
                sprite.color = inside;
        }
    }

    static bool IsSpecialGeneration() { return iPhone.generation.ToString() == GameLiterals.topDeviceGenerationName; }

    static void ScaleGroup(string objectName, float scale, bool raise)
    {
        Transform group = GameObject.Find(objectName).transform;
        Vector3 size = group.localScale;
        size.x = scale;
        group.localScale = size;
        size = group.localScale;
        size.y = scale;
        group.localScale = size;
        if (raise)
        {
            Vector3 place = group.localPosition;
            place.y = 170;
            group.localPosition = place;
        }
    }

    static GameObject ParkX(string objectName, float x)
    {
        GameObject panel = GameObject.Find(objectName);
        Vector3 place = panel.transform.localPosition;
        place.x = x;
        panel.transform.localPosition = place;
        return panel;
    }

    static GameObject ParkY(string objectName, float y)
    {
        GameObject panel = GameObject.Find(objectName);
        Vector3 place = panel.transform.localPosition;
        place.y = y;
        panel.transform.localPosition = place;
        return panel;
    }
}
