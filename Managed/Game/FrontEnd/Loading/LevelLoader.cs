// Four button handlers that set a choice and load their scene directly, past the loading scene.
// The fifth choice flag is not theirs and keeps its value.
using VeltaEngine;

public class LevelLoader : MonoBehaviour
{
    public void LoadChoice1() { Load(false, false, true, false, GameLiterals.loaderChoiceName1, GameLiterals.loaderSceneName1); }

    public void LoadChoice2() { Load(false, true, false, false, GameLiterals.loaderChoiceName2, GameLiterals.loaderSceneName1); }

    public void LoadChoice3() { Load(false, false, false, true, GameLiterals.loaderChoiceName3, GameLiterals.loaderSceneName1); }

    public void LoadChoice4() { Load(true, false, false, false, GameLiterals.loaderChoiceName4, GameLiterals.loaderSceneName2); }

    static void Load(bool a, bool b, bool c, bool d, string modelName, string scene)
    {
        GameGlobals.choiceFlagA = a;
        GameGlobals.choiceFlagB = b;
        GameGlobals.choiceFlagC = c;
        GameGlobals.choiceFlagD = d;
        GameGlobals.selectedModelName = modelName;
        Application.LoadLevel(scene);
    }
}
