// The loading scene's component: every scene change passes here. It resets the per-level state,
// frees what nothing references any more, waits a second and loads the requested scene, or the
// demo while the player has not seen it.
using System.Collections;
using VeltaEngine;

public class LoadingScreen : MonoBehaviour
{
    void Start() { StartLoading(); }

    public void StartLoading()
    {
        Time.timeScale = 1;
        StartCoroutine(LoadingRoutine());
    }

    public IEnumerator LoadingRoutine()
    {
        string next = GameGlobals.nextSceneName;
        if (next != GameLiterals.languageSceneA && next != GameLiterals.languageSceneB)
        {
            GameGlobals.flag37 = false;
            GameGlobals.flag38 = false;
            GameGlobals.flag39 = false;
            GameGlobals.flag40 = false;
            GameGlobals.flag41 = false;
            GameGlobals.flag42 = false;
            GameGlobals.flag44 = false;
            GameGlobals.flag43 = false;
            GameGlobals.word45 = GameLiterals.menuSceneName;
            GameGlobals.flag47 = false;
        }
        Resources.UnloadUnusedAssets();
        bool toDemo = PlayerPrefs.GetFloat(GameLiterals.demoSeenKey) != 1 && next != GameLiterals.menuSceneName &&
                      next != GameLiterals.exemptSceneName && next != GameLiterals.languageSceneB && next != GameLiterals.languageSceneA;
        yield return new WaitForSeconds(1.0f);
        bool singledOut = iPhone.generation.ToString() == GameLiterals.singledOutGenerationName;
        string scene = next;
        if (toDemo)
            scene = GameGlobals.languageName == GameLiterals.defaultLanguageName || singledOut ? GameLiterals.demoSceneName1
                                                                                                 : GameLiterals.demoSceneName2;
        if (singledOut)
            Application.LoadLevel(scene);
        else
            Application.LoadLevelAsync(scene);
    }
}
