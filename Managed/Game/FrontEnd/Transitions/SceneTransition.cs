// A front-end scene's opening and closing: as the component starts it plays the transition from
// the scene's transition camera to its own camera; the scene later sends one of the three closing
// routines by name, which plays the transition back and asks for the next scene in the
// background. Every transition runs on the scene's single screen transition controller, and each
// routine waits for it. A scene without a transition camera plays none and loads at once.
using System.Collections;
using VeltaEngine;

public class SceneTransition : MonoBehaviour
{
    const int kLargeScreenHeight = 768;
    const float kTransitionSeconds = 1;

    public Camera transitionCamera;
    // The last scene load asked for; kept, never waited on: the engine swaps the scene in when
    // it has loaded.
    public AsyncOperation loadOperation;

    IEnumerator Start() { return PrepareSceneRoutine(); }

    public virtual IEnumerator TransitionAndLoadRoutine3()
    {
        Coroutine closing = StartClosingTransition();
        if (closing != null)
            yield return closing;
        // Stored before the load is asked for, so a load that fails keeps it.
        PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
        LoadTargetScene(GameGlobals.nextSceneName);
    }

    public virtual IEnumerator TransitionAndLoadRoutine2()
    {
        Coroutine closing = StartClosingTransition();
        if (closing != null)
            yield return closing;
        LoadTargetScene(GameGlobals.nextSceneName);
    }

    // Into the one-off run of the language scene, through the loading scene; the scene and the
    // choice to come back to are kept for the level flow.
    public virtual IEnumerator TransitionAndLoadRoutine1()
    {
        Coroutine closing = StartClosingTransition();
        if (closing != null)
            yield return closing;
        GameGlobals.word45 = GameGlobals.nextSceneName;
        // Tested in this order, a later choice winning.
        if (GameGlobals.choiceFlagB)
            GameGlobals.value46 = 1;
        if (GameGlobals.choiceFlagA)
            GameGlobals.value46 = 2;
        if (GameGlobals.choiceFlagD)
            GameGlobals.value46 = 3;
        if (GameGlobals.choiceFlagE)
            GameGlobals.value46 = 4;
        if (GameGlobals.choiceFlagC)
            GameGlobals.value46 = 5;
        GameGlobals.flag37 = true;
        GameGlobals.choiceFlagA = false;
        GameGlobals.choiceFlagB = false;
        GameGlobals.choiceFlagC = true;
        GameGlobals.choiceFlagD = false;
        GameGlobals.choiceFlagE = false;
        GameGlobals.thrustFactor = 1.5f;
        GameGlobals.extraForceFactor = 1.25f;
        GameGlobals.nextSceneName = string.Equals(GameGlobals.languageName, GameLiterals.unsetProfileText, System.StringComparison.Ordinal)
                                        ? GameLiterals.languageSceneA
                                        : GameLiterals.languageSceneB;
        LoadTargetScene(GameLiterals.loadingSceneName);
    }

    public virtual void LoadTargetScene(string sceneName) { loadOperation = Application.LoadLevelAsync(sceneName); }

    public virtual IEnumerator PrepareSceneRoutine()
    {
        if (GameGlobals.largeScreenDevice)
        {
            GameObject uiRoot = FindSceneObject(GameLiterals.sceneUiRootObjectName);
            UIRootScaler scaler = uiRoot != null ? uiRoot.GetComponent(typeof(UIRootScaler)) as UIRootScaler : null;
            if (scaler != null)
                scaler.manualHeight = kLargeScreenHeight;
        }
        GameObject transitionObject = GameObject.Find(GameLiterals.transitionCameraObjectName);
        if (transitionObject != null)
            transitionCamera = transitionObject.camera;
        // A scene entered from a paused or slowed one runs at normal speed.
        Time.timeScale = 1;
        if (transitionCamera != null)
        {
            Coroutine opening = StartTransition(transitionCamera, SceneCamera());
            if (opening != null)
                yield return opening;
        }
    }

    Coroutine StartClosingTransition() { return transitionCamera != null ? StartTransition(SceneCamera(), transitionCamera) : null; }

    // The capture transition between two cameras on the scene's controller, or none (with an
    // error) when the scene lacks its camera or its controller: the routine then goes on at once.
    static Coroutine StartTransition(Camera from, Camera to)
    {
        if (from == null || to == null)
            return null;
        ScreenTransitionController controller = ScreenTransitionController.instance;
        if (controller == null)
        {
            Debug.LogError(GameLiterals.transitionNoControllerMessage);
            return null;
        }
        return controller.StartCoroutine_Auto(controller.StartCaptureTransition(from, to, kTransitionSeconds));
    }

    static Camera SceneCamera()
    {
        GameObject found = FindSceneObject(GameLiterals.sceneCameraObjectName);
        return found != null ? found.camera : null;
    }

    static GameObject FindSceneObject(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            Debug.LogError(GameLiterals.transitionMissingObjectMessage + name);
        return found;
    }
}
