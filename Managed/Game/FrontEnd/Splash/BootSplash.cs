// The start-up scene's component, the first game script of a launch. As the scene wakes it keeps
// the on-screen keyboard to the landscape turns; once every object of the scene is awake (so the
// quality level the shared state chose at launch is in place) it shows the splash picture for the
// screen and device, keeps the splash root alive across the next load and asks for the menu half
// a second of game time later. The menu removes the splash objects.
using System;
using System.Collections;
using VeltaEngine;

public class BootSplash : MonoBehaviour
{
    // The top quality level; the engine clamps it to the levels the project defines.
    const int kTopQualityLevel = 9;
    const int kLargeScreenWidth = 2048;
    const float kMenuDelay = 0.5f;

    void Awake() { SetScreenRotation(); }

    void Start() { ShowSplash(); }

    public virtual IEnumerator LoadFirstSceneRoutine() { return new LoadFirstSceneRoutineIterator().GetEnumerator(); }

    public virtual void ShowSplash()
    {
        if (iPhone.generation.ToString() == GameLiterals.topDeviceGenerationName)
            QualitySettings.SetQualityLevel(kTopQualityLevel, true);
        GameObject root = GameObject.Find(GameLiterals.splashRootObjectName);
        if (root != null)
            DontDestroyOnLoad(root);
        else
            Debug.LogError(GameLiterals.splashMissingObjectMessage + GameLiterals.splashRootObjectName);

        string resource = GameLiterals.splashStandardResource;
        Rect inset = new Rect(-512, -512, 1024, 1024);
        if (Screen.width == kLargeScreenWidth)
        {
            resource = GameLiterals.splashLargeResource;
            inset = new Rect(-1024, -1024, 2048, 2048);
        }
        else if (iPhone.generation.ToString() == GameLiterals.topDeviceGenerationName)
            resource = GameLiterals.splashTopDeviceResource;
        GUITexture picture = SplashComponent<GUITexture>(GameLiterals.splashTextureObjectName);
        if (picture != null)
        {
            // A missing resource, or one of another kind, leaves the picture without a texture.
            picture.texture = Resources.Load(resource) as Texture;
            picture.pixelInset = inset;
        }

        // The root was reported above when it is missing; only a missing camera is news here.
        root = GameObject.Find(GameLiterals.splashRootObjectName);
        if (root != null)
        {
            Camera camera = root.camera;
            if (camera != null)
                camera.enabled = true;
            else
                Debug.LogError(GameLiterals.splashMissingComponentMessage + GameLiterals.splashRootObjectName);
        }
        StartCoroutine(LoadFirstSceneRoutine());
    }

    public virtual void SetScreenRotation()
    {
        iPhoneKeyboard.autorotateToPortrait = false;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = false;
        iPhoneKeyboard.autorotateToLandscapeRight = true;
        iPhoneKeyboard.autorotateToLandscapeLeft = true;
        // 0, not the never-sleep -1: the idle timer stays on and the device dims as its user set it.
        Screen.sleepTimeout = 0;
    }

    // The component of a splash object, or none with one error naming what is missing.
    static T SplashComponent<T>(string objectName) where T : Component
    {
        GameObject found = GameObject.Find(objectName);
        if (found == null)
        {
            Debug.LogError(GameLiterals.splashMissingObjectMessage + objectName);
            return null;
        }
        T component = found.GetComponent(typeof(T)) as T;
        if (component == null)
            Debug.LogError(GameLiterals.splashMissingComponentMessage + objectName);
        return component;
    }

    // The coroutine object of LoadFirstSceneRoutine: waits half a second, then asks for the menu.
    public sealed class LoadFirstSceneRoutineIterator : IEnumerable
    {
        public IEnumerator GetEnumerator() { return new Enumerator(); }

        public sealed class Enumerator : IEnumerator
        {
            // The generator's state: 0 not started, 2 waiting, 1 finished.
            public int state;
            public object current;

            public object Current { get { return current; } }

            public bool MoveNext()
            {
                switch (state)
                {
                    case 0:
                        current = new WaitForSeconds(kMenuDelay);
                        state = 2;
                        return true;
                    case 2:
                        current = null;
                        state = 1;
                        Application.LoadLevel(GameLiterals.menuSceneName);
                        return false;
                    default:
                        return false;
                }
            }

            public void Reset() { throw new NotSupportedException(); }
        }
    }
}
