// Added to the scene transition's stage by the scene-transition test and kept across loads. At
// 30 frames a second it logs, one line a frame, the frame's time, the scene and whether the two
// cameras' objects are active: "IntroProbe frame <n> time <t> level <scene> scene <bool> transition
// <bool>". Half a second after the opening transition has ended it asks for INTRO_NEXT through the
// plain closing routine, run from its own coroutine, and logs "IntroProbe closed <time>" once the
// routine has ended.
using System;
using System.Collections;
using System.Globalization;
using VeltaEngine;

public class IntroProbe : MonoBehaviour
{
    int m_Frame;
    Camera m_Scene;
    Camera m_Transition;
    SceneTransition m_Component;

    void Awake()
    {
        Application.targetFrameRate = 30;
        DontDestroyOnLoad(gameObject);
    }

    void Start()
    {
        m_Scene = GameObject.Find(GameLiterals.sceneCameraObjectName).camera;
        m_Transition = GameObject.Find(GameLiterals.transitionCameraObjectName).camera;
        m_Component = (SceneTransition)FindObjectOfType(typeof(SceneTransition));
        StartCoroutine(CloseLater());
    }

    IEnumerator CloseLater()
    {
        yield return new WaitForSeconds(1.5f);
        GameGlobals.nextSceneName = Environment.GetEnvironmentVariable("INTRO_NEXT");
        Debug.Log("IntroProbe closing " + T(Time.time));
        yield return m_Component.StartCoroutine(m_Component.TransitionAndLoadRoutine2());
        Debug.Log("IntroProbe closed " + T(Time.time));
    }

    void LateUpdate()
    {
        m_Frame++;
        Debug.Log("IntroProbe frame " + m_Frame + " time " + T(Time.time) + " level " + Application.loadedLevelName + " scene " +
                  (m_Scene != null && m_Scene.gameObject.active) + " transition " + (m_Transition != null && m_Transition.gameObject.active));
    }

    static string T(float time) { return time.ToString("0.000", CultureInfo.InvariantCulture); }
}
